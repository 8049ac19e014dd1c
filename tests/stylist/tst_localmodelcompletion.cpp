/*
 * Tests the client's JSON chat completion against a scripted local server, checking the request
 * body it builds, how photos become image parts, and how the streamed answer ends. Fixture photos
 * are written as JPEG files into a temporary directory, optionally carrying an EXIF orientation
 * tag. A helper runs each completion with fixed prompts, model and temperature. A message handler
 * installed for each test collects log lines, so tests can check the one summary line a completion
 * writes and that the API key never appears in any line.
 */
#include "awaittask.h"
#include "scriptedmodelserver.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

using testsupport::awaitTask;
using Mode = LocalModelClient::JSONMode;

// Lets the data-driven tests put a reply format into a QTest column and fetch it with QFETCH.
Q_DECLARE_METATYPE(LocalModelClient::JSONMode)

// The JSON completion: its request body for each reply format and with
// photos, the photos' data addresses, and how the streamed answer ends.
class TestLocalModelCompletion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once to check that the temporary directory was created.
    void initTestCase();
    // Runs before each test function and each data row, giving every row empty logs.
    void init();
    void cleanup();
    void replyFormatInTheBody_data();
    void replyFormatInTheBody();
    void photosBecomeImageParts();
    void rotatedPhotoArrivesUprightAndSmall();
    void imageDataURLSizes_data();
    void imageDataURLSizes();
    void answersAndEmptyAnswers_data();
    void answersAndEmptyAnswers();
    void rejectedReplyFormatKeepsItsStatus();
    void keyIsNeverLogged();

private:
    // Writes the image as a JPEG into the temporary directory and returns its path, inserting an
    // orientation tag when one is given.
    QString jpeg(const QString &name, const QImage &image, std::optional<quint16> orientation = std::nullopt);
    // Holds every fixture file; the directory and its files are deleted with the test object.
    QTemporaryDir m_dir;
};

namespace {
// Lines of the model category; photos are decoded on the thread pool, so
// other lines may come from any thread.
QStringList g_log;
// Lines from every category; the key test scans them all.
QStringList g_allLines;
// Guards both lists, since the handler may run on several threads at once.
QMutex g_logMutex;

// Message handler: each line is prefixed with its category so it can be compared whole, e.g.
// "threadwell.model: chat done: ...".
void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    const QString line = QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
    QMutexLocker lock(&g_logMutex);
    g_allLines << line;
    // Only this category reaches g_log, so a test can expect exactly one line there while lines
    // from Qt's own categories are ignored.
    if (qstrcmp(context.category, "threadwell.model") == 0)
        g_log << line;
}

// A minimal EXIF block (big-endian TIFF, one IFD entry) carrying the
// orientation tag, placed right after the JPEG's start marker.
QByteArray withOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"    // "MM", 42, IFD at 8
                                          "0001"                // one entry
                                          "011200030000000100") // orientation, SHORT, 1 value
                      + char(orientation) +
                      QByteArray::fromHex("0000"
                                          "00000000");
    // The APP1 payload is the six-byte Exif header followed by the TIFF block.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1 = QByteArray::fromHex("ffe1");
    // A JPEG segment's length counts its own two length bytes but not the marker, hence the added
    // 2; it is written big-endian as two bytes.
    const int length = payload.size() + 2;
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += payload;
    // The first two bytes are the JPEG start-of-image marker, so the APP1 segment lands straight
    // after it.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Returns a null image when the URL is not a base64 JPEG data URL, so a PNG or other type sent on
// the wire fails the size checks.
QImage decodeDataURL(const QString &url)
{
    const QString prefix = QStringLiteral("data:image/jpeg;base64,");
    if (!url.startsWith(prefix))
        return {};
    return QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "JPEG");
}

// Left half in one colour and right half in the other; with an odd width the right half is one
// column wider, e.g. 341 wide gives columns 170 to 340.
QImage halves(int width, int height, QColor left, QColor right)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixelColor(x, y, right);
    return image;
}

