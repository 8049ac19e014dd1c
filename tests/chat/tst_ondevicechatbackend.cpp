/*
 * Exercises the on-device chat backend against a scripted engine held by a chat test bed. Each
 * test builds a ChatTestBed and selects the Apple backend through useOnDevice, which makes the
 * stylist read the scripted availability. It then queues answers, tool calls, failures or delays
 * on bed.onDevice() and drives backend.runTurn through awaitTask. Results are read from the
 * assistant message, its cards, the engine's kept session and key, and the requests the scripted
 * engine recorded. Every runTurn needs a fresh turn() first, because turn() stores the messages,
 * reloads the engine, sets the current assistant and replaces m_cancel, whose token the turn
 * carries.
 */
#include "awaittask.h"
#include "chat/attachmentnotes.h"
#include "chat/ondevicechatbackend.h"
#include "chattestbed.h"
#include "model/stylisterror.h"
#include "stylist/linuxondeviceengine.h"
#include "stylist/ondevicesession.h"
#include "stylist/resultdecodeerror.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimer>

using testsupport::awaitTask;
using testsupport::ChatTestBed;
using Kind = OnDeviceGenerationError::Kind;

// These declarations let QTest::addColumn and QFETCH carry the two enum types through the data
// rows below.
Q_DECLARE_METATYPE(OnDeviceAvailability)
Q_DECLARE_METATYPE(OnDeviceGenerationError::Kind)

class TestOnDeviceChatBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each slot ending in _data supplies rows to the slot of the same name, and QTest runs that
    // slot once per row.
    void notReadyFailsBeforeAnySession_data();
    void notReadyFailsBeforeAnySession();
    void thisComputerHasNoModel();
    void sessionIsKeptWhileTheKeyStays();
    void keyChangeMakesANewSession_data();
    void keyChangeMakesANewSession();
    void emptyAnswerReadsDone_data();
    void emptyAnswerReadsDone();
    void toolCallsReachTheDispatcher();
    void argumentsWithoutARequiredPropertyFail();
    void overflowRetriesOnceWithTheTranscript();
    void secondOverflowFails();
    void generationErrorsReadAsFriendlyTexts_data();
    void generationErrorsReadAsFriendlyTexts();
    void stoppedTurnEndsCancelled();
    void droppedSessionOutlivesItsAnswer();
    void busySessionOfAStoppedTurnIsNotReused();
    void recentTranscript();

private:
    // Stores this turn's two messages and makes the assistant the current one.
    ChatTurn turn(ChatTestBed &bed, const QString &text, int days, const QStringList &notes = {});
    // Backend apple, and the scripted engine's availability read into the state.
    static void useOnDevice(ChatTestBed &bed,
                            OnDeviceAvailability availability = OnDeviceAvailability::Available);

    // turn() replaces this source for every turn it builds, so cancelling it stops only the most
    // recently built turn; the timer lambda in stoppedTurnEndsCancelled captures this to reach it.
    CancelSource m_cancel;
};

namespace {
// Malformed text gives a null QJsonDocument, whose object() is empty, so a bad literal shows up as
// missing arguments rather than a crash.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Keeps the order the request listed its tools in, so tests can count them and look for the web
// tools by name.
QStringList toolNames(const OnDeviceRequest &request)
{
    QStringList names;
    for (const OnDeviceTool &tool : request.tools)
        names << tool.name;
    return names;
}
} // namespace

ChatTurn TestOnDeviceChatBackend::turn(ChatTestBed &bed, const QString &text, int days,
                                       const QStringList &notes)
{
    ChatMessagePtr user = bed.addMessage(QStringLiteral("user"), text, days);
    ChatMessagePtr assistant = bed.addMessage(QStringLiteral("assistant"), {}, days);
    // Stamps the assistant one second after ChatTestBed::day(days), so it is the later of the two
    // messages stored for that day.
    assistant->setCreatedAt(ChatTestBed::day(days).addSecs(1));
    // The engine must see both new messages before the assistant is made current.
    bed.engine().reload();
    bed.engine().setCurrentAssistant(assistant);
    // A new source per turn keeps an earlier cancel from reaching this turn;
    // busySessionOfAStoppedTurnIsNotReused cancels the old source before calling turn() again,
    // which is why that order matters there.
    m_cancel = CancelSource();
    return ChatTurn{user, assistant, notes, m_cancel.token()};
}

