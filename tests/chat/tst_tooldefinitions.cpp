/*
 * Checks the tool definitions offered to a local model. chatToolDefinitions must offer the eight
 * closet tools, plus the two web tools only when Internet access is on. toolDefinitions followed
 * by onlineToolDefinitions must equal the JSON file that initTestCase loads into m_expected, tool
 * by tool and in order. It also walks every definition to check that "additionalProperties": false
 * appears only at each tool's parameters, and that functionTool always writes a "required" array.
 */
#include "chat/tooldefinitions.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

// The tools offered to a local model, compared as parsed JSON with the
// checked-in definitions (tests/data/chat/tooldefinitions.json), written
// from the tool tables by hand: eight closet tools, then the two web tools.
class TestToolDefinitions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void offeredTools_data();
    void offeredTools();
    void definitionsMatchTheTablesOneByOne();
    void onlyTheParametersForbidOtherKeys();
    void functionToolAlwaysSendsRequired();

private:
    // Filled by initTestCase, which QtTest runs before the other slots, with the ten expected
    // definitions in file order.
    QJsonArray m_expected;
};

namespace {
// Collects function.name from each tool in order; a tool without one gives an empty name.
QStringList toolNames(const QJsonArray &tools)
{
    QStringList names;
    for (const QJsonValue &tool : tools)
        names.append(tool[QLatin1String("function")][QLatin1String("name")].toString());
    return names;
}

// Where "additionalProperties" stands, as paths of keys.
void findAdditionalProperties(const QJsonValue &value, const QString &path, QStringList *found)
{
    // Each entry found is recorded as its path, such as
    // "[0].function.parameters.additionalProperties=false". Any value other than false is written
    // as "?", and the value of a found key is itself searched too.
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            findAdditionalProperties(array[i], path + QStringLiteral("[%1]").arg(i), found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == QLatin1String("additionalProperties"))
                found->append(
                    path + QLatin1Char('.') + it.key() + QLatin1Char('=') +
                    (it.value() == QJsonValue(false) ? QStringLiteral("false") : QStringLiteral("?")));
            findAdditionalProperties(it.value(), path + QLatin1Char('.') + it.key(), found);
        }
    }
}
} // namespace

void TestToolDefinitions::initTestCase()
{
    QFile file(testsupport::dataPath(QStringLiteral("chat/tooldefinitions.json")));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QJsonParseError error;
    m_expected = QJsonDocument::fromJson(file.readAll(), &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Ten entries: the eight closet tools followed by the two web tools.
    QCOMPARE(m_expected.size(), 10);
}

void TestToolDefinitions::offeredTools_data()
{
    QTest::addColumn<bool>("internetAccess");
    QTest::addColumn<QStringList>("names");
    // The order matters because the names are compared as a list.
    const QStringList closet{"propose_garment", "add_garment", "update_garment", "find_garments",
                             "show_outfit",     "show_edit",   "show_capsule",   "remove_garment"};
    QTest::newRow("Internet off") << false << closet;
    QTest::newRow("Internet on") << true << closet + QStringList{"search_web", "read_link"};
}

void TestToolDefinitions::offeredTools()
{
    QFETCH(bool, internetAccess);
    QFETCH(QStringList, names);
    const QJsonArray tools = chatToolDefinitions(internetAccess);
    QCOMPARE(toolNames(tools), names);
    // Searching the compact serialized JSON also catches a web tool named anywhere else, such as
    // in another tool's description.
    const QByteArray wire = QJsonDocument(tools).toJson(QJsonDocument::Compact);
    QCOMPARE(wire.contains("search_web"), internetAccess);
    QCOMPARE(wire.contains("read_link"), internetAccess);
}

void TestToolDefinitions::definitionsMatchTheTablesOneByOne()
{
    // Closet tools first, then online ones, matching the order of the file.
    QJsonArray actual = toolDefinitions();
    for (const QJsonValue &tool : onlineToolDefinitions())
        actual.append(tool);
    QCOMPARE(actual.size(), m_expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const QJsonObject got = actual[i].toObject();
        const QJsonObject want = m_expected[i].toObject();
        // On a mismatch the failure names the expected tool and prints both definitions in full,
        // so the differing tool can be found without a debugger.
        if (got != want)
            QFAIL(qPrintable(QStringLiteral("%1 differs:\n%2\nexpected:\n%3")
                                 .arg(toolNames({want}).value(0),
                                      QString::fromUtf8(QJsonDocument(got).toJson()),
                                      QString::fromUtf8(QJsonDocument(want).toJson()))));
    }
}

void TestToolDefinitions::onlyTheParametersForbidOtherKeys()
{
    QStringList found;
    findAdditionalProperties(chatToolDefinitions(true), QString(), &found);
    QStringList expected;
    // One entry per tool and none elsewhere, so an additionalProperties nested deeper, or set to
    // anything but false, fails the comparison.
    for (int i = 0; i < 10; ++i)
        expected.append(QStringLiteral("[%1].function.parameters.additionalProperties=false").arg(i));
    QCOMPARE(found, expected);
}

void TestToolDefinitions::functionToolAlwaysSendsRequired()
{
    // Even with no properties and nothing required, the parameters must carry "required": [] and
    // type "object".
    const QJsonObject tool = functionTool(QStringLiteral("t"), QStringLiteral("d"), {}, {});
    const QJsonObject parameters = tool[QLatin1String("function")][QLatin1String("parameters")].toObject();
    QVERIFY(parameters.contains(QLatin1String("required")));
    QCOMPARE(parameters[QLatin1String("required")], QJsonValue(QJsonArray()));
    QCOMPARE(parameters[QLatin1String("type")].toString(), QStringLiteral("object"));
    QCOMPARE(tool[QLatin1String("type")].toString(), QStringLiteral("function"));
}

QTEST_GUILESS_MAIN(TestToolDefinitions)
#include "tst_tooldefinitions.moc"
