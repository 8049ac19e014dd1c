/*
 * Every test gets a new WindowTestBed in init(), which cleanup() destroys, and builds its closet,
 * lenses and settings before opening the window. Keys go through press() and type() to whatever
 * has the focus at that moment, as for a user, and results are compared by object name through
 * describe(). Chat and lens runs talk to a ScriptedModelServer whose queued SSE scripts set when
 * and how an answer comes. With nothing queued, the server fails the request. Two tests record
 * every focusChanged during a page change and require each stop to be inside the page stack.
 */
#include "app/mainwindow.h"
#include "awaittask.h"
#include "chat/chatengine.h"
#include "model/customlens.h"
#include "model/lens.h"
#include "model/lensresult.h"
#include "model/lensrun.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "stylist/genoutfit.h"
#include "views/chat/chatview.h"
#include "views/closet/closetgridmodel.h"
#include "views/closet/closetgridview.h"
#include "views/shared/focusrule.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/route.h"
#include "views/shell/shellpage.h"
#include "windowtestbed.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

using testsupport::WindowTestBed;

// Where the keyboard goes when the control that had it is done, goes or
// comes back, and when a page opens or rebuilds, in the real window on a
// temporary store: the next key lands where a user expects, and changes
// nothing the user did not ask for.
class TestFocusHandover : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void stopHandsTheKeyboardToTheMessageBox_data();
    void stopHandsTheKeyboardToTheMessageBox();
    void newChatHandsTheKeyboardToTheMessageBox_data();
    void newChatHandsTheKeyboardToTheMessageBox();
    void aClickOnASectionKeepsTheKeyboardThere_data();
    void aClickOnASectionKeepsTheKeyboardThere();
    void theBackKeyTakesTheFocusToThePageUnderFromTheSidebar();
    void theStartOpensOnThePagesOpeningControl_data();
    void theStartOpensOnThePagesOpeningControl();
    void theSettingsShortcutOpensOnItsOpeningControl_data();
    void theSettingsShortcutOpensOnItsOpeningControl();
    void aPageEnabledAgainGetsItsFocusBack_data();
    void aPageEnabledAgainGetsItsFocusBack();
    void removingAPieceLeavesTheKeyboardOnItsNeighbourInSight();
    void addAllInTheInboxLeavesTheCurrentTileInSight_data();
    void addAllInTheInboxLeavesTheCurrentTileInSight();
    void theFocusGoesStraightToWhereAPageLands_data();
    void theFocusGoesStraightToWhereAPageLands();
    void aLensRunThatEndsGivesTheFocusStraightToRun_data();
    void aLensRunThatEndsGivesTheFocusStraightToRun();

private:
    ContentView *content() const { return m_bed->content(); }
    // Puts `count` pieces in the closet, one a minute, the last the newest.
    bool addPieces(int count);
    // Three pieces and the lens "Rainy days" stored, the local model on
    // `server`, and the window open; the lens, or null where a step failed.
    std::shared_ptr<CustomLens> openWithALens(ScriptedModelServer &server);
    // The page shown, and where it opens (its opening control).
    ShellPage *page() const { return content()->currentPage(); }
    QWidget *pageHome() const { return focusrule::home(page()); }
    // Opens the chat on the scripted server; the chat view, or null.
    ChatView *openChat(ScriptedModelServer &server);
    // Presses Tab until the focus is on a control with this object name.
    bool tabTo(const QString &objectName, int most = 40);

    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

QWidget *focused()
{
    // The application-wide focus widget, or null when nothing has it.
    return QApplication::focusWidget();
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    // Falls back to the class name for unnamed widgets and to "nothing" for null, so failed
    // comparisons print something readable.
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Types as a user does: each key to whatever has the focus.
void type(const QString &text)
{
    // Each character is sent as its Latin-1 key. The target is looked up again for every key, so a
    // focus move in the middle of a word sends the rest elsewhere.
    for (const QChar c : text)
        QTest::keyClick(focused(), c.toLatin1());
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
}

} // namespace

