/*
 * Tests how LocalChatBackend::toolArguments turns a model's argument text into a JSON object, and
 * what the argument readers argText, argNumber, argList, argObjects and argOnlyTexts return from
 * such an object. readsTheModelsText decodes each row's raw UTF-8 bytes and compares the parsed
 * object with the expected one. Any text that does not parse to a single JSON object must give an
 * empty object. readersOfEachKind parses the fixed eachKind document once per row and asks every
 * reader about that row's key. Each result is rendered as a string, so a missing value shows as
 * "none", an empty string or an empty list.
 */
#include "chat/localchatbackend.h"
#include "chat/toolarguments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// What a tool call's arguments hold as the model's text is read, and what
// each reader the tools use gives of them.
class TestToolArguments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheModelsText_data();
    void readsTheModelsText();
    void readersOfEachKind_data();
    void readersOfEachKind();
};

namespace {

// Quotes a present text and writes none for an absent one, so an empty text, shown as two quotes,
// stays distinct from no text at all.
QString shown(const std::optional<QString> &text)
{
    return text ? QLatin1Char('"') + *text + QLatin1Char('"') : QStringLiteral("none");
}

// Joins the compact JSON of each object with ';'. An empty list gives an empty string, which is
// what the rows expect when a reader finds no objects.
QString shown(const QList<QJsonObject> &objects)
{
    QStringList texts;
    for (const QJsonObject &object : objects)
        texts.append(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    return texts.join(QLatin1Char(';'));
}

// Holds one value of each JSON kind under its own key, and each reader row names one of these
// keys. "l" mixes texts with a number and a null, "texts" holds only texts, and "mixed" puts a
// text after an object.
const QByteArray eachKind = R"({"t":"x","e":"","n":40,"f":-1.25,"z":-0,"zf":-0.0,"b":true,"no":false,
    "nul":null,"l":["a","",3,"b",null],"texts":["a","","b"],"objs":[{"k":1,"s":"v"},{"k":[2]}],
    "mixed":[{"k":1},"x"],"o":{"t":"y"}})";

} // namespace