// JPEG is lossy, so colours are compared within 40 per channel rather than exactly.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Each call makes a new client on the server's base URL and blocks until the task finishes,
// returning the answer or throwing what the task throws.
QString complete(ScriptedModelServer &server, const QStringList &images, const Mode &mode,
                 LocalModelClient::OnThought onThought = {}, const QString &key = {})
{
    const auto client = LocalModelClient::make(server.baseURL(), key);
    return awaitTask(client->complete(QStringLiteral("Answer in JSON."), QStringLiteral("Read this photo."),
                                      images, mode, QStringLiteral("llava"), 0.3, std::move(onThought)));
}
} // namespace

QString TestLocalModelCompletion::jpeg(const QString &name, const QImage &image,
                                       std::optional<quint16> orientation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // High quality keeps the colour halves close to their source after decoding.
    writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write the fixture");
    if (orientation)
        bytes = withOrientation(bytes, *orientation);
    // The file is opened and written without checking; a failed write shows up later as an
    // unreadable photo.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

void TestLocalModelCompletion::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestLocalModelCompletion::init()
{
    g_log.clear();
    g_allLines.clear();
    // Installed per test so the handler only captures lines from the test running.
    qInstallMessageHandler(capture);
}

void TestLocalModelCompletion::cleanup()
{
    // Restores Qt's default handler so lines after the test are not captured into stale lists.
    qInstallMessageHandler(nullptr);
}

void TestLocalModelCompletion::replyFormatInTheBody_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QByteArray>("responseFormat"); // JSON; empty: no key

    const QByteArray schema =
        R"({"type":"object","properties":{"name":{"type":"string"}},"required":["name"]})";
    // An empty expected format means the body must not have a response_format key at all.
    QTest::newRow("none") << Mode::none() << QByteArray();
    QTest::newRow("object") << Mode::object() << QByteArray(R"({"type":"json_object"})");
    QTest::newRow("schema") << Mode::schema("GenPhotoRead", schema)
                            << R"({"type":"json_schema","json_schema":{"name":"GenPhotoRead","schema":)" +
                                   schema + "}}";
    // A JSON array is accepted as a schema and passed through as is.
    QTest::newRow("schema that is a list")
        << Mode::schema("L", "[1,2]")
        << QByteArray(R"({"type":"json_schema","json_schema":{"name":"L","schema":[1,2]}})");
    // A schema that does not parse, or that parses to a bare string or number, falls back to the
    // plain JSON-object format rather than failing the request.
    QTest::newRow("schema not JSON") << Mode::schema("X", "{type: object")
                                     << QByteArray(R"({"type":"json_object"})");
    QTest::newRow("schema a bare text")
        << Mode::schema("X", "\"object\"") << QByteArray(R"({"type":"json_object"})");
    QTest::newRow("schema a number") << Mode::schema("X", "42") << QByteArray(R"({"type":"json_object"})");
}

void TestLocalModelCompletion::replyFormatInTheBody()
{
    QFETCH(Mode, mode);
    QFETCH(QByteArray, responseFormat);
    ScriptedModelServer server;
    server.queueStream(SseScript().content("{\"name\":\"x\"}").done());
    // With no photos the user message content stays a plain string, as the messages comparison
    // below expects.
    QCOMPARE(complete(server, {}, mode), QStringLiteral("{\"name\":\"x\"}"));

    const QJsonObject body = server.lastChatBody();
    QCOMPARE(body.value("model").toString(), QStringLiteral("llava"));
    QCOMPARE(body.value("temperature").toDouble(), 0.3);
    QCOMPARE(body.value("stream"), QJsonValue(true));
    const QJsonArray messages{QJsonObject{{"role", "system"}, {"content", "Answer in JSON."}},
                              QJsonObject{{"role", "user"}, {"content", "Read this photo."}}};
    QCOMPARE(body.value("messages").toArray(), messages);
    if (responseFormat.isEmpty())
        QVERIFY(!body.contains("response_format"));
    else
        QCOMPARE(body.value("response_format").toObject(), QJsonDocument::fromJson(responseFormat).object());
}