void TestFocusHandover::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestFocusHandover::init()
{
    // A failed QVERIFY here fails the test before it starts.
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestFocusHandover::cleanup()
{
    m_bed.reset();
}

bool TestFocusHandover::addPieces(int count)
{
    // Stops at the first insert that fails. The store is saved only once, after all pieces are in.
    for (int i = 0; i < count; ++i) {
        if (!m_bed->insertPiece(
                WindowTestBed::pieceRow(QStringLiteral("Piece %1").arg(i), GarmentCategory::Tops, {}, i)))
            return false;
    }
    return m_bed->store().save();
}

std::shared_ptr<CustomLens> TestFocusHandover::openWithALens(ScriptedModelServer &server)
{
    auto lens = std::make_shared<CustomLens>(QStringLiteral("Rainy days"), QStringLiteral("For wet commutes"),
                                             QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                             QStringLiteral("cloud.sun"), ResultKind::Outfit);
    // The steps run in order and stop at the first failure. The window opens last, so it loads the
    // stored pieces and lens.
    if (!addPieces(3) || !m_bed->useLocalModel(server) || !m_bed->store().insert(lens) ||
        !m_bed->store().save() || !m_bed->openWindow())
        return nullptr;
    return lens;
}

ChatView *TestFocusHandover::openChat(ScriptedModelServer &server)
{
    if (!m_bed->useLocalModel(server) || !m_bed->openWindow())
        return nullptr;
    content()->setSection(AppSection::Chat);
    // Null when the page shown after choosing Chat is not a ChatView.
    return qobject_cast<ChatView *>(content()->currentPage());
}

bool TestFocusHandover::tabTo(const QString &objectName, int most)
{
    // The focus is checked before each press, so a control that already has it costs no key. For
    // example, with most = 40, at most 40 Tabs are pressed before the final check.
    for (int i = 0; i < most; ++i) {
        if (focused() && focused()->objectName() == objectName)
            return true;
        press(Qt::Key_Tab);
    }
    return focused() && focused()->objectName() == objectName;
}

void TestFocusHandover::stopHandsTheKeyboardToTheMessageBox_data()
{
    QTest::addColumn<QString>("draft");  // typed while the answer comes
    QTest::addColumn<bool>("pressStop"); // else the answer ends by itself
    // In the third row the focus rests on Stop, which is never pressed, while the answer finishes.
    QTest::newRow("Stop pressed, with a draft") << QStringLiteral("And shoes") << true;
    QTest::newRow("Stop pressed, no draft") << QString() << true;
    QTest::newRow("the answer ends on Stop, with a draft") << QStringLiteral("And shoes") << false;
}

void TestFocusHandover::stopHandsTheKeyboardToTheMessageBox()
{
    QFETCH(QString, draft);
    QFETCH(bool, pressStop);
    ScriptedModelServer server;
    // The answer is held long enough for Stop to be reached by Tab.
    server.queueStream(SseScript().pause(pressStop ? 5000 : 1500).content(QStringLiteral("Late.")).done());
    // The pause is 5 s when Stop is pressed and 1.5 s otherwise, so in the third row the answer
    // ends while Stop still has the focus.
    ChatView *chat = openChat(server);
    QVERIFY(chat);
    ChatEngine *engine = content()->chatEngine();
    QVERIFY(engine);
    QTRY_COMPARE(describe(focused()), QStringLiteral("composerField"));
    type(QStringLiteral("Hello"));
    press(Qt::Key_Return);
    QTRY_VERIFY(engine->isWorking());
    // Waits for the single request, so the draft is typed while the answer is still streaming.
    QTRY_COMPARE(server.requestsTo(QStringLiteral("/chat/completions")).size(), 1);
    type(draft);
    QVERIFY(tabTo(QStringLiteral("stopButton")));
    if (pressStop)
        press(Qt::Key_Space);
    // The 10 s timeout covers the longer 5 s pause.
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isWorking(), 10'000);

    // Send stands where Stop was; the keyboard is in the message box.
    QCOMPARE(describe(focused()), QStringLiteral("composerField"));
    const qsizetype messages = engine->messages().size();
    // Space then "too" must reach the message box and not press the Send button that replaced
    // Stop. Unchanged message and request counts show nothing was sent. With no draft, the text is
    // " too".
    press(Qt::Key_Space);
    type(QStringLiteral("too"));
    QCOMPARE(chat->draft(), draft + QStringLiteral(" too"));
    QCOMPARE(engine->messages().size(), messages);
    QCOMPARE(server.requestsTo(QStringLiteral("/chat/completions")).size(), 1);
}

void TestFocusHandover::newChatHandsTheKeyboardToTheMessageBox_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("clicked") << true;
    QTest::newRow("by Space") << false;
}

