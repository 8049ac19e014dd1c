/*
 * Checks how the main window's content view behaves as sections, routes, sheets and toasts change.
 * Each test starts from init, which inserts three pieces and saves them, and most then call
 * openWindow before reading the content view, sidebar or navigator through the test bed. The
 * navigator's path sits on top of a root page that belongs to the chosen section, or to the
 * welcome page when no section is chosen. Many tests check when that root is kept and when it is
 * rebuilt. Reduced motion is global Theme state, switched off again after every test.
 */
#include "app/appearance.h"
#include "app/mainwindow.h"
#include "base/clock.h"
#include "chat/chatengine.h"
#include "model/appnotifications.h"
#include "model/storecontext.h"
#include "testsupport.h"
#include "views/lens/piecepickersheet.h"
#include "views/settings/welcomebanner.h"
#include "views/settings/welcomeview.h"
#include "views/shared/chip.h"
#include "views/shared/emptystate.h"
#include "views/shared/eyebrow.h"
#include "views/shared/focusring.h"
#include "views/shared/glassbutton.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/backbutton.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/pageframe.h"
#include "views/shell/shellpage.h"
#include "views/shell/sidebar.h"
#include "views/shell/sidebarmark.h"
#include "views/shell/sidebarrow.h"
#include "views/shell/statusdot.h"
#include "views/shell/toastcontroller.h"
#include "views/shell/toastoverlay.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// The window on a real temporary store with two closet pieces and one draft,
// driven through its widgets, menu actions and keys.
class TestContentView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void windowOpensWithoutAFocusRingAndTabReachesTheSidebar();
    void closetRowCountsClosetPiecesOnly();
    void settingsDotFollowsTheModelState();
    void choosingAnotherSectionRebuildsTheRootPage();
    void rootPageSurvivesAPushAndBackReturnsToIt();
    void unknownPieceRouteShowsTheGonePage();
    void draftRouteOpensItsPage();
    void choosingAnotherSectionEmptiesThePath();
    void choosingTheShownSectionGoesBackToItsFirstPage_data();
    void choosingTheShownSectionGoesBackToItsFirstPage();
    void markShowsWelcomeAndEmptiesThePath();
    void markLeavesRoomForItsRingAfterTheName();
    void settingsShortcutSelectsSettings();
    void openSettingsOnTheSettingsPageKeepsThePath();
    void addCommandsReachTheirObservers_data();
    void addCommandsReachTheirObservers();
    void commandsOnlyRaiseAnOpenSheet();
    void chatSectionMakesOneEngine();
    void toastShowsAndGoesOnTheClock();
    void addedToastCountsTheClosetBeforeTheSave();
    void welcomePageFollowsTheCount();
    void welcomeButtonsOpenTheirSections_data();
    void welcomeButtonsOpenTheirSections();
    void welcomeBannerShowsItsEndStateWithReducedMotion();
    void welcomeStepsCarryTheirEyebrowsAndChips();

    void ctrlWClosesTheSheetAndCtrlQStillQuits();
    void ctrlFPutsTheCaretInTheSearchFieldOfThePageOrSheet();
    void sidebarRowsTellWhichSectionIsChosen();
    void focusRingsComeFromTheKeyboardOnly();
    void testBedFailsOnTheWindowsOwnWarnings();

private:
    GarmentPtr addPiece(const QString &name, const QString &status, int minute);
    void openWindow();
    MainWindow *window() const { return m_bed->window(); }
    ContentView *content() const { return m_bed->content(); }
    StoreContext &store() const { return m_bed->store(); }
    StylistService &stylist() const { return m_bed->stylist(); }
    void click(const QString &objectName);

    // Made anew in init and released in cleanup, so no window, store or warning state reached
    // through it outlasts one test.
    std::unique_ptr<testsupport::WindowTestBed> m_bed;
    // The piece with status review. Routes use it to target a piece that the closet count leaves
    // out.
    GarmentPtr m_draft;
};

