/*
 * Tests ChatEngine's read side on a ChatTestBed. They cover reload ordering and its change signal,
 * property setters that signal only on a real change, and proposals collected from message cards.
 * They also cover the closet view that hides draft statuses, short handles and name lookup,
 * GarmentQuery matching, knownSeasons, and turning look and edit JSON into refs through the
 * closet. Lookups read the live store, so several tests change a piece or the store's rows and
 * expect the next lookup to reflect it without a reload.
 */
#include "chat/chatengine.h"
#include "chat/garmentquery.h"
#include "chattestbed.h"
#include "model/chatcard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using testsupport::ChatTestBed;

// The engine on a real store file: the conversation, the closet as the chat
// sees it, and the lookups the tools rely on.
class TestChatEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsEmptyOnAnEmptyStore();
    void reloadsTheConversationInCreationOrder();
    void reloadNotifiesWhenAMessageChangesInPlace();
    void propertiesNotifyOnlyOnRealChange();
    void proposalsFollowMessagesThenCards();
    void allGarmentsLeavesOutDraftsOnly_data();
    void allGarmentsLeavesOutDraftsOnly();
    void allGarmentsIsNewestFirstAndSeesPendingChanges();
    void shortIDIsTheFirstFourDigitsLowerCased();
    void handlesFollowRenamesAndMoves();
    void garmentLookup_data();
    void garmentLookup();
    void matchingAllWords_data();
    void matchingAllWords();
    void withAllTags_data();
    void withAllTags();
    void knownSeasons_data();
    void knownSeasons();
    void looksAndItemsResolveThroughTheCloset();
};

namespace {
// When added is given, it becomes the proposal's addedGarmentID, the mark a card carries once its
// piece was stored.
ChatCard proposal(const QString &id, const QString &name, std::optional<QUuid> added = std::nullopt)
{
    ProposalDraft draft(id, name, GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, std::nullopt,
                        std::nullopt, {}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        QStringLiteral("text"));
    return ChatCard(ChatCard::Proposal{draft, added});
}

QStringList names(const QList<GarmentPtr> &pieces)
{
    QStringList result;
    for (const GarmentPtr &piece : pieces)
        result.append(piece->name());
    return result;
}

// The names of the pieces a closet search keeps, in order.
QStringList keptBy(const QList<GarmentPtr> &pieces, const GarmentQuery &query)
{
    QStringList result;
    for (const GarmentPtr &piece : pieces)
        if (query.matches(*piece))
            result.append(piece->name());
    return result;
}
} // namespace

void TestChatEngine::startsEmptyOnAnEmptyStore()
{
    ChatTestBed bed;
    QVERIFY(bed.isValid());
    ChatEngine &engine = bed.engine();
    QVERIFY(engine.messages().isEmpty());
    QVERIFY(engine.pendingImages().isEmpty());
    QVERIFY(!engine.isWorking());
    QVERIFY(!engine.error());
    QVERIFY(engine.liveThought().isEmpty());
    QVERIFY(!engine.liveIsReasoning());
    QVERIFY(!engine.currentAssistant());
    QVERIFY(!engine.onDeviceSession());
    QVERIFY(engine.onDeviceSessionPrompt().isEmpty());
    // These per-turn collections (photo names, link images, link URLs, last hits) also start
    // empty.
    QVERIFY(engine.turnPhotoNames().isEmpty() && engine.turnLinkImages().isEmpty() &&
            engine.turnLinkURLs().isEmpty() && engine.lastHits().isEmpty());
    QVERIFY(engine.proposals().isEmpty());
    QVERIFY(engine.allGarments().isEmpty());
}

void TestChatEngine::reloadsTheConversationInCreationOrder()
{
    ChatTestBed bed;
    // Stored in another order than they were written.
    QVERIFY(bed.addMessage(QStringLiteral("assistant"), QStringLiteral("second"), 2));
    QVERIFY(bed.addMessage(QStringLiteral("user"), QStringLiteral("first"), 1));
    QVERIFY(bed.addMessage(QStringLiteral("user"), QStringLiteral("third"), 3));
    QVERIFY(bed.reopen());

    QStringList texts;
    for (const ChatMessagePtr &message : bed.engine().messages())
        texts.append(message->text());
    QCOMPARE(texts, (QStringList{"first", "second", "third"}));
}

