/*
 * Drives the whole window by keyboard, on a real temporary store from WindowTestBed and a
 * ScriptedModelServer that stands in for the model, and checks where the focus goes, whether it is
 * drawn, what gets stored and what assistive technology hears. open() puts a screen up directly as
 * code can, while openFrom() and openTile() reach it as a user does, by a click or by press(),
 * which snapshots the store into m_beforeKey just before the first key event. Saved snapshots and
 * observed()/screenNow() line lists are compared before and after keys. auditStop() grabs pixels
 * around a stop with the keyboard, then the pointer, last used, through keyboardLast() and
 * pointerLast(). init() and cleanup() build and drop the bed and server for each row, and some
 * tests call them mid-row to compare two fresh windows.
 */
#include "app/mainwindow.h"
#include "chat/chatengine.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/closetchanges.h"
#include "model/customlens.h"
#include "model/lens.h"
#include "model/lensresult.h"
#include "model/lensrun.h"
#include "model/modelsettings.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "userinput.h"
#include "views/chat/chatview.h"
#include "views/closet/closetgridmodel.h"
#include "views/closet/closetgridview.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/lens/createlenswizard.h"
#include "views/lens/lensintroview.h"
#include "views/lens/lenswizardstate.h"
#include "views/shared/focusring.h"
#include "views/shared/focusrule.h"
#include "views/shared/panel.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/theme.h"
#include "views/shared/threadwellstyle.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/pageframe.h"
#include "views/shell/route.h"
#include "views/shell/shellpage.h"
#include "views/shell/sidebar.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

using testsupport::WindowTestBed;

namespace {

// How long a key is held down: the window system's repeats while it is
// down, none for a plain press. A held key repeats as a release and a press
// with one time stamp, marked as repeats, or not marked when the window
// system could not tell them from a new press in time.
struct Hold
{
    // The release-and-press pairs sent between the first press and the last release. At 0, press()
    // and openFrom's shortcut send one plain click instead.
    int repeats = 0;
    // Read only by press() on its path without Ctrl, where it picks testsupport::Repeats::Marked
    // or Unmarked; the Ctrl path always flags its repeats.
    bool marked = true;
};

// What the store holds, record by record, and the settings a choice saves.
struct Saved
{
    // Rows are copied out, not pointers, so two snapshots compare by value with QList's
    // operator==. The same records in another order count as a change.
    QList<Garment::Row> pieces;
    QList<CustomLens::Row> lenses;
    QList<LensRun::Row> runs;
    QList<ChatMessage::Row> messages;
    // Read from the bed's settings when the snapshot is taken, like the backend below.
    AppAppearance appearance;
    StylistBackend backend;

    // Copies every record of the store, kind by kind, in the order the store lists them. Two
    // snapshots of an unchanged store are therefore equal field for field.
    static Saved of(const WindowTestBed &bed)
    {
        // Brace order follows the member order: four empty lists, then the appearance and the
        // backend.
        Saved saved{{}, {}, {}, {}, bed.settings().appearance(), bed.settings().backend()};
        for (const GarmentPtr &piece : bed.store().garments())
            saved.pieces.append(piece->row());
        for (const CustomLensPtr &lens : bed.store().customLenses())
            saved.lenses.append(lens->row());
        for (const LensRunPtr &run : bed.store().lensRuns())
            saved.runs.append(run->row());
        for (const ChatMessagePtr &message : bed.store().chatMessages())
            saved.messages.append(message->row());
        return saved;
    }

    // What changed since `before`, empty when nothing did.
    QStringList changedSince(const Saved &before) const
    {
        // One phrase per differing member, always in this order. A key that added a piece and
        // switched to Dark yields "the pieces", "the appearance", which the tests join into their
        // failure text.
        QStringList changed;
        if (pieces != before.pieces)
            changed << QStringLiteral("the pieces");
        if (lenses != before.lenses)
            changed << QStringLiteral("the lenses");
        if (runs != before.runs)
            changed << QStringLiteral("the lens runs");
        if (messages != before.messages)
            changed << QStringLiteral("the chat");
        if (appearance != before.appearance)
            changed << QStringLiteral("the appearance");
        if (backend != before.backend)
            changed << QStringLiteral("the model backend");
        return changed;
    }
};

} // namespace

// The window walked by keyboard alone, screen by screen, on a real
// temporary store with a few pieces (none for the empty screens). On every
// page, sheet and popover Tab and Shift+Tab go round the whole chain, and
// each stop must be in sight, draw its focus because the keyboard brought
// it there, and come after the one before it in reading order. After each
// action that takes the focused control away, the keyboard must be on a
// control of the page that is there to be seen.
class TestKeyboardAudit : public QObject
{
    Q_OBJECT
public:
    // A screen the audit opens straight away, as the code can (open()).
    enum class Screen {
        // Each value's row tag comes from nameOf(Screen). open() turns it into the calls that put
        // the screen up.
        Closet,
        Piece,
        Tags,
        Lenses,
        Lens,
        LensRunning,
        // The four result screens differ only in the ResultKind that openResult() builds, without
        // storing a run.
        ResultOutfit,
        ResultEdit,
        ResultCapsule,
        ResultPalette,
        Chat,
        Settings,
        // The settings with the local model chosen before the window opened.
        SettingsLocalModel,
        Welcome,
        // Put up by Ctrl+N on the window; open() does not wait for the sheet.
        Add,
        Edit,
        AddFromChatProposal,
        Picker,
        WizardDescribe,
        WizardReview,
        WizardName,
        WizardDone,
        // Two drafts are added first, one in "review" and one in "error", then the inbox opens by
        // Ctrl+Shift+N.
        Inbox,
        // The second sheet that an error draft's draftFillIn opens over the inbox.
        FillIn,
        RemoveQuestion,
        DeleteLensQuestion,
        ClearEverythingQuestion,
        ChatToolsPopover,
        ChatInstructionsPopover,
        AddressHelpPopover,
        // The chat's Instructions editor, focused in its open popover.
        InstructionsEditor,
        // On an empty closet.
        ClosetEmpty,
        // Like the other "empty" values, its row tag contains "empty". init() reads that in the
        // data tag and seeds no pieces for the row.
        TagsEmpty,
        LensesEmpty,
        LensEmpty,
        ChatEmpty,
        InboxEmpty,
    };
    // Registers the enum with the meta-object system, so it can serve as a QTest data column type
    // and print by name.
    Q_ENUM(Screen)
    // A screen opened from where a user opens it, by a click or by the
    // keyboard (openFrom()).
    enum class Opening {
        // Values for openFrom(), which opens each from its usual control. nameOf(Opening) gives
        // the row tags.
        Closet,
        Tags,
        Lenses,
        Chat,
        Settings,
        Welcome,
        Piece,
        Lens,
        // A lens's last result, from the lens's page.
        Result,
        Add,
        Edit,
        Inbox,
        RemoveQuestion,
        Picker,
        DeleteLensQuestion,
        Wizard,
        ClearEverythingQuestion,
        // A piece opened from its tile on the tags page.
        TagGridTile,
        // A piece opened from a look of a capsule's result.
        LookPiece,
    };
    // Registered, like the other enums here, so QFETCH can read it from the data table.
    Q_ENUM(Opening)
    // A flow in the chat that ends with the message box to type in.
    enum class Typing {
        // Three chat flows that typingGoesOnInTheMessageBox() runs, each ending with letters or a
        // space in composerField.
        StopWithADraft,
        NewChatClicked,
        NewChatBySpace,
    };
    Q_ENUM(Typing)
    // Where the focus rests while nobody moves it.
    enum class Resting {
        // Picked by theFocusRestsOnANamedObject(), which checks that the focus and every focus
        // event carry a name and a real role.
        AtStart,
        WaitingOnABusyControl,
        AfterNewChat,
    };
    Q_ENUM(Resting)
    // A line that shows an error as it happens.
    enum class ErrorLine {
        // Each value sets off one failure and names the widget that should raise an Alert event as
        // the error shows.
        ChatReply,
        ModelCheck,
        LensRun,
        PieceSave,
    };
    Q_ENUM(ErrorLine)
    // A flow that takes the focused control away.
    enum class Going {
        // Each is one flow in focusStaysOnTheScreenAfterTheControlGoes(). Its data row may also
        // name the control the focus must return to.
        RemoveAPiece,
        DiscardAnInboxDraft,
        DiscardTheInboxsLastDraft,
        DeleteALens,
        StopInTheChat,
        TryTheNewLens,
        SaveTheEditFormByReturnOpenedByKey,
        SaveTheEditFormByReturnOpenedByClick,
        BackFromAPiece,
        RemoveATagByItsCross,
        RemoveAColourSlotByItsCross,
        RemoveAWaitingPhotoByItsCross,
    };
    Q_ENUM(Going)
    // A control held down by a key: it acts, and the focus moves on to a
    // control where the key would type.
    enum class HeldOn {
        // The welcome page's, to the message box.
        StartAChat,
        // The welcome page's, to the add form's Description.
        AddAPiece,
        // Stop while a draft waits in the message box.
        StopWithADraft,
        // A chat card's buttons.
        AddToCloset,
        RemoveIt,
        // The lenses page's, to the new lens's description.
        CreateALens,
        // The lens wizard's review, back to the description.
        Revise,
    };
    Q_ENUM(HeldOn)

private Q_SLOTS:
    // Runs once before any test function, so the settings it makes hold for every row.
    void initTestCase();
    // QTest calls init() before each row of each test function and cleanup() after it, so every
    // row gets its own server, store and window.
    void init();
    void cleanup();

    // The full Tab walk; each screen has a forward and a Shift+Tab row.
    void everyStopIsInSightDrawsItsFocusAndReadsInOrder_data();
    void everyStopIsInSightDrawsItsFocusAndReadsInOrder();
    void focusStaysOnTheScreenAfterTheControlGoes_data();
    void focusStaysOnTheScreenAfterTheControlGoes();
    void eachScreenOpensOnItsOpeningControl_data();
    void eachScreenOpensOnItsOpeningControl();
    void aKeyAfterOpeningAPieceKeepsItsTags_data();
    void aKeyAfterOpeningAPieceKeepsItsTags();
    void aKeyAfterClickingASectionStaysInIt_data();
    void aKeyAfterClickingASectionStaysInIt();
    // Ctrl+Comma pressed on a piece's page must land the focus inside the settings page.
    void theSettingsShortcutFromAPieceOpensOnTheSettingsPage();
    void homeAndEndOnTheMessageListGoToTheFirstAndLastMessage();
    void removingATagByKeyLeavesTheFocusOnTheTagInItsPlace_data();
    void removingATagByKeyLeavesTheFocusOnTheTagInItsPlace();
    void aSheetOpenedThenSpaceAndEscapeStoresNothing_data();
    void aSheetOpenedThenSpaceAndEscapeStoresNothing();
    void busyControlKeepsTheFocusAndSpaceAgainChangesNothing_data();
    void busyControlKeepsTheFocusAndSpaceAgainChangesNothing();
    void sheetGoesBackToTheControlThatOpenedIt_data();
    void sheetGoesBackToTheControlThatOpenedIt();
    void popoverOpensOnItsFirstControlAndGoesBackToItsButton_data();
    void popoverOpensOnItsFirstControlAndGoesBackToItsButton();
    // One press and a held press, each in a fresh window, must leave the same screen and store
    // nothing new.
    void aHeldKeyActsOnceAndStoresNothing_data();
    void aHeldKeyActsOnceAndStoresNothing();
    void aPopoverOpensOnNoChoiceAndIsHeard_data();
    void aPopoverOpensOnNoChoiceAndIsHeard();
    void typingGoesOnInTheMessageBox_data();
    void typingGoesOnInTheMessageBox();
    void spaceAfterASectionClickStaysOnItOnceItsPageLoaded_data();
    void spaceAfterASectionClickStaysOnItOnceItsPageLoaded();
    void theSettingsShortcutOpensOnItsOpeningControlFromAnywhere_data();
    void theSettingsShortcutOpensOnItsOpeningControlFromAnywhere();

    // Every control that takes the keyboard must have a role and name, and a check state that
    // matches what it shows.
    void assistiveTechnologyHearsEachControlsRoleNameAndState_data();
    void assistiveTechnologyHearsEachControlsRoleNameAndState();
    void aChoicesAccessibleActionDoesWhatAClickDoes_data();
    void aChoicesAccessibleActionDoesWhatAClickDoes();
    void everyPickerUsedByMouseKeepsItsValueUnderTheWheel_data();
    void everyPickerUsedByMouseKeepsItsValueUnderTheWheel();
    void theFocusRestsOnANamedObject_data();
    void theFocusRestsOnANamedObject();
    void aClosingSheetMovesTheFocusOnlyToItsStarter_data();
    void aClosingSheetMovesTheFocusOnlyToItsStarter();
    void anErrorLineIsAnnouncedAsItAppears_data();
    void anErrorLineIsAnnouncedAsItAppears();
    void aHeldKeyActsOnceAndTypesNowhereElse_data();
    void aHeldKeyActsOnceAndTypesNowhereElse();
    void returnOnADropDownOpensItsList_data();
    void returnOnADropDownOpensItsList();

private:
    // The bed's content view. It is valid only after m_bed->openWindow() has run in this row.
    ContentView *content() const { return m_bed->content(); }
    // The layer that stacks sheets. Its topSheet() is null when only a page is up.
    SheetLayer *layer() const { return content()->sheetLayer(); }
    // The popover up, else the sheet on top, else the page shown: where the
    // keyboard belongs.
    QWidget *screen() const;
    // The popover open over the window (a window of its own), or null.
    static QWidget *popover();
    // Opens a screen; false when it did not open.
    bool open(Screen screen);
    // Clicks through the wizard up to `step`; each step needs the one before it.
    bool openWizardAt(WizardStep step);
    // Pushes a result route built from the first three closet pieces, without storing any run.
    bool openResult(ResultKind kind);
    // Switches to the local model and starts the planner lens while its answer is held back.
    bool openRunningLens();
    // The chat with a question and an answer that proposes a piece.
    bool openChat();
    // Opens the screen, then the popover of its button by Space.
    bool openPopover(Screen on, const QString &button);
    // Inserts and saves a fixed custom lens; null when either step fails.
    CustomLensPtr addCustomLens();
    // A Tops piece tagged "everyday", stored with the given status; null when the bed refuses it.
    GarmentPtr addDraft(const QString &name, const QString &status, int minute);
    // Stores a chat message dated by `minute`, with cards when any are given; false on any
    // failure.
    bool addMessage(const QString &role, const QString &text, int minute, const QList<ChatCard> &cards = {});
    // Sends "Hello" by keyboard, then, while the answer streams (paused on
    // the server), types `draft` into the message box. The chat's engine,
    // or null when a step failed.
    ChatEngine *draftWhileAnswering(const QString &draft);
    // Gives the control the focus as Tab would, the keyboard last used.
    bool focusByKey(const QString &objectName);
    // Presses Space on the focused control, as a user acting by keyboard.
    void pressSpace();
    // Opens a screen of the opening table from where a user opens it, by a
    // click or by the keyboard: its shortcut, or a key on its control (by
    // default Space on a button and Return on an item), perhaps held down.
    // False when it did not open.
    bool openFrom(Opening screen, bool byKey, Qt::Key key = Qt::Key_unknown, Hold hold = {});
    // Clicks a closet tile, or presses Return (or `key`) on it.
    bool openTile(int row, bool byKey, Qt::Key key = Qt::Key_Return, Hold hold = {});
    // Presses the key on the focused control, or holds it down: a press,
    // the repeats and a release, each to the control that has the focus as
    // it comes, with what was queued run between them. What is stored is
    // noted just before the first press (m_beforeKey).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, Hold hold = {});
    // What a user can tell of the screen now: observed(), the sheets up,
    // the page, the popover and where the focus is.
    QStringList screenNow() const;
    // Stores a saved outfit run for `lens` that lists every closet piece, so the lens page has a
    // last result to open.
    LensRunPtr addOutfitRun(const CustomLensPtr &lens);

    // What the pointer and the keyboard last did, as the application-wide
    // watch sees any input: a press and a key sent to no control, so the
    // focus stays where it is.
    void pointerLast();
    // The keyboard counterpart of pointerLast(): an F35 press and release sent to m_nowhere.
    void keyboardLast();
    // Runs the event loop until what was queued before the call has run.
    static void waitATurn();

    // The faults of one stop, empty when it has none.
    QStringList auditStop(QWidget *stop);
    // What a user and assistive technology can tell of the window now: the
    // page, the sheet, every check state and the saved settings.
    QStringList observed() const;

    // Recreated by init() for each row; cleanup() drops it after m_bed. Tests that need a
    // different reply on the models list set it here, or use a server of their own.
    std::unique_ptr<ScriptedModelServer> m_server;
    // The store, the settings and the window for the row; every helper reaches the window through
    // it.
    std::unique_ptr<WindowTestBed> m_bed;
    // A plain QObject that receives the synthetic pointer and key events, so no control reacts to
    // them while the application-wide watch still sees them.
    QObject m_nowhere;
    // Set by press(), by openTile's click and by openFrom's click and shortcut paths, always
    // before the first event. aHeldKeyActsOnceAndStoresNothing resets it to prove that a key was
    // sent.
    std::optional<Saved> m_beforeKey;
};