void TestFocusHandover::newChatHandsTheKeyboardToTheMessageBox()
{
    QFETCH(bool, byClick);
    ScriptedModelServer server;
    server.queueStream(SseScript().content(QStringLiteral("Hi.")).done());
    ChatView *chat = openChat(server);
    QVERIFY(chat);
    ChatEngine *engine = content()->chatEngine();
    QVERIFY(engine);
    QTRY_COMPARE(describe(focused()), QStringLiteral("composerField"));
    type(QStringLiteral("Hello"));
    press(Qt::Key_Return);
    // Two messages: the user's and the answer.
    QTRY_VERIFY(!engine->isWorking() && engine->messages().size() == 2);

    if (byClick) {
        QVERIFY(m_bed->click(QStringLiteral("newChatButton")));
    } else {
        QVERIFY(tabTo(QStringLiteral("newChatButton")));
        press(Qt::Key_Space);
    }
    QTRY_VERIFY(engine->messages().isEmpty());
    // New chat has nothing left to clear: what is typed next is the new
    // chat's first message.
    QCOMPARE(describe(focused()), QStringLiteral("composerField"));
    type(QStringLiteral("Linen"));
    QCOMPARE(chat->draft(), QStringLiteral("Linen"));
}

void TestFocusHandover::aClickOnASectionKeepsTheKeyboardThere_data()
{
    QTest::addColumn<QString>("from"); // the page shown before the click
    QTest::addColumn<QString>("section");
    // 5 starting pages × 5 sections give 25 rows.
    for (const char *from : {"welcome", "closet", "piece", "lens", "result"}) {
        for (const char *section : {"closet", "tags", "lenses", "chat", "settings"})
            QTest::addRow("from a %s page, %s", from, section)
                << QString::fromLatin1(from) << QString::fromLatin1(section);
    }
}

void TestFocusHandover::aClickOnASectionKeepsTheKeyboardThere()
{
    QFETCH(QString, from);
    QFETCH(QString, section);
    QVERIFY(addPieces(3));
    // The model check fails: the server is there but cannot list its models.
    ScriptedModelServer server;
    m_bed->settings().setBackend(StylistBackend::Local);
    m_bed->settings().setBaseURL(server.baseURL());
    m_bed->settings().setModel(QStringLiteral("qwen"));
    // The models list answers 500, so the stylist never becomes ready.
    server.setModelsReply(ScriptedModelServer::errorReply(500, QStringLiteral("not now")));
    QVERIFY(m_bed->openWindow());
    Navigator *nav = content()->navigator();
    const GarmentPtr piece = content()->closetPieces().first();
    auto lens = std::make_shared<CustomLens>(QStringLiteral("Rainy days"), QStringLiteral("For wet commutes"),
                                             QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                             QStringLiteral("cloud.sun"), ResultKind::Outfit);
    LensResult result;
    result.kind = ResultKind::Outfit;
    result.title = QStringLiteral("A dry commute");
    result.pieces.append(piece->id());
    // A run stored for the lens gives its intro page the "openLastResult" control used by the
    // result rows.
    auto run = std::make_shared<LensRun>(lens->lens().id, result);
    QVERIFY(m_bed->store().insert(lens) && m_bed->store().insert(run) && m_bed->store().save());
    if (from == QLatin1String("welcome")) {
        content()->showWelcome();
    } else if (from == QLatin1String("piece")) {
        nav->push(Route::garment(piece->id()));
    } else if (from != QLatin1String("closet")) {
        content()->setSection(AppSection::Lenses);
        nav->push(Route::lensIntro(lens->lens(), false));
        if (from == QLatin1String("result"))
            QVERIFY(m_bed->click(QStringLiteral("openLastResult")));
    }
    // The result page sits two levels deep (lens intro, then result), a piece or lens page one,
    // and welcome or closet none.
    const int depth = from == QLatin1String("result")                                   ? 2
                      : from == QLatin1String("piece") || from == QLatin1String("lens") ? 1
                                                                                        : 0;
    QTRY_COMPARE(nav->path().size(), depth);
    QVERIFY(pageHome());
    // The focus starts on the page's own control, so the click must be what moves it to the
    // sidebar row.
    pageHome()->setFocus(Qt::OtherFocusReason);

    const QString row = QStringLiteral("sidebarRow_") + section;
    QVERIFY(m_bed->click(row));
    const std::optional<AppSection> chosen = content()->section();
    // Dereferencing assumes the click chose a section. The raw value must equal the row's suffix.
    QCOMPARE(appsection::rawValue(*chosen), section);
    // The page loads: the model check answers, and fails.
    const qsizetype checks = server.requestsTo(QStringLiteral("/models")).size();
    // Forces a new model check and waits until it has failed. processEvents then runs whatever the
    // failed state triggers, before the focus is checked.
    m_bed->stylist().refreshState();
    QTRY_VERIFY(server.requestsTo(QStringLiteral("/models")).size() > checks);
    QTRY_VERIFY(!m_bed->stylist().state().isReady());
    QCoreApplication::processEvents();

    QCOMPARE(describe(focused()), row);
    // A second Space on the row must neither change the section nor push a page.
    press(Qt::Key_Space);
    QCoreApplication::processEvents();
    QCOMPARE(content()->section(), chosen);
    QVERIFY(nav->path().isEmpty());
}