void TestContentView::init()
{
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    QVERIFY(m_bed->isValid());

    // The closet count starts at 2 from these three: the ready and archived pieces are counted,
    // and the review piece is not.
    addPiece(QStringLiteral("Linen shirt"), QStringLiteral("ready"), 10);
    addPiece(QStringLiteral("Wool coat"), QStringLiteral("archived"), 20);
    m_draft = addPiece(QStringLiteral("New piece"), QStringLiteral("review"), 30);
    // Saved before any window opens, so the window first reads a store that already holds all
    // three.
    QVERIFY(store().save());
}

void TestContentView::cleanup()
{
    // Theme's reduced motion is set through a static call, so it is switched back off here.
    // Otherwise a test that turns it on would carry it into the next one.
    m_draft.reset();
    m_bed.reset();
    Theme::setReducedMotion(false);
}

GarmentPtr TestContentView::addPiece(const QString &name, const QString &status, int minute)
{
    // Every helper-made piece is a top with one colour; only the name, status and minute value
    // vary. The piece is inserted but not saved, so callers save when the window must see it.
    return m_bed->insertPiece(testsupport::WindowTestBed::pieceRow(
        name, GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, minute, status));
}

void TestContentView::openWindow()
{
    QVERIFY(m_bed->openWindow());
}

void TestContentView::click(const QString &objectName)
{
    // The object name is the failure message, so a widget that cannot be clicked is named in the
    // log.
    QVERIFY2(m_bed->click(objectName), qPrintable(objectName));
}

void TestContentView::closetRowCountsClosetPiecesOnly()
{
    openWindow();
    SidebarRow *closet = content()->sidebar()->row(AppSection::Closet);
    QCOMPARE(closet->countText(), QStringLiteral("2"));

    // The count follows the store's saves.
    addPiece(QStringLiteral("Denim skirt"), QStringLiteral("ready"), 40);
    store().save();
    QCOMPARE(closet->countText(), QStringLiteral("3"));
    // Making the draft ready moves the count from 3 to 4 only once the store is saved.
    m_draft->setStatusRaw(QStringLiteral("ready"));
    store().save();
    QCOMPARE(closet->countText(), QStringLiteral("4"));
}

void TestContentView::settingsDotFollowsTheModelState()
{
    openWindow();
    SidebarRow *settings = content()->sidebar()->row(AppSection::Settings);
    // The on-device source starts out unavailable here, so the state is not ready and the dot
    // shows. The dot carries the state's status text as both its tooltip and its accessible name.
    QVERIFY(!stylist().state().isReady());
    QVERIFY(settings->dot()->isVisible());
    QCOMPARE(testsupport::shownToolTip(settings->dot()->toolTip()), stylist().state().statusText());
    QCOMPARE(settings->dot()->accessibleName(), stylist().state().statusText());

    m_bed->onDevice().setAvailability(OnDeviceAvailability::Available);
    // refreshState reads the new availability into the state, and the dot follows that state and
    // hides.
    stylist().refreshState();
    QVERIFY(stylist().state().isReady());
    QVERIFY(!settings->dot()->isVisible());
    // Only the settings row ever carries one.
    QVERIFY(!content()->sidebar()->row(AppSection::Closet)->dot()->isVisible());
}

void TestContentView::choosingAnotherSectionRebuildsTheRootPage()
{
    openWindow();
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Closet));
    // A QPointer turns null when its page is destroyed, which is how the test detects the rebuild
    // on a section change.
    QPointer<ShellPage> closetPage = content()->rootPage();
    QVERIFY(closetPage);
    QCOMPARE(closetPage->title(), QStringLiteral("Closet"));

    click(QStringLiteral("sidebarRow_tags"));
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Tags));
    QCOMPARE(content()->rootPage()->title(), QStringLiteral("Tags"));
    QVERIFY(!closetPage); // the old section's page is gone
    QVERIFY(content()->sidebar()->row(AppSection::Tags)->isSelected());
    QVERIFY(!content()->sidebar()->row(AppSection::Closet)->isSelected());

    click(QStringLiteral("sidebarRow_closet"));
    QVERIFY(content()->rootPage());
    QCOMPARE(content()->rootPage()->title(), QStringLiteral("Closet"));

    // Choosing the section already shown keeps its page.
    QPointer<ShellPage> again = content()->rootPage();
    click(QStringLiteral("sidebarRow_closet"));
    QCOMPARE(content()->rootPage(), again.data());
}