void TestChatEngine::reloadNotifiesWhenAMessageChangesInPlace()
{
    ChatTestBed bed;
    ChatMessagePtr message = bed.addMessage(QStringLiteral("assistant"), QString(), 1);
    ChatEngine &engine = bed.engine();
    QSignalSpy spy(&engine, &ChatEngine::messagesChanged);

    engine.reload();
    // A reload that finds nothing new emits no messagesChanged.
    QCOMPARE(spy.count(), 0);

    // The same live record gains a card: the list holds the same objects,
    // yet the screen must redraw.
    QVERIFY(message->upsertCard(proposal(QStringLiteral("p1"), QStringLiteral("Olive crewneck"))));
    QVERIFY(bed.store().save());
    engine.reload();
    // One signal after the in-place card change. The reload right after it finds nothing new and
    // emits none.
    QCOMPARE(spy.count(), 1);
    engine.reload();
    QCOMPARE(spy.count(), 1);

    QVERIFY(bed.addMessage(QStringLiteral("user"), QStringLiteral("more"), 2));
    engine.reload();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(engine.messages().size(), 2);
}

void TestChatEngine::propertiesNotifyOnlyOnRealChange()
{
    ChatTestBed bed;
    ChatEngine &engine = bed.engine();
    QSignalSpy images(&engine, &ChatEngine::pendingImagesChanged);
    QSignalSpy working(&engine, &ChatEngine::isWorkingChanged);
    QSignalSpy error(&engine, &ChatEngine::errorChanged);
    QSignalSpy thought(&engine, &ChatEngine::liveThoughtChanged);
    QSignalSpy reasoning(&engine, &ChatEngine::liveIsReasoningChanged);

    // Each setter runs twice with the same value, and each signal must fire only once.
    for (int round = 0; round < 2; ++round) {
        engine.setPendingImages({QStringLiteral("/tmp/a.jpg")});
        engine.setIsWorking(true);
        engine.setError(QStringLiteral("That didn't work."));
        engine.setLiveThought(QStringLiteral("Thinking"));
        engine.setLiveIsReasoning(true);
    }
    for (QSignalSpy *spy : {&images, &working, &error, &thought, &reasoning})
        QCOMPARE(spy->count(), 1);

    // An empty error text is still an error, distinct from none.
    engine.setError(QString());
    QCOMPARE(error.count(), 2);
    // setError(QString()) sets an empty but present error, so it signals and error() has a value.
    // Only nullopt clears it.
    QVERIFY(engine.error().has_value());
    engine.setError(std::nullopt);
    QCOMPARE(error.count(), 3);
    QVERIFY(!engine.error());

    // The properties read through the meta-object as the screen binds to them.
    QCOMPARE(engine.property("isWorking").toBool(), true);
    QCOMPARE(engine.property("liveThought").toString(), QStringLiteral("Thinking"));
    QCOMPARE(engine.property("pendingImages").toStringList(), QStringList{QStringLiteral("/tmp/a.jpg")});
}

void TestChatEngine::proposalsFollowMessagesThenCards()
{
    ChatTestBed bed;
    const QUuid added = QUuid::createUuid();
    // This message is day 2 yet is added first. p2 carries an addedGarmentID and is still listed,
    // while the activity card between the proposals contributes nothing.
    QVERIFY(bed.addMessage(QStringLiteral("assistant"), QString(), 2,
                           {proposal(QStringLiteral("p2"), QStringLiteral("Wide trousers"), added),
                            ChatCard(ChatCard::Activity{QStringLiteral("a1"), QStringLiteral("Looked"),
                                                        QStringLiteral("find_garments")}),
                            proposal(QStringLiteral("p3"), QStringLiteral("Rain shell"))}));
    QVERIFY(bed.addMessage(QStringLiteral("assistant"), QString(), 1,
                           {proposal(QStringLiteral("p1"), QStringLiteral("Olive crewneck"))}));
    // Card data that does not decode counts as no cards; the rest still count.
    ChatMessagePtr broken = bed.addMessage(QStringLiteral("assistant"), QString(), 3);
    // The truncated JSON makes this message's cards unreadable, and the proposals from the other
    // messages must still come through.
    broken->setCardsData(QByteArrayLiteral("[{\"proposal\":"));
    QVERIFY(bed.store().save());

    QStringList ids, draftNames;
    for (const ProposalDraft &draft : bed.engine().proposals()) {
        ids.append(draft.id);
        draftNames.append(draft.name);
    }
    // Proposals are ordered by message creation (day 1 before day 2), then by card order within a
    // message.
    QCOMPARE(ids, (QStringList{"p1", "p2", "p3"}));
    QCOMPARE(draftNames, (QStringList{"Olive crewneck", "Wide trousers", "Rain shell"}));
}

