/*
 * Tests the main window built over a store in a fresh temporary directory and settings in an INI
 * file beside it: its default and minimum size and remembered frame, the menus and their
 * shortcuts, that each command emits only its own ContentView signal, that commands other than
 * Quit are disabled while a sheet is up, and that a saved dark appearance is applied when the
 * window shows. init makes a new directory, store and settings before every test function and
 * registers appearance::apply as the appearance handler; cleanup puts the appearance back to
 * system, clears the handler and destroys settings, store and directory, in that order. Each test
 * builds its windows through makeWindow, which hands them the current store and settings.
 */
#include "app/appearance.h"
#include "app/mainwindow.h"
#include "memorysecretstore.h"
#include "model/appnotifications.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "views/shared/theme.h"
#include "views/shared/threadwellstyle.h"
#include "views/shell/contentview.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowHasItsMinimumAndDefaultSize();
    void windowReopensWithTheRememberedFrame();
    void menusHoldTheThreeCommands();
    void commandsReachTheContent_data();
    void commandsReachTheContent();
    void commandsThatWouldLeaveASheetAreDisabledWhileItIsUp_data();
    void commandsThatWouldLeaveASheetAreDisabledWhileItIsUp();
    void savedDarkAppearanceIsAppliedWhenShown();

private:
    std::unique_ptr<MainWindow> makeWindow();

    // Holds the store file and settings file; reset last in cleanup, after the store and settings
    // that use its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreContext> m_store;
    std::unique_ptr<ModelSettings> m_settings;
    // The application palette taken before any test changes the appearance, used to check that the
    // desktop itself is light.
    QPalette m_desktop;
};

void TestMainWindow::initTestCase()
{
    // Test mode points standard locations at test directories, so the run does not touch the
    // user's own files.
    QStandardPaths::setTestModeEnabled(true);
    m_desktop = QApplication::palette();
}

void TestMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = StoreContext::open(m_dir->filePath(QStringLiteral("Threadwell.store")));
    QVERIFY(m_store);
    m_settings = std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("Threadwell.conf")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    // A static hook, so it is cleared again in cleanup; without it setAppearance would not reach
    // the application palette.
    ModelSettings::setAppearanceHandler(&appearance::apply);
}

void TestMainWindow::cleanup()
{
    // Set back before the handler is cleared, so the next test starts from the system palette.
    appearance::apply(AppAppearance::System);
    ModelSettings::setAppearanceHandler(nullptr);
    m_settings.reset();
    m_store.reset();
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindow::makeWindow()
{
    // The window keeps the store pointer and the settings reference, so it must be destroyed
    // before cleanup resets them; each test's window is a local and goes first.
    return std::make_unique<MainWindow>(m_store.get(), *m_settings);
}

void TestMainWindow::windowHasItsMinimumAndDefaultSize()
{
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->minimumSize(), QSize(980, 640));
    QCOMPARE(window->size(), QSize(1280, 800));
    QCOMPARE(window->centralWidget(), window->content());
    QCOMPARE(window->content()->store(), m_store.get());
    // A resize below the minimum is held at 980 by 640.
    window->resize(600, 400);
    QCOMPARE(window->size(), QSize(980, 640));
}

void TestMainWindow::windowReopensWithTheRememberedFrame()
{
    {
        // Scoped so this window is closed and destroyed before the second one is made.
        auto window = makeWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->resize(1100, 700);
        window->close();
    }
    auto window = makeWindow();
    // Checked before show: the second window already has the 1100 by 700 frame the first one left.
    QCOMPARE(window->size(), QSize(1100, 700));
}

void TestMainWindow::menusHoldTheThreeCommands()
{
    auto window = makeWindow();
    auto *file = window->findChild<QMenu *>(QStringLiteral("fileMenu"));
    auto *edit = window->findChild<QMenu *>(QStringLiteral("editMenu"));
    QVERIFY(file && edit);
    // Exactly two menus, File and Edit.
    QCOMPARE(window->menuBar()->actions().size(), 2);

    QStringList fileTitles, fileKeys;
    for (QAction *a : file->actions()) {
        // Separators are skipped, so only the three commands count.
        if (a->isSeparator())
            continue;
        fileTitles << a->text();
        // PortableText gives "Ctrl+N" style text on every platform.
        fileKeys << a->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(fileTitles, (QStringList{QStringLiteral("Add a piece\u2026"),
                                      QStringLiteral("Add from Photos\u2026"), QStringLiteral("Quit")}));
    QCOMPARE(fileKeys, (QStringList{"Ctrl+N", "Ctrl+Shift+N", "Ctrl+Q"}));
    QCOMPARE(edit->actions().size(), 1);
    QCOMPARE(edit->actions()[0]->text(), QStringLiteral("Settings\u2026"));
    QCOMPARE(edit->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Titles end in the single ellipsis character, never three dots.
    for (const QString &title : fileTitles + QStringList{edit->actions()[0]->text()})
        QVERIFY(!title.contains(QLatin1String("...")));
}

void TestMainWindow::commandsReachTheContent_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("observer"); // 0 add piece, 1 add from photos, 2 settings
    QTest::newRow("add a piece") << "addPieceAction" << QKeySequence(Qt::CTRL | Qt::Key_N) << 0;
    QTest::newRow("add from photos") << "addFromPhotosAction"
                                     << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) << 1;
    QTest::newRow("settings") << "settingsAction" << QKeySequence(Qt::CTRL | Qt::Key_Comma) << 2;
}

