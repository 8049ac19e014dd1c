/*
 * Drives ChatEngine through whole turns against a ScriptedModelServer and a real store file,
 * checking what holds when the model's replies or the store misbehave. Fixture points the bed's
 * local backend at the server; turn() queues a reply with tool calls and a closing answer, sends a
 * message and waits for turnTaskEnded, and toolAnswers() reads the tool messages from the server's
 * latest request. Failed saves are forced with SQLite triggers added through a second connection,
 * and contentsOf() snapshots pieces and messages so memory and disk can be compared before and
 * after. The last tests build raw server-sent events by hand to feed surrogates, split pairs and a
 * leading byte order mark.
 */
#include "awaittask.h"
#include "chat/chatengine.h"
#include "chat/chattools.h"
#include "chat/localchatbackend.h"
#include "chattestbed.h"
#include "hostilereplies.h"
#include "model/answerlimits.h"
#include "model/chatcard.h"
#include "model/lens.h"
#include "model/lenschanges.h"
#include "model/lensrun.h"
#include "model/storecontext.h"
#include "model/tagtext.h"
#include "scriptedchatbackend.h"
#include "scriptedmodelserver.h"
#include "stylist/genoutfit.h"
#include "stylist/localmodelerror.h"
#include "stylist/stylistservice.h"
#include "webfixtureserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using testsupport::ChatTestBed;

// What a chat must hold to whatever the model sends and whatever the store
// does: cards that can be answered again in a later turn, undo in order, saves
// that fail without a word of success, a stream cut by the server, pieces
// whose ids share their first digits, and replies far larger than any model
// should send. Real store files and the scripted model server throughout.
class TestChatRobustness : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondRemovalInALaterTurn_data();
    void secondRemovalInALaterTurn();
    void undoGoesNewestFirst();
    void failedSaveOfATool_data();
    void failedSaveOfATool();
    void failedSaveOfACardAction_data();
    void failedSaveOfACardAction();
    void cancellationTheTurnDidNotCauseFailsIt_data();
    void cancellationTheTurnDidNotCauseFailsIt();
    void proposalAddedTwiceStoresOnePiece();
    void collidingIdsEachHaveTheirOwnHandle();
    void layoutsNameABoundedNumberOfPieces();
    void hostileReplies_data();
    void hostileReplies();
    void longTextsAreHeldToTheirLimits_data();
    void longTextsAreHeldToTheirLimits();
    void toolLimitsBoundTheReply_data();
    void toolLimitsBoundTheReply();
    void loneSurrogatesReadAsReplacement_data();
    void loneSurrogatesReadAsReplacement();
    void pairsSplitAcrossEventsAreJoined_data();
    void pairsSplitAcrossEventsAreJoined();
    void aByteOrderMarkOpeningTheStreamIsSkipped_data();
    void aByteOrderMarkOpeningTheStreamIsSkipped();
};

