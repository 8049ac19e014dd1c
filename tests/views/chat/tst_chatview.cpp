/*
 * Drives the chat page inside a real window on a temporary store: init makes a fresh WindowTestBed
 * per case, helpers seed its store with messages and photos, open() shows the content view's chat
 * section, and each case then acts through widgets, keys, mouse, clipboard and drag events while
 * setting engine state directly. Messages saved before open() show as the page is built; ones
 * saved later are brought in with engine().reload(). cleanup clears the clipboard and drops the
 * bed, so no case inherits another's window, store or paste. Cases that send start a
 * ScriptedModelServer so the engine talks to a local model answering from a script.
 */
#include "chat/chatengine.h"
#include "chat/runningturn.h"
#include "focusmarks.h"
#include "model/chatcard.h"
#include "model/incomingphotos.h"
#include "paintcounter.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "views/chat/chatcardview.h"
#include "views/chat/chatcomposer.h"
#include "views/chat/chatpopover.h"
#include "views/chat/chatview.h"
#include "views/chat/composerfield.h"
#include "views/chat/messagelist.h"
#include "views/chat/messagephotos.h"
#include "views/chat/messagerow.h"
#include "views/chat/messagetext.h"
#include "views/chat/palettepopover.h"
#include "views/chat/pendingstrip.h"
#include "views/chat/proposalcard.h"
#include "views/chat/workingpill.h"
#include "views/closet/addedititemview.h"
#include "views/shared/focusring.h"
#include "views/shared/glassbutton.h"
#include "views/shared/plaintext.h"
#include "views/shared/swatchbutton.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using testsupport::PaintCounter;
using testsupport::WindowTestBed;

namespace {
// A proposed piece as the model drafts one in a conversation.
ProposalDraft rustCardigan(const QStringList &colors = {QStringLiteral("#b16a4a")})
{
    ProposalDraft draft;
    draft.id = QStringLiteral("p1");
    draft.name = QStringLiteral("Rust cardigan");
    draft.category = GarmentCategory::Outer;
    // One colour unless the caller asks otherwise; palette cases pass two or three colours and the
    // Ctrl+Return case passes none.
    draft.colors = colors;
    draft.origin = QStringLiteral("conversation");
    return draft;
}
} // namespace

// The chat page inside the window's content view, on a real temporary
// store, driven through its widgets and the window's chat engine.
class TestChatView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Makes a new test bed before each case, so every case starts from an empty store and a fresh
    // window.
    void init();
    void cleanup();

    void everyWayInOpensTheChatPage_data();
    void everyWayInOpensTheChatPage();
    void emptyChatOffersSuggestionsThatFillTheDraft();
    void droppedFilesBecomeWaitingPhotos();
    void dropIsRefusedWhenTheModelCannotSeePhotos();
    void pastedImageWaitsAsAPrivatePng();
    void pastedTextStillGoesIntoTheMessageBox();
    void rowsShowPhotosCardsThenText();
    void workingPillStandsUnderTheNewestMessageOnly();
    void streamedAnswerRedrawsOnlyItsRow();
    void reloadRemakesOnlyChangedMessages();
    void longNamesShowOnlyTheLinesTheCardsHold();
    void longChatOpensLazilyAtItsEnd();
    void longAnswerHoldsStillAsItWrapsIntoSight();
    void clickAndDragInALongAnswerLeaveTheListStill();
    void tabWalksTheRowsInOrderAndInSight();
    void tabFollowsWhatIsDrawn();
    void ctrlReturnSendsFromAnywhereOnThePage_data();
    void ctrlReturnSendsFromAnywhereOnThePage();
    void growingMessageBoxKeepsTheEndInSight();
    void columnStaysPutWhenTheScrollBarComes();
    void addedMessageScrollsToTheEnd();
    void errorLineFollowsTheEngine();
    void errorLineShowsTheWholeSentence_data();
    void errorLineShowsTheWholeSentence();
    void cardActionsByKeyboardKeepFocusInTheChat_data();
    void cardActionsByKeyboardKeepFocusInTheChat();
    void popoversPaintToTheirEdges_data();
    void popoversPaintToTheirEdges();
    void everyStopShowsItsFocus();
    void ringShowsWhenAPopoverGivesTheFocusBack_data();
    void ringShowsWhenAPopoverGivesTheFocusBack();
    void instructionsTypeAfterTheStoredText_data();
    void instructionsTypeAfterTheStoredText();
    void paletteOpenedByKeyboardShowsWhatReturnPicks();
    void dropOverlayLabelHasItsOwnBackdrop();
    void newChatEmptiesTheList_data();
    void newChatEmptiesTheList();
    void editSheetSaveAddsOnePieceAndADoneCard();
    void editSheetSaveNeverAddsASecondPiece_data();
    void editSheetSaveNeverAddsASecondPiece();
    void addedProposalAddsAgainAfterClearEverything();
    void failureUnderACardLeavesTheCardWhole();

private:
    // Shows the content and switches to the chat section; messages saved before this call show
    // without a reload.
    void open();
    // The view of the first card of the first message, once it is drawn.
    ChatCardView *firstCard() const;
    ChatView *page() const;
    // Goes through the content view of the bed's window, so it needs the content to be open.
    ChatEngine &engine() const { return *m_bed->content()->chatEngine(); }
    // minute sets the creation time, so giving each message a rising minute keeps the stored
    // order.
    ChatMessagePtr addMessage(const QString &role, const QString &text, int minute,
                              const QList<ChatCard> &cards = {}, const QStringList &photos = {});
    QString writeImage(const QString &name) const;
    QString storePhoto() const;
    void dropUrls(const QList<QUrl> &urls);
    QList<QAbstractButton *> suggestionChips() const;

    // Recreated by init and dropped by cleanup for each case.
    std::unique_ptr<WindowTestBed> m_bed;
};

// Reduced motion is set once, before any window is made, and holds for every case.
void TestChatView::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestChatView::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    // An invalid bed means no store or folder to work in, so the case stops here.
    QVERIFY(m_bed->isValid());
    // A local model that can look at photos (never asked in these tests).
    m_bed->settings().setBackend(StylistBackend::Local);
}

void TestChatView::cleanup()
{
    // The clipboard belongs to the whole process: an image or link a case put there would
    // otherwise still be on it for the next case.
    QGuiApplication::clipboard()->clear();
    // Destroying the bed ends the window and the store before the next init builds new ones.
    m_bed.reset();
}

// Messages saved before this call show as the page is built.
void TestChatView::open()
{
    QVERIFY(m_bed->openContent());
    m_bed->content()->setSection(AppSection::Chat);
    QVERIFY(page());
}

ChatCardView *TestChatView::firstCard() const
{
    // Row 0 can be missing when the list has not made it, so each step checks for null first.
    MessageRow *row = page() ? page()->list()->rowAt(0) : nullptr;
    return row && !row->cards().isEmpty() ? row->cards().first() : nullptr;
}

ChatView *TestChatView::page() const
{
    // Null both before the content is open and while its root page is some other section.
    return m_bed->content() ? qobject_cast<ChatView *>(m_bed->content()->rootPage()) : nullptr;
}

ChatMessagePtr TestChatView::addMessage(const QString &role, const QString &text, int minute,
                                        const QList<ChatCard> &cards, const QStringList &photos)
{
    auto message = std::make_shared<ChatMessage>(role, text, photos, QStringList());
    message->setCreatedAt(WindowTestBed::minute(minute));
    // setCards can refuse the list; any refused step returns null, so callers can wrap the call in
    // QVERIFY.
    if (!cards.isEmpty() && !message->setCards(cards))
        return nullptr;
    // Saved straight away, so the file and a later engine reload both see the message.
    if (!m_bed->store().insert(message) || !m_bed->store().save())
        return nullptr;
    return message;
}

