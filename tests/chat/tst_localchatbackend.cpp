/*
 * Runs LocalChatBackend turns against a ScriptedModelServer and checks what they leave behind: the
 * recorded request bodies, the text and cards on the assistant message, the engine's live thought
 * and the error thrown. Fixture ties a ChatTestBed, whose settings point at that server, to a
 * backend and a CancelSource. beginTurn must come before run() or runTurn, since it stores the
 * user and assistant messages and makes the assistant the engine's current one. Streaming tests
 * install a ManualClock through ScopedClock, so ThoughtBuffer flushes happen only when the test
 * advances it; they then cancel and expect Cancelled. The last group goes through ChatEngine::send
 * and waits on turnTaskEnded instead.
 */
#include "awaittask.h"
#include "base/clock.h"
#include "base/textcount.h"
#include "chat/attachmentnotes.h"
#include "chat/chatengine.h"
#include "chat/localchatbackend.h"
#include "chattestbed.h"
#include "logcapture.h"
#include "model/chatcard.h"
#include "model/stylisterror.h"
#include "scriptedmodelserver.h"
#include "stylist/localmodelerror.h"
#include "stylist/thoughtbuffer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using testsupport::ChatTestBed;

// The chat turn on a local model server, against the scripted server on
// 127.0.0.1: every request is recorded and its conversation checked.
class TestLocalChatBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void notSetUpFailsBeforeAnyRequest_data();
    void notSetUpFailsBeforeAnyRequest();
    void historyText_data();
    void historyText();
    void historyTakesTheLastTwentyAndSkipsEmptyOnes();
    void boundedText_data();
    void boundedText();
    void userPhotos_data();
    void userPhotos();
    void photoRequestRejected_data();
    void photoRequestRejected();
    void threeRoundConversation_data();
    void threeRoundConversation();
    void atMostEightRequests_data();
    void atMostEightRequests();
    void finalReplyText_data();
    void finalReplyText();
    void toolArguments_data();
    void toolArguments();
    void webToolsOfferedOnlyWithInternetAccess();
    void answerStreamsIntoTheMessageAndClearsTheThought();
    void aLongAnswerStreamsCutAsItIsKept_data();
    void aLongAnswerStreamsCutAsItIsKept();
    void stopWhileReasoningAbortsTheRequestAtOnce();
    void aFloodOfReasoningIsHeldByItsEnd();
    void earlierRequestPublishesNothingLate();
    void failedStreamKeepsTheAnswerSoFar();
    void keyIsSentOnlyWhenSetAndNeverLogged_data();
    void keyIsSentOnlyWhenSetAndNeverLogged();
    void sentMessageIsAnsweredAndSaved();
    void engineStopAbortsTheStreamingRequest();
    void anOversizedAnswerIsKeptAndSentBackBounded();
    void anAnswerCutForLengthSaysSo();
    void notSetUpShowsItsTextThroughTheEngine();
    void theKeptAnswerHoldsOnlyItsText();
    void whatGoesBackIsWhatTheMessageKeeps();
    void oneBudgetForEveryRequestOfTheTurn();
};

namespace {

// The model name that every recorded request body is expected to carry.
const QString Model = QStringLiteral("qwen");

// A bed whose settings point at the scripted server, Internet access off.
struct Fixture
{
    // Members are built in declaration order, so bed and server already exist when the constructor
    // body points the settings at server.baseURL().
    ChatTestBed bed;
    ScriptedModelServer server;
    LocalChatBackend backend;
    // One source per fixture: beginTurn hands its token to every turn, so cancel.cancel() stops
    // whichever turn is running.
    CancelSource cancel;

    Fixture()
    {
        // With Internet access off, only ClosetTools are offered unless a test turns access back
        // on.
        bed.settings().setBaseURL(server.baseURL());
        bed.settings().setModel(Model);
        bed.settings().setInternetAccess(false);
    }

    // Stores this turn's two messages after everything already stored and
    // makes the assistant message the engine's current one, as the chat turn
    // does before it hands over.
    ChatTurn beginTurn(const QString &text, const QStringList &imageNames = {}, const QStringList &notes = {})
    {
        // The assistant message is dated one second after the user's, so the pair keeps its order
        // among the stored messages.
        auto user = std::make_shared<ChatMessage>(QStringLiteral("user"), text, imageNames, QStringList());
        user->setCreatedAt(ChatTestBed::day(100));
        auto assistant = std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(),
                                                       QStringList());
        assistant->setCreatedAt(ChatTestBed::day(100).addSecs(1));
        bed.store().insert(user);
        bed.store().insert(assistant);
        // Saved before the engine reloads, so the reload sees both messages; the history test
        // counts them afterwards.
        bed.store().save();
        ChatEngine &engine = bed.engine();
        engine.setCurrentAssistant(assistant);
        engine.reload();
        // The returned ChatTurn holds the same message objects the store holds, so tests read
        // turn.assistant to see what the backend wrote.
        return ChatTurn{user, assistant, notes, cancel.token()};
    }