namespace {

// The model name every Fixture writes into its settings.
const QString Model = QStringLiteral("qwen");

// A tool call as a case writes it; the arguments stay raw bytes so a case can send malformed JSON
// or repeated keys that a QJsonObject could not hold.
struct Call
{
    QString name;
    QByteArray arguments; // the JSON text as the model sends it
};

// One streamed reply that asks for these tool calls.
SseScript toolReply(const QList<Call> &calls)
{
    // Each call gets its list index as stream index and the id call_<index>, so the second call is
    // call_1; toolLimitsBoundTheReply checks the answers against these ids.
    SseScript script;
    for (qsizetype i = 0; i < calls.size(); ++i)
        script.toolCall(int(i), QStringLiteral("call_%1").arg(i), calls.at(i).name,
                        QString::fromUtf8(calls.at(i).arguments));
    return script.done();
}

QByteArray json(const QJsonObject &object)
{
    // Compact text, with no whitespace between tokens.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A bed whose local backend is the scripted server, Internet access off.
struct Fixture
{
    ChatTestBed bed;
    ScriptedModelServer server;

    // The settings are filled in before any test here asks the bed for its engine.
    Fixture()
    {
        bed.settings().setBaseURL(server.baseURL());
        bed.settings().setModel(Model);
        bed.settings().setInternetAccess(false);
    }

    // Sends a message whose reply makes these calls, then answers `closing`.
    bool turn(const QList<Call> &calls, const QString &closing = QStringLiteral("Done."))
    {
        // With no calls only the closing answer is queued, so a test that first queued its own raw
        // stream gets that stream for the first request and the closing answer for the follow-up.
        if (!calls.isEmpty())
            server.queueStream(toolReply(calls));
        server.queueStream(SseScript().content(closing).done());
        ChatEngine &engine = bed.engine();
        QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
        engine.send(QStringLiteral("please"));
        // The spy may already hold the signal if the turn ended inside send(); otherwise it waits
        // up to 20 seconds. A turn counts as ended only if the engine has also stopped working.
        return (!ended.isEmpty() || ended.wait(20'000)) && !engine.isWorking();
    }

    // The answers the model got for the calls of its latest reply with calls.
    QStringList toolAnswers() const
    {
        // Only the newest request body is read, collecting every message with role tool in order;
        // with no request at all the list is empty.
        QStringList answers;
        const QList<QJsonObject> bodies = server.chatBodies();
        if (bodies.isEmpty())
            return answers;
        for (const QJsonValue &entry : bodies.last().value(QLatin1String("messages")).toArray())
            if (entry.toObject().value(QLatin1String("role")).toString() == QLatin1String("tool"))
                answers.append(entry.toObject().value(QLatin1String("content")).toString());
        return answers;
    }

    ChatMessagePtr lastAssistant() const
    {
        // Walks the messages from the end and returns the newest assistant message, or nullptr if
        // there is none; engine() is reached through a const_cast because this method is const.
        const QList<ChatMessagePtr> messages = const_cast<ChatTestBed &>(bed).engine().messages();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if ((*it)->isAssistant())
                return *it;
        return nullptr;
    }
};

// Runs SQL on the store file through a connection of its own.
bool execOnFile(const QString &path, const QString &sql)
{
    // The inner block destroys the QSqlDatabase and QSqlQuery before removeDatabase, which Qt
    // needs in order to drop the named connection while nothing still uses it.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                qWarning() << q.lastError().text();
        }
    }
    // Removing the named connection lets the next call add a connection under the same name again.
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
    return ok;
}

// Every write to the store file is refused from now on.
bool refuseEverySave(const QString &path)
{
    // One trigger per table and write kind, six in all, each aborting with 'refused by test'. The
    // loop stops at the first statement that fails and returns false.
    const QStringList tables{QStringLiteral("Garment"), QStringLiteral("ChatMessage")};
    const QStringList events{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
    for (const QString &table : tables)
        for (const QString &event : events)
            if (!execOnFile(path, QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON %2 BEGIN SELECT "
                                                 "RAISE(ABORT, 'refused by test'); END")
                                      .arg(event, table)))
                return false;
    return true;
}

bool allowSaves(const QString &path)
{
    // Drops the six triggers by the names refuseEverySave gave them; any missing trigger makes it
    // return false, so it must follow refuseEverySave on the same file.
    const QStringList tables{QStringLiteral("Garment"), QStringLiteral("ChatMessage")};
    const QStringList events{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
    for (const QString &table : tables)
        for (const QString &event : events)
            if (!execOnFile(path, QStringLiteral("DROP TRIGGER refuse_%1_%2").arg(event, table)))
                return false;
    return true;
}

// Everything the closet and the chat hold, to compare before and after.
struct Contents
{
    // The defaulted == compares the rows field by field, so any change to a piece or a message
    // makes two snapshots differ.
    QList<Garment::Row> pieces;
    QList<ChatMessage::Row> messages;
    bool operator==(const Contents &) const = default;
};

Contents contentsOf(const StoreContext &store)
{
    Contents c;
    for (const GarmentPtr &piece : store.garments())
        c.pieces.append(piece->row());
    for (const ChatMessagePtr &message : store.chatMessages()) {
        ChatMessage::Row row = message->row();
        // Cards compare as decoded lists: equal cards, equal contents.
        row.cardsData = QJsonDocument::fromJson(row.cardsData).toJson(QJsonDocument::Compact);
        c.messages.append(row);
    }
    return c;
}

QStringList cardIDs(const QList<ChatCard> &cards)
{
    QStringList ids;
    for (const ChatCard &card : cards)
        ids.append(card.id());
    return ids;
}

std::optional<ChatCard::Confirm> confirmOf(const ChatMessagePtr &message)
{
    for (const ChatCard &card : message->cards())
        if (const auto *confirm = card.as<ChatCard::Confirm>())
            return *confirm;
    return std::nullopt;
}

std::optional<ChatCard> firstCardOfKind(const QList<ChatCard> &cards, ChatCard::Kind kind)
{
    for (const ChatCard &card : cards)
        if (card.kind() == kind)
            return card;
    return std::nullopt;
}

// `text` as the content of a JSON string: quotes and backslashes escaped.
QByteArray quoted(const QByteArray &text)
{
    QByteArray out = text;
    // Backslashes are doubled before quotes are escaped; in the other order the backslash added
    // before each quote would be doubled as well. Example: x" becomes x\" and, quoted again,
    // x\\\".
    return out.replace("\\", "\\\\").replace("\"", "\\\"");
}

// One streamed reply of one event, whose choice's delta is the JSON text
// `delta`, written as given.
SseScript rawDelta(const QByteArray &delta)
{
    // The event line is written by hand so the delta can carry escapes, such as a lone surrogate,
    // that QJsonDocument would not write.
    return SseScript().line(R"(data: {"choices":[{"index":0,"delta":)" + delta + "}]}").done();
}

} // namespace

// Lets QList<Call> be a column of QTest data.
Q_DECLARE_METATYPE(QList<Call>)

void TestChatRobustness::secondRemovalInALaterTurn_data()
{
    QTest::addColumn<QString>("firstAnswer"); // "kept", "removed" or "open"
    QTest::addColumn<bool>("secondRemoves");

    // Six rows: each way of leaving the first card (kept, removed, open) crossed with removing or
    // keeping on the second.
    for (const char *first : {"kept", "removed", "open"}) {
        QTest::addRow("first %s, second removed", first) << QString::fromLatin1(first) << true;
        QTest::addRow("first %s, second kept", first) << QString::fromLatin1(first) << false;
    }
}

void TestChatRobustness::secondRemovalInALaterTurn()
{
    QFETCH(QString, firstAnswer);
    QFETCH(bool, secondRemoves);

    Fixture f;
    const GarmentPtr coat = f.bed.addPiece(QStringLiteral("Wool coat"), 1);
    ChatEngine &engine = f.bed.engine();
    // Both turns name the coat by the same short handle.
    const QByteArray ask = json({{QStringLiteral("garment_id"), engine.shortID(*coat)}});

    QVERIFY(f.turn({{QStringLiteral("remove_garment"), ask}}));
    const ChatMessagePtr firstTurn = f.lastAssistant();
    const std::optional<ChatCard> first = firstCardOfKind(firstTurn->cards(), ChatCard::Kind::Confirm);
    QVERIFY(first);
    // An open first card is left unanswered, so two live Confirm cards for one piece exist at the
    // same time.
    if (firstAnswer != QLatin1String("open"))
        QVERIFY(engine.resolveRemoval(*first, firstAnswer == QLatin1String("removed"), firstTurn->id()).ok());

    QVERIFY(f.turn({{QStringLiteral("remove_garment"), ask}}));
    const ChatMessagePtr secondTurn = f.lastAssistant();
    QVERIFY(secondTurn != firstTurn);
    const std::optional<ChatCard> second = firstCardOfKind(secondTurn->cards(), ChatCard::Kind::Confirm);

    // After a real removal the second call finds no piece, so it draws no card and its only tool
    // answer is the plain not-found sentence.
    if (firstAnswer == QLatin1String("removed")) {
        // Nothing left to ask about.
        QVERIFY(!second);
        QCOMPARE(f.toolAnswers(), QStringList{QStringLiteral("No piece with that id.")});
        return;
    }
    QVERIFY(second);
    // Each turn's card has its own id, so answering the second one cannot touch the first.
    QVERIFY(second->id() != first->id());

    QVERIFY(engine.resolveRemoval(*second, secondRemoves, secondTurn->id()).ok());
    // reopen() loads the store file again, so the checks below read what was saved rather than
    // what memory held.
    QVERIFY(f.bed.reopen());
    ChatEngine &again = f.bed.engine();
    // The coat still exists exactly when the second answer kept it.
    QCOMPARE(bool(again.garment(coat->id())), !secondRemoves);
    const std::optional<ChatCard::Confirm> secondNow = confirmOf(f.bed.store().chatMessage(secondTurn->id()));
    QVERIFY(secondNow);
    QCOMPARE(secondNow->resolved, std::optional<QString>(secondRemoves ? "removed" : "kept"));
    // The first card reads as it was answered (or not) before.
    const std::optional<ChatCard::Confirm> firstNow = confirmOf(f.bed.store().chatMessage(firstTurn->id()));
    QVERIFY(firstNow);
    QCOMPARE(firstNow->resolved,
             firstAnswer == QLatin1String("open") ? std::nullopt : std::optional<QString>(firstAnswer));
}

void TestChatRobustness::undoGoesNewestFirst()
{
    Fixture f;
    const GarmentPtr piece = f.bed.addPiece(QStringLiteral("A"), 1);
    ChatEngine &engine = f.bed.engine();
    const QString handle = engine.shortID(*piece);
    // Two updates of one piece in one reply rename it A to B, then B to C; each leaves a Done card
    // in call order.
    QVERIFY(f.turn(
        {{QStringLiteral("update_garment"),
          json({{QStringLiteral("garment_id"), handle}, {QStringLiteral("name"), QStringLiteral("B")}})},
         {QStringLiteral("update_garment"),
          json({{QStringLiteral("garment_id"), handle}, {QStringLiteral("name"), QStringLiteral("C")}})}}));
    QCOMPARE(piece->name(), QStringLiteral("C"));
    const ChatMessagePtr turn = f.lastAssistant();
    const QList<ChatCard> cards = turn->cards();
    QCOMPARE(cards.size(), 2);
    // Index 0 holds the change away from A and index 1 the change away from B.
    const ChatCard older = cards.at(0);
    const ChatCard newer = cards.at(1);

    // Out of order: refused with one sentence, nothing changes.
    const ChatEngine::ActionResult refused = engine.undo(older, turn->id());
    // Undoing the older change while the newer one still stands is refused with this fixed
    // sentence.
    QCOMPARE(refused.failure, std::optional<QString>(ChatEngine::undoLaterFirstText()));
    QCOMPARE(piece->name(), QStringLiteral("C"));
    // The card list is compared whole, so a refused undo must not even mark a card.
    QCOMPARE(turn->cards(), cards);

    // In order: each undo brings back the name before its change.
    QVERIFY(engine.undo(newer, turn->id()).ok());
    QCOMPARE(piece->name(), QStringLiteral("B"));
    QVERIFY(engine.undo(older, turn->id()).ok());
    QCOMPARE(piece->name(), QStringLiteral("A"));

    QVERIFY(f.bed.reopen());
    QCOMPARE(f.bed.engine().garment(piece->id())->name(), QStringLiteral("A"));
    // After reopening, both Done cards carry an undone time, so the marks from the undos were
    // saved.
    for (const ChatCard &card : f.bed.store().chatMessage(turn->id())->cards())
        QVERIFY(card.as<ChatCard::Done>()->undoneAt);
}

void TestChatRobustness::failedSaveOfATool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QJsonObject>("arguments"); // "$shirt" and "$coat" stand for the handles

    const QString shirt = QStringLiteral("$shirt"), coat = QStringLiteral("$coat");
    // One row per tool; each must answer with the save-failed sentence once every write to the
    // store is refused, lookups included.
    QTest::newRow("propose") << "propose_garment" << QJsonObject{{"name", "Linen tee"}};
    QTest::newRow("add") << "add_garment" << QJsonObject{{"proposal_id", "p1"}};
    QTest::newRow("update") << "update_garment"
                            << QJsonObject{
                                   {"garment_id", shirt}, {"name", "Renamed"}, {"add_tags", QJsonArray{"x"}}};
    QTest::newRow("find") << "find_garments" << QJsonObject{};
    QTest::newRow("remove") << "remove_garment" << QJsonObject{{"garment_id", shirt}};
    QTest::newRow("outfit") << "show_outfit" << QJsonObject{{"pieces", QJsonArray{shirt, coat}}};
    QTest::newRow("capsule") << "show_capsule" << QJsonObject{{"pieces", QJsonArray{shirt, coat, shirt}}};
    QTest::newRow("edit") << "show_edit" << QJsonObject{{"items", QJsonArray{QJsonObject{{"piece", coat}}}}};
    QTest::newRow("search") << "search_web" << QJsonObject{{"query", "linen shirt"}};
    QTest::newRow("read link") << "read_link" << QJsonObject{{"link", "r1"}};
}

void TestChatRobustness::failedSaveOfATool()
{
    QFETCH(QString, tool);
    QFETCH(QJsonObject, arguments);

    ChatTestBed bed;
    WebFixtureServer web;
    bed.settings().setInternetAccess(true);
    const GarmentPtr shirt = bed.addPiece(QStringLiteral("Sage shirt"), 1);
    const GarmentPtr coat = bed.addPiece(QStringLiteral("Wool coat"), 2);
    // A proposal card with id p1 is stored up front, so add_garment has something to add without a
    // propose call in the same turn.
    const ProposalDraft draft(QStringLiteral("p1"), QStringLiteral("Rust cardigan"), GarmentCategory::Outer,
                              {QStringLiteral("#b16a4a")}, std::nullopt, std::nullopt, {}, {}, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt, QStringLiteral("text"));
    const ChatMessagePtr turn =
        bed.addMessage(QStringLiteral("assistant"), QString(), 3, {ChatCard::Proposal{draft, std::nullopt}});
    QVERIFY(turn);
    ChatEngine &engine = bed.engine();
    // Search goes to the local web fixture with one result page, and the same page is already set
    // as the last hits, so search_web and read_link both have data to work on.
    engine.setSearchEndpoint(web.searchEndpoint());
    const QUrl page = web.page(QStringLiteral("/p/shirt"),
                               "<html><head><title>Linen shirt</title></head><body>Shirt</body></html>");
    web.results({WebFixtureServer::resultBlock(page.toString(), QStringLiteral("Linen shirt"))});
    engine.setLastHits({SearchHit{QStringLiteral("Linen shirt"), page.toString(), page.host(), QString()}});
    // runTool is called outside a turn, so the engine is told which message the tool's cards
    // belong to.
    engine.setCurrentAssistant(turn);

    QJsonObject resolved;
    // The $shirt and $coat markers are replaced inside each value's JSON text: wrapping the value
    // in a one-element array lets strings, arrays and objects alike be written and parsed back.
    // Example: [$shirt, $coat] becomes the list of the two handles.
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        QByteArray text = QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact);
        text.replace("$shirt", engine.shortID(*shirt).toUtf8())
            .replace("$coat", engine.shortID(*coat).toUtf8());
        resolved.insert(it.key(), QJsonDocument::fromJson(text).array().first());
    }

    // Store contents and last hits are captured before saves are refused, to compare after the
    // failed tool.
    const Contents before = contentsOf(bed.store());
    const QList<SearchHit> hitsBefore = engine.lastHits();
    QVERIFY(refuseEverySave(bed.storePath()));
    // The failed save logs a warning; declaring it keeps it out of the output and fails the test
    // if it never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("store save failed.*refused by test")));
    const QString answer = testsupport::awaitTask(engine.runTool(tool, resolved));

    QCOMPARE(answer, ChatTools::saveFailedText());
    // Taken back in memory: the screens show nothing the store does not hold.
    QCOMPARE(contentsOf(bed.store()), before);
    // The newest message in memory must hold the same cards as before, so a card the tool drew is
    // taken back too.
    QCOMPARE(engine.messages().last()->cards(), turn->cards());
    QCOMPARE(engine.lastHits(), hitsBefore);
    // Links gathered during the turn must be dropped as well.
    QVERIFY(engine.turnLinkURLs().isEmpty());

    // And nothing half-written on disk.
    QVERIFY(allowSaves(bed.storePath()));
    QVERIFY(bed.reopen());
    QCOMPARE(contentsOf(bed.store()), before);
}