void TestFocusHandover::theBackKeyTakesTheFocusToThePageUnderFromTheSidebar()
{
    QVERIFY(addPieces(3));
    QVERIFY(m_bed->openWindow());
    QWidget *grid = m_bed->find(QStringLiteral("closetGrid"));
    QVERIFY(grid);
    grid->setFocus(Qt::TabFocusReason);
    // Return on the grid opens the current piece's page, one level deep.
    press(Qt::Key_Return);
    QTRY_COMPARE(content()->navigator()->path().size(), 1);
    QWidget *section = m_bed->find(QStringLiteral("sidebarRow_tags"));
    QVERIFY(section);
    section->setFocus(Qt::TabFocusReason);
    // Alt+Left is a key that opens the page under: unlike a click on a
    // section, it takes the focus there, back on the grid.
    QTest::keySequence(m_bed->window(), QKeySequence::Back);
    QTRY_VERIFY(content()->navigator()->path().isEmpty());
    QCOMPARE(describe(focused()), QStringLiteral("closetGrid"));
}

void TestFocusHandover::theStartOpensOnThePagesOpeningControl_data()
{
    QTest::addColumn<int>("pieces");
    QTest::newRow("a closet") << 3;
    QTest::newRow("an empty closet") << 0;
}

void TestFocusHandover::theStartOpensOnThePagesOpeningControl()
{
    QFETCH(int, pieces);
    QVERIFY(addPieces(pieces));
    QVERIFY(m_bed->openWindow());
    QVERIFY(pageHome());
    // The names are compared first for a readable failure, then the pointers, so two widgets with
    // the same name cannot pass.
    QTRY_COMPARE(describe(focused()), describe(pageHome()));
    QCOMPARE(focused(), pageHome());
    // With no pieces the home is some other control, so the grid's name is checked only for a
    // filled closet.
    if (pieces > 0)
        QCOMPARE(describe(focused()), QStringLiteral("closetGrid"));
}

void TestFocusHandover::theSettingsShortcutOpensOnItsOpeningControl_data()
{
    QTest::addColumn<bool>("settingsOpen");
    QTest::addColumn<QString>("from"); // the control with the focus
    QTest::newRow("a section just clicked") << false << QStringLiteral("sidebarRow_tags");
    QTest::newRow("Settings open, on the Tags section") << true << QStringLiteral("sidebarRow_tags");
    QTest::newRow("Settings open, on its last control") << true << QStringLiteral("clearEverything");
}

void TestFocusHandover::theSettingsShortcutOpensOnItsOpeningControl()
{
    QFETCH(bool, settingsOpen);
    QFETCH(QString, from);
    QVERIFY(addPieces(2));
    QVERIFY(m_bed->openWindow());
    if (settingsOpen) {
        content()->setSection(AppSection::Settings);
        QWidget *start = m_bed->find(from);
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
    } else {
        QVERIFY(m_bed->click(from));
    }
    QWidget *before = focused();
    QVERIFY(before);
    QVERIFY(before != pageHome());

    // Ctrl+Comma opens Settings. The focus must move to its home from a sidebar row, from Settings
    // already shown, or from its last control.
    press(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE(content()->section(), std::optional<AppSection>(AppSection::Settings));
    QCoreApplication::processEvents();
    QCOMPARE(describe(focused()), describe(pageHome()));
}

void TestFocusHandover::aPageEnabledAgainGetsItsFocusBack_data()
{
    QTest::addColumn<int>("section");
    QTest::newRow("the closet's grid") << int(AppSection::Closet);
    QTest::newRow("the first lens") << int(AppSection::Lenses);
}

void TestFocusHandover::aPageEnabledAgainGetsItsFocusBack()
{
    QFETCH(int, section);
    QVERIFY(addPieces(2));
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection(section));
    QWidget *control = pageHome();
    QVERIFY(control);
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(focused(), control);

    // Disabling the page takes the focus away, which the wait confirms. Enabling it again must
    // return the focus to the very same control.
    page()->setEnabled(false);
    QTRY_VERIFY(!focused());
    QCoreApplication::processEvents();
    page()->setEnabled(true);
    QTRY_COMPARE(describe(focused()), describe(control));
    QCOMPARE(focused(), control);
}