void TestContentView::rootPageSurvivesAPushAndBackReturnsToIt()
{
    openWindow();
    ShellPage *root = content()->rootPage();
    auto *field = new QLineEdit(root); // stands for a page's own typed text
    field->setText(QStringLiteral("linen"));
    Navigator *nav = content()->navigator();

    // Pushing a piece route shows its page over the root without destroying it, so the field's
    // text survives the round trip.
    nav->push(Route::garment(store().garments().first()->id()));
    QVERIFY(content()->currentPage() != root);
    auto *back = window()->findChild<BackButton *>(QStringLiteral("backButton"));
    QVERIFY(back && back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(nav->isEmpty());
    QCOMPARE(content()->currentPage(), root);
    QCOMPARE(field->text(), QStringLiteral("linen"));

    // Alt+Left pops as well; at the root it does nothing.
    nav->push(Route::lensIntro(Lens::builtIns()[0], false));
    nav->push(Route::lensIntro(Lens::builtIns()[1], true));
    QCOMPARE(content()->currentPage()->title(), QStringLiteral("The Minimalist"));
    // After two pushes, the first Back leaves one route, the second empties the path, and the
    // third finds nothing to pop.
    QTest::keySequence(window(), QKeySequence::Back);
    QCOMPARE(nav->path().size(), 1);
    QCOMPARE(content()->currentPage()->title(), QStringLiteral("The Colorist"));
    QTest::keySequence(window(), QKeySequence::Back);
    QTest::keySequence(window(), QKeySequence::Back);
    QVERIFY(nav->isEmpty());
    QCOMPARE(content()->currentPage(), root);
}

void TestContentView::windowOpensWithoutAFocusRingAndTabReachesTheSidebar()
{
    openWindow();
    Sidebar *sidebar = content()->sidebar();
    QVERIFY(!sidebar->mark()->hasFocus());
    for (AppSection section : appsection::all())
        QVERIFY(!sidebar->row(section)->hasFocus());
    // No sidebar widget has focus at open, yet focus is inside the window, so the first Tab starts
    // from somewhere within it.
    QVERIFY(QApplication::focusWidget());
    QVERIFY(window()->isAncestorOf(QApplication::focusWidget()));

    // Tab still walks to the mark and every section row.
    QSet<QWidget *> reached;
    // Forty presses are taken as enough to go round the focus chain, so each reachable widget
    // lands in the set at least once.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    QVERIFY(reached.contains(sidebar->mark()));
    for (AppSection section : appsection::all())
        QVERIFY2(reached.contains(sidebar->row(section)), qPrintable(appsection::rawValue(section)));
}

void TestContentView::unknownPieceRouteShowsTheGonePage()
{
    openWindow();
    // A fresh random id matches no stored piece, which routes to the gone page rather than the
    // detail page.
    content()->navigator()->push(Route::garment(QUuid::createUuid()));
    ShellPage *page = content()->currentPage();
    QCOMPARE(page->objectName(), QStringLiteral("pieceGonePage"));
    auto *notice = page->findChild<EmptyState *>();
    QVERIFY(notice);
    QCOMPARE(notice->title(), QStringLiteral("That piece is gone"));
    QCOMPARE(notice->message(), QStringLiteral("It was removed from your closet."));
    QVERIFY(!notice->actionButton());
    // Going back leaves it.
    content()->navigator()->pop();
    QCOMPARE(content()->currentPage(), content()->rootPage());
}

void TestContentView::draftRouteOpensItsPage()
{
    openWindow();
    content()->navigator()->push(Route::garment(m_draft->id()));
    QCOMPARE(content()->currentPage()->objectName(), QStringLiteral("pieceDetailPage"));
    QCOMPARE(content()->currentPage()->title(), QStringLiteral("New piece"));
}

void TestContentView::choosingAnotherSectionEmptiesThePath()
{
    openWindow();
    Navigator *nav = content()->navigator();
    nav->push(Route::garment(m_draft->id()));
    nav->push(Route::lensIntro(Lens::builtIns()[2], false));
    // The spy starts after both pushes. A single signal for the whole clear shows that the path is
    // emptied at once rather than popped route by route.
    QSignalSpy spy(nav, &Navigator::pathChanged);
    click(QStringLiteral("sidebarRow_lenses"));
    QVERIFY(nav->isEmpty());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(content()->currentPage(), content()->rootPage());
    QCOMPARE(content()->rootPage()->title(), QStringLiteral("Lenses"));
}

void TestContentView::choosingTheShownSectionGoesBackToItsFirstPage_data()
{
    QTest::addColumn<QString>("raw");
    QTest::newRow("lenses: from a result to the lens list") << "lenses";
    QTest::newRow("closet: from a piece to the grid") << "closet";
}

void TestContentView::choosingTheShownSectionGoesBackToItsFirstPage()
{
    QFETCH(QString, raw);
    // fromRaw is dereferenced without a check, so each data row must name a real section. The
    // row's object name is built from the same raw value.
    const AppSection section = *appsection::fromRaw(raw);
    const QString row = QStringLiteral("sidebarRow_") + raw;
    openWindow();
    // Set explicitly so the lenses row starts on its own section, not on the closet the window
    // opens with.
    content()->setSection(section);
    QPointer<ShellPage> root = content()->rootPage();
    Navigator *nav = content()->navigator();
    // Three routes deep: a lens intro, a palette result of that lens, then the draft.
    nav->push(Route::lensIntro(Lens::builtIns()[4], false));
    LensResult result;
    result.kind = ResultKind::Palette;
    nav->push(Route::result(Lens::builtIns()[4], result));
    nav->push(Route::garment(m_draft->id()));

    click(row);
    QVERIFY(nav->isEmpty());
    QCOMPARE(content()->section(), std::optional<AppSection>(section));
    // The section's own page, kept as it was, not made anew.
    QVERIFY(root);
    QCOMPARE(content()->rootPage(), root.data());
    QCOMPARE(content()->currentPage(), root.data());
    QVERIFY(content()->sidebar()->row(section)->isSelected());

    // At the first page already, the click changes nothing.
    QSignalSpy spy(nav, &Navigator::pathChanged);
    click(row);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(content()->currentPage(), root.data());
}

void TestContentView::markLeavesRoomForItsRingAfterTheName()
{
    // The keyboard's ring is drawn inside the mark's edge: the name must end
    // well before it, or the ring touches its last letter.
    SidebarMark mark;
    mark.resize(mark.sizeHint());
    const QImage face = mark.grab().toImage();
    // The top-right pixel is taken as the background colour, so the name's ink must not reach that
    // corner.
    const QRgb ground = face.pixel(face.width() - 1, 0);
    int lastInk = -1;
    // Columns are scanned left to right, and the inner loop stops at the first ink pixel of each
    // column. lastInk therefore ends as the rightmost column holding any ink.
    for (int x = 0; x < face.width(); ++x) {
        for (int y = 0; y < face.height(); ++y) {
            if (face.pixel(x, y) != ground) {
                lastInk = x;
                break;
            }
        }
    }
    QVERIFY(lastInk > 0);
    // This counts the blank columns between the ink and the right edge. For example, width 120
    // with the last ink in column 110 leaves 9.
    const int room = face.width() - 1 - lastInk;
    QVERIFY2(room >= Theme::Space::xsPlus, qPrintable(QStringLiteral("%1 px after the name").arg(room)));
}

void TestContentView::markShowsWelcomeAndEmptiesThePath()
{
    openWindow();
    click(QStringLiteral("sidebarMark"));
    // With no section chosen, section() is nullopt and the welcome page becomes the root.
    QCOMPARE(content()->section(), std::nullopt);
    QVERIFY(qobject_cast<WelcomeView *>(content()->rootPage()));
    for (AppSection s : appsection::all())
        QVERIFY(!content()->sidebar()->row(s)->isSelected());

    // Already on the welcome page with a route open: the mark still empties the path.
    QPointer<ShellPage> welcome = content()->rootPage();
    content()->navigator()->push(Route::garment(m_draft->id()));
    click(QStringLiteral("sidebarMark"));
    QVERIFY(content()->navigator()->isEmpty());
    // The kept QPointer shows that the second click reused the same welcome page rather than
    // building a new one.
    QCOMPARE(content()->currentPage(), welcome.data());
}

void TestContentView::settingsShortcutSelectsSettings()
{
    openWindow();
    content()->navigator()->push(Route::garment(m_draft->id()));
    // Ctrl+Comma is pressed with a route open. Moving to Settings from another section empties the
    // path and leaves only the Settings row selected.
    QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Settings));
    QVERIFY(content()->navigator()->isEmpty());
    QVERIFY(content()->sidebar()->row(AppSection::Settings)->isSelected());
    for (AppSection s : {AppSection::Closet, AppSection::Tags, AppSection::Lenses, AppSection::Chat})
        QVERIFY(!content()->sidebar()->row(s)->isSelected());
}

