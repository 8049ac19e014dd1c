/*
 * Drives ChatEngine's card actions against a ChatTestBed that holds a real store file and photo
 * store: addProposal, undo, updateProposal and resolveRemoval, plus add_garment and update_garment
 * run through ChatTools. Each test seeds assistant messages whose cards carry proposals, done
 * records or removal confirmations, then calls reload so the engine sees them. It presses a card
 * action and checks the outcome both live and through cardsAfterReopen, which reads the message
 * back after the store is opened again. Photos are real files, so the tests can tell whether an
 * action deleted a photo or kept it because a message still names it. ManualClock, installed
 * through ScopedClock, makes addedAt and undoneAt exact.
 */
#include "awaittask.h"
#include "base/clock.h"
#include "chat/chatengine.h"
#include "chat/chattools.h"
#include "chattestbed.h"
#include "model/chatcard.h"
#include "model/closetclear.h"
#include "model/imagestore.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTest>

using testsupport::ChatTestBed;

// The card buttons on a real store file and photo store: adding a proposal,
// editing it, undoing an addition or a change, and answering a removal. Each
// outcome is checked again after the store file is opened anew.
class TestCardActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addProposalStoresOnePieceAndADoneCard();
    void addProposalFromTheFormStoresThatPieceWithItsCard();
    void undoAdditionKeepsAPhotoTheChatStillNames();
    void undoAdditionDeletesAnUnsharedPhoto();
    void addAgainAfterUndoKeepsBothRecords();
    void addAgainOnceItsPieceIsGone_data();
    void addAgainOnceItsPieceIsGone();
    void undoUpdateRestoresEveryField();
    void undoLeavesOtherCardsAlone_data();
    void undoLeavesOtherCardsAlone();
    void updateProposalClearsTheAddedMark();
    void removeDeletesThePieceAndAnUnsharedPhoto();
    void removeKeepsAPhotoAMessageNames();
    void keepAndRemoveOfAGonePieceResolveAsKept();
    void garmentByIdNeverFindsADraft();
};

namespace {

// The first four hex digits of this id make the handle "g3f2a" that the update_garment call below
// uses to name the shirt.
const QString ShirtID = QStringLiteral("3F2A0000-0000-4000-8000-000000000001");

QString storePhoto(ChatTestBed &bed)
{
    // Writes an 8×8 red PNG into the bed's image store and returns the name the store gives it.
    // That name is what messages, drafts and pieces refer to.
    return bed.images().saveData(testsupport::solidPng(QSize(8, 8), Qt::red));
}

bool photoExists(ChatTestBed &bed, const QString &name)
{
    // A photo counts as present only when the store resolves its name to a path and that file
    // exists on disk, so a deletion is seen either way.
    const std::optional<QString> path = bed.images().pathFor(name);
    return path && QFile::exists(*path);
}

ProposalDraft draft(const QString &id, const std::optional<QString> &imageName = std::nullopt)
{
    // Every call builds the same cardigan proposal under the given id, optionally naming a stored
    // photo. Tests can therefore rebuild an identical draft to pass to the engine or to compare
    // cards with.
    return ProposalDraft(id, QStringLiteral("Rust cardigan"), GarmentCategory::Outer,
                         {QStringLiteral("#b16a4a"), QStringLiteral("#e8dbbf")}, std::nullopt, std::nullopt,
                         {QStringLiteral("Fall")}, {QStringLiteral("cozy")}, 89.5, std::nullopt, imageName,
                         QStringLiteral("https://shop.example/cardigan"), QStringLiteral("photo"));
}

ChatCard activity(const QString &id)
{
    return ChatCard::Activity{id, QStringLiteral("Looked"), QStringLiteral("find_garments")};
}

QStringList cardIDs(const QList<ChatCard> &cards)
{
    QStringList ids;
    for (const ChatCard &c : cards)
        ids.append(c.id());
    return ids;
}

// The stored message again, after the engine and store were opened anew.
QList<ChatCard> cardsAfterReopen(ChatTestBed &bed, const QUuid &message)
{
    // A failed reopen yields no cards rather than the cards of the old store.
    if (!bed.reopen())
        return {};
    bed.engine();
    const ChatMessagePtr m = bed.store().chatMessage(message);
    return m ? m->cards() : QList<ChatCard>();
}

} // namespace

