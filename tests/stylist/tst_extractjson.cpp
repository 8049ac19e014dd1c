/*
 * Table-driven test of extractJSON, which pulls a JSON object's text out of a free-form answer.
 * The rows cover fenced blocks, unfenced text and answers that yield nothing. A json-labelled
 * fence wins over an earlier plain fence, and an opening fence with no closing one runs to the
 * end. Unfenced text is taken from the first '{' to the last '}'.
 */
#include "stylist/extractjson.h"

#include <QTest>

class TestExtractJSON : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extracts_data();
    void extracts();
};

void TestExtractJSON::extracts_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("json"); // "<none>" for no JSON

    QTest::newRow("json fence with prose around")
        << "Here you go:\n```json\n{\"a\":1}\n```\nHope that helps {really}."
        << "{\"a\":1}";
    QTest::newRow("plain fence") << "```\n{\"a\":2}\n```"
                                 << "{\"a\":2}";
    QTest::newRow("plain fence with upper-case language word") << "```JSON\n{\"a\":3}\n```"
                                                               << "{\"a\":3}";
    QTest::newRow("json fence later wins over an earlier plain fence")
        << "```\nnot it\n```\n```json\n{\"b\":1}\n```"
        << "{\"b\":1}";
    // With no closing fence, the result runs from the first '{' to the last '}', trailing words
    // included.
    QTest::newRow("opening fence without a closing one") << "```json {\"c\":1} trailing }"
                                                         << "{\"c\":1} trailing }";
    QTest::newRow("unfenced with prose") << "Sure! {\"d\":{\"e\":1}} Done."
                                         << "{\"d\":{\"e\":1}}";
    // Two separate objects are not split; the span covers both and the text between them.
    QTest::newRow("two objects span both") << "{\"a\":1} and {\"b\":2}"
                                           << "{\"a\":1} and {\"b\":2}";
    QTest::newRow("closing brace before opening") << "} oops {"
                                                  << "<none>";
    QTest::newRow("no braces") << "I cannot help with that."
                               << "<none>";
    QTest::newRow("empty") << ""
                           << "<none>";
    // Once a fence is present, braces outside it are ignored, so a fence with no object gives
    // nothing.
    QTest::newRow("fenced text without an object ignores braces outside the fence")
        << "{\"outside\":1}\n```json\nnothing here\n```"
        << "<none>";
    QTest::newRow("non-ASCII text kept whole") << QString::fromUtf8("{\"name\":\"Caf\u00e9 \U0001F457\"}")
                                               << QString::fromUtf8("{\"name\":\"Caf\u00e9 \U0001F457\"}");
}

void TestExtractJSON::extracts()
{
    QFETCH(QString, answer);
    QFETCH(QString, json);
    const auto got = extractJSON(answer);
    if (json == QLatin1String("<none>")) {
        // If something was extracted where nothing should be, the failure message shows it.
        QVERIFY2(!got, got ? got->constData() : "");
    } else {
        QVERIFY(got);
        QCOMPARE(QString::fromUtf8(*got), json);
    }
}

QTEST_GUILESS_MAIN(TestExtractJSON)
#include "tst_extractjson.moc"