void TestContentView::openSettingsOnTheSettingsPageKeepsThePath()
{
    openWindow();
    content()->setSection(AppSection::Settings);
    QPointer<ShellPage> page = content()->rootPage();
    content()->navigator()->push(Route::garment(m_draft->id()));
    QSignalSpy spy(content()->navigator(), &Navigator::pathChanged);
    // The same request while Settings is already the section leaves the pushed route in place,
    // emits no path change and keeps the page.
    AppNotifications::instance().post(QLatin1String(AppNotifications::OpenSettings));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(content()->navigator()->path().size(), 1);
    QCOMPARE(content()->rootPage(), page.data());
}

void TestContentView::addCommandsReachTheirObservers_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << "addSheet";
    QTest::newRow("Ctrl+Shift+N") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) << "inboxSheet";
}

void TestContentView::addCommandsReachTheirObservers()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, sheet);
    openWindow();
    // Both signals are watched and only their sum is checked, so each key sequence must fire
    // exactly one of them.
    QSignalSpy add(content(), &ContentView::addPieceRequested);
    QSignalSpy inbox(content(), &ContentView::addFromPhotosRequested);
    QTest::keySequence(window(), keys);
    QCOMPARE(add.count() + inbox.count(), 1);
    QVERIFY(content()->sheet());
    QCOMPARE(content()->sheet()->objectName(), sheet);
    // Inside the window, over the dimmed page.
    QCOMPARE(content()->sheet()->parentWidget(), content()->sheetLayer());
    QVERIFY(!content()->sheet()->isWindow());
    QVERIFY(content()->sheetLayer()->isVisible());
    // The layer covers the whole content view, in the view's own coordinates.
    QCOMPARE(content()->sheetLayer()->geometry(), content()->rect());
}