void TestOnDeviceChatBackend::useOnDevice(ChatTestBed &bed, OnDeviceAvailability availability)
{
    bed.onDevice().setAvailability(availability);
    bed.settings().setBackend(StylistBackend::Apple);
    // Runs after both settings change, so the stylist state holds the scripted availability
    // together with the Apple backend.
    bed.stylist().refreshState();
}

void TestOnDeviceChatBackend::notReadyFailsBeforeAnySession_data()
{
    // Each row pairs an availability the scripted engine reports with the exact message the failed
    // turn should carry.
    QTest::addColumn<OnDeviceAvailability>("availability");
    QTest::addColumn<QString>("text");
    QTest::newRow("not eligible") << OnDeviceAvailability::DeviceNotEligible
                                  << "This computer can't run an on-device model.";
    QTest::newRow("assistant off") << OnDeviceAvailability::IntelligenceNotEnabled
                                   << "Turn on Apple Intelligence in System Settings to run lenses.";
    QTest::newRow("downloading") << OnDeviceAvailability::ModelNotReady
                                 << "The on-device model is still downloading. Try again later.";
}

void TestOnDeviceChatBackend::notReadyFailsBeforeAnySession()
{
    QFETCH(OnDeviceAvailability, availability);
    QFETCH(QString, text);
    ChatTestBed bed;
    useOnDevice(bed, availability);
    // This answer is queued only so that a wrongly started session would have something to return;
    // the empty request list below proves it was never asked for.
    bed.onDevice().answerText(QStringLiteral("never"));
    OnDeviceChatBackend backend;
    try {
        awaitTask(backend.runTurn(bed.engine(), turn(bed, QStringLiteral("hi"), 0)));
        QFAIL("the turn ran");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), text);
        QVERIFY(!e.refused());
    }
    // The availability check fails the turn before a session exists or a request is sent.
    QVERIFY(!bed.engine().onDeviceSession());
    QVERIFY(bed.onDevice().requests().isEmpty());
}

void TestOnDeviceChatBackend::thisComputerHasNoModel()
{
    // The application's own engine on Linux, behind a real stylist service.
    ChatTestBed bed;
    bed.settings().setBackend(StylistBackend::Apple);
    // Uses OnDeviceEngine::systemDefault() instead of the bed's scripted engine, so availability
    // comes from the platform engine rather than a script.
    StylistService stylist(bed.settings(), OnDeviceEngine::systemDefault());
    ChatEngine engine(bed.store(), bed.settings(), stylist);
    ChatMessagePtr user = bed.addMessage(QStringLiteral("user"), QStringLiteral("hi"), 0);
    ChatMessagePtr assistant = bed.addMessage(QStringLiteral("assistant"), {}, 1);
    engine.reload();
    engine.setCurrentAssistant(assistant);
    OnDeviceChatBackend backend;
    try {
        // Empty notes and a default cancel token; the turn still fails with the same "not
        // eligible" text as the scripted row.
        awaitTask(backend.runTurn(engine, ChatTurn{user, assistant, {}, {}}));
        QFAIL("the turn ran");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), QStringLiteral("This computer can't run an on-device model."));
    }
    QVERIFY(!engine.onDeviceSession());
}

void TestOnDeviceChatBackend::sessionIsKeptWhileTheKeyStays()
{
    ChatTestBed bed;
    useOnDevice(bed);
    bed.settings().setInternetAccess(true);
    bed.addPiece(QStringLiteral("Olive crewneck"), 0);
    // The leading spaces and trailing newline of the first answer are trimmed away, giving "Hello
    // there."
    bed.onDevice().answerText(QStringLiteral("  Hello there.\n")).answerText(QStringLiteral("Again."));
    OnDeviceChatBackend backend;
    ChatEngine &engine = bed.engine();

    const ChatTurn first = turn(bed, QStringLiteral("hi"), 1, {QStringLiteral("photo1: olive")});
    awaitTask(backend.runTurn(engine, first));
    QCOMPARE(first.assistant->text(), QStringLiteral("Hello there."));
    const auto session = engine.onDeviceSession();
    QVERIFY(session);
    // The session key is the chat prompt, a bar, then online or offline; an empty prompt with
    // internet access on gives "|online".
    QCOMPARE(engine.onDeviceSessionPrompt(), QStringLiteral("|online"));

    const OnDeviceRequest asked = bed.onDevice().requests().at(0);
    QCOMPARE(asked.instructions, std::optional<QString>(engine.instructions()));
    // The instructions sent to the model embed the closet pieces that existed when the session was
    // made.
    QVERIFY(asked.instructions->contains(QStringLiteral("Olive crewneck")));
    QCOMPARE(asked.transcript.last().text,
             AttachmentNotes::attachmentText(QStringLiteral("hi"), {QStringLiteral("photo1: olive")}));
    QVERIFY(!asked.options.temperature);
    // With internet access on, ten tools are offered; keyChangeMakesANewSession shows that two of
    // them, search_web and read_link, are dropped offline.
    QCOMPARE(toolNames(asked).size(), 10);

    // A piece added later does not change the kept session's instructions.
    bed.addPiece(QStringLiteral("Rust cardigan"), 2);
    const ChatTurn second = turn(bed, QStringLiteral("and now?"), 3);
    awaitTask(backend.runTurn(engine, second));
    QCOMPARE(engine.onDeviceSession(), session);
    QCOMPARE(second.assistant->text(), QStringLiteral("Again."));
    const OnDeviceRequest &again = bed.onDevice().requests().at(1);
    QCOMPARE(again.instructions, asked.instructions);
    // The session remembers; the prompt holds only the new message.
    QCOMPARE(again.transcript.size(), 3);
    QCOMPARE(again.transcript.last().text, AttachmentNotes::attachmentText(QStringLiteral("and now?"), {}));
}