namespace {

// How far a ring may reach outside the control it marks (drawnBy): rings
// are drawn inside a control's outline, a field's round the frame or panel
// it sits in, a chat message's round its bubble. What changes further out
// (a neighbour) never counts as this stop's ring.
constexpr int ringReach = Theme::Space::l;
// Pixels that make a mark a user can see, not a stray anti-aliased edge.
constexpr int seenPixels = 8;
// Rows and columns closer than this are the same line of reading.
constexpr int lineSlack = 4;

using Screen = TestKeyboardAudit::Screen;
using Opening = TestKeyboardAudit::Opening;
using Going = TestKeyboardAudit::Going;

// The name a row of the screen goes by.
const char *nameOf(Screen screen)
{
    // The returned text is the data row's tag. For the empty screens it must keep the word
    // "empty", which init() looks for.
    switch (screen) {
    case Screen::Closet:
        return "closet";
    case Screen::Piece:
        return "piece";
    case Screen::Tags:
        return "tags";
    case Screen::Lenses:
        return "lenses";
    case Screen::Lens:
        return "lens";
    case Screen::LensRunning:
        return "lens, running";
    case Screen::ResultOutfit:
        return "result, outfit";
    case Screen::ResultEdit:
        return "result, edit";
    case Screen::ResultCapsule:
        return "result, capsule";
    case Screen::ResultPalette:
        return "result, palette";
    case Screen::Chat:
        return "chat";
    case Screen::Settings:
        return "settings";
    case Screen::SettingsLocalModel:
        return "settings, a local model";
    case Screen::Welcome:
        return "welcome";
    case Screen::Add:
        return "add";
    case Screen::Edit:
        return "edit";
    case Screen::AddFromChatProposal:
        return "add from a chat proposal";
    case Screen::Picker:
        return "picker";
    case Screen::WizardDescribe:
        return "wizard, describe";
    case Screen::WizardReview:
        return "wizard, review";
    case Screen::WizardName:
        return "wizard, name";
    case Screen::WizardDone:
        return "wizard, done";
    case Screen::Inbox:
        return "inbox";
    case Screen::FillIn:
        return "fill in";
    case Screen::RemoveQuestion:
        return "remove question";
    case Screen::DeleteLensQuestion:
        return "delete lens question";
    case Screen::ClearEverythingQuestion:
        return "clear everything question";
    case Screen::ChatToolsPopover:
        return "chat tools popover";
    case Screen::ChatInstructionsPopover:
        return "chat instructions popover";
    case Screen::AddressHelpPopover:
        return "settings address help popover";
    case Screen::InstructionsEditor:
        return "instructions";
    case Screen::ClosetEmpty:
        return "closet, empty";
    case Screen::TagsEmpty:
        return "tags, empty";
    case Screen::LensesEmpty:
        return "lenses, empty";
    case Screen::LensEmpty:
        return "lens, empty";
    case Screen::ChatEmpty:
        return "chat, empty";
    case Screen::InboxEmpty:
        return "inbox, empty";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

// Row tags for the opening table; aHeldKeyActsOnceAndStoresNothing and the sheet tests build their
// tags from them.
const char *nameOf(Opening screen)
{
    switch (screen) {
    case Opening::Closet:
        return "closet";
    case Opening::Tags:
        return "tags";
    case Opening::Lenses:
        return "lenses";
    case Opening::Chat:
        return "chat";
    case Opening::Settings:
        return "settings";
    case Opening::Welcome:
        return "welcome";
    case Opening::Piece:
        return "piece";
    case Opening::Lens:
        return "lens";
    case Opening::Result:
        return "result";
    case Opening::Add:
        return "add";
    case Opening::Edit:
        return "edit";
    case Opening::Inbox:
        return "inbox";
    case Opening::RemoveQuestion:
        return "remove question";
    case Opening::Picker:
        return "picker";
    case Opening::DeleteLensQuestion:
        return "delete lens question";
    case Opening::Wizard:
        return "wizard";
    case Opening::ClearEverythingQuestion:
        return "clear everything question";
    case Opening::TagGridTile:
        return "a tile of the tags page";
    case Opening::LookPiece:
        return "a piece of a look";
    }
    return "";
}

// Row tags for focusStaysOnTheScreenAfterTheControlGoes.
const char *nameOf(Going going)
{
    switch (going) {
    case Going::RemoveAPiece:
        return "remove a piece";
    case Going::DiscardAnInboxDraft:
        return "discard an inbox draft";
    case Going::DiscardTheInboxsLastDraft:
        return "discard the inbox's last draft";
    case Going::DeleteALens:
        return "delete a lens";
    case Going::StopInTheChat:
        return "stop in the chat";
    case Going::TryTheNewLens:
        return "try the new lens";
    case Going::SaveTheEditFormByReturnOpenedByKey:
        return "save the edit form by return, opened by key";
    case Going::SaveTheEditFormByReturnOpenedByClick:
        return "save the edit form by return, opened by click";
    case Going::BackFromAPiece:
        return "back from a piece";
    case Going::RemoveATagByItsCross:
        return "remove a tag by its cross";
    case Going::RemoveAColourSlotByItsCross:
        return "remove a colour slot by its cross";
    case Going::RemoveAWaitingPhotoByItsCross:
        return "remove a waiting photo by its cross";
    }
    return "";
}

// The screens walked with the local model chosen before the window opens.
bool onTheLocalModel(Screen screen)
{
    // Tests check this before openWindow(), so the backend set on the settings is already in place
    // when the window is built.
    return screen == Screen::SettingsLocalModel || screen == Screen::AddressHelpPopover;
}

// Shorthand used throughout for the widget that now has the application's keyboard focus, or null.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// The object name, else the class name, plus the accessible name in quotes; a tag's cross reads as
// removeTag "Remove office". Failure messages are built from it.
QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                  : widget->objectName();
    if (!widget->accessibleName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget->accessibleName());
    return name;
}

// A control the user types in: it shows where the typing goes whichever way
// it took the focus, as every field does.
bool isField(const QWidget *widget)
{
    // Each editor counts only when it is not read-only, so a read-only text view is held to the
    // key-against-pointer test in auditStop.
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

// The widget that draws the focus of a control: the frame a field hands
// it on from, or the panel that frames a field.
QWidget *drawnBy(QWidget *widget)
{
    // Climbs while the parent hands its focus to this widget as focusProxy, never onto a window. A
    // field proxied by its frame therefore yields the frame.
    QWidget *shown = widget;
    while (shown->parentWidget() && !shown->parentWidget()->isWindow() &&
           shown->parentWidget()->focusProxy() == shown)
        shown = shown->parentWidget();
    // For a field, a Panel ancestor whose framedField() is this field wins over the proxy holder,
    // since the panel is what draws round it.
    if (isField(widget)) {
        for (QWidget *w = shown->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
            if (auto *panel = qobject_cast<Panel *>(w); panel && panel->framedField() == widget)
                return panel;
        }
    }
    return shown;
}

QRect areaAround(QWidget *widget)
{
    // The drawing widget's rectangle in window coordinates, grown by ringReach on every side and
    // cut at the window's edges. With reach r, an 80x30 control at (100,50) gives an area at
    // (100-r,50-r) of (80+2r)x(30+2r).
    QWidget *shown = drawnBy(widget);
    QWidget *top = shown->window();
    return QRect(shown->mapTo(top, QPoint(0, 0)), shown->size())
               .adjusted(-ringReach, -ringReach, ringReach, ringReach) &
           top->rect();
}

QImage grabAround(QWidget *widget, const QRect &area)
{
    // The window is grabbed, not the widget, so a ring that an ancestor draws outside the widget's
    // own rectangle is in the picture. RGB32 lets compare() read each scanline as QRgb values.
    return widget->window()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

bool nearColour(QRgb pixel, const QColor &colour)
{
    // The sum of the three channel distances must stay under 40. Against an accent of (20,20,45),
    // a pixel of (10,20,30) scores 10+0+15=25 and counts as accent.
    return qAbs(qRed(pixel) - colour.red()) + qAbs(qGreen(pixel) - colour.green()) +
               qAbs(qBlue(pixel) - colour.blue()) <
           40;
}

struct Difference
{
    // Pixels that differ between the two grabs.
    int changed = 0;
    int accent = 0; // of the changed pixels, those in the accent (the ring's colour)
};

// Walks only the overlap of the two images, pixel by pixel. Only a changed pixel can count as
// accent, so accent never exceeds changed.
Difference compare(const QImage &shown, const QImage &plain)
{
    Difference out;
    const QColor accent = Theme::accent().color();
    for (int y = 0; y < shown.height() && y < plain.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(plain.constScanLine(y));
        for (int x = 0; x < shown.width() && x < plain.width(); ++x) {
            if (a[x] == b[x])
                continue;
            ++out.changed;
            if (nearColour(a[x], accent))
                ++out.accent;
        }
    }
    return out;
}

// Why the widget is not in sight, or empty when it is: hidden, or cut off
// by something it sits in (a scroll area's viewport, the sheet, the
// window). A control larger than what holds it must fill what it can.
QString outOfSight(QWidget *widget)
{
    // A hidden widget or one under a hidden ancestor fails before any geometry is read.
    if (!widget->isVisible())
        return QStringLiteral("hidden");
    // Starts in the widget's own coordinates; each turn of the loop moves the rectangle into its
    // holder's coordinates.
    QRect rect(QPoint(0, 0), widget->size());
    for (QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        QWidget *holder = w->parentWidget();
        rect.translate(w->pos());
        const QRect room = holder->rect();
        const QRect seen = rect & room;
        // Allows one pixel of slack in each direction. A 300-high list in a 200-high viewport that
        // shows 200 rows of it passes, since 200 is at least min(300,200)-1=199; showing only 150
        // fails.
        if (seen.width() < qMin(rect.width(), room.width()) - 1 ||
            seen.height() < qMin(rect.height(), room.height()) - 1)
            return QStringLiteral("out of sight of %1 (%2 of its %3x%4 seen)")
                .arg(describe(holder))
                .arg(seen.isEmpty() ? QStringLiteral("nothing")
                                    : QStringLiteral("%1x%2").arg(seen.width()).arg(seen.height()))
                .arg(rect.width())
                .arg(rect.height());
    }
    return {};
}

// Reading order of two stops: -1 when `a` is read first, 1 when `b` is, 0
// when neither is (one holds the other, or they overlap). The two are
// compared as the widgets that hold them side by side in their nearest
// common container, so a column is read down before the one beside it, and
// a row left to right before the row under it.
int readingOrder(QWidget *a, QWidget *b)
{
    // A widget and its own ancestor or descendant have no order; auditStop and the walk treat 0 as
    // no fault.
    if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a))
        return 0;
    // Climbs from `a` until the parent holds `b`, which leaves fromA as the child of the nearest
    // common container.
    QWidget *fromA = a;
    while (fromA->parentWidget() && !fromA->parentWidget()->isAncestorOf(b))
        fromA = fromA->parentWidget();
    QWidget *common = fromA->parentWidget();
    // No common parent, as for stops in two windows such as a popover and its page, gives no
    // order.
    if (!common)
        return 0;
    // `b` lies under `common` by construction, so this climb ends on common's child that holds
    // `b`.
    QWidget *fromB = b;
    while (fromB->parentWidget() != common)
        fromB = fromB->parentWidget();
    const QRect ra = fromA->geometry();
    const QRect rb = fromB->geometry();
    // Rows are judged first. With `a` at y 0..39 (bottom 39), a `b` whose top is 36 is at or past
    // 39-4=35 and reads after it.
    if (rb.top() >= ra.bottom() - lineSlack)
        return -1;
    if (ra.top() >= rb.bottom() - lineSlack)
        return 1;
    // Only stops that share a line are compared left to right, with the same slack.
    if (rb.left() >= ra.right() - lineSlack)
        return -1;
    if (ra.left() >= rb.right() - lineSlack)
        return 1;
    // Both overlap in rows and columns by more than the slack.
    return 0;
}

} // namespace

void TestKeyboardAudit::initTestCase()
{
    // Set once for every test function, before any window is made.
    Theme::setReducedMotion(true);
    // A caret that does not blink draws the same in every grab.
    QApplication::setCursorFlashTime(0);
}

void TestKeyboardAudit::init()
{
    // A fresh server for each row, listening before the bed that may point the window at it is
    // built; either QVERIFY failing ends the row.
    m_server = std::make_unique<ScriptedModelServer>();
    QVERIFY(m_server->isListening());
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    // An empty screen is walked on an empty closet.
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("empty")))
        return;
    // Tagged, so a piece's page and its edit form show their tag chips.
    auto tagged = [](Garment::Row row, const QStringList &tags) {
        row.tags = tags;
        return row;
    };
    // Three pieces at minutes 1 to 3; openResult() needs at least three, and the tagged ones give
    // the tag pages and chips something to show.
    QVERIFY(
        m_bed->addPiece(tagged(WindowTestBed::pieceRow(QStringLiteral("Linen shirt"), GarmentCategory::Tops,
                                                       {QStringLiteral("#f2ead8")}, 1),
                               {QStringLiteral("summer")})));
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Wool trousers"), GarmentCategory::Bottoms,
                                                    {QStringLiteral("#3b4a5c")}, 2)));
    QVERIFY(m_bed->addPiece(
        tagged(WindowTestBed::pieceRow(QStringLiteral("Rust cardigan"), GarmentCategory::Outer,
                                       {QStringLiteral("#b16a4a")}, 3),
               {QStringLiteral("everyday"), QStringLiteral("office")})));
}

void TestKeyboardAudit::cleanup()
{
    // The bed with its window and store goes first, then the server it was pointed at.
    m_bed.reset();
    m_server.reset();
}

// A zero-time timer fires only after what was already queued has run. QTRY_VERIFY spins the event
// loop until the flag flips, failing the test after QTRY's default wait.
void TestKeyboardAudit::waitATurn()
{
    bool turned = false;
    QTimer::singleShot(0, qApp, [&turned] { turned = true; });
    QTRY_VERIFY(turned);
}

void TestKeyboardAudit::pointerLast()
{
    // Zero positions and no widget: sendEvent delivers at once and synchronously, so the watch has
    // seen the pointer by the next line.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &release);
}

void TestKeyboardAudit::keyboardLast()
{
    // F35 is sent as a press and then a release, matching pointerLast()'s press and release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F35, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &release);
}

// Menus and a combo box's drop-down list are popups too but are not counted; the first other
// visible popup window is returned.
QWidget *TestKeyboardAudit::popover()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && (top->windowType() == Qt::Popup) && !top->inherits("QMenu") &&
            !top->inherits("QComboBoxPrivateContainer"))
            return top;
    return nullptr;
}

QWidget *TestKeyboardAudit::screen() const
{
    // A popover is its own window and comes before any sheet, since the keyboard is in it while it
    // is up.
    if (QWidget *up = popover())
        return up;
    if (QDialog *sheet = layer()->topSheet())
        return sheet;
    // The page with its header (the back button), not the sidebar.
    QWidget *page = content()->currentPage();
    // Climbs from the page to the PageFrame around it, so the header's controls count as part of
    // the screen; without a frame, the page itself.
    for (QWidget *w = page; w; w = w->parentWidget())
        if (qobject_cast<PageFrame *>(w))
            return w;
    return page;
}

CustomLensPtr TestKeyboardAudit::addCustomLens()
{
    // A fresh lens record each call, all with the same name and prompt; every caller calls it once
    // per window.
    auto record =
        std::make_shared<CustomLens>(QStringLiteral("Rainy days"), QStringLiteral("For wet commutes"),
                                     QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                     QStringLiteral("cloud.sun"), ResultKind::Outfit);
    return m_bed->store().insert(record) && m_bed->store().save() ? record : nullptr;
}

GarmentPtr TestKeyboardAudit::addDraft(const QString &name, const QString &status, int minute)
{
    // The status string decides how the draft shows in the inbox; the tests use "review" and
    // "error".
    Garment::Row row =
        WindowTestBed::pieceRow(name, GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, minute, status);
    row.tags = {QStringLiteral("everyday")};
    return m_bed->addPiece(std::move(row));
}

bool TestKeyboardAudit::addMessage(const QString &role, const QString &text, int minute,
                                   const QList<ChatCard> &cards)
{
    // Empty lists for the message's other two fields; the date comes from WindowTestBed::minute(),
    // so messages sort by the minute given.
    auto message = std::make_shared<ChatMessage>(role, text, QStringList(), QStringList());
    message->setCreatedAt(WindowTestBed::minute(minute));
    // Cards are set before the insert, so a card list the message refuses stores nothing.
    if (!cards.isEmpty() && !message->setCards(cards))
        return false;
    return m_bed->store().insert(message) && m_bed->store().save();
}

ChatEngine *TestKeyboardAudit::draftWhileAnswering(const QString &draft)
{
    // The answer pauses 3000 ms before "Late." and the end, which keeps the engine working while
    // the draft is typed.
    m_server->queueStream(SseScript().pause(3000).content(QStringLiteral("Late.")).done());
    content()->setSection(AppSection::Chat);
    ChatEngine *engine = content()->chatEngine();
    // Each step returns null on failure, so callers QVERIFY only the engine.
    if (!engine || !focusByKey(QStringLiteral("composerField")))
        return nullptr;
    QTest::keyClicks(focused(), QStringLiteral("Hello"));
    if (!focusByKey(QStringLiteral("sendButton")))
        return nullptr;
    pressSpace();
    // Waits up to qWaitFor's default 5 s for the engine to work and exactly one chat request to
    // arrive, so the draft is typed during a reply.
    if (!QTest::qWaitFor([&] {
            return engine->isWorking() &&
                   m_server->requestsTo(QStringLiteral("/chat/completions")).size() == 1;
        }))
        return nullptr;
    // Back to the message box by key; the send button has turned into Stop meanwhile.
    if (!focusByKey(QStringLiteral("composerField")))
        return nullptr;
    QTest::keyClicks(focused(), draft);
    return engine;
}

bool TestKeyboardAudit::focusByKey(const QString &objectName)
{
    // A popover is a window of its own. Of several, the first in the
    // window's order, so each run presses the same one.
    QWidget *control = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // Searches every visible top-level window, the main window and any popover, and keeps the
        // first visible match.
        for (QWidget *w : top->findChildren<QWidget *>(objectName))
            if (w->isVisible() && !control)
                control = w;
    }
    if (!control) {
        qWarning("no visible %s", qPrintable(objectName));
        return false;
    }
    // Tab's reason plus keyboardLast() is what a real Tab looks like to the focus ring and to the
    // focus rules.
    control->setFocus(Qt::TabFocusReason);
    keyboardLast();
    // False when the control refused the focus, for example when it is disabled or takes no
    // keyboard focus.
    return focused() == control;
}

void TestKeyboardAudit::pressSpace()
{
    // Sent to whatever has the focus now, as a user's Space would be.
    QTest::keyClick(focused(), Qt::Key_Space);
}