void TestChatRobustness::failedSaveOfACardAction_data()
{
    QTest::addColumn<QString>("action");
    // 'add' and 'add saved' differ only in whether the add form hands over a piece of its own.
    QTest::newRow("add to closet") << "add";
    QTest::newRow("add from the form") << "add saved";
    QTest::newRow("edit proposal") << "update";
    QTest::newRow("undo a change") << "undo change";
    QTest::newRow("undo an addition") << "undo addition";
    QTest::newRow("remove") << "remove";
    QTest::newRow("keep") << "keep";
}

void TestChatRobustness::failedSaveOfACardAction()
{
    QFETCH(QString, action);

    ChatTestBed bed;
    const GarmentPtr shirt = bed.addPiece(QStringLiteral("Sage shirt"), 1);
    // A stored piece that both the p2 proposal and the addition card point to, so undoing the
    // addition has a piece to remove.
    const GarmentPtr added = bed.addPiece(QStringLiteral("Rust cardigan"), 2);
    const ProposalDraft draft(QStringLiteral("p1"), QStringLiteral("Linen tee"), GarmentCategory::Tops,
                              {QStringLiteral("#e8dbbf")}, std::nullopt, std::nullopt, {}, {}, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt, QStringLiteral("text"));
    const ProposalDraft addedDraft(QStringLiteral("p2"), QStringLiteral("Rust cardigan"),
                                   GarmentCategory::Outer, {QStringLiteral("#b16a4a")}, std::nullopt,
                                   std::nullopt, {}, {}, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, QStringLiteral("text"));
    // The snapshot gets a different name from the current shirt, so undoing the change would have
    // to write.
    GarmentSnapshot before = GarmentSnapshot::of(*shirt);
    before.name = QStringLiteral("Old name");
    const ChatCard changed = ChatCard::Done{QStringLiteral("upd-AAAAAA"),
                                            QStringLiteral("Updated Sage shirt — name"),
                                            QStringLiteral("update_garment"),
                                            shirt->id(),
                                            std::nullopt,
                                            before};
    const ChatCard addition = ChatCard::Done{QStringLiteral("add-p2"),
                                             QStringLiteral("Added Rust cardigan"),
                                             QStringLiteral("add_garment"),
                                             added->id(),
                                             std::nullopt,
                                             std::nullopt};
    const ChatCard confirm =
        ChatCard::Confirm{QStringLiteral("rm-ABCDEF"), QStringLiteral("Remove Sage shirt?"),
                          QStringLiteral("You asked."), shirt->id(), std::nullopt};
    // One message carries every card the actions need: an open proposal, an added proposal, the
    // addition, the change and a removal question.
    const ChatMessagePtr turn =
        bed.addMessage(QStringLiteral("assistant"), QString(), 3,
                       {ChatCard::Proposal{draft, std::nullopt}, ChatCard::Proposal{addedDraft, added->id()},
                        addition, changed, confirm});
    QVERIFY(turn);
    ChatEngine &engine = bed.engine();

    // The add form hands over the piece it made; it is stored with the card.
    GarmentPtr formPiece;
    if (action == QLatin1String("add saved"))
        formPiece = std::make_shared<Garment>(ChatTestBed::pieceRow(QStringLiteral("Linen tee"), 4));

    const Contents stored = contentsOf(bed.store());
    QVERIFY(refuseEverySave(bed.storePath()));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("store save failed.*refused by test")));
    ChatEngine::ActionResult result;
    if (action == QLatin1String("add"))
        result = engine.addProposal(draft, nullptr, turn->id());
    else if (action == QLatin1String("add saved"))
        result = engine.addProposal(draft, formPiece, turn->id());
    else if (action == QLatin1String("update")) {
        // Only the name differs from the stored proposal, so the update has a change to save.
        ProposalDraft edited = draft;
        edited.name = QStringLiteral("Edited tee");
        result = engine.updateProposal(edited, turn->id());
    } else if (action == QLatin1String("undo change"))
        result = engine.undo(changed, turn->id());
    else if (action == QLatin1String("undo addition"))
        result = engine.undo(addition, turn->id());
    else
        result = engine.resolveRemoval(confirm, action == QLatin1String("remove"), turn->id());

    // Every action answers with the same save-failed sentence and hands back no piece.
    QCOMPARE(result.failure, std::optional<QString>(ChatEngine::saveFailedText()));
    QVERIFY(!result.piece);
    // Memory matches the snapshot taken before saves were refused, so no trace of the action
    // remains.
    QCOMPARE(contentsOf(bed.store()), stored);

    QVERIFY(allowSaves(bed.storePath()));
    QVERIFY(bed.reopen());
    QCOMPARE(contentsOf(bed.store()), stored);
}

void TestChatRobustness::cancellationTheTurnDidNotCauseFailsIt_data()
{
    QTest::addColumn<bool>("realServer");
    // Whatever the transport makes of it: a reset stream, or a cancellation
    // reported by a layer underneath, is no answer.
    QTest::newRow("the server resets the stream") << true;
    QTest::newRow("a cancellation from underneath") << false;
}