void TestToolArguments::readsTheModelsText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QJsonObject>("expected");

    // U+FEFF, used to build the expected texts of the byte-order-mark rows.
    const QChar bom(0xFEFF);
    QTest::newRow("escapes")
        << QByteArray(R"({"t":"a\"b\\c\/d\b\f\n\r\t\u00e9\ud83d\ude00 \u0000 end","l":["\u0067a","g\tb"]})")
        << QJsonObject{{"t", QStringLiteral("a\"b\\c/d\b\f\n\r\t\u00e9\U0001F600 ") + QChar(0) + " end"},
                       {"l", QJsonArray{"ga", "g\tb"}}};
    // A lone half of a pair reads as U+FFFD, its neighbours intact.
    QTest::newRow("a lone surrogate escaped") << QByteArray(R"({"t":"x\ud800y","l":["\udc00"]})")
                                              << QJsonObject{{"t", QString(u'x') + QChar(0xFFFD) + u'y'},
                                                             {"l", QJsonArray{QString(QChar(0xFFFD))}}};
    // Escapes are decoded in keys as well as in values.
    QTest::newRow("an escaped key") << QByteArray(R"({"pi\u0065ces":["ga"],"\u00e9":"accent"})")
                                    << QJsonObject{{"pieces", QJsonArray{"ga"}}, {"\u00e9", "accent"}};
    // Raw UTF-8 bytes: two-byte é and a four-byte emoji, decoded by QString::fromUtf8 in the test.
    QTest::newRow("text beyond ASCII") << QByteArray("{\"t\":\"\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80\"}")
                                       << QJsonObject{{"t", QStringLiteral("\u00e9t\u00e9 \U0001F600")}};
    // A byte-order mark inside a text that holds an escape is a character of
    // it, wherever it stands.
    QTest::newRow("a byte-order mark opening a text")
        << QByteArray("{\"t\":\"\xef\xbb\xbfx\\n\",\"l\":[\"\xef\xbb\xbf\\t\"]}")
        << QJsonObject{{"t", QString(bom) + QStringLiteral("x\n")}, {"l", QJsonArray{QString(bom) + u'\t'}}};
    QTest::newRow("a byte-order mark right after an escape")
        << QByteArray("{\"t\":\"a\\n\xef\xbb\xbf"
                      "b\",\"u\":\"\\u0041\xef\xbb\xbf\"}")
        << QJsonObject{{"t", QStringLiteral("a\n") + bom + u'b'}, {"u", QStringLiteral("A") + bom}};
    // Here the text holds no escape at all, and the mark is still kept.
    QTest::newRow("a byte-order mark inside a text") << QByteArray("{\"t\":\"a\xef\xbb\xbf"
                                                                   "b\"}")
                                                     << QJsonObject{{"t", QStringLiteral("a") + bom + u'b'}};
    QTest::newRow("a byte-order mark escaped")
        << QByteArray(R"({"t":"\ufeffx"})") << QJsonObject{{"t", QString(bom) + u'x'}};
    // The last value wins even when it changes kind (array "l" becomes text "x"), and the same
    // rule holds inside nested objects.
    QTest::newRow("a repeated key: the last counts")
        << QByteArray(R"({"t":"first","l":["a"],"t":"second","l":"x","items":[{"piece":"a","piece":"b"}]})")
        << QJsonObject{{"t", "second"}, {"l", "x"}, {"items", QJsonArray{QJsonObject{{"piece", "b"}}}}};
    // Spaces, tabs, CR and LF are accepted before, between and after every token.
    QTest::newRow("spaces around every token")
        << QByteArray(" \n{ \"l\" : [ \"a\" , 1 ] ,\t\"t\" : \"x\" }\r\n ")
        << QJsonObject{{"l", QJsonArray{"a", 1}}, {"t", "x"}};
    QTest::newRow("empty object") << QByteArray("{}") << QJsonObject();
    // A byte-order mark before the opening brace does not stop the object from being read.
    QTest::newRow("a byte-order mark before it")
        << QByteArray("\xef\xbb\xbf{\"t\":\"x\"}") << QJsonObject{{"t", "x"}};
    // 12345678901234567 is above 2^53 (9007199254740992), so a double would round it. The expected
    // values are qint64, so the digits must survive exactly.
    QTest::newRow("long numbers")
        << QByteArray(R"({"i":12345678901234567,"f":0.123456789012345,"m":-1234567890123456})")
        << QJsonObject{
               {"i", qint64(12345678901234567)}, {"f", 0.123456789012345}, {"m", qint64(-1234567890123456)}};
    // 1e2 must compare equal to the integer 100.
    QTest::newRow("a number with an exponent")
        << QByteArray(R"({"n":1e2,"t":"x"})") << QJsonObject{{"n", 100}, {"t", "x"}};
    // Past the qint64 range the number is read as a double rather than rejected.
    QTest::newRow("an integer past 64 bits")
        << QByteArray(R"({"n":123456789012345678901234})") << QJsonObject{{"n", 123456789012345678901234.0}};
    // A raw tab inside a string is accepted as is, although strict JSON requires control
    // characters to be escaped.
    QTest::newRow("a tab inside a text") << QByteArray("{\"t\":\"a\tb\"}") << QJsonObject{{"t", "a\tb"}};
    QTest::newRow("a line break inside a key")
        << QByteArray("{\"t\nx\":\"a\"}") << QJsonObject{{"t\nx", "a"}};
    QTest::newRow("a control character inside a text")
        << QByteArray("{\"t\":\"a\x01\"}") << QJsonObject{{"t", "a\x01"}};
    // An escape JSON does not have reads as the character escaped.
    QTest::newRow("an escape JSON does not have")
        << QByteArray(R"({"t":"\x41"})") << QJsonObject{{"t", "x41"}};
    // \q reads as q, as in the row above, even in the last element of a list.
    QTest::newRow("a bad escape in an element no reader reaches")
        << QByteArray(R"({"l":["a","b","c","\q"]})") << QJsonObject{{"l", QJsonArray{"a", "b", "c", "q"}}};
    // The expected nesting is built by Qt's own parser from 40 brackets, so the comparison does
    // not depend on how the nesting is written out.
    const QJsonValue nested = QJsonDocument::fromJson(QByteArray(40, '[') + QByteArray(40, ']')).array();
    QTest::newRow("nested deeply") << QByteArray(R"({"t":"x","deep":)") + QByteArray(40, '[') +
                                          QByteArray(40, ']') + "}"
                                   << QJsonObject{{"t", "x"}, {"deep", nested}};

    // None of these is an object: the call gets no arguments.
    QTest::newRow("a number past a double") << QByteArray(R"({"n":1e400})") << QJsonObject();
    QTest::newRow("a short unicode escape") << QByteArray(R"({"t":"\u00e"})") << QJsonObject();
    // 2000 levels of brackets are rejected as a whole, unlike the 40 of the row above.
    QTest::newRow("nested past Qt's limit")
        << QByteArray(R"({"deep":)") + QByteArray(2000, '[') + QByteArray(2000, ']') + "}" << QJsonObject();
    QTest::newRow("an array") << QByteArray(R"([{"t":"x"}])") << QJsonObject();
    QTest::newRow("a bare value") << QByteArray("42") << QJsonObject();
    // An empty text gives an empty object and no failure.
    QTest::newRow("empty text") << QByteArray() << QJsonObject();
    QTest::newRow("not JSON") << QByteArray("t=x") << QJsonObject();
    QTest::newRow("cut off") << QByteArray(R"({"t":"x)") << QJsonObject();
    // A second object after the first makes the whole text invalid; the first is not read on its
    // own.
    QTest::newRow("more after the object") << QByteArray(R"({"t":"x"} {"t":"y"})") << QJsonObject();
    QTest::newRow("a trailing comma") << QByteArray(R"({"l":["a",],"t":"x"})") << QJsonObject();
    QTest::newRow("a misspelt literal") << QByteArray(R"({"b":tru,"t":"x"})") << QJsonObject();
}