    // Runs the turn to its end; gives what it threw.
    std::exception_ptr run(const ChatTurn &turn)
    {
        // A thrown exception becomes an exception_ptr and success becomes null, so errorText can
        // turn either into a string for QCOMPARE.
        try {
            testsupport::awaitTask(backend.runTurn(bed.engine(), turn));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    // One messages array per recorded chat body, in the order the requests arrived.
    QList<QJsonArray> sentConversations() const
    {
        QList<QJsonArray> result;
        for (const QJsonObject &body : server.chatBodies())
            result.append(body.value(QLatin1String("messages")).toArray());
        return result;
    }
};

// Maps each expected exception type to a comparable string: "(none)" for null, StylistError's
// message, LocalModelError's description, "(cancelled)" for Cancelled, and what() for any other
// std::exception. A thrown value that is none of these is not caught here.
QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("(none)");
    try {
        std::rethrow_exception(error);
    } catch (const StylistError &e) {
        return e.message();
    } catch (const LocalModelError &e) {
        return e.errorDescription();
    } catch (const Cancelled &) {
        return QStringLiteral("(cancelled)");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Waits for a started turn; gives what it threw. Short: a stopped turn ends
// at once, long before any scripted pause is over.
std::exception_ptr outcome(QCoro::Task<void> &&task)
{
    try {
        // The 5,000 ms limit is far below the 60,000 ms scripted pauses, so only a turn that ends
        // on cancellation can finish within it.
        testsupport::awaitTask(std::move(task), 5'000);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A role/content entry shaped like those in the request's messages array; content may be a string,
// an array or null.
QJsonObject message(const QString &role, const QJsonValue &content)
{
    return QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

// Reads body.tools[*].function.name in order, so comparisons check the tools' order as well as the
// set.
QStringList toolNames(const QJsonObject &body)
{
    QStringList names;
    for (const QJsonValue &tool : body.value(QLatin1String("tools")).toArray())
        names.append(tool[QLatin1String("function")][QLatin1String("name")].toString());
    return names;
}

// The expected closet tools in order; search_web and read_link follow them only with Internet
// access.
const QStringList ClosetTools{"propose_garment", "add_garment", "update_garment", "find_garments",
                              "show_outfit",     "show_edit",   "show_capsule",   "remove_garment"};

// Encodes a solid-colour PNG of the given size and saves it through the image store, returning the
// name saveData gives. userPhotos treats an empty name as a failed save.
QString storedPhoto(const ImageStore &images, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x6f, 0x8a, 0x4e));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return images.saveData(png);
}

// Gives the pixel size of the JPEG inside a base64 data URL, or an invalid QSize when the URL is
// not a JPEG data URL, so a wrong format fails the comparison.
QSize dataURLImageSize(const QString &url)
{
    const QString prefix = QStringLiteral("data:image/jpeg;base64,");
    if (!url.startsWith(prefix))
        return {};
    QByteArray jpeg = QByteArray::fromBase64(url.mid(prefix.size()).toLatin1());
    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "jpeg");
    return reader.size();
}

// Activity card with a fixed id and kind; only its text varies.
ChatCard activity(const QString &text)
{
    return ChatCard(ChatCard::Activity{QStringLiteral("a"), text, QStringLiteral("photos")});
}

// A streamed tool call, whole or cut into three pieces.
void addToolCall(SseScript &script, int index, const QString &id, const QString &name,
                 const QString &arguments, bool fragments)
{
    if (!fragments) {
        script.toolCall(index, id, name, arguments);
        return;
    }
    // Integer division: for 10 characters, third is 3 and the pieces are 3, 3 and 4 characters,
    // because the last mid() takes everything left. Only the first fragment carries the id and
    // name.
    const qsizetype third = arguments.size() / 3;
    script.toolCall(index, id, name, arguments.left(third));
    script.toolCall(index, {}, {}, arguments.mid(third, third));
    script.toolCall(index, {}, {}, arguments.mid(2 * third));
}

} // namespace

void TestLocalChatBackend::notSetUpFailsBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("model");
    // Each row must fail before any request: a missing or blank model name, a non-http scheme, or
    // an empty address.
    QTest::newRow("no model name") << QString() << QString();
    QTest::newRow("model name of blanks") << QString() << QStringLiteral(" \t ");
    QTest::newRow("not http") << QStringLiteral("ftp://127.0.0.1/v1") << Model;
    // QStringLiteral("") is empty but not null, so this row sends an empty address rather than the
    // server's.
    QTest::newRow("no address") << QStringLiteral("") << Model;
}

void TestLocalChatBackend::notSetUpFailsBeforeAnyRequest()
{
    QFETCH(QString, address);
    QFETCH(QString, model);
    Fixture f;
    // A null address stands for the scripted server's own.
    f.bed.settings().setBaseURL(address.isNull() ? f.server.baseURL() : address);
    f.bed.settings().setModel(model);
    const ChatTurn turn = f.beginTurn(QStringLiteral("Hi"));

    const std::exception_ptr error = f.run(turn);
    // The failure must be a StylistError with notSetUpText that is not marked refused; the server
    // gets nothing and the assistant text stays empty.
    QCOMPARE(errorText(error), LocalChatBackend::notSetUpText());
    try {
        std::rethrow_exception(error);
    } catch (const StylistError &e) {
        QVERIFY(!e.refused());
    } catch (...) {
        QFAIL("not a StylistError");
    }
    QVERIFY(f.server.requests().isEmpty());
    QCOMPARE(turn.assistant->text(), QString());
}

void TestLocalChatBackend::historyText_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("photos");
    QTest::addColumn<QList<ChatCard>>("cards");
    QTest::addColumn<QString>("expected");

    // Fixed cards for the assistant rows; the expected text is built from their own
    // transcriptLine(), so the rows check joining, not card wording.
    const ChatCard first = activity(QStringLiteral("looked at 1 photo"));
    const ChatCard second(
        ChatCard::Problem{QStringLiteral("b"), QStringLiteral("No page"), QStringLiteral("404")});
    // User and other non-assistant roles get an "(attached N photo[s])" line after their text,
    // singular for one. Assistant messages get their cards' transcript lines instead, and a user's
    // cards are ignored.
    QTest::newRow("user, one photo") << "user"
                                     << "Is this nice?" << 1 << QList<ChatCard>()
                                     << "Is this nice?\n(attached 1 photo)";
    QTest::newRow("user, three photos") << "user"
                                        << "These" << 3 << QList<ChatCard>() << "These\n(attached 3 photos)";
    // Empty text still leaves the newline before the photo line.
    QTest::newRow("user, photos only") << "user"
                                       << "" << 2 << QList<ChatCard>() << "\n(attached 2 photos)";
    // A "system" message is treated like a user message for photos.
    QTest::newRow("other role, photo") << "system"
                                       << "x" << 1 << QList<ChatCard>() << "x\n(attached 1 photo)";
    QTest::newRow("assistant's photos are not mentioned") << "assistant"
                                                          << "Sure" << 2 << QList<ChatCard>() << "Sure";
    QTest::newRow("assistant, two cards")
        << "assistant"
        << "Here" << 0 << QList<ChatCard>{first, second}
        << "Here\n" + first.transcriptLine() + "\n" + second.transcriptLine();
    QTest::newRow("assistant, cards only")
        << "assistant"
        << "" << 0 << QList<ChatCard>{first} << "\n" + first.transcriptLine();
    QTest::newRow("user's cards are not read") << "user"
                                               << "Hi" << 0 << QList<ChatCard>{first} << "Hi";
    QTest::newRow("empty") << "assistant"
                           << "" << 0 << QList<ChatCard>() << "";
}

void TestLocalChatBackend::historyText()
{
    QFETCH(QString, role);
    QFETCH(QString, text);
    QFETCH(int, photos);
    QFETCH(QList<ChatCard>, cards);
    QFETCH(QString, expected);

    QStringList names;
    for (int i = 0; i < photos; ++i)
        names.append(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".jpg");
    ChatMessage message(role, text, names, {});
    // setCards must accept the row's cards, or the expected text would not be tested.
    QVERIFY(message.setCards(cards));
    QCOMPARE(LocalChatBackend::historyText(message), expected);
}

void TestLocalChatBackend::historyTakesTheLastTwentyAndSkipsEmptyOnes()
{
    Fixture f;
    // 25 earlier messages; of the last 20, numbers 8 and 15 have nothing to
    // say, and number 20 has a role of its own.
    for (int i = 1; i <= 25; ++i) {
        // Messages 8 and 15 are empty; message 20 has the role "note".
        const bool empty = i == 8 || i == 15;
        const QString role = i == 20 ? QStringLiteral("note")
                             : i % 2 ? QStringLiteral("user")
                                     : QStringLiteral("assistant");
        QVERIFY(f.bed.addMessage(role, empty ? QString() : QStringLiteral("m%1").arg(i), i));
    }
    f.server.queueStream(SseScript().content(QStringLiteral("ok")).done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("And now?"));
    // 25 earlier messages plus this turn's user and assistant messages.
    QCOMPARE(f.bed.engine().messages().size(), 27);

    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));
    const QList<QJsonArray> sent = f.sentConversations();
    QCOMPARE(sent.size(), 1);
    const QJsonArray wire = sent.first();

    // The expected request holds the system instructions, then messages 6 to 25 without 8 and 15,
    // then the turn's user text through attachmentText. The empty ones are dropped from the last
    // twenty, not replaced by older messages.
    QJsonArray expected{message(QStringLiteral("system"), f.bed.engine().instructions())};
    for (int i = 6; i <= 25; ++i) {
        if (i == 8 || i == 15)
            continue;
        // Odd numbers were stored as user messages and even ones as assistant messages; the "note"
        // message 20 goes out as user.
        expected.append(message(i % 2 || i == 20 ? QStringLiteral("user") : QStringLiteral("assistant"),
                                QStringLiteral("m%1").arg(i)));
    }
    expected.append(
        message(QStringLiteral("user"), AttachmentNotes::attachmentText(QStringLiteral("And now?"), {})));
    // 20 candidates (6 to 25) minus 2 empty, plus the system entry and the new user entry, gives
    // 20.
    QCOMPARE(wire.size(), 20);
    QCOMPARE(wire, expected);
}