void TestLocalModelCompletion::photosBecomeImageParts()
{
    const QString photo = jpeg("shirt.jpg", halves(64, 48, Qt::red, Qt::blue));
    // A file with a JPEG name but text content, and a missing path, are both expected to be
    // skipped silently.
    const QString notImage = m_dir.filePath("notes.jpg");
    QFile f(notImage);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not an image at all");
    f.close();

    ScriptedModelServer server;
    server.queueStream(SseScript().content("{}").done());
    server.queueStream(SseScript().content("{}").done());
    // Three paths go in but only the real photo becomes an image part; the second call has no
    // usable photo at all.
    complete(server, {photo, notImage, m_dir.filePath("missing.jpg")}, Mode::object());
    complete(server, {notImage}, Mode::object());

    const auto bodies = server.chatBodies();
    QCOMPARE(bodies.size(), 2);
    const QJsonArray parts = bodies[0]["messages"].toArray()[1].toObject()["content"].toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].toObject(), QJsonObject({{"type", "text"}, {"text", "Read this photo."}}));
    QCOMPARE(parts[1].toObject()["type"].toString(), QStringLiteral("image_url"));
    const QJsonObject imageURL = parts[1].toObject()["image_url"].toObject();
    // The image part carries only a url key, with no detail or other fields.
    QCOMPARE(imageURL.keys(), QStringList{"url"});
    QVERIFY(imageURL["url"].toString().startsWith("data:image/jpeg;base64,"));
    // The 64×48 photo is under the size limit, so it arrives at its stored size.
    QCOMPARE(decodeDataURL(imageURL["url"].toString()).size(), QSize(64, 48));

    // Every photo skipped: still a list, holding the text part alone.
    const QJsonValue onlyText = bodies[1]["messages"].toArray()[1].toObject()["content"];
    QVERIFY(onlyText.isArray());
    QCOMPARE(onlyText.toArray(), QJsonArray{QJsonObject({{"type", "text"}, {"text", "Read this photo."}})});
}

void TestLocalModelCompletion::rotatedPhotoArrivesUprightAndSmall()
{
    // Stored 4096×1024 with red on the left; the tag says "turn 90° clockwise
    // to show", so upright it is 1024×4096 with red on top.
    const QString photo = jpeg("rotated.jpg", halves(4096, 1024, Qt::red, Qt::blue), 6);
    ScriptedModelServer server;
    server.queueStream(SseScript().content("{}").done());
    complete(server, {photo}, Mode::object());

    const QJsonArray parts = server.lastChatBody()["messages"].toArray()[1].toObject()["content"].toArray();
    const QImage sent = decodeDataURL(parts[1].toObject()["image_url"].toObject()["url"].toString());
    // Upright 1024×4096 is scaled so its longest side is 1024: 1024 × 1024/4096 = 256 wide, 4096 ×
    // 1024/4096 = 1024 tall.
    QCOMPARE(sent.size(), QSize(256, 1024));
    // Sampled ten pixels in from the top and bottom edges, away from the boundary where JPEG blurs
    // the two colours.
    QVERIFY(near(sent.pixelColor(128, 10), Qt::red));
    QVERIFY(near(sent.pixelColor(128, 1013), Qt::blue));
}

void TestLocalModelCompletion::imageDataURLSizes_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("maxPixel");
    QTest::addColumn<QSize>("sent");
    QTest::newRow("wide photo") << QSize(4096, 1024) << 1024 << QSize(1024, 256);
    // The longest side is scaled to the limit and the other rounds down: 600 × 1024/1800 = 341.3,
    // giving 341.
    QTest::newRow("tall photo") << QSize(600, 1800) << 1024 << QSize(341, 1024);
    QTest::newRow("small photo is not enlarged") << QSize(300, 200) << 1024 << QSize(300, 200);
    QTest::newRow("exactly the limit") << QSize(1024, 768) << 1024 << QSize(1024, 768);
}