void TestContentView::commandsOnlyRaiseAnOpenSheet()
{
    openWindow();
    content()->showAdd();
    QPointer<QDialog> sheet = content()->sheet();
    QVERIFY(sheet);
    // Waits for the sheet to be shown before the notifications are posted.
    QVERIFY(QTest::qWaitForWindowExposed(sheet.data()));

    for (const char *name :
         {AppNotifications::AddFromPhotos, AppNotifications::AddPiece, AppNotifications::OpenSettings})
        AppNotifications::instance().post(QLatin1String(name));
    // None of the three posts opens a second dialog or switches to Settings, and the open sheet
    // stays the same object.
    QCOMPARE(content()->sheet(), sheet.data());
    QCOMPARE(window()->findChildren<QDialog *>().size(), 1);
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Closet));

    // Escape closes it; then a command opens a sheet again.
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    // QTRY_VERIFY keeps processing events, so a sheet that goes away only after the key press has
    // returned still passes.
    QTRY_VERIFY(!sheet);
    QVERIFY(!content()->sheet());
    content()->showInbox();
    QVERIFY(content()->sheet());
    QCOMPARE(content()->sheet()->objectName(), QStringLiteral("inboxSheet"));
}

void TestContentView::chatSectionMakesOneEngine()
{
    openWindow();
    // No engine exists until the chat section is first shown.
    QVERIFY(!content()->hasChatEngine());
    click(QStringLiteral("sidebarRow_chat"));
    QVERIFY(content()->hasChatEngine());
    QPointer<ChatEngine> engine = content()->chatEngine();
    QVERIFY(engine);
    click(QStringLiteral("sidebarRow_tags"));
    click(QStringLiteral("sidebarRow_chat"));
    // Leaving the section and coming back reuses the engine. It is the same object, and the
    // content view has only one child of that type.
    QCOMPARE(content()->chatEngine(), engine.data());
    QCOMPARE(content()->findChildren<ChatEngine *>().size(), 1);
}