QString TestChatView::writeImage(const QString &name) const
{
    // 40×30 in one colour; an empty path signals a failed save.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0x6a, 0x8b, 0xab));
    const QString path = m_bed->filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

// A photo in the window's photo store (the engine's); gives its stored name.
QString TestChatView::storePhoto() const
{
    // The counter lives for the whole run, so successive calls never write to the same file name.
    static int count = 0;
    // Returns the name the image store gives back, which is what a message's photo list holds.
    return m_bed->images().saveFile(writeImage(QStringLiteral("stored%1.png").arg(++count)));
}

void TestChatView::dropUrls(const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    // The list's centre lies inside the page, where a real drag would enter.
    const QPoint at = page()->list()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Enter first and then drop, the order a real drag delivers; both go to the page whatever
    // either returns, and acceptance is left for the caller to check.
    QCoreApplication::sendEvent(page(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page(), &drop);
}

QList<QAbstractButton *> TestChatView::suggestionChips() const
{
    QList<QAbstractButton *> chips;
    // Hidden chips are left out, so the count follows what the user sees, such as the fourth chip
    // that appears only with internet access.
    for (QAbstractButton *chip : page()->findChildren<QAbstractButton *>(QStringLiteral("chatSuggestion"))) {
        if (chip->isVisible())
            chips.append(chip);
    }
    return chips;
}

void TestChatView::everyWayInOpensTheChatPage_data()
{
    QTest::addColumn<QString>("button");
    // Object names of the two buttons that should lead to the chat page.
    QTest::newRow("sidebar") << "sidebarRow_chat";
    QTest::newRow("welcome") << "welcomeStartChat";
}

void TestChatView::everyWayInOpensTheChatPage()
{
    QFETCH(QString, button);
    QVERIFY(m_bed->openWindow());
    // The welcome screen is shown first so both buttons start from the same place, away from chat.
    m_bed->content()->showWelcome();
    QVERIFY(m_bed->click(button));
    QVERIFY(page());
    QCOMPARE(page()->title(), QStringLiteral("Chat"));
    QCOMPARE(page()->subtitle().value_or(QString()), ChatView::subtitleText());
    // The message box is on screen as soon as the page opens.
    QVERIFY(page()->composer()->isVisible());
}

void TestChatView::emptyChatOffersSuggestionsThatFillTheDraft()
{
    // Internet access is off before the page is built, so it starts with three chips.
    m_bed->settings().setInternetAccess(false);
    open();
    auto *empty = page()->findChild<QWidget *>(QStringLiteral("chatEmptyState"));
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(suggestionChips().size(), 3);
    // With nothing to clear, New chat is disabled.
    QVERIFY(!m_bed->find<GlassButton>(QStringLiteral("newChatButton"))->isEnabled());
    // Internet access adds the fourth at once.
    m_bed->settings().setInternetAccess(true);
    QCOMPARE(suggestionChips().size(), 4);
    QCOMPARE(suggestionChips().last()->text(), QStringLiteral("Find a navy merino crewneck online"));

    // A draft already typed is replaced by the chip's text, not added to.
    page()->setDraft(QStringLiteral("something typed"));
    QAbstractButton *coat = nullptr;
    for (QAbstractButton *chip : suggestionChips()) {
        if (chip->text() == QStringLiteral("Do I already own a cream coat?"))
            coat = chip;
    }
    QVERIFY(coat);
    QTest::mouseClick(coat, Qt::LeftButton);
    QCOMPARE(page()->draft(), QStringLiteral("Do I already own a cream coat?"));
    // Typing goes on in the message box, after the suggestion.
    ComposerField *field = page()->composer()->field();
    // The click hands the focus to the message box with the caret at the end, so the next keys
    // follow the suggestion.
    QVERIFY(field->hasFocus());
    QCOMPARE(field->textCursor().position(), int(page()->draft().size()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" in camel"));
    QCOMPARE(page()->draft(), QStringLiteral("Do I already own a cream coat? in camel"));
    // Return on a chip does what Space does.
    suggestionChips().first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(suggestionChips().first(), Qt::Key_Return);
    // The first chip's text replaces the whole draft, including what was typed after the earlier
    // chip.
    QCOMPARE(page()->draft(), QStringLiteral("Add my olive crewneck from Everlane"));
    QVERIFY(field->hasFocus());
    // Nothing was sent.
    QVERIFY(engine().messages().isEmpty());
    QVERIFY(!engine().isWorking());
}

void TestChatView::droppedFilesBecomeWaitingPhotos()
{
    open();
    // Three waiting leave room for three of the drop.
    engine().setPendingImages({writeImage(QStringLiteral("a.png")), writeImage(QStringLiteral("b.png")),
                               writeImage(QStringLiteral("c.png"))});
    QList<QUrl> urls;
    QStringList dropped;
    for (int i = 0; i < 8; ++i) {
        dropped.append(writeImage(QStringLiteral("drop%1.png").arg(i)));
        urls.append(QUrl::fromLocalFile(dropped.last()));
    }
    // A path that does not exist sits second in the drop; it is skipped without taking a place, so
    // with room for three, drop0, drop1 and drop2 are kept after the three already waiting.
    urls.insert(1, QUrl::fromLocalFile(m_bed->filePath(QStringLiteral("missing.png"))));
    dropUrls(urls);
    QCOMPARE(engine().pendingImages().size(), 6);
    QCOMPARE(engine().pendingImages().mid(3), dropped.first(3));
    // The drop ends the targeted look the enter started.
    QVERIFY(!page()->isDropTargeted());
    // The strip shows them, without the add tile at six.
    QCOMPARE(page()->composer()->strip()->removeButtons().size(), 6);
    QVERIFY(!page()->composer()->strip()->addTile());
}

void TestChatView::dropIsRefusedWhenTheModelCannotSeePhotos()
{
    // A backend other than the local one, which here cannot look at photos.
    m_bed->settings().setBackend(StylistBackend::Apple);
    open();
    const QString photo = writeImage(QStringLiteral("photo.png"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photo)});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page(), &enter);
    // The page refuses the drag already at enter, so no drop highlight shows.
    QVERIFY(!enter.isAccepted());
    QVERIFY(!page()->isDropTargeted());
    // A drop sent anyway still adds nothing.
    dropUrls({QUrl::fromLocalFile(photo)});
    QVERIFY(engine().pendingImages().isEmpty());
    auto *message = page()->findChild<TextBlock *>(QStringLiteral("chatEmptyMessage"));
    // The empty state uses the message variant asked for with false.
    QCOMPARE(message->text(), ChatView::emptyMessage(false));
}

