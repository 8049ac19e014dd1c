#include "chat/toolarguments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// A tool call's arguments read in place from the model's text give what
// Qt's parser gives, to the whole object and to every reader the tools use.
class TestToolArguments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAsQtsParser_data();
    void readsAsQtsParser();
};

namespace {

QJsonObject parsedByQt(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

QString shown(const std::optional<QString> &text)
{
    return text ? QLatin1Char('"') + *text + QLatin1Char('"') : QStringLiteral("none");
}

QString shown(const QList<ToolArguments> &objects)
{
    QStringList texts;
    for (const ToolArguments &object : objects)
        texts.append(QString::fromUtf8(QJsonDocument(object.toObject()).toJson(QJsonDocument::Compact)));
    return texts.join(QLatin1Char(';'));
}

// What each reader gives for each of `keys`, at a short limit and at none.
QStringList reads(const ToolArguments &arguments, const QStringList &keys)
{
    QStringList lines;
    for (const QString &key : keys) {
        const std::optional<double> number = argNumber(key, arguments);
        lines << key + QStringLiteral(" text ") + shown(argText(key, arguments))
              << key + QStringLiteral(" string ") + shown(arguments.string(key))
              << key + QStringLiteral(" number ") + (number ? QString::number(*number, 'g', 17) : "none")
              << key + QStringLiteral(" list ") + argList(key, arguments).join(QLatin1Char('|'))
              << key + QStringLiteral(" first two ") + argList(key, arguments, 2).join(QLatin1Char('|'))
              << key + QStringLiteral(" only texts ") + arguments.onlyStrings(key, 2).join(QLatin1Char('|'))
              << key + QStringLiteral(" objects ") + shown(argObjects(key, arguments))
              << key + QStringLiteral(" first object ") + shown(argObjects(key, arguments, 1));
    }
    return lines;
}

} // namespace

void TestToolArguments::readsAsQtsParser_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("inPlace"); // else handed to Qt's parser

    QTest::newRow("members of each kind")
        << QByteArray(R"({"t":"x","e":"","n":40,"f":-1.25,"z":-0,"zf":-0.0,"b":true,"no":false,
            "nul":null,"l":["a","",3,"b",null],"objs":[{"k":1,"s":"v"},{"k":[2]}],"mixed":[{"k":1},"x"],
            "o":{"t":"y"}})")
        << true;
    QTest::newRow("escapes")
        << QByteArray(R"({"t":"a\"b\\c\/d\b\f\n\r\t\u00e9\ud83d\ude00 \u0000 end","l":["\u0067a","g\tb"]})")
        << true;
    QTest::newRow("a lone surrogate escaped") << QByteArray(R"({"t":"x\ud800y","l":["\udc00"]})") << true;
    QTest::newRow("an escaped key") << QByteArray(R"({"pi\u0065ces":["ga"],"\u00e9":"accent"})") << true;
    QTest::newRow("text beyond ASCII")
        << QByteArray("{\"t\":\"\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80\"}") << true;
    QTest::newRow("a repeated key: the last counts")
        << QByteArray(R"({"t":"first","l":["a"],"t":"second","l":"x","items":[{"piece":"a","piece":"b"}]})")
        << true;
    QTest::newRow("spaces around every token")
        << QByteArray(" \n{ \"l\" : [ \"a\" , 1 ] ,\t\"t\" : \"x\" }\r\n ") << true;
    QTest::newRow("empty object") << QByteArray("{}") << true;
    QTest::newRow("a byte-order mark before it") << QByteArray("\xef\xbb\xbf{\"t\":\"x\"}") << true;
    QTest::newRow("numbers as long as read in place")
        << QByteArray(R"({"i":12345678901234567,"f":0.123456789012345,"m":-1234567890123456})") << true;

    QTest::newRow("a number with an exponent") << QByteArray(R"({"n":1e2,"t":"x"})") << false;
    QTest::newRow("a number past a double") << QByteArray(R"({"n":1e400})") << false;
    QTest::newRow("an integer past 64 bits") << QByteArray(R"({"n":123456789012345678901234})") << false;
    QTest::newRow("a tab inside a text") << QByteArray("{\"t\":\"a\tb\"}") << false;
    QTest::newRow("a line break inside a key") << QByteArray("{\"t\nx\":\"a\"}") << false;
    QTest::newRow("a control character inside a text") << QByteArray("{\"t\":\"a\x01\"}") << false;
    QTest::newRow("an escape JSON does not have") << QByteArray(R"({"t":"\x41"})") << false;
    QTest::newRow("a short unicode escape") << QByteArray(R"({"t":"\u00e"})") << false;
    QTest::newRow("a bad escape in an element no reader reaches")
        << QByteArray(R"({"l":["a","b","c","\q"]})") << false;
    QTest::newRow("nested deeper than read in place")
        << QByteArray(R"({"t":"x","deep":)") + QByteArray(40, '[') + QByteArray(40, ']') + "}" << false;
    QTest::newRow("nested past Qt's limit")
        << QByteArray(R"({"deep":)") + QByteArray(2000, '[') + QByteArray(2000, ']') + "}" << false;
    QTest::newRow("an array") << QByteArray(R"([{"t":"x"}])") << false;
    QTest::newRow("a bare value") << QByteArray("42") << false;
    QTest::newRow("empty text") << QByteArray() << false;
    QTest::newRow("not JSON") << QByteArray("t=x") << false;
    QTest::newRow("cut off") << QByteArray(R"({"t":"x)") << false;
    QTest::newRow("more after the object") << QByteArray(R"({"t":"x"} {"t":"y"})") << false;
    QTest::newRow("a trailing comma") << QByteArray(R"({"l":["a",],"t":"x"})") << false;
    QTest::newRow("a misspelt literal") << QByteArray(R"({"b":tru,"t":"x"})") << false;
}

void TestToolArguments::readsAsQtsParser()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, inPlace);

    const ToolArguments read = ToolArguments::fromText(QString::fromUtf8(text));
    QCOMPARE(read.readInPlace(), inPlace);
    const QJsonObject whole = parsedByQt(text);
    QCOMPARE(read.toObject(), whole);

    QStringList keys = whole.keys();
    keys << QStringLiteral("missing");
    QCOMPARE(reads(read, keys), reads(ToolArguments(whole), keys));
    const QList<ToolArguments> objects = argObjects(QStringLiteral("objs"), read);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QJsonObject built = whole.value(QStringLiteral("objs")).toArray().at(i).toObject();
        QCOMPARE(reads(objects.at(i), built.keys()), reads(ToolArguments(built), built.keys()));
    }
}

QTEST_GUILESS_MAIN(TestToolArguments)
#include "tst_toolarguments.moc"