void TestLocalChatBackend::boundedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bounded"); // at a length of 6
    const QString ellipsis(QChar(0x2026));
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD"); // four code units, one character
    QTest::newRow("shorter") << "linen"
                             << "linen";
    QTest::newRow("exactly the length") << "linens"
                                        << "linens";
    // Five letters plus the ellipsis fill the six units.
    QTest::newRow("longer") << "linen shirt"
                            << "linen" + ellipsis;
    // "lin" plus the four-unit emoji would need 7 units with the ellipsis; the emoji is dropped
    // whole rather than split, giving "lin…".
    QTest::newRow("a character across the cut") << "lin" + thumb + "en"
                                                << "lin" + ellipsis;
    // "l" and the four-unit emoji make 5 units, which still fit before the ellipsis.
    QTest::newRow("a character just before the cut") << "l" + thumb + "inen"
                                                     << "l" + thumb + ellipsis;
    // The e and its two combining marks form one character in units 3 to 5; it cannot fit whole
    // before the ellipsis, so all of it goes.
    QTest::newRow("accents across the cut") << "line\u0301\u0327n"
                                            << "lin" + ellipsis;
}

void TestLocalChatBackend::boundedText()
{
    QFETCH(QString, text);
    QFETCH(QString, bounded);
    QCOMPARE(clippedText(text, 6), bounded);
}

void TestLocalChatBackend::userPhotos_data()
{
    QTest::addColumn<bool>("canSee");
    QTest::addColumn<bool>("oneMissing");
    QTest::addColumn<int>("imageParts");
    // imageParts is the number of image parts expected; -1 means the content goes out as a plain
    // string.
    QTest::newRow("model sees photos") << true << false << 2;
    QTest::newRow("one photo file missing") << true << true << 1;
    QTest::newRow("model refused photos before") << false << false << -1;
}

void TestLocalChatBackend::userPhotos()
{
    QFETCH(bool, canSee);
    QFETCH(bool, oneMissing);
    QFETCH(int, imageParts);
    Fixture f;
    const ImageStore images = f.bed.images();
    const QString wide = storedPhoto(images, QSize(2400, 1200));
    const QString small = storedPhoto(images, QSize(300, 200));
    QVERIFY(!wide.isEmpty() && !small.isEmpty());
    // With the small photo's file gone, only the wide one is sent, giving one image part.
    if (oneMissing)
        images.remove(small);
    if (!canSee)
        f.bed.stylist().markPhotoRefused();
    QCOMPARE(f.bed.stylist().canSeePhotos(), canSee);

    const QStringList notes{QStringLiteral("photo1: colours #6f8a4e")};
    const QString userText = AttachmentNotes::attachmentText(QStringLiteral("What is this?"), notes);
    f.server.queueStream(SseScript().content(QStringLiteral("A shirt.")).done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("What is this?"), {wide, small}, notes);
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));

    const QList<QJsonArray> sent = f.sentConversations();
    QCOMPARE(sent.size(), 1);
    const QJsonObject user = sent.first().last().toObject();
    QCOMPARE(user.value(QLatin1String("role")).toString(), QStringLiteral("user"));
    if (imageParts < 0) {
        QCOMPARE(user.value(QLatin1String("content")).toString(), userText);
        return;
    }
    const QJsonArray parts = user.value(QLatin1String("content")).toArray();
    // One text part first, then one image_url part per photo still on disk, in attachment order.
    QCOMPARE(parts.size(), 1 + imageParts);
    QCOMPARE(parts.first().toObject(), (QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                    {QStringLiteral("text"), userText}}));
    // The 2400×1200 photo is expected to arrive as 1024×512, a long side of 1024 with the aspect
    // kept; the 300×200 one arrives unchanged.
    const QList<QSize> sizes{QSize(1024, 512), QSize(300, 200)};
    for (int i = 1; i < parts.size(); ++i) {
        const QJsonObject part = parts.at(i).toObject();
        QCOMPARE(part.value(QLatin1String("type")).toString(), QStringLiteral("image_url"));
        const QJsonObject url = part.value(QLatin1String("image_url")).toObject();
        // The image_url object carries only its url key.
        QCOMPARE(url.keys(), QStringList{QStringLiteral("url")});
        QCOMPARE(dataURLImageSize(url.value(QLatin1String("url")).toString()), sizes.at(i - 1));
    }
}

void TestLocalChatBackend::photoRequestRejected_data()
{
    QTest::addColumn<bool>("withPhoto");
    QTest::addColumn<QString>("firstMessage"); // of the first request's HTTP error
    QTest::addColumn<int>("secondStatus");     // 0: the second request succeeds
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("marked");

    const QString noImages = QStringLiteral("image input not supported");
    const QString rejected = LocalModelError::http(400, noImages).errorDescription();
    const QString failed = LocalModelError::http(500, QStringLiteral("out of memory")).errorDescription();
    // In these rows, a photo request refused with 400 is retried once without photos, but only
    // "image input not supported" marks the model as refusing photos. A failed retry reports the
    // retry's error. Without photos there is no retry, and the first 400's description is raised.
    QTest::newRow("retry without photos succeeds")
        << true << noImages << 0 << 2 << QStringLiteral("(none)") << true;
    QTest::newRow("a passing failure, retry succeeds")
        << true << QStringLiteral("slot unavailable") << 0 << 2 << QStringLiteral("(none)") << false;
    QTest::newRow("retry fails too") << true << noImages << 500 << 2 << failed << false;
    QTest::newRow("no photos, no retry") << false << noImages << 0 << 1 << rejected << false;
}