void TestChatView::pastedImageWaitsAsAPrivatePng()
{
    open();
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // Image data on the clipboard; the paste shortcut in the message box must route it to the
    // waiting strip.
    QGuiApplication::clipboard()->setImage(image);
    ComposerField *field = page()->composer()->field();
    field->setFocus();
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(engine().pendingImages().size(), 1);
    const QString path = engine().pendingImages().first();
    QVERIFY(IncomingPhotos::isIncoming(path));
    QVERIFY(path.endsWith(QLatin1String(".png")));
    QCOMPARE(QImageReader(path).format(), QByteArray("png"));
    // Nothing of the image ends up as text in the box.
    QVERIFY(field->toPlainText().isEmpty());

    // Taking it off the strip removes the temporary file.
    QAbstractButton *remove = page()->composer()->strip()->removeButtons().first();
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(engine().pendingImages().isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestChatView::pastedTextStillGoesIntoTheMessageBox()
{
    open();
    // A link as plain text on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://shop.example/linen-shirt"));
    ComposerField *field = page()->composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Look: "));
    QTest::keySequence(field, QKeySequence::Paste);
    // Inserted after the typed words, at the caret, and not taken as a photo.
    QCOMPARE(field->toPlainText(), QStringLiteral("Look: https://shop.example/linen-shirt"));
    QVERIFY(engine().pendingImages().isEmpty());
}

void TestChatView::rowsShowPhotosCardsThenText()
{
    // Three photos saved into the image store; an empty name would mean a failed save.
    const QStringList photos = {storePhoto(), storePhoto(), storePhoto()};
    QVERIFY(!photos.contains(QString()));
    // A user message with photos and no text.
    addMessage(QStringLiteral("user"), QString(), 1, {}, photos);
    const QList<ChatCard> cards = {
        ChatCard::Activity{QStringLiteral("a1"), QStringLiteral("Read 1 photo"), QStringLiteral("photo")},
        ChatCard::Problem{QStringLiteral("x1"), QStringLiteral("No page"),
                          QStringLiteral("The server refused the connection.")}};
    // Markdown and HTML in the text, so copying can be seen to give the characters as stored.
    addMessage(QStringLiteral("assistant"), QStringLiteral("*Two* <b>cards</b> above."), 2, cards);
    // An unknown role, which must still get a row.
    addMessage(QStringLiteral("narrator"), QStringLiteral("Odd role, drawn as mine"), 3);
    // One photo's file is gone before the page opens: two show.
    m_bed->images().remove(photos.at(1));
    open();

    MessageList *list = page()->list();
    QCOMPARE(list->count(), 3);
    MessageRow *user = list->rowAt(0);
    QVERIFY(user && user->photos());
    QCOMPARE(user->photos()->shownNames(), (QStringList{photos.at(0), photos.at(2)}));
    // One strip of thumbnails, exactly one side tall.
    QCOMPARE(user->photos()->height(), MessagePhotos::side);
    // Empty text makes no text view at all.
    QVERIFY(!user->textView());

    MessageRow *assistant = list->rowAt(1);
    QCOMPARE(assistant->cards().size(), 2);
    QCOMPARE(assistant->cards().at(0)->card().id(), QStringLiteral("a1"));
    QCOMPARE(assistant->cards().at(1)->card().id(), QStringLiteral("x1"));
    MessageText *text = assistant->textView();
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("*Two* <b>cards</b> above."));
    // Cards sit above the text.
    QVERIFY(assistant->cards().at(1)->geometry().bottom() < text->geometry().top());
    // The text is selectable: all of it from the keyboard, then copied as it stands.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    // Copied as written, markup characters included.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("*Two* <b>cards</b> above."));

    MessageRow *other = list->rowAt(2);
    QCOMPARE(other->objectName(), QStringLiteral("userRow"));
    QVERIFY(other->textView());
    // The user's text sits at the right of the column.
    QVERIFY(other->textView()->geometry().right() > other->width() - 30);
}

void TestChatView::workingPillStandsUnderTheNewestMessageOnly()
{
    addMessage(QStringLiteral("user"), QStringLiteral("Hello"), 1);
    // An earlier reply with only a card and no text.
    addMessage(QStringLiteral("assistant"), QString(), 2,
               {ChatCard::Activity{QStringLiteral("a1"), QStringLiteral("Looked"), QStringLiteral("find")}});
    addMessage(QStringLiteral("user"), QStringLiteral("And now?"), 3);
    // The newest reply is empty: this is where the pill belongs.
    const ChatMessagePtr last = addMessage(QStringLiteral("assistant"), QString(), 4);
    open();
    MessageList *list = page()->list();
    // Not working yet, so no pill.
    QVERIFY(!list->rowAt(3)->workingPill());

    engine().setIsWorking(true);
    // Working turns on the pill in the newest row alone.
    WorkingPill *pill = list->rowAt(3)->workingPill();
    QVERIFY(pill);
    QCOMPARE(pill->label(), QStringLiteral("Thinking…"));
    // No thought has arrived, so no panel.
    QVERIFY(!pill->hasPanel());
    // An earlier reply without text shows its card alone.
    QVERIFY(!list->rowAt(1)->workingPill());
    QCOMPARE(list->rowAt(1)->cards().size(), 1);

    engine().setLiveIsReasoning(true);
    engine().setLiveThought(QStringLiteral("Weighing the sage one\nagainst the olive"));
    // The label stays at Thinking while the panel gets its own heading.
    QCOMPARE(pill->label(), QStringLiteral("Thinking…"));
    QCOMPARE(pill->panelHeading(), QStringLiteral("Thinking"));
    // The panel's lines show the thought's first line from the moment it comes.
    auto *lines = pill->findChild<ThoughtLines *>();
    QVERIFY(lines && lines->isVisible());
    QCOMPARE(lines->shownLines(), QStringList{QStringLiteral("Weighing the sage one")});
    // The row is at least as tall as the pill with its panel at 400 pixels wide.
    const int reasoningHeight = list->rowAt(3)->height();
    QVERIFY(reasoningHeight > pill->heightForWidth(400) - 1);
    // A long thought comes by its end alone, and the lines know where in the
    // whole thought that end begins.
    engine().setLiveThought(QStringLiteral("the sage one\nagainst the olive, then the rust"), 40'000);
    QCOMPARE(engine().liveThoughtStart(), 40'000);
    QCOMPARE(lines->feed().lastStart(), 40'000);
    // The lines hold the same text the engine holds.
    QCOMPARE(lines->text(), engine().liveThought());

    engine().setLiveIsReasoning(false);
    // Reasoning over: label and heading switch to writing.
    QCOMPARE(pill->label(), QStringLiteral("Writing…"));
    QCOMPARE(pill->panelHeading(), QStringLiteral("Writing it up"));

    // The answer in the message replaces pill and panel.
    engine().setStreamedAnswer(last, QStringLiteral("The sage one."));
    QVERIFY(!list->rowAt(3)->workingPill());
    QCOMPARE(list->rowAt(3)->textView()->text(), QStringLiteral("The sage one."));

    // A turn that ends without text leaves no pill either.
    const ChatMessagePtr next = addMessage(QStringLiteral("assistant"), QString(), 5);
    // Reloaded while still working: the pill moves to this newest row.
    engine().reload();
    QVERIFY(list->rowAt(4)->workingPill());
    engine().setIsWorking(false);
    // Working ending while the message is still empty takes the pill away.
    QVERIFY(!list->rowAt(4)->workingPill());
    Q_UNUSED(next);
}

void TestChatView::streamedAnswerRedrawsOnlyItsRow()
{
    addMessage(QStringLiteral("user"), QStringLiteral("What goes with rust?"), 1);
    const ChatMessagePtr answer = addMessage(QStringLiteral("assistant"), QString(), 2);
    open();
    engine().setIsWorking(true);
    MessageList *list = page()->list();
    MessageRow *question = list->rowAt(0);
    MessageRow *reply = list->rowAt(1);
    // The reply row must be shown before paints can be counted on it.
    QTRY_VERIFY(reply->isVisible());
    QCoreApplication::processEvents();

    PaintCounter questionPaints;
    PaintCounter replyPaints;
    // Each counter is installed as an event filter on one row, and its paints field is read per
    // row.
    question->installEventFilter(&questionPaints);
    reply->installEventFilter(&replyPaints);
    // Let the first showing settle before counting: a paint asked for now
    // comes with every one still pending.
    question->update();
    reply->update();
    QTRY_VERIFY(questionPaints.paints > 0 && replyPaints.paints > 0);
    // Counts start from zero once both first paints have arrived.
    questionPaints.paints = 0;
    replyPaints.paints = 0;
    // Two streamed updates, the second replacing the first.
    engine().setStreamedAnswer(answer, QStringLiteral("Cream and "));
    engine().setStreamedAnswer(answer, QStringLiteral("Cream and denim."));
    QCOMPARE(reply->textView()->text(), QStringLiteral("Cream and denim."));
    QTRY_VERIFY(replyPaints.paints > 0);
    // The question row was not repainted for the answer's text.
    QCOMPARE(questionPaints.paints, 0);
    // Both rows are the ones made before: nothing was rebuilt.
    QCOMPARE(list->rowAt(0), question);
    QCOMPARE(list->rowAt(1), reply);
    // Filters are removed while both counters still exist.
    question->removeEventFilter(&questionPaints);
    reply->removeEventFilter(&replyPaints);
}

void TestChatView::reloadRemakesOnlyChangedMessages()
{
    addMessage(QStringLiteral("user"), QStringLiteral("Find my coat"), 1);
    const ChatMessagePtr reply = addMessage(QStringLiteral("assistant"), QStringLiteral("Looking."), 2);
    addMessage(QStringLiteral("user"), QStringLiteral("Thanks"), 3);
    open();
    MessageList *list = page()->list();
    // A QPointer turns null if its row is deleted, so after each reload these show whether a row
    // was rebuilt.
    QPointer<MessageRow> first = list->rowAt(0);
    QPointer<MessageRow> second = list->rowAt(1);
    QPointer<MessageRow> third = list->rowAt(2);

    // A card added to a message (a tool's card) keeps its row, and every
    // card the row shows: only the new card is made and measured.
    QVERIFY(reply->upsertCard(ChatCard::Activity{QStringLiteral("a9"), QStringLiteral("Searched the closet"),
                                                 QStringLiteral("find_garments")}));
    // Saved first, then reloaded, the order every change below follows.
    QVERIFY(m_bed->store().save());
    engine().reload();
    QVERIFY(first && second && third);
    QCOMPARE(list->rowAt(0), first.data());
    QCOMPARE(list->rowAt(1), second.data());
    QCOMPARE(list->rowAt(2), third.data());
    QCOMPARE(second->cards().size(), 1);
    // Both the card view and its body are watched, to show they survive the next reload unchanged.
    QPointer<ChatCardView> searched = second->cards().first();
    QPointer<QWidget> searchedBody = searched->body();
    QVERIFY(reply->upsertCard(ChatCard::Problem{QStringLiteral("x1"), QStringLiteral("No page"),
                                                QStringLiteral("The server refused the connection.")}));
    QVERIFY(m_bed->store().save());
    engine().reload();
    // Pending events run so the new card's layout settles before it is measured.
    QCoreApplication::processEvents();
    QCOMPARE(list->rowAt(1), second.data());
    QCOMPARE(second->cards().size(), 2);
    QCOMPARE(second->cards().first(), searched.data());
    QCOMPARE(searched->body(), searchedBody.data());
    // The new card has its place: under the first, above the text, inside the row.
    ChatCardView *problem = second->cards().last();
    QCOMPARE(problem->card().id(), QStringLiteral("x1"));
    QVERIFY(problem->isVisible());
    QVERIFY(problem->height() > 0);
    QVERIFY(problem->geometry().top() > searched->geometry().bottom());
    QVERIFY(problem->geometry().bottom() < second->textView()->geometry().top());
    // The row's height was recomputed for the added card.
    QCOMPARE(second->height(), second->heightForWidth(second->width()));
    // The next row starts below the grown row rather than overlapping it.
    QVERIFY(list->offsetOf(2) >= list->offsetOf(1) + second->height());

    // A card gone from the message loses its view; the others stay.
    QList<ChatCard> cards = reply->cards();
    cards.removeFirst();
    QVERIFY(reply->setCards(cards));
    QVERIFY(m_bed->store().save());
    engine().reload();
    QCOMPARE(list->rowAt(1), second.data());
    // The removed card's view was deleted, so its QPointer is null.
    QVERIFY(!searched);
    QCOMPARE(second->cards(), QList<ChatCardView *>{problem});

    // The text alone moving on (a streamed answer's end) keeps the row, and
    // what the user selected in it.
    second->textView()->setSelection(0, 7);
    // With characters 0 to 7, the word "Looking", selected, only the text moves on.
    reply->setText(QStringLiteral("Looking. Found the wool coat."));
    QVERIFY(m_bed->store().save());
    engine().reload();
    QCOMPARE(list->rowAt(1), second.data());
    QCOMPARE(second->textView()->text(), QStringLiteral("Looking. Found the wool coat."));
    QCOMPARE(second->textView()->selectedText(), QStringLiteral("Looking"));
}

// Pieces stored with names tens of thousands of characters long (a reply
// from before tool calls were held to their limits) show in their cards
// cut to the few lines each card holds: the chat lays out no more of a
// name than it shows, so opening it over such cards does not pause.
void TestChatView::longNamesShowOnlyTheLinesTheCardsHold()
{
    // 60,001 copies of one character each, far beyond what any card shows.
    const QString cjk(60'001, QChar(0x670D));
    const QString latin(60'001, QLatin1Char('m'));
    // Pieces with those names, so the cards that point at garment ids show the long names too.
    const GarmentPtr wide = m_bed->addPiece(WindowTestBed::pieceRow(cjk));
    const GarmentPtr long_ = m_bed->addPiece(WindowTestBed::pieceRow(latin));
    QVERIFY(wide && long_);
    ProposalDraft added = rustCardigan();
    added.name = cjk;
    ProposalDraft proposed = rustCardigan();
    proposed.id = QStringLiteral("p2");
    proposed.name = latin;
    // One card of each kind that shows a piece name: a proposal already added and one not, done,
    // confirm and a garments list.
    const QList<ChatCard> cards = {
        ChatCard::Proposal{added, wide->id()},
        ChatCard::Done{QStringLiteral("add-p1"), QStringLiteral("Added ") + cjk,
                       QStringLiteral("add_garment"), wide->id(), std::nullopt, std::nullopt},
        ChatCard::Proposal{proposed, std::nullopt},
        ChatCard::Done{QStringLiteral("upd-1"),
                       QStringLiteral("Updated ") + latin + QStringLiteral(" — name"),
                       QStringLiteral("update_garment"), long_->id(), std::nullopt, std::nullopt},
        ChatCard::Confirm{QStringLiteral("rm-1"),
                          QStringLiteral("Remove ") + latin + QStringLiteral(" from your closet?"),
                          QStringLiteral("You asked to remove it."), long_->id(), std::nullopt},
        ChatCard::Garments{
            QStringLiteral("find-1"), QStringLiteral("In your closet"), {wide->id(), long_->id()}}};
    addMessage(QStringLiteral("assistant"), QStringLiteral("Here they are."), 1, cards);
    open();

    MessageRow *row = page()->list()->rowAt(0);
    QVERIFY(row);
    QCOMPARE(row->cards().size(), cards.size());
    for (ChatCardView *card : row->cards()) {
        // Each card stays under 320 pixels tall; the failing card's id is printed.
        QVERIFY2(card->height() < 320, qPrintable(card->card().id()));
        // Every text of a card ends in an ellipsis within a few lines.
        for (TextBlock *block : card->findChildren<TextBlock *>()) {
            // Short texts are skipped; only the very long names are checked for cutting.
            if (block->text().size() < 1'000)
                continue;
            // At most three lines at the block's own width, the last ending with an ellipsis.
            const QStringList lines = block->lines(block->width());
            QVERIFY2(!lines.isEmpty() && lines.size() <= 3, qPrintable(block->objectName()));
            QVERIFY2(lines.last().endsWith(QStringLiteral("…")), qPrintable(block->objectName()));
        }
    }
    // A screen reader hears the name cut, as the card shows it.
    const QString heard = row->cards().at(2)->body()->accessibleName();
    // The accessible name is cut too, to at most longestToolTip, and still begins with the name's
    // first 100 letters.
    QVERIFY2(heard.size() <= longestToolTip, qPrintable(QString::number(heard.size())));
    QVERIFY(heard.startsWith(latin.left(100)));
}

void TestChatView::longChatOpensLazilyAtItsEnd()
{
    // 2,000 messages alternating user and assistant, inserted directly and saved once after the
    // loop.
    for (int i = 0; i < 2000; ++i) {
        auto message =
            std::make_shared<ChatMessage>(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                                          QStringLiteral("Message %1").arg(i), QStringList(), QStringList());
        message->setCreatedAt(WindowTestBed::minute(i));
        QVERIFY(m_bed->store().insert(message));
    }
    QVERIFY(m_bed->store().save());
    open();
    MessageList *list = page()->list();
    QCOMPARE(list->count(), 2000);
    // On the newest message, the rows far above never made.
    QVERIFY(list->isAtBottom());
    QVERIFY(list->rowAt(1999));
    QCOMPARE(list->rowAt(1999)->textView()->text(), QStringLiteral("Message 1999"));
    QVERIFY(!list->rowAt(0));
    // Fewer than 100 of the 2,000 rows exist.
    QVERIFY(list->rowsMade() < 100);
    // The last row ends inside the visible area.
    MessageRow *last = list->rowAt(1999);
    // The bottom row fits the viewport entirely.
    QVERIFY(last->geometry().bottom() <= list->viewport()->height());
    QVERIFY(last->geometry().top() >= 0);

    // Scrolling to the top makes row 0.
    list->verticalScrollBar()->setValue(0);
    QVERIFY(list->rowAt(0));
    // The rows far below were let go again.
    QVERIFY(!list->rowAt(1999));
    QVERIFY(list->madeRows().size() < 100);
}

void TestChatView::longAnswerHoldsStillAsItWrapsIntoSight()
{
    // Paragraphs of wide and of narrow letters, so their estimated heights are off.
    const QStringList words{QStringLiteral("MW WOMW "), QStringLiteral("ill lit "),
                            QStringLiteral("The olive crewneck goes with cream linen. ")};
    QString text;
    // Eighty paragraphs cycling through the three word sets, each repeated 8 to 18 times (8 + i %
    // 11).
    for (int i = 0; i < 80; ++i)
        text += words.at(i % 3).repeated(8 + i % 11) + QStringLiteral("\n");
    // Longer than onDemandLength, so the answer is wrapped on demand rather than all at once.
    QVERIFY(text.size() > MessageText::onDemandLength);
    addMessage(QStringLiteral("user"), QStringLiteral("Tell me everything"), 1);
    addMessage(QStringLiteral("assistant"), text, 2);
    open();
    MessageList *list = page()->list();
    // Starting from the bottom, with nothing far above wrapped yet.
    list->scrollToBottom(false);
    QVERIFY(list->isAtBottom());
    MessageText *answer = list->rowAt(1)->textView();
    QVERIFY(answer);
    // Positions where each paragraph begins; the loop stops before a line break that ends the
    // text, so no start lies past its end.
    QList<int> starts{0};
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('\n'), at + 1))
        starts.append(int(at) + 1);
    // Where the line holding a position begins, in the viewport's coordinates.
    const auto shownAt = [&](int pos) {
        return answer->mapTo(list->viewport(), QPoint(0, answer->lineTop(pos))).y();
    };

    // Scrolling up a step at a time: what was in sight moves by the step
    // exactly, however much the paragraphs coming into sight grow. The
    // paragraph watched is found from the end, so none above it is asked
    // for (and wrapped) before the list brings it near.
    QScrollBar *bar = list->verticalScrollBar();
    const int step = 150;
    qsizetype seen = starts.size() - 1;
    int steps = 0;
    while (bar->value() > 0) {
        // The watched paragraph is the lowest one whose top lies more than a step above the
        // viewport's bottom, so after scrolling up by one step it is still in view.
        while (seen > 0 && shownAt(starts.at(seen)) >= list->viewport()->height() - step)
            --seen;
        const int before = shownAt(starts.at(seen));
        bar->setValue(bar->value() - step);
        // The last step may be shorter than 150, so it is not compared.
        if (bar->value() == 0)
            break;
        QCOMPARE(shownAt(starts.at(seen)), before + step);
        ++steps;
    }
    // More than ten compared steps, so the check ran over many paragraphs coming into sight.
    QVERIFY(steps > 10);
    // Wrapped all the way, the row is as tall as the whole text.
    const int whole = answer->lineCount() * qCeil(QFontMetricsF(answer->font()).lineSpacing());
    // The expected height is the line count times the line spacing rounded up: 100 lines at 17.3
    // pixels would give 100 × 18 = 1,800; QTRY lets the last wrapping settle.
    QTRY_COMPARE(answer->height(), whole);
}

void TestChatView::clickAndDragInALongAnswerLeaveTheListStill()
{
    QString text;
    // 150 paragraphs, each a numbered sentence and three repeats, with one line break after each.
    for (int i = 1; i <= 150; ++i) {
        text += QStringLiteral("Paragraph %1. ").arg(i) +
                QStringLiteral("The olive crewneck goes with cream linen. ").repeated(3) +
                QStringLiteral("\n");
    }
    QVERIFY(text.size() > MessageText::onDemandLength);
    addMessage(QStringLiteral("user"), QStringLiteral("Tell me everything"), 1);
    addMessage(QStringLiteral("assistant"), text, 2);
    open();
    MessageList *list = page()->list();
    QScrollBar *bar = list->verticalScrollBar();
    list->scrollToBottom(false);
    // Three wheel steps up: the answer's top is far above the view.
    bar->setValue(bar->value() - 3 * 3 * bar->singleStep());
    MessageText *answer = list->rowAt(1)->textView();
    QVERIFY(answer->mapTo(list->viewport(), QPoint()).y() < 0);
    // The message box has the focus, as after sending.
    page()->composer()->field()->setFocus();

    QList<int> starts{0};
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('\n'), at + 1))
        starts.append(int(at) + 1);
    // A paragraph in the middle of the view, and the one after it.
    const int viewHeight = list->viewport()->height();
    const int line = qCeil(QFontMetricsF(answer->font()).lineSpacing());
    const auto shownAt = [&](int pos) {
        return answer->mapTo(list->viewport(), QPoint(0, answer->lineTop(pos))).y();
    };
    qsizetype k = 0;
    // k becomes the first paragraph whose top lies at or below a third of the view's height.
    while (k + 1 < starts.size() && shownAt(starts.at(k)) < viewHeight / 3)
        ++k;
    // Two more paragraphs after k must exist, and k + 1 must sit wholly in view.
    QVERIFY(k + 2 < starts.size());
    QVERIFY(shownAt(starts.at(k + 1)) + line < viewHeight);
    // Where the pointer stands on screen; each event reaches the text where
    // the text is at that moment.
    const QPoint first(answer->mapTo(list->viewport(), QPoint()).x(), shownAt(starts.at(k)) + line / 2);
    // Half a line below each paragraph's top, inside its first line.
    const QPoint second(first.x(), shownAt(starts.at(k + 1)) + line / 2);
    const auto under = [&](QPoint onScreen) { return answer->mapFrom(list->viewport(), onScreen); };
    // The scroll value before any click, to show that neither the click nor the drag moves the
    // list.
    const int value = bar->value();

    QTest::mouseClick(answer, Qt::LeftButton, {}, under(first));
    // Focus moving from the message box into the answer must not scroll the list.
    QCOMPARE(bar->value(), value);
    QVERIFY(answer->hasFocus());
    // The caret lands where the first paragraph begins.
    QCOMPARE(answer->cursorPosition(), starts.at(k));

    // Focus returns to the message box so the drag starts from the same state as the click.
    page()->composer()->field()->setFocus();
    QTest::mousePress(answer, Qt::LeftButton, {}, under(first));
    QTest::mouseMove(answer, under(second));
    QTest::mouseRelease(answer, Qt::LeftButton, {}, under(second));
    QCOMPARE(bar->value(), value);
    // The drag selects paragraph k, up to where k + 1 begins.
    QCOMPARE(answer->selectedText(), text.mid(starts.at(k), starts.at(k + 1) - starts.at(k)));
}

void TestChatView::tabWalksTheRowsInOrderAndInSight()
{
    // 120 messages, enough that rows far from the view are not made.
    for (int i = 0; i < 120; ++i) {
        QVERIFY(addMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                           QStringLiteral("Message %1").arg(i), i));
    }
    open();
    MessageList *list = page()->list();
    // Down to the middle, then up two screens: the rows above are made
    // after the ones below them.
    QScrollBar *bar = list->verticalScrollBar();
    // The middle first, so rows near the top are not yet made.
    bar->setValue(bar->maximum() / 2);
    QVERIFY(!list->rowAt(0));
    // Two screens up from there, so the made order and the message order differ and Tab has to
    // follow the latter.
    bar->setValue(bar->value() - 2 * list->viewport()->height());
    int first = 0;
    // The first made row; the walk starts from its text.
    while (!list->rowAt(first))
        ++first;

    // Index of the message whose row holds the widget, found by walking up its parents; -1 when
    // the widget sits in no row.
    const auto rowIndex = [&](QWidget *widget) -> int {
        for (; widget; widget = widget->parentWidget()) {
            if (auto *row = qobject_cast<MessageRow *>(widget)) {
                const QList<ChatMessagePtr> messages = engine().messages();
                for (int i = 0; i < messages.size(); ++i) {
                    if (messages.at(i) == row->message())
                        return i;
                }
            }
        }
        return -1;
    };
    list->rowAt(first)->textView()->setFocus(Qt::TabFocusReason);
    int previous = first;
    // Fifty Tabs, each of which must land in the next message's row and on screen.
    for (int step = 0; step < 50; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        const int index = rowIndex(focused);
        QCOMPARE(index, previous + 1);
        previous = index;
        // What has the focus is on screen.
        const QRect shown(focused->mapTo(list->viewport(), QPoint(0, 0)), focused->size());
        QVERIFY2(list->viewport()->rect().contains(shown), qPrintable(QStringLiteral("row %1").arg(index)));
    }
}

void TestChatView::tabFollowsWhatIsDrawn()
{
    // The empty chat: the header, the suggestions (drawn above the message
    // box), the waiting photo, the field, then the row under it.
    m_bed->settings().setInternetAccess(false);
    // Internet access was turned off before opening, so three chips.
    open();
    // A waiting photo adds its remove button and the add tile to the chain.
    engine().setPendingImages({writeImage(QStringLiteral("waiting.png"))});
    ChatComposer *composer = page()->composer();
    // Sends one key to whatever holds the focus and returns the new holder.
    const auto tab = [](Qt::Key key = Qt::Key_Tab) {
        QTest::keyClick(QApplication::focusWidget(), key);
        return QApplication::focusWidget();
    };
    // The chain starts at the instructions button in the header.
    m_bed->find<QWidget>(QStringLiteral("chatPromptButton"))->setFocus(Qt::TabFocusReason);
    // The list itself comes right after it.
    QCOMPARE(tab(), page()->list());
    const QList<QAbstractButton *> chips = suggestionChips();
    QCOMPARE(chips.size(), 3);
    for (QAbstractButton *chip : chips)
        QCOMPARE(tab(), chip);
    QCOMPARE(tab(), composer->strip()->removeButtons().first());
    QCOMPARE(tab(), composer->strip()->addTile());
    QCOMPARE(tab(), composer->field());
    QCOMPARE(tab(), composer->attachButton());
    // Backtab walks the same chain the other way.
    QCOMPARE(tab(Qt::Key_Backtab), composer->field());
    QCOMPARE(tab(Qt::Key_Backtab), composer->strip()->addTile());

    // A conversation whose last rows were made after the page opened: from
    // its last row straight to the message box, and back.
    engine().setPendingImages({});
    // The waiting photo is gone, so the strip leaves the chain, and sixty messages are saved after
    // the page opened.
    for (int i = 0; i < 60; ++i) {
        QVERIFY(addMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                           QStringLiteral("Message %1").arg(i), i));
    }
    // Reload brings the new messages in.
    engine().reload();
    MessageList *list = page()->list();
    // Scrolled to the end so rows 58 and 59 are made.
    list->scrollToBottom(false);
    MessageText *last = list->rowAt(59)->textView();
    last->setFocus(Qt::TabFocusReason);
    QCOMPARE(tab(), page()->composer()->field());
    QCOMPARE(tab(Qt::Key_Backtab), last);
    QCOMPARE(tab(Qt::Key_Backtab), list->rowAt(58)->textView());
}

void TestChatView::ctrlReturnSendsFromAnywhereOnThePage_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("sends");
    // Ctrl+Return sends from a card, a message's text or the header; the instructions editor and
    // the edit sheet keep it to themselves.
    QTest::newRow("a card's button") << "card" << true;
    QTest::newRow("a message's text") << "text" << true;
    QTest::newRow("a header button") << "header" << true;
    QTest::newRow("the instructions editor") << "instructions" << false;
    QTest::newRow("the edit sheet") << "sheet" << false;
}

