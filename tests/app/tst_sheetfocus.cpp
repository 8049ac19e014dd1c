/*
 * Drives the whole window through a WindowTestBed on a temporary store and checks where the
 * keyboard focus lands as sheets open, close and take their controls with them. Each test function
 * and data row gets a fresh bed from init holding two pieces, the linen shirt and the wool
 * trousers. Tests add drafts, a lens or a model server before openWindow. Keys go through the free
 * helpers type and press, which send each one to whatever has the focus at that moment, so a
 * keystroke follows the focus wherever the app moves it. open turns a row's name into the
 * shortcut, click or call that shows a sheet, and tabTo walks Tab until a named control holds the
 * focus.
 */
#include "app/mainwindow.h"
#include "model/chatcard.h"
#include "model/customlens.h"
#include "model/lens.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "stylist/genoutfit.h"
#include "testsupport.h"
#include "views/chat/chatview.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/lens/lensintroview.h"
#include "views/lens/piecepickersheet.h"
#include "views/shared/focusring.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/route.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

using testsupport::WindowTestBed;

// Where each sheet of the window puts the keyboard as it opens, and a walk
// through the window by keyboard alone, on a real temporary store.
class TestSheetFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sheetOpensWhereTheUserTypesOrActsFirst_data();
    void sheetOpensWhereTheUserTypesOrActsFirst();
    void typingRightAfterCtrlNNamesThePiece();
    void keyboardAloneAddsAPieceRunsALensAndFillsInADraft();
    void returnInTheInboxAddsAll();
    void focusStaysOnAVisibleControlWhenItsControlGoes_data();
    void focusStaysOnAVisibleControlWhenItsControlGoes();
    void focusedControlIsScrolledIntoView_data();
    void focusedControlIsScrolledIntoView();

private:
    ContentView *content() const { return m_bed->content(); }
    SheetLayer *layer() const { return content()->sheetLayer(); }
    // Opens one of the window's sheets as its row says; false when it did not.
    bool open(const QString &how);
    // Presses Tab until the focus is on a control with this object name.
    bool tabTo(const QString &objectName, int most = 80);
    // Adds a Tops piece named New piece with one colour, at the given minute and with the given
    // draft status; the result is null when the bed could not add it.
    GarmentPtr addDraft(const QString &status, int minute);
    CustomLensPtr addCustomLens();

    // Rebuilt in init and dropped in cleanup, so no test or row sees another's store, window or
    // focus.
    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

// Read afresh on every call, because a key press may have moved the focus to another widget or
// sheet.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Types as a user does: each key to whatever has the focus.
void type(const QString &text)
{
    // Each key goes to the widget focused at that moment, so a key that moves the focus sends the
    // rest of the text to the new place.
    for (const QChar c : text)
        QTest::keyClick(focused(), c.toLatin1());
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
}

// A file chooser open anywhere, as a window of its own or inside the window.
bool fileChooserOpen()
{
    // Scans every widget, not just top-level windows, so a file dialog shown inside the window is
    // found too; a hidden one left over does not count.
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<QFileDialog *>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

void TestSheetFocus::initTestCase()
{
    // Set once for the whole run, before any bed or window exists.
    Theme::setReducedMotion(true);
}

void TestSheetFocus::init()
{
    // isValid is checked first, so no piece is added to a bed that failed to set up.
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    // The two pieces every test starts with: the keyboard walk keeps the linen in a lens run and
    // leaves the wool out by name.
    QVERIFY(m_bed->addPiece(
        WindowTestBed::pieceRow(QStringLiteral("Linen shirt"), GarmentCategory::Tops, {}, 1)));
    QVERIFY(m_bed->addPiece(
        WindowTestBed::pieceRow(QStringLiteral("Wool trousers"), GarmentCategory::Bottoms, {}, 2)));
}

void TestSheetFocus::cleanup()
{
    m_bed.reset();
}

GarmentPtr TestSheetFocus::addDraft(const QString &status, int minute)
{
    return m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("New piece"), GarmentCategory::Tops,
                                                   {QStringLiteral("#6f8a4e")}, minute, status));
}

CustomLensPtr TestSheetFocus::addCustomLens()
{
    auto record =
        std::make_shared<CustomLens>(QStringLiteral("Rainy days"), QStringLiteral("For wet commutes"),
                                     QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                     QStringLiteral("cloud.sun"), ResultKind::Outfit);
    // && stops at a failed insert, so save is only tried after it; either failure gives null,
    // which callers turn into a failed QVERIFY or a false from open.
    return m_bed->store().insert(record) && m_bed->store().save() ? record : nullptr;
}

