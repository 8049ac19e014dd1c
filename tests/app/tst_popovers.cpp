// Popovers: where the focus opens in them, what a screen reader finds of
// them, and where they are placed on the screen.
#include "chat/chatengine.h"
#include "focusmarks.h"
#include "model/chatcard.h"
#include "scriptedmodelserver.h"
#include "views/chat/chatview.h"
#include "views/settings/settingsview.h"
#include "views/shared/popover.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTest>

using testsupport::WindowTestBed;

namespace {

// The popover each row opens: the chat's two, a proposal's palette, the
// address help, and the model picker's list (Qt's combo box popup).
enum class Which { Tools, Instructions, Palette, AddressHelp, ModelList };

// Qt's accessible interface for an object. It can be null, which the callers assert or treat as
// unreachable.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Whether `target` is reached from `from` going down its accessible children.
bool reaches(QAccessibleInterface *from, QAccessibleInterface *target, int depth = 0)
{
    // The depth bound stops the walk on a cyclic or very deep tree. Hitting it, or a null child,
    // counts as not reached.
    if (!from || depth > 40)
        return false;
    // Identity is by interface pointer, so this relies on Qt handing back the same interface for
    // the same object.
    if (from == target)
        return true;
    for (int i = 0; i < from->childCount(); ++i) {
        if (reaches(from->child(i), target, depth + 1))
            return true;
    }
    return false;
}

} // namespace

// Every test function, and every data row, gets a fresh test bed and scripted server from init.
// cleanup drops both, so no popover, setting or stored message leaks between rows.
class TestPopovers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void placement_data();
    void placement();
    void spaceAfterOpeningChangesNothing_data();
    void spaceAfterOpeningChangesNothing();
    void arrowsGoInAndEscapeGivesTheFocusBack();
    void popoverIsInItsWindowsAccessibleTree_data();
    void popoverIsInItsWindowsAccessibleTree();
    void popupStaysOnTheScreen_data();
    void popupStaysOnTheScreen();

private:
    // Opens the page the popover belongs to and returns the control that
    // opens it, focused by the keyboard; null when that failed.
    QWidget *prepare(Which which);
    // The popup shown for `which` now, or null.
    QWidget *shown(Which which) const;
    ChatView *chat() const;
    SettingsView *settings() const;
    // Dereferences the content's chat engine without a check. It is only usable after prepare has
    // opened the content.
    ChatEngine &engine() const { return *m_bed->content()->chatEngine(); }

    std::unique_ptr<WindowTestBed> m_bed;
    std::unique_ptr<ScriptedModelServer> m_server;
};

void TestPopovers::initTestCase()
{
    Theme::setReducedMotion(true);
    Theme::setAppearance(AppAppearance::Light);
}

// The server lists three models and the local backend points at it, so the Settings page has a
// model picker to find and open.
void TestPopovers::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
    m_server->setModels({QStringLiteral("gemma"), QStringLiteral("llama3"), QStringLiteral("qwen")});
    m_bed->settings().setBackend(StylistBackend::Local);
    m_bed->settings().setBaseURL(m_server->baseURL());
}

void TestPopovers::cleanup()
{
    // The bed goes first, so its window closes while the server its settings point at still
    // exists.
    m_bed.reset();
    m_server.reset();
}

ChatView *TestPopovers::chat() const
{
    // Null when no content is open, or when the root page is a different view: qobject_cast then
    // yields null.
    return m_bed->content() ? qobject_cast<ChatView *>(m_bed->content()->rootPage()) : nullptr;
}

SettingsView *TestPopovers::settings() const
{
    return m_bed->content() ? qobject_cast<SettingsView *>(m_bed->content()->rootPage()) : nullptr;
}