void TestLocalChatBackend::photoRequestRejected()
{
    QFETCH(bool, withPhoto);
    QFETCH(QString, firstMessage);
    QFETCH(int, secondStatus);
    QFETCH(int, requests);
    QFETCH(QString, error);
    QFETCH(bool, marked);
    Fixture f;
    QStringList photos;
    if (withPhoto)
        photos.append(storedPhoto(f.bed.images(), QSize(40, 30)));

    f.server.queueChat(ScriptedModelServer::errorReply(400, firstMessage));
    if (secondStatus)
        f.server.queueChat(ScriptedModelServer::errorReply(secondStatus, QStringLiteral("out of memory")));
    else
        f.server.queueStream(SseScript().content(QStringLiteral("Looks like linen.")).done());

    const ChatTurn turn = f.beginTurn(QStringLiteral("Which fabric?"), photos);
    QCOMPARE(errorText(f.run(turn)), error);
    const QList<QJsonArray> sent = f.sentConversations();
    QCOMPARE(sent.size(), requests);
    // The refusal is recorded under the stylist's photoKey, and only the first row leaves it
    // there.
    QCOMPARE(f.bed.stylist().refusedPhotos().contains(f.bed.stylist().photoKey()), marked);
    if (withPhoto) {
        QVERIFY(sent.at(0).last()[QLatin1String("content")].isArray());
        // The same conversation, with the user's content as plain text.
        QJsonArray textOnly = sent.at(0);
        // The last entry is swapped for the plain-text user message, so the retry must match the
        // first request in every other entry.
        textOnly[textOnly.size() - 1] = message(
            QStringLiteral("user"), AttachmentNotes::attachmentText(QStringLiteral("Which fabric?"), {}));
        QCOMPARE(sent.at(1), textOnly);
        QCOMPARE(f.server.chatBodies().at(1).value(QLatin1String("model")).toString(), Model);
    }
    // The assistant text is filled only when the turn succeeds.
    QCOMPARE(turn.assistant->text(),
             error == QStringLiteral("(none)") ? QStringLiteral("Looks like linen.") : QString());
}

void TestLocalChatBackend::threeRoundConversation_data()
{
    QTest::addColumn<bool>("fragments");
    QTest::addColumn<QString>("reasoningKey");
    // The reasoning arrives under either key, and all four rows expect the same result. fragments
    // splits each tool call's arguments across three events.
    QTest::newRow("whole calls, reasoning_content") << false << QStringLiteral("reasoning_content");
    QTest::newRow("whole calls, reasoning") << false << QStringLiteral("reasoning");
    QTest::newRow("fragments, reasoning_content") << true << QStringLiteral("reasoning_content");
    QTest::newRow("fragments, reasoning") << true << QStringLiteral("reasoning");
}

void TestLocalChatBackend::threeRoundConversation()
{
    QFETCH(bool, fragments);
    QFETCH(QString, reasoningKey);
    Fixture f;
    const GarmentPtr tee = f.bed.addPiece(QStringLiteral("Olive crewneck tee"), 1);
    QVERIFY(tee);

    // Raw JSON argument strings; the next request must echo them verbatim in its tool_calls.
    const QString proposeArgs = QStringLiteral(
        R"({"name":"Olive crewneck","category":"tops","colours":["olive"],"tags":["everyday"]})");
    const QString findArgs = QStringLiteral(R"({"query":"crewneck","category":"tops"})");
    SseScript first;
    first.reasoning(QStringLiteral("The photo shows "), reasoningKey)
        .reasoning(QStringLiteral("a crewneck."), reasoningKey);
    addToolCall(first, 0, QStringLiteral("call_1"), QStringLiteral("propose_garment"), proposeArgs,
                fragments);
    SseScript second;
    second.reasoning(QStringLiteral("Any duplicates?"), reasoningKey)
        .content(QStringLiteral("Let me check."));
    addToolCall(second, 0, QStringLiteral("call_2"), QStringLiteral("find_garments"), findArgs, fragments);
    SseScript third;
    third.reasoning(QStringLiteral("One match; say so."), reasoningKey)
        .content(QStringLiteral("  You already have an olive crewneck tee."))
        .content(QStringLiteral("\n"));
    f.server.queueStream(first.done());
    f.server.queueStream(second.done());
    f.server.queueStream(third.done());

    const ChatTurn turn = f.beginTurn(QStringLiteral("Add this crewneck"));
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));

    QCOMPARE(turn.assistant->text(), QStringLiteral("You already have an olive crewneck tee."));
    const QList<QJsonObject> bodies = f.server.chatBodies();
    QCOMPARE(bodies.size(), 3);
    for (const QJsonObject &body : bodies) {
        QCOMPARE(body.value(QLatin1String("model")).toString(), Model);
        // Each of the three bodies carries the same model, temperature 0.6, stream true and the
        // closet tools in order.
        QCOMPARE(body.value(QLatin1String("temperature")).toDouble(), 0.6);
        QCOMPARE(body.value(QLatin1String("stream")).toBool(), true);
        QCOMPARE(toolNames(body), ClosetTools);
    }

    const QJsonObject system = message(QStringLiteral("system"), f.bed.engine().instructions());
    const QJsonObject user = message(
        QStringLiteral("user"), AttachmentNotes::attachmentText(QStringLiteral("Add this crewneck"), {}));
    const auto callsEntry = [](const QJsonValue &content, const QString &id, const QString &name,
                               const QString &arguments) {
        return QJsonObject{
            {QStringLiteral("role"), QStringLiteral("assistant")},
            {QStringLiteral("content"), content},
            {QStringLiteral("tool_calls"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("id"), id},
                 {QStringLiteral("type"), QStringLiteral("function")},
                 {QStringLiteral("function"),
                  QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("arguments"), arguments}}}}}},
        };
    };
    const QList<QJsonArray> sent = f.sentConversations();
    // The first request is the system instructions and the user text only.
    QCOMPARE(sent.at(0), (QJsonArray{system, user}));

    const QJsonArray second_ = sent.at(1);
    QCOMPARE(second_.size(), 4);
    // The first reply streamed reasoning but no content, so its calls entry has null content and
    // the reasoning is not echoed.
    QCOMPARE(second_.at(2).toObject(), callsEntry(QJsonValue::Null, QStringLiteral("call_1"),
                                                  QStringLiteral("propose_garment"), proposeArgs));
    const QJsonObject proposeResult = second_.at(3).toObject();
    QCOMPARE(proposeResult.value(QLatin1String("role")).toString(), QStringLiteral("tool"));
    QCOMPARE(proposeResult.value(QLatin1String("tool_call_id")).toString(), QStringLiteral("call_1"));
    // The tool result is a tool-role entry bound to call_1 whose text begins "Proposal p1".
    QVERIFY2(
        proposeResult.value(QLatin1String("content")).toString().startsWith(QStringLiteral("Proposal p1")),
        qPrintable(proposeResult.value(QLatin1String("content")).toString()));

    const QJsonArray third_ = sent.at(2);
    QCOMPARE(third_.size(), 6);
    // Each request repeats the previous conversation unchanged and appends one call entry and its
    // result: 2, then 4, then 6 entries.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(third_.at(i), second_.at(i));
    // The second reply's streamed text becomes the content of its calls entry.
    QCOMPARE(third_.at(4).toObject(), callsEntry(QStringLiteral("Let me check."), QStringLiteral("call_2"),
                                                 QStringLiteral("find_garments"), findArgs));
    const QJsonObject findResult = third_.at(5).toObject();
    QCOMPARE(findResult.value(QLatin1String("tool_call_id")).toString(), QStringLiteral("call_2"));
    // The find result names the stored tee by the engine's short id.
    QVERIFY2(findResult.value(QLatin1String("content")).toString().contains(f.bed.engine().shortID(*tee)),
             qPrintable(findResult.value(QLatin1String("content")).toString()));

    // The cards of both calls, saved with the message.
    QVERIFY(f.bed.reopen());
    // After reopening from storage, only the user and assistant messages exist, and the assistant
    // carries a Proposal and a Garments card in call order.
    const QList<ChatMessagePtr> stored = f.bed.engine().messages();
    QCOMPARE(stored.size(), 2);
    const QList<ChatCard> cards = stored.last()->cards();
    QCOMPARE(cards.size(), 2);
    QVERIFY(cards.at(0).as<ChatCard::Proposal>());
    QVERIFY(cards.at(1).as<ChatCard::Garments>());
    QCOMPARE(cards.at(1).as<ChatCard::Garments>()->ids, QList<QUuid>{tee->id()});
}