void TestContentView::toastShowsAndGoesOnTheClock()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    // Reduced motion is on for the whole test. The manual clock, installed through ScopedClock,
    // moves only when advance is called.
    Theme::setReducedMotion(true);
    openWindow();
    auto *overlay = window()->findChild<ToastOverlay *>(QStringLiteral("toast"));
    QVERIFY(overlay && !overlay->isVisible());
    content()->showToast(QStringLiteral("Saved."));
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), QStringLiteral("Saved."));
    // At the bottom centre, 24 points above the edge.
    QCOMPARE(overlay->geometry().bottom() + 1, content()->height() - ToastOverlay::bottomPadding);
    // Centring may round by a pixel, so the centres are compared within 1.
    QVERIFY(qAbs(overlay->geometry().center().x() - content()->rect().center().x()) <= 1);

    clock.advance(ToastController::durationMs);
    // expireDue runs directly after the clock moves by exactly durationMs, so a toast is due once
    // its full duration has passed.
    content()->toasts()->expireDue();
    QVERIFY(!overlay->isVisible());
}

void TestContentView::addedToastCountsTheClosetBeforeTheSave()
{
    // addedToastText takes the count before the add, so 0 gives "1 piece" and 1 gives "2 pieces".
    QCOMPARE(ContentView::addedToastText(0), QStringLiteral("Added. You now have 1 piece."));
    QCOMPARE(ContentView::addedToastText(1), QStringLiteral("Added. You now have 2 pieces."));
    openWindow();
    // The window holds two closet pieces, so pieceAdded reports 3: the current count plus the
    // piece being added, before any save.
    content()->pieceAdded();
    QCOMPARE(content()->toasts()->text(),
             std::optional<QString>(QStringLiteral("Added. You now have 3 pieces.")));
}

void TestContentView::welcomePageFollowsTheCount()
{
    // Every piece, the draft included, is removed and the store saved, so the welcome page opens
    // on an empty closet.
    for (const GarmentPtr &piece : store().garments())
        store().remove(piece);
    QVERIFY(store().save());
    openWindow();
    content()->showWelcome();
    auto *greeting = window()->findChild<TextBlock *>(QStringLiteral("welcomeGreeting"));
    auto *add = window()->findChild<GlassButton *>(QStringLiteral("welcomeAdd"));
    auto *open = window()->findChild<GlassButton *>(QStringLiteral("welcomeOpenCloset"));
    QVERIFY(greeting && add && open);
    QCOMPARE(
        greeting->text(),
        QStringLiteral("Add a few pieces first. Tags, lenses and chat all work from what's in your closet."));
    QCOMPARE(add->label(), QStringLiteral("Add your first piece"));
    // With no pieces, the open-closet button hides and the shortcut hint shows.
    QVERIFY(!open->isVisible());
    QVERIFY(window()->findChild<TextBlock *>(QStringLiteral("welcomeShortcut"))->isVisible());

    // The texts update on this save, without the welcome page being reopened.
    addPiece(QStringLiteral("Linen shirt"), QStringLiteral("ready"), 10);
    store().save();
    QCOMPARE(greeting->text(),
             QStringLiteral("You have 1 piece in your closet. Here's what you can do with them."));
    QCOMPARE(add->label(), QStringLiteral("Add a piece"));
    QVERIFY(open->isVisible());
    QCOMPARE(open->label(), QString::fromUtf8("Open closet · 1 piece"));

    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY(content()->sheet());
    QCOMPARE(content()->sheet()->objectName(), QStringLiteral("addSheet"));
}

void TestContentView::welcomeButtonsOpenTheirSections_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("section");
    QTest::newRow("open closet") << "welcomeOpenCloset" << int(AppSection::Closet);
    QTest::newRow("browse by tag") << "welcomeBrowseTags" << int(AppSection::Tags);
    QTest::newRow("pick a lens") << "welcomePickLens" << int(AppSection::Lenses);
    QTest::newRow("start a chat") << "welcomeStartChat" << int(AppSection::Chat);
}