bool TestKeyboardAudit::openWizardAt(WizardStep step)
{
    // The wizard is always reached from the lenses page's createLensCard, by mouse.
    content()->setSection(AppSection::Lenses);
    if (!m_bed->click(QStringLiteral("createLensCard")))
        return false;
    auto *wizard = qobject_cast<CreateLensWizard *>(layer()->topSheet());
    if (!wizard)
        return false;
    if (step == WizardStep::Describe)
        return true;
    auto click = [wizard](const QString &name) {
        auto *button = wizard->findChild<QAbstractButton *>(name);
        // A hidden or disabled button counts as a failed step instead of a click that does
        // nothing.
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    };
    // The first example fills the description, and analyze reads it; both must be clickable.
    if (!click(QStringLiteral("lensWizardExample0")) || !click(QStringLiteral("lensWizardAnalyze")))
        return false;
    // The reading shows for a moment of its own, however fast it is.
    if (!QTest::qWaitFor([wizard] { return wizard->state().step == WizardStep::Review; }, 15'000))
        return false;
    if (step == WizardStep::Review)
        return true;
    // Each later step is a click plus a check that the wizard reached the next step at once.
    if (!click(QStringLiteral("lensWizardLooksGood")) || wizard->state().step != WizardStep::Name)
        return false;
    if (step == WizardStep::Name)
        return true;
    return click(QStringLiteral("lensWizardSave")) && wizard->state().step == WizardStep::Done;
}

bool TestKeyboardAudit::openResult(ResultKind kind)
{
    const QList<GarmentPtr> pieces = content()->closetPieces();
    // Indices 0 to 2 are used below, so fewer than three pieces would index past the end.
    if (pieces.size() < 3)
        return false;
    LensResult result;
    result.kind = kind;
    result.title = QStringLiteral("Easy Saturday");
    result.note = QStringLiteral("Blues together.");
    // A look built from piece indices; for example {1, 2} lists the second and third pieces' ids.
    auto look = [&pieces](const QString &title, std::initializer_list<int> at) {
        LookRef ref;
        ref.title = title;
        for (int i : at)
            ref.pieces.append(pieces.at(i)->id());
        return ref;
    };
    // Fills only the part of the result that each kind shows: pieces and an alternate look,
    // flagged items, looks, or the palette's three pieces.
    switch (kind) {
    case ResultKind::Outfit:
        result.pieces = {pieces.at(0)->id(), pieces.at(1)->id()};
        result.alternates = {look(QStringLiteral("Cooler"), {1, 2})};
        break;
    case ResultKind::Edit:
        result.items = {EditItemRef{pieces.at(0)->id(), QStringLiteral("Two of these"), EditFlag::Duplicate},
                        EditItemRef{pieces.at(2)->id(), QStringLiteral("Not worn"), EditFlag::Dormant}};
        break;
    case ResultKind::Capsule:
        result.looks = {look(QStringLiteral("Monday"), {0, 1}), look(QStringLiteral("Tuesday"), {1, 2})};
        break;
    case ResultKind::Palette:
        result.pieces = {pieces.at(0)->id(), pieces.at(1)->id(), pieces.at(2)->id()};
        break;
    }
    std::optional<Lens> lens;
    // The first built-in lens of the same kind carries the result page.
    for (const Lens &builtIn : Lens::builtIns())
        if (builtIn.kind == result.kind && !lens)
            lens = builtIn;
    if (!lens)
        return false;
    content()->setSection(AppSection::Lenses);
    // Pushed on the lenses section's stack, so the back path leads to the lenses page.
    content()->navigator()->push(Route::result(*lens, result));
    return true;
}

bool TestKeyboardAudit::openRunningLens()
{
    // The model's answer is held back while the page is walked.
    if (!m_bed->useLocalModel(*m_server)) {
        qWarning("the local model never became ready");
        return false;
    }
    SseScript held;
    // Held 20 s before its "{}" answer, long enough that the page stays running while the walk
    // goes round.
    held.pause(20'000);
    m_server->queueStream(held.content(QStringLiteral("{}")).done());
    std::optional<Lens> planner;
    // The built-in lens with id "planner"; without it the screen cannot open.
    for (const Lens &builtIn : Lens::builtIns())
        if (builtIn.id == QLatin1String("planner"))
            planner = builtIn;
    if (!planner)
        return false;
    content()->setSection(AppSection::Lenses);
    content()->navigator()->push(Route::lensIntro(*planner, false));
    // The planner runs for an occasion.
    auto *occasion = m_bed->find<QLineEdit>(QStringLiteral("occasionField"));
    if (!occasion)
        return false;
    // The run needs an occasion, so the field is filled before Run is clicked.
    QTest::keyClicks(occasion, QStringLiteral("Picnic"));
    if (!m_bed->click(QStringLiteral("runButton")))
        return false;
    auto *page = qobject_cast<LensIntroView *>(content()->currentPage());
    // Up to 5 s for the page to report it is running.
    if (!page || !QTest::qWaitFor([page] { return page->isRunning(); }, 5000)) {
        qWarning("the lens never ran");
        return false;
    }
    return true;
}

bool TestKeyboardAudit::openChat()
{
    // A proposal card with id p1; its controls (proposalEdit, proposalSwatch0, proposalAdd) are
    // what other screens and tests press.
    ProposalDraft draft;
    draft.id = QStringLiteral("p1");
    draft.name = QStringLiteral("Rust scarf");
    draft.category = GarmentCategory::Outer;
    draft.colors = {QStringLiteral("#b16a4a"), QStringLiteral("#f2ead8")};
    draft.origin = QStringLiteral("conversation");
    // Stored before the chat section opens, so the chat loads both turns as it shows.
    if (!addMessage(QStringLiteral("user"), QStringLiteral("What goes with the rust cardigan?"), 10) ||
        !addMessage(QStringLiteral("assistant"), QStringLiteral("The linen shirt, and a scarf like this."),
                    11, {ChatCard::Proposal{draft, {}}}))
        return false;
    content()->setSection(AppSection::Chat);
    return true;
}

bool TestKeyboardAudit::openPopover(Screen on, const QString &button)
{
    if (!open(on) || !focusByKey(button))
        return false;
    pressSpace();
    // Space on the button, then up to 1 s for a popover window to appear.
    return QTest::qWaitFor([] { return popover() != nullptr; }, 1000);
}

bool TestKeyboardAudit::open(Screen screen)
{
    QWidget *window = m_bed->window();
    // A route to the first closet piece; open() builds it only on screens that run with seeded
    // pieces.
    auto firstPiece = [this] { return Route::garment(content()->closetPieces().first()->id()); };
    auto openInbox = [this, window] {
        // Ctrl+Shift+N on the window opens the inbox sheet; success means any sheet is on top.
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        return layer()->topSheet() != nullptr;
    };
    auto openLens = [this] {
        const CustomLensPtr lens = addCustomLens();
        if (!lens)
            return false;
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(lens->lens(), false));
        return true;
    };
    // A sheet opened by a click on a piece's or a lens's page.
    auto sheetOf = [this](const QString &opener) { return m_bed->click(opener) && layer()->topSheet(); };
    switch (screen) {
    case Screen::Closet:
    // The empty variants open exactly like the full ones; only init() differs for them.
    case Screen::ClosetEmpty:
        content()->setSection(AppSection::Closet);
        return true;
    case Screen::Piece:
        content()->setSection(AppSection::Closet);
        content()->navigator()->push(firstPiece());
        return true;
    case Screen::Tags:
    case Screen::TagsEmpty:
        content()->setSection(AppSection::Tags);
        return true;
    case Screen::Lenses:
    case Screen::LensesEmpty:
        content()->setSection(AppSection::Lenses);
        return true;
    case Screen::Lens:
    case Screen::LensEmpty:
        return openLens();
    case Screen::LensRunning:
        return openRunningLens();
    case Screen::ResultOutfit:
        return openResult(ResultKind::Outfit);
    case Screen::ResultEdit:
        return openResult(ResultKind::Edit);
    case Screen::ResultCapsule:
        return openResult(ResultKind::Capsule);
    case Screen::ResultPalette:
        return openResult(ResultKind::Palette);
    case Screen::Chat:
        return openChat();
    case Screen::ChatEmpty:
        content()->setSection(AppSection::Chat);
        return true;
    case Screen::Settings:
    case Screen::SettingsLocalModel:
        content()->setSection(AppSection::Settings);
        return true;
    case Screen::Welcome:
        content()->showWelcome();
        return true;
    case Screen::Add:
        // The add form comes up by its shortcut, not by a control.
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_N));
        return true;
    case Screen::Edit:
    case Screen::RemoveQuestion:
        content()->setSection(AppSection::Closet);
        content()->navigator()->push(firstPiece());
        // Edit and the remove question open from the same piece page, by different buttons.
        return sheetOf(screen == Screen::Edit ? QStringLiteral("editButton")
                                              : QStringLiteral("removeButton"));
    case Screen::Picker:
    case Screen::DeleteLensQuestion:
        // The picker and the delete question both need a stored custom lens and its page first.
        return openLens() && sheetOf(screen == Screen::Picker ? QStringLiteral("choosePiecesButton")
                                                              : QStringLiteral("deleteLensButton"));
    case Screen::WizardDescribe:
        return openWizardAt(WizardStep::Describe);
    case Screen::WizardReview:
        return openWizardAt(WizardStep::Review);
    case Screen::WizardName:
        return openWizardAt(WizardStep::Name);
    case Screen::WizardDone:
        return openWizardAt(WizardStep::Done);
    case Screen::Inbox:
        // The "review" draft shows a name field and the "error" draft a fill-in button, so both
        // kinds of row are walked.
        return addDraft(QStringLiteral("Green top"), QStringLiteral("review"), 20) &&
               addDraft(QStringLiteral("Unread top"), QStringLiteral("error"), 21) && openInbox();
    case Screen::InboxEmpty:
        return openInbox();
    case Screen::FillIn: {
        if (!addDraft(QStringLiteral("Unread top"), QStringLiteral("error"), 21) || !openInbox())
            return false;
        QDialog *inbox = layer()->topSheet();
        if (!focusByKey(QStringLiteral("draftFillIn")))
            return false;
        pressSpace();
        // Counts only when a new sheet covers the inbox, not when the inbox is still on top.
        return layer()->topSheet() && layer()->topSheet() != inbox;
    }
    case Screen::ClearEverythingQuestion:
        content()->setSection(AppSection::Settings);
        return sheetOf(QStringLiteral("clearEverything"));
    case Screen::AddFromChatProposal:
        return openChat() && sheetOf(QStringLiteral("proposalEdit"));
    case Screen::ChatToolsPopover:
        return openPopover(Screen::Chat, QStringLiteral("chatToolsButton"));
    case Screen::ChatInstructionsPopover:
        return openPopover(Screen::Chat, QStringLiteral("chatPromptButton"));
    case Screen::AddressHelpPopover:
        return openPopover(Screen::Settings, QStringLiteral("addressHelpButton"));
    case Screen::InstructionsEditor:
        // The instructions popover opens by Space on its button; then its editor takes the focus
        // as by Tab.
        if (!openChat() || !focusByKey(QStringLiteral("chatPromptButton")))
            return false;
        pressSpace();
        return focusByKey(QStringLiteral("promptEditor"));
    }
    // Reached only by a value outside the enumerators.
    return false;
}

QStringList TestKeyboardAudit::auditStop(QWidget *stop)
{
    QStringList faults;
    const QString name = describe(stop);
    // In sight: scrolled to, inside the sheet and the window.
    if (!QTest::qWaitFor([stop] { return outOfSight(stop).isEmpty(); }, 300)) {
        // What is out of sight draws nothing to look at.
        faults << QStringLiteral("%1: %2").arg(name, outOfSight(stop));
        return faults;
    }

    // Its focus drawn because the keyboard brought it there: what shows
    // after the key against the same focus after a press elsewhere. A field
    // shows where typing goes after a click too, so it is held to the ring
    // it draws against no focus at all: a caret alone is not enough.
    const QRect area = areaAround(stop);
    const QImage byKey = grabAround(stop, area);
    if (isField(stop)) {
        // Grabbed without focus, then the focus goes back by Tab's reason and the keyboard is
        // marked last again, so the walk goes on from this stop.
        stop->clearFocus();
        const QImage none = grabAround(stop, area);
        stop->setFocus(Qt::TabFocusReason);
        keyboardLast();
        const Difference drawn = compare(byKey, none);
        // At least seenPixels changed pixels must be in the accent. A caret alone changes a few
        // pixels, mostly not in the accent.
        if (drawn.accent < seenPixels)
            faults << QStringLiteral("%1: a field that draws no ring, %2 pixels differ, %3 in the accent")
                          .arg(name)
                          .arg(drawn.changed)
                          .arg(drawn.accent);
    } else {
        // The same stop keeps its focus; only what the watch saw last changes, so any difference
        // is the keyboard-only part of the drawing.
        pointerLast();
        const QImage byPointer = grabAround(stop, area);
        // Restored before the next Tab, so the next stop is reached with the keyboard last.
        keyboardLast();
        const Difference drawn = compare(byKey, byPointer);
        // Fewer than seenPixels changed pixels, for example 5, counts as no visible difference
        // between key and pointer focus.
        if (drawn.changed < seenPixels)
            faults << QStringLiteral("%1: draws the same focus by key as by pointer (%2 pixels differ)")
                          .arg(name)
                          .arg(drawn.changed);
    }
    // Checked after all the grabs, so a stop that gives up the focus while drawn is caught.
    if (focused() != stop)
        faults << QStringLiteral("%1: lost the focus while looked at").arg(name);
    return faults;
}

void TestKeyboardAudit::everyStopIsInSightDrawsItsFocusAndReadsInOrder_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<bool>("backwards"); // walked with Shift+Tab
    // 36 screens, each with a Tab row and a Shift+Tab row, plus the editor row below: 73 rows.
    for (const Screen screen : {Screen::Closet,
                                Screen::Piece,
                                Screen::Tags,
                                Screen::Lenses,
                                Screen::Lens,
                                Screen::LensRunning,
                                Screen::ResultOutfit,
                                Screen::ResultEdit,
                                Screen::ResultCapsule,
                                Screen::ResultPalette,
                                Screen::Chat,
                                Screen::Settings,
                                Screen::SettingsLocalModel,
                                Screen::Welcome,
                                Screen::Add,
                                Screen::Edit,
                                Screen::AddFromChatProposal,
                                Screen::Picker,
                                Screen::WizardDescribe,
                                Screen::WizardReview,
                                Screen::WizardName,
                                Screen::WizardDone,
                                Screen::Inbox,
                                Screen::FillIn,
                                Screen::RemoveQuestion,
                                Screen::DeleteLensQuestion,
                                Screen::ClearEverythingQuestion,
                                Screen::ChatToolsPopover,
                                Screen::ChatInstructionsPopover,
                                Screen::AddressHelpPopover,
                                Screen::ClosetEmpty,
                                Screen::TagsEmpty,
                                Screen::LensesEmpty,
                                Screen::LensEmpty,
                                Screen::ChatEmpty,
                                Screen::InboxEmpty}) {
        QTest::newRow(nameOf(screen)) << screen << false;
        // The tag keeps the screen's name first, so "closet, empty, Shift+Tab" still contains
        // "empty" for init().
        QTest::addRow("%s, Shift+Tab", nameOf(screen)) << screen << true;
    }
    // The chat's Instructions open in a popover that Tab leaves: its editor
    // is looked at alone.
    QTest::newRow("instructions editor") << Screen::InstructionsEditor << false;
}

void TestKeyboardAudit::everyStopIsInSightDrawsItsFocusAndReadsInOrder()
{
    QFETCH(Screen, screen);
    QFETCH(bool, backwards);
    // Set before openWindow(), so the window is built for the local model.
    if (onTheLocalModel(screen))
        m_bed->settings().setBackend(StylistBackend::Local);
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen));
    if (screen == Screen::InstructionsEditor) {
        // Only this one stop is audited; no Tab walk runs.
        const QStringList faults = auditStop(focused());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
        return;
    }
    // Laid out as the user first sees it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    waitATurn();

    // A page is walked from the sidebar's mark round the whole window; a
    // sheet or a popover from where it opened, round the sheet or popover.
    QPointer<QWidget> up = popover();
    if (up) {
        QVERIFY2(
            focused() && up->isAncestorOf(focused()),
            qPrintable(QStringLiteral("the popover opened with the focus on %1").arg(describe(focused()))));
    }
    // Inside a sheet or popover the walk starts where it opened; on a page it starts at the
    // sidebar's mark.
    QWidget *start = up || layer()->topSheet()
                         ? focused()
                         : content()->sidebar()->findChild<QWidget *>(QStringLiteral("sidebarMark"));
    QVERIFY2(start, "nowhere to start the walk");
    if (!up && !layer()->topSheet())
        start->setFocus(Qt::TabFocusReason);
    keyboardLast();

    QStringList faults;
    // A popover's only control hands Tab on to the button that opened it,
    // and the popover goes: it is looked at before the walk.
    if (up)
        faults << auditStop(start);
    bool leftPopover = false;
    // A popover may delete itself as it closes.
    const bool walksPopover = !up.isNull();
    QList<QPointer<QWidget>> stops;
    QWidget *from = start;
    // At most 150 Tabs, so a chain that never closes still ends.
    for (int i = 0; i < 150; ++i) {
        // The key goes to the previous stop, the widget that had the focus, as a real Tab would.
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *now = focused();
        if (!now) {
            faults << QStringLiteral("Tab from %1 put the focus nowhere").arg(describe(from));
            break;
        }
        if (walksPopover && (!up || !up->isAncestorOf(now))) {
            // Leaving on the very first Tab, from `start` with no stop recorded, is a popover
            // whose only control hands Tab back to its button; any later exit is a fault.
            if (!stops.isEmpty() || from != start)
                faults << QStringLiteral("Tab from %1 leaves the popover for %2")
                              .arg(describe(from), describe(now));
            leftPopover = true;
            break;
        }
        // Focus that does not move ends the walk, since more Tabs would repeat it.
        if (now == from) {
            faults << QStringLiteral("Tab stays on %1").arg(describe(from));
            break;
        }
        // A stop met again before `start` means the chain loops without the starting control.
        if (now != start && stops.contains(now)) {
            faults << QStringLiteral("the chain goes round without coming back to %1").arg(describe(start));
            break;
        }
        stops.append(now);
        faults << auditStop(now);
        // Back at the start: the ring is closed, and `start` is the last entry of stops.
        if (now == start)
            break;
        from = now;
    }
    QVERIFY2(!stops.isEmpty() || leftPopover, "Tab went nowhere");
    // Reported only when nothing else failed, since an earlier break also leaves the chain short.
    if (!leftPopover && stops.constLast() != start && faults.isEmpty())
        faults << QStringLiteral("Tab never came back to %1").arg(describe(start));

    // Reading order: the chain goes round once, so one step back up is
    // the way round, into the stop read first; any other is out of order.
    // Shift+Tab reads it from the end.
    QList<QWidget *> chain;
    // Stops deleted during the walk, for example inside a closed popover, drop out here.
    for (const QPointer<QWidget> &stop : std::as_const(stops))
        if (stop)
            chain.append(stop);
    if (backwards)
        std::reverse(chain.begin(), chain.end());
    if (chain.size() > 1) {
        // The stop read before every other: each stop that reads before the current pick replaces
        // it.
        QWidget *first = chain.first();
        for (QWidget *stop : std::as_const(chain))
            if (readingOrder(stop, first) < 0)
                first = stop;
        // Each stop is compared with the one before it, the first with the last, since the chain
        // is a ring. For a ring A, C, B whose reading order is A, B, C: (B,A) is skipped since A
        // comes first, (A,C) passes, and (C,B) reports B read before C.
        for (qsizetype i = 0; i < chain.size(); ++i) {
            QWidget *before = chain.at((i + chain.size() - 1) % chain.size());
            QWidget *after = chain.at(i);
            if (after != first && readingOrder(before, after) > 0)
                faults << QStringLiteral("%1 comes after %2 but is read before it")
                              .arg(describe(after), describe(before));
        }
    }

    QStringList walked;
    for (QWidget *stop : std::as_const(chain))
        walked << describe(stop);
    // The walked chain, in walking order after any reversal, goes to the log for every row,
    // passing or not.
    qInfo("%s: %s", nameOf(screen), qPrintable(walked.join(QStringLiteral(" > "))));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::focusStaysOnTheScreenAfterTheControlGoes_data()
{
    QTest::addColumn<Going>("action");
    // The control that started the flow, when it is still there to go back
    // to; else any control of the screen will do.
    QTest::addColumn<QString>("backTo");
    // Empty names accept any enabled, visible control of the screen; only the edit form and the
    // tile return ask for a particular control.
    const std::pair<Going, const char *> rows[] = {
        {Going::RemoveAPiece, ""},
        {Going::DiscardAnInboxDraft, ""},
        {Going::DiscardTheInboxsLastDraft, ""},
        {Going::DeleteALens, ""},
        {Going::StopInTheChat, ""},
        {Going::TryTheNewLens, ""},
        {Going::SaveTheEditFormByReturnOpenedByKey, "editButton"},
        {Going::SaveTheEditFormByReturnOpenedByClick, "editButton"},
        {Going::BackFromAPiece, "closetGrid"},
        {Going::RemoveATagByItsCross, ""},
        {Going::RemoveAColourSlotByItsCross, ""},
        {Going::RemoveAWaitingPhotoByItsCross, ""},
    };
    // Each row's tag comes from nameOf(Going).
    for (const auto &[action, backTo] : rows)
        QTest::newRow(nameOf(action)) << action << QString::fromLatin1(backTo);
}

