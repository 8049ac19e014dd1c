/*
 * Checks that GenerationSchema renders the exact JSON Schema text each case expects. Properties
 * appear in the order they are given, the "required" list names only properties not marked
 * optional, "additionalProperties" is always false, and an empty description leaves out the
 * description key. A string list becomes an array of strings, and a record property or list of
 * records embeds the record's own object schema. Each data row pairs a shared schema with its
 * expected text, and the test compares the two character for character. A last test shows that a
 * record property without its element schema renders nothing.
 */
#include "stylist/generationschema.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Property = GenerationSchema::Property;
using SchemaPtr = std::shared_ptr<const GenerationSchema>;
// QTest columns can carry only registered metatypes, so the shared pointer type is declared here
// for addColumn and QFETCH.
Q_DECLARE_METATYPE(SchemaPtr)

class TestGenerationSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jsonSchema_data();
    void jsonSchema();
    void recordWithoutItsSchemaIsMalformed();
};

namespace {
// Builds a schema as a shared pointer to const, which is the type the "schema" column holds.
SchemaPtr schema(const QString &typeName, const QList<Property> &properties)
{
    return std::make_shared<const GenerationSchema>(typeName, properties);
}

// A small record reused by the list and nested rows: "title" is required and has a description,
// while "note" is optional and has none, so its rendered schema is lookJson with
// "required":["title"].
GenerationSchema look()
{
    return GenerationSchema(QStringLiteral("Look"),
                            {Property::string(QStringLiteral("title"), QStringLiteral("Short title")),
                             Property::string(QStringLiteral("note"), {}).asOptional()});
}
} // namespace

void TestGenerationSchema::jsonSchema_data()
{
    QTest::addColumn<SchemaPtr>("schema");
    QTest::addColumn<QString>("json");

    // The optional "b" is listed first and stays first in "properties", so order follows the given
    // list and is not sorted; only "a" appears in "required".
    QTest::newRow("optional properties are not required, in order")
        << schema(QStringLiteral("T"),
                  {Property::string(QStringLiteral("b"), QStringLiteral("B")).asOptional(),
                   Property::string(QStringLiteral("a"), QStringLiteral("A"))})
        << QStringLiteral(R"({"type":"object","properties":{"b":{"type":"string","description":"B"},)"
                          R"("a":{"type":"string","description":"A"}},"required":["a"],)"
                          R"("additionalProperties":false})");
    // Passing an empty description leaves no "description" key, and a string list renders as an
    // array whose "items" is a string schema.
    QTest::newRow("no description, a list without counts")
        << schema(QStringLiteral("T"), {Property::stringList(QStringLiteral("tags"), {})})
        << QStringLiteral(
               R"({"type":"object","properties":{"tags":{"type":"array","items":{"type":"string"}}},)"
               R"("required":["tags"],"additionalProperties":false})");
    // When every property is optional, the text still carries "required":[] rather than dropping
    // the key.
    QTest::newRow("nothing required")
        << schema(QStringLiteral("T"), {Property::string(QStringLiteral("q"), {}).asOptional()})
        << QStringLiteral(R"({"type":"object","properties":{"q":{"type":"string"}},"required":[],)"
                          R"("additionalProperties":false})");

    // The text stops before its closing brace. The nested row adds the property's description
    // inside this same object, while the list row first closes it as "items" and then puts the
    // description on the array property.
    const QString lookJson = QStringLiteral(
        R"({"type":"object","properties":{"title":{"type":"string","description":"Short title"},)"
        R"("note":{"type":"string"}},"required":["title"],"additionalProperties":false)");
    QTest::newRow("list of records")
        << schema(
               QStringLiteral("T"),
               {Property::objectList(QStringLiteral("looks"), QStringLiteral("Looks"), look()).asOptional()})
        << QStringLiteral(R"({"type":"object","properties":{"looks":{"type":"array","items":)") + lookJson +
               QStringLiteral(R"(},"description":"Looks"}},"required":[],"additionalProperties":false})");
    QTest::newRow("nested record")
        << schema(QStringLiteral("T"),
                  {Property::object(QStringLiteral("main"), QStringLiteral("The look"), look())})
        << QStringLiteral(R"({"type":"object","properties":{"main":)") + lookJson +
               QStringLiteral(
                   R"(,"description":"The look"}},"required":["main"],"additionalProperties":false})");
}

void TestGenerationSchema::jsonSchema()
{
    QFETCH(SchemaPtr, schema);
    QFETCH(QString, json);
    // value_or turns a failed render into an empty string, so a missing text fails the comparison
    // instead of dereferencing an empty optional.
    QCOMPARE(schema->jsonSchemaText().value_or(QString()), json);
    // And it is JSON a server reads.
    QVERIFY(!QJsonDocument::fromJson(json.toUtf8()).isNull());
}

void TestGenerationSchema::recordWithoutItsSchemaIsMalformed()
{
    // An object property whose elements pointer is reset has no record schema to embed.
    Property record = Property::object(QStringLiteral("main"), {}, look());
    record.elements.reset();
    // jsonSchemaText gives an empty optional for this schema, so the negated check passes only
    // when no text at all is produced.
    QVERIFY(!GenerationSchema(QStringLiteral("T"), {record}).jsonSchemaText());
}

QTEST_GUILESS_MAIN(TestGenerationSchema)
#include "tst_generationschema.moc"
