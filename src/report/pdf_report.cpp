#include "report/pdf_report.h"

#include "export/export_error.h"
#include "report/report_page.h"
#include "xls/replace_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>

#include <span>
#include <stdexcept>

namespace vx::report {

// Fonts, and so a PDF with text, need a GUI application; a process without one (the command
// line) gets an offscreen one that lives until the process ends.
void ensure_gui()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QCoreApplication::instance())
        throw std::runtime_error("a PDF report needs a GUI application, and another kind is running");
    static int argc = 3;
    static char program[] = "vantrollix";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, option, platform, nullptr};
    // Never destroyed: among the exit handlers it would outlive parts of Qt that it still needs.
    [[maybe_unused]] static QGuiApplication& application = *new QGuiApplication(argc, argv);
}

QByteArray pdf_document(const std::vector<ReportRecord>& records, records::Language language)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Vantrollix"));
        writer.setTitle(records.empty() ? QStringLiteral("Vantrollix")
                                        : QStringLiteral("Vantrollix %1").arg(records.front().serial_number));
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("the PDF writer cannot start");
        painter.setRenderHint(QPainter::Antialiasing);
        // Paint in PDF points whatever the writer's resolution.
        const double scale = writer.resolution() / 72.0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.resetTransform();
            painter.scale(scale, scale);
            paint_page(painter, records[i], static_cast<int>(i + 1), static_cast<int>(records.size()), language);
        }
        painter.end();
    }
    return bytes;
}

void write_pdf_report(const std::vector<ReportRecord>& records, const std::filesystem::path& file,
                      records::Language language)
{
    try {
        ensure_gui();
        const QByteArray bytes = pdf_document(records, language);
        xls::replace_file(file, [&](xls::OutputFile& out) {
            out.write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())));
        });
    } catch (...) {
        exports::rethrow_as_export_error(file.string());
    }
}

} // namespace vx::report