void TestCardActions::addProposalStoresOnePieceAndADoneCard()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    ChatTestBed bed;
    // The proposal sits between two activity cards, so the check below can show that the done card
    // is inserted directly after it rather than appended.
    const ChatMessagePtr message =
        bed.addMessage(QStringLiteral("assistant"), QString(), 1,
                       {activity(QStringLiteral("a1")), ChatCard::Proposal{draft("p1"), {}},
                        activity(QStringLiteral("a2"))});
    // A second message holds a proposal with the same id, and it must be updated too.
    const ChatMessagePtr other =
        bed.addMessage(QStringLiteral("assistant"), QString(), 2, {ChatCard::Proposal{draft("p1"), {}}});

    const GarmentPtr piece = bed.engine().addProposal(draft("p1")).piece;
    QVERIFY(piece);

    QVERIFY(bed.reopen());
    const QList<GarmentPtr> closet = bed.engine().allGarments();
    QCOMPARE(closet.size(), 1);
    const Garment::Row row = closet.first()->row();
    QCOMPARE(row.id, piece->id());
    QCOMPARE(row.name, QStringLiteral("Rust cardigan"));
    // Here material is left unset in the draft, and the stored piece gets "Cotton". The branded
    // case below shows that a set but empty material is kept empty instead.
    QCOMPARE(row.material, QStringLiteral("Cotton")); // a draft with no material
    QCOMPARE(row.brand, QString());
    QCOMPARE(row.categoryRaw, QStringLiteral("outer"));
    QCOMPARE(row.colors, (QStringList{QStringLiteral("#b16a4a"), QStringLiteral("#e8dbbf")}));
    QCOMPARE(row.seasons, QStringList{QStringLiteral("Fall")});
    QCOMPARE(row.tags, QStringList{QStringLiteral("cozy")});
    QCOMPARE(row.cost, std::optional<double>(89.5));
    // addedAt is exactly the manual clock's time, because the clock never moves during this test.
    QCOMPARE(row.addedAt, clock.now());
    QCOMPARE(row.statusRaw, QStringLiteral("ready"));
    QCOMPARE(row.notes, QString());
    QVERIFY(!row.imagePath);
    QCOMPARE(row.sourceURL, std::optional<QString>(QStringLiteral("https://shop.example/cardigan")));

    // Every message holding the proposal gets its done card right after it.
    for (const ChatMessagePtr &m : {message, other}) {
        const QList<ChatCard> cards = bed.store().chatMessage(m->id())->cards();
        const qsizetype at = cardIDs(cards).indexOf(QStringLiteral("p1"));
        // The proposal card records the new piece's id in addedGarmentID. The done card's id is
        // "add-" plus the proposal id.
        QCOMPARE(cards.at(at).as<ChatCard::Proposal>()->addedGarmentID, std::optional<QUuid>(piece->id()));
        QCOMPARE(
            cards.at(at + 1),
            ChatCard(ChatCard::Done{QStringLiteral("add-p1"), QStringLiteral("Added Rust cardigan"),
                                    QStringLiteral("add_garment"), piece->id(), std::nullopt, std::nullopt}));
    }
    QCOMPARE(cardIDs(bed.store().chatMessage(message->id())->cards()),
             (QStringList{"a1", "p1", "add-p1", "a2"}));

    // A draft with its own material and brand keeps them, and the brand shows.
    ProposalDraft branded = draft("p2");
    branded.material = QString();
    branded.brand = QStringLiteral("Arket");
    bed.addMessage(QStringLiteral("assistant"), QString(), 3, {ChatCard::Proposal{branded, {}}});
    // reload is needed so the engine sees the message added after it last loaded, which holds the
    // p2 proposal.
    bed.engine().reload();
    const GarmentPtr second = bed.engine().addProposal(branded).piece;
    QCOMPARE(second->material(), QString()); // empty stays empty
    // When the draft has a brand, the done text appends it after " · ". Without one, the text is
    // just "Added <name>".
    QCOMPARE(bed.engine().messages().last()->cards().at(1).as<ChatCard::Done>()->text,
             QStringLiteral("Added Rust cardigan · Arket"));
}

