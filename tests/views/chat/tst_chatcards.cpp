/*
 * Builds each chat card as a message row would, inside a scratch column over a real chat engine
 * and a temporary store, then clicks, types or emits as a user would and checks both the redrawn
 * widgets and a fresh read of the store file. init makes a new test bed and content view for every
 * test, takes the host's engine, and replaces the link opener with one that records each URL and
 * reports a browser start as m_browserStarts says; cleanup puts the old opener back and drops the
 * column before the bed. post stores an assistant message and returns the engine's own record of
 * it, which show hands to a new ChatCardView; part, textOf and click look up named pieces of that
 * view's body.
 */
#include "chat/chatengine.h"
#include "focusmarks.h"
#include "model/chatmessage.h"
#include "model/storecontext.h"
#include "testsupport.h"
#include "views/chat/cardtexts.h"
#include "views/chat/chatcardview.h"
#include "views/chat/linkopener.h"
#include "views/chat/palettepopover.h"
#include "views/chat/proposalcard.h"
#include "views/chat/resultcard.h"
#include "views/chat/rowbutton.h"
#include "views/results/piecelinks.h"
#include "views/results/resultsurface.h"
#include "views/shared/garmentmini.h"
#include "views/shared/swatchbutton.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"
#include "views/shell/toastcontroller.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

// These enums travel in data columns and need a meta-type declaration.
Q_DECLARE_METATYPE(ResultKind)
Q_DECLARE_METATYPE(Tone)

// The chat's cards on a real engine and a temporary store: every button is
// clicked as a user would, and what it did is read back from the store file.
class TestChatCards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests: motion is reduced for the whole run, and ProposalDraft is
    // registered so the signal spy in editHandsTheDraftToThePage can hold it and read it back out
    // of a QVariant.
    void initTestCase();
    void init();
    void cleanup();

    void addStoresOnePieceDimsTheCardAndPutsADoneCardAfterIt();
    void undoTakesTheAdditionBackAndTheProposalCanBeAddedAgain();
    void everyDrawingOfAProposalFollowsItsAddition();
    void undoOnADoneCard_data();
    void undoOnADoneCard();
    void openGoesToThePiece();
    void garmentsCardShowsItsPiecesInTheCardsOrder();
    void confirmCardAnswers_data();
    void confirmCardAnswers();
    void aFailedSaveIsToldUnderTheCard();
    void paletteRewritesOnlyThePickedColour();
    void removingAColourKeepsTheOthersInOrder();
    void theLastColourCannotBeRemoved();
    void editHandsTheDraftToThePage();
    void linksOpenOnlyWebAddresses_data();
    void linksOpenOnlyWebAddresses();
    void aLinkNoBrowserTookIsToldByAToast_data();
    void aLinkNoBrowserTookIsToldByAToast();
    void addedProposalShowsWhatWasSaved();
    void undoneCardStrikesItsTextThrough();
    void cardButtonsWorkFromTheKeyboard();
    void resultCardDrawsItsKindsTone_data();
    void resultCardDrawsItsKindsTone();
    void resultCardFollowsOnlyThePiecesItNames_data();
    void resultCardFollowsOnlyThePiecesItNames();
    void searchCardListsItsHits();
    void searchCardWithoutHits();

private:
    // Stores an assistant message with these cards; the engine's live record.
    ChatMessagePtr post(const QList<ChatCard> &cards);
    // The view the message row would make for the message's card at `index`.
    ChatCardView *show(const ChatMessagePtr &message, int index);
    // The body itself is checked first because findChild searches only descendants; a card with no
    // body gives null.
    template <typename T = QWidget> static T *part(ChatCardView *view, const QString &name)
    {
        QWidget *body = view->body();
        if (body && body->objectName() == name)
            return qobject_cast<T *>(body);
        return body ? body->findChild<T *>(name) : nullptr;
    }
    static QString textOf(ChatCardView *view, const QString &name);
    bool click(ChatCardView *view, const QString &name);
    // A fresh read of the store file.
    QList<ChatCard> cardsOnDisk(const QUuid &message) const;
    QList<Garment::Row> piecesOnDisk() const;
    static ProposalDraft draft(const QString &id, const QString &name, const QStringList &colours);

    // Remade in every init and dropped in cleanup, after the column, so no card outlives the store
    // it reads.
    std::unique_ptr<testsupport::WindowTestBed> m_bed;
    // Both belong to the content view inside the bed; cleanup sets them to null once the bed is
    // gone.
    ChatEngine *m_engine = nullptr;
    PageHost *m_host = nullptr;
    // Top-level parent of every card show makes, so resetting it destroys all the cards of the
    // test at once.
    std::unique_ptr<QWidget> m_column;
    // Every URL the replacement opener received, in order, including fallbacks.
    QList<QUrl> m_opened;
    // What the replacement opener returns: false acts as a browser that did not start.
    bool m_browserStarts = true;
    // The opener that was in place before init; cleanup restores it.
    linkopener::Opener m_previousOpener;
};

void TestChatCards::initTestCase()
{
    Theme::setReducedMotion(true);
    qRegisterMetaType<ProposalDraft>();
}

void TestChatCards::init()
{
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    // A failing QVERIFY in init stops the test function before it runs.
    QVERIFY(m_bed->isValid());
    ContentView *content = m_bed->openContent();
    QVERIFY(content);
    m_host = &content->host();
    m_engine = m_host->chatEngine();
    QVERIFY(m_engine);
    // The engine is given the bed's photo store, in the images folder of the temporary folder.
    m_engine->setImageStore(m_bed->images());

    m_column = std::make_unique<QWidget>();
    // The layout is parented to the column, which owns it; show adds each card to it.
    new QVBoxLayout(m_column.get());
    m_column->resize(640, 900);
    m_column->show();
    // Waiting for exposure means the cards are laid out in a shown window when tests read their
    // sizes and drawing.
    QVERIFY(QTest::qWaitForWindowExposed(m_column.get()));

    m_opened.clear();
    m_browserStarts = true;
    // setOpener hands back the previous opener for cleanup; the lambda captures this, so it must
    // be swapped out before the test object goes.
    m_previousOpener = linkopener::setOpener([this](const QUrl &url) {
        m_opened << url;
        return m_browserStarts;
    });
}