void TestKeyboardAudit::focusStaysOnTheScreenAfterTheControlGoes()
{
    QFETCH(Going, action);
    QFETCH(QString, backTo);
    QVERIFY(m_bed->openWindow());
    switch (action) {
    case Going::RemoveAPiece:
        QVERIFY(open(Screen::Piece));
        QVERIFY(focusByKey(QStringLiteral("removeButton")));
        pressSpace();
        QVERIFY(layer()->topSheet());
        QVERIFY(focusByKey(QStringLiteral("alertRemove")));
        pressSpace();
        // From three seeded pieces down to two once the remove is confirmed.
        QTRY_COMPARE(content()->closetPieces().size(), 2);
        break;
    case Going::DiscardAnInboxDraft:
    case Going::DiscardTheInboxsLastDraft: {
        QVERIFY(addDraft(QStringLiteral("Green top"), QStringLiteral("review"), 20));
        if (action == Going::DiscardAnInboxDraft)
            QVERIFY(addDraft(QStringLiteral("Blue top"), QStringLiteral("review"), 21));
        QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        auto *inbox = qobject_cast<InboxView *>(layer()->topSheet());
        QVERIFY(inbox);
        // Counted after the inbox opened, so the check below is for exactly one draft gone.
        const qsizetype before = content()->inboxDrafts().size();
        // The first draft's, so the one below moves up into its place.
        QAbstractButton *discard =
            inbox->rows().first()->findChild<QAbstractButton *>(QStringLiteral("draftDiscard"));
        QVERIFY(discard);
        discard->setFocus(Qt::TabFocusReason);
        keyboardLast();
        pressSpace();
        // A confirming alert, if one came up over the inbox, is answered by Space on alertConfirm.
        if (layer()->topSheet() != inbox && focusByKey(QStringLiteral("alertConfirm")))
            pressSpace();
        QTRY_COMPARE(content()->inboxDrafts().size(), before - 1);
        // The inbox must still be on top after the discard.
        QCOMPARE(layer()->topSheet(), inbox);
        break;
    }
    case Going::DeleteALens:
        QVERIFY(open(Screen::Lens));
        QVERIFY(focusByKey(QStringLiteral("deleteLensButton")));
        pressSpace();
        QVERIFY(layer()->topSheet());
        QVERIFY(focusByKey(QStringLiteral("alertDelete")));
        pressSpace();
        QTRY_VERIFY(m_bed->store().customLenses().isEmpty());
        break;
    case Going::StopInTheChat:
        QVERIFY(open(Screen::Chat));
        // The engine is set to working directly, so Stop shows without a real request.
        content()->chatEngine()->setIsWorking(true);
        QVERIFY(focusByKey(QStringLiteral("stopButton")));
        pressSpace();
        QVERIFY(!content()->chatEngine()->isWorking());
        break;
    case Going::TryTheNewLens:
        QVERIFY(openWizardAt(WizardStep::Done));
        QVERIFY(focusByKey(QStringLiteral("lensWizardTryIt")));
        pressSpace();
        QTRY_VERIFY(!layer()->topSheet());
        break;
    case Going::SaveTheEditFormByReturnOpenedByKey:
    case Going::SaveTheEditFormByReturnOpenedByClick:
        QVERIFY(open(Screen::Piece));
        if (action == Going::SaveTheEditFormByReturnOpenedByClick) {
            QVERIFY(m_bed->click(QStringLiteral("editButton")));
        } else {
            QVERIFY(focusByKey(QStringLiteral("editButton")));
            pressSpace();
        }
        QVERIFY(layer()->topSheet());
        QVERIFY(focusByKey(QStringLiteral("nameField")));
        // Typed at the caret, after the focus came in by key, so the name changes and Return has
        // something to save.
        QTest::keyClicks(focused(), QStringLiteral(" (washed)"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_VERIFY(!layer()->topSheet());
        break;
    case Going::BackFromAPiece: {
        // Opened from its tile by keyboard.
        QVERIFY(open(Screen::Closet));
        auto *grid = m_bed->find<ClosetGridView>(QStringLiteral("closetGrid"));
        // Needs a second tile, since the grid's current row is set to 1.
        QVERIFY(grid && grid->model()->rowCount() > 1);
        QVERIFY(focusByKey(QStringLiteral("closetGrid")));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(!content()->navigator()->path().isEmpty());
        // Sent to whatever the piece page focused, as the user's next key would be.
        QTest::keyClick(focused(), Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(content()->navigator()->path().isEmpty());
        break;
    }
    case Going::RemoveATagByItsCross: {
        const GarmentPtr piece = content()->closetPieces().first();
        // Two tags, so the page still shows a cross after one goes.
        QVERIFY(closetchanges::setTags(m_bed->store(), piece,
                                       {QStringLiteral("everyday"), QStringLiteral("work")}));
        QVERIFY(open(Screen::Piece));
        QVERIFY(focusByKey(QStringLiteral("removeTag")));
        pressSpace();
        QTRY_COMPARE(piece->tags().size(), 1);
        break;
    }
    case Going::RemoveAColourSlotByItsCross:
        // A slot shows its cross while another colour is left.
        content()->closetPieces().first()->setColors({QStringLiteral("#f2ead8"), QStringLiteral("#3b4a5c")});
        QVERIFY(m_bed->store().save());
        QVERIFY(open(Screen::Edit));
        QVERIFY(focusByKey(QStringLiteral("colourSlotRemove0")));
        pressSpace();
        QTRY_VERIFY(!m_bed->find<QWidget>(QStringLiteral("colourSlotRemove0")) ||
                    !m_bed->find<QWidget>(QStringLiteral("colourSlotRemove0"))->isVisible());
        break;
    case Going::RemoveAWaitingPhotoByItsCross: {
        QVERIFY(open(Screen::Chat));
        auto *chat = qobject_cast<ChatView *>(content()->currentPage());
        QVERIFY(chat);
        // A small solid image is written into the bed's files and imported as one waiting photo.
        QImage photo(32, 32, QImage::Format_RGB32);
        photo.fill(QColor(QStringLiteral("#b16a4a")));
        const QString path = m_bed->filePath(QStringLiteral("scarf.png"));
        QVERIFY(photo.save(path));
        QCOMPARE(chat->importFiles({path}).added.size(), 1);
        // The photo's cross appears after the import has been processed.
        QTRY_VERIFY(m_bed->find<QWidget>(QStringLiteral("pendingRemove1")));
        QVERIFY(focusByKey(QStringLiteral("pendingRemove1")));
        pressSpace();
        QTRY_VERIFY(!m_bed->find<QWidget>(QStringLiteral("pendingRemove1")) ||
                    !m_bed->find<QWidget>(QStringLiteral("pendingRemove1"))->isVisible());
        break;
    }
    }

    // The checks run in this order and the first that fails names the reason: no focus, focus
    // outside screen(), disabled, the wrong control, out of sight.
    auto fault = [this, &backTo]() -> QString {
        QWidget *now = focused();
        QWidget *holder = screen();
        if (!now)
            return QStringLiteral("the focus is nowhere");
        if (!holder || !holder->isAncestorOf(now))
            return QStringLiteral("the focus is on %1, outside %2").arg(describe(now), describe(holder));
        if (!now->isEnabled())
            return QStringLiteral("the focus is on %1, which is disabled").arg(describe(now));
        if (!backTo.isEmpty() && now->objectName() != backTo)
            return QStringLiteral("the focus is on %1, not back on %2").arg(describe(now), backTo);
        const QString sight = outOfSight(now);
        return sight.isEmpty() ? QString()
                               : QStringLiteral("the focus is on %1, %2").arg(describe(now), sight);
    };
    // Up to 1 s for the focus to settle; the failure message calls fault() again for the state at
    // that moment.
    const bool settled = QTest::qWaitFor([&fault] { return fault().isEmpty(); }, 1000);
    QVERIFY2(settled, qPrintable(fault()));
}

namespace {

// The section of the sidebar a screen is, if it is one.
std::optional<AppSection> sectionOf(Opening screen)
{
    // Only the five sidebar sections map; every other opening gives nullopt.
    switch (screen) {
    case Opening::Closet:
        return AppSection::Closet;
    case Opening::Tags:
        return AppSection::Tags;
    case Opening::Lenses:
        return AppSection::Lenses;
    case Opening::Chat:
        return AppSection::Chat;
    case Opening::Settings:
        return AppSection::Settings;
    default:
        return std::nullopt;
    }
}

// The sidebar's row that chooses the screen (its mark the welcome page), or
// empty when the screen is not a section.
QString sectionRow(Opening screen)
{
    // The mark stands for the welcome page. Other sections map to "sidebarRow_" plus the section's
    // raw value, for example sidebarRow_closet.
    if (screen == Opening::Welcome)
        return QStringLiteral("sidebarMark");
    const std::optional<AppSection> section = sectionOf(screen);
    return section ? QStringLiteral("sidebarRow_") + appsection::rawValue(*section) : QString();
}

QString roleName(QAccessible::Role role)
{
    // Names for the roles the checks report; any other role prints as its number in hexadecimal.
    switch (role) {
    case QAccessible::Button:
        return QStringLiteral("push button");
    case QAccessible::CheckBox:
        return QStringLiteral("check box");
    case QAccessible::RadioButton:
        return QStringLiteral("radio button");
    case QAccessible::PageTab:
        return QStringLiteral("page tab");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::Client:
        return QStringLiteral("filler");
    default:
        return QString::number(int(role), 16);
    }
}

// The widgets under `root` shown now whose object name is `pattern`, or
// starts with it when it ends in "*".
QList<QWidget *> shownMatching(QWidget *root, const QString &pattern)
{
    // "density*" matches every shown widget whose name starts with "density"; a name without "*"
    // must match whole.
    const bool prefix = pattern.endsWith(QLatin1Char('*'));
    const QString stem = prefix ? pattern.chopped(1) : pattern;
    QList<QWidget *> out;
    // findChildren searches the whole subtree, so controls nested in frames are found.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool named = prefix ? w->objectName().startsWith(stem) : w->objectName() == stem;
        if (named && w->isVisible())
            out.append(w);
    }
    return out;
}

// What assistive technology is told of one control's check state against
// what it shows; empty when they agree.
QString checkStateFault(QWidget *widget, QAccessibleInterface *iface)
{
    // Only buttons carry a shown check state here; any other widget passes.
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (!button)
        return {};
    const QAccessible::State state = iface->state();
    // Checkability is checked first; only when it agrees is the checked state compared, so at most
    // one fault comes back.
    if (state.checkable != button->isCheckable())
        return QStringLiteral("%1: checkable %2 but heard as %3")
            .arg(describe(widget))
            .arg(button->isCheckable())
            .arg(state.checkable);
    if (bool(state.checked) != button->isChecked())
        return QStringLiteral("%1: checked %2 but heard as %3")
            .arg(describe(widget))
            .arg(button->isChecked())
            .arg(state.checked);
    return {};
}

} // namespace

LensRunPtr TestKeyboardAudit::addOutfitRun(const CustomLensPtr &lens)
{
    LensResult result;
    result.kind = ResultKind::Outfit;
    result.title = QStringLiteral("A dry commute");
    result.note = QStringLiteral("Layers that shrug off a shower.");
    // Every closet piece goes into the outfit, so the result page has tiles to show.
    for (const GarmentPtr &piece : content()->closetPieces())
        result.pieces.append(piece->id());
    auto run = std::make_shared<LensRun>(lens->lens().id, result);
    return m_bed->store().insert(run) && m_bed->store().save() ? run : nullptr;
}

bool TestKeyboardAudit::openTile(int row, bool byKey, Qt::Key key, Hold hold)
{
    auto *grid = m_bed->find<ClosetGridView>(QStringLiteral("closetGrid"));
    // A row past the grid's end fails before any click or key.
    if (!grid || grid->model()->rowCount() <= row)
        return false;
    const QModelIndex index = grid->model()->index(row, 0);
    if (byKey) {
        if (!focusByKey(QStringLiteral("closetGrid")))
            return false;
        // The current item is set after the grid takes the focus, so the key acts on this tile.
        grid->setCurrentIndex(index);
        press(key, Qt::NoModifier, hold);
    } else {
        // A click goes through no press(), so the snapshot for m_beforeKey is taken here.
        m_beforeKey = Saved::of(*m_bed);
        // Scrolled first, so the centre of the tile's visual rectangle lies inside the viewport
        // the click goes to.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
    }
    // Up to 1 s for a page to be pushed on the navigator.
    return QTest::qWaitFor([this] { return !content()->navigator()->path().isEmpty(); }, 1000);
}

bool TestKeyboardAudit::openFrom(Opening screen, bool byKey, Qt::Key key, Hold hold)
{
    // Presses the control that opens the screen as a user does.
    auto pressOn = [this, byKey, key, hold](const QString &opener) {
        if (!byKey) {
            // The snapshot comes before the click, as press() takes one before a key.
            m_beforeKey = Saved::of(*m_bed);
            return m_bed->click(opener);
        }
        if (!focusByKey(opener))
            return false;
        // Space when no key was given, the way a button is pressed by keyboard.
        press(key == Qt::Key_unknown ? Qt::Key_Space : key, Qt::NoModifier, hold);
        return true;
    };
    auto shortcut = [this, hold](Qt::KeyboardModifiers modifiers) {
        // A held shortcut goes through press(), which sends the repeats; a single one goes as a
        // key sequence to the window.
        if (hold.repeats > 0) {
            press(Qt::Key_N, modifiers, hold);
            return;
        }
        m_beforeKey = Saved::of(*m_bed);
        QTest::keySequence(m_bed->window(), QKeySequence(modifiers | Qt::Key_N));
    };
    auto openLens = [this] {
        const CustomLensPtr lens = addCustomLens();
        if (!lens)
            return false;
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(lens->lens(), false));
        return true;
    };
    switch (screen) {
    case Opening::Closet:
    case Opening::Tags:
    case Opening::Lenses:
    case Opening::Chat:
    case Opening::Settings:
    case Opening::Welcome:
        // The tags page lists the closet's tags.
        if (screen == Opening::Tags &&
            !closetchanges::setTags(m_bed->store(), content()->closetPieces().first(),
                                    {QStringLiteral("work")}))
            return false;
        // From another section, its page holding the focus as a page does
        // when the window opens.
        content()->setSection(screen == Opening::Tags ? AppSection::Closet : AppSection::Tags);
        content()->currentPage()->setFocus(Qt::OtherFocusReason);
        return pressOn(sectionRow(screen));
    case Opening::Piece:
        content()->setSection(AppSection::Closet);
        // Return when no key was given, the way an item is opened by keyboard.
        return openTile(0, byKey, key == Qt::Key_unknown ? Qt::Key_Return : key, hold);
    case Opening::Lens:
        content()->setSection(AppSection::Lenses);
        // By mouse, the list is reached by a click on its section, which
        // leaves the focus there.
        if (!byKey && !m_bed->click(sectionRow(Opening::Lenses)))
            return false;
        return pressOn(QStringLiteral("lensCard")) && !content()->navigator()->path().isEmpty();
    case Opening::Result: {
        const CustomLensPtr lens = addCustomLens();
        if (!lens || !addOutfitRun(lens))
            return false;
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(lens->lens(), false));
        // The result sits on top of the lens page, so the path holds two routes.
        return pressOn(QStringLiteral("openLastResult")) && content()->navigator()->path().size() == 2;
    }
    case Opening::Add:
        content()->setSection(AppSection::Closet);
        // The shortcut returns nothing, so only the sheet below tells whether it worked.
        if (byKey)
            shortcut(Qt::ControlModifier);
        else if (!pressOn(QStringLiteral("closetAddPiece")))
            return false;
        // The sheet pointer converts to false when no sheet came up.
        return layer()->topSheet();
    case Opening::Inbox:
        if (!addDraft(QStringLiteral("Green top"), QStringLiteral("review"), 20))
            return false;
        content()->setSection(AppSection::Closet);
        if (byKey)
            shortcut(Qt::ControlModifier | Qt::ShiftModifier);
        else if (!pressOn(QStringLiteral("closetAddFromPhotos")))
            return false;
        return layer()->topSheet();
    case Opening::Edit:
    case Opening::RemoveQuestion:
        content()->setSection(AppSection::Closet);
        content()->navigator()->push(Route::garment(content()->closetPieces().first()->id()));
        return pressOn(screen == Opening::Edit ? QStringLiteral("editButton")
                                               : QStringLiteral("removeButton")) &&
               layer()->topSheet();
    case Opening::Picker:
    case Opening::DeleteLensQuestion:
        return openLens() &&
               pressOn(screen == Opening::Picker ? QStringLiteral("choosePiecesButton")
                                                 : QStringLiteral("deleteLensButton")) &&
               layer()->topSheet();
    case Opening::Wizard:
        content()->setSection(AppSection::Lenses);
        return pressOn(QStringLiteral("createLensCard")) && layer()->topSheet();
    case Opening::ClearEverythingQuestion:
        content()->setSection(AppSection::Settings);
        return pressOn(QStringLiteral("clearEverything")) && layer()->topSheet();
    case Opening::TagGridTile: {
        if (!closetchanges::setTags(m_bed->store(), content()->closetPieces().first(),
                                    {QStringLiteral("work")}))
            return false;
        content()->setSection(AppSection::Tags);
        auto *grid = m_bed->find<ClosetGridView>(QStringLiteral("tagGrid"));
        // Reached only by keyboard: a click row fails here, as does a grid with no tiles.
        if (!byKey || !grid || grid->model()->rowCount() == 0 || !focusByKey(QStringLiteral("tagGrid")))
            return false;
        grid->setCurrentIndex(grid->model()->index(0, 0));
        press(key == Qt::Key_unknown ? Qt::Key_Return : key, Qt::NoModifier, hold);
        return !content()->navigator()->path().isEmpty();
    }
    case Opening::LookPiece:
        // Also keyboard only. Space on the capsule's look list opens a piece over the result, two
        // routes deep.
        if (!byKey || !open(Screen::ResultCapsule) || !focusByKey(QStringLiteral("lookList")))
            return false;
        press(key == Qt::Key_unknown ? Qt::Key_Space : key, Qt::NoModifier, hold);
        return content()->navigator()->path().size() == 2;
    }
    return false;
}

void TestKeyboardAudit::eachScreenOpensOnItsOpeningControl_data()
{
    QTest::addColumn<Opening>("screen");
    QTest::addColumn<bool>("byKey");
    // Where the focus is once the screen opened.
    QTest::addColumn<QString>("focus");
    // Where the rule settles the focus on the page or sheet (its opening
    // control, else its first safe stop).
    QTest::addColumn<QString>("home");
    // Whether Space then Return, pressed right after it opened, may save:
    // only on a form whose Return is its documented Save.
    QTest::addColumn<bool>("mayKeysSave");
    // One line of the table below, expanded into a click row and a key row.
    struct Row
    {
        Opening screen;
        const char *focus;
        const char *home;
        bool mayKeysSave;
    };
    // A section chosen in the sidebar leaves the focus on its row, by click
    // as by key, as a list's row keeps it; its page still names where the
    // focus settles.
    const Row screens[] = {
        {Opening::Closet, "sidebarRow_closet", "closetGrid", false},
        {Opening::Tags, "sidebarRow_tags", "tagGrid", false},
        {Opening::Lenses, "sidebarRow_lenses", "lensCard", false},
        {Opening::Chat, "sidebarRow_chat", "composerField", false},
        // With the on-device model the server's address is hidden.
        {Opening::Settings, "sidebarRow_settings", "statusButton", false},
        {Opening::Welcome, "sidebarMark", "welcomeAdd", false},
        {Opening::Piece, "editButton", "editButton", false},
        // The run button waits for a model that is ready.
        {Opening::Lens, "choosePiecesButton", "choosePiecesButton", false},
        {Opening::Result, "outfitPieces", "outfitPieces", false},
        {Opening::Add, "nameField", "nameField", true},
        {Opening::Edit, "nameField", "nameField", true},
        {Opening::Inbox, "draftName", "draftName", true},
        {Opening::RemoveQuestion, "alertKeep", "alertKeep", false},
        {Opening::Picker, "pickerSearch", "pickerSearch", true},
        {Opening::DeleteLensQuestion, "alertKeep", "alertKeep", false},
        {Opening::Wizard, "lensWizardPrompt", "lensWizardPrompt", false},
        {Opening::ClearEverythingQuestion, "clearConfirmKeep", "clearConfirmKeep", false},
    };
    // Each opening gets a click row and a key row, tagged for example "closet, by key".
    for (const Row &row : screens) {
        for (const bool byKey : {false, true}) {
            QTest::addRow("%s, by %s", nameOf(row.screen), byKey ? "key" : "click")
                << row.screen << byKey << QString::fromLatin1(row.focus) << QString::fromLatin1(row.home)
                << row.mayKeysSave;
        }
    }
}