bool TestSheetFocus::tabTo(const QString &objectName, int most)
{
    // The check comes before each press, so a control that already has the focus is found with no
    // key sent. With most at 80, at most 80 Tabs go out and the place the 80th one reaches is
    // never checked.
    for (int i = 0; i < most; ++i) {
        if (focused() && focused()->objectName() == objectName)
            return true;
        press(Qt::Key_Tab);
    }
    qWarning("Tab never reached %s", qPrintable(objectName));
    return false;
}

// add, inbox, fill in and proposal fall through to the final check that some sheet is on top.
// edit, remove, picker, delete lens, wizard and clear return what the bed's click reports. Any
// other name returns false.
bool TestSheetFocus::open(const QString &how)
{
    QWidget *window = m_bed->window();
    if (how == QLatin1String("add")) {
        // Sent to the window, not the focused widget, so it works as a window shortcut wherever
        // the focus is.
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_N));
    } else if (how == QLatin1String("inbox")) {
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    } else if (how == QLatin1String("fill in")) {
        // fill in first opens the inbox, then clicks Fill in on its first row. It returns false
        // when no inbox is on the sheet slot or it has no rows, as when the row added no draft.
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        auto *inbox = qobject_cast<InboxView *>(content()->sheet());
        if (!inbox || inbox->rows().isEmpty())
            return false;
        QTest::mouseClick(inbox->rows().first()->findChild<QAbstractButton *>(QStringLiteral("draftFillIn")),
                          Qt::LeftButton);
    } else if (how == QLatin1String("edit") || how == QLatin1String("remove")) {
        // Pushes the first closet piece's page, so the closet must not be empty; init's two pieces
        // ensure that.
        content()->navigator()->push(Route::garment(content()->closetPieces().first()->id()));
        return m_bed->click(how == QLatin1String("edit") ? QStringLiteral("editButton")
                                                         : QStringLiteral("removeButton"));
    } else if (how == QLatin1String("proposal")) {
        content()->setSection(AppSection::Chat);
        auto *chat = qobject_cast<ChatView *>(content()->rootPage());
        if (!chat)
            return false;
        // A draft built by hand, so this row needs no model server and no chat reply.
        ProposalDraft draft;
        draft.id = QStringLiteral("p1");
        draft.name = QStringLiteral("Rust cardigan");
        draft.category = GarmentCategory::Outer;
        draft.origin = QStringLiteral("conversation");
        // What the proposal card's edit button does.
        chat->editProposal(draft);
    } else if (how == QLatin1String("picker") || how == QLatin1String("delete lens")) {
        // Picker and delete lens need a saved custom lens. It is added here, after the window is
        // open, and its intro page is pushed from the Lenses section.
        const CustomLensPtr lens = addCustomLens();
        if (!lens)
            return false;
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(lens->lens(), false));
        return m_bed->click(how == QLatin1String("picker") ? QStringLiteral("choosePiecesButton")
                                                           : QStringLiteral("deleteLensButton"));
    } else if (how == QLatin1String("wizard")) {
        content()->setSection(AppSection::Lenses);
        return m_bed->click(QStringLiteral("createLensButton"));
    } else if (how == QLatin1String("clear")) {
        content()->setSection(AppSection::Settings);
        return m_bed->click(QStringLiteral("clearEverything"));
    } else {
        return false;
    }
    // Only whether some sheet is up; the test then checks which one it is and where the focus is.
    return layer()->topSheet() != nullptr;
}