void TestChatCards::cleanup()
{
    // The old opener goes back first, while the lambda's captured object still exists.
    linkopener::setOpener(m_previousOpener);
    // Cards go before the bed because each holds references to its engine and host.
    m_column.reset();
    m_bed.reset();
    m_engine = nullptr;
    m_host = nullptr;
}

// Null if setting the cards, inserting or saving fails. After the save, reload makes the engine
// read the store again, and the message is looked up by id among the engine's messages, so tests
// work on the live record the engine changes rather than the local copy.
ChatMessagePtr TestChatCards::post(const QList<ChatCard> &cards)
{
    auto message = std::make_shared<ChatMessage>(QStringLiteral("assistant"), QStringLiteral("Here you go."),
                                                 QStringList(), QStringList());
    if (!message->setCards(cards) || !m_bed->store().insert(message) || !m_bed->store().save())
        return nullptr;
    m_engine->reload();
    for (const ChatMessagePtr &m : m_engine->messages())
        if (m->id() == message->id())
            return m;
    return nullptr;
}

ChatCardView *TestChatCards::show(const ChatMessagePtr &message, int index)
{
    const QList<ChatCard> cards = message->cards();
    // An index past the last card gives null instead of a view.
    if (index >= cards.size())
        return nullptr;
    // Parented to the column, so the card is freed with it in cleanup.
    auto *view = new ChatCardView(cards.at(index), message, *m_engine, *m_host, m_column.get());
    m_column->layout()->addWidget(view);
    view->show();
    // Running pending events lets the new card lay itself out and react before the test reads it.
    QCoreApplication::processEvents();
    return view;
}

QString TestChatCards::textOf(ChatCardView *view, const QString &name)
{
    auto *block = part<TextBlock>(view, name);
    // A missing block yields a marker naming the part, so a failing compare shows which one was
    // absent instead of an empty string.
    return block ? block->text() : QStringLiteral("<no %1>").arg(name);
}