void TestCardActions::addProposalFromTheFormStoresThatPieceWithItsCard()
{
    ChatTestBed bed;
    const ChatMessagePtr message =
        bed.addMessage(QStringLiteral("assistant"), QString(), 1, {ChatCard::Proposal{draft("p1"), {}}});
    // The add form made the edited proposal's piece; it is stored with the card.
    Garment::Row edited = ChatTestBed::pieceRow(QStringLiteral("Rust wool cardigan"), 2);
    edited.brand = QStringLiteral("Cos");
    // A piece built outside the engine, standing for what the add form produced, is handed to
    // addProposal in place of one built from the draft.
    const auto fromForm = std::make_shared<Garment>(edited);

    bed.engine().reload();
    // The engine stores and returns that very object. The done text below uses the form's name and
    // brand, not the draft's.
    QCOMPARE(bed.engine().addProposal(draft("p1"), fromForm).piece, fromForm);
    QCOMPARE(bed.engine().allGarments().size(), 1);
    const QList<ChatCard> cards = cardsAfterReopen(bed, message->id());
    QCOMPARE(cards.at(0).as<ChatCard::Proposal>()->addedGarmentID, std::optional<QUuid>(fromForm->id()));
    QCOMPARE(cards.at(1).as<ChatCard::Done>()->text, QStringLiteral("Added Rust wool cardigan · Cos"));
    QCOMPARE(bed.engine().allGarments().size(), 1);
    // Pressing the card's button afterwards adds nothing more.
    QCOMPARE(bed.engine().addProposal(draft("p1")).failure, std::optional(ChatEngine::alreadyAddedText()));
    QCOMPARE(bed.engine().allGarments().size(), 1);
}

void TestCardActions::undoAdditionKeepsAPhotoTheChatStillNames()
{
    ChatTestBed bed;
    const QString photo = storePhoto(bed);
    // The user's message names the photo, and so does the proposal drawn from it.
    auto user = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("add this"),
                                              QStringList{photo}, QStringList());
    user->setCreatedAt(ChatTestBed::day(0));
    bed.store().insert(user);
    const ChatMessagePtr message = bed.addMessage(QStringLiteral("assistant"), QString(), 1,
                                                  {ChatCard::Proposal{draft("p1", photo), {}}});

    bed.engine().reload();
    const GarmentPtr piece = bed.engine().addProposal(draft("p1", photo)).piece;
    QCOMPARE(piece->imagePath(), std::optional<QString>(photo)); // the same file, not a copy
    // The done card is the second card of the last message, right after its proposal.
    bed.engine().undo(bed.engine().messages().last()->cards().at(1));

    QVERIFY(bed.engine().allGarments().isEmpty());
    // The photo survives the undo because the user's message still names it, even though the
    // undone piece pointed at it too.
    QVERIFY(photoExists(bed, photo));
    const QList<ChatCard> cards = cardsAfterReopen(bed, message->id());
    QVERIFY(bed.engine().allGarments().isEmpty());
    QVERIFY(!cards.at(0).as<ChatCard::Proposal>()->addedGarmentID); // addable again
    // Undo clears the proposal's mark and stamps undoneAt on the done card instead of removing
    // that card.
    QVERIFY(cards.at(1).as<ChatCard::Done>()->undoneAt);
    QVERIFY(photoExists(bed, photo));
}