void TestSheetFocus::sheetOpensWhereTheUserTypesOrActsFirst_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("draft");     // the status of a draft in the inbox, or none
    QTest::addColumn<QString>("sheetName"); // the sheet on top
    QTest::addColumn<QString>("focus");     // the control with the focus

    QTest::newRow("add form") << "add" << QString() << "addSheet"
                              << "nameField";
    QTest::newRow("edit form of a piece") << "edit" << QString() << "editSheet"
                                          << "nameField";
    QTest::newRow("proposal's edit sheet") << "proposal" << QString() << "proposalSheet"
                                           << "nameField";
    QTest::newRow("piece picker") << "picker" << QString() << "piecePicker"
                                  << "pickerSearch";
    QTest::newRow("photo inbox, nothing to check") << "inbox" << QString() << "inboxSheet"
                                                   << "inboxChoosePhotos";
    // A draft still processing leaves the focus on Choose photos, as an empty inbox does. Only a
    // draft to check moves it to the draft's name.
    QTest::newRow("photo inbox, a draft still read") << "inbox"
                                                     << "processing"
                                                     << "inboxSheet"
                                                     << "inboxChoosePhotos";
    QTest::newRow("photo inbox, a draft to check") << "inbox"
                                                   << "review"
                                                   << "inboxSheet"
                                                   << "draftName";
    // sheetName is empty, so the form over the inbox only has to be on top and hold the focus,
    // whatever its object name.
    QTest::newRow("edit form over the inbox") << "fill in"
                                              << "error" << QString() << "nameField";
    QTest::newRow("lens wizard") << "wizard" << QString() << "lensWizard"
                                 << "lensWizardPrompt";
    // Questions that remove or clear open with the focus on their keep control, not on the one
    // that acts.
    QTest::newRow("remove question") << "remove" << QString() << "removeAlert"
                                     << "alertKeep";
    QTest::newRow("delete lens question") << "delete lens" << QString() << "deleteLensAlert"
                                          << "alertKeep";
    QTest::newRow("clear everything question") << "clear" << QString() << "clearConfirm"
                                               << "clearConfirmKeep";
}

void TestSheetFocus::sheetOpensWhereTheUserTypesOrActsFirst()
{
    QFETCH(QString, how);
    QFETCH(QString, draft);
    QFETCH(QString, sheetName);
    QFETCH(QString, focus);
    // The draft goes into the store at minute 30, before the window opens.
    if (!draft.isEmpty())
        QVERIFY(addDraft(draft, 30));
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(how));

    QDialog *sheet = layer()->topSheet();
    QVERIFY(sheet);
    if (!sheetName.isEmpty())
        QCOMPARE(sheet->objectName(), sheetName);
    // Sheets are children of the window's sheet layer, not separate top-level windows.
    QVERIFY(!sheet->isWindow());
    QWidget *now = focused();
    QVERIFY(now);
    QCOMPARE(now->objectName(), focus);
    // The focus must be inside the top sheet, not on a control of the same name elsewhere in the
    // window.
    QVERIFY(sheet->isAncestorOf(now));
}

void TestSheetFocus::typingRightAfterCtrlNNamesThePiece()
{
    QVERIFY(m_bed->openWindow());
    // Typing follows at once with no wait, so the focus must already be in the name when the
    // shortcut returns.
    QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QDialog *sheet = content()->sheet();
    QVERIFY(sheet);
    auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("nameField"));
    QVERIFY(name);

    type(QStringLiteral("Test linen shirt"));
    // No button took the space: no file chooser, every letter in the name.
    QVERIFY(!fileChooserOpen());
    QCOMPARE(name->text(), QStringLiteral("Test linen shirt"));
    QCOMPARE(focused(), name);
    // The keyboard brought it there, so it shows.
    QVERIFY(focusring::shows(name));
    // The add sheet is still on top: the typing opened nothing over it.
    QCOMPARE(layer()->topSheet(), sheet);
}