// Opens the page for the row, makes the window active, and focuses the named anchor with the Tab
// reason, as if reached by keyboard. For the palette row it first stores an assistant message
// carrying one proposal card. Any failing step returns null so the test's QVERIFY reports it.
QWidget *TestPopovers::prepare(Which which)
{
    QString name;
    switch (which) {
    case Which::Tools:
    case Which::Instructions:
    case Which::Palette: {
        if (which == Which::Palette) {
            ProposalDraft draft;
            draft.id = QStringLiteral("p1");
            draft.name = QStringLiteral("Rust cardigan");
            draft.category = GarmentCategory::Outer;
            // Two colours. The second is compared after the stray Space to show the palette left
            // the draft alone.
            draft.colors = {QStringLiteral("#b16a4a"), QStringLiteral("#f2ead8")};
            draft.origin = QStringLiteral("conversation");
            auto message = std::make_shared<ChatMessage>(QStringLiteral("assistant"), QStringLiteral("Here."),
                                                         QStringList(), QStringList());
            message->setCreatedAt(WindowTestBed::minute(1));
            // Cards are set, the message inserted and the store saved before the content is opened
            // below. If any of the three fails, the row gets null.
            if (!message->setCards({ChatCard::Proposal{draft, {}}}) || !m_bed->store().insert(message) ||
                !m_bed->store().save())
                return nullptr;
        }
        if (!m_bed->openContent())
            return nullptr;
        m_bed->content()->setSection(AppSection::Chat);
        if (!chat())
            return nullptr;
        // Tools maps to chatToolsButton, Instructions to chatPromptButton, and Palette to the
        // first proposal swatch.
        name = which == Which::Tools          ? QStringLiteral("chatToolsButton")
               : which == Which::Instructions ? QStringLiteral("chatPromptButton")
                                              : QStringLiteral("proposalSwatch1");
        break;
    }
    case Which::AddressHelp:
    case Which::ModelList:
        if (!m_bed->openContent(QSize(1100, 1000)))
            return nullptr;
        m_bed->content()->setSection(AppSection::Settings);
        if (!settings())
            return nullptr;
        name =
            which == Which::AddressHelp ? QStringLiteral("addressHelpButton") : QStringLiteral("modelPicker");
        break;
    }
    // The key presses and focus checks that follow need an active window. If it never activates,
    // the caller gets null instead of flaky key handling.
    m_bed->top()->activateWindow();
    if (!QTest::qWaitForWindowActive(m_bed->top()))
        return nullptr;
    // The model picker shows once the server listed its models.
    if (which == Which::ModelList && !QTest::qWaitFor([&] {
            QWidget *picker = m_bed->find(name);
            return picker && picker->isVisible();
        }))
        return nullptr;
    QWidget *anchor = m_bed->find(name);
    // The Tab reason makes the focus count as keyboard-given, which the focus-mark check in the
    // Space test relies on.
    if (anchor)
        anchor->setFocus(Qt::TabFocusReason);
    return anchor;
}

// Only a visible top-level window counts. A widget that is visible but embedded in the page yields
// null, just as a closed popover does.
QWidget *TestPopovers::shown(Which which) const
{
    QWidget *popup = nullptr;
    switch (which) {
    case Which::Tools:
    case Which::Instructions:
        popup = chat()->popover();
        break;
    case Which::Palette:
        popup = m_bed->find(QStringLiteral("palettePopover"));
        break;
    case Which::AddressHelp:
        popup = settings()->addressHelp();
        break;
    case Which::ModelList:
        // For the model picker the popup is the window holding the combo box's list view. The
        // picker is assumed to exist, since prepare already waited for it.
        popup = m_bed->find<QComboBox>(QStringLiteral("modelPicker"))->view()->window();
        break;
    }
    return popup && popup->isVisible() && popup->isWindow() ? popup : nullptr;
}