void TestKeyboardAudit::eachScreenOpensOnItsOpeningControl()
{
    QFETCH(Opening, screen);
    QFETCH(bool, byKey);
    QFETCH(QString, focus);
    QFETCH(QString, home);
    QFETCH(bool, mayKeysSave);
    QVERIFY(m_bed->openWindow());
    QVERIFY(openFrom(screen, byKey));
    QCoreApplication::processEvents();
    // The sheet on top, if any, else the page, is what focusrule::home() searches for where the
    // focus settles.
    QWidget *holder =
        layer()->topSheet() ? static_cast<QWidget *>(layer()->topSheet()) : content()->currentPage();
    QWidget *settles = focusrule::home(holder);
    // A lens page opens on Run once the model is ready; until the model
    // check answers, Run is off and the page opens on choosing pieces.
    if (screen == Opening::Lens) {
        const QString run = QStringLiteral("runButton");
        // Run is the page's one action: Space on it runs the lens.
        if (focused() && focused()->objectName() == run) {
            // Once the model is ready the page opens on Run. That row then expects Run, and
            // pressing it may start a run.
            focus = run;
            mayKeysSave = true;
        }
        if (settles && settles->objectName() == run)
            home = run;
    }
    qInfo("%s: the focus on %s, settling on %s", nameOf(screen), qPrintable(describe(focused())),
          qPrintable(describe(settles)));
    // Waits QTRY's default time for the focus to land on the expected control's name.
    QTRY_COMPARE(focused() ? focused()->objectName() : QString(), focus);
    QVERIFY2(!focusrule::isDestructive(focused()), qPrintable(describe(focused())));
    QCOMPARE(settles ? settles->objectName() : QString(), home);
    // A home that exists must be one the focus rule allows the page to open on.
    QVERIFY2(!settles || focusrule::opensOn(settles), qPrintable(describe(settles)));
    if (byKey) {
        // The keyboard was used last: the control shows it has the focus.
        const QStringList faults = auditStop(focused());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
    }

    // A key pressed by habit, to scroll or to go on, right after it opened.
    const Saved before = Saved::of(*m_bed);
    pressSpace();
    QCoreApplication::processEvents();
    // Return goes to wherever Space left the focus.
    QTest::keyClick(focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    if (!mayKeysSave) {
        // Saves of tags and runs are queued a turn of the event loop.
        waitATurn();
        const QStringList changed = Saved::of(*m_bed).changedSince(before);
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("Space then Return changed ") +
                                               changed.join(QStringLiteral(", "))));
    }
}

void TestKeyboardAudit::aKeyAfterOpeningAPieceKeepsItsTags_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("key");
    QTest::newRow("a click on its tile, then Space") << false << int(Qt::Key_Space);
    QTest::newRow("a click on its tile, then Return") << false << int(Qt::Key_Return);
    QTest::newRow("Return on its tile, then Space") << true << int(Qt::Key_Space);
    QTest::newRow("Return on its tile, then Return") << true << int(Qt::Key_Return);
}

void TestKeyboardAudit::aKeyAfterOpeningAPieceKeepsItsTags()
{
    QFETCH(bool, byKey);
    QFETCH(int, key);
    const GarmentPtr piece = m_bed->store().garments().first();
    QVERIFY(piece);
    const QStringList tags{QStringLiteral("everyday"), QStringLiteral("work")};
    QVERIFY(closetchanges::setTags(m_bed->store(), piece, tags));
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Closet);
    content()->currentPage()->setFocus(Qt::OtherFocusReason);
    auto *grid = m_bed->find<ClosetGridView>(QStringLiteral("closetGrid"));
    QVERIFY(grid);
    // The tile whose model id is the piece's. If none matches, row ends at rowCount and openTile()
    // fails.
    int row = 0;
    while (row < grid->model()->rowCount() &&
           grid->model()->index(row, 0).data(ClosetGridModel::IdRole).toUuid() != piece->id())
        ++row;
    QVERIFY(openTile(row, byKey));
    QCoreApplication::processEvents();
    const QString opened = describe(focused());

    // The first key after the page opens, sent to wherever it put the focus.
    QTest::keyClick(focused(), Qt::Key(key));
    QCoreApplication::processEvents();
    waitATurn(); // a tag's removal is queued a turn
    // The tags must still be both, in the same order; the message says where the page opened.
    QVERIFY2(piece->tags() == tags, qPrintable(QStringLiteral("the page opened on %1, and the key left %2")
                                                   .arg(opened, piece->tags().join(QStringLiteral(", ")))));
}

void TestKeyboardAudit::aKeyAfterClickingASectionStaysInIt_data()
{
    QTest::addColumn<Opening>("section");
    QTest::addColumn<int>("key");
    // Whether the click comes while a piece's page is open over the closet.
    QTest::addColumn<bool>("fromPiece");
    // Five sections, each from the closet and from a piece page, each with Space and with Return:
    // 20 rows.
    for (const Opening section :
         {Opening::Closet, Opening::Tags, Opening::Lenses, Opening::Chat, Opening::Settings}) {
        for (const bool fromPiece : {false, true}) {
            const char *from = fromPiece ? " from a piece" : "";
            QTest::addRow("%s%s, then Space", nameOf(section), from)
                << section << int(Qt::Key_Space) << fromPiece;
            QTest::addRow("%s%s, then Return", nameOf(section), from)
                << section << int(Qt::Key_Return) << fromPiece;
        }
    }
}

void TestKeyboardAudit::aKeyAfterClickingASectionStaysInIt()
{
    QFETCH(Opening, section);
    QFETCH(int, key);
    QFETCH(bool, fromPiece);
    QVERIFY(m_bed->openWindow());
    if (fromPiece) {
        content()->setSection(AppSection::Closet);
        QVERIFY(openTile(0, false));
        // The piece page must be the one route on the stack before the section is clicked.
        QTRY_VERIFY(content()->navigator()->path().size() == 1);
    }
    QVERIFY(openFrom(section, false));
    const std::optional<AppSection> chosen = content()->section();
    // The click must have chosen exactly the section of the row.
    QVERIFY(chosen && chosen == sectionOf(section));
    // Where a click leaves the focus: on the section, or in its page, never
    // elsewhere in the window.
    QWidget *now = focused();
    QVERIFY(now);
    // Either the section's own row or a control inside the new page; anywhere else fails.
    QVERIFY2(now->objectName() == sectionRow(section) || content()->currentPage()->isAncestorOf(now),
             qPrintable(describe(now)));
    QTest::keyClick(now, Qt::Key(key));
    QCoreApplication::processEvents();
    // The key must not switch sections.
    QCOMPARE(content()->section(), chosen);
}

void TestKeyboardAudit::theSettingsShortcutFromAPieceOpensOnTheSettingsPage()
{
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Closet);
    QVERIFY(openTile(0, false));
    QTRY_VERIFY(content()->navigator()->path().size() == 1);
    // Ctrl+Comma is sent to whatever the piece page focused.
    QTest::keyClick(focused(), Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE(content()->section(), std::optional<AppSection>(AppSection::Settings));
    QCoreApplication::processEvents();
    // The focus must end inside the settings page, not on the sidebar or the old page.
    QVERIFY2(focused() && content()->currentPage()->isAncestorOf(focused()), qPrintable(describe(focused())));
}

void TestKeyboardAudit::aSheetOpenedThenSpaceAndEscapeStoresNothing_data()
{
    QTest::addColumn<Opening>("sheet");
    QTest::addColumn<bool>("byKey");
    // Eight sheets, each opened by click and by key: 16 rows.
    for (const Opening sheet :
         {Opening::Add, Opening::Edit, Opening::Inbox, Opening::RemoveQuestion, Opening::Picker,
          Opening::DeleteLensQuestion, Opening::Wizard, Opening::ClearEverythingQuestion}) {
        for (const bool byKey : {false, true})
            QTest::addRow("%s, by %s", nameOf(sheet), byKey ? "key" : "click") << sheet << byKey;
    }
}

void TestKeyboardAudit::aSheetOpenedThenSpaceAndEscapeStoresNothing()
{
    QFETCH(Opening, sheet);
    QFETCH(bool, byKey);
    QVERIFY(m_bed->openWindow());
    QVERIFY(openFrom(sheet, byKey));
    QCoreApplication::processEvents();
    const QString opened = describe(focused());
    // A key pressed by habit right after the sheet opened, then the key
    // that leaves it.
    const Saved before = Saved::of(*m_bed);
    pressSpace();
    QCoreApplication::processEvents();
    // Escape goes to wherever Space left the focus.
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    // A turn for saves that are queued rather than done at once.
    waitATurn();
    const QStringList changed = Saved::of(*m_bed).changedSince(before);
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("opened on %1, Space then Escape changed %2")
                                               .arg(opened, changed.join(QStringLiteral(", ")))));
}

void TestKeyboardAudit::removingATagByKeyLeavesTheFocusOnTheTagInItsPlace_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("removed");
    // The remove button the focus is on after, by accessible name, or the
    // control's object name.
    QTest::addColumn<QString>("then");
    const QStringList three{QStringLiteral("everyday"), QStringLiteral("office"), QStringLiteral("work")};
    // Removing the first or a middle tag moves the focus to the next tag's cross; removing the
    // last moves it to the one before; removing the only tag moves it to addTagButton.
    QTest::newRow("the first tag: the next one") << three << "everyday"
                                                 << "Remove office";
    QTest::newRow("a middle tag: the next one") << three << "office"
                                                << "Remove work";
    QTest::newRow("the last tag: the one before it") << three << "work"
                                                     << "Remove office";
    QTest::newRow("the only tag: Add tag") << QStringList{QStringLiteral("summer")} << "summer"
                                           << "addTagButton";
}

void TestKeyboardAudit::removingATagByKeyLeavesTheFocusOnTheTagInItsPlace()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, removed);
    QFETCH(QString, then);
    const GarmentPtr piece = m_bed->store().garments().first();
    QVERIFY(closetchanges::setTags(m_bed->store(), piece, tags));
    QVERIFY(m_bed->openWindow());
    // Pushed without choosing a section, straight onto the window's current stack.
    content()->navigator()->push(Route::garment(piece->id()));
    QWidget *cross = nullptr;
    // The cross is picked by its accessible name; if several match, the last one wins.
    for (QWidget *w : content()->currentPage()->findChildren<QWidget *>(QStringLiteral("removeTag")))
        if (w->accessibleName() == QStringLiteral("Remove ") + removed)
            cross = w;
    QVERIFY(cross);
    cross->setFocus(Qt::TabFocusReason);
    keyboardLast();
    pressSpace();
    waitATurn(); // a tag's removal is queued a turn
    QCoreApplication::processEvents();
    QVERIFY(!piece->tags().contains(removed));
    QVERIFY(focused());
    // A tag's cross is compared by its accessible name, any other control by its object name,
    // matching the data column.
    const QString now = focused()->accessibleName().startsWith(QStringLiteral("Remove "))
                            ? focused()->accessibleName()
                            : focused()->objectName();
    QCOMPARE(now, then);
}

void TestKeyboardAudit::homeAndEndOnTheMessageListGoToTheFirstAndLastMessage()
{
    // 60 messages alternating user and assistant at minutes 0 to 59, enough to scroll.
    for (int i = 0; i < 60; ++i)
        QVERIFY(addMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                           QStringLiteral("Message %1").arg(i), i));
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Chat);
    auto *list = m_bed->find<QAbstractScrollArea>(QStringLiteral("chatMessageList"));
    QVERIFY(list);
    QScrollBar *bar = list->verticalScrollBar();
    // The list must really scroll, or Home and End would prove nothing.
    QVERIFY(bar->maximum() > 0);
    // The chat opens on its newest message.
    QTRY_COMPARE(bar->value(), bar->maximum());

    QVERIFY(focusByKey(QStringLiteral("chatMessageList")));
    // The key goes to the list itself, which has the focus by key.
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(bar->value(), bar->minimum());
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    // Home and End move the list, not the focus.
    QCOMPARE(focused(), list);
}

void TestKeyboardAudit::busyControlKeepsTheFocusAndSpaceAgainChangesNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("Test connection") << "statusButton";
    QTest::newRow("refresh the model list") << "modelRefresh";
    QTest::newRow("Send") << "sendButton";
    QTest::newRow("Stop") << "stopButton";
}

void TestKeyboardAudit::busyControlKeepsTheFocusAndSpaceAgainChangesNothing()
{
    QFETCH(QString, control);
    // A server of this row's own, kept separate from m_server, with its own slow replies.
    ScriptedModelServer server;
    QVERIFY(m_bed->useLocalModel(server));
    // The server holds each answer a while, so the control stays busy.
    HttpTestServer::Response list = ScriptedModelServer::jsonReply(QJsonObject{
        {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("qwen")}}}}});
    // Every models reply waits 1500 ms before its first byte, so a check stays busy long enough to
    // press keys.
    list.firstByteDelayMs = 1500;
    server.setModelsReply(list);
    server.setChatReply(ScriptedModelServer::jsonReply(QJsonObject()));
    QVERIFY(m_bed->openWindow());
    // Noted before any key, so the keys pressed while busy can be shown to change no setting.
    const AppAppearance appearance = m_bed->settings().appearance();
    const StylistBackend backend = m_bed->settings().backend();
    const QString model = m_bed->settings().model();

    if (control == QLatin1String("statusButton") || control == QLatin1String("modelRefresh")) {
        content()->setSection(AppSection::Settings);
        // The visit's own check ends first.
        auto *status = m_bed->find<QWidget>(QStringLiteral("localStatus"));
        QVERIFY(status);
        // Up to 10 s for the check that the settings visit starts to end, so Space starts a fresh
        // check.
        QTRY_VERIFY_WITH_TIMEOUT(status->findChild<QWidget *>(QStringLiteral("statusButton"))->isEnabled(),
                                 10'000);
        QWidget *button = control == QLatin1String("statusButton")
                              ? status->findChild<QWidget *>(QStringLiteral("statusButton"))
                              : m_bed->find<QWidget>(QStringLiteral("modelRefresh"));
        QVERIFY(button && button->isVisible());
        button->setFocus(Qt::TabFocusReason);
        keyboardLast();
        QCoreApplication::processEvents();
        auto *scroll = m_bed->find<QScrollArea>(QStringLiteral("settingsScroll"));
        QVERIFY(scroll);
        // The scroll position and the count of models requests before Space.
        const int scrolled = scroll->verticalScrollBar()->value();
        const int checks = server.requestsTo(QStringLiteral("/models")).size();

        pressSpace();
        // Space starts exactly one new check.
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/models")).size(), checks + 1);
        // Busy: the focus is on the control or waits on the page, on no other control.
        QWidget *page = content()->currentPage();
        QVERIFY2(focused() == button || focused() == page, qPrintable(describe(focused())));
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
        // A second Space and a Return while busy must change nothing below, and start no check.
        pressSpace();
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Settings));
        QCOMPARE(m_bed->settings().appearance(), appearance);
        QCOMPARE(m_bed->settings().backend(), backend);
        QCOMPARE(m_bed->settings().model(), model);
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
        // Done: the focus is back on the control, which draws it.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled() && focused() == button, 10'000);
        QVERIFY(focusring::shows(button));
        // Still only the one check, so the keys pressed while busy started none.
        QCOMPARE(server.requestsTo(QStringLiteral("/models")).size(), checks + 1);
        return;
    }

    // The chat: the reply is held while the model thinks.
    server.queueStream(SseScript().pause(3000).content(QStringLiteral("Late.")).done());
    content()->setSection(AppSection::Chat);
    QTRY_VERIFY(m_bed->find<QWidget>(QStringLiteral("composerField")));
    ChatEngine *engine = content()->chatEngine();
    QVERIFY(engine);
    QVERIFY(focusByKey(QStringLiteral("composerField")));
    QTest::keyClicks(focused(), QStringLiteral("Hello"));
    QVERIFY(focusByKey(QStringLiteral("sendButton")));
    QWidget *action = focused();
    pressSpace();
    // Sent once; the same button is Stop now and keeps the focus.
    QTRY_VERIFY(engine->isWorking());
    QTRY_COMPARE(server.requestsTo(QStringLiteral("/chat/completions")).size(), 1);
    QVERIFY2(focused() == action, qPrintable(describe(focused())));
    // The focused widget is the same object, now named stopButton.
    QCOMPARE(action->objectName(), QStringLiteral("stopButton"));
    QVERIFY(focusring::shows(action));
    // The Send row ends here; Stop's rows go on to press it.
    if (control == QLatin1String("sendButton"))
        return;
    pressSpace(); // Stop
    QTRY_VERIFY(!engine->isWorking());
    // Counted after Stop, so Space in the message box must add none.
    const qsizetype messages = engine->messages().size();
    // Nothing to send: the next words go to the message box; Space there
    // sends nothing and opens nothing.
    QVERIFY2(focused() && focused()->objectName() == QLatin1String("composerField"),
             qPrintable(describe(focused())));
    pressSpace();
    QCOMPARE(engine->messages().size(), messages);
    QVERIFY(!engine->isWorking());
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Chat));
}

void TestKeyboardAudit::sheetGoesBackToTheControlThatOpenedIt_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QString>("close"); // the alert's answer
    // Click and Space, each closed by Escape, by the Keep answer, and by the Clear answer: 6 rows.
    for (const bool click : {true, false}) {
        const char *how = click ? "clicked" : "by Space";
        QTest::addRow("%s, Escape", how) << click << "escape";
        QTest::addRow("%s, Keep it", how) << click << "clearConfirmKeep";
        QTest::addRow("%s, confirmed", how) << click << "clearConfirmClear";
    }
}

void TestKeyboardAudit::sheetGoesBackToTheControlThatOpenedIt()
{
    QFETCH(bool, byClick);
    QFETCH(QString, close);
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Settings);
    if (byClick) {
        QVERIFY(m_bed->click(QStringLiteral("clearEverything")));
    } else {
        QVERIFY(focusByKey(QStringLiteral("clearEverything")));
        pressSpace();
    }
    // A QPointer, so the alert's deletion after closing shows as null below.
    QPointer<QDialog> alert = layer()->topSheet();
    QVERIFY(alert);
    if (close == QLatin1String("escape")) {
        QTest::keyClick(focused(), Qt::Key_Escape);
    } else {
        QVERIFY(focusByKey(close));
        pressSpace();
    }
    QTRY_VERIFY(!layer()->topSheet());
    if (close == QLatin1String("clearConfirmClear"))
        QTRY_VERIFY(content()->closetPieces().isEmpty());
    QTRY_VERIFY2(focused() && focused()->objectName() == QLatin1String("clearEverything"),
                 qPrintable(describe(focused())));
    // The next Space asks again; it opens no other page.
    QTRY_VERIFY(!alert);
    pressSpace();
    QCOMPARE(content()->section(), std::optional<AppSection>(AppSection::Settings));
    QVERIFY(layer()->topSheet());
}

void TestKeyboardAudit::popoverOpensOnItsFirstControlAndGoesBackToItsButton_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("popover");
    QTest::addColumn<bool>("byClick");
    // Three popovers, each opened by Space and by click: 6 rows.
    for (const bool click : {false, true}) {
        const char *how = click ? "clicked" : "by Space";
        QTest::addRow("chat instructions, %s", how) << Screen::Chat << "chatPromptButton"
                                                    << "promptPopover" << click;
        QTest::addRow("chat tools, %s", how) << Screen::Chat << "chatToolsButton"
                                             << "toolsPopover" << click;
        QTest::addRow("address help, %s", how) << Screen::SettingsLocalModel << "addressHelpButton"
                                               << "addressHelp" << click;
    }
}