void TestLocalModelCompletion::imageDataURLSizes()
{
    QFETCH(QSize, stored);
    QFETCH(int, maxPixel);
    QFETCH(QSize, sent);
    const QString photo = jpeg(QStringLiteral("p%1x%2.jpg").arg(stored.width()).arg(stored.height()),
                               halves(stored.width(), stored.height(), Qt::darkGreen, Qt::white));
    const auto url = LocalModelClient::imageDataURL(photo, maxPixel);
    QVERIFY(url);
    // The base64 must be one unbroken line to be valid inside the JSON string.
    QVERIFY(!url->contains('\n'));
    QCOMPARE(decodeDataURL(*url).size(), sent);
    // PNG in, JPEG out.
    const QString png = m_dir.filePath("p.png");
    QVERIFY(halves(stored.width(), stored.height(), Qt::red, Qt::blue).save(png));
    // A PNG of the same size must come back as a JPEG data URL of the same size; value_or turns a
    // failure into an empty URL that decodes to a null image.
    QCOMPARE(decodeDataURL(LocalModelClient::imageDataURL(png, maxPixel).value_or(QString())).size(), sent);
}

void TestLocalModelCompletion::answersAndEmptyAnswers_data()
{
    QTest::addColumn<HttpTestServer::Response>("reply");
    // Each row expects either the answer or the empty-reply error, plus the streamed pieces and
    // the single summary line.
    QTest::addColumn<QString>("answer"); // empty: the empty-reply error
    QTest::addColumn<QStringList>("thoughts");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("reasoning then answer")
        << SseScript().reasoning("look").content("{\"a\":").content("1}").done().toResponse() << "{\"a\":1}"
        << QStringList{"R:look", "A:{\"a\":", "A:1}"} << "chat done: 7 chars of answer, sawEvent=true";
    // Reasoning alone yields an empty answer, so the call throws even though events arrived.
    QTest::newRow("only reasoning")
        << SseScript().reasoning("a", "reasoning").reasoning("b").done().toResponse() << ""
        << QStringList{"R:a", "R:b"} << "chat done: 0 chars of answer, sawEvent=true";
    // A whole non-streamed JSON body has no data lines, so its content is not read and sawEvent
    // stays false.
    QTest::newRow("plain JSON body, no data lines")
        << HttpTestServer::Response::json(200, R"({"choices":[{"message":{"content":"{}"}}]})") << ""
        << QStringList{} << "chat done: 0 chars of answer, sawEvent=false";
    QTest::newRow("events without choices still count as seen")
        << SseScript().event({{"object", "chat.completion.chunk"}}).done().toResponse() << "" << QStringList{}
        << "chat done: 0 chars of answer, sawEvent=true";
    // A whole message instead of a delta is read for its content, but its reasoning_content is not
    // passed to onThought.
    QTest::newRow("whole messages: answer without thoughts")
        << SseScript()
               .message({{"content", "{\"b\":2}"}, {"reasoning_content", "unread"}})
               .done()
               .toResponse()
        << "{\"b\":2}" << QStringList{} << "chat done: 7 chars of answer, sawEvent=true";
    QTest::newRow("tool calls are not read")
        << SseScript().toolCall(0, "c", "f", "{}").content("x").done().toResponse() << "x"
        << QStringList{"A:x"} << "chat done: 1 chars of answer, sawEvent=true";
    // The thumbs-up and skin-tone modifier are two code points but are logged as one character, so
    // the count is neither bytes nor UTF-16 units.
    QTest::newRow("characters, not bytes")
        << SseScript().content("\U0001F44D\U0001F3FD").done().toResponse() << "\U0001F44D\U0001F3FD"
        << QStringList{"A:\U0001F44D\U0001F3FD"} << "chat done: 1 chars of answer, sawEvent=true";
}