void TestOnDeviceChatBackend::keyChangeMakesANewSession_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("nextPrompt");
    QTest::addColumn<bool>("nextOnline");
    QTest::addColumn<QString>("nextKey");

    // Each row changes one part of the key. The third row shows the prompt is not trimmed: "Be
    // brief. " gives the key "Be brief. |online", which differs from "Be brief.|online".
    QTest::newRow("Internet turned off") << "" << true << "" << false << "|offline";
    QTest::newRow("Internet turned on") << "Be brief." << false << "Be brief." << true << "Be brief.|online";
    QTest::newRow("a trailing space") << "Be brief." << true << "Be brief. " << true << "Be brief. |online";
}

void TestOnDeviceChatBackend::keyChangeMakesANewSession()
{
    QFETCH(QString, prompt);
    QFETCH(bool, online);
    QFETCH(QString, nextPrompt);
    QFETCH(bool, nextOnline);
    QFETCH(QString, nextKey);
    ChatTestBed bed;
    useOnDevice(bed);
    bed.settings().setChatPrompt(prompt);
    bed.settings().setInternetAccess(online);
    bed.onDevice().answerText(QStringLiteral("one")).answerText(QStringLiteral("two"));
    OnDeviceChatBackend backend;
    ChatEngine &engine = bed.engine();

    awaitTask(backend.runTurn(engine, turn(bed, QStringLiteral("hi"), 0)));
    const auto first = engine.onDeviceSession();
    bed.settings().setChatPrompt(nextPrompt);
    bed.settings().setInternetAccess(nextOnline);
    awaitTask(backend.runTurn(engine, turn(bed, QStringLiteral("hi again"), 1)));

    QVERIFY(engine.onDeviceSession() != first);
    QCOMPARE(engine.onDeviceSessionPrompt(), nextKey);
    const OnDeviceRequest &asked = bed.onDevice().requests().at(1);
    // A fresh history, the instructions and tools of this moment.
    QCOMPARE(asked.transcript.size(), 1);
    QCOMPARE(asked.instructions, std::optional<QString>(engine.instructions()));
    const QStringList tools = toolNames(asked);
    // Offline the two web tools are left out, so 10 becomes 8.
    QCOMPARE(tools.size(), nextOnline ? 10 : 8);
    QCOMPARE(tools.contains(QStringLiteral("search_web")), nextOnline);
    QCOMPARE(tools.contains(QStringLiteral("read_link")), nextOnline);
}

void TestOnDeviceChatBackend::emptyAnswerReadsDone_data()
{
    QTest::addColumn<QString>("answer");
    // Both rows hold no visible text, so either should be replaced by the fixed closing line.
    QTest::newRow("empty") << "";
    QTest::newRow("spaces and line breaks") << " \n\t \n";
}

void TestOnDeviceChatBackend::emptyAnswerReadsDone()
{
    QFETCH(QString, answer);
    ChatTestBed bed;
    useOnDevice(bed);
    bed.onDevice().answerText(answer);
    const ChatTurn t = turn(bed, QStringLiteral("hi"), 0);
    OnDeviceChatBackend backend;
    awaitTask(backend.runTurn(bed.engine(), t));
    QCOMPARE(t.assistant->text(), QStringLiteral("Done. See the cards above."));
}