void TestChatEngine::allGarmentsLeavesOutDraftsOnly_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("inCloset");
    // Only the exact lower-case statuses "processing", "review" and "error" hide a piece. Other
    // case, unknown words and an empty status all count as in the closet.
    QTest::newRow("ready") << "ready" << true;
    QTest::newRow("processing draft") << "processing" << false;
    QTest::newRow("review draft") << "review" << false;
    QTest::newRow("error draft") << "error" << false;
    QTest::newRow("unknown status") << "archived" << true;
    QTest::newRow("draft status in other case") << "Review" << true;
    QTest::newRow("empty status") << "" << true;
}

void TestChatEngine::allGarmentsLeavesOutDraftsOnly()
{
    QFETCH(QString, status);
    QFETCH(bool, inCloset);
    ChatTestBed bed;
    Garment::Row row = ChatTestBed::pieceRow(QStringLiteral("Linen shirt"), 1);
    row.statusRaw = status;
    GarmentPtr piece = bed.addPiece(row);
    QVERIFY(piece);

    QCOMPARE(bed.engine().allGarments().size(), inCloset ? 1 : 0);
    // Not even its exact handle or name finds a draft.
    QCOMPARE(bed.engine().garment(bed.engine().shortID(*piece)) == piece, inCloset);
    QCOMPARE(bed.engine().garment(QStringLiteral("Linen shirt")) == piece, inCloset);
}

void TestChatEngine::allGarmentsIsNewestFirstAndSeesPendingChanges()
{
    ChatTestBed bed;
    QVERIFY(bed.addPiece(QStringLiteral("middle"), 5));
    QVERIFY(bed.addPiece(QStringLiteral("oldest"), 1));
    QVERIFY(bed.addPiece(QStringLiteral("newest"), 9));
    // The closet is ordered by addedAt, newest first, regardless of insert order.
    QCOMPARE(names(bed.engine().allGarments()), (QStringList{"newest", "middle", "oldest"}));

    // Unsaved inserts and deletes are seen at once: the engine keeps no copy.
    auto pending = std::make_shared<Garment>(ChatTestBed::pieceRow(QStringLiteral("pending"), 7));
    QVERIFY(bed.store().insert(pending));
    // The last entry is the oldest piece, and removing it is seen even though the store is not
    // saved.
    bed.store().remove(bed.engine().allGarments().constLast());
    QCOMPARE(names(bed.engine().allGarments()), (QStringList{"newest", "pending", "middle"}));

    // Of equal dates the later row comes first, and an edited date moves
    // its piece at once.
    QVERIFY(bed.addPiece(QStringLiteral("twin one"), 5));
    QVERIFY(bed.addPiece(QStringLiteral("twin two"), 5));
    // The twins share day 5 with "middle", and the one added last comes first among them.
    QCOMPARE(names(bed.engine().allGarments()),
             (QStringList{"newest", "pending", "twin two", "twin one", "middle"}));
    // Moving pending's date to day 10 puts it in front of "newest" (day 9) at the next read.
    pending->setAddedAt(ChatTestBed::pieceRow(QStringLiteral("pending"), 10).addedAt);
    QCOMPARE(names(bed.engine().allGarments()),
             (QStringList{"pending", "newest", "twin two", "twin one", "middle"}));
}

void TestChatEngine::shortIDIsTheFirstFourDigitsLowerCased()
{
    ChatTestBed bed;
    const GarmentPtr piece =
        bed.addPiece(ChatTestBed::pieceRow(QStringLiteral("x"), 0, "3F2AB9C0-0000-4000-8000-000000000001"));
    // This second id shares the first three hex digits and differs at the fourth, so the handle
    // "g3f2a" still names one piece.
    QVERIFY(
        bed.addPiece(ChatTestBed::pieceRow(QStringLiteral("y"), 0, "3F2BB9C0-0000-4000-8000-000000000001")));
    QCOMPARE(bed.engine().shortID(*piece), QStringLiteral("g3f2a"));
}