void TestMainWindow::commandsReachTheContent()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    QFETCH(int, observer);
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    ContentView *content = window->content();
    QSignalSpy addPiece(content, &ContentView::addPieceRequested);
    QSignalSpy addFromPhotos(content, &ContentView::addFromPhotosRequested);
    QSignalSpy settings(content, &ContentView::openSettingsRequested);
    const QList<QSignalSpy *> spies{&addPiece, &addFromPhotos, &settings};

    // One trigger: only the spy at the observer index may count 1.
    window->findChild<QAction *>(action)->trigger();
    for (int i = 0; i < spies.size(); ++i)
        QCOMPARE(spies[i]->count(), i == observer ? 1 : 0);
    // The add commands open a window-modal sheet; close it so the keys reach the window.
    if (QDialog *sheet = content->sheet())
        sheet->reject();
    QTRY_VERIFY(!content->sheet());

    // The shortcut is the second way in, so the same spy reaches 2 and the others stay at 0.
    QTest::keySequence(window.get(), keys);
    for (int i = 0; i < spies.size(); ++i)
        QCOMPARE(spies[i]->count(), i == observer ? 2 : 0);
}

void TestMainWindow::commandsThatWouldLeaveASheetAreDisabledWhileItIsUp_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("add a piece") << "addPieceAction" << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("add from photos") << "addFromPhotosAction"
                                     << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    QTest::newRow("settings") << "settingsAction" << QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

void TestMainWindow::commandsThatWouldLeaveASheetAreDisabledWhileItIsUp()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    ContentView *content = window->content();
    auto *command = window->findChild<QAction *>(action);
    QVERIFY(command);
    QVERIFY(command->isEnabled());
    // The add form, with a name typed in.
    window->findChild<QAction *>(QStringLiteral("addPieceAction"))->trigger();
    QPointer<QDialog> sheet = content->sheet();
    QVERIFY(sheet);
    // Right after the form opens, the focus is in its name field.
    auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(name && sheet->isAncestorOf(name));
    QTest::keyClicks(name, QStringLiteral("Linen shirt"));
    QSignalSpy addPiece(content, &ContentView::addPieceRequested);
    QSignalSpy addFromPhotos(content, &ContentView::addFromPhotosRequested);
    QSignalSpy settings(content, &ContentView::openSettingsRequested);
    const std::optional<AppSection> section = content->section();

    // Shown as it is: it cannot act while the sheet is up. Quit still can.
    QVERIFY(!command->isEnabled());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("quitAction"))->isEnabled());
    // Sent to the name field; the processEvents lets any queued reaction run before the spies are
    // read.
    QTest::keySequence(QApplication::focusWidget(), keys);
    QCoreApplication::processEvents();
    QCOMPARE(addPiece.count() + addFromPhotos.count() + settings.count(), 0);
    // Nothing in the sheet is lost, and the page under it stays.
    QCOMPARE(content->sheet(), sheet.data());
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(name->text(), QStringLiteral("Linen shirt"));
    QCOMPARE(content->section(), section);

    // Once the sheet is gone it acts again.
    sheet->reject();
    QTRY_VERIFY(!content->sheet());
    QVERIFY(command->isEnabled());
    QTest::keySequence(window.get(), keys);
    QCOMPARE(addPiece.count() + addFromPhotos.count() + settings.count(), 1);
}

void TestMainWindow::savedDarkAppearanceIsAppliedWhenShown()
{
    // Writes dark into the conf file, then rebuilds ModelSettings from the same file, so the
    // window is given settings that start from the saved value.
    m_settings->userDefaults().setValue(QStringLiteral("tw.appearance"), QStringLiteral("dark"));
    m_settings = std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("Threadwell.conf")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    const QColor before = QApplication::palette().color(QPalette::Window);
    auto window = makeWindow();
    // Building the window alone leaves the palette as it was; only showing applies the appearance.
    QCOMPARE(QApplication::palette().color(QPalette::Window), before);
    window->show();
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 60);
    // QTRY, as the window's own palette may follow the application palette only later.
    QTRY_VERIFY(window->palette().color(QPalette::Window).lightness() < 60);

    m_settings->setAppearance(AppAppearance::Light);
    // Checked at once: setAppearance goes through the handler before it returns.
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 200);
    // The desktop here is light, so system shows the theme's light values.
    m_settings->setAppearance(AppAppearance::System);
    // A check on the test machine: the system row only makes sense on a light desktop.
    QVERIFY(m_desktop.color(QPalette::Window).lightness() > 128);
    QCOMPARE(QApplication::palette().color(QPalette::Window), Theme::background().light());
    QVERIFY(qobject_cast<ThreadwellStyle *>(QApplication::style()));
    // The application style is ThreadwellStyle, a proxy over Fusion.
    QCOMPARE(qobject_cast<QProxyStyle *>(QApplication::style())->baseStyle()->name(),
             QStringLiteral("fusion"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