void TestChatView::ctrlReturnSendsFromAnywhereOnThePage()
{
    QFETCH(QString, from);
    QFETCH(bool, sends);
    ScriptedModelServer server;
    // The bed points at the scripted server as its local model.
    QVERIFY(m_bed->useLocalModel(server));
    // One streamed reply, "Noted.", then the end of the stream.
    server.queueStream(SseScript().content(QStringLiteral("Noted.")).done());
    const ProposalDraft draft = rustCardigan(QStringList());
    QVERIFY(addMessage(QStringLiteral("assistant"), QStringLiteral("Here it is."), 1,
                       {ChatCard::Proposal{draft, {}}}));
    open();
    // The draft that Ctrl+Return should send or keep.
    page()->setDraft(QStringLiteral("And a rust scarf"));
    MessageRow *row = page()->list()->rowAt(0);
    QWidget *target = nullptr;
    if (from == QStringLiteral("card")) {
        target = row->findChild<QAbstractButton *>(QStringLiteral("proposalAdd"));
    } else if (from == QStringLiteral("text")) {
        target = row->textView();
    } else if (from == QStringLiteral("header")) {
        target = m_bed->find<QWidget>(QStringLiteral("chatToolsButton"));
    } else if (from == QStringLiteral("instructions")) {
        // Opens the instructions popover; its editor is the target.
        page()->togglePrompt();
        QVERIFY(page()->popover());
        target = page()->popover()->findChild<QPlainTextEdit *>(QStringLiteral("promptEditor"));
    } else {
        // Opens the edit sheet for the proposal; its first line edit is the target.
        page()->editProposal(draft);
        QVERIFY(m_bed->content()->sheet());
        target = m_bed->content()->sheet()->findChild<QLineEdit *>();
    }
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    // QTRY because a popover or sheet may take the focus only once events run.
    QTRY_VERIFY(target->hasFocus());
    // The stored instructions are kept to show that a Ctrl+Return that does not send does not save
    // them either.
    const QString prompt = m_bed->settings().chatPrompt();
    // The spy is made before the key, so a turn ending at once is not missed.
    QSignalSpy ended(&engine(), &ChatEngine::turnTaskEnded);
    QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    if (sends) {
        QVERIFY(page()->draft().isEmpty());
        // Either the turn already ended or it gets up to ten seconds.
        QVERIFY(!ended.isEmpty() || ended.wait(10'000));
        // Three messages: the seeded reply, the sent draft and the scripted answer.
        QCOMPARE(engine().messages().size(), 3);
        QCOMPARE(engine().messages().at(1)->text(), QStringLiteral("And a rust scarf"));
    } else {
        QCOMPARE(page()->draft(), QStringLiteral("And a rust scarf"));
        // Only the seeded reply.
        QCOMPARE(engine().messages().size(), 1);
        QVERIFY(!engine().isWorking());
        QCOMPARE(m_bed->settings().chatPrompt(), prompt);
    }
}

void TestChatView::growingMessageBoxKeepsTheEndInSight()
{
    for (int i = 0; i < 40; ++i) {
        QVERIFY(addMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                           QStringLiteral("Line %1").arg(i), i));
    }
    open();
    MessageList *list = page()->list();
    list->scrollToBottom(false);
    QVERIFY(list->isAtBottom());
    // The list's full height before anything grows below it.
    const int height = list->height();

    // The photo strip comes in under the list.
    engine().setPendingImages({writeImage(QStringLiteral("strip.png"))});
    // QTRY: the layout shrinks the list once events run.
    QTRY_VERIFY(list->height() < height);
    QVERIFY(list->isAtBottom());
    // Six lines of draft.
    const int withStrip = list->height();
    page()->setDraft(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
    QTRY_VERIFY(list->height() < withStrip);
    QVERIFY(list->isAtBottom());
    MessageRow *last = list->rowAt(39);
    QVERIFY(last);
    // The last row still ends above the viewport's bottom.
    QVERIFY(last->geometry().bottom() < list->viewport()->height());

    // A list read higher up stays where it was.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() / 2);
    // Halfway up, away from the end; this value must survive the list growing back.
    const int value = list->verticalScrollBar()->value();
    engine().setPendingImages({});
    page()->setDraft(QString());
    // Strip and draft gone, the list is back to its full height.
    QTRY_COMPARE(list->height(), height);
    QCOMPARE(list->verticalScrollBar()->value(), value);
}

void TestChatView::columnStaysPutWhenTheScrollBarComes()
{
    open();
    MessageList *list = page()->list();
    // Horizontal position of a widget in page coordinates.
    const auto left = [&](QWidget *widget) { return widget->mapTo(page(), QPoint()).x(); };
    const int composerLeft = left(page()->composer());
    int minute = 0;
    // minute doubles as the count of messages added.
    QVERIFY(addMessage(QStringLiteral("user"), QStringLiteral("First"), minute++));
    engine().reload();
    // The bar shows or hides once control returns.
    QCoreApplication::processEvents();
    QVERIFY(!list->verticalScrollBar()->isVisible());
    const int rowLeft = left(list->rowAt(0));
    // The column is centred as the message box is (the layout may round
    // the other way).
    QVERIFY2(qAbs(rowLeft - composerLeft) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(rowLeft).arg(composerLeft)));
    // Messages are added until the bar shows, with eighty as the cap.
    while (!list->verticalScrollBar()->isVisible() && minute < 80) {
        QVERIFY(addMessage(QStringLiteral("user"), QStringLiteral("More"), minute++));
        engine().reload();
        QCoreApplication::processEvents();
    }
    QVERIFY(list->verticalScrollBar()->isVisible());
    // The newest row keeps the column's left edge, and the message box keeps its own.
    QCOMPARE(left(list->rowAt(list->count() - 1)), rowLeft);
    QCOMPARE(left(page()->composer()), composerLeft);
}

void TestChatView::addedMessageScrollsToTheEnd()
{
    for (int i = 0; i < 40; ++i)
        addMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                   QStringLiteral("Line %1").arg(i), i);
    open();
    MessageList *list = page()->list();
    // Forty lines are enough to scroll.
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    // Read from the top.
    list->verticalScrollBar()->setValue(0);

    addMessage(QStringLiteral("user"), QStringLiteral("One more"), 50);
    // A reload bringing a new message takes the list to its end, even from the top.
    engine().reload();
    QVERIFY(list->isAtBottom());

    // The newest message's text arriving keeps the end in sight.
    list->verticalScrollBar()->setValue(0);
    // An empty reply; the list is scrolled to the top again after its reload.
    const ChatMessagePtr reply = addMessage(QStringLiteral("assistant"), QString(), 51);
    engine().reload();
    list->verticalScrollBar()->setValue(0);
    // Streamed text growing the newest row brings the end back.
    engine().setStreamedAnswer(reply, QStringLiteral("A long answer.\nWith\nseveral\nlines."));
    QVERIFY(list->isAtBottom());
}