void TestChatRobustness::cancellationTheTurnDidNotCauseFailsIt()
{
    QFETCH(bool, realServer);
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    // true lets the scripted server send some text, pause, then reset the connection; false
    // installs a ScriptedChatBackend that writes partial text and throws Cancelled.
    if (realServer) {
        f.server.queueStream(SseScript()
                                 .content(QStringLiteral("Your sage "))
                                 .pause(200)
                                 .content(QStringLiteral("shirt"))
                                 .resetMidStream());
    } else {
        auto backend = std::make_shared<ScriptedChatBackend>();
        backend->setScript([](ChatEngine &, ChatTurn turn) -> QCoro::Task<void> {
            turn.assistant->setText(QStringLiteral("Your sage "));
            // Cancelled is thrown while nothing asked to cancel the turn, so the engine must treat
            // it as a failure and not as a cancellation.
            throw Cancelled();
            // co_return only makes the lambda a coroutine; it is never reached.
            co_return;
        });
        // The scripted backend replaces the local backend of this engine.
        engine.setBackend(StylistBackend::Local, backend);
    }
    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    engine.send(QStringLiteral("What goes with it?"));
    // A turn that never waits has ended by the time send() returns.
    QVERIFY(!ended.isEmpty() || ended.wait(20'000));

    QVERIFY(!engine.isWorking());
    // The turn ends with an error, not in silence.
    QVERIFY(engine.error());
    // The offline text, whatever the transport called the reset.
    QVERIFY2(engine.error()->startsWith(LocalModelError::offline(QString()).errorDescription()),
             qPrintable(*engine.error()));
    // The partial text already written stays on the message.
    QVERIFY(!f.lastAssistant()->text().isEmpty());
}

void TestChatRobustness::proposalAddedTwiceStoresOnePiece()
{
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    // The model proposes and adds, then asks to add again.
    QVERIFY(f.turn(
        {{QStringLiteral("propose_garment"), json({{QStringLiteral("name"), QStringLiteral("Linen tee")}})},
         {QStringLiteral("add_garment"), json({{QStringLiteral("proposal_id"), QStringLiteral("p1")}})},
         {QStringLiteral("add_garment"), json({{QStringLiteral("proposal_id"), QStringLiteral("p1")}})}}));
    // The repeated add of p1 stores nothing new; its answer names the handle of the piece already
    // added.
    QCOMPARE(engine.allGarments().size(), 1);
    const QString handle = engine.shortID(*engine.allGarments().first());
    QCOMPARE(f.toolAnswers().last(), QStringLiteral("Linen tee was already added (%1).").arg(handle));

    // A double click on a card drawn before the first click was stored.
    QVERIFY(f.turn({{QStringLiteral("propose_garment"),
                     json({{QStringLiteral("name"), QStringLiteral("Wool scarf")}})}}));
    const ChatMessagePtr turn = f.lastAssistant();
    // The card as drawn: its draft is read before the first add, so both clicks send the same
    // draft.
    const ChatCard drawn = turn->cards().first();
    const ProposalDraft draft = drawn.as<ChatCard::Proposal>()->draft;
    const ChatEngine::ActionResult first = engine.addProposal(draft, nullptr, turn->id());
    QVERIFY(first.ok());
    const ChatEngine::ActionResult second = engine.addProposal(draft, nullptr, turn->id());
    // The second click fails with the already-added sentence but still returns the piece from the
    // first click.
    QCOMPARE(second.failure, std::optional<QString>(ChatEngine::alreadyAddedText()));
    QCOMPARE(second.piece, first.piece);

    QVERIFY(f.bed.reopen());
    // Two pieces after reopening: the tee from the first turn and the scarf from the second.
    QCOMPARE(f.bed.engine().allGarments().size(), 2);
    // Only the proposal and one add- card are stored, so the second click appended no card.
    QCOMPARE(cardIDs(f.bed.store().chatMessage(turn->id())->cards()),
             (QStringList{draft.id, QStringLiteral("add-") + draft.id}));
}

void TestChatRobustness::collidingIdsEachHaveTheirOwnHandle()
{
    Fixture f;
    // 2,000 pieces in runs that share their first four, five, six and seven
    // digits, so that many handles must grow.
    QList<GarmentPtr> pieces;
    for (int i = 0; i < 2000; ++i) {
        // Four hex digits of i / 8, then one digit that is 0 when i % 8 is below 4 and i % 8
        // otherwise, then i % 4 in three digits. Example: i = 1 gives 00000001, i = 4 gives
        // 00004000, i = 9 gives 00010001.
        const QString hex = QStringLiteral("%1%2%3")
                                .arg(i / 8, 4, 16, QLatin1Char('0'))
                                .arg(i % 8 < 4 ? 0 : i % 8, 1, 16)
                                .arg(i % 4, 3, 16, QLatin1Char('0'));
        const QString id =
            hex.toUpper() + QStringLiteral("-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        Garment::Row row = ChatTestBed::pieceRow(QStringLiteral("Piece %1").arg(i), i, id);
        auto piece = std::make_shared<Garment>(row);
        QVERIFY(f.bed.store().insert(piece));
        pieces.append(piece);
    }
    // Pairs that share the first 18 and the first 31 digits.
    for (const QString &id : {QStringLiteral("ABCDEF01-2345-6789-AB1D-EF0123456789"),
                              QStringLiteral("ABCDEF01-2345-6789-AB2D-EF0123456789"),
                              QStringLiteral("FEDCBA98-7654-3210-FEDC-BA9876543210"),
                              QStringLiteral("FEDCBA98-7654-3210-FEDC-BA9876543211")}) {
        auto piece = std::make_shared<Garment>(
            ChatTestBed::pieceRow(QStringLiteral("Twin ") + id, int(pieces.size()), id));
        QVERIFY(f.bed.store().insert(piece));
        pieces.append(piece);
    }
    QVERIFY(f.bed.store().save());
    ChatEngine &engine = f.bed.engine();

    QSet<QString> handles;
    for (const GarmentPtr &piece : pieces) {
        const QString handle = engine.shortID(*piece);
        // Every handle has at least five characters, is unique, names its own piece again, and
        // still names it with leading spaces and in upper case.
        QVERIFY2(handle.size() >= 5, qPrintable(handle));
        QVERIFY2(!handles.contains(handle), qPrintable(handle));
        handles.insert(handle);
        QCOMPARE(engine.garment(handle), piece);
        QCOMPARE(engine.garment(QStringLiteral("  ") + handle.toUpper()), piece);
    }
    // A handle grows only as far as it must.
    QCOMPARE(engine.shortID(*pieces.at(0)), QStringLiteral("g00000000"));
    QCOMPARE(engine.shortID(*pieces.at(1)), QStringLiteral("g00000001"));
    // Pieces 4 to 7 differ at the fifth digit, so g and five digits is enough; pieces 0 to 3 share
    // the first five digits and need all eight.
    QCOMPARE(engine.shortID(*pieces.at(4)), QStringLiteral("g00004"));
    // The first twin needs 19 digits, one past the 18 it shares; the other pair shares 31 digits,
    // so the handle takes all 32.
    QCOMPARE(engine.shortID(*pieces.at(2000)), QStringLiteral("gabcdef0123456789ab1"));
    QCOMPARE(engine.shortID(*pieces.at(2003)), QStringLiteral("gfedcba9876543210fedcba9876543211"));
    // A 31-digit prefix that fits both twins of the second pair names neither of them.
    QVERIFY(!engine.garment(QStringLiteral("gfedcba9876543210fedcba987654321")));
    QCOMPARE(engine.garment(QStringLiteral("gabcdef0123456789ab2")), pieces.at(2001));
    // Four digits shared by eight pieces name none of them.
    QVERIFY(!engine.garment(QStringLiteral("g0000")));

    // An update reaches exactly the piece named, the older of a pair too.
    const GarmentPtr target = pieces.at(1), neighbour = pieces.at(2);
    // Target and neighbour share their first seven digits, so only the full handle picks the
    // target.
    QVERIFY(f.turn(
        {{QStringLiteral("update_garment"), json({{QStringLiteral("garment_id"), engine.shortID(*target)},
                                                  {QStringLiteral("name"), QStringLiteral("Named one")}})}}));
    QCOMPARE(target->name(), QStringLiteral("Named one"));
    QCOMPARE(neighbour->name(), QStringLiteral("Piece 2"));

    // Once the closet shrinks, the handle written down before still finds
    // the piece when no other piece shares it.
    const QString longHandle = engine.shortID(*pieces.at(0));
    // With pieces 1 to 3 gone, piece 0 is alone among ids starting 00000, so its handle shrinks to
    // five digits.
    for (int i : {1, 2, 3})
        f.bed.store().remove(pieces.at(i));
    QVERIFY(f.bed.store().save());
    QCOMPARE(engine.shortID(*pieces.at(0)), QStringLiteral("g00000"));
    QCOMPARE(engine.garment(longHandle), pieces.at(0));
}

void TestChatRobustness::layoutsNameABoundedNumberOfPieces()
{
    Fixture f;
    const GarmentPtr shirt = f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    const GarmentPtr coat = f.bed.addPiece(QStringLiteral("Wool coat"), 2);
    ChatEngine &engine = f.bed.engine();
    QJsonArray handles, items;
    // Fifty rounds give 100 handles for the outfit and 100 items for the edit, alternating the two
    // pieces.
    for (int i = 0; i < 50; ++i) {
        handles.append(engine.shortID(*shirt));
        handles.append(engine.shortID(*coat));
        items.append(QJsonObject{{QStringLiteral("piece"), engine.shortID(*coat)}});
        items.append(QJsonObject{{QStringLiteral("piece"), QStringLiteral("Sage shirt")}});
    }
    QVERIFY(f.turn({{QStringLiteral("show_outfit"), json({{QStringLiteral("pieces"), handles}})},
                    {QStringLiteral("show_edit"), json({{QStringLiteral("items"), items}})}}));
    const QList<ChatCard> cards = f.lastAssistant()->cards();
    QCOMPARE(cards.size(), 2);
    const QList<QUuid> pieces = cards.at(0).as<ChatCard::Result>()->result.pieces;
    // Only the first 64 handles are read, repeats included, so the outfit holds the pair 32 times,
    // starting with the shirt.
    QCOMPARE(pieces.size(), 64);
    QCOMPARE(pieces.mid(0, 2), (QList<QUuid>{shirt->id(), coat->id()}));
    // The same item written again is read once.
    const QList<EditItemRef> kept = cards.at(1).as<ChatCard::Result>()->result.items;
    // The coat is named by its handle and the shirt by its name; both resolve, and repeats of
    // either are dropped, leaving two items.
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.at(0).piece, coat->id());
    QCOMPARE(kept.at(1).piece, shirt->id());
}

void TestChatRobustness::hostileReplies_data()
{
    QTest::addColumn<QList<Call>>("calls");
    QTest::addColumn<QStringList>("answers"); // what the model reads back for the first calls
    QTest::addColumn<int>("cards");           // cards on the assistant message
    QTest::addColumn<int>("tags");            // tags the piece ends with

    // 5,000 different tags, far past the 64 that the comment below says are read.
    QJsonArray manyTags;
    for (int i = 0; i < 5'000; ++i)
        manyTags.append(QStringLiteral("tag%1").arg(i));
    // The first 64 different tags are read; the rest is said to be cut.
    const QString refusedTags = QStringLiteral("Updated Sage shirt (tags). Confirm briefly.\n") +
                                listCutText(QStringLiteral("add_tags"), ChatTools::maxTags);
    QTest::newRow("5,000 tags") << QList<Call>{{QStringLiteral("update_garment"),
                                                json(
                                                    {{QStringLiteral("garment_id"), QStringLiteral("$shirt")},
                                                     {QStringLiteral("add_tags"), manyTags}})}}
                                << QStringList{refusedTags} << 1 << 64;
    // 65 characters, one past the limit the answer states; the tag is refused, and with nothing
    // else to change no card is drawn and no tag stored.
    QTest::newRow("a tag too long")
        << QList<Call>{{QStringLiteral("update_garment"),
                        json({{QStringLiteral("garment_id"), QStringLiteral("$shirt")},
                              {QStringLiteral("add_tags"), QJsonArray{QString(65, QLatin1Char('x'))}}})}}
        << QStringList{QStringLiteral(
               "Nothing to change — send the fields that should change. Refused 1 tag: a "
               "piece keeps at most 64 tags of at most 64 characters.")}
        << 0 << 0;

    // The limit counts characters: two emoji at the end of a 64-character
    // tag are two, not four.
    const QString emoji = QString::fromUcs4(U"\U0001F9E3\U0001F455", 2);
    QTest::newRow("a tag of 64 characters ending in emoji")
        << QList<Call>{{QStringLiteral("update_garment"),
                        json({{QStringLiteral("garment_id"), QStringLiteral("$shirt")},
                              {QStringLiteral("add_tags"),
                               QJsonArray{QString(62, QLatin1Char('x')) + emoji}}})}}
        << QStringList{QStringLiteral("Updated Sage shirt (tags). Confirm briefly.")} << 1 << 1;

    // 5,000 opening brackets and then 5,000 closing ones, one array nested 5,000 deep, put where
    // an id, a name, an item list and a whole arguments object are expected.
    QByteArray nested = QByteArray(5000, '[') + QByteArray(5000, ']');
    // Each call must still be answered: the update finds no piece, the proposal falls back to a
    // default name, the edit finds no pieces and the find lists its one match.
    QTest::newRow("deeply nested junk")
        << QList<Call>{{QStringLiteral("update_garment"), "{\"garment_id\":" + nested + "}"},
                       {QStringLiteral("propose_garment"), "{\"name\":{\"a\":" + nested + "}}"},
                       {QStringLiteral("show_edit"), "{\"items\":" + nested + "}"},
                       {QStringLiteral("find_garments"), nested}}
        << QStringList{QStringLiteral(
                           "No piece with that id. Use the ids from the closet list or find_garments."),
                       QStringLiteral("Proposal p1 (New piece)"),
                       QStringLiteral(
                           "No real pieces in that list — use ids from the closet list or find_garments."),
                       QStringLiteral("1 match:")}
        << 2 << 0;

    // Only the first 64 items of an edit are read, names of pieces that
    // don't exist included.
    QJsonArray missingThenReal;
    for (int i = 0; i < 64; ++i)
        missingThenReal.append(QJsonObject{{QStringLiteral("piece"), QStringLiteral("nothing %1").arg(i)}});
    missingThenReal.append(QJsonObject{{QStringLiteral("piece"), QStringLiteral("$shirt")}});
    QTest::newRow("an edit's real piece after 64 missing ones")
        << QList<Call>{{QStringLiteral("show_edit"), json({{QStringLiteral("items"), missingThenReal}})}}
        << QStringList{QStringLiteral(
               "No real pieces in that list — use ids from the closet list or find_garments.")}
        << 0 << 0;

    // The same bound for an outfit's pieces; the elements past it are still
    // checked, as the whole list is one the model sent.
    QJsonArray missingThenShirts;
    for (int i = 0; i < 64; ++i)
        missingThenShirts.append(QStringLiteral("nothing %1").arg(i));
    missingThenShirts.append(QStringLiteral("$shirt"));
    missingThenShirts.append(QStringLiteral("$shirt"));
    QTest::newRow("an outfit's real pieces after 64 missing ones")
        << QList<Call>{{QStringLiteral("show_outfit"), json({{QStringLiteral("pieces"), missingThenShirts}})}}
        << QStringList{QStringLiteral("Too few real pieces — use ids from the closet list or find_garments.")}
        << 0 << 0;
    // Sixty-four items naming the shirt, then a bare string as the 65th: the expected answer
    // refuses the whole list.
    QJsonArray shirtsThenText;
    for (int i = 0; i < 64; ++i)
        shirtsThenText.append(QJsonObject{{QStringLiteral("piece"), QStringLiteral("$shirt")}});
    shirtsThenText.append(QStringLiteral("$shirt"));
    QTest::newRow("an edit's 65th item not an object")
        << QList<Call>{{QStringLiteral("show_edit"), json({{QStringLiteral("items"), shirtsThenText}})}}
        << QStringList{QStringLiteral(
               "No real pieces in that list — use ids from the closet list or find_garments.")}
        << 0 << 0;
    // Raw arguments with repeated keys and escaped spaces around handles; the expected answers
    // show each call draws a card, so the later pieces and piece keys are the ones read, and the
    // escaped tab and spaces are trimmed.
    QTest::newRow("a repeated key and an escape in a handle")
        << QList<Call>{{QStringLiteral("show_outfit"),
                        R"({"pieces":["nothing"],"title":"Old","pieces":["\t$shirt","$shirt"]})"},
                       {QStringLiteral("show_edit"), R"({"items":[{"piece":"\u0020$shirt\u0020"}]})"},
                       {QStringLiteral("show_edit"),
                        R"({"items":[{"piece":"nothing"},{"piece":"nothing","piece":"$shirt"}]})"}}
        << QStringList{QStringLiteral("Shown to the user as a laid-out look card."),
                       QStringLiteral("Shown to the user as a laid-out edit card."),
                       QStringLiteral("Shown to the user as a laid-out edit card.")}
        << 3 << 0;

    // 5,000 ids in handle form, i padded with f to eight hex digits, and 3,000 plain names; the
    // expected answers require that none of them resolve.
    QJsonArray unknown;
    for (int i = 0; i < 5'000; ++i)
        unknown.append(QStringLiteral("g%1").arg(i, 8, 16, QLatin1Char('f')));
    QJsonArray unknownItems;
    for (int i = 0; i < 3'000; ++i)
        unknownItems.append(QJsonObject{{QStringLiteral("piece"), QStringLiteral("n%1").arg(i)}});
    QTest::newRow("ids of pieces that don't exist")
        << QList<Call>{{QStringLiteral("show_outfit"), json({{QStringLiteral("pieces"), unknown}})},
                       {QStringLiteral("show_edit"), json({{QStringLiteral("items"), unknownItems}})},
                       {QStringLiteral("remove_garment"),
                        json({{QStringLiteral("garment_id"), QStringLiteral("gffff")}})},
                       {QStringLiteral("update_garment"),
                        json({{QStringLiteral("garment_id"), QStringLiteral("nothing")},
                              {QStringLiteral("name"), QStringLiteral("x")}})}}
        << QStringList{QStringLiteral("Too few real pieces — use ids from the closet list or find_garments."),
                       QStringLiteral(
                           "No real pieces in that list — use ids from the closet list or find_garments."),
                       QStringLiteral("No piece with that id."),
                       QStringLiteral(
                           "No piece with that id. Use the ids from the closet list or find_garments.")}
        << 0 << 0;
}

void TestChatRobustness::hostileReplies()
{
    QFETCH(QList<Call>, calls);
    QFETCH(QStringList, answers);
    QFETCH(int, cards);
    QFETCH(int, tags);

    Fixture f;
    const GarmentPtr shirt = f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    ChatEngine &engine = f.bed.engine();
    // The marker is replaced in the raw bytes, so malformed JSON in a case keeps its exact form.
    for (Call &call : calls)
        call.arguments.replace("$shirt", engine.shortID(*shirt).toUtf8());

    QVERIFY(f.turn(calls));
    QVERIFY(!engine.error());
    const QStringList got = f.toolAnswers();
    // One tool answer per call, even when the arguments are junk.
    QCOMPARE(got.size(), calls.size());
    // Only the start of each answer is compared, since it may go on after the expected sentence; a
    // failure prints the first 300 characters.
    for (qsizetype i = 0; i < answers.size(); ++i)
        QVERIFY2(got.at(i).startsWith(answers.at(i)), qPrintable(got.at(i).left(300)));
    QCOMPARE(f.lastAssistant()->cards().size(), cards);
    QCOMPARE(shirt->tags().size(), tags);
    // Whatever was stored, every tag still passes the tag text check.
    for (const QString &tag : shirt->tags())
        QVERIFY(tagtext::fits(tag));

    // Whatever came in, the next instructions stay short.
    QVERIFY(engine.instructions().size() < 8'000);
}

namespace {

// A piece's text field by its argument's name.
QString pieceText(const Garment &piece, const QString &field)
{
    // Any field name other than these four reads the first tag, or an empty text when there is
    // none.
    if (field == QLatin1String("name"))
        return piece.name();
    if (field == QLatin1String("brand"))
        return piece.brand();
    if (field == QLatin1String("material"))
        return piece.material();
    if (field == QLatin1String("notes"))
        return piece.notes();
    return piece.tags().value(0);
}

QString draftText(const ProposalDraft &draft, const QString &field)
{
    if (field == QLatin1String("name"))
        return draft.name;
    // An unset optional reads as empty text.
    if (field == QLatin1String("brand"))
        return draft.brand.value_or(QString());
    if (field == QLatin1String("material"))
        return draft.material.value_or(QString());
    if (field == QLatin1String("notes"))
        return draft.notes.value_or(QString());
    return draft.tags.value(0);
}

} // namespace

// What a tool call names a piece, its brand, material and notes is held to
// the limits of a typed answer's texts, cut with an ellipsis: on the card,
// in the closet and in what goes back to the model. A tag keeps its own,
// tighter limit (a longer one is refused, above).
void TestChatRobustness::longTextsAreHeldToTheirLimits_data()
{
    QTest::addColumn<QString>("tool"); // propose_garment (then add_garment) or update_garment
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("kept");

    // 60,000 copies of one CJK character and of one letter, far longer than either limit, so only
    // how a cut counts and ends is tested.
    const QString cjk(60'000, QChar(0x670D));
    const QString latin(60'000, QLatin1Char('m'));
    // A cut keeps shortText - 1 characters and adds the ellipsis, so the result is exactly
    // shortText long.
    const QString cutCjk = cjk.left(answerlimits::shortText - 1) + QStringLiteral("…");
    const QString cutLatin = latin.left(answerlimits::shortText - 1) + QStringLiteral("…");
    const QString atLimit(answerlimits::shortText, QChar(0x670D));
    // Notes exactly at longText, ending in a full stop, must come back unchanged with no ellipsis.
    const QString notesAtLimit = QString(answerlimits::longText - 1, QLatin1Char('n')) + QLatin1Char('.');
    const QString cutNotes = latin.left(answerlimits::longText - 1) + QStringLiteral("…");
    // With limit L, the first L - 1 characters are L - 3 letters and two spaces; the expected text
    // drops those spaces, leaving L - 3 letters and the ellipsis.
    const QString wordsThenSpace =
        QString(answerlimits::shortText - 3, QLatin1Char('w')) + QStringLiteral("   and more words after");
    // Each case runs for both tools, so proposing and updating are held to the same limits.
    for (const QString &tool : {QStringLiteral("propose_garment"), QStringLiteral("update_garment")}) {
        const QByteArray t = tool.toUtf8();
        QTest::addRow("%s: a name of 60,000 CJK characters", t.constData())
            << tool << QStringLiteral("name") << cjk << cutCjk;
        QTest::addRow("%s: a name of 60,000 letters", t.constData())
            << tool << QStringLiteral("name") << latin << cutLatin;
        QTest::addRow("%s: a name at the limit", t.constData())
            << tool << QStringLiteral("name") << atLimit << atLimit;
        QTest::addRow("%s: a brand", t.constData()) << tool << QStringLiteral("brand") << latin << cutLatin;
        QTest::addRow("%s: a material", t.constData()) << tool << QStringLiteral("material") << cjk << cutCjk;
        QTest::addRow("%s: notes", t.constData()) << tool << QStringLiteral("notes") << latin << cutNotes;
        QTest::addRow("%s: notes at their limit", t.constData())
            << tool << QStringLiteral("notes") << notesAtLimit << notesAtLimit;
    }
    QTest::newRow("no space before the ellipsis")
        << QStringLiteral("propose_garment") << QStringLiteral("name") << wordsThenSpace
        << QString(answerlimits::shortText - 3, QLatin1Char('w')) + QStringLiteral("…");
    // A tag exactly at maxTagLength is kept whole; the propose row sends it as tags, the update
    // row as add_tags.
    const QString tag(ChatTools::maxTagLength, QLatin1Char('t'));
    QTest::newRow("propose_garment: a tag at its limit")
        << QStringLiteral("propose_garment") << QStringLiteral("tags") << tag << tag;
    QTest::newRow("update_garment: a tag at its limit")
        << QStringLiteral("update_garment") << QStringLiteral("add_tags") << tag << tag;
}

void TestChatRobustness::longTextsAreHeldToTheirLimits()
{
    QFETCH(QString, tool);
    QFETCH(QString, field);
    QFETCH(QString, sent);
    QFETCH(QString, kept);

    Fixture f;
    const GarmentPtr shirt = f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    const QUuid shirtID = shirt->id();
    ChatEngine &engine = f.bed.engine();
    // Both tag fields take lists, so the single text is wrapped in an array.
    const bool list = field.endsWith(QLatin1String("tags"));
    const QJsonValue value = list ? QJsonValue(QJsonArray{sent}) : QJsonValue(sent);
    const bool proposing = tool == QLatin1String("propose_garment");
    // When proposing, add_garment follows in the same reply so the text reaches the closet; p1 is
    // the id of the turn's first proposal.
    if (proposing) {
        QVERIFY(f.turn({{tool, json({{field, value}})},
                        {QStringLiteral("add_garment"),
                         json({{QStringLiteral("proposal_id"), QStringLiteral("p1")}})}}));
    } else {
        QVERIFY(
            f.turn({{tool, json({{QStringLiteral("garment_id"), engine.shortID(*shirt)}, {field, value}})}}));
    }
    QVERIFY(!engine.error());
    // Both tag field names are read back through the fallback branch of pieceText and draftText.
    const QString what = list ? QStringLiteral("tags") : field;
    const ChatMessagePtr turn = f.lastAssistant();

    QVERIFY(f.bed.reopen());
    ChatEngine &reopened = f.bed.engine();
    GarmentPtr piece;
    // Comparing with shirtID and then with proposing picks the new piece when proposing and the
    // shirt when updating.
    for (const GarmentPtr &p : reopened.allGarments())
        if ((p->id() == shirtID) != proposing)
            piece = p;
    QVERIFY(piece);
    QCOMPARE(pieceText(*piece, what), kept);
    if (proposing) {
        // The stored proposal draft holds the same cut text.
        QCOMPARE(reopened.proposals().size(), 1);
        QCOMPARE(draftText(reopened.proposals().first(), what), kept);
    }
    // Neither a card nor what goes back to the model holds more.
    const QList<ChatCard> cards = f.bed.store().chatMessage(turn->id())->cards();
    QVERIFY(!cards.isEmpty());
    for (const ChatCard &card : cards)
        if (const auto *done = card.as<ChatCard::Done>())
            QVERIFY2(done->text.size() <= answerlimits::longText + 100, qPrintable(done->text.left(80)));
    for (const QString &answer : f.toolAnswers())
        QVERIFY2(answer.size() <= answerlimits::longText + 400, qPrintable(answer.left(80)));
}

// A reply's tool calls are read up to the limits the chat runs: at the
// limits every call runs and the next request echoes each call and its
// answer; one call or one argument past them and the reply is refused as too
// large, nothing of it is run, and no request follows.
void TestChatRobustness::toolLimitsBoundTheReply_data()
{
    QTest::addColumn<QList<Call>>("calls");
    QTest::addColumn<bool>("refused");

    const auto proposals = [](qsizetype count) {
        QList<Call> calls;
        for (qsizetype i = 0; i < count; ++i)
            calls.append({QStringLiteral("propose_garment"),
                          json({{QStringLiteral("name"), QStringLiteral("P%1").arg(i)}})});
        return calls;
    };
    // propose_garment's arguments, padded with a note to `length` characters.
    const auto padded = [](qsizetype length) {
        // The note is filled with n so that head, note and tail come to exactly `length` bytes;
        // every byte is ASCII, so that is also the length in characters.
        const QByteArray head = R"({"name":"Long","notes":")";
        const QByteArray tail = R"("})";
        return QList<Call>{{QStringLiteral("propose_garment"),
                            head + QByteArray(length - head.size() - tail.size(), 'n') + tail}};
    };
    // Exactly answerlimits::toolCalls calls all run; one more refuses the whole reply.
    QTest::newRow("as many calls as the chat runs") << proposals(answerlimits::toolCalls) << false;
    QTest::newRow("one call more") << proposals(answerlimits::toolCalls + 1) << true;
    // The calls as a reply writes them.
    const auto calls = [](const QList<LocalModelClient::ToolCallRequest> &requests) {
        QList<Call> out;
        for (const LocalModelClient::ToolCallRequest &request : requests)
            out.append({request.name, request.arguments.toUtf8()});
        return out;
    };
    // A reply with 1,000 proposals, far past the call limit.
    QTest::newRow("1,000 calls") << calls(hostilereplies::thousandProposals()) << true;
    QTest::newRow("arguments at their limit") << padded(answerlimits::toolArgumentsLength) << false;
    QTest::newRow("arguments one past it") << padded(answerlimits::toolArgumentsLength + 1) << true;
    // The 40,000-tag call names the shirt through the $shirt marker, replaced with its handle
    // below.
    QTest::newRow("40,000 tags") << calls({hostilereplies::fortyThousandTags(QStringLiteral("$shirt"))})
                                 << true;
}

void TestChatRobustness::toolLimitsBoundTheReply()
{
    QFETCH(QList<Call>, calls);
    QFETCH(bool, refused);

    Fixture f;
    const GarmentPtr shirt = f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    ChatEngine &engine = f.bed.engine();
    for (Call &call : calls)
        call.arguments.replace("$shirt", engine.shortID(*shirt).toUtf8());
    // The piece count before the turn, to show a refused reply added nothing.
    const qsizetype piecesBefore = engine.context().garments().size();

    QVERIFY(f.turn(calls));
    const QList<QJsonObject> bodies = f.server.chatBodies();
    if (refused) {
        // A refused reply leaves a single request: no follow-up carries tool answers.
        QCOMPARE(bodies.size(), 1);
        // The error is the too-large text, and no card, piece or tag came from the reply.
        QCOMPARE(engine.error(), std::optional<QString>(LocalModelError::tooLarge().errorDescription()));
        QVERIFY(f.lastAssistant()->cards().isEmpty());
        QCOMPARE(engine.context().garments().size(), piecesBefore);
        QVERIFY(shirt->tags().isEmpty());
        return;
    }
    QVERIFY(!engine.error());
    QCOMPARE(bodies.size(), 2);
    // The next request: the calls as sent, then one answer for each.
    QJsonArray echoed;
    QStringList answered;
    // The newest request holds the assistant message echoing the calls and one tool message per
    // call; a later message with tool_calls replaces an earlier one in echoed.
    for (const QJsonValue &entry : bodies.last().value(QLatin1String("messages")).toArray()) {
        const QJsonObject object = entry.toObject();
        if (object.contains(QLatin1String("tool_calls")))
            echoed = object.value(QLatin1String("tool_calls")).toArray();
        if (object.value(QLatin1String("role")).toString() == QLatin1String("tool"))
            answered.append(object.value(QLatin1String("tool_call_id")).toString());
    }
    QCOMPARE(echoed.size(), calls.size());
    QCOMPARE(answered.size(), calls.size());
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const QJsonObject function = echoed.at(i).toObject().value(QLatin1String("function")).toObject();
        // Arguments are echoed byte for byte, so the padded note at the limit goes back unchanged.
        QCOMPARE(function.value(QLatin1String("arguments")).toString().toUtf8(), calls.at(i).arguments);
        QCOMPARE(answered.at(i), QStringLiteral("call_%1").arg(i));
    }
    // Every call in the accepted rows is propose_garment, so each drew one card.
    QCOMPARE(f.lastAssistant()->cards().size(), calls.size());
}

// A lone surrogate, escaped in the JSON a reply carries, reads as U+FFFD
// wherever it comes: in a tool's arguments (escaped there, or in the event
// around them), in a chat answer, in a typed answer. What is stored keeps
// every character beside it, also after the store is opened again: the
// letter or the quote after a lone half is never taken into it.
void TestChatRobustness::loneSurrogatesReadAsReplacement_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("half"); // the escape, as JSON writes it
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("kept");

    const QString fffd(QChar::ReplacementCharacter);
    // Each form gives the text before, the raw escape, the text after and what must be read. The
    // last form has two lone high halves and then a valid pair, which must give two replacement
    // characters and the joined character.
    const struct
    {
        const char *name;
        QByteArray before, half, after;
        QString kept;
    } forms[] = {
        {"a high half", "Blue", R"(\ud800)", "Shirt",
         QStringLiteral("Blue") + fffd + QStringLiteral("Shirt")},
        {"a low half", "Red", R"(\udc00)", "Coat", QStringLiteral("Red") + fffd + QStringLiteral("Coat")},
        {"a high half before a quote", "Red", R"(\ud800)", "\"Coat",
         QStringLiteral("Red") + fffd + QStringLiteral("\"Coat")},
        {"a low half before a quote", "Red", R"(\udc00)", "\"Coat",
         QStringLiteral("Red") + fffd + QStringLiteral("\"Coat")},
        {"a high half at the end", "Lone", R"(\ud800)", "", QStringLiteral("Lone") + fffd},
        {"two high halves before a pair", "Sage", R"(\ud83c\ud83c\ud83c\udf3f)", " top",
         QStringLiteral("Sage") + fffd + fffd + QStringLiteral("\U0001F33F top")},
    };
    // Five places times six forms: thirty rows.
    for (const char *place : {"a tool's name", "a tool's name, escaped in the event", "a chat answer",
                              "a typed answer", "a typed answer, escaped in the event"}) {
        for (const auto &form : forms)
            QTest::addRow("%s: %s", place, form.name)
                << QString::fromLatin1(place) << form.before << form.half << form.after << form.kept;
    }
}

void TestChatRobustness::loneSurrogatesReadAsReplacement()
{
    QFETCH(QString, place);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, half);
    QFETCH(QByteArray, after);
    QFETCH(QString, kept);

    Fixture f;
    const GarmentPtr shirt = f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    const GarmentPtr chinos = f.bed.addPiece(QStringLiteral("Stone chinos"), 2);
    const QUuid shirtId = shirt->id();
    ChatEngine &engine = f.bed.engine();
    // The text inside JSON that is itself the content of an event's string:
    // escaped twice, or only once where the event carries the half itself.
    const bool inEvent = place.endsWith(QLatin1String("in the event"));
    // Example for the after text that opens with a quote: quoted twice it is \\\"Coat in the
    // event, \"Coat in the arguments, and the quote itself in the name.
    const QByteArray twice = quoted(quoted(before)) + (inEvent ? half : quoted(half)) + quoted(quoted(after));

    // The arguments set the shirt's name to the text holding the half, and the whole call is a
    // single raw event.
    if (place.startsWith(QLatin1String("a tool's name"))) {
        const QByteArray arguments =
            quoted(R"({"garment_id":")" + engine.shortID(*shirt).toUtf8() + R"(","name":")") + twice +
            quoted(R"("})");
        f.server.queueStream(rawDelta(
            R"({"tool_calls":[{"index":0,"id":"call_0","type":"function","function":{"name":"update_garment","arguments":")" +
            arguments + R"("}}]})"));
        // turn({}) queues only the closing answer, which follows the raw stream queued above.
        QVERIFY(f.turn({}));
        QVERIFY(!engine.error());
        QVERIFY(f.bed.reopen());
        // Read after reopening: the stored name holds the replacement and the characters on both
        // sides.
        QCOMPARE(f.bed.store().garment(shirtId)->name(), kept);
        const std::optional<ChatCard> done =
            firstCardOfKind(f.lastAssistant()->cards(), ChatCard::Kind::Done);
        QVERIFY(done);
        QVERIFY2(done->as<ChatCard::Done>()->text.contains(kept),
                 qPrintable(done->as<ChatCard::Done>()->text));
        return;
    }

    if (place == QLatin1String("a chat answer")) {
        // Here the event's content string is the answer itself, so before and after are quoted
        // once and the half goes in as written.
        f.server.queueStream(rawDelta(R"({"content":")" + quoted(before) + half + quoted(after) + R"("})"));
        ChatEngine &chat = f.bed.engine();
        QSignalSpy ended(&chat, &ChatEngine::turnTaskEnded);
        chat.send(QStringLiteral("please"));
        QVERIFY(ended.wait(20'000));
        QVERIFY(!chat.error());
        QVERIFY(f.bed.reopen());
        QCOMPARE(f.lastAssistant()->text(), kept);
        return;
    }

    // A typed answer: an outfit whose title holds the half.
    GenOutfit outfit;
    // The title marker is swapped for the escaped text inside the encoded outfit, leaving the rest
    // of its JSON as QJsonDocument wrote it.
    outfit.title = QStringLiteral("@title@");
    outfit.note = QStringLiteral("Soft layers.");
    outfit.pieces = {1, 2};
    const QByteArray answer = QJsonDocument(outfit.generatedContent()).toJson(QJsonDocument::Compact);
    const qsizetype at = answer.indexOf("@title@");
    // sliced(at + 7) skips the seven characters of the @title@ marker.
    f.server.queueStream(rawDelta(R"({"content":")" + quoted(answer.first(at)) + twice +
                                  quoted(answer.sliced(at + 7)) + R"("})"));
    std::optional<Lens> planner;
    // The built-in lens with id planner is run on the two pieces; its reply is the stream queued
    // above.
    for (const Lens &lens : Lens::builtIns())
        if (lens.id == QLatin1String("planner"))
            planner = lens;
    QVERIFY(planner);
    const LensResult result =
        testsupport::awaitTask(f.bed.stylist().runLens(*planner, {shirt, chinos}, std::nullopt, {}), 20'000);
    QCOMPARE(result.title, kept);
    // The run is stored and read back, and its title keeps the replacement after reopening.
    QVERIFY(lenschanges::storeLensRun(f.bed.store(), *planner, result));
    QVERIFY(f.bed.reopen());
    const QList<LensRunPtr> runs = f.bed.store().lensRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first()->result().value_or(LensResult()).title, kept);
}