void TestContentView::welcomeButtonsOpenTheirSections()
{
    QFETCH(QString, button);
    QFETCH(int, section);
    openWindow();
    content()->showWelcome();
    // Each button sets a section, which replaces the welcome page as the root.
    click(button);
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection(section)));
    QVERIFY(!qobject_cast<WelcomeView *>(content()->rootPage()));
}

void TestContentView::welcomeBannerShowsItsEndStateWithReducedMotion()
{
    Theme::setReducedMotion(true);
    openWindow();
    content()->showWelcome();
    auto *view = qobject_cast<WelcomeView *>(content()->rootPage());
    QVERIFY(view);
    // QTRY_VERIFY waits for the banner to be shown. With reduced motion it is already settled,
    // with the thread and all seven tiles at full progress.
    QTRY_VERIFY(view->banner()->isVisible());
    QVERIFY(view->banner()->isSettled());
    QCOMPARE(view->banner()->threadProgress(), 1.0);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(view->banner()->tileProgress(i), 1.0);

    // With motion, a banner made anew starts from the beginning again.
    Theme::setReducedMotion(false);
    // Leaving for Tags first means showWelcome must make a new view, whose banner now starts from
    // the beginning.
    content()->setSection(AppSection::Tags);
    content()->showWelcome();
    view = qobject_cast<WelcomeView *>(content()->rootPage());
    QTRY_VERIFY(view->banner()->isVisible());
    QVERIFY(!view->banner()->isSettled());
    QVERIFY(view->banner()->threadProgress() < 1.0);
}

void TestContentView::welcomeStepsCarryTheirEyebrowsAndChips()
{
    openWindow();
    content()->showWelcome();
    QStringList eyebrows;
    // Steps are found by the object names welcomeStep1 to welcomeStep4. Their eyebrows are
    // gathered for one comparison at the end.
    for (int step = 1; step <= 4; ++step) {
        auto *box = window()->findChild<QWidget *>(QStringLiteral("welcomeStep%1").arg(step));
        QVERIFY(box);
        eyebrows << box->findChild<Eyebrow *>(QStringLiteral("stepEyebrow"))->text();
        const QList<Chip *> chips = box->findChildren<Chip *>(QStringLiteral("stepChip"));
        for (Chip *chip : chips)
            QCOMPARE(chip->isDashed(), step == 4); // only the last step's chips are dashed
        if (step == 3) {
            // One chip per built-in lens, in order, each in its lens's tone.
            QCOMPARE(chips.size(), Lens::builtIns().size());
            for (qsizetype i = 0; i < chips.size(); ++i) {
                QCOMPARE(chips[i]->text(), Lens::builtIns()[i].name);
                QCOMPARE(chips[i]->tone(), std::optional(Lens::builtIns()[i].tone));
            }
        } else {
            for (Chip *chip : chips)
                QCOMPARE(chip->tone(), std::nullopt);
        }
    }
    QCOMPARE(eyebrows,
             (QStringList{QString::fromUtf8("STEP 1 · CLOSET"), QString::fromUtf8("STEP 2 · TAGS"),
                          QString::fromUtf8("STEP 3 · LENSES"), QString::fromUtf8("STEP 4 · CHAT")}));
}

void TestContentView::ctrlWClosesTheSheetAndCtrlQStillQuits()
{
    openWindow();
    QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QPointer<QDialog> sheet = content()->sheet();
    QVERIFY(sheet);
    // Ctrl+W is sent to whatever has focus while the sheet is up, not to the window.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_W));
    QTRY_VERIFY(!sheet);
    QVERIFY(!content()->sheetLayer()->isVisible());
    // The shortcuts still reach the window once the sheet is gone.
    QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QVERIFY(content()->sheet());
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_W));
    QTRY_VERIFY(!content()->sheet());
    QVERIFY(window()->isVisible());
    // After the sheets close, no widget may have focus, so the window takes the key in that case.
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : window(),
                       QKeySequence(Qt::CTRL | Qt::Key_Q));
    QTRY_VERIFY(!window()->isVisible());
}