// The handles are kept while a change leaves the closet's pieces, their
// order and their names as they were; any other change shows at once.
void TestChatEngine::handlesFollowRenamesAndMoves()
{
    ChatTestBed bed;
    const GarmentPtr shirt = bed.addPiece(QStringLiteral("Linen shirt"), 1);
    const GarmentPtr coat = bed.addPiece(QStringLiteral("Wool coat"), 2);
    QVERIFY(shirt && coat);
    // Name lookup ignores case: "linen shirt" finds "Linen shirt".
    QCOMPARE(bed.engine().garment(QStringLiteral("linen shirt")), shirt);

    // A notes edit leaves names and order alone, so lookup by name is unaffected.
    shirt->setNotes(QStringLiteral("Ironed"));
    QCOMPARE(bed.engine().garment(QStringLiteral("linen shirt")), shirt);
    shirt->setName(QStringLiteral("Silk shirt"));
    QVERIFY(!bed.engine().garment(QStringLiteral("linen shirt")));
    QCOMPARE(bed.engine().garment(QStringLiteral("silk shirt")), shirt);

    // The newest piece of a name keeps it, so a date change can pass it on.
    coat->setName(QStringLiteral("Silk shirt"));
    // Both pieces are now named "Silk shirt", and the coat (day 2) wins as the newer. Moving the
    // shirt to day 3 hands the name back to it.
    QCOMPARE(bed.engine().garment(QStringLiteral("silk shirt")), coat);
    shirt->setAddedAt(ChatTestBed::pieceRow(QStringLiteral("x"), 3).addedAt);
    QCOMPARE(bed.engine().garment(QStringLiteral("silk shirt")), shirt);

    const QString handle = bed.engine().shortID(*shirt);
    // A draft status hides the piece from its handle until it becomes "ready" again. Removing it
    // from the store hides it for good.
    shirt->setStatusRaw(QStringLiteral("review"));
    QVERIFY(!bed.engine().garment(handle));
    shirt->setStatusRaw(QStringLiteral("ready"));
    QCOMPARE(bed.engine().garment(handle), shirt);
    bed.store().remove(shirt);
    QVERIFY(!bed.engine().garment(handle));
}

void TestChatEngine::garmentLookup_data()
{
    QTest::addColumn<QString>("ref");
    // Each piece's notes tag which piece a lookup returned.
    QTest::addColumn<QString>("found"); // the piece's note, or empty for none

    QTest::newRow("handle") << "g3f2a"
                            << "shirt";
    // Surrounding spaces and tabs are ignored and the handle's case does not matter, but the row
    // below shows a trailing line break is not stripped.
    QTest::newRow("handle upper case with spaces and tabs") << " \tG3F2A  "
                                                            << "shirt";
    QTest::newRow("handle with a trailing line break") << "g3f2a\n"
                                                       << "";
    QTest::newRow("name in another case") << "WIDE TROUSERS"
                                          << "trousers";
    QTest::newRow("shared name: the later piece") << "linen shirt"
                                                  << "later shirt";
    // Both ABCD pieces start with abcd, so the four-digit handle is ambiguous and finds neither.
    QTest::newRow("shared first digits name neither piece") << "gabcd"
                                                            << "";
    // A fifth digit picks the id that continues with it: 0 gives ABCD0000 ("later abcd") and 1
    // gives ABCD1111 ("earlier abcd").
    QTest::newRow("one more digit names the later piece") << "gabcd0"
                                                          << "later abcd";
    QTest::newRow("one more digit names the earlier piece") << "GABCD1 "
                                                            << "earlier abcd";
    // Scarf's id starts 91C0, and its handle beats the newer piece whose name is literally
    // "g91c0".
    QTest::newRow("handle before name") << "g91c0"
                                        << "handle";
    QTest::newRow("draft's handle") << "gbeef"
                                    << "";
    QTest::newRow("draft's name") << "draft coat"
                                  << "";
    QTest::newRow("unknown") << "g0000"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces only") << "   "
                                 << "";
}