void TestLocalChatBackend::atMostEightRequests_data()
{
    QTest::addColumn<QString>("streamed");
    QTest::addColumn<QString>("expected");
    // With nothing streamed, the message falls back to doneText; with text streamed beside the
    // calls, that text is kept, trimmed.
    QTest::newRow("nothing streamed") << QString() << LocalChatBackend::doneText();
    QTest::newRow("text streamed with the calls")
        << QStringLiteral(" Still looking.\n") << QStringLiteral("Still looking.");
}

void TestLocalChatBackend::atMostEightRequests()
{
    QFETCH(QString, streamed);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.bed.addPiece(QStringLiteral("Sage shirt"), 1));
    // A model that calls a tool in every reply.
    SseScript reply;
    if (!streamed.isEmpty())
        reply.content(streamed);
    reply.toolCall(0, QStringLiteral("call_x"), QStringLiteral("find_garments"), QStringLiteral("{}"));
    // Every request gets this same response, so only the backend's maxRequests limit ends the
    // turn.
    f.server.setChatReply(reply.done().toResponse());

    const ChatTurn turn = f.beginTurn(QStringLiteral("Look around"));
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));
    QCOMPARE(f.server.chatBodies().size(), LocalChatBackend::maxRequests);
    // The eighth reply's call ran too: one card per reply.
    QCOMPARE(turn.assistant->cards().size(), 8);
    QCOMPARE(turn.assistant->text(), expected);
    // The last request carried seven rounds of calls and results.
    QCOMPARE(f.sentConversations().last().size(), 2 + 7 * 2);
}

void TestLocalChatBackend::finalReplyText_data()
{
    QTest::addColumn<bool>("afterToolRound");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    // Only the final reply's text is kept, trimmed; the tool round's "Searching" does not survive
    // an empty or blank final reply.
    QTest::newRow("trimmed") << false << QStringLiteral("  Linen breathes.\n")
                             << QStringLiteral("Linen breathes.");
    QTest::newRow("empty reply") << false << QString() << QString();
    QTest::newRow("empty reply after a tool round") << true << QString() << QString();
    QTest::newRow("blank reply after a tool round") << true << QStringLiteral(" \n ") << QString();
}

void TestLocalChatBackend::finalReplyText()
{
    QFETCH(bool, afterToolRound);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    Fixture f;
    if (afterToolRound) {
        f.server.queueStream(
            SseScript()
                .content(QStringLiteral("Searching"))
                .toolCall(0, QStringLiteral("c1"), QStringLiteral("find_garments"), QStringLiteral("{}"))
                .done());
    }
    SseScript last;
    if (!answer.isEmpty())
        last.content(answer);
    f.server.queueStream(last.done());

    const ChatTurn turn = f.beginTurn(QStringLiteral("Hm"));
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));
    QCOMPARE(turn.assistant->text(), expected);
}

void TestLocalChatBackend::toolArguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("expected");
    // Only a JSON object yields arguments; arrays, bare values, non-JSON and cut-off text all give
    // an empty object.
    QTest::newRow("object") << R"({"query":"linen"})" << QJsonObject{{"query", "linen"}};
    QTest::newRow("empty text") << "" << QJsonObject();
    QTest::newRow("array") << R"([{"query":"linen"}])" << QJsonObject();
    QTest::newRow("bare value") << "42" << QJsonObject();
    QTest::newRow("not JSON") << "query=linen" << QJsonObject();
    QTest::newRow("cut off") << R"({"query":"lin)" << QJsonObject();
}

void TestLocalChatBackend::toolArguments()
{
    QFETCH(QString, text);
    QFETCH(QJsonObject, expected);
    QCOMPARE(LocalChatBackend::toolArguments(text), expected);
}

void TestLocalChatBackend::webToolsOfferedOnlyWithInternetAccess()
{
    Fixture f;
    f.bed.settings().setInternetAccess(true);
    f.server.queueStream(SseScript().content(QStringLiteral("ok")).done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("Find me a coat"));
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));
    // The two web tools follow the closet tools, in this order.
    QCOMPARE(toolNames(f.server.lastChatBody()),
             ClosetTools +
                 QStringList(QStringList() << QStringLiteral("search_web") << QStringLiteral("read_link")));
}

