/*
 * Checks that SseLineSplitter gives the same lines however a body is cut into chunks, and that the
 * bytes it reports add up to the body's length. splitInPieces feeds the slices between the cut
 * offsets, then the tail, then calls finish. The first test tries no cuts, every ordered pair of
 * cuts and a cut at every byte. The second feeds fixed-size chunks and sums each line's length and
 * ending length through the callback.
 */
#include "stylist/sselinesplitter.h"

#include <QTest>

// Lines come out the same however the bytes are cut into chunks.
class TestSseLineSplitter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameLinesForEveryCut_data();
    void sameLinesForEveryCut();
    void endingsCountEveryByte_data();
    void endingsCountEveryByte();
};

namespace {
// Cuts must be ascending offsets from 0 to the body's size. Equal cuts feed an empty slice: for
// "ab\n", cuts {1, 1} feed "a", "", then "b\n".
QList<QByteArray> splitInPieces(const QByteArray &body, const QList<qsizetype> &cuts)
{
    SseLineSplitter splitter;
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        lines += splitter.feed(QByteArrayView(body).sliced(from, cut - from));
        from = cut;
    }
    lines += splitter.feed(QByteArrayView(body).sliced(from));
    // finish hands on a last line that has no ending, such as "e" in the "mixed, last line open"
    // row.
    lines += splitter.finish();
    return lines;
}
} // namespace

void TestSseLineSplitter::sameLinesForEveryCut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("line feeds") << QByteArray("data: a\n\ndata: b\n")
                                << QList<QByteArray>{"data: a", "", "data: b"};
    QTest::newRow("CRLF") << QByteArray("data: a\r\n\r\ndata: b\r\n")
                          << QList<QByteArray>{"data: a", "", "data: b"};
    QTest::newRow("lone CR") << QByteArray("data: a\r\rdata: b\r")
                             << QList<QByteArray>{"data: a", "", "data: b"};
    QTest::newRow("mixed, last line open")
        << QByteArray("a\nb\r\nc\rd\r\n\r\ne") << QList<QByteArray>{"a", "b", "c", "d", "", "e"};
    // CR then LF is one ending even when split across chunks, so only the second LF ends an empty
    // line.
    QTest::newRow("CR then LF then LF is two lines")
        << QByteArray("x\r\n\ny") << QList<QByteArray>{"x", "", "y"};
    QTest::newRow("multi-byte text") << QByteArray("data: \xf0\x9f\x8c\xbf \xc3\xa9\n")
                                     << QList<QByteArray>{"data: \xf0\x9f\x8c\xbf \xc3\xa9"};
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
}

void TestSseLineSplitter::sameLinesForEveryCut()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(splitInPieces(body, {}), lines);
    // Since j starts at i and both run to the size, equal cuts and cuts at either end are covered.
    for (qsizetype i = 0; i <= body.size(); ++i) {
        for (qsizetype j = i; j <= body.size(); ++j)
            QCOMPARE(splitInPieces(body, {i, j}), lines);
    }
    QList<qsizetype> everyByte;
    for (qsizetype i = 0; i <= body.size(); ++i)
        everyByte << i;
    QCOMPARE(splitInPieces(body, everyByte), lines);
}

// Each line and its ending, as handed on, add up to the bytes that arrived,
// however the chunks cut them: a budget that counts them counts the wire.
void TestSseLineSplitter::endingsCountEveryByte_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("blank CR LF lines") << QByteArray("\r\n\r\n\r\n\r\n\n");
    QTest::newRow("events ended by CR LF") << QByteArray("data: a\r\n\r\ndata: b\r\n\r\n\n");
    QTest::newRow("every kind of ending") << QByteArray("a\nb\r\nc\rd\r\n\r\n\r\r\ne\n");
}

void TestSseLineSplitter::endingsCountEveryByte()
{
    QFETCH(QByteArray, body);
    for (qsizetype chunk = 1; chunk <= body.size(); ++chunk) {
        SseLineSplitter splitter;
        qsizetype counted = 0;
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            // The min trims the final chunk: a body of 5 bytes with chunk 2 feeds 2, 2, then 1
            // byte.
            splitter.feed(QByteArrayView(body).sliced(at, std::min(chunk, body.size() - at)),
                          [&](QByteArrayView line, qsizetype ending) {
                              counted += line.size() + ending;
                              return true;
                          });
        }
        // Every row ends with a line feed, so nothing should be held back; otherwise counted would
        // fall short of the body's size.
        QVERIFY(splitter.finish().isEmpty());
        QCOMPARE(counted, body.size());
    }
}

QTEST_GUILESS_MAIN(TestSseLineSplitter)
#include "tst_sselinesplitter.moc"