void TestCardActions::undoAdditionDeletesAnUnsharedPhoto()
{
    ChatTestBed bed;
    const ChatMessagePtr message =
        bed.addMessage(QStringLiteral("assistant"), QString(), 1, {ChatCard::Proposal{draft("p1"), {}}});
    // The add form gave the piece a photo of its own.
    const QString photo = storePhoto(bed);
    Garment::Row row = ChatTestBed::pieceRow(QStringLiteral("Rust cardigan"), 2);
    row.imagePath = photo;
    bed.engine().reload();
    // The draft names no photo and no message names this one, so the piece is the photo's only
    // user.
    QVERIFY(bed.engine().addProposal(draft("p1"), std::make_shared<Garment>(row)).ok());

    // A copy of the done card taken before undo, used below as a stale copy.
    const ChatCard done = bed.engine().messages().first()->cards().at(1);
    bed.engine().undo(done);
    QVERIFY(!photoExists(bed, photo));
    QVERIFY(bed.engine().allGarments().isEmpty());

    // An undone card is never acted on again, even as it was before.
    const QByteArray stored = bed.store().chatMessage(message->id())->cardsData();
    // A second undo, once with the refreshed card and once with the stale pre-undo copy, must
    // leave the stored cards the same size.
    bed.engine().undo(bed.engine().messages().first()->cards().at(1));
    bed.engine().undo(done);
    QCOMPARE(bed.store().chatMessage(message->id())->cardsData().size(), stored.size());
    QCOMPARE(cardsAfterReopen(bed, message->id()).at(1).as<ChatCard::Done>()->undoneAt.has_value(), true);
    QVERIFY(bed.engine().allGarments().isEmpty());
}

void TestCardActions::addAgainAfterUndoKeepsBothRecords()
{
    ChatTestBed bed;
    const ChatMessagePtr message =
        bed.addMessage(QStringLiteral("assistant"), QString(), 1, {ChatCard::Proposal{draft("p1"), {}}});
    ChatMessagePtr turn = bed.addMessage(QStringLiteral("assistant"), QString(), 2);
    bed.engine().reload();
    // The tools act on the current assistant message, so it is set before any tool runs.
    bed.engine().setCurrentAssistant(turn);
    ChatTools tools(bed.engine());
    const QJsonObject addP1 = QJsonDocument::fromJson(R"({"proposal_id":"p1"})").object();

    // Each add_garment run goes through the tool layer, and a success reply starts with "Added ".
    QVERIFY(testsupport::awaitTask(tools.runTool(QStringLiteral("add_garment"), addP1)).startsWith("Added "));
    const QUuid first = bed.engine().allGarments().first()->id();
    bed.engine().undo(bed.engine().messages().first()->cards().at(1));
    QVERIFY(testsupport::awaitTask(tools.runTool(QStringLiteral("add_garment"), addP1)).startsWith("Added "));
    // Adding again after the undo creates a new piece with its own id rather than reviving the old
    // one.
    const QUuid second = bed.engine().allGarments().first()->id();
    QVERIFY(second != first);

    QList<ChatCard> cards = cardsAfterReopen(bed, message->id());
    QStringList ids = cardIDs(cards);
    // The message now holds the proposal and two done cards. The newer one is inserted at index 1,
    // right after the proposal, which pushes the older one to index 2.
    QCOMPARE(ids.size(), 3);
    // All three card ids differ, even though both done ids start with "add-" for the same
    // proposal.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 3);
    QVERIFY(ids.at(1).startsWith(QStringLiteral("add-")) && ids.at(2).startsWith(QStringLiteral("add-")));
    const ChatCard::Done newer = *cards.at(1).as<ChatCard::Done>();
    const ChatCard::Done older = *cards.at(2).as<ChatCard::Done>();
    QCOMPARE(newer.garmentID, std::optional<QUuid>(second));
    QVERIFY(!newer.undoneAt);
    QCOMPARE(older.garmentID, std::optional<QUuid>(first));
    QVERIFY(older.undoneAt);

    // Undoing the second addition leaves the first one's record as it was.
    bed.engine().undo(cards.at(1));
    cards = cardsAfterReopen(bed, message->id());
    // The older, already undone record compares equal field by field to its state before the
    // second undo.
    QCOMPARE(*cards.at(2).as<ChatCard::Done>(), older);
    QVERIFY(cards.at(1).as<ChatCard::Done>()->undoneAt);
    QCOMPARE(cards.at(1).as<ChatCard::Done>()->garmentID, std::optional<QUuid>(second));
    QVERIFY(!cards.at(0).as<ChatCard::Proposal>()->addedGarmentID);
    QVERIFY(bed.engine().allGarments().isEmpty());
}

void TestCardActions::addAgainOnceItsPieceIsGone_data()
{
    // The piece disappears in one of two ways: clearEverything wipes store and images, or the
    // single row is removed and saved.
    QTest::addColumn<bool>("clearAll");
    QTest::newRow("clear everything") << true;
    QTest::newRow("removed elsewhere") << false;
}