void TestOnDeviceChatBackend::toolCallsReachTheDispatcher()
{
    ChatTestBed bed;
    useOnDevice(bed);
    // Scripts one propose_garment call, with cost 40 and image reference photo9, followed by a
    // plain answer once the tool output has been returned.
    bed.onDevice()
        .callTools({{QStringLiteral("propose_garment"),
                     json(R"({"name":"Olive crewneck","category":"tops","colours":["olive"],"material":"",)"
                          R"("imageRef":"photo9","cost":40})")}})
        .answerText(QStringLiteral("Here it is."));
    const ChatTurn t = turn(bed, QStringLiteral("a green top"), 0);
    OnDeviceChatBackend backend;
    awaitTask(backend.runTurn(bed.engine(), t));

    QCOMPARE(t.assistant->text(), QStringLiteral("Here it is."));
    const QList<ChatCard> cards = t.assistant->cards();
    QCOMPARE(cards.size(), 1);
    const auto *proposal = cards[0].as<ChatCard::Proposal>();
    QVERIFY(proposal);
    // The first proposal in a turn gets the id p1, which also appears in the text returned to the
    // model.
    QCOMPARE(proposal->draft.id, QStringLiteral("p1"));
    QCOMPARE(proposal->draft.name, QStringLiteral("Olive crewneck"));
    // No cost is offered on this backend, so none reaches the closet.
    QVERIFY(!proposal->draft.cost);
    // The dispatcher's text went back to the model.
    const auto &history = bed.onDevice().requests().last().transcript;
    // The latest recorded request ends with the tool's output, so the model saw the dispatcher's
    // reply before it gave its final text.
    QCOMPARE(history.last().kind, OnDeviceTranscriptEntry::Kind::ToolOutput);
    QVERIFY(history.last().text.startsWith(QStringLiteral("Proposal p1 (Olive crewneck) is now shown")));
}

void TestOnDeviceChatBackend::argumentsWithoutARequiredPropertyFail()
{
    ChatTestBed bed;
    useOnDevice(bed);
    // The arguments carry garmentId but no reason, and the decoder reports the missing property by
    // its path.
    bed.onDevice()
        .callTools({{QStringLiteral("remove_garment"), json(R"({"garmentId":"g1234"})")}})
        .answerText(QStringLiteral("never"));
    const ChatTurn t = turn(bed, QStringLiteral("remove it"), 0);
    OnDeviceChatBackend backend;
    try {
        awaitTask(backend.runTurn(bed.engine(), t));
        QFAIL("the turn ran");
    } catch (const ResultDecodeError &e) {
        QCOMPARE(e.path(), QStringLiteral("reason"));
    }
    // A failed decode leaves the assistant message untouched: no card and no text.
    QVERIFY(t.assistant->cards().isEmpty());
    QVERIFY(t.assistant->text().isEmpty());
}

