/*
 * Pins down readerFailureText, which turns a caught exception_ptr into one plain sentence. The
 * data rows cover a StylistError whose own message passes through and TransportError codes that
 * map to a few fixed sentences. Anything else falls back to a generic sentence. The last test
 * makes real connections to a closed local port through LinkReader and WebSearch and checks that
 * both failures read as the refused-connection sentence.
 */
#include "awaittask.h"
#include "model/stylisterror.h"
#include "readers/linkreader.h"
#include "readers/readerfailure.h"
#include "readers/transporterror.h"
#include "readers/websearch.h"

#include <QTcpServer>
#include <QTest>
#include <stdexcept>

using testsupport::awaitTask;

// Registers std::exception_ptr so QTest can carry it in a data column.
Q_DECLARE_METATYPE(std::exception_ptr)

// One sentence for every way a page or a search can fail, so a card or a note
// never shows Qt's socket wording.
class TestReaderFailure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sentence_data();
    void sentence();
    void refusedConnectionReadsAsASentence();
};

void TestReaderFailure::sentence_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("reader's own sentence")
        << std::make_exception_ptr(StylistError("shop.example answered with HTTP 500."))
        << "shop.example answered with HTTP 500.";
    // A message made only of white space counts as empty and gets the generic sentence.
    QTest::newRow("empty sentence") << std::make_exception_ptr(StylistError(" "))
                                    << "Something went wrong on the way.";
    // Time-outs share one sentence; the next row shows that OperationCanceledError, with Qt's own
    // wording, maps to it too.
    QTest::newRow("time-out") << std::make_exception_ptr(
                                     TransportError(QNetworkReply::TimeoutError, "The request timed out."))
                              << "The request timed out.";
    QTest::newRow("Qt's own time-out") << std::make_exception_ptr(TransportError(
                                              QNetworkReply::OperationCanceledError, "Operation canceled"))
                                       << "The request timed out.";
    QTest::newRow("host not found") << std::make_exception_ptr(TransportError(
                                           QNetworkReply::HostNotFoundError, "Host shop.invalid not found"))
                                    << "The server couldn't be found.";
    QTest::newRow("TLS") << std::make_exception_ptr(TransportError(QNetworkReply::SslHandshakeFailedError,
                                                                   "SSL handshake failed"))
                         << "A secure connection to the server couldn't be made.";
    QTest::newRow("proxy") << std::make_exception_ptr(
                                  TransportError(QNetworkReply::ProxyNotFoundError, "Proxy not found"))
                           << "The proxy server couldn't be reached.";
    // A transport code without a sentence of its own gets the connection-failed sentence, not the
    // generic one.
    QTest::newRow("other transport") << std::make_exception_ptr(TransportError(QNetworkReply::ProtocolFailure,
                                                                               "Protocol failure"))
                                     << "The connection failed.";
    // An exception that is neither StylistError nor TransportError gets the generic sentence; its
    // own text is never shown.
    QTest::newRow("anything else") << std::make_exception_ptr(std::runtime_error("bad_alloc somewhere"))
                                   << "Something went wrong on the way.";
}

void TestReaderFailure::sentence()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, text);
    QCOMPARE(readerFailureText(error), text);
}

void TestReaderFailure::refusedConnectionReadsAsASentence()
{
    // A port nobody listens on any more.
    QTcpServer probe;
    // Listening on port 0 picks a free port; closing it straight away leaves a port that refuses
    // connections.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/p").arg(port));

    // The exception is caught as it leaves awaitTask, so the same mapping can be applied to it as
    // to any reader failure.
    std::exception_ptr page;
    try {
        awaitTask(LinkReader::read(url));
    } catch (...) {
        page = std::current_exception();
    }
    QVERIFY(page);
    QCOMPARE(readerFailureText(page), QStringLiteral("The server refused the connection."));

    std::exception_ptr search;
    try {
        // The search is pointed at the same closed address, so it must fail with the same
        // sentence.
        awaitTask(WebSearch::search(QStringLiteral("coat"), 6, {}, url));
    } catch (...) {
        search = std::current_exception();
    }
    QVERIFY(search);
    QCOMPARE(readerFailureText(search), QStringLiteral("The server refused the connection."));
}

QTEST_GUILESS_MAIN(TestReaderFailure)
#include "tst_readerfailure.moc"