void TestCardActions::addAgainOnceItsPieceIsGone()
{
    QFETCH(bool, clearAll);
    ChatTestBed bed;
    const ChatMessagePtr message =
        bed.addMessage(QStringLiteral("assistant"), QString(), 1, {ChatCard::Proposal{draft("p1"), {}}});
    bed.engine().reload();
    const GarmentPtr first = bed.engine().addProposal(draft("p1")).piece;
    QVERIFY(first);
    if (clearAll) {
        QVERIFY(clearEverything(bed.store(), bed.images()));
    } else {
        bed.store().remove(bed.store().garment(first->id()));
        QVERIFY(bed.store().save());
    }
    QVERIFY(!bed.engine().garment(first->id()));

    // The card still holds the gone piece's id; its button stores a new piece.
    const CardActionResult again = bed.engine().addProposal(draft("p1"), nullptr, message->id());
    // On failure, QVERIFY2 prints the engine's failure text.
    QVERIFY2(again.ok(), qPrintable(again.failure.value_or(QString())));
    QVERIFY(again.piece && again.piece->id() != first->id());
    const QList<ChatCard> cards = cardsAfterReopen(bed, message->id());
    QCOMPARE(bed.engine().allGarments().size(), 1);
    QCOMPARE(bed.engine().allGarments().first()->id(), again.piece->id());
    QCOMPARE(cards.at(0).as<ChatCard::Proposal>()->addedGarmentID, std::optional(again.piece->id()));
    QCOMPARE(cards.at(1).as<ChatCard::Done>()->garmentID, std::optional(again.piece->id()));
    // The new done card goes in front of the old one, which keeps the id of the piece that is
    // gone.
    QCOMPARE(cards.at(2).as<ChatCard::Done>()->garmentID, std::optional(first->id()));

    // Now that its piece is in the closet, a second press adds nothing.
    QCOMPARE(bed.engine().addProposal(draft("p1")).failure, std::optional(ChatEngine::alreadyAddedText()));
    QCOMPARE(bed.engine().allGarments().size(), 1);
}

void TestCardActions::undoUpdateRestoresEveryField()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    ChatTestBed bed;
    const QString photo = storePhoto(bed);
    Garment::Row row = ChatTestBed::pieceRow(QStringLiteral("Linen shirt"), 1, ShirtID);
    row.material = QStringLiteral("Linen");
    row.categoryRaw = QStringLiteral("tops");
    row.colors = {QStringLiteral("#6a8bab")};
    row.imagePath = photo;
    row.sourceURL = QStringLiteral("https://shop.example/shirt");
    // The row is kept as the reference that the undo must restore exactly.
    const GarmentPtr shirt = bed.addPiece(row); // no cost, no tags, no seasons
    const ChatMessagePtr turn = bed.addMessage(QStringLiteral("assistant"), QString(), 2);
    bed.engine().reload();
    bed.engine().setCurrentAssistant(turn);
    ChatTools tools(bed.engine());
    // The update changes name, category, colours, material, brand, seasons, tags, cost and notes
    // at once, so the restore covers every field.
    testsupport::awaitTask(
        tools.runTool(QStringLiteral("update_garment"),
                      QJsonDocument::fromJson(
                          R"({"garment_id":"g3f2a","name":"Sage shirt","category":"outer","colours":["sage"],
            "material":"Hemp","brand":"Arket","seasons":["spring"],"add_tags":["smart"],"cost":30,"notes":"Iron"})")
                          .object()));
    QCOMPARE(shirt->name(), QStringLiteral("Sage shirt"));

    // The clock moves on so undoneAt can be told apart from the time of the update.
    clock.advance(60'000);
    // The update's done card is the first card of the turn message.
    bed.engine().undo(turn->cards().first());
    const QList<ChatCard> cards = cardsAfterReopen(bed, turn->id());
    const Garment::Row restored = bed.store().garment(shirt->id())->row();
    // The restored row equals the original in every field, including the cost, tags and seasons
    // the update set where there were none.
    QCOMPARE(restored, row);
    QCOMPARE(cards.first().as<ChatCard::Done>()->undoneAt, std::optional<QDateTime>(clock.now()));
    QVERIFY(photoExists(bed, photo));
}