bool TestChatCards::click(ChatCardView *view, const QString &name)
{
    auto *button = part<QAbstractButton>(view, name);
    // A hidden button counts as missing, since a user could not press it, and the warning names it
    // in the test log.
    if (!button || !button->isVisible()) {
        qWarning("no visible button %s", qPrintable(name));
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QList<ChatCard> TestChatCards::cardsOnDisk(const QUuid &message) const
{
    // Opening the file again, rather than asking the bed's store, shows what was really saved.
    std::unique_ptr<StoreContext> fresh = StoreContext::open(m_bed->store().filePath());
    const ChatMessagePtr stored = fresh ? fresh->chatMessage(message) : nullptr;
    return stored ? stored->cards() : QList<ChatCard>();
}

QList<Garment::Row> TestChatCards::piecesOnDisk() const
{
    QList<Garment::Row> rows;
    std::unique_ptr<StoreContext> fresh = StoreContext::open(m_bed->store().filePath());
    if (fresh)
        for (const GarmentPtr &piece : fresh->garments())
            rows << piece->row();
    return rows;
}

ProposalDraft TestChatCards::draft(const QString &id, const QString &name, const QStringList &colours)
{
    // Material and brand are set, so the facts and the done card's text have values; price 89,
    // origin chat, and the three trailing optionals empty.
    return ProposalDraft(id, name, GarmentCategory::Tops, colours, QStringLiteral("Linen"),
                         QStringLiteral("Arket"), {QStringLiteral("summer")}, {QStringLiteral("everyday")},
                         89.0, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("chat"));
}

void TestChatCards::addStoresOnePieceDimsTheCardAndPutsADoneCardAfterIt()
{
    const ChatMessagePtr message =
        post({ChatCard::Proposal{draft("p1", "Linen shirt", {"#6f8a4e"}), std::nullopt}});
    QVERIFY(message);
    ChatCardView *view = show(message, 0);
    QVERIFY(view);
    QCOMPARE(textOf(view, "proposalEyebrow"), QStringLiteral("PROPOSED \u00b7 TOPS"));
    // The tap-to-fix hint is there while the card is only proposed.
    QVERIFY(part(view, "proposalTapToFix"));
    // Small as it is, the hint reads at 4.5:1 as drawn on the card.
    const qreal drawn = testsupport::drawnContrast(part(view, "proposalTapToFix"));
    QVERIFY2(drawn >= 4.5, qPrintable(QString::number(drawn)));
    // No opacity effect before the piece is added.
    QVERIFY(!view->body()->graphicsEffect());

    QVERIFY(click(view, "proposalAdd"));

    const QList<Garment::Row> pieces = piecesOnDisk();
    QCOMPARE(pieces.size(), 1);
    QCOMPARE(pieces.first().name, QStringLiteral("Linen shirt"));
    QCOMPARE(pieces.first().brand, QStringLiteral("Arket"));
    // Adding appends a done card after the proposal, and the proposal records the new piece's id
    // as its addedGarmentID.
    const QList<ChatCard> cards = cardsOnDisk(message->id());
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.at(0).as<ChatCard::Proposal>()->addedGarmentID, std::optional(pieces.first().id));
    const auto *done = cards.at(1).as<ChatCard::Done>();
    QVERIFY(done);
    // The done text joins the piece's name and brand with a middle dot.
    QCOMPARE(done->text, QStringLiteral("Added Linen shirt \u00b7 Arket"));
    QCOMPARE(done->garmentID, std::optional(pieces.first().id));

    // The card drawn afresh: added, dimmed, nothing left to press.
    QCOMPARE(textOf(view, "proposalEyebrow"), QStringLiteral("ADDED \u00b7 TOPS"));
    // After adding, the body carries an opacity effect of 0.78; add, edit and the hint are gone,
    // while the swatch stays but is disabled.
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(view->body()->graphicsEffect());
    QVERIFY(dim);
    QCOMPARE(dim->opacity(), 0.78);
    QVERIFY(!part(view, "proposalAdd"));
    QVERIFY(!part(view, "proposalEdit"));
    QVERIFY(!part(view, "proposalTapToFix"));
    QVERIFY(!part(view, "proposalSwatch0")->isEnabled());
}

void TestChatCards::undoTakesTheAdditionBackAndTheProposalCanBeAddedAgain()
{
    const ChatMessagePtr message =
        post({ChatCard::Proposal{draft("p1", "Linen shirt", {"#6f8a4e"}), std::nullopt}});
    QVERIFY(message);
    ChatCardView *proposal = show(message, 0);
    QVERIFY(click(proposal, "proposalAdd"));
    QCOMPARE(piecesOnDisk().size(), 1);

    // Because post returned the engine's live record, its card list already holds the done card
    // the add appended at index 1.
    ChatCardView *done = show(message, 1);
    QVERIFY(done);
    QVERIFY(part(done, "doneOpen"));
    QCOMPARE(textOf(done, "doneText"), QStringLiteral("Added Linen shirt \u00b7 Arket"));
    QVERIFY(click(done, "doneUndo"));

    // Undo deletes the piece from the file, marks the card Undone with struck-through text, takes
    // both controls away and stores undoneAt.
    QVERIFY(piecesOnDisk().isEmpty());
    QCOMPARE(textOf(done, "doneUndone"), QStringLiteral("Undone"));
    QVERIFY(part<TextBlock>(done, "doneText")->font().strikeOut());
    QVERIFY(!part(done, "doneUndo"));
    QVERIFY(!part(done, "doneOpen"));
    QVERIFY(cardsOnDisk(message->id()).at(1).as<ChatCard::Done>()->undoneAt);

    // The proposal is proposed again and adds a new piece.
    QCOMPARE(textOf(proposal, "proposalEyebrow"), QStringLiteral("PROPOSED \u00b7 TOPS"));
    // The proposal card drawn before the undo is redrawn as proposed, with Add enabled again.
    QVERIFY(part(proposal, "proposalAdd")->isEnabled());
    QVERIFY(click(proposal, "proposalAdd"));
    const QList<Garment::Row> pieces = piecesOnDisk();
    QCOMPARE(pieces.size(), 1);
    QCOMPARE(textOf(proposal, "proposalEyebrow"), QStringLiteral("ADDED \u00b7 TOPS"));
    // The first done card stays undone; the new addition has its own.
    const QList<ChatCard> cards = cardsOnDisk(message->id());
    // Three cards on disk: the proposal, the undone done card and the new addition's done card.
    QCOMPARE(cards.size(), 3);
    QCOMPARE(textOf(done, "doneUndone"), QStringLiteral("Undone"));
}

void TestChatCards::everyDrawingOfAProposalFollowsItsAddition()
{
    // The same card drawn twice (as a page redrawn over an old one would):
    // adding from one leaves nothing to add in the other.
    const ChatMessagePtr message =
        post({ChatCard::Proposal{draft("p1", "Linen shirt", {"#6f8a4e"}), std::nullopt}});
    ChatCardView *first = show(message, 0);
    ChatCardView *second = show(message, 0);
    QVERIFY(click(first, "proposalAdd"));
    QVERIFY(!part(second, "proposalAdd"));
    QCOMPARE(textOf(second, "proposalEyebrow"), QStringLiteral("ADDED \u00b7 TOPS"));
    QCOMPARE(piecesOnDisk().size(), 1);

    // Deleting the piece elsewhere makes the card a proposal again.
    const GarmentPtr piece = m_bed->store().garment(piecesOnDisk().first().id);
    // The piece is removed through the bed's store, not the card, so the card must follow a change
    // made elsewhere.
    m_bed->store().remove(piece);
    QVERIFY(m_bed->store().save());
    // Pending events are run so the cards handle the store's change before they are read.
    QCoreApplication::processEvents();
    QVERIFY(part(first, "proposalAdd"));
    QCOMPARE(textOf(first, "proposalEyebrow"), QStringLiteral("PROPOSED \u00b7 TOPS"));
}

// The done card is an update with a revert snapshot; the row decides whether its garment id names
// the renamed piece, a random id no longer in the closet, or nothing.
void TestChatCards::undoOnADoneCard_data()
{
    QTest::addColumn<QString>("piece"); // "closet", "gone" or "none"
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("undone");

    QTest::newRow("piece in the closet") << "closet" << true << true;
    QTest::newRow("piece gone: Undo without Open, still undone") << "gone" << false << true;
    QTest::newRow("no piece: the engine leaves it as it was") << "none" << false << false;
}

void TestChatCards::undoOnADoneCard()
{
    QFETCH(QString, piece);
    QFETCH(bool, open);
    QFETCH(bool, undone);
    // Two pieces: one renamed before the card is made, and one the undo must leave alone.
    const GarmentPtr other =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Wool coat")));
    const GarmentPtr changed =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Old name")));
    QVERIFY(other && changed);
    changed->setName(QStringLiteral("New name"));
    QVERIFY(m_bed->store().save());

    ChatCard::Done done{QStringLiteral("u1"),
                        QStringLiteral("Renamed to New name"),
                        QStringLiteral("update_garment"),
                        std::nullopt,
                        std::nullopt,
                        m_engine->snapshot(*changed)};
    // The snapshot is taken after the rename and then set back to Old name, so undoing it should
    // restore the old name.
    done.revert->name = QStringLiteral("Old name");
    // The gone row uses a fresh id that names no stored piece.
    if (piece == QLatin1String("closet"))
        done.garmentID = changed->id();
    else if (piece == QLatin1String("gone"))
        done.garmentID = QUuid::createUuid();
    const ChatMessagePtr message = post({done});
    ChatCardView *view = show(message, 0);
    // Open shows only for a piece still in the closet, while Undo shows in every row.
    QCOMPARE(part(view, "doneOpen") != nullptr, open);
    QVERIFY(part(view, "doneUndo"));

    QVERIFY(click(view, "doneUndo"));
    // Without a garment id the undo changes nothing: Undo stays, no Undone label appears, and no
    // undoneAt is stored.
    QCOMPARE(part(view, "doneUndone") != nullptr, undone);
    QCOMPARE(part(view, "doneUndo") == nullptr, undone);
    QCOMPARE(cardsOnDisk(message->id()).first().as<ChatCard::Done>()->undoneAt.has_value(), undone);

    // Only the card's own piece is touched, and only when it is there.
    QStringList names;
    for (const Garment::Row &row : piecesOnDisk())
        names << row.name;
    names.sort();
    // Only the closet row gets the old name back; the gone and none rows leave New name in place.
    const QString expected =
        piece == QLatin1String("closet") ? QStringLiteral("Old name") : QStringLiteral("New name");
    QCOMPARE(names, (QStringList{expected, QStringLiteral("Wool coat")}));
}

void TestChatCards::openGoesToThePiece()
{
    const GarmentPtr piece =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Linen shirt")));
    const ChatMessagePtr message =
        post({ChatCard::Done{QStringLiteral("add-p1"), QStringLiteral("Added Linen shirt"),
                             QStringLiteral("add_garment"), piece->id(), std::nullopt, std::nullopt}});
    ChatCardView *view = show(message, 0);
    QVERIFY(click(view, "doneOpen"));
    // Open makes the piece's page the only entry in the navigator's path.
    QCOMPARE(m_host->navigator()->path(), Navigator::Path{Route::garment(piece->id())});

    // Gone from the closet elsewhere: "Open" goes at once, "Undo" stays.
    m_bed->store().remove(piece);
    // After the piece is removed elsewhere, Open goes with no reposting of the card, while Undo
    // stays.
    QVERIFY(m_bed->store().save());
    QCoreApplication::processEvents();
    QVERIFY(!part(view, "doneOpen"));
    QVERIFY(part(view, "doneUndo"));
}

void TestChatCards::garmentsCardShowsItsPiecesInTheCardsOrder()
{
    // The last argument of pieceRow sets the added times at minutes 1, 2 and 3.
    const GarmentPtr a =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Alpha"), {}, {}, 1));
    const GarmentPtr b =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Beta"), {}, {}, 2));
    // With status review, this piece is expected to get no tile.
    const GarmentPtr draftPiece = m_bed->addPiece(testsupport::WindowTestBed::pieceRow(
        QStringLiteral("Inbox draft"), {}, {}, 3, QStringLiteral("review")));
    QVERIFY(a && b && draftPiece);
    // The card names Alpha, a random id, the review piece and Beta; only Alpha and Beta get tiles,
    // kept in the card's order.
    const ChatMessagePtr message =
        post({ChatCard::Garments{QStringLiteral("g1"),
                                 QStringLiteral("Found 3"),
                                 {a->id(), QUuid::createUuid(), draftPiece->id(), b->id()}}});
    ChatCardView *view = show(message, 0);
    // The title is shown upper-cased.
    QCOMPARE(textOf(view, "garmentsTitle"), QStringLiteral("FOUND 3"));

    const QList<QAbstractButton *> tiles =
        view->body()->findChildren<QAbstractButton *>(QStringLiteral("garmentsPiece"));
    QStringList names;
    for (QAbstractButton *tile : tiles)
        names << tile->accessibleName();
    QCOMPARE(names, (QStringList{"Alpha", "Beta"}));

    // The second tile is Beta, so clicking it opens Beta's page.
    QTest::mouseClick(tiles.at(1), Qt::LeftButton);
    QCOMPARE(m_host->navigator()->path(), Navigator::Path{Route::garment(b->id())});

    // A piece it does not name comes and goes without the card being made
    // again; one it names leaving the closet takes its tile with it.
    QPointer<QWidget> body = view->body();
    const GarmentPtr other =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Gamma"), {}, {}, 4));
    QVERIFY(other);
    m_bed->store().remove(other);
    QVERIFY(m_bed->store().save());
    // body is a QPointer, which turns null if the widget is deleted; flushing deferred deletes
    // first makes a replaced body really gone before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(body);
    QCOMPARE(view->body(), body.data());
    m_bed->store().remove(b);
    QVERIFY(m_bed->store().save());
    // QTRY_COMPARE keeps running the event loop until the tile count drops to one or its timeout
    // passes.
    QTRY_COMPARE(view->body()->findChildren<QAbstractButton *>(QStringLiteral("garmentsPiece")).size(), 1);
}

// pieceThere decides whether the piece is still stored when the card is shown; pieceLeft is
// whether it is on disk after the click.
void TestChatCards::confirmCardAnswers_data()
{
    QTest::addColumn<bool>("pieceThere");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<bool>("pieceLeft");

    QTest::newRow("remove it") << true << "confirmRemove"
                               << "Removed."
                               << "removed" << false;
    QTest::newRow("keep it") << true << "confirmKeep"
                             << "Kept."
                             << "kept" << true;
    // With the piece already removed, Remove reports it was already gone and stores gone, while
    // Keep still reads Kept.
    QTest::newRow("remove a piece already gone") << false << "confirmRemove"
                                                 << "It was already gone."
                                                 << "gone" << false;
    QTest::newRow("keep a piece already gone") << false << "confirmKeep"
                                               << "Kept."
                                               << "kept" << false;
}

void TestChatCards::confirmCardAnswers()
{
    QFETCH(bool, pieceThere);
    QFETCH(QString, button);
    QFETCH(bool, pieceLeft);
    const GarmentPtr piece =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Old jumper")));
    const QUuid id = piece->id();
    // The id is kept before any removal so the card can name a piece that is no longer stored.
    if (!pieceThere) {
        m_bed->store().remove(piece);
        QVERIFY(m_bed->store().save());
    }
    const ChatMessagePtr message = post(
        {ChatCard::Confirm{QStringLiteral("c1"), QStringLiteral("Remove Old jumper?"),
                           QStringLiteral("It goes from your closet with its photo."), id, std::nullopt}});
    ChatCardView *view = show(message, 0);
    // There is no answer line until a button is pressed.
    QVERIFY(!part(view, "confirmAnswer"));

    QVERIFY(click(view, button));
    QTEST(textOf(view, "confirmAnswer"), "answer");
    QVERIFY(!part(view, "confirmRemove"));
    QVERIFY(!part(view, "confirmKeep"));
    // The stored card keeps the bare answer word, not the text shown.
    QTEST(*cardsOnDisk(message->id()).first().as<ChatCard::Confirm>()->resolved, "resolved");
    const QList<Garment::Row> left = piecesOnDisk();
    QCOMPARE(std::any_of(left.begin(), left.end(), [&](const Garment::Row &r) { return r.id == id; }),
             pieceLeft);
}

void TestChatCards::aFailedSaveIsToldUnderTheCard()
{
    const GarmentPtr piece =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Old jumper")));
    const ChatMessagePtr message =
        post({ChatCard::Confirm{QStringLiteral("c1"), QStringLiteral("Remove Old jumper?"), QString(),
                                piece->id(), std::nullopt},
              ChatCard::Proposal{draft("p1", "Linen shirt", {"#6f8a4e"}), std::nullopt}});
    ChatCardView *confirm = show(message, 0);
    ChatCardView *proposal = show(message, 1);
    // From here every save that writes a record fails, through the bed's triggers on the store
    // file.
    QVERIFY(m_bed->setSavesRefused(true));

    QVERIFY(click(confirm, "confirmRemove"));
    // The confirm card shows the engine's save-failure text below it.
    QCOMPARE(confirm->failure(), ChatEngine::saveFailedText());
    // Nothing happened: the piece is there and the card still asks.
    QVERIFY(part(confirm, "confirmRemove"));
    QCOMPARE(piecesOnDisk().size(), 1);

    QVERIFY(click(proposal, "proposalAdd"));
    QCOMPARE(proposal->failure(), ChatEngine::saveFailedText());
    // Add stays enabled so it can be tried again; the disk still holds only the jumper.
    QVERIFY(part(proposal, "proposalAdd")->isEnabled());
    QCOMPARE(piecesOnDisk().size(), 1);

    // Once saving works again the answer goes through and the line goes.
    QVERIFY(m_bed->setSavesRefused(false));
    // With saves allowed again, Keep goes through, the failure line clears and the answer appears.
    QVERIFY(click(confirm, "confirmKeep"));
    QVERIFY(confirm->failure().isEmpty());
    QCOMPARE(textOf(confirm, "confirmAnswer"), QStringLiteral("Kept."));
}

void TestChatCards::paletteRewritesOnlyThePickedColour()
{
    const QStringList colours{"#e8dbbf", "#3f5c78", "#b16a4a"};
    const ChatMessagePtr message =
        post({ChatCard::Proposal{draft("p1", "Striped tee", colours), std::nullopt}});
    ChatCardView *view = show(message, 0);
    // The main colour, index 0, is drawn with a border of 2 and the others with 1.
    QCOMPARE(part<SwatchButton>(view, "proposalSwatch0")->borderWidth(), 2.0);
    QCOMPARE(part<SwatchButton>(view, "proposalSwatch1")->borderWidth(), 1.0);

    // Clicking a swatch opens the palette for that swatch's index.
    QVERIFY(click(view, "proposalSwatch1"));
    auto *card = qobject_cast<ProposalCard *>(view->body());
    QCOMPARE(card->swatchPicker(), std::optional<int>(1));
    PalettePopover *palette = card->palette();
    QVERIFY(palette && palette->isVisible());
    // Sixteen named swatches, and three colours can lose one.
    QCOMPARE(palette->findChildren<SwatchButton *>().size(), 16);
    QVERIFY(palette->findChild<QAbstractButton *>(QStringLiteral("paletteRemove")));

    // Palette cells are named paletteCell_ followed by the hex without its hash.
    QTest::mouseClick(palette->findChild<QAbstractButton *>(QStringLiteral("paletteCell_6a8bab")),
                      Qt::LeftButton);
    // Only index 1 changed on disk; restoring the old colours and comparing with a fresh draft
    // shows every other field is as posted.
    const ProposalDraft stored = cardsOnDisk(message->id()).first().as<ChatCard::Proposal>()->draft;
    QCOMPARE(stored.colors, (QStringList{"#e8dbbf", "#6a8bab", "#b16a4a"}));
    ProposalDraft rest = stored;
    rest.colors = colours;
    QCOMPARE(rest, draft("p1", "Striped tee", colours));

    // Redrawn with the new colour; the main colour keeps its mark.
    QCOMPARE(part<SwatchButton>(view, "proposalSwatch1")->hex(), QStringLiteral("#6a8bab"));
    QCOMPARE(part<SwatchButton>(view, "proposalSwatch0")->borderWidth(), 2.0);
    QCOMPARE(part<SwatchButton>(view, "proposalSwatch1")->toolTip(), QStringLiteral("Denim"));
    // Picking a colour closes the palette.
    QVERIFY(!qobject_cast<ProposalCard *>(view->body())->palette());
}

void TestChatCards::removingAColourKeepsTheOthersInOrder()
{
    const ChatMessagePtr message =
        post({ChatCard::Proposal{draft("p1", "Striped tee", {"#e8dbbf", "#3f5c78"}), std::nullopt}});
    ChatCardView *view = show(message, 0);
    QVERIFY(click(view, "proposalSwatch0"));
    PalettePopover *palette = qobject_cast<ProposalCard *>(view->body())->palette();
    QVERIFY(palette);
    // Removing index 0 of two colours leaves only the second.
    QTest::mouseClick(palette->findChild<QAbstractButton *>(QStringLiteral("paletteRemove")), Qt::LeftButton);

    QCOMPARE(cardsOnDisk(message->id()).first().as<ChatCard::Proposal>()->draft.colors,
             QStringList{"#3f5c78"});
    // The one left is the main colour now.
    QCOMPARE(part<SwatchButton>(view, "proposalSwatch0")->hex(), QStringLiteral("#3f5c78"));
    QCOMPARE(part<SwatchButton>(view, "proposalSwatch0")->borderWidth(), 2.0);
    QVERIFY(!part(view, "proposalSwatch1"));
}

void TestChatCards::theLastColourCannotBeRemoved()
{
    const ChatMessagePtr message =
        post({ChatCard::Proposal{draft("p1", "Olive tee", {"#6f8a4e"}), std::nullopt}});
    ChatCardView *view = show(message, 0);
    QVERIFY(click(view, "proposalSwatch0"));
    auto *card = qobject_cast<ProposalCard *>(view->body());
    PalettePopover *palette = card->palette();
    QVERIFY(palette);
    // With a single colour the palette offers no remove button.
    QVERIFY(!palette->findChild<QAbstractButton *>(QStringLiteral("paletteRemove")));

    // Escape dismisses it with nothing changed.
    QTest::keyClick(palette, Qt::Key_Escape);
    QVERIFY(!card->swatchPicker());
    QVERIFY(!card->palette());
    QCOMPARE(cardsOnDisk(message->id()).first().as<ChatCard::Proposal>()->draft.colors,
             QStringList{"#6f8a4e"});
}

void TestChatCards::editHandsTheDraftToThePage()
{
    const ProposalDraft shown = draft("p1", "Linen shirt", {"#6f8a4e"});
    const ChatMessagePtr message = post({ChatCard::Proposal{shown, std::nullopt}});
    ChatCardView *view = show(message, 0);
    // The spy records every emission of the edit request together with its draft argument.
    QSignalSpy edits(view, &ChatCardView::editProposalRequested);
    QVERIFY(click(view, "proposalEdit"));
    QCOMPARE(edits.size(), 1);
    // The signal's first argument carries the draft exactly as it was posted.
    QCOMPARE(edits.first().first().value<ProposalDraft>(), shown);
    // Editing only hands the draft on; nothing is saved to the closet.
    QVERIFY(piecesOnDisk().isEmpty());
}

// A refused address on a link card opens the link fallback, while one on a search hit opens the
// search home; every row expects exactly one URL opened.
void TestChatCards::linksOpenOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QUrl>("opened");

    const QUrl page(QStringLiteral("https://shop.example.org/p/linen-shirt"));
    QTest::newRow("link, https") << "link" << page.toString() << page;
    QTest::newRow("link, javascript") << "link"
                                      << "javascript:alert(1)" << cardtexts::linkFallback();
    QTest::newRow("link, file") << "link"
                                << "file:///home/me/.ssh/id_rsa" << cardtexts::linkFallback();
    QTest::newRow("link, no host") << "link"
                                   << "https://" << cardtexts::linkFallback();
    QTest::newRow("hit, https") << "search" << page.toString() << page;
    QTest::newRow("hit, javascript") << "search"
                                     << "javascript:alert(1)" << cardtexts::searchHome();
    QTest::newRow("hit, file") << "search"
                               << "file:///etc/passwd" << cardtexts::searchHome();
}