void TestContentView::ctrlFPutsTheCaretInTheSearchFieldOfThePageOrSheet()
{
    // This piece is never saved; it is handed straight to the picker sheet below.
    const GarmentPtr piece = addPiece(QStringLiteral("Linen shirt"), QStringLiteral("ready"), 0);
    openWindow();
    auto *search = m_bed->find<QLineEdit>(QStringLiteral("closetSearch"));
    QVERIFY(search && search->isVisible());
    QTest::keyClicks(search, QStringLiteral("linen"));
    // Focus is moved off the field so that Find has to bring it back.
    content()->currentPage()->setFocus();
    QVERIFY(!search->hasFocus());
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget(), search);
    // Typing replaces the search.
    QCOMPARE(search->selectedText(), QStringLiteral("linen"));

    // With a sheet up, its field; the closet's behind it stays as it was.
    auto *picker = new PiecePickerSheet({piece}, {}, Tone::Sage);
    QVERIFY(content()->openSheet(picker));
    auto *pickerSearch = picker->findChild<QLineEdit *>(QStringLiteral("pickerSearch"));
    // Focus starts on the picker's done control, so Find must move it to the picker's own field
    // rather than the closet's.
    picker->findChild<QWidget *>(QStringLiteral("pickerDone"))->setFocus();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget(), pickerSearch);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wool"));
    QCOMPARE(pickerSearch->text(), QStringLiteral("wool"));
    QCOMPARE(search->text(), QStringLiteral("linen"));
    picker->reject();
    QTRY_VERIFY(!content()->sheet());

    // A page without a search field: the focus stays where it was.
    content()->setSection(AppSection::Lenses);
    // before may be null when nothing has focus. The window then takes the key, and focus must
    // stay null.
    QWidget *before = QApplication::focusWidget();
    QTest::keySequence(before ? before : window(), QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget(), before);
}

void TestContentView::sidebarRowsTellWhichSectionIsChosen()
{
    openWindow();
    Sidebar *sidebar = content()->sidebar();
    QTest::mouseClick(sidebar->row(AppSection::Tags), Qt::LeftButton);
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Tags));
    for (AppSection section : appsection::all()) {
        SidebarRow *row = sidebar->row(section);
        // Each row is a checkable button, and only the chosen section's row is checked, both as a
        // widget and through its accessible state.
        QVERIFY(row->isCheckable());
        QCOMPARE(row->isChecked(), section == AppSection::Tags);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row);
        QVERIFY(face);
        QCOMPARE(bool(face->state().checked), section == AppSection::Tags);
    }
    // A second click on the chosen row keeps it chosen.
    QTest::mouseClick(sidebar->row(AppSection::Tags), Qt::LeftButton);
    QVERIFY(sidebar->row(AppSection::Tags)->isChecked());
}

void TestContentView::focusRingsComeFromTheKeyboardOnly()
{
    openWindow();
    Sidebar *sidebar = content()->sidebar();
    // A page change leaves the focus somewhere; it shows no ring there.
    QTest::mouseClick(sidebar->row(AppSection::Tags), Qt::LeftButton);
    // Focus set in code, not by the keyboard, shows no ring.
    sidebar->mark()->setFocus(Qt::OtherFocusReason);
    QVERIFY(sidebar->mark()->hasFocus());
    QVERIFY(!focusring::shows(sidebar->mark()));
    // Tab brings it.
    QTest::keyClick(sidebar->mark(), Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    QVERIFY(next && next != sidebar->mark());
    QVERIFY(focusring::shows(next));
    // Backtab returns focus to the mark. Because it arrived by keyboard, the mark now shows a
    // ring.
    QTest::keyClick(next, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), sidebar->mark());
    QVERIFY(focusring::shows(sidebar->mark()));
}

void TestContentView::testBedFailsOnTheWindowsOwnWarnings()
{
    // With failing switched off, warnings are only collected so they can be counted. Failing is
    // switched back on before the test ends.
    m_bed->setWarningsFail(false);
    QColor colour(Qt::black);
    colour.setAlphaF(1.5f); // what an overshooting curve did to an alpha
    qWarning("No keyring answers: the key lasts for this session only.");
    // Of the out-of-range alpha and the explicit qWarning, the test bed takes just one warning.
    QCOMPARE(m_bed->takeWarnings().size(), 1);
    m_bed->setWarningsFail(true);
}

QTEST_MAIN(TestContentView)
#include "tst_contentview.moc"