void TestSheetFocus::keyboardAloneAddsAPieceRunsALensAndFillsInADraft()
{
    // A local scripted server stands in for the model, so the run's request can be read back and
    // its reply timed.
    ScriptedModelServer server;
    QVERIFY(m_bed->useLocalModel(server));
    const CustomLensPtr lens = addCustomLens();
    QVERIFY(lens);
    // An error draft, which the last step fills in from the inbox.
    const GarmentPtr failed = addDraft(QStringLiteral("error"), 30);
    QVERIFY(failed);
    QVERIFY(m_bed->openWindow());

    // Ctrl+N, a name, Return: the piece is in the closet and the sheet gone.
    QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QVERIFY(content()->sheet());
    type(QStringLiteral("Test linen shirt"));
    press(Qt::Key_Return);
    // QTRY waits through event-loop turns until the sheet is gone.
    QTRY_VERIFY(!content()->sheet());
    // The new piece is expected first in the closet list.
    QCOMPARE(content()->closetPieces().first()->name(), QStringLiteral("Test linen shirt"));
    QVERIFY(!fileChooserOpen());

    // The lens: its page from the sidebar, then the piece picker.
    QVERIFY(tabTo(QStringLiteral("sidebarRow_lenses")));
    press(Qt::Key_Return);
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Lenses));
    bool onLens = false;
    // Up to 40 Tabs, checking after each press whether the focused widget holds a lens card name
    // block with the custom lens's name.
    for (int i = 0; i < 40 && !onLens; ++i) {
        press(Qt::Key_Tab);
        auto *name = focused() ? focused()->findChild<TextBlock *>(QStringLiteral("lensCardName")) : nullptr;
        onLens = name && name->text() == lens->lens().name;
    }
    QVERIFY(onLens);
    press(Qt::Key_Return);
    auto *lensPage = qobject_cast<LensIntroView *>(content()->currentPage());
    QVERIFY(lensPage);
    QCOMPARE(lensPage->lens().id, lens->lens().id);
    QVERIFY(tabTo(QStringLiteral("choosePiecesButton")));
    press(Qt::Key_Space);
    auto *picker = qobject_cast<PiecePickerSheet *>(layer()->topSheet());
    QVERIFY(picker);
    QCOMPARE(focused()->objectName(), QStringLiteral("pickerSearch"));
    // The wool is searched for and left out; the linen pieces stay in.
    type(QStringLiteral("wool"));
    // Searching for wool leaves one piece shown in the picker.
    QCOMPARE(picker->shownPieces().size(), 1);
    // Shift+Tab from the search reaches Leave all out, and Space leaves out the one piece shown,
    // the wool.
    press(Qt::Key_Backtab);
    QCOMPARE(focused()->objectName(), QStringLiteral("leaveAllOutButton"));
    press(Qt::Key_Space);
    QCOMPARE(picker->excluded().size(), 1);
    // Return accepts the picker, and its exclusion carries into the lens page's scope.
    press(Qt::Key_Return);
    QTRY_VERIFY(!layer()->topSheet());
    QCOMPARE(lensPage->scope().excluded().size(), 1);
    // Closing the picker puts the focus back on the button that opened it.
    QCOMPARE(focused()->objectName(), QStringLiteral("choosePiecesButton"));

    // Run, from the keyboard: the model is asked about the linen, not the wool.
    GenOutfit answer;
    answer.title = QStringLiteral("Linen days");
    answer.note = QStringLiteral("Both linen.");
    answer.pieces = {1, 2};
    // The reply is held back by a pause, so the run is still going when isRunning is checked;
    // cancelRun ends it before the inbox step.
    server.queueStream(SseScript()
                           .pause(2000)
                           .content(QString::fromUtf8(QJsonDocument(answer.generatedContent()).toJson()))
                           .done());
    QVERIFY(tabTo(QStringLiteral("runButton")));
    press(Qt::Key_Space);
    QVERIFY(lensPage->isRunning());
    // Waits for exactly one completion request. Its body must name both linen pieces and not the
    // excluded wool trousers.
    QTRY_COMPARE(server.requestsTo(QStringLiteral("/chat/completions")).size(), 1);
    const QByteArray asked = server.requestsTo(QStringLiteral("/chat/completions")).first().body;
    QVERIFY(asked.contains("Linen shirt"));
    QVERIFY(asked.contains("Test linen shirt"));
    QVERIFY(!asked.contains("Wool trousers"));
    lensPage->cancelRun();

    // The inbox: Fill in on the failed draft, a name, Return.
    QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    auto *inbox = qobject_cast<InboxView *>(content()->sheet());
    QVERIFY(inbox);
    QVERIFY(tabTo(QStringLiteral("draftFillIn")));
    press(Qt::Key_Space);
    // QPointer turns null when the form is destroyed, which is what QTRY_VERIFY(!form) waits for.
    QPointer<QDialog> form = layer()->topSheet();
    QVERIFY(form && form != inbox);
    QCOMPARE(focused()->objectName(), QStringLiteral("nameField"));
    // The form opens after the draft's name, nothing selected: the user
    // selects it to type another.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Rust corduroy trousers"));
    press(Qt::Key_Return);
    QTRY_VERIFY(!form);
    QCOMPARE(failed->name(), QStringLiteral("Rust corduroy trousers"));
    // Saving through Fill in turns the error draft into a ready piece.
    QCOMPARE(failed->statusRaw(), QStringLiteral("ready"));
    // The inbox is back, the keyboard in it; Escape closes it.
    QCOMPARE(layer()->topSheet(), inbox);
    QVERIFY(inbox->isAncestorOf(focused()));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!content()->sheet());
    QVERIFY(!fileChooserOpen());
}