void TestChatCards::linksOpenOnlyWebAddresses()
{
    QFETCH(QString, kind);
    QFETCH(QString, url);
    QFETCH(QUrl, opened);
    // Rows differ only in card kind and address; the link card is clicked whole, the search card
    // by its first hit row.
    const bool link = kind == QLatin1String("link");
    const ChatCard card =
        link ? ChatCard(ChatCard::Link{QStringLiteral("l1"), url, QStringLiteral("shop.example.org"),
                                       QStringLiteral("Linen shirt"), QStringLiteral("Arket · $89"),
                                       std::nullopt})
             : ChatCard(ChatCard::Search{QStringLiteral("s1"),
                                         QStringLiteral("linen shirt"),
                                         {SearchHit{QStringLiteral("Linen shirt"), url,
                                                    QStringLiteral("shop.example.org"), QString()}}});
    // searchHit1 is the first and only hit row.
    ChatCardView *view = show(post({card}), 0);
    QVERIFY(click(view, link ? QStringLiteral("linkCard") : QStringLiteral("searchHit1")));
    // Exactly one URL reaches the opener per click, the fallback included.
    QCOMPARE(m_opened, QList<QUrl>{opened});
}

void TestChatCards::aLinkNoBrowserTookIsToldByAToast_data()
{
    QTest::addColumn<QString>("card");
    QTest::newRow("link card") << "linkCard";
    QTest::newRow("search hit") << "searchHit";
}

