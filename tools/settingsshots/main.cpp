// Renders the settings page to PNG files: in light with the on-device model
// chosen, and in dark with a local model chosen from a scripted server on
// loopback and the address help open. Runs with test-mode paths, a store and
// settings in a temporary folder, and the key in memory, so it never reads
// or writes the user's own.
#include "app/apppages.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedmodelserver.h"
#include "shotsupport.h"
#include "stylist/ondeviceengine.h"
#include "stylist/stylistservice.h"
#include "views/settings/settingsview.h"
#include "views/shared/iconbutton.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "threadwell_settingsshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    QTemporaryDir work;
    std::unique_ptr<StoreContext> store = StoreContext::open(QDir(work.path()).filePath("Threadwell.store"));
    if (!store)
        return 1;
    ModelSettings settings(
        std::make_unique<QSettings>(QDir(work.path()).filePath("Threadwell.conf"), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    ModelSettings::setAppearanceHandler([](AppAppearance a) { Theme::setAppearance(a); });

    // Light, on-device model: this computer reads not eligible.
    settings.setBackend(StylistBackend::Apple);
    settings.setAppearance(AppAppearance::Light);
    {
        StylistService stylist(settings, OnDeviceEngine::systemDefault());
        ContentView content(AppPages::instance(), store.get(), nullptr, &stylist);
        content.resize(1280, 980);
        content.setSection(AppSection::Settings);
        content.show();
        shots::settle(300);
        if (!shots::save(content.grab().toImage(),
                         QDir(out).filePath(QStringLiteral("settings-ondevice-light.png"))))
            return 1;
    }

    // Dark, a local model: LM Studio's address when that port is free here.
    auto server = std::make_unique<ScriptedModelServer>(quint16(1234));
    if (!server->isListening())
        server = std::make_unique<ScriptedModelServer>();
    server->setModels(
        {QStringLiteral("qwen2.5-vl-7b"), QStringLiteral("llama3.2"), QStringLiteral("gemma-3-12b")});
    server->setCapabilities({QStringLiteral("completion"), QStringLiteral("vision")});
    const QString address =
        server->http().port() == 1234 ? QStringLiteral("http://localhost:1234/v1") : server->baseURL();
    settings.setBackend(StylistBackend::Local);
    settings.setBaseURL(address);
    settings.setApiKey(QStringLiteral("local-key"));
    settings.setModel(QStringLiteral("qwen2.5-vl-7b"));
    settings.setAppearance(AppAppearance::Dark);
    {
        StylistService stylist(settings, OnDeviceEngine::systemDefault());
        ContentView content(AppPages::instance(), store.get(), nullptr, &stylist);
        content.resize(1280, 980);
        content.setSection(AppSection::Settings);
        content.show();
        QElapsedTimer waited;
        waited.start();
        while (!stylist.state().isReady() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shots::settle(300);
        auto *page = qobject_cast<SettingsView *>(content.rootPage());
        if (!page)
            return 1;
        // The local section in view, then the address help under its button.
        if (auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("settingsScroll")))
            scroll->verticalScrollBar()->setValue(page->localSection()->y() - 200);
        shots::settle(100);
        if (!shots::save(content.grab().toImage(),
                         QDir(out).filePath(QStringLiteral("settings-local-dark-closed.png"))))
            return 1;
        if (auto *help = page->findChild<IconButton *>(QStringLiteral("addressHelpButton")))
            help->click();
        shots::settle(300);
        QImage shot = content.grab().toImage();
        if (QWidget *popup = page->addressHelp()) {
            QPainter p(&shot);
            p.drawImage(popup->mapToGlobal(QPoint(0, 0)) - content.mapToGlobal(QPoint(0, 0)),
                        popup->grab().toImage());
        }
        if (!shots::save(shot, QDir(out).filePath(QStringLiteral("settings-local-dark.png"))))
            return 1;
    }
    return 0;
}