void TestFocusHandover::removingAPieceLeavesTheKeyboardOnItsNeighbourInSight()
{
    // With 200 pieces the grid scrolls. End then three Ups moves the current tile up three rows of
    // tiles, so it is neither first nor last.
    QVERIFY(addPieces(200));
    QVERIFY(m_bed->openWindow());
    auto *grid = m_bed->find<ClosetGridView>(QStringLiteral("closetGrid"));
    auto *scroll = m_bed->find<QScrollArea>(QStringLiteral("closetScroll"));
    QVERIFY(grid && scroll);
    grid->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Up);
    const int row = grid->currentIndex().row();
    QVERIFY(row > 0 && row < 199);
    auto *model = qobject_cast<ClosetGridModel *>(grid->model());
    QVERIFY(model);
    const QUuid removed = model->pieceAt(row)->id();
    // After the removal the next piece moves into the removed row, so it is the tile that must be
    // current.
    const QUuid neighbour = model->pieceAt(row + 1)->id();

    // The removal is driven entirely by keys: the piece opens, then Remove and the alert's confirm
    // are reached by Tab and pressed with Space.
    press(Qt::Key_Return);
    QTRY_COMPARE(content()->navigator()->path().size(), 1);
    QVERIFY(tabTo(QStringLiteral("removeButton")));
    press(Qt::Key_Space);
    QVERIFY(tabTo(QStringLiteral("alertRemove")));
    press(Qt::Key_Space);
    QTRY_VERIFY(content()->navigator()->path().isEmpty() && !content()->sheet());
    QCoreApplication::processEvents();

    // Back on the grid, on the tile that took the removed one's place, in sight.
    QCOMPARE(describe(focused()), QStringLiteral("closetGrid"));
    QVERIFY(model->rowCount() == 199);
    QVERIFY(model->pieceAt(grid->currentIndex().row())->id() != removed);
    QCOMPARE(model->pieceAt(grid->currentIndex().row())->id(), neighbour);
    const QRect tile = grid->visualRect(grid->currentIndex());
    // visualRect is in the grid viewport's coordinates, so it is mapped into the scroll area's
    // viewport before the containment check.
    const QRect inViewport(grid->viewport()->mapTo(scroll->viewport(), tile.topLeft()), tile.size());
    QVERIFY2(scroll->viewport()->rect().contains(inViewport),
             qPrintable(QStringLiteral("tile at y %1..%2, viewport 0..%3")
                            .arg(inViewport.top())
                            .arg(inViewport.bottom())
                            .arg(scroll->viewport()->height())));
}

void TestFocusHandover::addAllInTheInboxLeavesTheCurrentTileInSight_data()
{
    QTest::addColumn<int>("key"); // where the current tile goes before the inbox opens
    QTest::newRow("the first tile") << int(Qt::Key_Home);
    QTest::newRow("the last tile") << int(Qt::Key_End);
}

