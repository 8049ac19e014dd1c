#include "chat/chatengine.h"
#include "chat/localchatbackend.h"
#include "chattestbed.h"
#include "model/closetclear.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using testsupport::ChatTestBed;

// How a chat turn ends when it does not end with an answer of its own:
// stopped, failed, refused, cut, or cut short by New chat, Clear everything
// or the engine going. Whenever its tools changed the closet by then, its
// reply says so and the cards of what ran stand; nothing runs after the
// turn was stopped. A real store file and a scripted model server on
// 127.0.0.1 throughout.
class TestTurnEndings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aTurnThatEndsShortSaysWhatItChanged_data();
    void aTurnThatEndsShortSaysWhatItChanged();
    void actionsInThePauseBetweenToolCalls_data();
    void actionsInThePauseBetweenToolCalls();
    void clearEverythingWhileAnAnswerStreams();
};

namespace {

const QString Model = QStringLiteral("qwen");
const QString Words = QStringLiteral("I noted that and");

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A change to the sage shirt (named as the model may name a piece).
QString noteCall(int n)
{
    return json({{QStringLiteral("garment_id"), QStringLiteral("Sage shirt")},
                 {QStringLiteral("notes"), QStringLiteral("Worn %1 times").arg(n)}});
}

// A reply whose one call changes the closet (a note on the sage shirt), or
// changes nothing (a search).
HttpTestServer::Response callReply(bool change, int n = 1)
{
    SseScript script;
    if (change)
        script.toolCall(0, QStringLiteral("call_%1").arg(n), QStringLiteral("update_garment"), noteCall(n));
    else
        script.toolCall(0, QStringLiteral("call_%1").arg(n), QStringLiteral("find_garments"),
                        QStringLiteral("{\"query\":\"shirt\"}"));
    return script.done().toResponse();
}

// A bed whose local backend is the scripted server, Internet access off,
// with one piece in the closet.
struct Fixture
{
    ChatTestBed bed;
    ScriptedModelServer server;
    GarmentPtr shirt;

    Fixture()
    {
        server.setModels({Model});
        bed.settings().setBaseURL(server.baseURL());
        bed.settings().setModel(Model);
        bed.settings().setInternetAccess(false);
        shirt = bed.addPiece(QStringLiteral("Sage shirt"), 1);
    }

    int chatRequests() const { return int(server.requestsTo(QStringLiteral("/chat/completions")).size()); }

    ChatMessagePtr lastAssistant(StoreContext &store) const
    {
        const QList<ChatMessagePtr> messages = store.chatMessages();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if ((*it)->isAssistant())
                return *it;
        return nullptr;
    }
};

int doneCards(const ChatMessage &message, bool undone = false)
{
    int n = 0;
    for (const ChatCard &card : message.cards())
        if (const auto *done = card.as<ChatCard::Done>())
            n += done->undoneAt.has_value() == undone ? 1 : 0;
    return n;
}

int proposalCards(const ChatMessage &message)
{
    int n = 0;
    for (const ChatCard &card : message.cards())
        n += card.as<ChatCard::Proposal>() ? 1 : 0;
    return n;
}

QString withChanges(const QString &text)
{
    return text + QStringLiteral("\n\n") + ChatEngine::changesMadeText();
}

enum class StopAt { Never, SecondRequest, WordsShown };

// What the user does in the pause after the reply's first change.
enum class InThePause { Stop, NewChat, Undo, ClearEverything, EngineGoes };

} // namespace

Q_DECLARE_METATYPE(QList<HttpTestServer::Response>)
Q_DECLARE_METATYPE(StopAt)
Q_DECLARE_METATYPE(InThePause)