namespace {

// Whether the control shows whole: in its window and in the viewport of
// every scroll area round it.
bool showsWhole(QWidget *control)
{
    // The control's rect, mapped from its top-left, must lie whole inside the window's rect, and
    // inside the viewport of each scroll area whose content holds it. An overhang of one pixel
    // fails.
    if (!control || !control->isVisible())
        return false;
    QWidget *window = control->window();
    const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
    if (!window->rect().contains(inWindow))
        return false;
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        // Skips any ancestor that is not a scroll area, and any scroll area whose scrolled content
        // does not contain the control.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(control))
            continue;
        const QRect inViewport(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        if (!area->viewport()->rect().contains(inViewport))
            return false;
    }
    return true;
}

} // namespace

void TestSheetFocus::returnInTheInboxAddsAll()
{
    // Two drafts to check, at minutes 30 and 31, so the inbox opens with the focus on a draft
    // name.
    QVERIFY(addDraft(QStringLiteral("review"), 30));
    QVERIFY(addDraft(QStringLiteral("review"), 31));
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(QStringLiteral("inbox")));
    QCOMPARE(focused()->objectName(), QStringLiteral("draftName"));
    // Counted before Return, so the check is for exactly two pieces more.
    const qsizetype closet = content()->closetPieces().size();
    // Return in the first draft's name: the sheet's default action.
    press(Qt::Key_Return);
    QTRY_COMPARE(content()->closetPieces().size(), closet + 2);
    QTRY_VERIFY(!content()->sheet());
}

void TestSheetFocus::focusStaysOnAVisibleControlWhenItsControlGoes_data()
{
    QTest::addColumn<QString>("flow");
    // With no control named, any control under the page or sheet in scope will do.
    QTest::addColumn<QString>("focus"); // the control the focus lands on; empty: any on the page
    QTest::newRow("remove a piece") << "remove" << QString();
    QTest::newRow("delete a lens") << "delete lens" << QString();
    QTest::newRow("edit sheet saved by Return") << "edit saved"
                                                << "editButton";
    QTest::newRow("Alt+Left from a piece") << "back" << QString();
    QTest::newRow("discard an inbox draft") << "discard"
                                            << "inboxChoosePhotos";
    QTest::newRow("Stop in the chat") << "stop"
                                      << "composerField";
}

void TestSheetFocus::focusStaysOnAVisibleControlWhenItsControlGoes()
{
    QFETCH(QString, flow);
    QFETCH(QString, focus);
    // Built for every row but wired in only for stop.
    ScriptedModelServer server;
    if (flow == QLatin1String("stop")) {
        QVERIFY(m_bed->useLocalModel(server));
        // A long pause keeps the reply streaming, so the Stop button is there to press.
        server.queueStream(SseScript().pause(5000).content(QStringLiteral("Late.")).done());
    }
    if (flow == QLatin1String("discard"))
        QVERIFY(addDraft(QStringLiteral("error"), 30));
    // A piece the form may save: it has a colour.
    if (flow == QLatin1String("edit saved"))
        QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Rust scarf"), GarmentCategory::Outer,
                                                        {QStringLiteral("#a0522d")}, 3)));
    QVERIFY(m_bed->openWindow());
    // Stays null unless a flow sets it; the current page after the flow is the fallback.
    QWidget *scope = nullptr; // where the focus must be
    if (flow == QLatin1String("remove") || flow == QLatin1String("delete lens")) {
        QVERIFY(open(flow));
        // One Tab moves off Keep to another alert control, which Space presses. The empty
        // navigator path afterwards shows the removed item's page is gone.
        press(Qt::Key_Tab);
        QVERIFY(focused()->objectName().startsWith(QStringLiteral("alert")));
        press(Qt::Key_Space);
        QTRY_VERIFY(!content()->sheet());
        QTRY_COMPARE(content()->navigator()->path().size(), 0);
    } else if (flow == QLatin1String("edit saved")) {
        QVERIFY(open(QStringLiteral("edit")));
        // Types into the name field, then Return saves the form.
        type(QStringLiteral(" two"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!content()->sheet());
        // Back on Edit, which sits in the header of the piece's frame.
        for (scope = content()->currentPage(); scope && scope->objectName() != QLatin1String("pageFrame");
             scope = scope->parentWidget()) {
        }
        QVERIFY(scope);
    } else if (flow == QLatin1String("back")) {
        auto *grid = m_bed->find<QWidget>(QStringLiteral("closetGrid"));
        QVERIFY(grid);
        // Focus is set straight on the closet grid; Return opens a piece, one level on the
        // navigator path, and Alt+Left goes back.
        grid->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        QTRY_COMPARE(content()->navigator()->path().size(), 1);
        // Falls back to the window when nothing has the focus after the page opens.
        QTest::keyClick(focused() ? focused() : m_bed->window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(content()->navigator()->path().size(), 0);
    } else if (flow == QLatin1String("discard")) {
        QVERIFY(open(QStringLiteral("inbox")));
        scope = content()->sheet();
        QVERIFY(tabTo(QStringLiteral("draftDiscard")));
        press(Qt::Key_Space);
        // The inbox stays open with no drafts, so the focus must land on one of its remaining
        // controls.
        QTRY_VERIFY(qobject_cast<InboxView *>(scope)->drafts().isEmpty());
    } else if (flow == QLatin1String("stop")) {
        content()->setSection(AppSection::Chat);
        QTRY_VERIFY(m_bed->find<QWidget>(QStringLiteral("composerField")));
        m_bed->find<QWidget>(QStringLiteral("composerField"))->setFocus(Qt::TabFocusReason);
        type(QStringLiteral("Hello"));
        press(Qt::Key_Return);
        QTRY_VERIFY(m_bed->find<QWidget>(QStringLiteral("stopButton")));
        QVERIFY(tabTo(QStringLiteral("stopButton")));
        press(Qt::Key_Space);
        // Send coming back shows the stream was stopped.
        QTRY_VERIFY(m_bed->find<QWidget>(QStringLiteral("sendButton")));
    }
    if (!scope)
        scope = content()->currentPage();
    // Settled: on a control of the page (or the sheet), shown whole, not in
    // the sidebar.
    QTRY_VERIFY(focused() && scope->isAncestorOf(focused()) && QApplication::focusWidget() == focused());
    // One more pass of events, then the checks again, so focus that moves just after settling
    // still fails.
    QCoreApplication::processEvents();
    QVERIFY2(scope->isAncestorOf(focused()), qPrintable(focused()->objectName()));
    // A disabled control with the focus would take no key, so the focus must be on an enabled one.
    QVERIFY(focused()->isEnabled());
    QVERIFY(showsWhole(focused()));
    if (!focus.isEmpty())
        QCOMPARE(focused()->objectName(), focus);
    if (flow == QLatin1String("stop")) {
        // The next Space types in the message box; the welcome page stays away.
        press(Qt::Key_Space);
        QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Chat));
    }
}