void TestFocusHandover::addAllInTheInboxLeavesTheCurrentTileInSight()
{
    QFETCH(int, key);
    // Forty closet pieces make the grid scroll. Three pieces stored as "review" are the inbox's
    // drafts.
    QVERIFY(addPieces(40));
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Draft %1").arg(i),
                                                        GarmentCategory::Tops, {QStringLiteral("#6f8a4e")},
                                                        100 + i, QStringLiteral("review"))));
    QVERIFY(m_bed->openWindow());
    auto *grid = m_bed->find<ClosetGridView>(QStringLiteral("closetGrid"));
    auto *scroll = m_bed->find<QScrollArea>(QStringLiteral("closetScroll"));
    QVERIFY(grid && scroll);
    grid->setFocus(Qt::TabFocusReason);
    // Home or End moves the current tile to one end of the grid before the inbox opens.
    press(Qt::Key(key));
    QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QTRY_VERIFY(content()->sheet());
    const qsizetype closet = content()->closetPieces().size();
    QVERIFY(tabTo(QStringLiteral("inboxAddAll")));
    press(Qt::Key_Space);
    // Add all moves the three drafts into the closet.
    QTRY_COMPARE(content()->closetPieces().size(), closet + 3);
    QTRY_VERIFY(!content()->sheet());
    QTRY_COMPARE(describe(focused()), QStringLiteral("closetGrid"));
    // Once the page is laid out for the pieces added.
    QCoreApplication::processEvents();
    // Posted layout requests are flushed so the grid's geometry includes the new tiles before the
    // tile's rectangle is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QRect tile = grid->visualRect(grid->currentIndex());
    const QRect inViewport(grid->viewport()->mapTo(scroll->viewport(), tile.topLeft()), tile.size());
    QVERIFY2(scroll->viewport()->rect().contains(inViewport),
             qPrintable(QStringLiteral("tile %1 at y %2..%3, viewport 0..%4")
                            .arg(grid->currentIndex().row())
                            .arg(inViewport.top())
                            .arg(inViewport.bottom())
                            .arg(scroll->viewport()->height())));
}

void TestFocusHandover::theFocusGoesStraightToWhereAPageLands_data()
{
    // How the page is opened or left, and the control the focus starts on.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("lands"); // the control the focus ends on
    // Each row names how the page changes, the control focused first, and the control the focus
    // must end on.
    QTest::newRow("a piece opened by Return on its tile") << "return on a tile"
                                                          << "closetGrid"
                                                          << "editButton";
    QTest::newRow("back from a piece by Alt+Left") << "alt+left"
                                                   << "editButton"
                                                   << "closetGrid";
    QTest::newRow("back from a piece by its back button") << "back button"
                                                          << "backButton"
                                                          << "closetGrid";
    QTest::newRow("a lens opened by Space on its card") << "space on a lens"
                                                        << "lensCard"
                                                        << "runButton";
    QTest::newRow("a lens opened by a click, from its section's row") << "click on a lens"
                                                                      << "sidebarRow_lenses"
                                                                      << "runButton";
    QTest::newRow("a lens run to its result") << "run"
                                              << "runButton"
                                              << "outfitPieces";
}

void TestFocusHandover::theFocusGoesStraightToWhereAPageLands()
{
    QFETCH(QString, how);
    QFETCH(QString, from);
    QFETCH(QString, lands);
    ScriptedModelServer server;
    const std::shared_ptr<CustomLens> lens = openWithALens(server);
    QVERIFY(lens);
    Navigator *nav = content()->navigator();
    // The back rows start on a piece page, the lens rows on the Lenses section, and the run row on
    // the lens's intro page.
    if (how == QLatin1String("alt+left") || how == QLatin1String("back button")) {
        nav->push(Route::garment(content()->closetPieces().first()->id()));
    } else if (how != QLatin1String("return on a tile")) {
        content()->setSection(AppSection::Lenses);
        if (how == QLatin1String("run"))
            nav->push(Route::lensIntro(lens->lens(), false));
    }
    QTRY_VERIFY(m_bed->stylist().state().isReady());
    QWidget *start = m_bed->find(from);
    QVERIFY(start);
    // For the click row, clicking the sidebar row is what puts the focus on it.
    if (how == QLatin1String("click on a lens"))
        QVERIFY(m_bed->click(from));
    else
        start->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(describe(focused()), from);
    if (how == QLatin1String("run")) {
        // The answer is queued only now, so it answers the run that Space starts below.
        GenOutfit answer;
        answer.title = QStringLiteral("Dry days");
        answer.note = QStringLiteral("Layers.");
        answer.pieces = {1, 2};
        server.queueStream(
            SseScript().content(QString::fromUtf8(QJsonDocument(answer.generatedContent()).toJson())).done());
    }

    // Every control the focus rests on on the way, in order.
    QList<QPointer<QWidget>> path;
    QStringList names;
    // The lambda captures the locals by reference, so it is disconnected before they go out of
    // scope.
    const auto record = connect(qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
        path.append(now);
        names.append(describe(now));
    });
    const qsizetype depth = nav->path().size();
    if (how == QLatin1String("alt+left"))
        QTest::keySequence(m_bed->window(), QKeySequence::Back);
    else if (how == QLatin1String("click on a lens"))
        QVERIFY(m_bed->click(QStringLiteral("lensCard")));
    else
        press(how == QLatin1String("return on a tile") ? Qt::Key_Return : Qt::Key_Space);
    // Going back removes one level and every other way adds one.
    const qsizetype landed =
        how == QLatin1String("alt+left") || how == QLatin1String("back button") ? depth - 1 : depth + 1;
    QTRY_COMPARE_WITH_TIMEOUT(nav->path().size(), landed, 10'000);
    QTRY_COMPARE(describe(focused()), lands);
    // Lets late focus moves run before recording stops, so they are checked too.
    QCoreApplication::processEvents();
    disconnect(record);

    // Nowhere outside the page column on the way (the sidebar's mark, which
    // a screen reader would announce), and never nowhere.
    QWidget *column = m_bed->find(QStringLiteral("pageStack"));
    QVERIFY(column);
    // A null stop means the focus went to nothing, or the widget it rested on has since been
    // destroyed. Either fails.
    for (const QPointer<QWidget> &stop : std::as_const(path)) {
        QVERIFY2(stop && column->isAncestorOf(stop),
                 qPrintable(QStringLiteral("the focus went ") + names.join(QStringLiteral(" → "))));
    }
    // The last stop must be the landing control, not merely where the focus is after the waits.
    QCOMPARE(names.last(), lands);
}

