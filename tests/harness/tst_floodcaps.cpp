#include "model/answerlimits.h"
#include "modelserverthread.h"
#include "readers/webfetch.h"
#include "scriptedmodelserver.h"
#include "stylist/localmodelclient.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using R = HttpTestServer::Response;

// A server that floods each capped read as fast as loopback takes it: the
// read stops at its cap, and the reading process never holds much more than
// the cap. Each read runs in a child process (floodchild) so that its
// memory peak is its own.
class TestFloodCaps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void floodsStopAtTheCap_data();
    void floodsStopAtTheCap();
};

namespace {
QByteArray eventLine(const char *field, int bytes)
{
    const QJsonObject delta{{QString::fromLatin1(field), QString(bytes, QLatin1Char('w'))}};
    const QJsonObject event{
        {QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("delta"), delta}}}}};
    return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
}
} // namespace

void TestFloodCaps::floodsStopAtTheCap_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<R>("reply");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QString>("outcome");
    // The least the server sends before the read stops: the cap, or for a
    // whole answer (held as UTF-16, sent as one-byte UTF-8) half of it.
    QTest::addColumn<qint64>("floor");

    const QString tooLarge = QStringLiteral("Your local model sent back a reply too large to read.");
    const QByteArray filler(64 * 1024, 'x');
    QTest::newRow("model list") << "models"
                                << R::endless(200, "{\"data\":[",
                                              QByteArray("{\"id\":\"m\"},").repeated(4096),
                                              "application/json")
                                << qint64(LocalModelClient::maxBodyBytes) << tooLarge
                                << qint64(LocalModelClient::maxBodyBytes);
    QTest::newRow("vision probe") << "probe"
                                  << R::endless(200, "{\"capabilities\":[",
                                                QByteArray("\"vision\",").repeated(4096), "application/json")
                                  << qint64(LocalModelClient::maxBodyBytes) << "none"
                                  << qint64(LocalModelClient::maxBodyBytes);
    QTest::newRow("one event line") << "chat"
                                    << R::endless(200, "data: {\"choices\":[{\"delta\":{\"content\":\"",
                                                  filler, "text/event-stream")
                                    << qint64(LocalModelClient::maxEventLineBytes) << tooLarge
                                    << qint64(LocalModelClient::maxEventLineBytes);
    // A completion's answer is a typed answer, with a cap of its own.
    QTest::newRow("endless whole answer events")
        << "complete" << R::endless(200, {}, eventLine("content", 32 * 1024), "text/event-stream")
        << qint64(answerlimits::typedAnswerBytes) << tooLarge << qint64(answerlimits::typedAnswerBytes / 2);
    QTest::newRow("endless whole reasoning events")
        << "chat" << R::endless(200, {}, eventLine("reasoning_content", 32 * 1024), "text/event-stream")
        << qint64(LocalModelClient::maxAnswerBytes) << tooLarge
        << qint64(LocalModelClient::maxAnswerBytes / 2);
    // Tool calls count against the reply's budget: one call's arguments stop
    // at their limit, the calls at the number the chat runs.
    const QByteArray arguments = "data: {\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":0,\"function\":"
                                 "{\"arguments\":\"" +
                                 QByteArray(32 * 1024, 'a') + "\"}}]}}]}\n\n";
    QTest::newRow("endless arguments of one tool call")
        << "chat" << R::endless(200, {}, arguments, "text/event-stream")
        << qint64(answerlimits::toolArgumentsLength * 2) << tooLarge
        << qint64(answerlimits::toolArgumentsLength);
    const QByteArray call = "data: {\"choices\":[{\"delta\":{\"tool_calls\":[{\"function\":"
                            "{\"name\":\"find_garments\",\"arguments\":\"{}\"}}]}}]}\n\n";
    QTest::newRow("endless tool calls")
        << "chat" << R::endless(200, {}, call.repeated(64), "text/event-stream")
        << qint64(LocalModelClient::maxEventLineBytes) << tooLarge << qint64(answerlimits::toolCalls);
    // Whole lines of 1 MiB, past what any real server sends in one event.
    constexpr qsizetype longLineBytes = 1024 * 1024;
    static_assert(longLineBytes > LocalModelClient::maxEventLineBytes);
    const QByteArray longLine = "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}],\"x\":\"" +
                                QByteArray(longLineBytes, 'x') + "\"}\n\n";
    QTest::newRow("endless long lines")
        << "chat" << R::endless(200, {}, longLine, "text/event-stream") << qint64(longLineBytes) << tooLarge
        << qint64(LocalModelClient::maxEventLineBytes);
    // Text that is not UTF-8 is read, as U+FFFD, and counts like any other;
    // a chat answer stopped at its cap is kept, cut for length.
    const QByteArray notUtf8 =
        "data: {\"choices\":[{\"delta\":{\"content\":\"" + QByteArray(32 * 1024, '\xff') + "\"}}]}\n\n";
    QTest::newRow("endless events that are not UTF-8")
        << "chat" << R::endless(200, {}, notUtf8, "text/event-stream")
        << qint64(LocalModelClient::maxAnswerBytes) << "ok" << qint64(LocalModelClient::maxAnswerBytes / 2);
    QTest::newRow("page") << "page" << R::endless(200, "<html><body>", filler, "text/html")
                          << WebFetch::pageCap << "too large" << WebFetch::pageCap;
    QTest::newRow("photo") << "photo" << R::endless(200, "\xff\xd8\xff\xe0", filler, "image/jpeg")
                           << WebFetch::photoCap << "none" << WebFetch::photoCap;
}