void TestToolArguments::readsTheModelsText()
{
    QFETCH(QByteArray, text);
    QFETCH(QJsonObject, expected);
    // The bytes are decoded here because toolArguments takes a QString.
    QCOMPARE(LocalChatBackend::toolArguments(QString::fromUtf8(text)), expected);
}

void TestToolArguments::readersOfEachKind_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("firstTwo");
    QTest::addColumn<QString>("objects");
    QTest::addColumn<QString>("firstObject");
    QTest::addColumn<QStringList>("firstTwoOfOnlyTexts");

    // An empty list, for readers that find nothing.
    const QStringList none;
    QTest::newRow("text") << "t"
                          << R"("x")"
                          << "none" << none << none << ""
                          << "" << none;
    // A present but empty string counts as no text for argText.
    QTest::newRow("empty text") << "e"
                                << "none"
                                << "none" << none << none << ""
                                << "" << none;
    QTest::newRow("whole number") << "n"
                                  << "none"
                                  << "40" << none << none << ""
                                  << "" << none;
    QTest::newRow("fraction") << "f"
                              << "none"
                              << "-1.25" << none << none << ""
                              << "" << none;
    // Both minus zeros are expected to print as "0", not "-0".
    QTest::newRow("minus zero") << "z"
                                << "none"
                                << "0" << none << none << ""
                                << "" << none;
    QTest::newRow("minus zero as a fraction") << "zf"
                                              << "none"
                                              << "0" << none << none << ""
                                              << "" << none;
    // Booleans and null give nothing to any reader.
    QTest::newRow("true") << "b"
                          << "none"
                          << "none" << none << none << ""
                          << "" << none;
    QTest::newRow("false") << "no"
                           << "none"
                           << "none" << none << none << ""
                           << "" << none;
    QTest::newRow("null") << "nul"
                          << "none"
                          << "none" << none << none << ""
                          << "" << none;
    // argList keeps the texts, including the empty one, and skips 3 and null, and a limit of 2
    // keeps the first two. argOnlyTexts gives nothing because the array holds other kinds.
    QTest::newRow("list of texts and others")
        << "l"
        << "none"
        << "none" << QStringList{"a", "", "b"} << QStringList{"a", ""} << ""
        << "" << none;
    // With texts alone, argOnlyTexts answers like argList with the same limit.
    QTest::newRow("list of texts only") << "texts"
                                        << "none"
                                        << "none" << QStringList{"a", "", "b"} << QStringList{"a", ""} << ""
                                        << "" << QStringList{"a", ""};
    // argObjects returns both objects, its limit of 1 keeps only the first, and argList finds no
    // texts.
    QTest::newRow("list of objects") << "objs"
                                     << "none"
                                     << "none" << none << none << R"({"k":1,"s":"v"};{"k":[2]})"
                                     << R"({"k":1,"s":"v"})" << none;
    // argList picks out the one text, while argObjects gives nothing for an array that mixes a
    // text with its object.
    QTest::newRow("objects and a text") << "mixed"
                                        << "none"
                                        << "none" << QStringList{"x"} << QStringList{"x"} << ""
                                        << "" << none;
    // A nested object is not read by any of these readers.
    QTest::newRow("object") << "o"
                            << "none"
                            << "none" << none << none << ""
                            << "" << none;
    QTest::newRow("missing") << "missing"
                             << "none"
                             << "none" << none << none << ""
                             << "" << none;
}

void TestToolArguments::readersOfEachKind()
{
    QFETCH(QString, key);
    const QJsonObject arguments = LocalChatBackend::toolArguments(QString::fromUtf8(eachKind));
    // Guards against a parse failure, which would otherwise make every row pass by finding
    // nothing.
    QVERIFY(!arguments.isEmpty());

    const std::optional<double> number = argNumber(key, arguments);
    QTEST(shown(argText(key, arguments)), "text");
    // 17 significant digits show a double in full, so a rounded or changed value cannot compare
    // equal by accident.
    QTEST(number ? QString::number(*number, 'g', 17) : QStringLiteral("none"), "number");
    QTEST(argList(key, arguments), "list");
    QTEST(argList(key, arguments, 2), "firstTwo");
    QTEST(shown(argObjects(key, arguments)), "objects");
    QTEST(shown(argObjects(key, arguments, 1)), "firstObject");
    // Renders the readers' answers, limits included, for comparison with the row.
    QTEST(argOnlyTexts(key, arguments, 2), "firstTwoOfOnlyTexts");
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestToolArguments)
#include "tst_toolarguments.moc"