void TestLocalChatBackend::answerStreamsIntoTheMessageAndClearsTheThought()
{
    // The clock is installed before the fixture, so the turn's flush timing reads it from the
    // start.
    ManualClock clock;
    ScopedClock scope(&clock);
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    // The reply is still open while the test looks: what it sees came
    // through the live buffers, not from the reply's end.
    f.server.queueStream(SseScript()
                             .reasoning(QStringLiteral("Thinking about linen."))
                             .content(QStringLiteral("Linen "))
                             .content(QStringLiteral("breathes."))
                             .pause(60'000)
                             .done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("Why linen?"));
    // A thought as if an earlier flush had shown it; once the answer is in, the engine must clear
    // it and stop reasoning.
    engine.setLiveThought(QStringLiteral("Thinking about linen."));
    engine.setLiveIsReasoning(true);
    QStringList thoughts;
    connect(&engine, &ChatEngine::liveThoughtChanged, this, [&] { thoughts.append(engine.liveThought()); });
    // Each flush names the message it wrote, with the text already in it, so
    // the screen can redraw that row alone.
    QStringList streamed;
    connect(&engine, &ChatEngine::answerStreamed, this, [&](const QUuid &id) {
        QCOMPARE(id, turn.assistant->id());
        streamed.append(turn.assistant->text());
    });

    auto task = f.backend.runTurn(engine, turn);
    // The clock moves only while the test waits, so every flush comes due.
    QVERIFY(QTest::qWaitFor([&] {
        // Each poll moves the clock one flush interval, so a due flush runs on the next pass of
        // the event loop.
        clock.advance(ThoughtBuffer::intervalMs);
        return turn.assistant->text() == QStringLiteral("Linen breathes.") && engine.liveThought().isEmpty();
    }));
    QVERIFY(!engine.liveIsReasoning());
    // No answer text ever reached the live thought.
    QVERIFY(!thoughts.join(QString()).contains(QStringLiteral("breathes")));
    QVERIFY(!streamed.isEmpty());
    QCOMPARE(streamed.last(), QStringLiteral("Linen breathes."));
    // removeDuplicates returns the number removed; 0 means each answerStreamed signal carried new
    // text.
    QCOMPARE(streamed.removeDuplicates(), 0);
    // The server is still inside its 60,000 ms pause; only cancellation ends the task.
    f.cancel.cancel();
    QCOMPARE(errorText(outcome(std::move(task))), QStringLiteral("(cancelled)"));
}

void TestLocalChatBackend::aLongAnswerStreamsCutAsItIsKept_data()
{
    QTest::addColumn<int>("length");
    // Rows at the limit, one over it, and three times it.
    const int most = int(LocalChatBackend::maxReplyLength);
    QTest::newRow("exactly the longest") << most;
    QTest::newRow("one over") << most + 1;
    QTest::newRow("far over") << 3 * most;
}

void TestLocalChatBackend::aLongAnswerStreamsCutAsItIsKept()
{
    QFETCH(int, length);
    ManualClock clock;
    ScopedClock scope(&clock);
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    // Pieces that end anywhere, some across the cut; the reply stays open
    // while the test looks, so what it sees came through the live buffer.
    const QString words = QStringLiteral("Sage linen, stone chinos. ").repeated(40);
    QString whole;
    SseScript script;
    // Piece sizes run 700, 1000, 303, 603, 903, 1203, 506… (size % 997 + 300). Each piece is
    // capped by what is left of length, and left() also stops at the 1,040 units of words, so
    // whole ends exactly at length.
    for (qsizetype size = 700; whole.size() < length; size = size % 997 + 300) {
        const QString piece = words.left(std::min<qsizetype>(size, length - whole.size()));
        script.content(piece);
        whole += piece;
    }
    f.server.queueStream(script.pause(60'000).done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("Tell me everything."));
    // The text the message must show while streaming is the same cut that keptAnswer makes.
    const QString shown = LocalChatBackend::keptAnswer(whole);

    auto task = f.backend.runTurn(engine, turn);
    QVERIFY(QTest::qWaitFor([&] {
        clock.advance(ThoughtBuffer::intervalMs);
        return turn.assistant->text() == shown;
    }));
    QVERIFY(shown.size() <= LocalChatBackend::maxReplyLength);
    QCOMPARE(shown.endsWith(
                 QStringLiteral("\u2026\n\n(The answer was too long to show in full; it was cut here.)")),
             length > LocalChatBackend::maxReplyLength);
    f.cancel.cancel();
    QCOMPARE(errorText(outcome(std::move(task))), QStringLiteral("(cancelled)"));
}

void TestLocalChatBackend::stopWhileReasoningAbortsTheRequestAtOnce()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    f.server.queueStream(SseScript()
                             .reasoning(QStringLiteral("Hmm, the sage one"))
                             .pause(60'000)
                             .content(QStringLiteral("late"))
                             .done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("Which one?"));

    auto task = f.backend.runTurn(engine, turn);
    QVERIFY(QTest::qWaitFor([&] {
        clock.advance(ThoughtBuffer::intervalMs);
        return engine.liveThought() == QStringLiteral("Hmm, the sage one");
    }));
    // Cancelled while the turn is still reasoning.
    QVERIFY(engine.liveIsReasoning());
    f.cancel.cancel();
    // Well within the minute the server still waits.
    QCOMPARE(errorText(outcome(std::move(task))), QStringLiteral("(cancelled)"));
    // No text was written, and no second request was made.
    QCOMPARE(turn.assistant->text(), QString());
    QCOMPARE(f.server.chatBodies().size(), 1);
}

void TestLocalChatBackend::aFloodOfReasoningIsHeldByItsEnd()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    // 2 MiB of reasoning in events of 16 KiB, as a runaway model sends it;
    // the server then waits, so the turn is still reasoning when it is read.
    SseScript script;
    QString whole;
    // 64 events, each of lines added until it reaches at least 16 KiB, give about 2 MiB in whole.
    for (int event = 0; event < 64; ++event) {
        QString piece;
        for (int line = 0; piece.size() < 16 * 1024; ++line)
            piece +=
                QStringLiteral("Thought %1 of event %2, weighing the sage shirt.\n").arg(line).arg(event);
        script.reasoning(piece);
        whole += piece;
    }
    f.server.queueStream(script.pause(60'000).content(QStringLiteral("late")).done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("Which one?"));
    qsizetype longest = 0;
    connect(&engine, &ChatEngine::liveThoughtChanged, this,
            [&] { longest = std::max(longest, engine.liveThought().size()); });

    auto task = f.backend.runTurn(engine, turn);
    QVERIFY(QTest::qWaitFor([&] {
        clock.advance(ThoughtBuffer::intervalMs);
        // Wait until the held thought ends with the last 200 units of the whole.
        return engine.liveThought().endsWith(whole.right(200));
    }));
    // Only its end is held, far more than the lines the chat shows of it,
    // and it says where in the whole thought it begins.
    QVERIFY(longest <= 2 * LocalChatBackend::liveThoughtKeep);
    QVERIFY(engine.liveThought().size() >= LocalChatBackend::liveThoughtKeep);
    // Start plus length equals the whole's size, so the held text is exactly the whole's tail.
    QCOMPARE(engine.liveThoughtStart() + engine.liveThought().size(), whole.size());
    QVERIFY(QStringView(whole).sliced(engine.liveThoughtStart()) == engine.liveThought());
    QVERIFY(engine.liveIsReasoning());

    f.cancel.cancel();
    QCOMPARE(errorText(outcome(std::move(task))), QStringLiteral("(cancelled)"));
}

void TestLocalChatBackend::earlierRequestPublishesNothingLate()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    // The first reply's reasoning and text wait for a flush when its tool
    // call runs; the second request then waits on the server.
    f.server.queueStream(
        SseScript()
            .reasoning(QStringLiteral("first thoughts"))
            .content(QStringLiteral("first text"))
            .toolCall(0, QStringLiteral("c1"), QStringLiteral("find_garments"), QStringLiteral("{}"))
            .done());
    // The second request waits on the server; when it has arrived, the first reply's tool call has
    // already run.
    f.server.queueStream(SseScript().pause(60'000).done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("Go"));
    int thoughtChanges = 0;
    connect(&engine, &ChatEngine::liveThoughtChanged, this, [&] { ++thoughtChanges; });

    auto task = f.backend.runTurn(engine, turn);
    QVERIFY(f.server.waitForRequests(2));
    QCOMPARE(turn.assistant->text(), QString());
    // Whatever the first request's buffers still held would be due now.
    clock.advance(10 * ThoughtBuffer::intervalMs);
    QTest::qWait(2 * ThoughtBuffer::intervalMs);
    QCOMPARE(turn.assistant->text(), QString());
    QCOMPARE(thoughtChanges, 0);

    f.cancel.cancel();
    QCOMPARE(errorText(outcome(std::move(task))), QStringLiteral("(cancelled)"));
}

void TestLocalChatBackend::failedStreamKeepsTheAnswerSoFar()
{
    ManualClock clock; // never moves: nothing was published when the stream fails
    ScopedClock scope(&clock);
    Fixture f;
    f.server.queueStream(SseScript()
                             .content(QStringLiteral("Linen is "))
                             .content(QStringLiteral("cool"))
                             .errorEvent(QStringLiteral("model crashed")));
    const ChatTurn turn = f.beginTurn(QStringLiteral("Why linen?"));
    const std::exception_ptr error = f.run(turn);
    // The stream's error event becomes LocalModelError::inStream, and the text streamed before it
    // still lands on the message, though no flush ever came due.
    QCOMPARE(errorText(error), LocalModelError::inStream(QStringLiteral("model crashed")).errorDescription());
    QCOMPARE(turn.assistant->text(), QStringLiteral("Linen is cool"));
}

void TestLocalChatBackend::keyIsSentOnlyWhenSetAndNeverLogged_data()
{
    QTest::addColumn<QString>("key");
    // With a key set, each chat request must carry it as a Bearer Authorization header; without
    // one, no header at all.
    QTest::newRow("key") << QStringLiteral("sk-local-5ecret");
    QTest::newRow("no key") << QString();
}

void TestLocalChatBackend::keyIsSentOnlyWhenSetAndNeverLogged()
{
    QFETCH(QString, key);
    LogCapture log;
    Fixture f;
    f.bed.settings().setApiKey(key);
    f.server.queueStream(
        SseScript()
            .toolCall(0, QStringLiteral("c1"), QStringLiteral("find_garments"), QStringLiteral("{}"))
            .done());
    f.server.queueStream(SseScript().content(QStringLiteral("ok")).done());
    const ChatTurn turn = f.beginTurn(QStringLiteral("Hi"));
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));

    const QList<ScriptedModelServer::Request> requests =
        f.server.requestsTo(QStringLiteral("/chat/completions"));
    QCOMPARE(requests.size(), 2);
    for (const auto &request : requests) {
        if (key.isEmpty())
            QVERIFY(!request.hasHeader("Authorization"));
        else
            QCOMPARE(request.header("Authorization"), "Bearer " + key.toUtf8());
    }
    // The log must hold something, or the check that the key is absent would prove nothing.
    QVERIFY(!log.lines().isEmpty());
    if (!key.isEmpty())
        QVERIFY(!log.messages().join('\n').contains(key));
}

// Through the engine: send() runs the turn on the local backend the engine
// has by default, and the chat turn saves what the backend wrote.

void TestLocalChatBackend::sentMessageIsAnsweredAndSaved()
{
    Fixture f;
    const GarmentPtr shirt = f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    ChatEngine &engine = f.bed.engine();
    f.server.queueStream(SseScript()
                             .toolCall(0, QStringLiteral("c1"), QStringLiteral("find_garments"),
                                       QStringLiteral(R"({"query":"sage"})"))
                             .done());
    f.server.queueStream(SseScript().content(QStringLiteral("You have a sage shirt.")).done());

    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    // The surrounding whitespace is trimmed before the user text goes out, as the first request's
    // last entry shows.
    engine.send(QStringLiteral("  Do I have anything sage?\n"));
    QVERIFY(ended.wait(10'000));
    QVERIFY(!engine.isWorking());
    QVERIFY(!engine.error());
    QCOMPARE(f.server.chatBodies().size(), 2);
    QCOMPARE(f.sentConversations().first().last().toObject(),
             message(QStringLiteral("user"),
                     AttachmentNotes::attachmentText(QStringLiteral("Do I have anything sage?"), {})));

    QVERIFY(f.bed.reopen());
    const QList<ChatMessagePtr> stored = f.bed.engine().messages();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.last()->text(), QStringLiteral("You have a sage shirt."));
    // One Garments card from the find_garments call, naming the shirt.
    QCOMPARE(stored.last()->cards().size(), 1);
    QCOMPARE(stored.last()->cards().first().as<ChatCard::Garments>()->ids, QList<QUuid>{shirt->id()});
}

void TestLocalChatBackend::anOversizedAnswerIsKeptAndSentBackBounded()
{
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    // 10 MB of answer, more than the client reads before it gives up.
    SseScript huge;
    // "linen " repeated 16,384 times is 98,304 units per event; 100 events make about 9.8 million
    // units.
    const QString words = QStringLiteral("linen ").repeated(16 * 1024);
    for (int i = 0; i < 100; ++i)
        huge.content(words);
    f.server.queueStream(huge.done());
    f.server.queueStream(SseScript().content(QStringLiteral("Briefly: linen.")).done());

    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    engine.send(QStringLiteral("Tell me everything about linen."));
    QVERIFY(ended.wait(60'000));
    // An answer alone stopped at the reply's budget is a long answer.
    QVERIFY(!engine.error().has_value());
    engine.send(QStringLiteral("And briefly?"));
    QVERIFY(ended.wait(20'000));

    const QList<ScriptedModelServer::Request> requests =
        f.server.requestsTo(QStringLiteral("/chat/completions"));
    QCOMPARE(requests.size(), 2);
    // The second turn's body stays under 64 KiB, so the history carries only the kept answer, not
    // the 10 MB reply.
    QVERIFY2(requests.last().body.size() < 64 * 1024, QByteArray::number(requests.last().body.size()));

    QVERIFY(f.bed.reopen());
    const QList<ChatMessagePtr> stored = f.bed.engine().messages();
    // Two turns of two messages each.
    QCOMPARE(stored.size(), 4);
    const QString kept = stored.at(1)->text();
    QVERIFY2(kept.size() <= LocalChatBackend::maxReplyLength, QByteArray::number(kept.size()));
    QVERIFY(kept.startsWith(QStringLiteral("linen linen ")));
    // Cut, and says so.
    QVERIFY(kept.endsWith(QStringLiteral("\u2026\n\n") + ChatEngine::cutForLengthText()));
    QCOMPARE(stored.at(3)->text(), QStringLiteral("Briefly: linen."));
}

void TestLocalChatBackend::anAnswerCutForLengthSaysSo()
{
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    // About 4 MB: 100,000 entries, read whole by the client, far past what a
    // message keeps.
    SseScript list;
    QString entries;
    // Entries go out as one content event whenever they pass 64 KiB, and the remainder goes out
    // after the loop.
    for (int i = 0; i < 100'000; ++i) {
        entries += QStringLiteral("- entry %1: a sage linen shirt, pressed\n").arg(i);
        if (entries.size() > 64 * 1024) {
            list.content(entries);
            entries.clear();
        }
    }
    list.content(entries);
    f.server.queueStream(list.done());

    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    engine.send(QStringLiteral("List everything."));
    QVERIFY(ended.wait(60'000));
    QCOMPARE(engine.error(), std::nullopt);
    QVERIFY(f.bed.reopen());
    const QString kept = f.bed.engine().messages().at(1)->text();
    // The kept text stays within 32,000 units, starts at the first entry and ends with the cut
    // notice.
    QVERIFY2(kept.size() <= 32'000, QByteArray::number(kept.size()));
    QVERIFY(kept.startsWith(QStringLiteral("- entry 0:")));
    QVERIFY(kept.endsWith(
        QStringLiteral("\u2026\n\n(The answer was too long to show in full; it was cut here.)")));
}

void TestLocalChatBackend::engineStopAbortsTheStreamingRequest()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    Fixture f;
    ChatEngine &engine = f.bed.engine();
    f.server.queueStream(SseScript()
                             .reasoning(QStringLiteral("Weighing the options"))
                             .pause(60'000)
                             .content(QStringLiteral("late"))
                             .done());
    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    engine.send(QStringLiteral("Which coat?"));
    QVERIFY(QTest::qWaitFor([&] {
        clock.advance(ThoughtBuffer::intervalMs);
        return engine.liveThought() == QStringLiteral("Weighing the options");
    }));
    // stop() ends the working state at once; the task's end signal, a cleared thought, no error
    // and "Stopped." follow, with only one request made.
    engine.stop();
    QVERIFY(!engine.isWorking());
    // Long before the server's minute is over.
    QVERIFY(ended.wait(5'000));
    QCOMPARE(engine.liveThought(), QString());
    QVERIFY(!engine.error());
    QCOMPARE(engine.messages().last()->text(), QStringLiteral("Stopped."));
    QCOMPARE(f.server.chatBodies().size(), 1);
}

void TestLocalChatBackend::notSetUpShowsItsTextThroughTheEngine()
{
    Fixture f;
    f.bed.settings().setModel(QString());
    ChatEngine &engine = f.bed.engine();
    QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
    engine.send(QStringLiteral("Hello"));
    // The turn may end before the send returns: nothing to wait for.
    QVERIFY(!ended.isEmpty() || ended.wait(10'000));
    // The engine's error holds notSetUpText while the message shows a general retry text; the
    // server is never contacted.
    QCOMPARE(engine.error(), std::optional<QString>(LocalChatBackend::notSetUpText()));
    QCOMPARE(engine.messages().last()->text(), QStringLiteral("That didn't work. Try again."));
    QVERIFY(f.server.requests().isEmpty());
}

// A long reply that trims to a few words keeps a few words: the message's
// text holds no room of the reply it came from.
void TestLocalChatBackend::theKeptAnswerHoldsOnlyItsText()
{
    Fixture f;
    SseScript reply;
    // Ten events of 8,192 spaces, 81,920 units in all, come before the answer and are trimmed
    // away; a capacity under 1024 shows the kept string is not the reply's buffer.
    const QString blank(8 * 1024, QLatin1Char(' '));
    for (int i = 0; i < 10; ++i)
        reply.content(blank);
    f.server.queueStream(reply.content(QStringLiteral("Wear the navy coat.")).done());

    const ChatTurn turn = f.beginTurn(QStringLiteral("Which coat?"));
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));
    QCOMPARE(turn.assistant->text(), QStringLiteral("Wear the navy coat."));
    QVERIFY2(turn.assistant->text().capacity() < 1024, QByteArray::number(turn.assistant->text().capacity()));
}

// The next request echoes a reply with tool calls as the message shows it:
// cut to the kept length, not the whole text the server sent.
void TestLocalChatBackend::whatGoesBackIsWhatTheMessageKeeps()
{
    Fixture f;
    const QString text(40'000, QLatin1Char('w'));
    f.server.queueStream(
        SseScript()
            .content(text)
            .toolCall(0, QStringLiteral("c1"), QStringLiteral("find_garments"), QStringLiteral("{}"))
            .done());
    f.server.queueStream(SseScript().content(QStringLiteral("Nothing yet.")).done());

    const ChatTurn turn = f.beginTurn(QStringLiteral("Look around"));
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("(none)"));
    const QList<QJsonArray> sent = f.sentConversations();
    QCOMPARE(sent.size(), 2);
    // Second to last, because the tool result follows the echoed assistant entry.
    const QJsonObject echoed = sent.last().at(sent.last().size() - 2).toObject();
    QCOMPARE(echoed.value(QLatin1String("role")).toString(), QStringLiteral("assistant"));
    QCOMPARE(echoed.value(QLatin1String("content")).toString(), LocalChatBackend::keptAnswer(text));
    QVERIFY(echoed.value(QLatin1String("content")).toString().size() <= LocalChatBackend::maxReplyLength);
}

// Every request of a turn reads against one budget: replies that each stay
// well within what one reply may send still end the turn once together
// they pass it, whatever the bytes were (here comments, which the reader
// ignores).
void TestLocalChatBackend::oneBudgetForEveryRequestOfTheTurn()
{
    Fixture f;
    QVERIFY(f.bed.addPiece(QStringLiteral("Sage shirt"), 1));
    SseScript reply;
    // Each line is 2 + 409,600 bytes of comment; ten make about 4.1 million bytes per reply. Four
    // replies come to about 16.38 million bytes, under 16 MiB's 16,777,216, and the fifth passes
    // it.
    const QByteArray comment = ": " + QByteArray(400 * 1024, 'x');
    for (int i = 0; i < 10; ++i)
        reply.line(comment);
    reply.toolCall(0, QStringLiteral("call_x"), QStringLiteral("find_garments"), QStringLiteral("{}"));
    f.server.setChatReply(reply.done().toResponse());

    const ChatTurn turn = f.beginTurn(QStringLiteral("Look around"));
    // Going past the shared budget ends the turn with this error, even though no single reply was
    // too large.
    QCOMPARE(errorText(f.run(turn)), QStringLiteral("Your local model sent back a reply too large to read."));
    // About 4 MB a reply: the fifth passes the turn's 16 MiB.
    QCOMPARE(f.server.chatBodies().size(), 5);
}

QTEST_GUILESS_MAIN(TestLocalChatBackend)
#include "tst_localchatbackend.moc"