void TestTurnEndings::aTurnThatEndsShortSaysWhatItChanged_data()
{
    QTest::addColumn<bool>("change");                             // the first reply's call changes the closet
    QTest::addColumn<QList<HttpTestServer::Response>>("replies"); // after the first
    QTest::addColumn<StopAt>("stopAt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("cards"); // change cards standing on the reply

    const QString cutOff = QStringLiteral("\n\n") + ChatEngine::cutOffText();
    const QString cutForLength = QStringLiteral("\n\n") + ChatEngine::cutForLengthText();
    // A line of bytes the reader has no use for, past what it reads.
    const QByteArray flood = ": " + QByteArray(17 * 1024 * 1024, 'x');
    const HttpTestServer::Response wordsThenDrop = SseScript().content(Words).closeMidStream().toResponse();
    const HttpTestServer::Response wordsThenWait =
        SseScript().content(Words).pause(30'000).content(QStringLiteral(" more.")).done().toResponse();

    QTest::newRow("fails after a few words")
        << true << QList{wordsThenDrop} << StopAt::Never << withChanges(Words + cutOff) << true << 1;
    QTest::newRow("fails after a few words, nothing changed")
        << false << QList{wordsThenDrop} << StopAt::Never << Words + cutOff << true << 0;
    QTest::newRow("fails before any word")
        << true << QList{ScriptedModelServer::errorReply(500, QStringLiteral("overloaded"))} << StopAt::Never
        << ChatEngine::changesMadeText() << true << 1;
    // A reply with a call in it is refused whole at the budget.
    QTest::newRow("refused after a few words")
        << true
        << QList{SseScript()
                     .content(Words)
                     .toolCall(0, QStringLiteral("call_9"), QStringLiteral("find_garments"), std::nullopt)
                     .line(flood)
                     .done()
                     .toPacedResponse()}
        << StopAt::Never << withChanges(Words + cutOff) << true << 1;
    // An answer alone is kept cut at the budget (a one-character token in
    // each 260-byte event runs the turn's bytes out). (The text ends so.)
    QTest::newRow("answer cut at the budget")
        << true << QList{SseScript().framedContent(150'000, 1, 260).finish().done().toPacedResponse()}
        << StopAt::Never << withChanges(cutForLength) << false << 1;
    QTest::newRow("answer cut at the budget, nothing changed")
        << false << QList{SseScript().framedContent(150'000, 1, 260).finish().done().toPacedResponse()}
        << StopAt::Never << cutForLength << false << 0;
    QTest::newRow("stopped while the next request waits")
        << true << QList{HttpTestServer::Response::silent()} << StopAt::SecondRequest
        << ChatEngine::changesMadeText() << false << 1;
    QTest::newRow("stopped while the next request waits, nothing changed")
        << false << QList{HttpTestServer::Response::silent()} << StopAt::SecondRequest << QString() << false
        << 0;
    QTest::newRow("stopped after a few words")
        << true << QList{wordsThenWait} << StopAt::WordsShown << withChanges(Words) << false << 1;
    QTest::newRow("stopped after a few words, nothing changed")
        << false << QList{wordsThenWait} << StopAt::WordsShown << Words << false << 0;

    // Cut for its length: the tail lost may be what it said of the changes.
    const QString longAnswer(LocalChatBackend::maxReplyLength + 100, QLatin1Char('w'));
    // (The text ends so, after a start of the answer.)
    QTest::newRow("answer cut for length")
        << true << QList{SseScript().content(longAnswer).done().toResponse()} << StopAt::Never
        << QStringLiteral("w\u2026") + withChanges(cutForLength) << false << 1;
    QTest::newRow("answer cut for length, nothing changed")
        << false << QList{SseScript().content(longAnswer).done().toResponse()} << StopAt::Never
        << QStringLiteral("w\u2026") + cutForLength << false << 0;

    // Every reply calls a tool: the eighth's calls run and the model never
    // hears how they went.
    QList<HttpTestServer::Response> changes;
    QList<HttpTestServer::Response> searches;
    for (int i = 2; i <= LocalChatBackend::maxRequests; ++i) {
        changes.append(callReply(true, i));
        searches.append(callReply(false, i));
    }
    QTest::newRow("the eighth request calls tools too")
        << true << changes << StopAt::Never << ChatEngine::changesMadeText() << false
        << LocalChatBackend::maxRequests;
    QTest::newRow("the eighth request calls tools too, nothing changed")
        << false << searches << StopAt::Never << LocalChatBackend::doneText() << false << 0;
}

void TestTurnEndings::aTurnThatEndsShortSaysWhatItChanged()
{
    QFETCH(bool, change);
    QFETCH(QList<HttpTestServer::Response>, replies);
    QFETCH(StopAt, stopAt);
    QFETCH(QString, text);
    QFETCH(bool, failed);
    QFETCH(int, cards);

    Fixture f;
    f.server.queueChat(callReply(change));
    for (const HttpTestServer::Response &reply : replies)
        f.server.queueChat(reply);
    ChatEngine &engine = f.bed.engine();
    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    engine.send(QStringLiteral("I wore the sage shirt again."));
    switch (stopAt) {
    case StopAt::Never:
        QVERIFY(ended.wait(20'000));
        break;
    case StopAt::SecondRequest:
        QTRY_COMPARE_WITH_TIMEOUT(f.chatRequests(), 2, 10'000);
        engine.stop();
        break;
    case StopAt::WordsShown:
        QTRY_COMPARE_WITH_TIMEOUT(engine.currentAssistant() ? engine.currentAssistant()->text() : QString(),
                                  Words, 10'000);
        engine.stop();
        break;
    }
    QVERIFY(!engine.isWorking());
    QCOMPARE(engine.error().has_value(), failed);
    const int requests = f.chatRequests();

    // As stored, and as the next start shows it.
    QVERIFY(f.bed.reopen());
    const ChatMessagePtr reply = f.lastAssistant(f.bed.store());
    QVERIFY(reply);
    if (reply->text().size() > 1'000 && reply->text().startsWith(QStringLiteral("www")))
        QVERIFY2(reply->text().endsWith(text), qPrintable(reply->text().right(300)));
    else
        QCOMPARE(reply->text(), text);
    QVERIFY(reply->text().size() <= LocalChatBackend::maxReplyLength);
    QCOMPARE(doneCards(*reply), cards);
    QCOMPARE(requests, 1 + qMin(int(replies.size()), LocalChatBackend::maxRequests - 1));
}

void TestTurnEndings::actionsInThePauseBetweenToolCalls_data()
{
    QTest::addColumn<InThePause>("action");
    QTest::addColumn<int>("pieces");      // in the closet afterwards (one was there before)
    QTest::addColumn<int>("requests");    // chat requests the turn made
    QTest::addColumn<int>("active");      // change cards standing on the reply
    QTest::addColumn<int>("undone");      // change cards undone
    QTest::addColumn<QString>("text");    // the reply's text; "-" when the message is gone
    QTest::addColumn<bool>("sawTheRest"); // the calls after the pause ran

    const QString changes = ChatEngine::changesMadeText();
    QTest::newRow("Stop") << InThePause::Stop << 2 << 1 << 1 << 0 << changes << false;
    QTest::newRow("New chat") << InThePause::NewChat << 2 << 1 << 0 << 0 << QStringLiteral("-") << false;
    QTest::newRow("Undo") << InThePause::Undo << 3 << 2 << 2 << 1 << QStringLiteral("Both are in.") << true;
    // The pieces went with the closet: no card has anything left to undo.
    QTest::newRow("Clear everything")
        << InThePause::ClearEverything << 0 << 1 << 1 << 0 << ChatEngine::closetClearedText() << false;
    QTest::newRow("the engine goes") << InThePause::EngineGoes << 2 << 1 << 1 << 0 << changes << false;
}

// Calls that finish at once (proposals, additions) leave the event loop a
// turn between them, so the window draws and the user can act there. What
// the user does in that pause acts on the closet as it stands then, and a
// turn stopped there runs none of its later calls and sends no further
// request.
void TestTurnEndings::actionsInThePauseBetweenToolCalls()
{
    QFETCH(InThePause, action);
    QFETCH(int, pieces);
    QFETCH(int, requests);
    QFETCH(int, active);
    QFETCH(int, undone);
    QFETCH(QString, text);
    QFETCH(bool, sawTheRest);

    Fixture f;
    SseScript reply;
    const QStringList names{QStringLiteral("Linen tee"), QStringLiteral("Wool coat"),
                            QStringLiteral("Cord skirt")};
    for (int i = 0; i < names.size(); ++i) {
        reply.toolCall(2 * i, QStringLiteral("call_p%1").arg(i), QStringLiteral("propose_garment"),
                       json({{QStringLiteral("name"), names.at(i)}}));
        reply.toolCall(2 * i + 1, QStringLiteral("call_a%1").arg(i), QStringLiteral("add_garment"),
                       json({{QStringLiteral("proposal_id"), QStringLiteral("p%1").arg(i + 1)}}));
    }
    f.server.queueChat(reply.done().toResponse());
    f.server.queueChat(SseScript().content(QStringLiteral("Both are in.")).done().toResponse());

    // An engine of the test's own, which can go while the store stays (as
    // the window's goes before the application's store).
    auto own = std::make_unique<ChatEngine>(f.bed.store(), f.bed.settings(), f.bed.stylist());
    own->setImageStore(f.bed.images());
    ChatEngine *engine = own.get();
    QSignalSpy ended(engine, &ChatEngine::turnTaskEnded);
    // The moment the first addition's card is stored, the action is queued:
    // it runs in the pause before the next call.
    QObject context;
    bool queued = false;
    bool acted = false;
    int proposalsSeen = -1;
    int doneSeen = -1;
    QObject::connect(engine, &ChatEngine::messagesChanged, &context, [&] {
        const ChatMessagePtr current = engine->currentAssistant();
        if (queued || !current || doneCards(*current) == 0)
            return;
        queued = true;
        QTimer::singleShot(0, &context, [&, current] {
            proposalsSeen = proposalCards(*current);
            doneSeen = doneCards(*current);
            switch (action) {
            case InThePause::Stop:
                engine->stop();
                break;
            case InThePause::NewChat:
                engine->clear();
                break;
            case InThePause::Undo:
                for (const ChatCard &card : current->cards())
                    if (card.as<ChatCard::Done>())
                        QVERIFY(engine->undo(card, current->id()).ok());
                break;
            case InThePause::ClearEverything:
                QVERIFY(clearEverything(f.bed.store(), f.bed.images()));
                break;
            case InThePause::EngineGoes:
                own.reset();
                break;
            }
            acted = true;
        });
    });
    engine->send(QStringLiteral("Add the three pieces from my order."));
    QTRY_VERIFY_WITH_TIMEOUT(acted, 10'000);
    // It acted after the first addition and before the second proposal.
    QCOMPARE(proposalsSeen, 1);
    QCOMPARE(doneSeen, 1);
    if (sawTheRest)
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 10'000);
    else if (action != InThePause::EngineGoes)
        QVERIFY(!engine->isWorking());
    // The stopped turn winds up its task; past that nothing of it can send a
    // request. An engine that went took its turn with it.
    if (action != InThePause::EngineGoes)
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 10'000);
    QCOMPARE(f.chatRequests(), requests);

    // As stored, and as the next start shows it.
    own.reset();
    QVERIFY(f.bed.reopen());
    StoreContext &store = f.bed.store();
    QCOMPARE(int(store.garments().size()), pieces);
    const ChatMessagePtr last = f.lastAssistant(store);
    if (text == QLatin1String("-")) {
        QVERIFY(store.chatMessages().isEmpty());
        return;
    }
    QVERIFY(last);
    QCOMPARE(last->text(), text);
    QCOMPARE(doneCards(*last), active);
    QCOMPARE(doneCards(*last, true), undone);
    QCOMPARE(proposalCards(*last), sawTheRest ? 3 : 1);
    // Every standing change card names a piece in the closet, unless Clear
    // everything took them all.
    for (const ChatCard &card : last->cards())
        if (const auto *done = card.as<ChatCard::Done>(); done && !done->undoneAt)
            QCOMPARE(store.garment(*done->garmentID) != nullptr, action != InThePause::ClearEverything);
}

// Clear everything while the answer after a change streams: the turn stops
// first, as New chat stops it, and says its changes went with the closet;
// nothing of the reply arrives after the closet was emptied.
void TestTurnEndings::clearEverythingWhileAnAnswerStreams()
{
    Fixture f;
    f.server.queueChat(callReply(true));
    f.server.queueChat(SseScript()
                           .content(Words)
                           .pause(2'000)
                           .toolCall(0, QStringLiteral("call_9"), QStringLiteral("propose_garment"),
                                     json({{QStringLiteral("name"), QStringLiteral("Linen tee")}}))
                           .done()
                           .toResponse());
    ChatEngine &engine = f.bed.engine();
    engine.send(QStringLiteral("I wore the sage shirt again."));
    QTRY_COMPARE_WITH_TIMEOUT(engine.currentAssistant() ? engine.currentAssistant()->text() : QString(),
                              Words, 10'000);
    const ChatMessagePtr reply = engine.currentAssistant();
    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);

    QVERIFY(clearEverything(f.bed.store(), f.bed.images()));
    QVERIFY(!engine.isWorking());
    QVERIFY(!engine.error());
    QVERIFY(f.bed.store().garments().isEmpty());
    // The rest of the reply (a call after the pause) never runs: the turn's
    // task ends without reading it.
    QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 10'000);
    QCOMPARE(f.chatRequests(), 2);
    QCOMPARE(proposalCards(*reply), 0);
    const QString cleared = Words + QStringLiteral("\n\n") + ChatEngine::closetClearedText();
    QCOMPARE(reply->text(), cleared);
    QVERIFY(f.bed.reopen());
    QCOMPARE(f.lastAssistant(f.bed.store())->text(), cleared);
}

QTEST_GUILESS_MAIN(TestTurnEndings)
#include "tst_turnendings.moc"