// A pair whose escaped halves come in two events, as a server cuts a text
// between tokens, is the one character it was: in answer text, in a tool's
// name and in a call's arguments, also as stored.
void TestChatRobustness::pairsSplitAcrossEventsAreJoined_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("answer text") << QStringLiteral("answer");
    QTest::newRow("a tool's name") << QStringLiteral("name");
    QTest::newRow("a call's arguments") << QStringLiteral("arguments");
}

void TestChatRobustness::pairsSplitAcrossEventsAreJoined()
{
    QFETCH(QString, place);

    Fixture f;
    const GarmentPtr shirt = f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    const QUuid shirtId = shirt->id();
    ChatEngine &engine = f.bed.engine();
    const QString dress = QStringLiteral("\U0001F457");
    // Each delta, written as given, is an event of its own.
    const auto deltas = [](const QList<QByteArray> &each) {
        SseScript script;
        for (const QByteArray &delta : each)
            script.line(R"(data: {"choices":[{"index":0,"delta":)" + delta + "}]}");
        return script.done();
    };
    // One tool-call delta at index 0 with id call_0; name and arguments are inserted raw, so they
    // may hold escapes.
    const auto call = [](const QByteArray &name, const QByteArray &arguments) {
        return R"({"tool_calls":[{"index":0,"id":"call_0","type":"function","function":{"name":")" + name +
               R"(","arguments":")" + arguments + R"("}}]})";
    };

    if (place == QLatin1String("answer")) {
        // The escaped pair is cut between its halves: the high half ends the first event and the
        // low half opens the second.
        f.server.queueStream(deltas({R"({"content":"answer A\ud83d"})", R"({"content":"\udc57B end"})"}));
        QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
        engine.send(QStringLiteral("please"));
        QVERIFY(ended.wait(20'000));
        QVERIFY(!engine.error());
        QVERIFY(f.bed.reopen());
        QCOMPARE(f.lastAssistant()->text(), QStringLiteral("answer A") + dress + QStringLiteral("B end"));
        return;
    }
    if (place == QLatin1String("name")) {
        // Both deltas share index 0, so the two name fragments join into one name; the single tool
        // answer must carry it whole.
        f.server.queueStream(deltas({call(R"(Outer\ud83d)", ""), call(R"(\udc57split)", "{}")}));
        QVERIFY(f.turn({}));
        QVERIFY(!engine.error());
        const QStringList answers = f.toolAnswers();
        QCOMPARE(answers.size(), 1);
        QVERIFY2(answers.first().contains(QStringLiteral("Outer") + dress + QStringLiteral("split")),
                 qPrintable(answers.first()));
        return;
    }
    const QByteArray handle = engine.shortID(*shirt).toUtf8();
    // The arguments are cut between the halves; the second delta brings an empty name, so only the
    // arguments grow.
    f.server.queueStream(
        deltas({call("update_garment", R"({\"garment_id\":\")" + handle + R"(\",\"name\":\"Outer\ud83d)"),
                call("", R"(\udc57split\"})")}));
    QVERIFY(f.turn({}));
    QVERIFY(!engine.error());
    QVERIFY(f.bed.reopen());
    QCOMPARE(f.bed.store().garment(shirtId)->name(),
             QStringLiteral("Outer") + dress + QStringLiteral("split"));
}

// An event stream may open with a byte order mark, which is no part of its
// first line: a reply whose first event is the whole answer is read, in the
// chat and in a lens run.
void TestChatRobustness::aByteOrderMarkOpeningTheStreamIsSkipped_data()
{
    QTest::addColumn<bool>("lensRun");
    QTest::newRow("a chat answer") << false;
    QTest::newRow("a lens run") << true;
}

void TestChatRobustness::aByteOrderMarkOpeningTheStreamIsSkipped()
{
    QFETCH(bool, lensRun);

    Fixture f;
    const GarmentPtr shirt = f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    const GarmentPtr chinos = f.bed.addPiece(QStringLiteral("Stone chinos"), 2);
    GenOutfit outfit;
    outfit.title = QStringLiteral("Sage over stone");
    outfit.note = QStringLiteral("Soft layers.");
    outfit.pieces = {1, 2};
    // A planner run reads the answer as an encoded outfit; the chat reads plain text.
    const QByteArray answer = lensRun
                                  ? QJsonDocument(outfit.generatedContent()).toJson(QJsonDocument::Compact)
                                  : QByteArray("Linen over stone.");
    f.server.queueStream(SseScript()
                             .line("\xef\xbb\xbf"
                                   R"(data: {"choices":[{"index":0,"delta":{"content":")" +
                                   quoted(answer) + R"("}}]})")
                             .done());

    if (lensRun) {
        std::optional<Lens> planner;
        for (const Lens &lens : Lens::builtIns())
            if (lens.id == QLatin1String("planner"))
                planner = lens;
        QVERIFY(planner);
        const LensResult result = testsupport::awaitTask(
            f.bed.stylist().runLens(*planner, {shirt, chinos}, std::nullopt, {}), 20'000);
        QCOMPARE(result.title, outfit.title);
        return;
    }
    ChatEngine &engine = f.bed.engine();
    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    engine.send(QStringLiteral("please"));
    QVERIFY(ended.wait(20'000));
    // No error at all, compared as an empty optional.
    QCOMPARE(engine.error(), std::optional<QString>());
    QCOMPARE(f.lastAssistant()->text(), QString::fromUtf8(answer));
}

QTEST_GUILESS_MAIN(TestChatRobustness)
#include "tst_chatrobustness.moc"
