#pragma once

#include "memorysecretstore.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"

#include <QDateTime>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class ContentView;
class MainWindow;
class ScriptedModelServer;

namespace testsupport {

// The window of a widget test: a real store file in a temporary folder,
// settings of their own (the on-device backend on a machine that cannot run
// it, so the model is not ready), an in-memory key store and a scripted
// on-device engine behind a real stylist service. The content view alone or
// the whole main window is made on demand and dropped before the rest. It
// installs the focus rule's watcher and the key rule, as the application
// does.
//
//     testsupport::WindowTestBed bed;
//     QVERIFY(bed.isValid());
//     bed.addPiece(WindowTestBed::pieceRow("Linen shirt"));
//     QVERIFY(bed.openWindow());
//     QVERIFY(bed.click("sidebarCloset"));
//
// While a bed lives, a warning that the window's own drawing causes (Qt's
// painting, widget and layout classes, such as an alpha out of range) fails
// the running test. The project's logs and what the machine itself says
// (no keyring, no sound server, the offscreen platform) are let through.
class WindowTestBed
{
public:
    WindowTestBed();
    ~WindowTestBed();

    bool isValid() const { return m_store != nullptr; }
    // A file name inside the temporary folder.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    StoreContext &store() const { return *m_store; }
    ModelSettings &settings() const { return *m_settings; }
    ScriptedOnDeviceEngine &onDevice() const { return *m_onDevice; }
    // Where the settings keep the server key (setAvailable(false): no keyring).
    MemorySecretStore &secrets() const { return *m_secrets; }
    StylistService &stylist() const { return *m_stylist; }
    // The photo store, the "images" folder of the temporary folder, and the
    // names of the files in it.
    ImageStore images() const;
    QStringList storedPhotos() const;

    // While refused, every save that writes a record fails the way a full
    // or locked disk would: triggers on the store file abort the write.
    bool setSavesRefused(bool refused);

    // Points the stylist at the scripted local server with model "qwen",
    // reported with these capabilities ("vision" makes it take photos), and
    // checks it; true when the model is ready.
    bool useLocalModel(ScriptedModelServer &server,
                       const QStringList &capabilities = {QStringLiteral("completion")});

    // Shows the content view alone at `size` and waits until it is exposed;
    // null if it never was.
    ContentView *openContent(QSize size = QSize(1280, 800));
    // Shows the main window and waits until it is active; null if it never was.
    MainWindow *openWindow();
    // The content view of whichever is open, the main window, and the
    // top-level widget that is open.
    ContentView *content() const;
    MainWindow *window() const { return m_window.get(); }
    QWidget *top() const;
    // Drops the open window (before the store, as the app does).
    void closeWindow();

    // The first child of the open window with this object name.
    template <typename T = QWidget> T *find(const QString &objectName) const
    {
        QWidget *root = top();
        return root ? root->findChild<T *>(objectName) : nullptr;
    }
    // Clicks the visible button with this object name; false (with a
    // warning naming it) when there is none.
    bool click(const QString &objectName) const;

    // A fixed moment plus `minutes`, so tests can order pieces by date.
    static QDateTime minute(int minutes);
    // A cotton piece with a new id, added `minute(minutes)`.
    static Garment::Row pieceRow(const QString &name, GarmentCategory category = GarmentCategory::Tops,
                                 const QStringList &colours = {}, int minutes = 0,
                                 const QString &status = QStringLiteral("ready"));
    // Inserts a piece without saving.
    GarmentPtr insertPiece(Garment::Row row);
    // Inserts and saves a piece; null if the save failed.
    GarmentPtr addPiece(Garment::Row row);

    // The warnings caught since the last call, and whether one fails the
    // running test (the default).
    QStringList takeWarnings();
    void setWarningsFail(bool fail);

private:
    QTemporaryDir m_dir;
    std::shared_ptr<MemorySecretStore> m_secrets;
    std::unique_ptr<ModelSettings> m_settings;
    std::shared_ptr<ScriptedOnDeviceEngine> m_onDevice;
    std::unique_ptr<StylistService> m_stylist;
    std::unique_ptr<StoreContext> m_store;
    std::unique_ptr<ContentView> m_content;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace testsupport
