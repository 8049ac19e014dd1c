/*
 * Sets up a window test in a temporary folder: settings with an in-memory secret store, a stylist
 * service on a scripted on-device engine, the store file, and then either a main window or a bare
 * content view. The first live bed installs a message handler that collects any warning or
 * critical message not set down to the environment, and unless turned off fails the test on it;
 * the last bed to go puts the previous handler back. Helpers click buttons by name and make or
 * insert pieces at fixed times.
 */
#include "windowtestbed.h"

#include "app/apppages.h"
#include "app/mainwindow.h"
#include "awaittask.h"
#include "scriptedmodelserver.h"
#include "storefaults.h"
#include "views/shared/focusrule.h"
#include "views/shared/keyrule.h"
#include "views/shared/popoveraccessible.h"
#include "views/shared/tooltiprule.h"
#include "views/shell/contentview.h"

#include <QAbstractButton>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

namespace testsupport {

namespace {

// What the test machine says on its own: no keyring, no sound server, the
// offscreen platform. The project's own logs (a refused save) are expected.
bool fromTheEnvironment(const QMessageLogContext &context, const QString &message)
{
    const QLatin1StringView category(context.category ? context.category : "");
    for (const char *prefix : {"threadwell.", "qt.qpa", "qt.multimedia", "qt.dbus", "qt.accessibility"}) {
        // Prefixes match the category's start, so any threadwell.* category and the listed Qt ones
        // pass.
        if (category.startsWith(QLatin1StringView(prefix)))
            return true;
    }
    static const char *const noise[] = {"keyring",
                                        "keychain",
                                        "secret service",
                                        "D-Bus",
                                        "DBus",
                                        "PulseAudio",
                                        "ALSA",
                                        "QStandardPaths",
                                        "XDG_RUNTIME_DIR",
                                        "This plugin does not support", // the offscreen platform
                                        "Fontconfig",
                                        "no visible button named"};
    for (const char *word : noise) {
        // A case-insensitive substring match anywhere in the text: a message mentioning "dbus"
        // matches "DBus".
        if (message.contains(QLatin1StringView(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Shared by every live bed: the handler that was set before the first bed, the caught warnings,
// whether they fail the test, and how many beds are alive.
QtMessageHandler g_previous = nullptr;
QStringList g_warnings;
bool g_fail = true;
int g_beds = 0;

void catchWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages are never caught; every message, caught or not, still reaches the
    // previous handler.
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !fromTheEnvironment(context, message)) {
        g_warnings.append(message);
        // The failure points at the warning's source when the context names it, else at this file.
        if (g_fail)
            QTest::qFail(qPrintable(QStringLiteral("the window warned: ") + message),
                         context.file ? context.file : __FILE__, context.file ? context.line : __LINE__);
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

WindowTestBed::WindowTestBed()
{
    // Only the first of nested beds resets the warnings and the fail flag and installs the
    // handler; later beds share them.
    if (g_beds++ == 0) {
        g_warnings.clear();
        g_fail = true;
        g_previous = qInstallMessageHandler(catchWarnings);
    }
    QStandardPaths::setTestModeEnabled(true);
    // What the application installs as it starts: the window's focus and
    // key rules, and its popovers' accessible interfaces.
    focusrule::install();
    keyrule::install();
    tooltiprule::install();
    PopoverAccessible::install();
    // Without a usable temporary folder the bed stops here, leaving settings, stylist and store
    // unset.
    if (!m_dir.isValid())
        return;
    m_secrets = std::make_shared<MemorySecretStore>();
    m_settings = std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Threadwell.conf")), QSettings::IniFormat),
        m_secrets);
    // Starts on the Apple backend with the on-device engine marked not eligible, so no model is
    // reached until useLocalModel switches backends.
    m_settings->setBackend(StylistBackend::Apple);
    m_onDevice = std::make_shared<ScriptedOnDeviceEngine>();
    m_onDevice->setAvailability(OnDeviceAvailability::DeviceNotEligible);
    m_stylist = std::make_unique<StylistService>(*m_settings, m_onDevice);
    m_store = StoreContext::open(m_dir.filePath(QStringLiteral("Threadwell.store")));
}

WindowTestBed::~WindowTestBed()
{
    // The windows go before the store and the stylist, which they were handed raw pointers to.
    closeWindow();
    m_store.reset();
    m_stylist.reset();
    if (--g_beds == 0) {
        qInstallMessageHandler(g_previous);
        g_previous = nullptr;
    }
}

QStringList WindowTestBed::takeWarnings()
{
    return std::exchange(g_warnings, {});
}

void WindowTestBed::setWarningsFail(bool fail)
{
    g_fail = fail;
}

ImageStore WindowTestBed::images() const
{
    return ImageStore(m_dir.filePath(QStringLiteral("images")));
}

QStringList WindowTestBed::storedPhotos() const
{
    return QDir(m_dir.filePath(QStringLiteral("images"))).entryList(QDir::Files);
}

bool WindowTestBed::setSavesRefused(bool refused)
{
    return testsupport::setSavesRefused(m_dir.filePath(QStringLiteral("Threadwell.store")), refused);
}

bool WindowTestBed::useLocalModel(ScriptedModelServer &server, const QStringList &capabilities)
{
    m_settings->setBackend(StylistBackend::Local);
    m_settings->setBaseURL(server.baseURL());
    m_settings->setModel(QStringLiteral("qwen"));
    server.setModels({QStringLiteral("qwen")});
    server.setCapabilities(capabilities);
    // True only when the stylist's check of the local server reports it ready; the server is given
    // its one model and capabilities first, so the check sees them.
    return awaitTask(m_stylist->checkLocalServer()).isReady();
}

ContentView *WindowTestBed::openContent(QSize size)
{
    // Only one of the main window and the bare content view lives at a time; opening either closes
    // the other.
    closeWindow();
    m_content = std::make_unique<ContentView>(AppPages::instance(), m_store.get(), nullptr, m_stylist.get());
    m_content->resize(size);
    m_content->show();
    return QTest::qWaitForWindowExposed(m_content.get()) ? m_content.get() : nullptr;
}

MainWindow *WindowTestBed::openWindow()
{
    closeWindow();
    m_window = std::make_unique<MainWindow>(m_store.get(), *m_settings, nullptr, m_stylist.get());
    m_window->show();
    // The main window must become active, not just exposed, before it is handed back; null
    // otherwise.
    return QTest::qWaitForWindowActive(m_window.get()) ? m_window.get() : nullptr;
}

ContentView *WindowTestBed::content() const
{
    return m_window ? m_window->content() : m_content.get();
}

QWidget *WindowTestBed::top() const
{
    if (m_window)
        return m_window.get();
    return m_content.get();
}

void WindowTestBed::closeWindow()
{
    m_window.reset();
    m_content.reset();
}

bool WindowTestBed::click(const QString &objectName) const
{
    auto *button = find<QAbstractButton>(objectName);
    if (!button || !button->isVisible()) {
        // This message is on the handler's noise list, so it neither fails the test nor lands in
        // the caught warnings.
        qWarning("no visible button named %s", qPrintable(objectName));
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QDateTime WindowTestBed::minute(int minutes)
{
    // minute(90), for example, is 10:30 UTC on the fixed day, so pieces made with rising minutes
    // sort in that order.
    return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(60 * minutes);
}

Garment::Row WindowTestBed::pieceRow(const QString &name, GarmentCategory category,
                                     const QStringList &colours, int minutes, const QString &status)
{
    Garment::Row row;
    row.id = QUuid::createUuid();
    row.name = name;
    row.material = QStringLiteral("Cotton");
    row.categoryRaw = garmentcategory::rawValue(category);
    row.colors = colours;
    row.addedAt = minute(minutes);
    row.statusRaw = status;
    return row;
}

GarmentPtr WindowTestBed::insertPiece(Garment::Row row)
{
    auto piece = std::make_shared<Garment>(std::move(row));
    // Null when the store refuses the insert; nothing is saved here, which is what addPiece adds.
    return m_store->insert(piece) ? piece : nullptr;
}

GarmentPtr WindowTestBed::addPiece(Garment::Row row)
{
    GarmentPtr piece = insertPiece(std::move(row));
    return piece && m_store->save() ? piece : nullptr;
}

} // namespace testsupport