void TestChatEngine::garmentLookup()
{
    QFETCH(QString, ref);
    QFETCH(QString, found);
    ChatTestBed bed;
    auto add = [&](const QString &name, int days, const QString &id, const QString &note,
                   const QString &status = QStringLiteral("ready")) {
        Garment::Row row = ChatTestBed::pieceRow(name, days, id);
        row.notes = note;
        row.statusRaw = status;
        QVERIFY(bed.addPiece(row));
    };
    add("Tee", 1, "3F2A0000-0000-4000-8000-000000000001", "shirt");
    add("Wide trousers", 2, "11110000-0000-4000-8000-000000000002", "trousers");
    add("Linen shirt", 3, "22220000-0000-4000-8000-000000000003", "earlier shirt");
    add("Linen shirt", 4, "33330000-0000-4000-8000-000000000004", "later shirt");
    add("One", 6, "ABCD0000-0000-4000-8000-000000000005", "later abcd");
    add("Two", 5, "ABCD1111-0000-4000-8000-000000000006", "earlier abcd");
    // A newer piece whose name is another piece's handle: the handle wins.
    add("g91c0", 8, "44440000-0000-4000-8000-000000000007", "name");
    add("Scarf", 7, "91C00000-0000-4000-8000-000000000008", "handle");
    add("Draft coat", 9, "BEEF0000-0000-4000-8000-000000000009", "draft", "review");

    const GarmentPtr piece = bed.engine().garment(ref);
    QCOMPARE(piece ? piece->notes() : QString(), found);
}

void TestChatEngine::matchingAllWords_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("no words keep all")
        << QStringList() << QStringList{"Blue oxford shirt", "Denim jacket", "Tee"};
    QTest::newRow("every word must match")
        << QStringList{"blue", "shirt"} << QStringList{"Blue oxford shirt"};
    QTest::newRow("part of a word") << QStringList{"shir"} << QStringList{"Blue oxford shirt"};
    QTest::newRow("brand") << QStringList{"acme"} << QStringList{"Denim jacket"};
    QTest::newRow("material") << QStringList{"linen"} << QStringList{"Tee"};
    QTest::newRow("tag") << QStringList{"workhorse"} << QStringList{"Denim jacket"};
    QTest::newRow("colour name of a swatch") << QStringList{"indigo"} << QStringList{"Denim jacket"};
    // The label is matched against the colour family of the tee's swatch rather than its hex text.
    QTest::newRow("colour family label") << QStringList{"ink & charcoal"} << QStringList{"Tee"};
    // The shirt has "blue" and the jacket has "acme", but no one piece has both, so nothing is
    // kept.
    QTest::newRow("no piece has both") << QStringList{"blue", "acme"} << QStringList();
}

void TestChatEngine::matchingAllWords()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, kept);
    Garment::Row shirt = ChatTestBed::pieceRow(QStringLiteral("Blue oxford shirt"), 0);
    shirt.material = QStringLiteral("Cotton");
    Garment::Row jacket = ChatTestBed::pieceRow(QStringLiteral("Denim jacket"), 0);
    jacket.brand = QStringLiteral("Acme");
    jacket.tags = {QStringLiteral("layer"), QStringLiteral("workhorse")};
    jacket.colors = {QStringLiteral("#3F5C78")}; // the Indigo swatch, in upper case
    Garment::Row tee = ChatTestBed::pieceRow(QStringLiteral("Tee"), 0);
    tee.material = QStringLiteral("Linen");
    tee.colors = {QStringLiteral("#101010")};
    const QList<GarmentPtr> pieces{std::make_shared<Garment>(shirt), std::make_shared<Garment>(jacket),
                                   std::make_shared<Garment>(tee)};
    // Words are matched as case-insensitive substrings across name, brand, material, tags and
    // colour names. A piece is kept only if every word matches.
    QCOMPARE(keptBy(pieces, GarmentQuery(words)), kept);
}

void TestChatEngine::withAllTags_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("kept");
    // Tags match only in exact case: "work" keeps lower but not upper's "Work".
    QTest::newRow("case counts") << QStringList{"work"} << QStringList{"lower"};
    QTest::newRow("every tag") << QStringList{"work", "linen"} << QStringList{"lower"};
    QTest::newRow("repeats do not matter") << QStringList{"work", "work"} << QStringList{"lower"};
    QTest::newRow("no tags keep all") << QStringList() << QStringList{"lower", "upper", "none"};
    QTest::newRow("a tag nobody has") << QStringList{"work", "cozy"} << QStringList();
}