void TestChatCards::aLinkNoBrowserTookIsToldByAToast()
{
    QFETCH(QString, card);
    const QString page = QStringLiteral("https://shop.example.org/p/linen-shirt");
    ChatCard stored =
        ChatCard::Link{QStringLiteral("l1"),          page,      QStringLiteral("shop.example.org"),
                       QStringLiteral("Linen shirt"), QString(), std::nullopt};
    if (card == QLatin1String("searchHit"))
        stored = ChatCard::Search{
            QStringLiteral("s1"),
            QStringLiteral("linen shirt"),
            {SearchHit{QStringLiteral("Linen shirt"), page, QStringLiteral("shop.example.org"), QString()}}};
    ChatCardView *view = show(post({stored}), 0);
    // For the search card the first RowButton found in the body is clicked.
    auto *link = card == QLatin1String("linkCard") ? part<QAbstractButton>(view, card)
                                                   : view->body()->findChild<cardparts::RowButton *>();
    QVERIFY(link);
    ToastController *toasts = m_bed->content()->toasts();
    // No toast shows while the opener reports that the browser started.
    QVERIFY(!toasts->text());
    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(!toasts->text());

    // Now the opener reports failure; the click still reaches it, and linkopener's failure text
    // shows as a toast.
    m_browserStarts = false;
    QTest::mouseClick(link, Qt::LeftButton);
    // Two URLs in total: one from each click.
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(toasts->text(), std::optional<QString>(linkopener::failureText()));
}