void TestPopovers::placement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<int>("align"); // Popover::Align
    QTest::addColumn<QRect>("expected");
    // Worked for "below, centred": the anchor's centre is 300 + 40/2 = 320, so x = 320 - 200/2 =
    // 220. The top is the anchor's bottom edge 100 + 20 = 120, plus the gap 4, giving 124.
    const QSize size(200, 100);
    const auto centre = int(Popover::Align::Centre);
    const auto start = int(Popover::Align::Start);
    // The area is (0, 0) to (799, 599); the gap 4.
    QTest::newRow("below, centred") << QRect(300, 100, 40, 20) << centre << QRect(QPoint(220, 124), size);
    QTest::newRow("below, from the left edge")
        << QRect(300, 100, 40, 20) << start << QRect(QPoint(300, 124), size);
    // Below would need 540 + 4 + 100 = 644, past 600, so the popover goes above: 520 - 4 - 100 =
    // 416.
    QTest::newRow("above when no room below")
        << QRect(300, 520, 40, 20) << centre << QRect(QPoint(220, 416), size);
    // Start alignment puts x at 760, but 760 + 200 overruns 800, so x is pulled back to 800 - 200
    // = 600.
    QTest::newRow("kept off the right edge")
        << QRect(760, 100, 30, 20) << start << QRect(QPoint(600, 124), size);
    // Centred on 15, x would be 15 - 100 = -85, so it is clamped to 0.
    QTest::newRow("kept off the left edge") << QRect(0, 100, 30, 20) << centre << QRect(QPoint(0, 124), size);
    // Cut off by the screen's bottom edge (the window runs past it): above.
    QTest::newRow("anchor under the screen")
        << QRect(300, 650, 40, 20) << centre << QRect(QPoint(220, 500), size);
    // Little room either way: the side with more, moved inside.
    QTest::newRow("no room either way") << QRect(300, 60, 40, 480) << centre << QRect(QPoint(220, 500), size);
}

void TestPopovers::placement()
{
    QFETCH(QRect, anchor);
    QFETCH(int, align);
    QFETCH(QRect, expected);
    const QRect area(0, 0, 800, 600);
    // Pure geometry: a static call with no window, gap 4. For the row under the screen, above
    // gives 650 - 104 = 546, which is pulled up to 600 - 100 = 500. In the last row both sides
    // have 60 pixels, and the result is the below position 544 pulled up to 500.
    const QRect placed = Popover::placement(QSize(200, 100), anchor, area, 4, Popover::Align(align));
    QCOMPARE(placed, expected);
    // Checked for every row on top of the exact rect: the result never leaves the area.
    QVERIFY(area.contains(placed));
}

void TestPopovers::spaceAfterOpeningChangesNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("focused"); // where the focus opens; empty: the popover itself
    QTest::newRow("what the chat can do") << int(Which::Tools) << QString();
    QTest::newRow("instructions of her own") << int(Which::Instructions) << "promptEditor";
    QTest::newRow("palette") << int(Which::Palette) << QString();
    QTest::newRow("address help") << int(Which::AddressHelp) << QString();
}