void TestKeyboardAudit::popoverOpensOnItsFirstControlAndGoesBackToItsButton()
{
    QFETCH(Screen, screen);
    QFETCH(QString, button);
    QFETCH(QString, popover);
    QFETCH(bool, byClick);
    // The address help shows only with the local model, chosen before the window is built.
    if (onTheLocalModel(screen))
        m_bed->settings().setBackend(StylistBackend::Local);
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen));
    QCoreApplication::processEvents();
    if (byClick) {
        QVERIFY(m_bed->click(button));
    } else {
        QVERIFY(focusByKey(button));
        pressSpace();
    }
    QWidget *shown = nullptr;
    // Waits until Qt reports an active popup window.
    QTRY_VERIFY((shown = QApplication::activePopupWidget()) != nullptr);
    QCOMPARE(shown->objectName(), popover);
    // The first key goes to a control of the popover.
    QVERIFY2(focused() && shown->isAncestorOf(focused()), qPrintable(describe(focused())));
    // The focus must land on a control that Tab itself can reach.
    QVERIFY(focused()->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(focused(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Escape closes the popover and gives the focus back to the button that opened it.
    QVERIFY2(focused() && focused()->objectName() == button, qPrintable(describe(focused())));
}

QStringList TestKeyboardAudit::observed() const
{
    QStringList out;
    // The section as its number, or -1 when none is chosen.
    out << QStringLiteral("section %1").arg(content()->section() ? int(*content()->section()) : -1);
    out << QStringLiteral("path %1").arg(content()->navigator()->path().size());
    QDialog *sheet = layer()->topSheet();
    out << QStringLiteral("sheet %1")
               .arg(sheet ? QString::fromLatin1(sheet->metaObject()->className()) : QStringLiteral("none"));
    QList<QAbstractButton *> buttons = m_bed->window()->findChildren<QAbstractButton *>();
    // A sheet outside the window's own tree adds its buttons too.
    if (sheet && !m_bed->window()->isAncestorOf(sheet))
        buttons += sheet->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : std::as_const(buttons)) {
        // Only visible checkable buttons: each line pairs what the button shows with what
        // assistive technology reads.
        if (!button->isVisible() || !button->isCheckable())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        out << QStringLiteral("%1 checked %2, heard %3")
                   .arg(describe(button))
                   .arg(button->isChecked())
                   .arg(iface ? bool(iface->state().checked) : false);
    }
    // Every saved setting, as key = value, so a changed preference shows as a changed line.
    QSettings &defaults = m_bed->settings().userDefaults();
    for (const QString &key : defaults.allKeys())
        out << QStringLiteral("%1 = %2").arg(key, defaults.value(key).toString());
    return out;
}

void TestKeyboardAudit::assistiveTechnologyHearsEachControlsRoleNameAndState_data()
{
    QTest::addColumn<Screen>("screen");
    // Exclusive sets shown on the screen (object names, "*" a prefix): radio
    // buttons or page tabs, one of each set checked at most.
    QTest::addColumn<QStringList>("exclusive");
    // Switches: checkable, heard with their state.
    QTest::addColumn<QStringList>("toggles");
    QTest::addColumn<QStringList>("lists");
    const QStringList sections{QStringLiteral("sidebarRow_*")};
    // The closet shows the sidebar sections, the density choices and the category chips as
    // exclusive sets.
    QTest::newRow("closet") << Screen::Closet
                            << (sections + QStringList{QStringLiteral("density*"), QStringLiteral("chip*")})
                            << QStringList() << QStringList();
    QTest::newRow("piece") << Screen::Piece << sections << QStringList() << QStringList();
    QTest::newRow("tags") << Screen::Tags << (sections + QStringList{QStringLiteral("match*")})
                          << QStringList() << QStringList();
    QTest::newRow("lenses") << Screen::Lenses << sections << QStringList() << QStringList();
    QTest::newRow("lens") << Screen::Lens << sections << QStringList() << QStringList();
    // The chat's Internet switch must be heard as a switch, and its message list as a list.
    QTest::newRow("chat") << Screen::Chat << sections << QStringList{QStringLiteral("internetSwitch")}
                          << QStringList{QStringLiteral("chatMessageList")};
    QTest::newRow("settings") << Screen::Settings
                              << (sections +
                                  QStringList{QStringLiteral("appearance_*"), QStringLiteral("backend_*")})
                              << QStringList() << QStringList();
    QTest::newRow("settings, a local model")
        << Screen::SettingsLocalModel
        << (sections + QStringList{QStringLiteral("appearance_*"), QStringLiteral("backend_*")})
        << QStringList() << QStringList();
    QTest::newRow("welcome") << Screen::Welcome << QStringList() << QStringList() << QStringList();
    QTest::newRow("add") << Screen::Add << QStringList{QStringLiteral("categoryTile_*")} << QStringList()
                         << QStringList();
    QTest::newRow("edit") << Screen::Edit << QStringList{QStringLiteral("categoryTile_*")} << QStringList()
                          << QStringList();
    QTest::newRow("inbox") << Screen::Inbox << QStringList() << QStringList() << QStringList();
    QTest::newRow("wizard, describe")
        << Screen::WizardDescribe << QStringList() << QStringList() << QStringList();
    QTest::newRow("wizard, review") << Screen::WizardReview << QStringList() << QStringList()
                                    << QStringList();
    QTest::newRow("wizard, name") << Screen::WizardName << QStringList() << QStringList() << QStringList();
}

void TestKeyboardAudit::assistiveTechnologyHearsEachControlsRoleNameAndState()
{
    QFETCH(Screen, screen);
    QFETCH(QStringList, exclusive);
    QFETCH(QStringList, toggles);
    QFETCH(QStringList, lists);
    if (onTheLocalModel(screen))
        m_bed->settings().setBackend(StylistBackend::Local);
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen));
    QCoreApplication::processEvents();
    // A sheet is searched alone; otherwise the whole window.
    QWidget *root = layer()->topSheet() ? static_cast<QWidget *>(layer()->topSheet()) : m_bed->window();

    QStringList faults;
    QStringList heard;
    // Every control that takes the keyboard: a role, a name, and the check
    // state it shows.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // A widget that hands its focus to a proxy is skipped, since the proxy is the control that
        // is heard.
        if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || w->focusProxy())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (!iface) {
            faults << QStringLiteral("%1: no accessible interface").arg(describe(w));
            continue;
        }
        // A name of only spaces counts as no name.
        const QString name = iface->text(QAccessible::Name).trimmed();
        heard << QStringLiteral("%1: %2 \"%3\"%4")
                     .arg(w->objectName(), roleName(iface->role()), name,
                          iface->state().checked ? QStringLiteral(" checked") : QString());
        if (name.isEmpty())
            faults << QStringLiteral("%1: no accessible name").arg(describe(w));
        if (const QString fault = checkStateFault(w, iface); !fault.isEmpty())
            faults << fault;
        // These roles promise a check state, so a button heard with one must be checkable.
        const bool heardCheckable = iface->role() == QAccessible::CheckBox ||
                                    iface->role() == QAccessible::RadioButton ||
                                    iface->role() == QAccessible::PageTab;
        if (auto *button = qobject_cast<QAbstractButton *>(w);
            button && !button->isCheckable() && heardCheckable)
            faults << QStringLiteral("%1: heard as a %2 with no check state")
                          .arg(describe(w), roleName(iface->role()));
    }

    for (const QString &set : std::as_const(exclusive)) {
        QList<QWidget *> choices = shownMatching(root, set);
        // Only buttons count as choices of the set.
        choices.removeIf([](QWidget *w) { return !qobject_cast<QAbstractButton *>(w); });
        // One choice or none shown is not a set.
        if (choices.size() < 2)
            faults << QStringLiteral("%1: %2 shown, not a set").arg(set).arg(choices.size());
        int checked = 0;
        for (QWidget *choice : choices) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(choice);
            QVERIFY(iface);
            if (iface->role() != QAccessible::RadioButton && iface->role() != QAccessible::PageTab)
                faults << QStringLiteral("%1: one of an exclusive set heard as a %2")
                              .arg(describe(choice), roleName(iface->role()));
            if (!iface->state().checkable)
                faults << QStringLiteral("%1: one of an exclusive set with no check state")
                              .arg(describe(choice));
            if (const QString fault = checkStateFault(choice, iface); !fault.isEmpty())
                faults << fault;
            // None checked is allowed; more than one is a fault.
            checked += iface->state().checked ? 1 : 0;
        }
        if (checked > 1)
            faults << QStringLiteral("%1: %2 of an exclusive set heard as checked").arg(set).arg(checked);
    }
    // Each switch must be shown and heard as checkable.
    for (const QString &toggle : std::as_const(toggles)) {
        const QList<QWidget *> found = shownMatching(root, toggle);
        if (found.isEmpty())
            faults << QStringLiteral("%1: not shown").arg(toggle);
        for (QWidget *w : found) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
            QVERIFY(iface);
            if (!iface->state().checkable)
                faults << QStringLiteral("%1: a switch heard as a %2 with no check state")
                              .arg(describe(w), roleName(iface->role()));
        }
    }
    // Each list must be shown and heard with the List role.
    for (const QString &list : std::as_const(lists)) {
        const QList<QWidget *> found = shownMatching(root, list);
        if (found.isEmpty())
            faults << QStringLiteral("%1: not shown").arg(list);
        for (QWidget *w : found) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
            if (!iface || iface->role() != QAccessible::List)
                faults << QStringLiteral("%1: heard as a %2, not a list")
                              .arg(describe(w), iface ? roleName(iface->role()) : QStringLiteral("nothing"));
        }
    }
    // What every control is heard as goes to the log, for every row.
    qInfo("%s: %s", nameOf(screen), qPrintable(heard.join(QStringLiteral("; "))));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::aChoicesAccessibleActionDoesWhatAClickDoes_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("action");
    // Qt's standard action names, the ones a screen reader asks for.
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString press = QAccessibleActionInterface::pressAction();
    QTest::newRow("a sidebar section, toggled") << Screen::Closet << "sidebarRow_lenses" << toggle;
    QTest::newRow("a sidebar section, pressed") << Screen::Closet << "sidebarRow_tags" << press;
    QTest::newRow("Dark") << Screen::Settings << "appearance_dark" << toggle;
    QTest::newRow("a local model") << Screen::Settings << "backend_local" << toggle;
    QTest::newRow("Dense") << Screen::Closet << "densityDense" << toggle;
    QTest::newRow("Match any") << Screen::Tags << "matchAny" << toggle;
    QTest::newRow("a category filter") << Screen::Closet << "chipBottoms" << toggle;
    QTest::newRow("a category tile, toggled") << Screen::Add << "categoryTile_bottoms" << toggle;
    QTest::newRow("a category tile, pressed") << Screen::Add << "categoryTile_outer" << press;
    QTest::newRow("Internet access") << Screen::Chat << "internetSwitch" << toggle;
}

void TestKeyboardAudit::aChoicesAccessibleActionDoesWhatAClickDoes()
{
    QFETCH(Screen, screen);
    QFETCH(QString, choice);
    QFETCH(QString, action);
    // Exactly one shown match, else null, so the QVERIFY below fails rather than acting on the
    // wrong widget.
    auto shown = [this, &choice]() -> QWidget * {
        QWidget *root = layer()->topSheet() ? static_cast<QWidget *>(layer()->topSheet()) : m_bed->window();
        const QList<QWidget *> found = shownMatching(root, choice);
        return found.size() == 1 ? found.first() : nullptr;
    };
    // Noted before either window, since choosing Dark changes the theme for the whole process.
    const AppAppearance appearance = Theme::appearance();

    // By the mouse.
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen));
    const QStringList before = observed();
    QWidget *clicked = shown();
    QVERIFY(clicked);
    QTest::mouseClick(clicked, Qt::LeftButton);
    QCoreApplication::processEvents();
    const QStringList byClick = observed();
    // A click that changed nothing would make the comparison below prove nothing.
    QVERIFY2(byClick != before, "the click changed nothing to compare with");

    // The same choice by its accessible action, in a window of its own.
    cleanup();
    // The theme is put back before the second window is built.
    Theme::setAppearance(appearance);
    init();
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen));
    // The fresh window must start where the first did.
    QCOMPARE(observed(), before);
    QWidget *acted = shown();
    QVERIFY(acted);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(acted);
    QVERIFY(iface);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(action),
             qPrintable(QStringLiteral("no %1 among %2").arg(action, actions->actionNames().join(", "))));
    actions->doAction(action);
    QCoreApplication::processEvents();
    // The accessible action must leave the same observed lines the click left.
    QCOMPARE(observed(), byClick);
    // The theme is restored so the next row starts as the first did.
    Theme::setAppearance(appearance);
}

void TestKeyboardAudit::everyPickerUsedByMouseKeepsItsValueUnderTheWheel_data()
{
    QTest::addColumn<Screen>("screen");
    // How many value pickers the screen shows, so a new one is not missed.
    QTest::addColumn<int>("pickers");
    QTest::newRow("closet") << Screen::Closet << 0;
    QTest::newRow("piece") << Screen::Piece << 0;
    QTest::newRow("tags") << Screen::Tags << 0;
    QTest::newRow("lenses") << Screen::Lenses << 0;
    QTest::newRow("lens") << Screen::Lens << 0;
    QTest::newRow("chat") << Screen::Chat << 0;
    QTest::newRow("settings") << Screen::Settings << 0;
    QTest::newRow("settings, a local model") << Screen::SettingsLocalModel << 1;
    QTest::newRow("add") << Screen::Add << 1;
    QTest::newRow("edit") << Screen::Edit << 1;
    QTest::newRow("picker") << Screen::Picker << 0;
    QTest::newRow("wizard, describe") << Screen::WizardDescribe << 0;
    QTest::newRow("wizard, name") << Screen::WizardName << 0;
    QTest::newRow("inbox") << Screen::Inbox << 1;
    QTest::newRow("fill in") << Screen::FillIn << 1;
}