void TestFocusHandover::aLensRunThatEndsGivesTheFocusStraightToRun_data()
{
    QTest::addColumn<bool>("cancelled"); // by Escape on a slow run, else the server fails
    QTest::newRow("the server answers 500") << false;
    QTest::newRow("Escape on a slow run") << true;
}

void TestFocusHandover::aLensRunThatEndsGivesTheFocusStraightToRun()
{
    QFETCH(bool, cancelled);
    ScriptedModelServer server;
    const std::shared_ptr<CustomLens> lens = openWithALens(server);
    QVERIFY(lens);
    content()->setSection(AppSection::Lenses);
    content()->navigator()->push(Route::lensIntro(lens->lens(), false));
    QTRY_VERIFY(m_bed->stylist().state().isReady());
    QWidget *run = m_bed->find(QStringLiteral("runButton"));
    QVERIFY(run);
    // The test waits for Run to be enabled before focusing it.
    QTRY_VERIFY(run->isEnabled());
    run->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused(), run);
    // With nothing queued the server answers 500; a slow run waits first.
    if (cancelled)
        server.queueStream(SseScript().pause(10'000).content(QStringLiteral("{}")).done());

    press(Qt::Key_Space);
    // Once the run starts, the focus must move to Cancel on the waiting panel.
    QTRY_COMPARE(describe(focused()), QStringLiteral("consultingCancel"));
    // Every control the focus rests on from here, in order.
    QList<QPointer<QWidget>> path;
    QStringList names;
    const auto record = connect(qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
        path.append(now);
        names.append(describe(now));
    });
    if (cancelled)
        press(Qt::Key_Escape);
    // The 10 s timeout covers the server's failure and the cancellation alike.
    QTRY_COMPARE_WITH_TIMEOUT(describe(focused()), QStringLiteral("runButton"), 10'000);
    QWidget *error = m_bed->find(QStringLiteral("runError"));
    QVERIFY(error);
    // The error shows only when the server failed, not after a cancel.
    QCOMPARE(error->isVisible(), !cancelled);
    // What the focus still does while the waiting panel goes (a late
    // settle): it is gone once its deferred deletion has run.
    QTRY_VERIFY(!m_bed->find(QStringLiteral("lensWaiting")));
    disconnect(record);

    // Straight from Cancel to Run: nowhere outside the page (the sidebar's
    // mark, which a screen reader would announce), never nowhere.
    QWidget *column = m_bed->find(QStringLiteral("pageStack"));
    QVERIFY(column);
    for (const QPointer<QWidget> &stop : std::as_const(path)) {
        QVERIFY2(stop && column->isAncestorOf(stop),
                 qPrintable(QStringLiteral("the focus went ") + names.join(QStringLiteral(" → "))));
    }
    // Exactly one focus change: straight to Run, with no stop in between.
    QCOMPARE(names, QStringList{QStringLiteral("runButton")});
}

QTEST_MAIN(TestFocusHandover)
#include "tst_focushandover.moc"