void TestOnDeviceChatBackend::overflowRetriesOnceWithTheTranscript()
{
    ChatTestBed bed;
    useOnDevice(bed);
    bed.settings().setInternetAccess(false);
    // Fourteen earlier messages: only the last ten of them make the transcript.
    for (int i = 0; i < 14; ++i)
        bed.addMessage(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                       QStringLiteral("m%1").arg(i), i);
    bed.addPiece(QStringLiteral("Olive crewneck"), 0);
    // The first turn answers plainly. The second turn calls find_garments, which adds a card, then
    // overflows the context window once, and the retry answers "Fits now."
    bed.onDevice()
        .answerText(QStringLiteral("earlier answer"))
        .callTools({{QStringLiteral("find_garments"), QJsonObject()}})
        .fail(Kind::ExceededContextWindowSize)
        .answerText(QStringLiteral("Fits now."));
    OnDeviceChatBackend backend;
    ChatEngine &engine = bed.engine();
    awaitTask(backend.runTurn(engine, turn(bed, QStringLiteral("first"), 20)));
    const auto kept = engine.onDeviceSession();

    const ChatTurn t = turn(bed, QStringLiteral("what do I own?"), 30);
    awaitTask(backend.runTurn(engine, t));

    QCOMPARE(t.assistant->text(), QStringLiteral("Fits now."));
    const auto retried = engine.onDeviceSession();
    // The retry runs in a new session, which then replaces the kept one.
    QVERIFY(retried != kept);
    QCOMPARE(engine.onDeviceSessionPrompt(), QStringLiteral("|offline"));
    // The card of the overflowed answer stays.
    QCOMPARE(t.assistant->cards().size(), 1);

    const OnDeviceRequest &retry = bed.onDevice().requests().last();
    QCOMPARE(retry.transcript.size(), 1);
    QCOMPARE(retry.transcript[0].text, AttachmentNotes::attachmentText(QStringLiteral("what do I own?"), {}));
    QCOMPARE(toolNames(retry).size(), 8);
    const QString marker = QStringLiteral("\n\nEarlier in this chat:\n");
    // The retry's instructions are the normal instructions, then the marker, then the recent
    // transcript.
    QVERIFY(retry.instructions->startsWith(engine.instructions() + marker));
    const QStringList lines =
        retry.instructions->mid(engine.instructions().size() + marker.size()).split('\n');
    // Worked count: m0 to m13 plus the first turn's pair make sixteen earlier messages. Their last
    // ten fill the first ten lines, m6 to m13, then "first" and "earlier answer". The current user
    // message and its assistant make twelve lines in all.
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines[0], QStringLiteral("user: m6"));
    QCOMPARE(lines[8], QStringLiteral("user: first"));
    QCOMPARE(lines[9], QStringLiteral("assistant: earlier answer"));
    QCOMPARE(lines[10], QStringLiteral("user: what do I own?"));
    // The assistant text is still empty at the retry, so the line is "assistant: ", an empty text,
    // one space and the card's line, which gives two spaces in a row.
    QCOMPARE(lines[11], QStringLiteral("assistant:  ") + t.assistant->cards()[0].transcriptLine());

    // Later turns go on in the retry's session.
    bed.onDevice().answerText(QStringLiteral("still here"));
    awaitTask(backend.runTurn(engine, turn(bed, QStringLiteral("more"), 40)));
    // The retry's session is kept under the same key, so the next turn reuses it.
    QCOMPARE(engine.onDeviceSession(), retried);
}

void TestOnDeviceChatBackend::secondOverflowFails()
{
    ChatTestBed bed;
    useOnDevice(bed);
    // Two overflows in a row: the retry is attempted once, and its failure is passed on as is.
    bed.onDevice()
        .fail(Kind::ExceededContextWindowSize)
        .fail(Kind::ExceededContextWindowSize)
        .answerText("never");
    const ChatTurn t = turn(bed, QStringLiteral("hi"), 0);
    OnDeviceChatBackend backend;
    try {
        awaitTask(backend.runTurn(bed.engine(), t));
        QFAIL("the turn ran");
    } catch (const OnDeviceGenerationError &e) {
        QCOMPARE(e.kind(), Kind::ExceededContextWindowSize);
    }
    QCOMPARE(bed.onDevice().requests().size(), 2);
    // Only the first request and the one retry ran, so the final queued answer stays unused.
    QCOMPARE(bed.onDevice().stepsLeft(), 1);
    QVERIFY(t.assistant->text().isEmpty());
    // A session is still held after the failure, as with the other generation errors.
    QVERIFY(bed.engine().onDeviceSession());
}

void TestOnDeviceChatBackend::generationErrorsReadAsFriendlyTexts_data()
{
    QTest::addColumn<OnDeviceGenerationError::Kind>("kind");
    QTest::addColumn<QString>("text");
    // Guardrail, language and other failures each map to their own text, and none is marked as
    // refused.
    QTest::newRow("guardrail") << Kind::GuardrailViolation
                               << "The model refused that request. Reword it and try again.";
    QTest::newRow("language") << Kind::UnsupportedLanguageOrLocale
                              << "The on-device model doesn't support this language yet.";
    QTest::newRow("other") << Kind::Other << "That didn't work. Try again.";
}

void TestOnDeviceChatBackend::generationErrorsReadAsFriendlyTexts()
{
    QFETCH(OnDeviceGenerationError::Kind, kind);
    QFETCH(QString, text);
    ChatTestBed bed;
    useOnDevice(bed);
    bed.onDevice().fail(kind).answerText(QStringLiteral("never"));
    OnDeviceChatBackend backend;
    try {
        awaitTask(backend.runTurn(bed.engine(), turn(bed, QStringLiteral("hi"), 0)));
        QFAIL("the turn ran");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), text);
        QVERIFY(!e.refused());
    }
    // No retry for these; the session stays for the next turn.
    QCOMPARE(bed.onDevice().requests().size(), 1);
    QVERIFY(bed.engine().onDeviceSession());
}

