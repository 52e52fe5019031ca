#include "ui/main_window.h"

#include "comm/meter_locked_backend.h"
#include "ui/config_load_report.h"
#include "ui/dialogs.h"
#include "ui/header_fit.h"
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

const QString LED_ON = QStringLiteral("led_on.png");
const QString LED_OFF = QStringLiteral("led_off.png");

constexpr int POLL_INTERVAL_MS = 1000;
constexpr int FIRST_POLL_MS = 300;
constexpr int ARRIVAL_POLL_MS = 100;
constexpr int FAILURES_BEFORE_MESSAGE = 3;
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

using records::InitializationError;

// Opening the transport or reading the key information failed, or the page failed unclassified.
InitializationError key_info_failure()
{
    return InitializationError(&Texts::key_info_failure);
}

struct BusyUntilReturn {
    bool& flag;
    ~BusyUntilReturn() { flag = false; }
};

} // namespace

MainWindow::MainWindow(std::shared_ptr<comm::HidBackend> backend, QWidget* parent)
    : QDialog(parent), _transport(backend), _device(_transport), _backend(std::move(backend))
{
    setWindowTitle(QStringLiteral("Vantrollix V1.03"));
    setWindowIcon(QIcon(image_path("app_icon_trimmed.ico")));
    resize(1333, 712);
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    try {
        _models = config::load_models();
    } catch (const config::ConfigError& error) {
        _load_errors.push_back(error); // run with an empty model table: instruments identify by their own codes
    }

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
    _en = new QPushButton(qtext(&Texts::language_name, Language::English), this);
    _zh = new QPushButton(qtext(&Texts::language_name, Language::Chinese), this);
    _about = new QPushButton(this);
    // The window is a dialog: keep Enter from pressing a button of the bar.
    for (QPushButton* button : {_en, _zh, _about})
        button->setAutoDefault(false);
    bar->addWidget(_status, 0);
    bar->addWidget(_status_text, 30);
    bar->addWidget(_about, 3);
    bar->addWidget(_en, 4);
    bar->addWidget(_zh, 4);
    root->addLayout(bar);

    _page = new RecordsPage(_device, [this] { return _ready; }, this);
    root->addWidget(_page, 1);
    for (const auto& error : _page->load_errors()) {
        _load_errors.push_back(error);
    }

    // Only the user's own choice is remembered: a start never writes the settings.
    connect(_en, &QPushButton::clicked, this, [this] { language(Language::English); remember_language(Language::English); });
    connect(_zh, &QPushButton::clicked, this, [this] { language(Language::Chinese); remember_language(Language::Chinese); });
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
    // A read may still run on the pool with our device: closing the transport makes its next
    // exchange fail at once, and the page (which waits for its read) must go before the
    // transport and device it reads through, which are members and die before the children.
    _transport.close();
    delete _page;
    _page = nullptr;
}

bool MainWindow::polling() const
{
    return _timer->isActive();
}

void MainWindow::language(Language language)
{
    _page->set_language(language);
    // Qt's own buttons and dialogs ("Yes", "No", the save dialog) speak the program's language.
    if (_qt_texts) {
        QCoreApplication::removeTranslator(_qt_texts.get());
        _qt_texts.reset();
    }
    if (language == Language::Chinese) {
        auto texts = std::make_unique<QTranslator>();
        if (texts->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            && QCoreApplication::installTranslator(texts.get()))
            _qt_texts = std::move(texts);
    }
    _retext();
}

void MainWindow::poll()
{
    if (_busy) {
        return;
    }
    bool present = false;
    try {
        present = _transport.device_present();
    } catch (...) {
        present = false; // an enumeration that fails is no error: the instrument counts as absent
    }

    if (present && !(_ready && _transport.connected()) && !_blocked_present) {
        _busy = true;
        // Cleared last, once any message box of the policy has been dismissed.
        const BusyUntilReturn busy{_busy};
        _initialize();
    } else if (!present) {
        _disconnect();
        _set_connection(ConnectionStatus::of(Connection::no_meter));
        _init_failures = 0;
        _failure_notified = false;
        _blocked_present = false;
        _in_use_notified = false;
    }
}

void MainWindow::_initialize()
{
    std::optional<InitializationError> failure;
    try {
        _set_connection(ConnectionStatus::of(Connection::identifying));
        _transport.close();
        _transport.open();
        protocol::Identity identity;
        try {
            identity = _device.identity();
        } catch (...) {
            std::throw_with_nested(key_info_failure());
        }
        _page->initialize(identity, _models);
        _ready = true;
        _init_failures = 0;
        _failure_notified = false;
        _in_use_notified = false;
        _show_status(true);
        _set_connection(ConnectionStatus::ready_as(_page->ui_index(), _page->sn_field()->text()));
        return;
    } catch (const InitializationError& error) {
        failure = error;
    } catch (const std::exception& error) {
        if (const auto holder = comm::meter_in_use_holder(error)) {
            _meter_in_use(*holder);
            return;
        }
        failure = key_info_failure();
    } catch (...) {
        failure = key_info_failure();
    }
    // Reported outside the handler: the policy may open a message box with its own event loop.
    _initialization_failed(*failure);
}

void MainWindow::_initialization_failed(const InitializationError& error)
{
    _disconnect();
    ++_init_failures;
    if (!error.retryable() || _init_failures >= FAILURES_BEFORE_MESSAGE) {
        if (_access_denied())
            _set_connection(ConnectionStatus::of(Connection::permission_denied));
        else
            _set_connection(ConnectionStatus::refused_for(qtext(error.message(), _page->language())));
    } else {
        _set_connection(ConnectionStatus::of(Connection::identifying)); // tried again at the next poll
    }
    bool show = false;
    if (!error.retryable()) {
        _blocked_present = true;
        show = true;
    } else if (_init_failures >= FAILURES_BEFORE_MESSAGE && !_failure_notified) {
        _failure_notified = true;
        show = true;
    }
    if (show) {
        msg(this, _page->language(), error.message());
    }
}

// The command line holds the meter: say so once, and take the meter at a later poll when it is free.
void MainWindow::_meter_in_use(const std::string& holder)
{
    _disconnect();
    const QString why = qtext(&Texts::meter_in_use, _page->language()) + QString::fromStdString(holder);
    _set_connection(ConnectionStatus::refused_for(why));
    if (!_in_use_notified) {
        _in_use_notified = true;
        msg(this, _page->language(), why);
    }
}

void MainWindow::_disconnect()
{
    _transport.close();
    _ready = false;
    _show_status(false);
    _page->clear_device();
}

void MainWindow::_usb_hotplug(const QString& event)
{
    if (event == QLatin1String("removal")) {
        _disconnect();
        _set_connection(ConnectionStatus::of(Connection::no_meter));
        return;
    }
    _blocked_present = false;
    _soon->start(ARRIVAL_POLL_MS);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    _stop_supervising();
    _transport.close();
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
    _status_image = on ? LED_ON : LED_OFF;
    _status->setPixmap(on ? _led_on : _led_off);
    // The LED's image says nothing to a screen reader: its name does.
    _status->setAccessibleName(led_text(on, _page ? _page->language() : records::FIRST_LANGUAGE));
}

void MainWindow::_report_load_errors()
{
    if (const auto report = config_load_report(_load_errors)) {
        msg(this, _page->language(), _page->language() == Language::Chinese ? report->cn : report->en);
    }
}

} // namespace vx::ui