void TestChatView::errorLineFollowsTheEngine()
{
    open();
    auto *line = page()->findChild<QWidget *>(QStringLiteral("chatErrorLine"));
    auto *text = page()->findChild<TextBlock *>(QStringLiteral("chatErrorText"));
    QVERIFY(line && text);
    QVERIFY(!line->isVisible());
    // Where the message box sits before the error line shows.
    const int composerTop = page()->composer()->mapTo(page(), QPoint()).y();
    engine().setError(QStringLiteral("The server refused the connection."));
    QVERIFY(line->isVisible());
    QCOMPARE(text->text(), QStringLiteral("The server refused the connection."));
    // Its room was kept: the message box did not move.
    QCOMPARE(page()->composer()->mapTo(page(), QPoint()).y(), composerTop);
    engine().setError(std::nullopt);
    // Clearing the error hides the line.
    QVERIFY(!line->isVisible());
}

void TestChatView::newChatEmptiesTheList_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("replying"); // a reply is on its way when New chat is pressed
    QTest::newRow("saved") << false << false;
    QTest::newRow("save refused") << true << false;
    QTest::newRow("saved, a reply on its way") << false << true;
    QTest::newRow("save refused, a reply on its way") << true << true;
}

void TestChatView::newChatEmptiesTheList()
{
    QFETCH(bool, refused);
    QFETCH(bool, replying);
    addMessage(QStringLiteral("user"), QStringLiteral("Hi"), 1);
    addMessage(QStringLiteral("assistant"), QStringLiteral("Hello."), 2);
    // A model that has not answered yet when New chat is pressed.
    ScriptedModelServer server;
    if (replying) {
        QVERIFY(m_bed->useLocalModel(server));
        // The server never answers, so the turn is still open when New chat is pressed.
        server.queueChat(HttpTestServer::Response::silent());
    }
    open();
    ChatMessagePtr reply;
    if (replying) {
        engine().send(QStringLiteral("What goes with rust?"));
        // Waits until the request reached the server, so the turn is really under way.
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/chat/completions")).size(), 1);
        // The assistant message the running turn writes into.
        reply = engine().currentAssistant();
        QVERIFY(reply);
    }
    // Two seeded messages, plus the question sent and its pending reply when replying: 2 + 2 = 4.
    const int shown = replying ? 4 : 2;
    QCOMPARE(page()->list()->count(), shown);
    auto *newChat = m_bed->find<GlassButton>(QStringLiteral("newChatButton"));
    QVERIFY(newChat->isEnabled());
    QVERIFY(!page()->findChild<QWidget *>(QStringLiteral("chatEmptyState"))->isVisible());
    auto *errorLine = page()->findChild<QWidget *>(QStringLiteral("chatErrorLine"));
    auto *errorText = page()->findChild<TextBlock *>(QStringLiteral("chatErrorText"));
    if (refused) {
        // Saves fail from here; one warning is expected for clearing the chat, and one more when a
        // reply was stopped.
        QVERIFY(m_bed->setSavesRefused(true));
        // The stopped reply's save is refused too.
        for (int i = 0; i < (replying ? 2 : 1); ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store save failed")));
    }
    QTest::mouseClick(newChat, Qt::LeftButton);
    // Whatever happened to the save, the turn is no longer running.
    QVERIFY(!engine().isWorking());
    if (refused) {
        // The chat says so and goes on showing what the file holds, the
        // stopped reply as stopped.
        QVERIFY(errorLine->isVisible());
        QCOMPARE(errorText->text(), RunningTurn::newChatFailedText());
        QCOMPARE(engine().messages().size(), shown);
        QCOMPARE(page()->list()->count(), shown);
        if (replying) {
            MessageRow *last = page()->list()->rowAt(shown - 1);
            QCOMPARE(last->message(), reply);
            QVERIFY(last->textView());
            // The stopped reply keeps its row and reads "Stopped.".
            QCOMPARE(last->textView()->text(), QStringLiteral("Stopped."));
        }
        QVERIFY(newChat->isEnabled());
        // No later save deletes them behind the failure.
        QVERIFY(m_bed->setSavesRefused(false));
        // A later edit saved once saves are allowed again, then the file is read back through a
        // separate reader.
        engine().messages().first()->setText(QStringLiteral("Hi there"));
        QVERIFY(m_bed->store().save());
        const auto reader = StoreContext::open(m_bed->store().filePath());
        QVERIFY(reader);
        // The file still holds every shown message.
        QCOMPARE(reader->chatMessages().size(), shown);
        if (replying)
            QCOMPARE(reader->chatMessage(reply->id())->text(), QStringLiteral("Stopped."));
        // Pressed again, it works and the line goes.
        QTest::mouseClick(newChat, Qt::LeftButton);
        QVERIFY(!errorLine->isVisible());
    }
    // In all four rows New chat ends with no messages, no rows made, the empty state shown and the
    // button disabled.
    QVERIFY(engine().messages().isEmpty());
    QCOMPARE(page()->list()->count(), 0);
    QVERIFY(page()->list()->madeRows().isEmpty());
    QVERIFY(page()->findChild<QWidget *>(QStringLiteral("chatEmptyState"))->isVisible());
    QVERIFY(!newChat->isEnabled());
}

void TestChatView::editSheetSaveAddsOnePieceAndADoneCard()
{
    const ProposalDraft draft = rustCardigan();
    const ChatMessagePtr reply = addMessage(QStringLiteral("assistant"), QStringLiteral("Here it is."), 1,
                                            {ChatCard::Proposal{draft, {}}});
    open();
    // Garment count before the sheet saves.
    const qsizetype before = engine().allGarments().size();

    page()->editProposal(draft);
    // The page records which proposal the sheet is editing, by its id.
    QCOMPARE(page()->editingProposal().value_or(QString()), QStringLiteral("p1"));
    auto *sheet = qobject_cast<AddEditItemView *>(m_bed->content()->sheet());
    QVERIFY(sheet);
    auto *save = sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"));
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);

    // The sheet closes after saving.
    QTRY_VERIFY(!m_bed->content()->sheet());
    QVERIFY(!page()->editingProposal());
    const QList<GarmentPtr> pieces = engine().allGarments();
    QCOMPARE(pieces.size(), before + 1);
    // The new piece comes first in the engine's list.
    QCOMPARE(pieces.first()->name(), QStringLiteral("Rust cardigan"));
    const QList<ChatCard> cards = engine().messages().first()->cards();
    QCOMPARE(cards.size(), 2);
    // The proposal card records the id of the piece it added.
    QCOMPARE(cards.at(0).as<ChatCard::Proposal>()->addedGarmentID, std::optional(pieces.first()->id()));
    // A done card follows, its id "add-" plus the proposal's "p1".
    QCOMPARE(cards.at(1).id(), QStringLiteral("add-p1"));
    QCOMPARE(cards.at(1).as<ChatCard::Done>()->garmentID, std::optional(pieces.first()->id()));
    // The row was made anew with both cards.
    QCOMPARE(page()->list()->rowAt(0)->cards().size(), 2);
    Q_UNUSED(reply);
}