void TestChatCards::addedProposalShowsWhatWasSaved()
{
    // The add form made the piece with a brand the proposal did not have.
    ProposalDraft proposed =
        draft(QStringLiteral("p1"), QStringLiteral("Rust cardigan"), {QStringLiteral("#b16a4a")});
    // With the brand cleared, the second fact asks brand?.
    proposed.brand.reset();
    const ChatMessagePtr message = post({ChatCard::Proposal{proposed, {}}});
    ChatCardView *before = show(message, 0);
    QCOMPARE(textOf(before, "proposalFact1"), QStringLiteral("brand?"));

    Garment::Row row = testsupport::WindowTestBed::pieceRow(QStringLiteral("Rust wool cardigan"));
    row.brand = QStringLiteral("Larkfield");
    row.material = QStringLiteral("Wool");
    row.colors = {QStringLiteral("#b16a4a")};
    // The saved piece differs from the proposal in name, brand and material; addProposal links it
    // to the card of this message.
    QVERIFY(m_engine->addProposal(proposed, std::make_shared<Garment>(row), message->id()).ok());

    // A card made after the add shows the saved piece's fields rather than the draft's.
    ChatCardView *after = show(message, 0);
    QCOMPARE(textOf(after, "proposalEyebrow"), QStringLiteral("ADDED \u00b7 TOPS"));
    QCOMPARE(textOf(after, "proposalName"), QStringLiteral("Rust wool cardigan"));
    QCOMPARE(textOf(after, "proposalFact0"), QStringLiteral("Wool"));
    QCOMPARE(textOf(after, "proposalFact1"), QStringLiteral("Larkfield"));
    // The card drawn before follows it too.
    QCOMPARE(textOf(before, "proposalFact1"), QStringLiteral("Larkfield"));
}