void TestFloodCaps::floodsStopAtTheCap()
{
    QFETCH(QString, kind);
    QFETCH(R, reply);
    QFETCH(qint64, cap);
    QFETCH(QString, outcome);
    QFETCH(qint64, floor);
    // The server floods from a thread of its own. Should the reader go on
    // past its cap, the server still stops at this much.
    constexpr qint64 floodLimit = 256 * 1024 * 1024;
    ModelServerThread server;
    server.run([&](ScriptedModelServer &s) {
        s.http().setEndlessLimit(floodLimit);
        if (kind == QLatin1String("models")) {
            s.setModelsReply(reply);
        } else if (kind == QLatin1String("probe")) {
            s.setShowReply(reply);
        } else if (kind == QLatin1String("page")) {
            s.http().route("GET", QStringLiteral("/v1/page"), reply);
        } else if (kind == QLatin1String("photo")) {
            s.http().route("GET", QStringLiteral("/v1/photo.jpg"), reply);
        } else {
            s.setChatReply(reply);
        }
    });

    QProcess child;
    child.start(QStringLiteral(THREADWELL_FLOODCHILD), {kind, server.baseURL()});
    QVERIFY(child.waitForFinished(120'000));
    QCOMPARE(child.exitCode(), 0);
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    QVERIFY(parts.size() >= 2);
    const qint64 grown = parts[0].toLongLong();
    QCOMPARE(QString::fromUtf8(parts.mid(1).join(' ')), outcome);

    qint64 sent = 0;
    server.run([&](ScriptedModelServer &s) { sent = s.http().endlessBytesWritten(); });
    QVERIFY2(sent > floor && sent < floodLimit, qPrintable(QStringLiteral("sent %1 MiB").arg(sent >> 20)));
    qInfo("sent %lld KiB; peak grew %lld KiB over a cap of %lld KiB", sent >> 10, grown >> 10, cap >> 10);
    constexpr qint64 slack = 4 * 1024 * 1024;
    QVERIFY2(
        grown < cap + slack,
        qPrintable(QStringLiteral("peak grew %1 KiB over a cap of %2 KiB").arg(grown >> 10).arg(cap >> 10)));
}

QTEST_GUILESS_MAIN(TestFloodCaps)
#include "tst_floodcaps.moc"