void TestKeyboardAudit::everyPickerUsedByMouseKeepsItsValueUnderTheWheel()
{
    QFETCH(Screen, screen);
    QFETCH(int, pickers);
    // The application's style, as the program runs with: it keeps the
    // wheel's rule.
    Theme::setAppearance(AppAppearance::Light);
    // A server listing models, so the settings show the model picker.
    ScriptedModelServer server;
    QVERIFY(server.isListening());
    // Three models listed, so the settings' model picker has choices.
    server.setModels({QStringLiteral("gemma"), QStringLiteral("llama3"), QStringLiteral("qwen")});
    if (screen == Screen::SettingsLocalModel) {
        m_bed->settings().setBackend(StylistBackend::Local);
        m_bed->settings().setBaseURL(server.baseURL());
        // Chosen before the window opens, so the settings show the local model's picker with a
        // value.
        m_bed->settings().setModel(QStringLiteral("llama3"));
    }
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen));
    // The picker shows only once the stylist has listed the models.
    if (screen == Screen::SettingsLocalModel)
        QTRY_VERIFY(!m_bed->stylist().localModels().isEmpty());
    QCoreApplication::processEvents();

    // A combo box's value is its current text; any other picker's is its "value" property.
    const auto valueOf = [](QWidget *picker) {
        if (auto *combo = qobject_cast<QComboBox *>(picker))
            return QVariant(combo->currentText());
        return picker->property("value");
    };
    QList<QPointer<QWidget>> found;
    // this-> is needed because the QFETCH variable `screen` hides the member function.
    for (QWidget *w : this->screen()->findChildren<QWidget *>())
        if (ThreadwellStyle::isValuePicker(w) && w->isVisible())
            found.append(w);
    // The count must match exactly, so a new picker on the screen fails the row until the table is
    // updated.
    QCOMPARE(found.size(), pickers);

    QStringList faults;
    for (const QPointer<QWidget> &picker : std::as_const(found)) {
        if (!picker)
            continue;
        const QString name = describe(picker);
        // Used by mouse: a combo box picks another choice from its open
        // list; a spin box or slider takes a click.
        if (auto *combo = qobject_cast<QComboBox *>(picker.data())) {
            // The first enabled row other than the current one.
            int other = -1;
            for (int row = 0; row < combo->count() && other < 0; ++row)
                if (row != combo->currentIndex() &&
                    (combo->model()->flags(combo->model()->index(row, 0)) & Qt::ItemIsEnabled))
                    other = row;
            QVERIFY2(other >= 0, qPrintable(name));
            QVERIFY2(testsupport::pickByMouse(combo, other), qPrintable(name));
        } else {
            QTest::mouseClick(picker, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        // A pick may rebuild the row, deleting the picker; the QPointer then reads null.
        if (!picker)
            continue; // the pick rebuilt the row it sat in
        // One notch up, then one down, each compared with the value just before it.
        for (int notches : {1, -1}) {
            const QVariant before = valueOf(picker);
            testsupport::wheelNotch(picker, notches);
            QCoreApplication::processEvents();
            if (picker && valueOf(picker) != before)
                faults << QStringLiteral("%1: one notch %2 changed %3 to %4")
                              .arg(name, notches > 0 ? QStringLiteral("up") : QStringLiteral("down"),
                                   before.toString(), valueOf(picker).toString());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::press(Qt::Key key, Qt::KeyboardModifiers modifiers, Hold hold)
{
    // Snapshot before the first event, which aHeldKeyActsOnceAndStoresNothing compares after the
    // hold.
    m_beforeKey = Saved::of(*m_bed);
    if (hold.repeats == 0) {
        QTest::keyClick(focused(), key, modifiers);
        return;
    }
    // A shortcut goes the way QTest sends it, through the shortcut map.
    if (modifiers & Qt::ControlModifier) {
        auto send = [this, key, modifiers](bool down, bool repeat) {
            // Each event goes to the widget that has the focus at that moment, else the window,
            // since a shortcut may move the focus.
            QWidget *to = focused() ? focused() : static_cast<QWidget *>(m_bed->window());
            QTest::simulateEvent(to, down, key, modifiers, QString(), repeat);
            QCoreApplication::processEvents();
        };
        // A press, then `repeats` pairs of release and press flagged as repeats, then a final
        // release. 16 repeats make 34 events, with queued work run after each.
        send(true, false);
        for (int i = 0; i < hold.repeats; ++i) {
            send(false, true);
            send(true, true);
        }
        send(false, false);
        return;
    }
    // The key goes down, repeats and comes up, each event stamped with its
    // moment as the window system stamps it.
    testsupport::holdKey(m_bed->window(), key, hold.repeats,
                         hold.marked ? testsupport::Repeats::Marked : testsupport::Repeats::Unmarked,
                         modifiers);
}

QStringList TestKeyboardAudit::screenNow() const
{
    QStringList out = observed();
    // Each window has a scripted server of its own, on a port of its own.
    out.removeIf([](const QString &line) { return line.startsWith(QLatin1String("tw.local.baseURL")); });
    QStringList sheets;
    // Every sheet in the stack, not just the top one.
    for (QDialog *sheet : layer()->sheets())
        sheets << QString::fromLatin1(sheet->metaObject()->className());
    out << QStringLiteral("sheets %1").arg(sheets.join(QStringLiteral(", ")));
    QWidget *page = content()->currentPage();
    out << QStringLiteral("page %1").arg(page ? QString::fromLatin1(page->metaObject()->className())
                                              : QString());
    QWidget *up = popover();
    // The popover's object name, empty when none is up.
    out << QStringLiteral("popover %1").arg(up ? up->objectName() : QString());
    out << QStringLiteral("focus on %1").arg(describe(focused()));
    return out;
}

namespace {

// What assistive technology is told, as the window tells it.
struct Heard
{
    QAccessible::Event type;
    // A QPointer, so an object deleted after the event reads as null.
    QPointer<QObject> object;
    QString name;
    QAccessible::Role role;

    // The name and role are read as the event happens, while the object still exists.
    static Heard of(QAccessible::Event type, QObject *object)
    {
        QAccessibleInterface *iface = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
        return {type, object, iface ? iface->text(QAccessible::Name) : QString(),
                iface ? iface->role() : QAccessible::NoRole};
    }
};

// Points at the live Listener's list, null when none exists; the free function hear() can reach no
// other state.
QList<Heard> *heardEvents = nullptr;

void hear(QAccessibleEvent *event)
{
    // Events that arrive while no Listener lives are dropped.
    if (heardEvents)
        heardEvents->append(Heard::of(event->type(), event->object()));
}

// Listens to what the window tells assistive technology while it lives.
// Qt hands accessibility events on only while accessibility is active (a
// screen reader on the bus), so each move of the keyboard focus is taken
// where Qt takes it from, the application's focus changes.
class Listener
{
public:
    // Installs hear() as the update handler and keeps the one before it, for the destructor to put
    // back.
    Listener() : m_before(QAccessible::installUpdateHandler(hear))
    {
        heardEvents = &m_events;
        // Each focus change to a widget is recorded as a Focus event with the widget's name and
        // role at that moment.
        m_focus = QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget *, QWidget *now) {
            if (now)
                m_events.append(Heard::of(QAccessible::Focus, now));
        });
    }
    ~Listener()
    {
        // Disconnects, restores the old handler and clears the global pointer, so no event is
        // recorded after this.
        QObject::disconnect(m_focus);
        QAccessible::installUpdateHandler(m_before);
        heardEvents = nullptr;
    }
    // Not copyable: the global pointer is bound to this instance's list.
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    QList<Heard> of(QAccessible::Event type) const
    {
        QList<Heard> out;
        for (const Heard &heard : m_events)
            if (heard.type == type && (type != QAccessible::Focus || !heard.object.isNull()))
                out.append(heard);
        return out;
    }
    void clear() { m_events.clear(); }

private:
    QAccessible::UpdateHandler m_before;
    QMetaObject::Connection m_focus;
    QList<Heard> m_events;
};

// Widgets get the widget description; any other object gets its class name.
QString describe(const QObject *object)
{
    if (auto *widget = qobject_cast<const QWidget *>(object))
        return describe(widget);
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("nothing");
}

// The objects assistive technology reaches from the application down.
QSet<QObject *> accessibleTree()
{
    QSet<QObject *> reached;
    // A stack of interfaces to visit, starting at the application's.
    QList<QAccessibleInterface *> todo{QAccessible::queryAccessibleInterface(qApp)};
    // At most 20000 visits, so an unending tree still ends.
    for (int visits = 0; !todo.isEmpty() && visits < 20'000; ++visits) {
        QAccessibleInterface *iface = todo.takeLast();
        if (!iface || !iface->isValid())
            continue;
        // An object already reached is not expanded again, which stops cycles. Interfaces with no
        // object still have their children visited.
        if (QObject *object = iface->object()) {
            if (reached.contains(object))
                continue;
            reached.insert(object);
        }
        for (int i = 0; i < iface->childCount(); ++i)
            todo.append(iface->child(i));
    }
    return reached;
}

// Why the focus object would be heard as nothing: no name or no role of
// its own (a "filler"); empty when it is heard.
QString unheard(const QString &name, QAccessible::Role role)
{
    // A name of only spaces counts as none.
    if (name.trimmed().isEmpty())
        return QStringLiteral("no name");
    // Client is what roleName() reports as "filler".
    if (role == QAccessible::Client || role == QAccessible::NoRole)
        return QStringLiteral("heard as a %1").arg(roleName(role));
    return {};
}

} // namespace

void TestKeyboardAudit::aHeldKeyActsOnceAndStoresNothing_data()
{
    QTest::addColumn<Opening>("screen");
    QTest::addColumn<int>("key");     // N: the screen's shortcut (with Ctrl) held
    QTest::addColumn<bool>("marked"); // whether the repeats come marked as such
    // 17 openings, each with Space and Return held, repeats marked and unmarked: 68 rows, plus the
    // two shortcut rows below.
    for (const Opening screen :
         {Opening::Closet, Opening::Tags, Opening::Lenses, Opening::Chat, Opening::Settings, Opening::Welcome,
          Opening::Piece, Opening::TagGridTile, Opening::Lens, Opening::Result, Opening::LookPiece,
          Opening::Edit, Opening::RemoveQuestion, Opening::Picker, Opening::DeleteLensQuestion,
          Opening::Wizard, Opening::ClearEverythingQuestion}) {
        for (const bool marked : {true, false}) {
            const char *how = marked ? "" : ", repeats unmarked";
            QTest::addRow("%s, Space held%s", nameOf(screen), how) << screen << int(Qt::Key_Space) << marked;
            QTest::addRow("%s, Return held%s", nameOf(screen), how)
                << screen << int(Qt::Key_Return) << marked;
        }
    }
    // For Add and the inbox, openFrom sends Ctrl+N and Ctrl+Shift+N whatever key is given; Key_N
    // here only names the row.
    QTest::addRow("add, its shortcut held") << Opening::Add << int(Qt::Key_N) << true;
    QTest::addRow("inbox, its shortcut held") << Opening::Inbox << int(Qt::Key_N) << true;
}

void TestKeyboardAudit::aHeldKeyActsOnceAndStoresNothing()
{
    QFETCH(Opening, screen);
    QFETCH(int, key);
    QFETCH(bool, marked);
    // Pressed once: what the key does. The model is ready from the start,
    // so a lens page opens on Run in both windows.
    QVERIFY(m_bed->useLocalModel(*m_server));
    QVERIFY(m_bed->openWindow());
    // Reset, so the check below proves that openFrom sent a key.
    m_beforeKey.reset();
    openFrom(screen, true, Qt::Key(key));
    QVERIFY2(m_beforeKey, "no key was pressed");
    waitATurn();
    // What one press leaves on the screen, compared line by line below.
    const QStringList once = screenNow();

    // Held down for a second, in a window of its own: the same, and
    // nothing stored.
    cleanup();
    init();
    QVERIFY(m_bed->useLocalModel(*m_server));
    QVERIFY(m_bed->openWindow());
    m_beforeKey.reset();
    // 16 repeats, marked or not as the row says.
    openFrom(screen, true, Qt::Key(key), Hold{16, marked});
    QVERIFY2(m_beforeKey, "no key was held");
    waitATurn();
    // Compared with the snapshot press() or openFrom took just before the first event of the hold.
    const QStringList changed = Saved::of(*m_bed).changedSince(*m_beforeKey);
    QVERIFY2(changed.isEmpty(),
             qPrintable(QStringLiteral("the held key changed ") + changed.join(QStringLiteral(", "))));
    // What differs, line by line.
    const QStringList held = screenNow();
    // Lines only in the held run get "+", lines only in the single press get "-", so the failure
    // shows just what differs.
    QStringList differs;
    for (const QString &line : held)
        if (!once.contains(line))
            differs << QStringLiteral("+ ") + line;
    for (const QString &line : once)
        if (!held.contains(line))
            differs << QStringLiteral("- ") + line;
    QVERIFY2(held == once, qPrintable(QStringLiteral("held, against one press:\n  ") +
                                      differs.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::aPopoverOpensOnNoChoiceAndIsHeard_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("byClick");
    // Five popovers, each opened by click and by Space: 10 rows.
    const std::tuple<const char *, Screen, const char *> popovers[] = {
        {"chat tools", Screen::Chat, "chatToolsButton"},
        {"chat instructions", Screen::Chat, "chatPromptButton"},
        {"a proposal's colour", Screen::Chat, "proposalSwatch0"},
        {"address help", Screen::SettingsLocalModel, "addressHelpButton"},
        {"a colour slot", Screen::Edit, "colourSlot0"},
    };
    for (const auto &[name, screen, button] : popovers)
        for (const bool click : {true, false})
            QTest::addRow("%s, %s", name, click ? "clicked" : "by Space")
                << screen << QString::fromLatin1(button) << click;
}

void TestKeyboardAudit::aPopoverOpensOnNoChoiceAndIsHeard()
{
    QFETCH(Screen, screen);
    QFETCH(QString, button);
    QFETCH(bool, byClick);
    if (onTheLocalModel(screen))
        m_bed->settings().setBackend(StylistBackend::Local);
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen));
    QCoreApplication::processEvents();
    if (byClick) {
        QVERIFY(m_bed->click(button));
    } else {
        QVERIFY(focusByKey(button));
        pressSpace();
    }
    QPointer<QWidget> shown;
    QTRY_VERIFY((shown = popover()) != nullptr);
    // A turn for any focus move the popover queues as it opens.
    waitATurn();

    QStringList faults;
    // It opens on a control that deletes nothing and changes no choice by
    // Space, else on itself.
    QWidget *at = focused();
    // The focus must be in the popover, or on the popover itself.
    if (!at || (at != shown && !shown->isAncestorOf(at)))
        faults << QStringLiteral("the popover opened with the focus on %1").arg(describe(at));
    else if (at != shown && !focusrule::opensOn(at))
        faults << QStringLiteral("the popover opened on %1, which Space would change").arg(describe(at));
    // Its controls are in the tree assistive technology reads.
    const QSet<QObject *> tree = accessibleTree();
    QStringList unreached;
    // Every visible control that Tab reaches, not hidden behind a proxy, must be in that tree.
    for (QWidget *w : shown->findChildren<QWidget *>())
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !tree.contains(w))
            unreached << describe(w);
    if (!unreached.isEmpty())
        faults
            << QStringLiteral("not in the accessibility tree: %1").arg(unreached.join(QStringLiteral(", ")));
    // Space where it opened stores nothing and changes no choice (a field
    // takes it as typing).
    if (at && !isField(at)) {
        const Saved before = Saved::of(*m_bed);
        const QStringList seen = observed();
        // A pick may close the popover and take the control with it.
        const QString pressed = describe(at);
        QTest::keyClick(at, Qt::Key_Space);
        waitATurn();
        const QStringList changed = Saved::of(*m_bed).changedSince(before);
        if (!changed.isEmpty())
            faults
                << QStringLiteral("Space on %1 changed %2").arg(pressed, changed.join(QStringLiteral(", ")));
        // Compared as observed() lines, so a changed check state or saved setting counts.
        if (observed() != seen)
            faults << QStringLiteral("Space on %1 changed a choice or a setting").arg(pressed);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::typingGoesOnInTheMessageBox_data()
{
    QTest::addColumn<Typing>("flow");
    QTest::newRow("Stop with a draft, then Space") << Typing::StopWithADraft;
    QTest::newRow("New chat clicked, then letters") << Typing::NewChatClicked;
    QTest::newRow("New chat by Space, then letters") << Typing::NewChatBySpace;
}

void TestKeyboardAudit::typingGoesOnInTheMessageBox()
{
    QFETCH(Typing, flow);
    QVERIFY(m_bed->useLocalModel(*m_server));
    QVERIFY(m_bed->openWindow());
    // The chat page's draft text, or "(no chat)" when another page is up.
    auto box = [this]() -> QString {
        auto *chat = qobject_cast<ChatView *>(content()->currentPage());
        return chat ? chat->draft() : QStringLiteral("(no chat)");
    };
    switch (flow) {
    case Typing::StopWithADraft: {
        // The answer streams while the next message is drafted.
        ChatEngine *engine = draftWhileAnswering(QStringLiteral("And a scarf"));
        QVERIFY(engine);
        QVERIFY(focusByKey(QStringLiteral("stopButton")));
        pressSpace();
        QTRY_VERIFY(!engine->isWorking());
        // Counted after Stop, so the next Space must add no request and no message.
        const qsizetype sent = m_server->requestsTo(QStringLiteral("/chat/completions")).size();
        const qsizetype messages = engine->messages().size();
        // A second Space, by habit: a space in the draft, nothing sent.
        QVERIFY2(focused(), "the focus is nowhere after Stop");
        pressSpace();
        waitATurn();
        QCOMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), sent);
        QCOMPARE(engine->messages().size(), messages);
        // The second Space lands in the draft as a trailing space.
        QCOMPARE(box(), QStringLiteral("And a scarf "));
        break;
    }
    case Typing::NewChatClicked:
    case Typing::NewChatBySpace: {
        QVERIFY(open(Screen::Chat));
        if (flow == Typing::NewChatClicked) {
            QVERIFY(m_bed->click(QStringLiteral("newChatButton")));
        } else {
            QVERIFY(focusByKey(QStringLiteral("newChatButton")));
            pressSpace();
        }
        // Waits until the engine has no messages, which a new chat leaves.
        QTRY_VERIFY(content()->chatEngine()->messages().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY2(focused(), "the focus is nowhere after New chat");
        // Letters typed wherever the focus went, which must be the message box.
        QTest::keyClicks(focused(), QStringLiteral("Linen"));
        QCOMPARE(box(), QStringLiteral("Linen"));
        break;
    }
    }
    QVERIFY2(focused() && focused()->objectName() == QLatin1String("composerField"),
             qPrintable(describe(focused())));
}

void TestKeyboardAudit::spaceAfterASectionClickStaysOnItOnceItsPageLoaded_data()
{
    QTest::addColumn<Opening>("section");
    // Where the click comes from: "closet", "piece" or "result".
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("answered"); // whether the model check finds the model
    // Five sections, from the closet, a piece or a result, with the model check passing or
    // failing: 30 rows.
    for (const Opening section :
         {Opening::Closet, Opening::Tags, Opening::Lenses, Opening::Chat, Opening::Settings})
        for (const char *from : {"closet", "piece", "result"})
            for (const bool answered : {true, false})
                QTest::addRow("%s from a %s, the model %s", nameOf(section), from,
                              answered ? "ready" : "failing")
                    << section << QString::fromLatin1(from) << answered;
}

void TestKeyboardAudit::spaceAfterASectionClickStaysOnItOnceItsPageLoaded()
{
    QFETCH(Opening, section);
    QFETCH(QString, from);
    QFETCH(bool, answered);
    // The local model, not checked yet: the first check answers a moment
    // after the click, and the pages built for an unknown model change.
    m_bed->settings().setBackend(StylistBackend::Local);
    m_bed->settings().setBaseURL(m_server->baseURL());
    m_bed->settings().setModel(QStringLiteral("qwen"));
    // A models list naming qwen, or a 500 error, decides whether the check finds the model.
    HttpTestServer::Response list =
        answered ? ScriptedModelServer::jsonReply(
                       QJsonObject{{QStringLiteral("data"),
                                    QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("qwen")}}}}})
                 : ScriptedModelServer::errorReply(500, QStringLiteral("The model is not loaded."));
    // 300 ms before each reply's first byte, so the answer arrives after the click.
    list.firstByteDelayMs = 300;
    m_server->setModelsReply(list);
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Closet);
    if (from == QLatin1String("piece")) {
        QVERIFY(openTile(0, false));
    } else if (from == QLatin1String("result")) {
        QVERIFY(openFrom(Opening::Result, false));
    }
    const QString row = sectionRow(section);
    waitATurn();
    // The spy is set up before the check starts, so its end is not missed.
    QSignalSpy settled(&m_bed->stylist(), &StylistService::localCheckSettled);
    // A new check starts just before the click, so its answer comes while the section's page is
    // already shown.
    m_bed->stylist().refreshState();
    QVERIFY(m_bed->click(row));
    // Up to 10 s for the check to settle either way.
    QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), 10'000);
    // Its page built what the answer changes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    waitATurn();
    // After the page rebuilt for the answer, the focus must still be on the clicked row.
    QVERIFY2(focused() && focused()->objectName() == row, qPrintable(describe(focused())));
    pressSpace();
    waitATurn();
    QCOMPARE(content()->section(), sectionOf(section));
    // Space on a row must open no page and no sheet.
    QVERIFY2(content()->navigator()->path().isEmpty(), "Space opened a page");
    QVERIFY2(!layer()->topSheet(), "Space opened a sheet");
    QVERIFY2(focused() && focused()->objectName() == row, qPrintable(describe(focused())));
}

void TestKeyboardAudit::theSettingsShortcutOpensOnItsOpeningControlFromAnywhere_data()
{
    QTest::addColumn<Screen>("screen");
    for (const Screen screen :
         {Screen::Closet, Screen::Piece, Screen::Chat, Screen::ResultOutfit, Screen::SettingsLocalModel})
        QTest::newRow(nameOf(screen)) << screen;
}

void TestKeyboardAudit::theSettingsShortcutOpensOnItsOpeningControlFromAnywhere()
{
    QFETCH(Screen, screen);
    // The screen in a window of its own, and its Tab stops from the mark.
    auto stopsOf = [this, screen]() -> QList<QWidget *> {
        if (onTheLocalModel(screen) && !m_bed->useLocalModel(*m_server))
            return {};
        if (!m_bed->openWindow() || !open(screen))
            return {};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        waitATurn();
        QWidget *mark = content()->sidebar()->findChild<QWidget *>(QStringLiteral("sidebarMark"));
        if (!mark)
            return {};
        mark->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops{mark};
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            if (!focused() || stops.contains(focused()))
                break;
            stops.append(focused());
        }
        return stops;
    };
    // The first run, in the bed init() made, sets how many positions there are.
    const qsizetype count = stopsOf().size();
    QVERIFY(count > 1);
    QStringList faults;
    // A fresh window for each position, so every Ctrl+Comma starts from the screen as it first
    // opens.
    for (qsizetype k = 0; k < count; ++k) {
        cleanup();
        init();
        const QList<QWidget *> stops = stopsOf();
        // Each fresh window must walk to the same number of stops, or position k would mean
        // another control.
        QCOMPARE(stops.size(), count);
        QWidget *from = stops.at(k);
        from->setFocus(Qt::TabFocusReason);
        keyboardLast();
        const QString was = describe(from);
        // Ctrl+Comma is sent from the stop at position k.
        QTest::keyClick(from, Qt::Key_Comma, Qt::ControlModifier);
        waitATurn();
        QWidget *page = content()->currentPage();
        QWidget *home = page ? focusrule::home(page) : nullptr;
        // Settings must be the section, with no page pushed and no sheet on top, before the focus
        // is judged.
        if (content()->section() != std::optional<AppSection>(AppSection::Settings) ||
            !content()->navigator()->path().isEmpty() || layer()->topSheet())
            faults << QStringLiteral("from %1: Settings did not open").arg(was);
        else if (!home || focused() != home)
            faults << QStringLiteral("from %1: the focus on %2, not %3")
                          .arg(was, describe(focused()), describe(home));
    }
    // Every position in the log; the failure's message is cut short.
    for (const QString &fault : std::as_const(faults))
        qInfo("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 positions:\n  ").arg(faults.size()).arg(count) +
                        faults.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::theFocusRestsOnANamedObject_data()
{
    QTest::addColumn<Resting>("where");
    QTest::newRow("at start") << Resting::AtStart;
    QTest::newRow("waiting while Test connection is busy") << Resting::WaitingOnABusyControl;
    QTest::newRow("after New chat") << Resting::AfterNewChat;
}