void TestChatView::editSheetSaveNeverAddsASecondPiece_data()
{
    QTest::addColumn<bool>("addedMeanwhile");
    QTest::addColumn<QString>("sentence");
    // Two ways the sheet's save must fail: the proposal added meanwhile from its card, or the
    // store refusing the save.
    QTest::newRow("added from its card meanwhile") << true << ChatEngine::alreadyAddedText();
    QTest::newRow("refused save") << false << ChatEngine::saveFailedText();
}

void TestChatView::editSheetSaveNeverAddsASecondPiece()
{
    QFETCH(bool, addedMeanwhile);
    QFETCH(QString, sentence);
    const ProposalDraft draft = rustCardigan();
    addMessage(QStringLiteral("assistant"), QStringLiteral("Here it is."), 1,
               {ChatCard::Proposal{draft, {}}});
    open();

    page()->editProposal(draft);
    auto *sheet = qobject_cast<AddEditItemView *>(m_bed->content()->sheet());
    QVERIFY(sheet);
    // Either adds the piece behind the open sheet or makes saves fail.
    if (addedMeanwhile)
        QVERIFY(engine().addProposal(draft).piece);
    else
        QVERIFY(m_bed->setSavesRefused(true));
    // Counts and card data are taken after that step, so a piece added meanwhile is already in
    // before.
    const qsizetype before = engine().allGarments().size();
    const QByteArray cards = engine().messages().first()->cardsData();
    QTest::mouseClick(sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton")), Qt::LeftButton);

    // The sheet stays and says why; neither the closet nor the card changed.
    QCOMPARE(m_bed->content()->sheet(), sheet);
    auto *error = sheet->findChild<TextBlock *>(QStringLiteral("saveError"));
    QVERIFY(error && error->isVisible());
    QCOMPARE(error->text(), sentence);
    QCOMPARE(engine().allGarments().size(), before);
    QCOMPARE(engine().messages().first()->cardsData(), cards);
    // With saves allowed again, a fresh reader of the file sees the same garment count.
    QVERIFY(m_bed->setSavesRefused(false));
    const auto reader = StoreContext::open(m_bed->store().filePath());
    QVERIFY(reader);
    QCOMPARE(reader->garments().size(), before);
}

void TestChatView::errorLineShowsTheWholeSentence_data()
{
    QTest::addColumn<QString>("error");
    QTest::newRow("vLLM without automatic tool choice") << QStringLiteral(
        "Your local model answered with HTTP 400: the server must be started with tool "
        "calling turned on (for vLLM: --enable-auto-tool-choice and a --tool-call-parser).");
    // Words are appended until the text reaches at least 290 characters; adding " ends here."
    // makes it at least 301.
    QString sentence = QStringLiteral("Your local model answered with HTTP 500:");
    for (int word = 1; sentence.size() < 290; ++word)
        sentence += QStringLiteral(" part%1").arg(word);
    sentence += QStringLiteral(" ends here.");
    QTest::newRow("300 characters") << sentence;
}

void TestChatView::errorLineShowsTheWholeSentence()
{
    QFETCH(QString, error);
    // Thirty messages so the list scrolls.
    for (int i = 0; i < 30; ++i)
        addMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                   QStringLiteral("Line %1").arg(i), i);
    open();
    MessageList *list = page()->list();
    list->scrollToBottom(false);
    QVERIFY(list->isAtBottom());
    const int composerTop = page()->composer()->mapTo(page(), QPoint()).y();
    // Each level of the page's layouts asks the next in an event of its own.
    const auto layOut = [] {
        // Eight rounds of posted layout requests, one per level of nesting.
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };

    engine().setError(error);
    layOut();
    auto *line = page()->findChild<QWidget *>(QStringLiteral("chatErrorLine"));
    auto *text = page()->findChild<TextBlock *>(QStringLiteral("chatErrorText"));
    QVERIFY(line && line->isVisible());
    // Every word is shown, on as many lines as it takes, none cut.
    const QStringList lines = text->lines(text->width());
    // The sentence must wrap over more than one line; the lines are printed on failure.
    QVERIFY2(lines.size() > 1, qPrintable(lines.join(QLatin1Char('|'))));
    QString shown = lines.join(QString());
    QString whole = error;
    // Spaces are dropped on both sides, since wrapping may drop the space at a line end.
    shown.remove(QLatin1Char(' '));
    whole.remove(QLatin1Char(' '));
    QCOMPARE(shown, whole);
    // The block is at least as tall as its text needs at its width, so no line is clipped.
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
    // The line stands above the message box, and the list still shows its end.
    QVERIFY(line->mapTo(page(), QPoint(0, line->height())).y() <=
            page()->composer()->mapTo(page(), QPoint()).y());
    QVERIFY(list->isAtBottom());
    MessageRow *last = list->rowAt(list->count() - 1);
    QVERIFY(last && last->isVisible());
    QVERIFY(last->geometry().bottom() <= list->viewport()->height());

    // Gone again: the room of one line is kept, and the end stays in sight.
    engine().setError(std::nullopt);
    layOut();
    // The message box is back where it was before the error.
    QCOMPARE(page()->composer()->mapTo(page(), QPoint()).y(), composerTop);
    QVERIFY(list->isAtBottom());
}