void TestLocalModelCompletion::answersAndEmptyAnswers()
{
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(QString, answer);
    QFETCH(QStringList, thoughts);
    QFETCH(QString, logLine);
    ScriptedModelServer server;
    server.queueChat(reply);
    QStringList seen;
    // Tags each streamed piece with R for reasoning or A for answer so the order of both kinds can
    // be compared in one list.
    const auto onThought = [&](const QString &p, bool r) { seen << (r ? "R:" : "A:") + p; };
    try {
        // An empty expected answer means this call must throw; reaching the next line with an
        // empty answer fails the row.
        QCOMPARE(complete(server, {}, Mode::none(), onThought), answer);
        QVERIFY(!answer.isEmpty());
    } catch (const LocalModelError &e) {
        QVERIFY2(answer.isEmpty(), qPrintable(e.errorDescription()));
        QCOMPARE(e.errorDescription(), QStringLiteral("Your local model sent back an empty reply."));
    }
    QCOMPARE(seen, thoughts);
    // The summary line is written whether the call returns or throws for an empty reply.
    QCOMPARE(g_log, QStringList{"threadwell.model: " + logLine});
}

void TestLocalModelCompletion::rejectedReplyFormatKeepsItsStatus()
{
    ScriptedModelServer server;
    server.queueChat(
        ScriptedModelServer::errorReply(400, "'response_format.type' must be 'json_schema' or 'text'"));
    // Queued for the second call: content arrives before the error event, yet the call must still
    // fail.
    server.queueStream(SseScript().content("partial").errorEvent("context length exceeded"));
    try {
        complete(server, {}, Mode::object());
        QFAIL("expected a rejection");
    } catch (const LocalModelError &e) {
        // The 400 reply keeps its status and the server's message as detail instead of being
        // reported as an empty reply.
        QCOMPARE(e.kind(), LocalModelError::Kind::Http);
        QCOMPARE(e.status(), 400);
        QCOMPARE(e.detail(), QStringLiteral("'response_format.type' must be 'json_schema' or 'text'"));
    }
    try {
        complete(server, {}, Mode::object());
        QFAIL("expected the error event");
    } catch (const LocalModelError &e) {
        QCOMPARE(e.errorDescription(),
                 QStringLiteral("Your local model stopped with an error: context length exceeded"));
    }
    // Failures before the end write no log line.
    QCOMPARE(g_log, QStringList{});
}

void TestLocalModelCompletion::keyIsNeverLogged()
{
    // With every category at debug level, nothing the client or Qt's network
    // code logs carries the key.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QString key = QStringLiteral("sk-secret-7f3a");
    ScriptedModelServer server;
    server.queueStream(SseScript().content("ok").done());
    // Covers three paths that may log: a streamed answer, a 401 error reply, and the models
    // listing.
    server.queueChat(ScriptedModelServer::errorReply(401, "bad key"));
    complete(server, {}, Mode::none(), {}, key);
    QVERIFY_THROWS_EXCEPTION(LocalModelError, complete(server, {}, Mode::none(), {}, key));
    awaitTask(LocalModelClient::make(server.baseURL(), key)->models());
    QLoggingCategory::setFilterRules(QString());
    // A non-empty list shows the handler really captured output, so the scan below cannot pass
    // vacuously.
    QVERIFY(!g_allLines.isEmpty());
    for (const QString &line : std::as_const(g_allLines))
        QVERIFY2(!line.contains(key), qPrintable(line));
    // The key did reach the server in the bearer header of the first request, so its absence from
    // the log is not because it was never used.
    QCOMPARE(server.requests().first().header("Authorization"), "Bearer " + key.toUtf8());
}

// Runs the test slots under a core application with no GUI.
QTEST_GUILESS_MAIN(TestLocalModelCompletion)
#include "tst_localmodelcompletion.moc"