// Three cards that undo must ignore: a done card with no piece, a done card already undone, and a
// confirmation card.
void TestCardActions::undoLeavesOtherCardsAlone_data()
{
    QTest::addColumn<ChatCard>("card");
    QTest::newRow("done without a piece")
        << ChatCard(ChatCard::Done{QStringLiteral("d1"), QStringLiteral("Did"), QStringLiteral("x"),
                                   std::nullopt, std::nullopt, std::nullopt});
    QTest::newRow("done already undone")
        << ChatCard(ChatCard::Done{QStringLiteral("d1"), QStringLiteral("Did"), QStringLiteral("x"),
                                   QUuid::fromString(ShirtID), ChatTestBed::day(3), std::nullopt});
    QTest::newRow("a confirm card") << ChatCard(ChatCard::Confirm{QStringLiteral("d1"),
                                                                  QStringLiteral("Remove?"), QString(),
                                                                  QUuid::fromString(ShirtID), std::nullopt});
}

void TestCardActions::undoLeavesOtherCardsAlone()
{
    QFETCH(ChatCard, card);
    ChatTestBed bed;
    const GarmentPtr shirt = bed.addPiece(ChatTestBed::pieceRow(QStringLiteral("Linen shirt"), 1, ShirtID));
    const ChatMessagePtr message = bed.addMessage(QStringLiteral("assistant"), QString(), 2, {card});
    bed.engine().reload();
    shirt->setNotes(QStringLiteral("pending")); // would be written by any save

    bed.engine().undo(card);
    // The pending notes edit is still unsaved afterwards, which shows that undo did not save the
    // store for any of these cards.
    QVERIFY(bed.store().hasChanges());
    QCOMPARE(bed.store().chatMessage(message->id())->cards(), QList<ChatCard>{card});
    QVERIFY(bed.engine().garment(shirt->id()));
}

void TestCardActions::updateProposalClearsTheAddedMark()
{
    ChatTestBed bed;
    const ChatMessagePtr message =
        bed.addMessage(QStringLiteral("assistant"), QString(), 1, {ChatCard::Proposal{draft("p1"), {}}});
    bed.engine().reload();
    const GarmentPtr piece = bed.engine().addProposal(draft("p1")).piece;
    QVERIFY(piece);

    ProposalDraft edited = draft("p1");
    edited.colors = {QStringLiteral("#e8dbbf")};
    // The edited draft replaces the one on the proposal card.
    bed.engine().updateProposal(edited);
    const QList<ChatCard> cards = cardsAfterReopen(bed, message->id());
    // Editing clears addedGarmentID to nullopt, even though the piece added earlier stays in the
    // closet.
    QCOMPARE(cards.at(0), ChatCard(ChatCard::Proposal{edited, std::nullopt}));
    QCOMPARE(cards.size(), 2); // the done card stays
    QCOMPARE(bed.engine().allGarments().size(), 1);
}

void TestCardActions::removeDeletesThePieceAndAnUnsharedPhoto()
{
    ChatTestBed bed;
    const QString photo = storePhoto(bed);
    Garment::Row row = ChatTestBed::pieceRow(QStringLiteral("Linen shirt"), 1, ShirtID);
    row.imagePath = photo;
    const GarmentPtr shirt = bed.addPiece(row);
    const ChatCard::Confirm open{
        QStringLiteral("rm-3F2A00"), QStringLiteral("Remove Linen shirt from your closet?"),
        QStringLiteral("You asked to remove it. You cannot undo a removal."), shirt->id(), std::nullopt};
    const ChatMessagePtr message =
        bed.addMessage(QStringLiteral("assistant"), QString(), 2, {activity(QStringLiteral("a1")), open});
    bed.engine().reload();

    // Answering true removes the piece, deletes its photo because no message names it, and records
    // "removed" on the card.
    bed.engine().resolveRemoval(open, true);
    QVERIFY(!photoExists(bed, photo));
    const QList<ChatCard> cards = cardsAfterReopen(bed, message->id());
    QVERIFY(bed.engine().allGarments().isEmpty());
    ChatCard::Confirm removed = open;
    removed.resolved = QStringLiteral("removed");
    // The activity card in front of the confirmation comes back unchanged.
    QCOMPARE(cards, (QList<ChatCard>{activity(QStringLiteral("a1")), removed}));
}