void TestChatView::cardActionsByKeyboardKeepFocusInTheChat_data()
{
    QTest::addColumn<QString>("card");      // the kind of card the reply holds
    QTest::addColumn<QString>("control");   // what is pressed in it
    QTest::addColumn<QString>("inPalette"); // then pressed in its palette, if any
    QTest::addColumn<QString>("focused");   // where the keyboard focus is after

    QTest::newRow("Add to closet") << "proposal"
                                   << "proposalAdd"
                                   << ""
                                   << "composerField";
    QTest::newRow("Undo") << "done"
                          << "doneUndo"
                          << ""
                          << "composerField";
    QTest::newRow("Remove it") << "confirm"
                               << "confirmRemove"
                               << ""
                               << "composerField";
    QTest::newRow("Keep it") << "confirm"
                             << "confirmKeep"
                             << ""
                             << "composerField";
    // A picked cell returns the focus to the swatch that opened the palette; paletteCell_ is a
    // prefix, so the first matching cell is used.
    QTest::newRow("palette pick") << "proposal"
                                  << "proposalSwatch1"
                                  << "paletteCell_"
                                  << "proposalSwatch1";
    // With three colours proposalSwatch2 is the last swatch; removing its colour leaves it nothing
    // to return to, so the focus goes to the add button.
    QTest::newRow("last colour removed") << "proposal"
                                         << "proposalSwatch2"
                                         << "paletteRemove"
                                         << "proposalAdd";
}

void TestChatView::cardActionsByKeyboardKeepFocusInTheChat()
{
    QFETCH(QString, card);
    QFETCH(QString, control);
    QFETCH(QString, inPalette);
    QFETCH(QString, focused);
    // A piece in the closet for the done and confirm cards to point at.
    const GarmentPtr piece = m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Old jumper")));
    QVERIFY(piece);
    QList<ChatCard> cards;
    if (card == QLatin1String("proposal")) {
        // Three colours, so swatches 0 to 2 exist.
        cards.append(ChatCard::Proposal{
            rustCardigan({QStringLiteral("#b16a4a"), QStringLiteral("#f2ead8"), QStringLiteral("#2c3e50")}),
            {}});
    } else if (card == QLatin1String("done")) {
        cards.append(ChatCard::Done{QStringLiteral("add-x"), QStringLiteral("Added Old jumper"),
                                    QStringLiteral("add_garment"), piece->id(), std::nullopt, std::nullopt});
    } else {
        cards.append(ChatCard::Confirm{QStringLiteral("rm-x"), QStringLiteral("Remove Old jumper?"),
                                       QStringLiteral("It goes from your closet."), piece->id(),
                                       std::nullopt});
    }
    QVERIFY(addMessage(QStringLiteral("user"), QStringLiteral("Hello"), 1));
    QVERIFY(addMessage(QStringLiteral("assistant"), QStringLiteral("Here it is."), 2, cards));
    open();
    engine().setImageStore(m_bed->images());
    // The window is made active and waited for, since the focus checks need an active window.
    m_bed->top()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_bed->top()));

    MessageRow *row = page()->list()->rowAt(1);
    QVERIFY(row);
    auto *button = row->findChild<QAbstractButton *>(control);
    QVERIFY(button && button->isVisible());
    button->setFocus(Qt::TabFocusReason);
    // Space presses the button, as a keyboard user would.
    QTest::keyClick(button, Qt::Key_Space);
    if (!inPalette.isEmpty()) {
        PalettePopover *palette = nullptr;
        // Only a visible palette counts.
        for (PalettePopover *shown : row->findChildren<PalettePopover *>())
            if (shown->isVisible())
                palette = shown;
        QVERIFY(palette);
        QAbstractButton *inside = nullptr;
        // The first button whose object name starts with the given prefix.
        for (QAbstractButton *b : palette->findChildren<QAbstractButton *>())
            if (!inside && b->objectName().startsWith(inPalette))
                inside = b;
        QVERIFY(inside);
        inside->setFocus(Qt::TabFocusReason);
        QTest::keyClick(inside, Qt::Key_Space);
    }
    // Pending events run so focus changes from the action settle.
    QCoreApplication::processEvents();

    // The window's focus widget: the keyboard's once the popup's window gave way.
    QWidget *now = m_bed->top()->focusWidget();
    QVERIFY2(now, "the keyboard focus went nowhere");
    QCOMPARE(now->objectName(), focused);
    // The focus stays in the chat page, and for the swatch cases inside the card's row.
    QVERIFY(page()->isAncestorOf(now));
    if (focused != QLatin1String("composerField"))
        QVERIFY(page()->list()->rowAt(1)->isAncestorOf(now));
}

void TestChatView::everyStopShowsItsFocus()
{
    // A conversation with a card, a photo waiting and a draft: every kind
    // of stop the page has.
    const ProposalDraft draft = rustCardigan({QStringLiteral("#b16a4a"), QStringLiteral("#f2ead8")});
    QVERIFY(addMessage(QStringLiteral("user"), QStringLiteral("A rust cardigan"), 1));
    QVERIFY(addMessage(QStringLiteral("assistant"), QStringLiteral("Here it is."), 2,
                       {ChatCard::Proposal{draft, {}}}));
    open();
    engine().setPendingImages({writeImage(QStringLiteral("waiting.png"))});
    page()->setDraft(QStringLiteral("And a scarf"));

    // The walk starts at the tools button and must end there again, so the whole chain is covered.
    const QList<testsupport::TabStop> stops =
        testsupport::walkTabChain(m_bed->find<QWidget>(QStringLiteral("chatToolsButton")));
    // More than ten stops.
    QVERIFY(stops.size() > 10);
    QCOMPARE(stops.constLast().widget.data(), m_bed->find<QWidget>(QStringLiteral("chatToolsButton")));
    QStringList names;
    for (const testsupport::TabStop &stop : stops) {
        names.append(stop.name);
        // Text views are judged by a change in their mark, every other stop by a drawn ring of at
        // least eight pixels.
        if (qobject_cast<MessageText *>(stop.widget)) {
            // A message's text shows its caret, as a field does.
            QVERIFY2(stop.mark.changed > 0, qPrintable(stop.name));
        } else {
            QVERIFY2(stop.mark.ring >= 8,
                     qPrintable(QStringLiteral("%1: %2 ring pixels").arg(stop.name).arg(stop.mark.ring)));
        }
    }
    // Stops that must be present: the list, a swatch, the add tile and the message box.
    for (const QString &expected : {QStringLiteral("chatMessageList"), QStringLiteral("proposalSwatch0"),
                                    QStringLiteral("pendingAdd"), QStringLiteral("composerField")})
        QVERIFY2(names.contains(expected), qPrintable(names.join(QLatin1Char(' '))));
}

void TestChatView::instructionsTypeAfterTheStoredText_data()
{
    QTest::addColumn<bool>("click");    // the editor reached by a click at its start, not by Tab
    QTest::addColumn<QString>("typed"); // what the editor holds after typing "!"
    QTest::newRow("by the keyboard") << false << "Be brief.!";
    QTest::newRow("by a click at the start") << true << "!Be brief.";
}

void TestChatView::instructionsTypeAfterTheStoredText()
{
    QFETCH(bool, click);
    QFETCH(QString, typed);
    // Stored instructions the editor starts with.
    m_bed->settings().setChatPrompt(QStringLiteral("Be brief."));
    open();
    auto *button = m_bed->find<QWidget>(QStringLiteral("chatPromptButton"));
    button->setFocus(Qt::TabFocusReason);
    // Space opens the popover from the button.
    QTest::keyClick(button, Qt::Key_Space);
    QPointer<ChatPopover> popover = page()->popover();
    QVERIFY(popover && popover->isVisible());
    auto *editor = popover->findChild<QPlainTextEdit *>(QStringLiteral("promptEditor"));
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Be brief."));
    if (click) {
        // Clicked where a cursor at the document's start would stand, position 0.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier,
                          editor->cursorRect(QTextCursor(editor->document())).center());
    } else {
        // Up to six Tabs to reach the editor from the button.
        for (int i = 0; i < 6 && QApplication::focusWidget() != editor; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), editor);
    QTest::keyClick(editor, Qt::Key_Exclam);
    // Reached by keyboard, the caret is at the end; clicked, it stays at the start.
    QCOMPARE(editor->toPlainText(), typed);
}

