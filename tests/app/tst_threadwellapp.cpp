/*
 * Checks that a ThreadwellApp built around an opened StoreContext writes an inserted but unsaved
 * message to disk when the application quits. The store lives in a temporary directory, the window
 * gets settings backed by an INI file and a MemorySecretStore, and a zero-delay timer ends the
 * event loop right after it starts. After the app goes out of scope, reopening the same path must
 * show the message.
 */
#include "app/mainwindow.h"
#include "app/threadwellapp.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestThreadwellApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, away from the user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pendingChangesAreSavedWhenTheApplicationQuits();
};

void TestThreadwellApp::pendingChangesAreSavedWhenTheApplicationQuits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Threadwell.store"));
    ModelSettings settings(
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("t.conf")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    {
        auto store = StoreContext::open(path);
        QVERIFY(store);
        // The raw pointer is taken before the move, so the test can still reach the store that app
        // now holds.
        StoreContext *context = store.get();
        ThreadwellApp app(std::move(store));
        QCOMPARE(app.container(), context);
        MainWindow *window = app.openWindow(settings);
        QVERIFY(window->isVisible());

        auto note = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("unsaved at quit"),
                                                  QStringList{}, QStringList{});
        QVERIFY(context->insert(note));
        // The timer fires on the loop's first turn, so exec() returns at once; anything saved must
        // happen on the quit path.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QApplication::exec();
        QVERIFY(!context->hasChanges());
    }
    // Opened after the block so the app and its context are gone first and only what reached the
    // file is read.
    auto reopened = StoreContext::open(path);
    QCOMPARE(reopened->chatMessages().size(), 1);
    QCOMPARE(reopened->chatMessages()[0]->text(), QStringLiteral("unsaved at quit"));
}

QTEST_MAIN(TestThreadwellApp)
#include "tst_threadwellapp.moc"