void TestOnDeviceChatBackend::stoppedTurnEndsCancelled()
{
    ChatTestBed bed;
    useOnDevice(bed);
    // The five-second delay keeps the answer pending long enough for the zero-delay timer to
    // cancel the turn while awaitTask is waiting on it.
    bed.onDevice().setDelay(5000);
    bed.onDevice().answerText(QStringLiteral("too late"));
    const ChatTurn t = turn(bed, QStringLiteral("hi"), 0);
    OnDeviceChatBackend backend;
    QTimer::singleShot(0, [this] { m_cancel.cancel(); });
    // The stop surfaces as Cancelled rather than a StylistError, and the late answer never reaches
    // the assistant.
    QVERIFY_THROWS_EXCEPTION(Cancelled, awaitTask(backend.runTurn(bed.engine(), t)));
    QVERIFY(t.assistant->text().isEmpty());
}

void TestOnDeviceChatBackend::droppedSessionOutlivesItsAnswer()
{
    // New chat drops the session while it is still answering; the answer
    // must finish in it.
    ChatTestBed bed;
    useOnDevice(bed);
    bed.onDevice().setDelay(50);
    bed.onDevice().answerText(QStringLiteral("late answer")).answerText(QStringLiteral("fresh"));
    ChatEngine &engine = bed.engine();
    OnDeviceChatBackend backend;
    const ChatTurn t = turn(bed, QStringLiteral("hi"), 0);
    auto running = backend.runTurn(engine, t);
    // QTRY_VERIFY lets the event loop run until the delayed turn has created its session.
    QTRY_VERIFY(engine.onDeviceSession());
    QVERIFY(engine.onDeviceSession()->isResponding());
    // Clearing the engine's session mid-answer does not cut the running answer short; "fresh"
    // stays queued and unused.
    engine.setOnDeviceSession(nullptr);
    awaitTask(std::move(running));
    QCOMPARE(t.assistant->text(), QStringLiteral("late answer"));
}

void TestOnDeviceChatBackend::busySessionOfAStoppedTurnIsNotReused()
{
    // A turn sent right after a stop, before the stopped answer has wound up.
    ChatTestBed bed;
    useOnDevice(bed);
    bed.onDevice().setDelay(50);
    bed.onDevice().answerText(QStringLiteral("answer"));
    ChatEngine &engine = bed.engine();
    OnDeviceChatBackend backend;
    auto stopped = backend.runTurn(engine, turn(bed, QStringLiteral("hi"), 0));
    // The session is checked straight after runTurn returns, without waiting, so it is still
    // responding here.
    const auto busy = engine.onDeviceSession();
    QVERIFY(busy && busy->isResponding());
    // This cancels only the first turn's token; the turn() on the next line installs a new source
    // for the second turn.
    m_cancel.cancel();
    const ChatTurn next = turn(bed, QStringLiteral("hi again"), 1);
    auto running = backend.runTurn(engine, next);
    // A session that is still answering for a stopped turn is not handed to the new turn.
    QVERIFY(engine.onDeviceSession() != busy);
    QVERIFY_THROWS_EXCEPTION(Cancelled, awaitTask(std::move(stopped)));
    awaitTask(std::move(running));
    QCOMPARE(next.assistant->text(), QStringLiteral("answer"));
}

void TestOnDeviceChatBackend::recentTranscript()
{
    ChatTestBed bed;
    bed.addMessage(QStringLiteral("user"), QStringLiteral("old"), 0);
    // A role other than user or assistant is written as user in the transcript.
    bed.addMessage(QStringLiteral("system"), QStringLiteral("odd role"), 1);
    bed.addMessage(QStringLiteral("assistant"), QStringLiteral("Look at these."), 2,
                   {ChatCard(ChatCard::Activity{QStringLiteral("a1"), QStringLiteral("Looked at 1 photo"),
                                                QStringLiteral("photos")}),
                    ChatCard(ChatCard::Activity{QStringLiteral("a2"), QStringLiteral("Read"),
                                                QStringLiteral("read_link")})});
    bed.engine().reload();
    // Each message becomes "role: text", and each of its cards is appended after one space as
    // "[kind: title]"; messages are joined by newlines.
    QCOMPARE(OnDeviceChatBackend::recentTranscript(bed.engine().messages()),
             QStringLiteral("user: old\nuser: odd role\nassistant: Look at "
                            "these. [photos: Looked at 1 photo] "
                            "[read_link: Read]"));
    // An empty message list gives an empty string, not a bare newline.
    QCOMPARE(OnDeviceChatBackend::recentTranscript({}), QString());
}

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(TestOnDeviceChatBackend)
#include "tst_ondevicechatbackend.moc"