void TestChatView::ringShowsWhenAPopoverGivesTheFocusBack_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("leave"); // the key that leaves the popover
    QTest::newRow("tools, Escape") << "chatToolsButton" << int(Qt::Key_Escape);
    QTest::newRow("instructions, Tab out of the editor") << "chatPromptButton" << int(Qt::Key_Tab);
}

void TestChatView::ringShowsWhenAPopoverGivesTheFocusBack()
{
    QFETCH(QString, button);
    QFETCH(int, leave);
    open();
    auto *anchor = m_bed->find<QWidget>(button);
    anchor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(anchor, Qt::Key_Space);
    QPointer<ChatPopover> popover = page()->popover();
    QVERIFY(popover && popover->isVisible());
    // The popover takes the focus, on itself or a control inside: the next
    // key goes there.
    QWidget *inside = QApplication::focusWidget();
    QVERIFY(inside && popover->isAncestorOf(inside));
    // The leave key from the table, Escape or Tab.
    QTest::keyClick(inside, Qt::Key(leave));
    // The popover may be deleted, so a null QPointer also counts as gone.
    QTRY_VERIFY(!popover || !popover->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), anchor);
    // Focus given back by the popover still shows its ring.
    QVERIFY(focusring::shows(anchor));
    QVERIFY(testsupport::focusMark(anchor).ring >= 8);
}

void TestChatView::paletteOpenedByKeyboardShowsWhatReturnPicks()
{
    const ProposalDraft draft = rustCardigan({QStringLiteral("#b16a4a"), QStringLiteral("#f2ead8")});
    const ChatMessagePtr message = addMessage(QStringLiteral("assistant"), QStringLiteral("Here it is."), 1,
                                              {ChatCard::Proposal{draft, {}}});
    QVERIFY(message);
    open();
    // The second swatch, colour index 1.
    auto *swatch = page()->list()->rowAt(0)->findChild<QAbstractButton *>(QStringLiteral("proposalSwatch1"));
    QVERIFY(swatch);
    swatch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(swatch, Qt::Key_Space);
    PalettePopover *palette = page()->list()->rowAt(0)->findChild<PalettePopover *>();
    QVERIFY(palette && palette->isVisible());

    // The palette holds the focus itself; Down takes it to the first cell,
    // which shows it.
    QCOMPARE(QApplication::focusWidget(), palette);
    // Down moves from the palette to its first cell.
    QTest::keyClick(palette, Qt::Key_Down);
    auto *first = qobject_cast<SwatchButton *>(QApplication::focusWidget());
    QVERIFY(first && palette->isAncestorOf(first));
    QVERIFY(focusring::shows(first));
    QVERIFY(testsupport::focusMark(first).ring >= 8);
    // The arrows move a focus that shows where it is.
    QTest::keyClick(first, Qt::Key_Right);
    auto *second = qobject_cast<SwatchButton *>(QApplication::focusWidget());
    QVERIFY(second && second != first && palette->isAncestorOf(second));
    QVERIFY(focusring::shows(second));
    QVERIFY(testsupport::focusMark(second).ring >= 8);
    // The ring left the first cell.
    QVERIFY(!focusring::shows(first));

    // Return picks the colour that showed the ring.
    const QString shown = second->hex();
    QTest::keyClick(second, Qt::Key_Return);
    // The second colour in the stored card becomes the picked one.
    QTRY_COMPARE(engine().messages().first()->cards().first().as<ChatCard::Proposal>()->draft.colors.at(1),
                 shown);
}

void TestChatView::popoversPaintToTheirEdges_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("tools") << "tools";
    QTest::newRow("instructions") << "instructions";
}

void TestChatView::popoversPaintToTheirEdges()
{
    // Without a compositor a popup's unpainted pixels show black: every
    // pixel of the popover is its own, corners too.
    QFETCH(QString, which);
    open();
    if (which == QLatin1String("tools"))
        page()->toggleTools();
    else
        page()->togglePrompt();
    QWidget *popover = page()->popover();
    QVERIFY(popover && popover->isVisible());
    // The popover must not ask for a translucent background.
    QVERIFY(!popover->testAttribute(Qt::WA_TranslucentBackground));
    QImage painted(popover->size(), QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so any pixel the popover does not paint keeps alpha 0.
    painted.fill(Qt::transparent);
    popover->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    const int right = painted.width() - 1;
    const int bottom = painted.height() - 1;
    // All four corners, plus the middle of the top and left edges.
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom),
                                QPoint(right / 2, 0), QPoint(0, bottom / 2)})
        QCOMPARE(qAlpha(painted.pixel(corner)), 255);
}

void TestChatView::dropOverlayLabelHasItsOwnBackdrop()
{
    Theme::setAppearance(AppAppearance::Dark);
    // The guard puts the light appearance back even if a check returns early.
    const auto light = qScopeGuard([] { Theme::setAppearance(AppAppearance::Light); });
    // Twelve messages put text under the overlay.
    for (int i = 0; i < 12; ++i)
        addMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                   QStringLiteral("Some words under the overlay, line %1 of many").arg(i), i);
    open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writeImage(QStringLiteral("drag.png")))});
    const QPoint at = page()->list()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Only the enter event: the overlay stays up to be painted.
    QCoreApplication::sendEvent(page(), &enter);
    auto *overlay = page()->findChild<QWidget *>(QStringLiteral("chatDropOverlay"));
    QVERIFY(overlay && overlay->isVisible());

    // What the overlay itself paints: the wash lets the messages through,
    // the label's own ground does not, around its text as well as under it.
    QImage painted(overlay->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    overlay->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint centre = overlay->rect().center();
    // Half the label font's height, used to probe just above and below the text.
    const int textHalf = QFontMetrics(Theme::font(13, QFont::Bold)).height() / 2;
    // From 60 pixels left of centre to 60 right in steps of 4, 31 columns, each probed two pixels
    // outside the text on both sides.
    for (int x = centre.x() - 60; x <= centre.x() + 60; x += 4) {
        QCOMPARE(qAlpha(painted.pixel(x, centre.y() - textHalf - 2)), 255);
        QCOMPARE(qAlpha(painted.pixel(x, centre.y() + textHalf + 2)), 255);
    }
    // Near the top the wash is translucent.
    QVERIFY(qAlpha(painted.pixel(overlay->width() / 2, 30)) < 255);
    QDragLeaveEvent leave;
    // The leave event takes the overlay down.
    QCoreApplication::sendEvent(page(), &leave);
}

void TestChatView::addedProposalAddsAgainAfterClearEverything()
{
    addMessage(QStringLiteral("assistant"), QStringLiteral("Here it is."), 1,
               {ChatCard::Proposal{rustCardigan(), {}}});
    open();
    // Finds the button again on each call, since the card's body can change after an add.
    const auto addButton = [this]() -> QAbstractButton * {
        ChatCardView *card = firstCard();
        return card && card->body()
                   ? card->body()->findChild<QAbstractButton *>(QStringLiteral("proposalAdd"))
                   : nullptr;
    };
    QTRY_VERIFY(addButton());
    QTest::mouseClick(addButton(), Qt::LeftButton);
    // The button is gone once the piece is added.
    QTRY_VERIFY(!addButton());
    QCOMPARE(engine().allGarments().size(), 1);

    m_bed->content()->setSection(AppSection::Settings);
    // Clear everything, then its confirmation.
    QVERIFY(m_bed->click(QStringLiteral("clearEverything")));
    QTRY_VERIFY(m_bed->find<QAbstractButton>(QStringLiteral("clearConfirmClear")));
    QVERIFY(m_bed->click(QStringLiteral("clearConfirmClear")));
    // The store is empty once clearing ends.
    QTRY_VERIFY(m_bed->store().garments().isEmpty());
    m_bed->content()->setSection(AppSection::Chat);

    // The card acts on what the closet holds now: its piece is gone, so it
    // offers the proposal again, and adding it stores a new piece.
    QTRY_VERIFY(addButton());
    QTest::mouseClick(addButton(), Qt::LeftButton);
    QTRY_VERIFY(!addButton());
    // No failure text under the card.
    QCOMPARE(firstCard()->failure(), QString());
    QCOMPARE(engine().allGarments().size(), 1);
    QCOMPARE(engine().allGarments().first()->name(), QStringLiteral("Rust cardigan"));
    auto *proposal = qobject_cast<ProposalCard *>(firstCard()->body());
    // The card's body reports the proposal added.
    QVERIFY(proposal && proposal->isAdded());
}

void TestChatView::failureUnderACardLeavesTheCardWhole()
{
    addMessage(QStringLiteral("assistant"), QStringLiteral("Here it is."), 1,
               {ChatCard::Proposal{rustCardigan(), {}}});
    open();
    QTRY_VERIFY(firstCard() && firstCard()->body());
    ChatCardView *card = firstCard();
    QWidget *body = card->body();
    // The body's height before any failure.
    const int bodyHeight = body->height();
    QVERIFY(bodyHeight > 0);
    // Saves refused, so adding the piece fails.
    QVERIFY(m_bed->setSavesRefused(true));
    QTest::mouseClick(body->findChild<QAbstractButton *>(QStringLiteral("proposalAdd")), Qt::LeftButton);
    QCOMPARE(card->failure(), ChatEngine::saveFailedText());

    // The card grows by the line under it; its picture, name and facts keep
    // their room.
    auto *failure = card->findChild<TextBlock *>(QStringLiteral("cardFailure"));
    QVERIFY(failure);
    // QTRY: the card's height settles at what it asks for at its width.
    QTRY_COMPARE(card->height(), card->heightForWidth(card->width()));
    QCOMPARE(body->height(), bodyHeight);
    // The failure line sits below the body and inside the card.
    QVERIFY(failure->geometry().top() >= body->geometry().bottom());
    QVERIFY(failure->geometry().bottom() < card->height());
    MessageRow *row = page()->list()->rowAt(0);
    // The card still fits inside its row.
    QVERIFY(card->geometry().bottom() < row->height());
    QVERIFY(m_bed->setSavesRefused(false));
}

QTEST_MAIN(TestChatView)
#include "tst_chatview.moc"