void TestKeyboardAudit::theFocusRestsOnANamedObject()
{
    QFETCH(Resting, where);
    // Made before the window opens, so the focus events from opening are heard.
    Listener listener;
    switch (where) {
    case Resting::AtStart:
        QVERIFY(m_bed->openWindow());
        waitATurn();
        break;
    case Resting::WaitingOnABusyControl: {
        QVERIFY(m_bed->useLocalModel(*m_server));
        HttpTestServer::Response list = ScriptedModelServer::jsonReply(
            QJsonObject{{QStringLiteral("data"),
                         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("qwen")}}}}});
        list.firstByteDelayMs = 1500;
        m_server->setModelsReply(list);
        QVERIFY(m_bed->openWindow());
        content()->setSection(AppSection::Settings);
        auto *status = m_bed->find<QWidget>(QStringLiteral("localStatus"));
        QVERIFY(status);
        QWidget *button = status->findChild<QWidget *>(QStringLiteral("statusButton"));
        QVERIFY(button);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10'000);
        button->setFocus(Qt::TabFocusReason);
        keyboardLast();
        // Only the events from Space onward are judged for this row.
        listener.clear();
        pressSpace();
        // The button turns disabled while it checks, which is the busy state to rest in.
        QTRY_VERIFY(!button->isEnabled());
        waitATurn();
        break;
    }
    case Resting::AfterNewChat:
        QVERIFY(m_bed->openWindow());
        QVERIFY(open(Screen::Chat));
        waitATurn();
        // Only the events from the New chat click onward are judged for this row.
        listener.clear();
        QVERIFY(m_bed->click(QStringLiteral("newChatButton")));
        QTRY_VERIFY(content()->chatEngine()->messages().isEmpty());
        waitATurn();
        break;
    }
    QStringList faults;
    // The control where the focus rests now must be heard with a name and a real role.
    QWidget *now = focused();
    QAccessibleInterface *iface = now ? QAccessible::queryAccessibleInterface(now) : nullptr;
    if (!iface)
        faults << QStringLiteral("the focus is on %1, heard as nothing").arg(describe(now));
    else if (const QString why = unheard(iface->text(QAccessible::Name), iface->role()); !why.isEmpty())
        faults << QStringLiteral("the focus is on %1: %2").arg(describe(now), why);
    // So must every focus event heard during the flow.
    for (const Heard &heard : listener.of(QAccessible::Focus))
        if (const QString why = unheard(heard.name, heard.role); !why.isEmpty())
            faults << QStringLiteral("a focus event on %1: %2").arg(describe(heard.object.data()), why);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::aClosingSheetMovesTheFocusOnlyToItsStarter_data()
{
    QTest::addColumn<Opening>("sheet");
    QTest::addColumn<QString>("starter");
    QTest::addColumn<QString>("closeBy"); // a button of the sheet, or empty for Escape
    QTest::newRow("clear everything, Escape")
        << Opening::ClearEverythingQuestion << "clearEverything" << QString();
    QTest::newRow("clear everything, Keep it") << Opening::ClearEverythingQuestion << "clearEverything"
                                               << "clearConfirmKeep";
    QTest::newRow("remove question, Keep") << Opening::RemoveQuestion << "removeButton"
                                           << "alertKeep";
    QTest::newRow("delete lens question, Escape")
        << Opening::DeleteLensQuestion << "deleteLensButton" << QString();
    QTest::newRow("edit form, Escape") << Opening::Edit << "editButton" << QString();
    QTest::newRow("piece picker, Escape") << Opening::Picker << "choosePiecesButton" << QString();
}

void TestKeyboardAudit::aClosingSheetMovesTheFocusOnlyToItsStarter()
{
    QFETCH(Opening, sheet);
    QFETCH(QString, starter);
    QFETCH(QString, closeBy);
    QVERIFY(m_bed->openWindow());
    // Opened by key, so the sheet must hand the focus back to its starter, the control named in
    // the data.
    QVERIFY(openFrom(sheet, true));
    QPointer<QDialog> up = layer()->topSheet();
    QVERIFY(up);
    // The move to the closing button happens before the Listener exists, so it is not judged.
    if (!closeBy.isEmpty())
        QVERIFY(focusByKey(closeBy));
    // Made just before the closing key, so only the focus moves that closing causes are heard.
    Listener listener;
    if (closeBy.isEmpty())
        QTest::keyClick(focused(), Qt::Key_Escape);
    else
        pressSpace();
    QTRY_VERIFY(!layer()->topSheet());
    QTRY_VERIFY2(focused() && focused()->objectName() == starter, qPrintable(describe(focused())));
    waitATurn();
    QStringList faults;
    // A focus event inside the sheet is allowed; outside it, only the starter may take the focus.
    for (const Heard &heard : listener.of(QAccessible::Focus)) {
        const auto *widget = qobject_cast<const QWidget *>(heard.object.data());
        const bool inSheet = up && widget && up->isAncestorOf(widget);
        if (!inSheet && (!widget || widget->objectName() != starter))
            faults << QStringLiteral("a focus event on %1").arg(describe(heard.object.data()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::anErrorLineIsAnnouncedAsItAppears_data()
{
    QTest::addColumn<ErrorLine>("line");
    QTest::newRow("the chat's reply fails") << ErrorLine::ChatReply;
    QTest::newRow("the model check fails") << ErrorLine::ModelCheck;
    QTest::newRow("a lens run fails") << ErrorLine::LensRun;
    QTest::newRow("a piece cannot be saved") << ErrorLine::PieceSave;
}

void TestKeyboardAudit::anErrorLineIsAnnouncedAsItAppears()
{
    QFETCH(ErrorLine, line);
    // Qt tells no accessibility event while no screen reader listens (the
    // offscreen platform never has one): run with the accessibility bus on
    // (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on xcb) to hear the alerts.
    if (!QAccessible::isActive())
        QSKIP("accessibility is off: Qt tells no events");
    QVERIFY(m_bed->useLocalModel(*m_server));
    // Every chat reply fails with a 500, which the chat and the lens run both meet.
    m_server->setChatReply(ScriptedModelServer::errorReply(500, QStringLiteral("The model crashed.")));
    QVERIFY(m_bed->openWindow());
    // Listens from the first action; the model-check row clears it just before its own Space.
    Listener listener;
    // The widget that shows the error.
    QString shows;
    switch (line) {
    case ErrorLine::ChatReply:
        content()->setSection(AppSection::Chat);
        QVERIFY(focusByKey(QStringLiteral("composerField")));
        QTest::keyClicks(focused(), QStringLiteral("Hello"));
        QVERIFY(focusByKey(QStringLiteral("sendButton")));
        pressSpace();
        shows = QStringLiteral("chatErrorLine");
        break;
    case ErrorLine::ModelCheck: {
        content()->setSection(AppSection::Settings);
        auto *status = m_bed->find<QWidget>(QStringLiteral("localStatus"));
        QVERIFY(status);
        QWidget *button = status->findChild<QWidget *>(QStringLiteral("statusButton"));
        QTRY_VERIFY_WITH_TIMEOUT(button && button->isEnabled(), 10'000);
        // The error reply is set only after the visit's first check passed, so the Space below
        // makes the check fail.
        m_server->setModelsReply(
            ScriptedModelServer::errorReply(500, QStringLiteral("The model is not loaded.")));
        listener.clear();
        button->setFocus(Qt::TabFocusReason);
        pressSpace();
        // Up to 10 s for the stylist to report the local model offline.
        QTRY_VERIFY_WITH_TIMEOUT(m_bed->stylist().state().kind() == ModelState::Kind::LocalOffline, 10'000);
        shows = QStringLiteral("localStatus");
        break;
    }
    case ErrorLine::LensRun:
        QVERIFY(open(Screen::Lens));
        QTRY_VERIFY(m_bed->find<QWidget>(QStringLiteral("runButton")) &&
                    m_bed->find<QWidget>(QStringLiteral("runButton"))->isEnabled());
        QVERIFY(m_bed->click(QStringLiteral("runButton")));
        shows = QStringLiteral("runError");
        break;
    case ErrorLine::PieceSave:
        QVERIFY(open(Screen::Edit));
        // The store refuses saves from here on, so Return in the edit form fails to save.
        QVERIFY(m_bed->setSavesRefused(true));
        QVERIFY(focusByKey(QStringLiteral("nameField")));
        QTest::keyClicks(focused(), QStringLiteral(" (washed)"));
        QTest::keyClick(focused(), Qt::Key_Return);
        shows = QStringLiteral("saveError");
        break;
    }
    QWidget *shown = nullptr;
    // Up to 10 s for the error's widget to exist and show.
    QTRY_VERIFY_WITH_TIMEOUT((shown = m_bed->find<QWidget>(shows)) && shown->isVisible(), 10'000);
    waitATurn();
    bool announced = false;
    QStringList heard;
    // An Alert from the widget or any widget inside it counts.
    for (const Heard &event : listener.of(QAccessible::Alert)) {
        const auto *widget = qobject_cast<const QWidget *>(event.object.data());
        heard << describe(event.object.data());
        announced = announced || (widget && (widget == shown || shown->isAncestorOf(widget)));
    }
    QVERIFY2(announced, qPrintable(QStringLiteral("no alert from %1; alerts from: %2")
                                       .arg(describe(shown), heard.join(QStringLiteral(", ")))));
}

namespace {

// The text of the visible field with this object name, in any window.
QString fieldText(const QString &objectName)
{
    // Searches every visible window, since the field may be in a popover.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QWidget *w : top->findChildren<QWidget *>(objectName)) {
            if (!w->isVisible())
                continue;
            // The first visible match that is an editor gives its text; other widgets with the
            // name are passed over.
            if (auto *line = qobject_cast<QLineEdit *>(w))
                return line->text();
            if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                return plain->toPlainText();
            if (auto *rich = qobject_cast<QTextEdit *>(w))
                return rich->toPlainText();
        }
    }
    // The "(no field ...)" text never equals an expected field's text, so the compare fails with
    // the name shown.
    return QStringLiteral("(no field %1)").arg(objectName);
}

} // namespace

void TestKeyboardAudit::aHeldKeyActsOnceAndTypesNowhereElse_data()
{
    QTest::addColumn<HeldOn>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("how"); // testsupport::Repeats
    const std::tuple<const char *, HeldOn, Qt::Key> controls[] = {
        {"Start a chat", HeldOn::StartAChat, Qt::Key_Space},
        {"Add a piece", HeldOn::AddAPiece, Qt::Key_Space},
        {"Stop with a draft", HeldOn::StopWithADraft, Qt::Key_Space},
        {"a card's Add to closet", HeldOn::AddToCloset, Qt::Key_Space},
        {"a card's Remove it", HeldOn::RemoveIt, Qt::Key_Space},
        {"Create a lens", HeldOn::CreateALens, Qt::Key_Return},
        {"Revise", HeldOn::Revise, Qt::Key_Return},
    };
    // Three ways the window system repeats a key, applied to each of the 7 controls: 21 rows.
    const std::pair<const char *, testsupport::Repeats> repeats[] = {
        {"marked repeats", testsupport::Repeats::Marked},
        {"release and press at one time", testsupport::Repeats::Unmarked},
        {"a batch after a stall", testsupport::Repeats::AfterAStall},
    };
    for (const auto &[name, control, key] : controls)
        for (const auto &[how, value] : repeats)
            QTest::addRow("%s, %s held, %s", name, key == Qt::Key_Space ? "Space" : "Return", how)
                << control << int(key) << int(value);
}

void TestKeyboardAudit::aHeldKeyActsOnceAndTypesNowhereElse()
{
    QFETCH(HeldOn, control);
    QFETCH(int, key);
    QFETCH(int, how);
    // The chat shows its cards and turns with a model; the lens wizard
    // reads its description on the device.
    if (control != HeldOn::CreateALens && control != HeldOn::Revise)
        QVERIFY(m_bed->useLocalModel(*m_server));
    QVERIFY(m_bed->openWindow());
    // Made as the chat first shows, with the messages stored by then.
    ChatEngine *engine = nullptr;
    // The control pressed, the field the focus goes to and what it holds
    // after the one action.
    QString button;
    // The message box by default; the add form and the wizard name their own field below.
    QString field = QStringLiteral("composerField");
    // Empty by default: the field the focus goes to must stay empty after the hold.
    QString text;
    switch (control) {
    case HeldOn::StartAChat:
    case HeldOn::AddAPiece:
        content()->showWelcome();
        button =
            control == HeldOn::StartAChat ? QStringLiteral("welcomeStartChat") : QStringLiteral("welcomeAdd");
        if (control == HeldOn::AddAPiece)
            field = QStringLiteral("nameField");
        break;
    case HeldOn::StopWithADraft:
        // The answer streams while the next message is drafted.
        text = QStringLiteral("And a scarf");
        // The draft typed while the answer streams must still read the same after the held Stop.
        engine = draftWhileAnswering(text);
        QVERIFY(engine);
        button = QStringLiteral("stopButton");
        break;
    case HeldOn::AddToCloset:
        QVERIFY(openChat());
        button = QStringLiteral("proposalAdd");
        break;
    case HeldOn::RemoveIt: {
        // The second seeded piece; the Confirm card names its id for removal.
        const GarmentPtr trousers = content()->closetPieces().at(1);
        QVERIFY(addMessage(QStringLiteral("user"), QStringLiteral("Clear out the trousers."), 10));
        QVERIFY(addMessage(
            QStringLiteral("assistant"), QStringLiteral("Shall I?"), 11,
            {ChatCard::Confirm{QStringLiteral("c1"), QStringLiteral("Remove %1?").arg(trousers->name()),
                               QStringLiteral("They are worn through."), trousers->id(), std::nullopt}}));
        content()->setSection(AppSection::Chat);
        button = QStringLiteral("confirmRemove");
        break;
    }
    case HeldOn::CreateALens:
        content()->setSection(AppSection::Lenses);
        button = QStringLiteral("createLensCard");
        field = QStringLiteral("lensWizardPrompt");
        break;
    case HeldOn::Revise:
        QVERIFY(openWizardAt(WizardStep::Review));
        button = QStringLiteral("lensWizardRevise");
        field = QStringLiteral("lensWizardPrompt");
        break;
    }
    waitATurn();
    QVERIFY(focusByKey(button));
    // On Revise the expected text is the wizard's prompt, which the description field must still
    // hold after going back.
    if (control == HeldOn::Revise) {
        // Hidden on the review step; what the reading was made from.
        auto *wizard = qobject_cast<CreateLensWizard *>(layer()->topSheet());
        QVERIFY(wizard);
        text = wizard->state().prompt;
        QVERIFY(!text.isEmpty());
    }
    // Snapshots and the chat request count before the hold, for the single action to be checked
    // against.
    const Saved before = Saved::of(*m_bed);
    const qsizetype sent = m_server->requestsTo(QStringLiteral("/chat/completions")).size();

    // Held with 16 repeats, sent to the window, in the row's repeat style.
    testsupport::holdKey(m_bed->window(), Qt::Key(key), 16, testsupport::Repeats(how));
    waitATurn();

    // One action.
    const Saved after = Saved::of(*m_bed);
    // Each control's one action: the chat shown, one sheet up, the answer stopped, one piece added
    // or removed, or back on the description step.
    switch (control) {
    case HeldOn::StartAChat:
        QCOMPARE(content()->section(), AppSection::Chat);
        QVERIFY(!layer()->topSheet());
        break;
    case HeldOn::AddAPiece:
    case HeldOn::CreateALens:
        QCOMPARE(layer()->sheets().size(), 1);
        break;
    case HeldOn::StopWithADraft:
        QTRY_VERIFY(!engine->isWorking());
        break;
    case HeldOn::AddToCloset:
        QCOMPARE(after.pieces.size(), before.pieces.size() + 1);
        break;
    case HeldOn::RemoveIt:
        QCOMPARE(after.pieces.size(), before.pieces.size() - 1);
        break;
    case HeldOn::Revise: {
        auto *wizard = qobject_cast<CreateLensWizard *>(layer()->topSheet());
        QVERIFY(wizard);
        QCOMPARE(wizard->state().step, WizardStep::Describe);
        break;
    }
    }
    // Every other control must leave the pieces as they were.
    if (control != HeldOn::AddToCloset && control != HeldOn::RemoveIt)
        QCOMPARE(after.pieces, before.pieces);
    QCOMPARE(after.lenses, before.lenses);
    // No chat request was sent by the hold.
    QCOMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), sent);
    // And the field the focus went to holds what it held.
    QCOMPARE(fieldText(field), text);
}

void TestKeyboardAudit::returnOnADropDownOpensItsList_data()
{
    QTest::addColumn<Screen>("screen");
    // Six forms with drop-downs, one row each.
    for (const Screen screen : {Screen::Add, Screen::Edit, Screen::AddFromChatProposal, Screen::Inbox,
                                Screen::FillIn, Screen::SettingsLocalModel})
        QTest::addRow("%s", nameOf(screen)) << screen;
}

void TestKeyboardAudit::returnOnADropDownOpensItsList()
{
    QFETCH(Screen, screen);
    if (onTheLocalModel(screen))
        QVERIFY(m_bed->useLocalModel(*m_server));
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen));
    waitATurn();
    QList<QPointer<QComboBox>> pickers;
    // this-> is needed because the QFETCH variable `screen` hides the member function.
    for (QComboBox *picker : this->screen()->findChildren<QComboBox *>())
        if (picker->isVisible())
            pickers.append(picker);
    // A screen with no drop-down fails, so the row cannot pass without a list to test.
    QVERIFY2(!pickers.isEmpty(), "no drop-down on the screen");
    const QList<QDialog *> sheets = layer()->sheets();
    QWidget *page = content()->currentPage();

    QStringList faults;
    for (const QPointer<QComboBox> &picker : std::as_const(pickers)) {
        QVERIFY2(picker, "a drop-down went away");
        const QString name = describe(picker.data());
        // A field edited first, as a user half-way through the form.
        if (auto *first = this->screen()->findChild<QLineEdit *>(QStringLiteral("nameField"));
            first && first->isVisible()) {
            first->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(first, QStringLiteral(" (half done)"));
        }
        picker->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), picker.data());
        const Saved before = Saved::of(*m_bed);
        const int chosen = picker->currentIndex();
        // Through press(), so the snapshot and the key go in the same order as a user's press.
        press(Qt::Key_Return, Qt::NoModifier);
        waitATurn();
        // The drop-down must still exist with its list shown.
        if (!picker || !picker->view()->isVisible())
            faults << QStringLiteral("Return on %1 did not open its list").arg(name);
        const QStringList changed = Saved::of(*m_bed).changedSince(before);
        if (!changed.isEmpty())
            faults << QStringLiteral("Return on %1 changed %2").arg(name, changed.join(QStringLiteral(", ")));
        // The same sheet stack and page, so Return opened the list and nothing else.
        if (layer()->sheets() != sheets || content()->currentPage() != page)
            faults << QStringLiteral("Return on %1 closed or opened a screen").arg(name);
        // A deleted drop-down cannot be closed, so the loop ends with what it found.
        if (!picker)
            break;
        // Escape closes the list and keeps the choice.
        QTest::keyClick(picker->view(), Qt::Key_Escape);
        QTRY_VERIFY(!picker->view()->isVisible());
        // The choice from before Return must stand.
        if (picker->currentIndex() != chosen)
            faults << QStringLiteral("Return and Escape on %1 changed its choice").arg(name);
        if (layer()->sheets() != sheets)
            faults << QStringLiteral("Escape in the list of %1 closed the sheet").arg(name);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

QTEST_MAIN(TestKeyboardAudit)
#include "tst_keyboardaudit.moc"