// Space on the keyboard-focused anchor opens the popover. The test checks where the focus lands,
// then presses Space again there. No setting, prompt, message or palette colour may change, and
// the popover must stay open.
void TestPopovers::spaceAfterOpeningChangesNothing()
{
    QFETCH(int, which);
    QFETCH(QString, focused);
    ModelSettings &stored = m_bed->settings();
    stored.setChatPrompt(QStringLiteral("Answer in one line."));
    QWidget *anchor = prepare(Which(which));
    QVERIFY(anchor);
    const bool internet = stored.internetAccess();
    const QString address = stored.baseURL();
    QTest::keyClick(anchor, Qt::Key_Space);
    QWidget *popover = shown(Which(which));
    QVERIFY(popover);
    // The message count only matters for the palette row. Other rows store 0 and never read it.
    const qsizetype messages = Which(which) == Which::Palette ? engine().messages().size() : 0;

    QWidget *focus = QApplication::focusWidget();
    // Whatever holds the focus must be the popover or something inside it, never the anchor left
    // behind.
    QVERIFY(focus && popover->isAncestorOf(focus));
    if (focused.isEmpty()) {
        // The popover itself, as a named object a screen reader announces.
        QCOMPARE(focus, popover);
        QAccessibleInterface *object = accessible(focus);
        QVERIFY(object);
        QCOMPARE(object->role(), QAccessible::Dialog);
        QVERIFY(!object->text(QAccessible::Name).isEmpty());
        QVERIFY(object->state().focusable && object->state().focused);
        // Opened by a key, it shows it holds the focus.
        QVERIFY(testsupport::focusMark(popover).ring >= 8);
    } else {
        QCOMPARE(focus->objectName(), focused);
    }

    // Space pressed again by habit: nothing saved changes.
    QTest::keyClick(focus, Qt::Key_Space);
    // Lets queued reactions to the second Space run before the stored values are read.
    QCoreApplication::processEvents();
    QCOMPARE(stored.internetAccess(), internet);
    QCOMPARE(stored.baseURL(), address);
    // contains, not equality: in the instructions row the focus is the prompt editor, where Space
    // may type a character into the prompt.
    QVERIFY(stored.chatPrompt().contains(QStringLiteral("Answer in one line.")));
    if (Which(which) == Which::Palette) {
        QCOMPARE(engine().messages().size(), messages);
        // The first card of the first message is the proposal stored by prepare. Index 1 is its
        // second colour.
        const auto *card = engine().messages().first()->cards().first().as<ChatCard::Proposal>();
        QCOMPARE(card->draft.colors.at(1), QStringLiteral("#f2ead8"));
    }
    QVERIFY(shown(Which(which)));
}

// Opens the tools popover by Space and checks the keyboard path through it: Down reaches the
// internet switch, Space flips that setting, Tab cycles between the popover and the switch, and
// Escape closes it and returns the focus to the anchor.
void TestPopovers::arrowsGoInAndEscapeGivesTheFocusBack()
{
    QWidget *anchor = prepare(Which::Tools);
    QVERIFY(anchor);
    QTest::keyClick(anchor, Qt::Key_Space);
    QPointer<QWidget> popover = shown(Which::Tools);
    QVERIFY(popover);
    QCOMPARE(QApplication::focusWidget(), popover.data());
    // The switch is the popover's one control: Down reaches it, and Space
    // there is the user's own choice.
    QTest::keyClick(popover, Qt::Key_Down);
    QWidget *toggle = QApplication::focusWidget();
    QVERIFY(toggle && toggle != popover && popover->isAncestorOf(toggle));
    QCOMPARE(toggle->objectName(), QStringLiteral("toolsInternetToggle"));
    const bool internet = m_bed->settings().internetAccess();
    QTest::keyClick(toggle, Qt::Key_Space);
    QCOMPARE(m_bed->settings().internetAccess(), !internet);
    // Tab goes round the popover, itself included, and stays inside it.
    QTest::keyClick(toggle, Qt::Key_Tab);
    // Two Tab presses come back round: switch to popover, then popover to switch, so the focus
    // stays inside the popover.
    QCOMPARE(QApplication::focusWidget(), popover.data());
    QTest::keyClick(popover, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), toggle);

    QTest::keyClick(toggle, Qt::Key_Escape);
    // The QPointer may be null if closing deletes the popover, or the popover may only be hidden.
    // Either passes.
    QTRY_VERIFY(!popover || !popover->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), anchor);
}

void TestPopovers::popoverIsInItsWindowsAccessibleTree_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("control"); // a control inside it a screen reader must reach
    QTest::newRow("what the chat can do") << int(Which::Tools) << "toolsInternetToggle";
    QTest::newRow("palette") << int(Which::Palette) << "paletteCell_6f8a4e";
    QTest::newRow("address help") << int(Which::AddressHelp) << "addressPreset";
}