void TestSheetFocus::focusedControlIsScrolledIntoView_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("from");
    // back picks Shift+Tab over Tab for the one key pressed from the start control.
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("to");
    QTest::newRow("Tab from Add to closet") << "add"
                                            << "saveButton" << false << "choosePhotoButton";
    QTest::newRow("Shift+Tab from the logo in Settings") << "settings"
                                                         << "sidebarMark" << true << "clearEverything";
}

void TestSheetFocus::focusedControlIsScrolledIntoView()
{
    QFETCH(QString, where);
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, to);
    QVERIFY(m_bed->openWindow());
    // One fixed size before any scrolling, so the checks of showsWhole run against the same window
    // bounds each time.
    m_bed->window()->resize(1100, 640);
    if (where == QLatin1String("add")) {
        QVERIFY(open(where));
        // The form scrolled down to its last field, as Tab through it leaves it.
        auto *scroll = content()->sheet()->findChild<QScrollArea *>(QStringLiteral("addEditScroll"));
        QVERIFY(scroll);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // A value above zero shows the form is taller than its viewport, so a control can sit
        // outside it.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        m_bed->find<QWidget>(QStringLiteral("nameField"))->setFocus(Qt::OtherFocusReason);
        // The save button needs a name to take the focus.
        type(QStringLiteral("Scarf"));
        // Scrolled to the bottom again, since focusing and typing in the name may have moved it.
        // Tab from Save must then bring Choose photo back into view.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    } else {
        content()->setSection(AppSection::Settings);
    }
    auto *start = m_bed->find<QWidget>(from);
    QVERIFY(start);
    start->setFocus(Qt::TabFocusReason);
    press(back ? Qt::Key_Backtab : Qt::Key_Tab);
    QVERIFY(focused());
    QCOMPARE(focused()->objectName(), to);
    // The Tab or Shift+Tab itself must scroll the target into view, whole in the window and in
    // every viewport round it.
    QVERIFY(showsWhole(focused()));
}

// Creates the QApplication and runs each test slot in turn, with init and cleanup around every
// function and data row.
QTEST_MAIN(TestSheetFocus)
#include "tst_sheetfocus.moc"