void TestCardActions::removeKeepsAPhotoAMessageNames()
{
    ChatTestBed bed;
    const QString photo = storePhoto(bed);
    Garment::Row row = ChatTestBed::pieceRow(QStringLiteral("Linen shirt"), 1, ShirtID);
    row.imagePath = photo;
    const GarmentPtr shirt = bed.addPiece(row);
    auto user = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("this one"),
                                              QStringList{photo}, QStringList());
    bed.store().insert(user);
    const ChatCard::Confirm open{QStringLiteral("rm-3F2A00"), QStringLiteral("Remove?"), QString(),
                                 shirt->id(), std::nullopt};
    bed.addMessage(QStringLiteral("assistant"), QString(), 2, {open});
    bed.engine().reload();

    bed.engine().resolveRemoval(open, true);
    QVERIFY(bed.engine().allGarments().isEmpty());
    // The piece is gone, but the photo stays because the user's message names it.
    QVERIFY(photoExists(bed, photo));
}

void TestCardActions::keepAndRemoveOfAGonePieceResolveAsKept()
{
    ChatTestBed bed;
    const GarmentPtr shirt = bed.addPiece(ChatTestBed::pieceRow(QStringLiteral("Linen shirt"), 1, ShirtID));
    const GarmentPtr coat = bed.addPiece(QStringLiteral("Wool coat"), 2);
    const ChatCard::Confirm keepShirt{QStringLiteral("rm-3F2A00"), QStringLiteral("Remove?"), QString(),
                                      shirt->id(), std::nullopt};
    const ChatCard::Confirm goneCoat{QStringLiteral("rm-coat"), QStringLiteral("Remove?"), QString(),
                                     coat->id(), std::nullopt};
    const ChatMessagePtr message =
        bed.addMessage(QStringLiteral("assistant"), QString(), 3, {keepShirt, goneCoat});
    // The coat is removed and saved before reload, so its confirmation card now points at a piece
    // that no longer exists.
    bed.store().remove(coat); // removed elsewhere
    QVERIFY(bed.store().save());
    bed.engine().reload();

    // Answering false records "kept" and removes nothing.
    bed.engine().resolveRemoval(keepShirt, false);
    // Answering true for a piece already gone records "gone" instead of "removed".
    bed.engine().resolveRemoval(goneCoat, true);
    // An answered card is never acted on again.
    ChatCard::Confirm kept = keepShirt;
    kept.resolved = QStringLiteral("kept");
    // This copy is already marked kept, so answering true again leaves the shirt in the closet.
    bed.engine().resolveRemoval(kept, true);

    const QList<ChatCard> cards = cardsAfterReopen(bed, message->id());
    QCOMPARE(cards.at(0).as<ChatCard::Confirm>()->resolved, std::optional<QString>(QStringLiteral("kept")));
    QCOMPARE(cards.at(1).as<ChatCard::Confirm>()->resolved, std::optional<QString>(QStringLiteral("gone")));
    QCOMPARE(bed.engine().allGarments().size(), 1);
    QCOMPARE(bed.engine().allGarments().first()->id(), shirt->id());
}

void TestCardActions::garmentByIdNeverFindsADraft()
{
    ChatTestBed bed;
    Garment::Row draftRow = ChatTestBed::pieceRow(QStringLiteral("Inbox draft"), 1);
    draftRow.statusRaw = QStringLiteral("review");
    const GarmentPtr draftPiece = bed.addPiece(draftRow);
    const GarmentPtr shirt = bed.addPiece(QStringLiteral("Linen shirt"), 2);
    // The "review" status hides the piece even from lookup by its exact UUID. An unknown UUID also
    // finds nothing.
    QVERIFY(!bed.engine().garment(draftPiece->id()));
    QCOMPARE(bed.engine().garment(shirt->id()), shirt);
    QVERIFY(!bed.engine().garment(QUuid::createUuid()));
}

QTEST_GUILESS_MAIN(TestCardActions)
#include "tst_cardactions.moc"