void TestChatCards::undoneCardStrikesItsTextThrough()
{
    ChatCard::Done done{QStringLiteral("upd-1"),
                        QStringLiteral("Tagged Olive wool crewneck \u201cwork\u201d"),
                        QStringLiteral("update_garment"),
                        QUuid::createUuid(),
                        std::nullopt,
                        std::nullopt};
    // Already undone when posted; its garment id names no stored piece.
    done.undoneAt = QDateTime::currentDateTimeUtc();
    ChatCardView *view = show(post({done}), 0);
    auto *text = part<TextBlock>(view, "doneText");
    QVERIFY(text && text->isVisible());

    // A line runs through the middle of the text from its first letter to its last.
    QImage painted(text->size(), QImage::Format_ARGB32_Premultiplied);
    // The block is rendered onto a transparent image of its own size, so any inked pixel comes
    // from the block.
    painted.fill(Qt::transparent);
    text->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    const QFontMetricsF metrics(text->font());
    // The baseline lies ascent below the top and the strike-out line strikeOutPos above it, so
    // ascent minus strikeOutPos is the line's row.
    const int middle = qRound(metrics.ascent() - metrics.strikeOutPos());
    // Columns run from 2 to two pixels short of the text's advance: an advance of 200.7 gives end
    // 198 and 196 columns to check.
    const int end = qFloor(metrics.horizontalAdvance(done.text)) - 2;
    int inked = 0;
    for (int x = 2; x < end; ++x) {
        bool ink = false;
        // A five-pixel band around the row allows for rounding; alpha above 60 counts as ink.
        for (int y = middle - 2; y <= middle + 2; ++y)
            ink = ink || qAlpha(painted.pixel(x, y)) > 60;
        inked += ink ? 1 : 0;
    }
    // Every checked column must be inked, so the gaps between letters must be bridged by the line.
    QVERIFY2(inked >= end - 2, qPrintable(QStringLiteral("%1 of %2 columns").arg(inked).arg(end - 2)));
}

void TestChatCards::cardButtonsWorkFromTheKeyboard()
{
    // A whole-card link and a text button, pressed with Return and Space.
    const QUrl page(QStringLiteral("https://shop.example.org/p/linen-shirt"));
    ChatCardView *link =
        show(post({ChatCard::Link{QStringLiteral("l1"), page.toString(), QStringLiteral("shop.example.org"),
                                  QStringLiteral("Linen shirt"), QString(), std::nullopt}}),
             0);
    QWidget *card = part(link, "linkCard");
    // The whole-card link takes focus by Tab only, not by click.
    QCOMPARE(card->focusPolicy(), Qt::TabFocus);
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Return);
    QTest::keyClick(card, Qt::Key_Space);
    // Return and Space each open the page, so it appears twice.
    QCOMPARE(m_opened, (QList<QUrl>{page, page}));

    const GarmentPtr piece =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Linen shirt")));
    ChatCardView *done =
        show(post({ChatCard::Done{QStringLiteral("add-p1"), QStringLiteral("Added Linen shirt"),
                                  QStringLiteral("add_garment"), piece->id(), std::nullopt, std::nullopt}}),
             0);
    QWidget *open = part(done, "doneOpen");
    open->setFocus(Qt::TabFocusReason);
    // Key_Enter, the keypad key, is used here where Return was used above, and also activates
    // Open.
    QTest::keyClick(open, Qt::Key_Enter);
    QCOMPARE(m_host->navigator()->path(), Navigator::Path{Route::garment(piece->id())});
}

void TestChatCards::resultCardDrawsItsKindsTone_data()
{
    QTest::addColumn<ResultKind>("kind");
    QTest::addColumn<Tone>("tone");
    QTest::newRow("outfit") << ResultKind::Outfit << Tone::Peach;
    QTest::newRow("edit") << ResultKind::Edit << Tone::Ink;
    QTest::newRow("capsule") << ResultKind::Capsule << Tone::Denim;
}

void TestChatCards::resultCardDrawsItsKindsTone()
{
    QFETCH(ResultKind, kind);
    const GarmentPtr shirt =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Linen shirt")));
    const GarmentPtr denim = m_bed->addPiece(
        testsupport::WindowTestBed::pieceRow(QStringLiteral("Wide-leg denim"), GarmentCategory::Bottoms));
    LensResult result;
    result.kind = kind;
    result.title = QStringLiteral("Soft olive");
    result.note = QStringLiteral("For a cool Saturday.");
    result.pieces = {shirt->id(), denim->id()};
    ChatCardView *view = show(post({ChatCard::Result{QStringLiteral("r1"), result}}), 0);
    auto *card = qobject_cast<ResultCard *>(view->body());
    QVERIFY(card && card->surface());
    QTEST(card->surface()->tone(), "tone");
    // In a chat card the result surface is compact and holds both pieces.
    QVERIFY(card->surface()->isCompact());
    QCOMPARE(card->surface()->garments().size(), 2);

    // A piece picked in the result opens its page.
    Q_EMIT card->surface()->pieceActivated(denim->id());
    // The surface's signal is emitted directly, as a pick would, and the card routes it to the
    // navigator.
    QCOMPARE(m_host->navigator()->path(), Navigator::Path{Route::garment(denim->id())});
}

void TestChatCards::resultCardFollowsOnlyThePiecesItNames_data()
{
    QTest::addColumn<ResultKind>("kind");
    QTest::newRow("outfit and its alternates") << ResultKind::Outfit;
    QTest::newRow("edit's items") << ResultKind::Edit;
    QTest::newRow("capsule and its looks") << ResultKind::Capsule;
}