void TestChatEngine::withAllTags()
{
    QFETCH(QStringList, tags);
    QFETCH(QStringList, kept);
    Garment::Row lower = ChatTestBed::pieceRow(QStringLiteral("lower"), 0);
    // The repeated "work" here, like the repeated filter tag in the rows above, changes nothing.
    lower.tags = {QStringLiteral("work"), QStringLiteral("linen"), QStringLiteral("work")};
    Garment::Row upper = ChatTestBed::pieceRow(QStringLiteral("upper"), 0);
    upper.tags = {QStringLiteral("Work")};
    const QList<GarmentPtr> pieces{
        std::make_shared<Garment>(lower), std::make_shared<Garment>(upper),
        std::make_shared<Garment>(ChatTestBed::pieceRow(QStringLiteral("none"), 0))};
    // Only the third filter field, the required tags, is set. An empty tag list keeps every piece.
    QCOMPARE(keptBy(pieces, GarmentQuery({}, GarmentFilters{std::nullopt, std::nullopt, tags})), kept);
}

void TestChatEngine::knownSeasons_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("seasons");
    // Names match in any case and come out once each in Spring, Summer, Fall, Winter order.
    // "autumn" is not recognised.
    QTest::newRow("fixed order, once each, autumn unknown")
        << QStringList{"winter", "SUMMER", "autumn", "summer"} << QStringList{"Summer", "Winter"};
    QTest::newRow("all four") << QStringList{"fall", "Spring", "WINTER", "sUmMeR"}
                              << QStringList{"Spring", "Summer", "Fall", "Winter"};
    // A leading space, an unknown word and an empty string are all dropped, because the texts are
    // not trimmed.
    QTest::newRow("not trimmed") << QStringList{" spring", "monsoon", ""} << QStringList();
    QTest::newRow("nothing") << QStringList() << QStringList();
}

void TestChatEngine::knownSeasons()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, seasons);
    QCOMPARE(ChatEngine::knownSeasons(texts), seasons);
}

void TestChatEngine::looksAndItemsResolveThroughTheCloset()
{
    ChatTestBed bed;
    Garment::Row row =
        ChatTestBed::pieceRow(QStringLiteral("Linen shirt"), 1, "3F2A0000-0000-4000-8000-000000000001");
    GarmentPtr shirt = bed.addPiece(row);
    Garment::Row draftRow =
        ChatTestBed::pieceRow(QStringLiteral("Draft"), 2, "BEEF0000-0000-4000-8000-000000000002");
    draftRow.statusRaw = QStringLiteral("processing");
    QVERIFY(shirt && bed.addPiece(draftRow));

    auto object = [](const char *json) { return QJsonDocument::fromJson(json).object(); };
    // References resolve through the closet view: the handle in upper case and the name both find
    // the shirt, while the draft's handle is dropped.
    const QList<LookRef> looks =
        bed.engine().lookRefs({object(R"({"title":"Weekend","pieces":["G3F2A","linen shirt","gbeef"]})"),
                               object(R"({"title":"Draft only","pieces":["gbeef"]})"),
                               object(R"({"title":"","note":"","pieces":["g3f2a"]})")});
    // The look whose only piece is a draft is dropped entirely, which leaves two.
    QCOMPARE(looks.size(), 2);
    QCOMPARE(looks[0].title, QStringLiteral("Weekend"));
    // The same piece named twice, once by handle and once by name, is kept twice.
    QCOMPARE(looks[0].pieces, (QList<QUuid>{shirt->id(), shirt->id()}));
    // An empty title is kept as it is rather than dropping the look.
    QCOMPARE(looks[1].title, QString());
    // Each look gets its own id.
    QVERIFY(looks[0].id != looks[1].id);

    const QList<EditItemRef> items =
        bed.engine().editItemRefs({object(R"({"piece":"gbeef","reason":"draft","flag":"dormant"})"),
                                   object(R"({"piece":" g3f2a ","reason":"Worn once","flag":"dormant"})")});
    // The item naming the draft is dropped. The spaced handle is still found, and "dormant"
    // becomes EditFlag::Dormant.
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].piece, shirt->id());
    QCOMPARE(items[0].flag, EditFlag::Dormant);
}

QTEST_GUILESS_MAIN(TestChatEngine)
#include "tst_chatengine.moc"