// Counts the window's accessible children, opens the popover, and requires exactly one new child:
// the popover as a named dialog, with parent and child links agreeing both ways. A control inside
// it must be reachable by walking down from the window, and after Escape the count drops back.
void TestPopovers::popoverIsInItsWindowsAccessibleTree()
{
    QFETCH(int, which);
    QFETCH(QString, control);
    QWidget *anchor = prepare(Which(which));
    QVERIFY(anchor);
    QAccessibleInterface *window = accessible(m_bed->top());
    QVERIFY(window);
    const int before = window->childCount();
    QTest::keyClick(anchor, Qt::Key_Space);
    QWidget *popover = shown(Which(which));
    QVERIFY(popover);

    // A child of the window it opened from, and the window its parent.
    QAccessibleInterface *object = accessible(popover);
    QVERIFY(object);
    QCOMPARE(window->childCount(), before + 1);
    const int at = window->indexOfChild(object);
    QVERIFY(at >= 0);
    // Looking the child up by index must return the same interface, so the window's list and its
    // indexOfChild agree.
    QCOMPARE(window->child(at), object);
    QCOMPARE(object->parent(), window);
    QCOMPARE(object->role(), QAccessible::Dialog);
    QCOMPARE(object->text(QAccessible::Name), popover->accessibleName());
    QVERIFY(!object->text(QAccessible::Name).isEmpty());
    // Its controls are reached from the window down.
    QWidget *inside = popover->findChild<QWidget *>(control);
    QVERIFY(inside);
    QVERIFY(reaches(window, accessible(inside)));

    // Closed, it leaves the tree.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(window->childCount(), before);
}

void TestPopovers::popupStaysOnTheScreen_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("what the chat can do") << int(Which::Tools);
    QTest::newRow("instructions") << int(Which::Instructions);
    QTest::newRow("palette") << int(Which::Palette);
    QTest::newRow("address help") << int(Which::AddressHelp);
    QTest::newRow("model picker's list") << int(Which::ModelList);
}

// Moves the window so the anchor's bottom edge is 12 pixels above the bottom of the screen's
// available area, then opens the popup. It must fit inside the area and must not cover its button,
// so it has to open above it.
void TestPopovers::popupStaysOnTheScreen()
{
    QFETCH(int, which);
    QWidget *anchor = prepare(Which(which));
    QVERIFY(anchor);
    // The window moved so its button sits just above the screen's bottom edge.
    const QRect area = anchor->screen()->availableGeometry();
    const int anchorBottom = anchor->mapToGlobal(QPoint(0, anchor->height())).y();
    // Example: with the area's bottom at 1079 and the anchor's bottom at 900, the window moves
    // down by 1079 - 12 - 900 = 167.
    m_bed->top()->move(m_bed->top()->pos() + QPoint(0, area.bottom() - 12 - anchorBottom));
    // Give or take the frame the platform adds round the window.
    QTRY_VERIFY(qAbs(anchor->mapToGlobal(QPoint(0, anchor->height())).y() - (area.bottom() - 12)) <= 4);

    QTest::keyClick(anchor, Qt::Key_Space);
    QWidget *popup = shown(Which(which));
    QVERIFY(popup);
    // A top-level widget's geometry is in screen coordinates, so it compares directly with the
    // screen's available area.
    const QRect frame = popup->geometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("(%1, %2) %3 by %4 outside (%5, %6) %7 by %8")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(area.x())
                                                  .arg(area.y())
                                                  .arg(area.width())
                                                  .arg(area.height())));
    // Above its button, which it leaves in sight.
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QVERIFY2(!frame.intersects(button), qPrintable(QStringLiteral("%1 %2 / %3 %4")
                                                       .arg(frame.top())
                                                       .arg(frame.bottom())
                                                       .arg(button.top())
                                                       .arg(button.bottom())));
}

QTEST_MAIN(TestPopovers)
#include "tst_popovers.moc"