void TestChatCards::resultCardFollowsOnlyThePiecesItNames()
{
    QFETCH(ResultKind, kind);
    const GarmentPtr alpha =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Alpha"), {}, {}, 1));
    const GarmentPtr beta =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Beta"), {}, {}, 2));
    const GarmentPtr draftPiece = m_bed->addPiece(testsupport::WindowTestBed::pieceRow(
        QStringLiteral("Inbox draft"), {}, {}, 3, QStringLiteral("review")));
    QVERIFY(alpha && beta && draftPiece);
    // Beta is named only where the kind names its second pieces; an id of
    // no piece and a draft show nothing.
    const QUuid nothing = QUuid::createUuid();
    LensResult result;
    result.kind = kind;
    result.title = QStringLiteral("Soft olive");
    // Edit lists all four ids as items; outfit and capsule put three ids in pieces and Beta in a
    // second look, kept as alternates or looks by kind.
    switch (kind) {
    case ResultKind::Edit:
        for (const QUuid &id : {alpha->id(), nothing, draftPiece->id(), beta->id()})
            result.items.append(EditItemRef{id, QStringLiteral("Rarely worn"), EditFlag::Dormant});
        break;
    case ResultKind::Outfit:
    case ResultKind::Capsule: {
        result.pieces = {alpha->id(), nothing, draftPiece->id()};
        LookRef look;
        look.title = QStringLiteral("Second");
        look.pieces = {beta->id()};
        (kind == ResultKind::Outfit ? result.alternates : result.looks) = {look};
        break;
    }
    // Palette is not among the rows; its case keeps the switch over the enum complete.
    case ResultKind::Palette:
        break;
    }
    ChatCardView *view = show(post({ChatCard::Result{QStringLiteral("r1"), result}}), 0);
    // Names from every PieceLinks in the body, sorted, so which section holds a piece does not
    // matter.
    const auto shown = [view] {
        QStringList names;
        for (PieceLinks *links : view->body()->findChildren<PieceLinks *>())
            for (int i = 0; i < links->linkCount(); ++i)
                names << links->linkPiece(i)->name();
        names.sort();
        return names;
    };
    QCOMPARE(shown(), (QStringList{"Alpha", "Beta"}));

    // Pieces it does not name come, change and go without the card being
    // made again: over a large closet every card would be remade at each
    // change.
    QPointer<QWidget> body = view->body();
    const GarmentPtr other =
        m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Gamma"), {}, {}, 4));
    QVERIFY(other);
    // A rename saved, then a removal saved, both of a piece the card does not name.
    other->setName(QStringLiteral("Gamma two"));
    QVERIFY(m_bed->store().save());
    m_bed->store().remove(other);
    QVERIFY(m_bed->store().save());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(body);
    QCOMPARE(view->body(), body.data());

    // A piece it names joining the closet, or leaving it, is shown at once.
    draftPiece->setStatusRaw(QStringLiteral("ready"));
    // Setting the review piece to ready brings it in, and removing Beta takes it out; both changes
    // show without reposting the card.
    QVERIFY(m_bed->store().save());
    QTRY_COMPARE(shown(), (QStringList{"Alpha", "Beta", "Inbox draft"}));
    m_bed->store().remove(beta);
    QVERIFY(m_bed->store().save());
    QTRY_COMPARE(shown(), (QStringList{"Alpha", "Inbox draft"}));
}

void TestChatCards::searchCardListsItsHits()
{
    const QList<SearchHit> hits{
        {QStringLiteral("Wool coat — Norrow"), QStringLiteral("https://norrow.example/coat"),
         QStringLiteral("norrow.example"), QStringLiteral("A long coat in boiled wool.")},
        {QStringLiteral("<b>Coats</b>"), QStringLiteral("https://shop.example.org/coats?a=1&b=<2>"),
         QStringLiteral("shop.example.org"), QString()},
        {QStringLiteral("Third"), QStringLiteral("https://third.example/"), QStringLiteral("third.example"),
         QStringLiteral("More.")}};
    ChatCardView *view =
        show(post({ChatCard::Search{QStringLiteral("s1"), QStringLiteral("wool coat"), hits}}), 0);
    QCOMPARE(textOf(view, "searchHeader"), QStringLiteral("DUCKDUCKGO \u00b7 \u201cWOOL COAT\u201d"));
    QVERIFY(!part(view, "searchNoResults"));
    for (int n = 1; n <= 3; ++n) {
        auto *row = part(view, QStringLiteral("searchHit%1").arg(n));
        QVERIFY(row);
        // Hit rows are numbered from 1, and the number label shows that count.
        QCOMPARE(row->findChild<TextBlock *>(QStringLiteral("searchHitNumber"))->text(), QString::number(n));
        QCOMPARE(row->findChild<TextBlock *>(QStringLiteral("searchHitTitle"))->text(), hits.at(n - 1).title);
        // A hit without a snippet has no third line.
        QCOMPARE(row->findChild<TextBlock *>(QStringLiteral("searchHitSnippet")) != nullptr, n != 2);
    }
    // Rules fall only between hits, so three hits give two rules; the second hit's address is its
    // tooltip, read back as shown, with its ampersand and angle brackets as written.
    QCOMPARE(view->body()->findChildren<QWidget *>(QStringLiteral("searchRule")).size(), 2);
    // The address as help text, shown as plain text.
    QCOMPARE(testsupport::shownToolTip(part(view, "searchHit2")->toolTip()), hits.at(1).url);
}

void TestChatCards::searchCardWithoutHits()
{
    ChatCardView *view =
        show(post({ChatCard::Search{QStringLiteral("s1"), QStringLiteral("wool coat"), {}}}), 0);
    QCOMPARE(textOf(view, "searchNoResults"), QStringLiteral("No results."));
    QVERIFY(!part(view, "searchHit1"));
    // With no hits there are no rules either.
    QVERIFY(view->body()->findChildren<QWidget *>(QStringLiteral("searchRule")).isEmpty());
}

// QTEST_MAIN makes a full application, which the widgets of these tests need.
QTEST_MAIN(TestChatCards)
#include "tst_chatcards.moc"
