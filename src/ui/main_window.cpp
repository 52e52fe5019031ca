#include "ui/main_window.h"

#include "ui/library_keeper.h"

#include "comm/meter_locked_backend.h"
#include "ui/config_load_report.h"
#include "ui/dialogs.h"
#include "ui/header_fit.h"
#include "ui/library_keeper.h"
#include "ui/records_model.h"
#include "ui/records_page.h"
#include "ui/remembered_choices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTableView>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace vx::ui {
namespace {

constexpr int POLL_INTERVAL_MS = 1000;
constexpr int FIRST_POLL_MS = 300;
constexpr int ARRIVAL_POLL_MS = 100;
constexpr int STATUS_REFRESH_MS = 250;
constexpr int LED_SIZE = 24;

QString image_path(const char* name)
{
    return QString::fromStdU16String((config::resource_dir() / "image" / name).u16string());
}

// The LED drawn from its vector image at the screen's pixel ratio, so it stays sharp at any
// scale; the bitmap is the fallback when the vector image is missing.
QPixmap led_pixmap(const char* svg_name, const char* png_name, qreal ratio)
{
    QSvgRenderer svg(image_path(svg_name));
    if (!svg.isValid())
        return QPixmap(image_path(png_name));
    QPixmap pixmap(QSize(LED_SIZE, LED_SIZE) * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The model table; a file that cannot be loaded is listed in `errors` and leaves the table
// empty: instruments then identify by their own codes.
config::ModelTable models_or_empty(std::vector<config::ConfigError>& errors)
{
    try {
        return config::load_models();
    } catch (const config::ConfigError& error) {
        errors.push_back(error);
    }
    return {};
}

} // namespace

MainWindow::MainWindow(std::shared_ptr<comm::HidBackend> backend, QWidget* parent)
    : QDialog(parent), _meter(std::move(backend), models_or_empty(_load_errors))
{
    setWindowTitle(QStringLiteral("Vantrollix V1.03"));
    setWindowIcon(QIcon(image_path("app_icon_trimmed.ico")));
    resize(1333, 712);
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    // A missing image leaves a null pixmap, and the label shows nothing.
    _led_on = led_pixmap("led_on.svg", "led_on.png", devicePixelRatioF());
    _led_off = led_pixmap("led_off.svg", "led_off.png", devicePixelRatioF());

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    _status = new QLabel(this);
    _status->setFixedHeight(30);
    _status->setAlignment(Qt::AlignCenter);
    _status_text = new QLabel(this);
    _status_text->setWordWrap(true);
    _status_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _show_status(false);
    _about = new QPushButton(this);
    // One button per language, each named in its own language.
    for (const records::LanguageRow& row : records::languages())
        _language_buttons.push_back(new QPushButton(qtext(&Texts::language_name, row.language), this));
    // The window is a dialog: keep Enter from pressing a button of the bar.
    _about->setAutoDefault(false);
    for (QPushButton* button : _language_buttons)
        button->setAutoDefault(false);
    bar->addWidget(_status, 0);
    bar->addWidget(_status_text, 30);
    bar->addWidget(_about, 3);
    for (QPushButton* button : _language_buttons)
        bar->addWidget(button, 4);
    root->addLayout(bar);

    _page = new RecordsPage(_meter, this);
    // Every read that succeeds is kept in the measurement library as well.
    _meter.keep_reads(library_keeper(_page));
    root->addWidget(_page, 1);
    for (const auto& error : _page->load_errors()) {
        _load_errors.push_back(error);
    }

    // Only the user's own choice is remembered: a start never writes the settings.
    for (std::size_t i = 0; i < _language_buttons.size(); ++i) {
        const Language chosen = records::languages()[i].language;
        connect(_language_buttons[i], &QPushButton::clicked, this, [this, chosen] {
            language(chosen);
            remember_language(chosen);
        });
    }
    connect(_about, &QPushButton::clicked, this, &MainWindow::show_about);
    _bind_keys();
    // 10 points: the size the style sheet gives the column titles.
    new HeaderFit(_page->table()->horizontalHeader(), 10.0);
    // Rows come and go: the clear and export buttons follow at once.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(_page->model(), signal, this, &MainWindow::_refresh_status);
    connect(_page->model(), &QAbstractItemModel::modelReset, this, &MainWindow::_refresh_status);
    _status_timer = new QTimer(this);
    connect(_status_timer, &QTimer::timeout, this, &MainWindow::_refresh_status);
    _status_timer->start(STATUS_REFRESH_MS);
    language(remembered_language().value_or(_page->language()));

    // The page has shown or forgotten the meter by the time these run.
    connect(&_meter, &meter::MeterConnection::identifying, this,
            [this] { _set_connection(ConnectionStatus::of(Connection::identifying)); });
    connect(&_meter, &meter::MeterConnection::identified, this, &MainWindow::_identified);
    connect(&_meter, &meter::MeterConnection::forgotten, this, [this] { _show_status(false); });
    connect(&_meter, &meter::MeterConnection::absent, this,
            [this] { _set_connection(ConnectionStatus::of(Connection::no_meter)); });
    connect(&_meter, &meter::MeterConnection::failed, this, &MainWindow::_failed);
    connect(&_meter, &meter::MeterConnection::in_use, this, &MainWindow::_meter_in_use);

    _timer = new QTimer(this);
    connect(_timer, &QTimer::timeout, this, &MainWindow::poll);
    _timer->start(POLL_INTERVAL_MS);

    _hotplug = platform::install_hid_hotplug(this, [this](const QString& event) { _usb_hotplug(event); });

    // Extra polls share one single-shot timer so that closing the window can cancel them; two
    // requests close together become one poll, which does the same work.
    _soon = new QTimer(this);
    _soon->setSingleShot(true);
    connect(_soon, &QTimer::timeout, this, &MainWindow::poll);
    _soon->start(FIRST_POLL_MS);

    if (!_load_errors.empty()) {
        QTimer::singleShot(0, this, &MainWindow::_report_load_errors);
    }
}

MainWindow::~MainWindow()
{
    _stop_supervising();
    // A read may still run on the pool with the connection's device: closing the transport makes
    // its next exchange fail at once, and the page (which waits for its read) must go before the
    // connection it reads through, which is a member and dies before the children.
    _meter.close();
    delete _page;
    _page = nullptr;
}

void MainWindow::language(Language language)
{
    _page->set_language(language);
    // Qt's own buttons and dialogs ("Yes", "No", the save dialog) speak the program's language.
    if (_qt_texts) {
        QCoreApplication::removeTranslator(_qt_texts.get());
        _qt_texts.reset();
    }
    if (const std::string_view catalogue = records::language_row(language).qt_catalogue; !catalogue.empty()) {
        auto texts = std::make_unique<QTranslator>();
        if (texts->load(qstring(catalogue), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            && QCoreApplication::installTranslator(texts.get()))
            _qt_texts = std::move(texts);
    }
    _retext();
}

void MainWindow::poll()
{
    _meter.poll();
}

void MainWindow::_identified()
{
    _show_status(true);
    _set_connection(
        ConnectionStatus::ready_as(_meter.family()->ui_index, QString::number(_meter.meter()->identity.serial_number)));
}

void MainWindow::_failed(const records::InitializationError& error, bool tell, bool settled)
{
    if (!settled)
        _set_connection(ConnectionStatus::of(Connection::identifying)); // tried again at the next poll
    else if (_access_denied())
        _set_connection(ConnectionStatus::of(Connection::permission_denied));
    else
        _set_connection(ConnectionStatus::refused_for(qtext(error.message(), _page->language())));
    if (tell)
        msg(this, _page->language(), error.message());
}

// The command line holds the meter: say so once, and take the meter at a later poll when it is free.
void MainWindow::_meter_in_use(const std::string& holder, bool tell)
{
    const QString why = qtext(&Texts::meter_in_use, _page->language()) + QString::fromStdString(holder);
    _set_connection(ConnectionStatus::refused_for(why));
    if (tell)
        msg(this, _page->language(), why);
}

void MainWindow::_usb_hotplug(const QString& event)
{
    if (event == QLatin1String("removal")) {
        _meter.removal();
        return;
    }
    _meter.arrival();
    _soon->start(ARRIVAL_POLL_MS);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    _stop_supervising();
    _meter.close();
    remember_window_geometry(saveGeometry());
    QDialog::closeEvent(event);
}

void MainWindow::_stop_supervising()
{
    _timer->stop();
    _soon->stop();
    _status_timer->stop();
    if (_hotplug) {
        _hotplug->close();
        _hotplug.reset();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog and end the program, losing the rows that exist only in the
    // table. The window closes through its close button alone.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindow::_show_status(bool on)
{
    _status->setPixmap(on ? _led_on : _led_off);
    // The LED's image says nothing to a screen reader: its name does.
    _status->setAccessibleName(led_text(on, _page ? _page->language() : records::FIRST_LANGUAGE));
}

void MainWindow::_report_load_errors()
{
    if (const auto report = config_load_report(_load_errors, _page->language())) {
        msg(this, _page->language(), *report);
    }
}

} // namespace vx::ui
