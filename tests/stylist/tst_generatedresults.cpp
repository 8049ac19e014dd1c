/*
 * Checks the structured answer types a local model fills in, from their generation schemas to how
 * their answers are decoded. Two lookup tables keyed by type name, one calling decodeResult<T> and
 * one returning T::generationSchema, let data rows name a type as a plain string. Rows check each
 * schema against a fixed table of properties, descriptions, limits and allowed values, and check
 * that its text keeps the table's property order. Other rows build answers with helpers and check
 * the failing path reported by ResultDecodeError, cutting to the answerlimits caps, round trips
 * through readContent<T>, and refusals raised as LocalModelError::tooLarge or DataCorrupted
 * errors.
 */
#include "model/answerlimits.h"
#include "stylist/closetlisting.h"
#include "stylist/genblockedask.h"
#include "stylist/gencapsule.h"
#include "stylist/genedit.h"
#include "stylist/genedititem.h"
#include "stylist/genlensanalysis.h"
#include "stylist/genlook.h"
#include "stylist/genoutfit.h"
#include "stylist/genphotoread.h"
#include "stylist/localmodelerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

// Each slot ending in _data fills a table of rows, and QTest then runs the slot of the same name
// once per row, reading that row's columns with QFETCH.
class TestGeneratedResults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void schemaMatchesTable_data();
    void schemaMatchesTable();
    void schemaKeepsPropertyOrder_data();
    void schemaKeepsPropertyOrder();
    void decoding_data();
    void decoding();
    void decodedValuesCarryTheAnswer();
    void generatedContentReadsBack();
    void runawayAnswersAreCutWhereRead_data();
    void runawayAnswersAreCutWhereRead();
    void entriesPastTheCapAreNotReadAsValues();
    void numbersQtRefusesFailTheAnswer_data();
    void numbersQtRefusesFailTheAnswer();
    void capHoldsFourOfTheLargestAnswerKept_data();
    void capHoldsFourOfTheLargestAnswerKept();
    void costlyTreesAreRefusedBeforeQtReadsThem_data();
    void costlyTreesAreRefusedBeforeQtReadsThem();
};

namespace {
using Decoder = std::function<void(const QByteArray &)>;

// Built once, on the first call, as a function-local static. The decoded value is thrown away,
// because callers only care whether decoding throws and with what. A name missing from the table
// yields an empty std::function, and calling that throws std::bad_function_call instead of a
// ResultDecodeError.
const QHash<QString, Decoder> &decoders()
{
    static const QHash<QString, Decoder> table{
        {QStringLiteral("GenLook"), [](const QByteArray &j) { decodeResult<GenLook>(j); }},
        {QStringLiteral("GenOutfit"), [](const QByteArray &j) { decodeResult<GenOutfit>(j); }},
        {QStringLiteral("GenEditItem"), [](const QByteArray &j) { decodeResult<GenEditItem>(j); }},
        {QStringLiteral("GenEdit"), [](const QByteArray &j) { decodeResult<GenEdit>(j); }},
        {QStringLiteral("GenCapsule"), [](const QByteArray &j) { decodeResult<GenCapsule>(j); }},
        {QStringLiteral("GenBlockedAsk"), [](const QByteArray &j) { decodeResult<GenBlockedAsk>(j); }},
        {QStringLiteral("GenLensAnalysis"), [](const QByteArray &j) { decodeResult<GenLensAnalysis>(j); }},
        {QStringLiteral("GenPhotoRead"), [](const QByteArray &j) { decodeResult<GenPhotoRead>(j); }},
    };
    return table;
}

// Maps each type name to its static generationSchema factory, so a row can get a schema from a
// string just as decoders() lets it decode one.
const QHash<QString, std::function<GenerationSchema()>> &schemas()
{
    static const QHash<QString, std::function<GenerationSchema()>> table{
        {QStringLiteral("GenLook"), &GenLook::generationSchema},
        {QStringLiteral("GenOutfit"), &GenOutfit::generationSchema},
        {QStringLiteral("GenEditItem"), &GenEditItem::generationSchema},
        {QStringLiteral("GenEdit"), &GenEdit::generationSchema},
        {QStringLiteral("GenCapsule"), &GenCapsule::generationSchema},
        {QStringLiteral("GenBlockedAsk"), &GenBlockedAsk::generationSchema},
        {QStringLiteral("GenLensAnalysis"), &GenLensAnalysis::generationSchema},
        {QStringLiteral("GenPhotoRead"), &GenPhotoRead::generationSchema},
    };
    return table;
}

// Parses the schema's JSON text with value() taken from jsonSchemaText(). Text that isn't a JSON
// object gives an empty QJsonObject, so the caller's comparisons fail instead of crashing.
QJsonObject schemaObject(const QString &type)
{
    return QJsonDocument::fromJson(schemas().value(type)().jsonSchemaText().value().toUtf8()).object();
}

// Expected description of GenLook's title, checked by the "look title" row.
const QString lookTitle = QStringLiteral("A short, warm title for the look, 3 to 6 words, sentence case");
} // namespace

// One row per property: its JSON type, the exact description and its limits.
void TestGeneratedResults::schemaMatchesTable_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("jsonType");
    // Element type of an array property, checked against items.type. Non-array rows pass an empty
    // text, which skips that check.
    QTest::addColumn<QString>("itemType"); // for arrays
    QTest::addColumn<QString>("description");
    // Read back with toInt(-1), so a schema that has no minItems key matches -1. A row with 0
    // wants the key present with the value zero.
    QTest::addColumn<int>("minItems"); // -1: none
    QTest::addColumn<int>("maxItems");
    // Expected enum values, in order. An empty list means the property must have no enum, since a
    // missing enum also reads as an empty list.
    QTest::addColumn<QStringList>("allowed");

    // Short names for the JSON type names, so each row stays on a few lines.
    const QString S = QStringLiteral("string"), I = QStringLiteral("integer"), A = QStringLiteral("array"),
                  O = QStringLiteral("object");
    // Returns the address of the row QTest::newRow creates, so each row below can stream its
    // columns in with *row(...).
    auto row = [](const char *name) { return &QTest::newRow(name); };
    *row("look title") << "GenLook"
                       << "title" << S << "" << lookTitle << -1 << -1 << QStringList();
    *row("look note") << "GenLook"
                      << "note" << S << ""
                      << "One or two sentences in a friendly voice explaining why these pieces work together"
                      << -1 << -1 << QStringList();
    *row("look pieces")
        << "GenLook"
        << "pieces" << A << I
        << "The garment numbers that make up this look. Use only numbers from the closet list. "
           "2 to 5 pieces, at most one from each category unless layering"
        << 2 << 5 << QStringList();
    *row("outfit title") << "GenOutfit"
                         << "title" << S << ""
                         << "A short, warm title for the main look, 3 to 6 words, sentence case" << -1 << -1
                         << QStringList();
    *row("outfit note")
        << "GenOutfit"
        << "note" << S << ""
        << "Two or three sentences in a friendly voice explaining the thinking behind the look" << -1 << -1
        << QStringList();
    *row("outfit pieces")
        << "GenOutfit"
        << "pieces" << A << I
        << "The garment numbers that make up the main look. Use only numbers from the closet "
           "list"
        << 2 << 5 << QStringList();
    *row("outfit alternates") << "GenOutfit"
                              << "alternates" << A << O
                              << "One or two alternate looks, each different from the main one" << 1 << 2
                              << QStringList();
    *row("edit item piece") << "GenEditItem"
                            << "piece" << I << ""
                            << "The garment number, from the closet list" << -1 << -1 << QStringList();
    *row("edit item reason") << "GenEditItem"
                             << "reason" << S << ""
                             << "A short, kind reason, under 12 words" << -1 << -1 << QStringList();
    *row("edit item flag") << "GenEditItem"
                           << "flag" << S << ""
                           << "Why it was flagged" << -1 << -1
                           << QStringList{"duplicate", "offpalette", "dormant", "orphan"};
    *row("edit title") << "GenEdit"
                       << "title" << S << ""
                       << "A short title like 'Three pieces to reconsider'" << -1 << -1 << QStringList();
    *row("edit note") << "GenEdit"
                      << "note" << S << ""
                      << "Two sentences in a kind, friendly voice summarising the edit and what it frees up"
                      << -1 << -1 << QStringList();
    *row("edit items") << "GenEdit"
                       << "items" << A << O << "The pieces to reconsider, 2 to 4" << 2 << 4 << QStringList();
    *row("capsule title") << "GenCapsule"
                          << "title" << S << ""
                          << "A short title like 'Your 8-piece core'" << -1 << -1 << QStringList();
    *row("capsule note") << "GenCapsule"
                         << "note" << S << ""
                         << "Two sentences explaining why this set recombines so well" << -1 << -1
                         << QStringList();
    *row("capsule pieces") << "GenCapsule"
                           << "pieces" << A << I
                           << "The garment numbers in the capsule set, 6 to 10, from the closet list" << 6
                           << 10 << QStringList();
    *row("capsule looks") << "GenCapsule"
                          << "looks" << A << O << "Three looks built only from pieces in the set" << 2 << 3
                          << QStringList();
    *row("blocked ask") << "GenBlockedAsk"
                        << "ask" << S << ""
                        << "What the user asked for that isn't possible, as a short phrase" << -1 << -1
                        << QStringList();
    *row("blocked why") << "GenBlockedAsk"
                        << "why" << S << ""
                        << QString::fromUtf8("One sentence on why \u2014 which data the app does not hold")
                        << -1 << -1 << QStringList();
    *row("blocked fix") << "GenBlockedAsk"
                        << "fix" << S << ""
                        << "One sentence suggesting what to use instead" << -1 << -1 << QStringList();
    *row("analysis criteria") << "GenLensAnalysis"
                              << "criteria" << A << S
                              << "What the lens CAN do with the available fields, as 1 to 4 short imperative "
                                 "phrases like 'Pair pieces by colour harmony'"
                              << 1 << 4 << QStringList();
    *row("analysis blocked") << "GenLensAnalysis"
                             << "blocked" << A << O
                             << "Parts of the request that need data the app does not hold. Empty if "
                                "everything is possible"
                             << 0 << 3 << QStringList();
    *row("analysis kind") << "GenLensAnalysis"
                          << "kind" << S << ""
                          << "The result shape that fits best: outfit for a look, edit for culling pieces, "
                             "capsule for a mix-and-match set"
                          << -1 << -1 << QStringList{"outfit", "edit", "capsule"};
    *row("analysis name") << "GenLensAnalysis"
                          << "suggestedName" << S << ""
                          << "A short evocative name for the lens, 1 to 3 words, sentence case" << -1 << -1
                          << QStringList();
    *row("analysis tagline") << "GenLensAnalysis"
                             << "tagline" << S << ""
                             << "One line on what the lens does, under 10 words" << -1 << -1 << QStringList();
    *row("photo name") << "GenPhotoRead"
                       << "name" << S << ""
                       << QString::fromUtf8(
                              "A short name for the garment, 2 to 4 words, like 'Olive crewneck' "
                              "\u2014 colour word first, then the garment type")
                       << -1 << -1 << QStringList();
    *row("photo colours") << "GenPhotoRead"
                          << "colours" << A << S
                          << QString::fromUtf8(
                                 "The garment's own colours, primary first, 1 to 3 \u2014 ignore background, "
                                 "skin, hangers and other items. Hex like #6f8a4e, or a palette name: olive, "
                                 "sage, herb, honey, mustard, butter, clay, rose, terracotta, denim, indigo, "
                                 "slate, cream, ivory, mocha, ink")
                          << 1 << 3 << QStringList();
    *row("photo category") << "GenPhotoRead"
                           << "category" << S << ""
                           << "The closet category" << -1 << -1
                           << QStringList{"tops", "bottoms", "outer", "dresses"};
    *row("photo material") << "GenPhotoRead"
                           << "material" << S << ""
                           << "The most likely fabric" << -1 << -1
                           << QStringList{"Cotton", "Linen",   "Wool",      "Silk",     "Denim",
                                          "Fleece", "Leather", "Synthetic", "Corduroy", "Knit"};
    *row("photo tags")
        << "GenPhotoRead"
        << "tags" << A << S
        << "Up to 3 lowercase style tags from: everyday, workhorse, occasion, loungewear, cozy, "
           "breezy, structured, layer, minimal, statement, earthy, warm, cool, neutral"
        << 1 << 3 << QStringList();
}

// Each row checks one property of one type against its schema. The object-level rules are checked
// again for every row, so each type gets them checked as many times as it has rows.
void TestGeneratedResults::schemaMatchesTable()
{
    QFETCH(QString, type);
    QFETCH(QString, property);
    QFETCH(QString, jsonType);
    QFETCH(QString, itemType);
    QFETCH(QString, description);
    QFETCH(int, minItems);
    QFETCH(int, maxItems);
    QFETCH(QStringList, allowed);

    // The schema is parsed again for each row. An unknown property gives an empty object, and its
    // type compare then fails on an empty text.
    const QJsonObject schema = schemaObject(type);
    QCOMPARE(schema.value("type").toString(), QStringLiteral("object"));
    QCOMPARE(schema.value("additionalProperties"), QJsonValue(false));
    QVERIFY(!schema.contains("description")); // only properties carry descriptions
    // The property must be required as well as described. A schema that lists it under properties
    // but not under required fails here.
    QVERIFY(schema.value("required").toArray().contains(property));

    const QJsonObject p = schema.value("properties").toObject().value(property).toObject();
    QCOMPARE(p.value("type").toString(), jsonType);
    QCOMPARE(p.value("description").toString(), description);
    // An item count that isn't an integer also reads as -1 here, so it fails against any row that
    // expects a limit.
    QCOMPARE(p.value("minItems").toInt(-1), minItems);
    QCOMPARE(p.value("maxItems").toInt(-1), maxItems);
    QStringList gotAllowed;
    // Converts each enum entry with toString() and compares the list in order, so a reordered or
    // extra allowed value fails the row.
    for (const auto &v : p.value("enum").toArray())
        gotAllowed << v.toString();
    QCOMPARE(gotAllowed, allowed);
    // Only array rows name an element type. For a property that has no items key, the empty lookup
    // fails the compare.
    if (!itemType.isEmpty())
        QCOMPARE(p.value("items").toObject().value("type").toString(), itemType);
}

// Each row lists a type's properties in the order its schema must give them, both in required and
// in the schema text.
void TestGeneratedResults::schemaKeepsPropertyOrder_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("look") << "GenLook" << QStringList{"title", "note", "pieces"};
    QTest::newRow("outfit") << "GenOutfit" << QStringList{"title", "note", "pieces", "alternates"};
    QTest::newRow("edit item") << "GenEditItem" << QStringList{"piece", "reason", "flag"};
    QTest::newRow("edit") << "GenEdit" << QStringList{"title", "note", "items"};
    QTest::newRow("capsule") << "GenCapsule" << QStringList{"title", "note", "pieces", "looks"};
    QTest::newRow("blocked") << "GenBlockedAsk" << QStringList{"ask", "why", "fix"};
    QTest::newRow("analysis") << "GenLensAnalysis"
                              << QStringList{"criteria", "blocked", "kind", "suggestedName", "tagline"};
    QTest::newRow("photo") << "GenPhotoRead"
                           << QStringList{"name", "colours", "category", "material", "tags"};
}

// Servers that constrain generation by the schema write keys in the order the
// text lists them, so the text itself must keep the table order.
void TestGeneratedResults::schemaKeepsPropertyOrder()
{
    QFETCH(QString, type);
    QFETCH(QStringList, order);
    const QJsonObject schema = schemaObject(type);
    // The required array must equal the order exactly, in both sequence and count.
    QStringList required;
    for (const auto &v : schema.value("required").toArray())
        required << v.toString();
    QCOMPARE(required, order);
    // Together with the check above, this leaves no room for a property that is described but not
    // required.
    QCOMPARE(schema.value("properties").toObject().size(), order.size());

    // The raw text is searched again, because QJsonObject sorts its keys. The order can't be seen
    // after parsing, only in the text.
    const QString text = schemas().value(type)().jsonSchemaText().value();
    // The search starts at the properties object, so a name met earlier in the text, for example
    // inside required, isn't taken for its entry.
    const qsizetype start = text.indexOf(QStringLiteral("\"properties\":{"));
    qsizetype last = start;
    for (const QString &name : order) {
        // Looks for `"name":{`, which is a property key followed by its schema object. Each one
        // must lie after the previous one, and at > last also fails a name that isn't found (-1).
        // For the look row, note must start after title, and pieces after note.
        const qsizetype at = text.indexOf(QLatin1Char('"') + name + QStringLiteral("\":{"), start);
        QVERIFY2(at > last, qPrintable(name));
        last = at;
    }
}

void TestGeneratedResults::decoding_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("json");
    // The literal "<top>" stands for a failure whose path is empty, meaning the answer as a whole.
    QTest::addColumn<QString>("failingPath"); // empty: decodes

    // The schema asks for at least one alternate, but decoding doesn't enforce minItems, so an
    // empty list decodes.
    QTest::newRow("outfit with no alternates decodes")
        << "GenOutfit" << QByteArray(R"({"title":"T","note":"N","pieces":[1,2],"alternates":[]})") << "";
    // A key that is missing fails at that key's name, even when its list would be allowed to be
    // empty.
    QTest::newRow("outfit without alternates key")
        << "GenOutfit" << QByteArray(R"({"title":"T","note":"N","pieces":[1,2]})") << "alternates";
    // Decoding doesn't check enum values, so "tired" is accepted as a flag.
    QTest::newRow("edit flag outside the allowed values decodes")
        << "GenEdit"
        << QByteArray(R"({"title":"T","note":"N","items":[{"piece":1,"reason":"r","flag":"tired"}]})") << "";
    // Keys that no field reads are skipped whole, nested content included.
    QTest::newRow("extra key ignored")
        << "GenLook" << QByteArray(R"({"reasoning":{"deep":[1]},"title":"T","note":"N","pieces":[1,2]})")
        << "";
    // Numbers written as texts aren't converted. The first one fails, at the path name[index].
    QTest::newRow("piece numbers as texts")
        << "GenLook" << QByteArray(R"({"title":"T","note":"N","pieces":["1","2"]})") << "pieces[0]";
    QTest::newRow("fractional piece number")
        << "GenLook" << QByteArray(R"({"title":"T","note":"N","pieces":[1,2.5]})") << "pieces[1]";
    // 2.0 and 3e0 hold whole values and are accepted as integers. Only 2.5, in the row above,
    // fails.
    QTest::newRow("integral number with a fraction part")
        << "GenLook" << QByteArray(R"({"title":"T","note":"N","pieces":[1,2.0,3e0]})") << "";
    QTest::newRow("analysis with empty blocked list decodes")
        << "GenLensAnalysis"
        << QByteArray(R"({"criteria":["a"],"blocked":[],"kind":"edit","suggestedName":"S","tagline":"t"})")
        << "";
    // Keys are matched by exact case. "Title" is then an extra key that gets ignored, and the
    // required "title" is reported missing.
    QTest::newRow("key case matters")
        << "GenLook" << QByteArray(R"({"Title":"T","note":"N","pieces":[1,2]})") << "title";
    QTest::newRow("photo colours spelled colors")
        << "GenPhotoRead"
        << QByteArray(
               R"({"name":"n","colors":["olive"],"category":"tops","material":"Wool","tags":["cozy"]})")
        << "colours";
    // null isn't a text and fails at its key, just as a wrong type would.
    QTest::newRow("null value") << "GenBlockedAsk" << QByteArray(R"({"ask":"a","why":null,"fix":"f"})")
                                << "why";
    // A lone value isn't wrapped into a one-element list.
    QTest::newRow("single value where a list is expected")
        << "GenLook" << QByteArray(R"({"title":"T","note":"N","pieces":3})") << "pieces";
    QTest::newRow("object where a text is expected")
        << "GenLook" << QByteArray(R"({"title":{"text":"T"},"note":"N","pieces":[1,2]})") << "title";
    // One bad number deep inside the second look fails the whole capsule, and the path joins the
    // steps with dots and indexes.
    QTest::newRow("one bad nested element fails the whole value")
        << "GenCapsule"
        << QByteArray(
               R"({"title":"T","note":"N","pieces":[1,2,3,4,5,6],"looks":[)"
               R"({"title":"a","note":"b","pieces":[1,2]},{"title":"c","note":"d","pieces":[1,"x"]}]})")
        << "looks[1].pieces[1]";
    QTest::newRow("nested element that is not an object")
        << "GenLensAnalysis"
        << QByteArray(
               R"({"criteria":["a"],"blocked":["nope"],"kind":"edit","suggestedName":"S","tagline":"t"})")
        << "blocked[0]";
    // Both piece and reason are missing, and the first in table order is the one reported.
    QTest::newRow("first missing key in table order is reported")
        << "GenEditItem" << QByteArray(R"({"flag":"dormant"})") << "piece";
    // Both this row and the next fail with an empty path, since nothing inside the answer can be
    // named.
    QTest::newRow("list at the top level") << "GenLook" << QByteArray(R"([{"title":"T"}])") << "<top>";
    QTest::newRow("not JSON") << "GenLook" << QByteArray(R"({"title":"T",)") << "<top>";
}

// Decodes each row's answer and checks that it succeeds exactly when failingPath is empty. When it
// fails, the path and both descriptions must point at the failing key.
void TestGeneratedResults::decoding()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, json);
    QFETCH(QString, failingPath);
    try {
        // If this returns while a failure was expected, the QVERIFY2 below fails the row.
        decoders().value(type)(json);
        QVERIFY2(failingPath.isEmpty(), "decoded although it should fail");
    } catch (const ResultDecodeError &e) {
        // An answer that should have decoded shows the error's full text in the test log.
        QVERIFY2(!failingPath.isEmpty(), qPrintable(e.fullDescription()));
        const QString expected = failingPath == QLatin1String("<top>") ? QString() : failingPath;
        // path() is compared exactly, so "pieces[1]" doesn't match a report of "pieces".
        QCOMPARE(e.path(), expected);
        // Both descriptions name the failing key so the log and the user text point at it.
        if (!expected.isEmpty()) {
            QVERIFY(e.fullDescription().contains(expected));
            QVERIFY(e.shortDescription().contains(expected));
        }
    }
}

// Checks that decoded fields hold the answer's values, and not just that decoding succeeds.
void TestGeneratedResults::decodedValuesCarryTheAnswer()
{
    const auto outfit =
        decodeResult<GenOutfit>(R"({"title":"Warm","note":"Because.","pieces":[3,1],)"
                                R"("alternates":[{"title":"Alt","note":"Also.","pieces":[2,4,5]}]})");
    QCOMPARE(outfit.title, QStringLiteral("Warm"));
    // Piece numbers keep the answer's order, [3, 1], and are read as qint64.
    QCOMPARE(outfit.pieces, (QList<qint64>{3, 1}));
    QCOMPARE(outfit.alternates.size(), 1);
    QCOMPARE(outfit.alternates[0].pieces, (QList<qint64>{2, 4, 5}));

    const auto edit = decodeResult<GenEdit>(
        R"({"title":"T","note":"N","items":[{"piece":7,"reason":"Twin of 2","flag":"duplicate"}]})");
    // Compares the whole item at once through GenEditItem's equality, built by aggregate
    // initialisation in field order.
    QCOMPARE(edit.items[0], (GenEditItem{7, QStringLiteral("Twin of 2"), QStringLiteral("duplicate")}));

    const auto photo = decodeResult<GenPhotoRead>(
        R"({"name":"Olive crewneck","colours":["olive","#ffffff"],"category":"tops","material":"Knit","tags":[]})");
    QCOMPARE(photo.colours, (QStringList{"olive", "#ffffff"}));
    // An empty tags list decodes to an empty list, although the schema asks for at least one tag.
    QCOMPARE(photo.tags, QStringList());
}

// Writes each value out with generatedContent() and reads it back with readContent<T>. The value
// read back must equal the original, nested lists included.
void TestGeneratedResults::generatedContentReadsBack()
{
    const GenCapsule capsule{QStringLiteral("Core"),
                             QStringLiteral("Mixes."),
                             {1, 2, 3, 4, 5, 6},
                             {GenLook{QStringLiteral("A"), QStringLiteral("a"), {1, 2}},
                              GenLook{QStringLiteral("B"), QStringLiteral("b"), {3, 4}}}};
    QCOMPARE(readContent<GenCapsule>(capsule.generatedContent()), capsule);

    const GenLensAnalysis analysis{
        {QStringLiteral("Pair by colour")},
        {GenBlockedAsk{QStringLiteral("weather"), QStringLiteral("no data"), QStringLiteral("use seasons")}},
        QStringLiteral("outfit"),
        QStringLiteral("Sky"),
        QStringLiteral("Looks for today")};
    QCOMPARE(readContent<GenLensAnalysis>(analysis.generatedContent()), analysis);

    // The edit item's flag is left empty, and it still round-trips.
    const GenEdit edit{QStringLiteral("T"), QStringLiteral("N"), {GenEditItem{2, QStringLiteral("r"), {}}}};
    QCOMPARE(readContent<GenEdit>(edit.generatedContent()), edit);
    const GenPhotoRead photo{QStringLiteral("n"),
                             {QStringLiteral("ink")},
                             QStringLiteral("outer"),
                             QStringLiteral("Wool"),
                             {QStringLiteral("warm")}};
    QCOMPARE(readContent<GenPhotoRead>(photo.generatedContent()), photo);
    // An outfit with no alternates must round-trip as well.
    const GenOutfit outfit{QStringLiteral("t"), QStringLiteral("n"), {1, 2}, {}};
    QCOMPARE(readContent<GenOutfit>(outfit.generatedContent()), outfit);
}

namespace {
// One answer of each type, with `value` under `key` (a dotted path into
// the first element of a list: "alternates.title").
QByteArray answerWith(const QString &type, const QString &key, const QJsonValue &value)
{
    // Shared base for list entries whose element is a look, an edit item or a blocked ask.
    const QJsonObject look{{"title", "Look"}, {"note", "Note"}, {"pieces", QJsonArray{1, 2}}};
    const QJsonObject item{{"piece", 1}, {"reason", "Reason"}, {"flag", "dormant"}};
    const QJsonObject ask{{"ask", "Ask"}, {"why", "Why"}, {"fix", "Fix"}};
    // Holds a base answer only for the five types listed. Any other type starts from an empty
    // object and gets just the inserted key.
    QHash<QString, QJsonObject> answers{
        {"GenOutfit",
         {{"title", "T"}, {"note", "N"}, {"pieces", QJsonArray{1, 2}}, {"alternates", QJsonArray{look}}}},
        {"GenCapsule",
         {{"title", "T"}, {"note", "N"}, {"pieces", QJsonArray{1, 2, 3}}, {"looks", QJsonArray{look}}}},
        {"GenEdit", {{"title", "T"}, {"note", "N"}, {"items", QJsonArray{item}}}},
        {"GenLensAnalysis",
         {{"criteria", QJsonArray{"Pair by colour"}},
          {"blocked", QJsonArray{ask}},
          {"kind", "outfit"},
          {"suggestedName", "Name"},
          {"tagline", "Line"}}},
        {"GenPhotoRead",
         {{"name", "Shirt"},
          {"colours", QJsonArray{"olive"}},
          {"category", "tops"},
          {"material", "Linen"},
          {"tags", QJsonArray{"cozy"}}}}};
    QJsonObject answer = answers.value(type);
    // Only one level of nesting is supported. For "alternates.title", path[0] names the list and
    // path[1] the key set in its first element.
    const QStringList path = key.split(QLatin1Char('.'));
    if (path.size() == 1) {
        answer.insert(key, value);
    } else {
        // QJsonArray and QJsonObject hand out copies, so the changed element must be written back
        // into the list, and the list back into the answer.
        QJsonArray list = answer.value(path[0]).toArray();
        QJsonObject first = list.at(0).toObject();
        first.insert(path[1], value);
        list.replace(0, first);
        answer.insert(path[0], list);
    }
    // Compact output keeps whitespace out of the byte counts that later rows depend on.
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// The decoded field at `key`: a text, or a list's length.
QVariant decodedField(const QString &type, const QByteArray &json, const QString &key)
{
    // Each branch decodes the whole answer and then picks one field. Texts come back as QString
    // and list keys as their size, which is how the caller tells them apart.
    if (type == "GenOutfit") {
        const auto a = decodeResult<GenOutfit>(json);
        const QHash<QString, QVariant> f{{"title", a.title},
                                         {"note", a.note},
                                         {"alternates", a.alternates.size()},
                                         {"alternates.title", a.alternates.value(0).title},
                                         {"alternates.note", a.alternates.value(0).note}};
        return f.value(key);
    }
    if (type == "GenCapsule") {
        const auto a = decodeResult<GenCapsule>(json);
        return QHash<QString, QVariant>{{"looks", a.looks.size()}, {"looks.title", a.looks.value(0).title}}
            .value(key);
    }
    if (type == "GenEdit") {
        const auto a = decodeResult<GenEdit>(json);
        return QHash<QString, QVariant>{{"items", a.items.size()}, {"items.reason", a.items.value(0).reason}}
            .value(key);
    }
    if (type == "GenLensAnalysis") {
        const auto a = decodeResult<GenLensAnalysis>(json);
        const QHash<QString, QVariant> f{
            {"criteria", a.criteria.size()},    {"criterion", a.criteria.value(0)},
            {"blocked", a.blocked.size()},      {"blocked.why", a.blocked.value(0).why},
            {"suggestedName", a.suggestedName}, {"tagline", a.tagline}};
        return f.value(key);
    }
    // Any type not named above is decoded as GenPhotoRead.
    const auto a = decodeResult<GenPhotoRead>(json);
    return QHash<QString, QVariant>{{"name", a.name}, {"tags", a.tags.size()}, {"colours", a.colours.size()}}
        .value(key);
}

// Returns count copies of value. A count of zero or less gives an empty list.
QJsonArray repeated(const QJsonValue &value, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(value);
    return list;
}
} // namespace

void TestGeneratedResults::runawayAnswersAreCutWhereRead_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qsizetype>("kept"); // code units of a text, entries of a list

    // A megabyte without a space: what froze the screens that showed it.
    const QString megabyte(1 << 20, QLatin1Char('w'));
    // Adds one row per text field, with the megabyte placed at key. field defaults to key, since
    // each dotted key here is also a name that decodedField knows.
    const auto text = [&](const char *row, const char *type, const char *key, qsizetype limit,
                          const char *field = nullptr) {
        QTest::newRow(row) << QString::fromLatin1(type) << answerWith(type, key, megabyte)
                           << QString::fromLatin1(field ? field : key) << limit;
    };
    text("outfit title", "GenOutfit", "title", answerlimits::shortText);
    text("outfit note", "GenOutfit", "note", answerlimits::longText);
    text("alternate's title", "GenOutfit", "alternates.title", answerlimits::shortText);
    text("alternate's note", "GenOutfit", "alternates.note", answerlimits::longText);
    text("capsule look's title", "GenCapsule", "looks.title", answerlimits::shortText);
    text("edit reason", "GenEdit", "items.reason", answerlimits::shortText);
    text("suggested name", "GenLensAnalysis", "suggestedName", answerlimits::shortText);
    text("tagline", "GenLensAnalysis", "tagline", answerlimits::shortText);
    text("blocked ask's why", "GenLensAnalysis", "blocked.why", answerlimits::longText);
    text("photo's name", "GenPhotoRead", "name", answerlimits::shortText);
    // criteria is a list of texts and no dotted key reaches into it, so the megabyte goes in as
    // the list's only entry and is read back as "criterion".
    QTest::newRow("criterion") << "GenLensAnalysis"
                               << answerWith("GenLensAnalysis", "criteria", QJsonArray{megabyte})
                               << "criterion" << answerlimits::shortText;

    const QJsonObject look{{"title", "Look"}, {"note", "Note"}, {"pieces", QJsonArray{1, 2}}};
    // A list of objects runs to ten thousand: a hundred thousand looks would
    // pass the answer's limit on objects and lists and be refused whole.
    const auto list = [&](const char *type, const char *key, const QJsonValue &element, qsizetype limit) {
        // Entries that aren't objects are texts, so a hundred thousand of them stay within the
        // container limit.
        const int many = element.isObject() ? 10'000 : 100'000;
        // Names the row by count and key, for example "10000 alternates".
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(many).arg(QLatin1String(key))))
            << QString::fromLatin1(type) << answerWith(type, key, repeated(element, many))
            << QString::fromLatin1(key) << limit;
    };
    list("GenOutfit", "alternates", look, answerlimits::alternates);
    list("GenCapsule", "looks", look, answerlimits::looks);
    list("GenEdit", "items", QJsonObject{{"piece", 1}, {"reason", "r"}, {"flag", "orphan"}},
         answerlimits::editItems);
    list("GenLensAnalysis", "criteria", QStringLiteral("Pair by colour"), answerlimits::criteria);
    list("GenLensAnalysis", "blocked", QJsonObject{{"ask", "a"}, {"why", "w"}, {"fix", "f"}},
         answerlimits::blockedAsks);
    list("GenPhotoRead", "tags", QStringLiteral("cozy"), answerlimits::tags);
    list("GenPhotoRead", "colours", QStringLiteral("olive"), answerlimits::colours);
    // A list exactly at its cap must keep every entry. Only entries past the cap are dropped.
    QTest::newRow("alternates at the cap")
        << "GenOutfit" << answerWith("GenOutfit", "alternates", repeated(look, answerlimits::alternates))
        << "alternates" << answerlimits::alternates;
}

// A text must be cut to the row's length and end in an ellipsis, and a list must keep exactly the
// row's number of entries.
void TestGeneratedResults::runawayAnswersAreCutWhereRead()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(qsizetype, kept);
    const QVariant read = decodedField(type, json, field);
    // Text fields come back from decodedField as QString, and list sizes as a number type.
    if (read.typeId() == QMetaType::QString) {
        const QString text = read.toString();
        // The kept length counts UTF-16 code units, ellipsis included. For a limit of n, the text
        // is n - 1 'w' characters followed by one ellipsis.
        QCOMPARE(text.size(), kept);
        // The ellipsis is the single code unit U+2026, so chopped(1) removes exactly that and
        // leaves the 'w' characters.
        QVERIFY(text.endsWith(QStringLiteral("…")));
        QCOMPARE(text.chopped(1), QString(kept - 1, QLatin1Char('w')));
    } else {
        // Sizes are stored as qsizetype in the QVariant and read back as 64-bit values for the
        // compare.
        QCOMPARE(read.toLongLong(), kept);
    }
}

void TestGeneratedResults::entriesPastTheCapAreNotReadAsValues()
{
    // An entry past a list's cap is never read as a look, so one that is no
    // look at all does not fail the answer; before the cap it does.
    const QJsonObject look{{"title", "Look"}, {"note", "Note"}, {"pieces", QJsonArray{1, 2}}};
    // Puts a bare number at index 22 of 25 looks. The answer still decodes only while the
    // alternates cap is at most 22, which leaves that entry unread.
    QJsonArray late = repeated(look, 25);
    late.replace(22, 7);
    QCOMPARE(decodeResult<GenOutfit>(answerWith("GenOutfit", "alternates", late)).alternates.size(),
             answerlimits::alternates);
    QJsonArray early = repeated(look, 25);
    // A number at index 3 falls inside the cap for any cap above 3, and reading it as a look
    // throws.
    early.replace(3, 7);
    QVERIFY_THROWS_EXCEPTION(ResultDecodeError,
                             decodeResult<GenOutfit>(answerWith("GenOutfit", "alternates", early)));
}

// A number Qt's parser refuses (out of a double's range) fails the whole
// answer as unreadable, wherever it stands: even past a list's cap, where
// no entry is read as a value.
void TestGeneratedResults::numbersQtRefusesFailTheAnswer_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("json");

    const QJsonObject look{{"title", "Look"}, {"note", "Note"}, {"pieces", QJsonArray{1, 2}}};
    const QJsonObject item{{"piece", 1}, {"reason", "r"}, {"flag", "orphan"}};
    const QJsonObject ask{{"ask", "a"}, {"why", "w"}, {"fix", "f"}};
    // Each list has a valid entry and its cap, so the rows can fill the list exactly to the cap.
    const struct
    {
        const char *type;
        const char *key;
        QJsonValue entry;
        qsizetype cap;
    } lists[] = {
        {"GenOutfit", "alternates", look, answerlimits::alternates},
        {"GenCapsule", "looks", look, answerlimits::looks},
        {"GenEdit", "items", item, answerlimits::editItems},
        {"GenLensAnalysis", "criteria", QStringLiteral("Pair by colour"), answerlimits::criteria},
        {"GenLensAnalysis", "blocked", ask, answerlimits::blockedAsks},
        {"GenPhotoRead", "colours", QStringLiteral("olive"), answerlimits::colours},
        {"GenPhotoRead", "tags", QStringLiteral("cozy"), answerlimits::tags},
    };
    // Each pair is a row label and the raw bytes written in place of the marker.
    const std::pair<const char *, QByteArray> numbers[] = {
        {"1e400", "1e400"}, {"1e-400", "1e-400"}, {"a 400-digit integer", QByteArray(400, '9')}};
    // The entry past the cap is written as a text, then replaced: Qt's
    // writer has no way to write such a number.
    const QString mark = QStringLiteral("number past the cap");
    for (const auto &list : lists) {
        // Exactly cap valid entries come first, so the marker lands at index cap, the first entry
        // past the cap.
        QJsonArray entries = repeated(list.entry, int(list.cap));
        entries.append(mark);
        // Built once per list, and each number row then edits its own copy of it.
        const QByteArray json = answerWith(list.type, list.key, entries);
        for (const auto &[name, number] : numbers) {
            QTest::addRow("%s %s, then %s", list.type, list.key, name)
                << QString::fromLatin1(list.type)
                << QByteArray(json).replace('"' + mark.toLatin1() + '"', number);
        }
    }
    // This answer has no title, note or pieces, yet it must still fail as an illegal number, not
    // as a missing key.
    QTest::newRow("twenty zeros, then 1e400")
        << "GenOutfit" << QByteArray(R"({"alternates":[)" + QByteArray("0,").repeated(20) + "1e400]}");
}

// Every row must fail as DataCorrupted, with a description naming an illegal number. Returning
// normally fails the row.
void TestGeneratedResults::numbersQtRefusesFailTheAnswer()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, json);
    try {
        decoders().value(type)(json);
        QFAIL("an answer Qt's parser refuses was read");
    } catch (const ResultDecodeError &e) {
        QCOMPARE(e.kind(), ResultDecodeError::Kind::DataCorrupted);
        QVERIFY2(e.fullDescription().contains(QLatin1String("illegal number")),
                 qPrintable(e.fullDescription()));
    }
}

namespace {
// The numbers of every piece of a closet of `count` pieces.
QJsonArray closetNumbers(int count)
{
    // Returns the numbers 1 to count, in order. A count of zero gives an empty list.
    QJsonArray numbers;
    for (int n = 1; n <= count; ++n)
        numbers.append(n);
    return numbers;
}

// The objects and lists in `value`, itself included.
qsizetype containers(const QJsonValue &value)
{
    // Scalars count as zero. For example, {"a":[1,[]]} counts 3: the object, its list and the
    // empty list inside.
    qsizetype count = 0;
    if (value.isArray()) {
        count = 1;
        for (const QJsonValue &v : value.toArray())
            count += containers(v);
    } else if (value.isObject()) {
        count = 1;
        for (const QJsonValue &v : value.toObject())
            count += containers(v);
    }
    return count;
}

// The size as received (UTF-16 in memory) of `answer`, when T reads it
// whole: every text at most its limit and every list within its cap. -1
// when T's reading drops or cuts anything.
template <typename T> qsizetype sizeKeptWhole(const QJsonObject &answer)
{
    // Serialises compactly, the way the size is measured below.
    const QByteArray json = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    // Anything the decoder cuts, drops or fills in makes the written-out content differ from the
    // input, and the function then reports -1.
    if (decodeResult<T>(json).generatedContent() != answer)
        return -1;
    // Counts UTF-16 code units and multiplies by two bytes each, so 100 ASCII characters measure
    // 200 bytes.
    return QString::fromUtf8(json).size() * qsizetype(sizeof(QChar));
}

// One row: the size of `answer` when T keeps it whole, and its objects and lists.
template <typename T> void keptWholeRow(const char *name, const QJsonObject &answer)
{
    // Each row holds the answer's size when kept whole, or -1, and its count of objects and lists.
    QTest::newRow(name) << sizeKeptWhole<T>(answer) << containers(answer);
}
} // namespace

// The byte cap on a typed answer leaves room for four of the largest answer
// each type keeps whole: every text at its longest, every list at its cap,
// and the piece lists naming each piece of the listed closet (a look's own,
// the five its schema allows). A prompt lists at most
// closetlisting::maxPieces pieces and numbers past them or repeated are
// dropped, so no longer list can be kept.
void TestGeneratedResults::capHoldsFourOfTheLargestAnswerKept_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<qsizetype>("containers");

    // Texts exactly at their limits, the longest that are kept whole.
    const QString shortText(answerlimits::shortText, QLatin1Char('w'));
    const QString longText(answerlimits::longText, QLatin1Char('w'));
    const int closet = closetlisting::maxPieces;
    const QJsonArray everyPiece = closetNumbers(closet);
    // The five highest numbers in the listed closet, so each look's pieces are as long as their
    // digits can make them.
    const QJsonArray fivePieces{closet - 4, closet - 3, closet - 2, closet - 1, closet};
    const QJsonObject look{{"title", shortText}, {"note", longText}, {"pieces", fivePieces}};

    keptWholeRow<GenOutfit>("outfit", {{"title", shortText},
                                       {"note", longText},
                                       {"pieces", everyPiece},
                                       {"alternates", repeated(look, answerlimits::alternates)}});
    keptWholeRow<GenCapsule>("capsule", {{"title", shortText},
                                         {"note", longText},
                                         {"pieces", everyPiece},
                                         {"looks", repeated(look, answerlimits::looks)}});
    // Each item takes the largest piece number and a flag at the short text's length. Decoding
    // doesn't check the flag's allowed values, so this flag is still kept whole.
    keptWholeRow<GenEdit>(
        "edit",
        {{"title", shortText},
         {"note", longText},
         {"items", repeated(QJsonObject{{"piece", closet}, {"reason", shortText}, {"flag", shortText}},
                            answerlimits::editItems)}});
    // kind is also filled to the short limit, although its schema allows only three short words.
    keptWholeRow<GenLensAnalysis>(
        "lens analysis",
        {{"criteria", repeated(shortText, answerlimits::criteria)},
         {"blocked", repeated(QJsonObject{{"ask", shortText}, {"why", longText}, {"fix", longText}},
                              answerlimits::blockedAsks)},
         {"kind", shortText},
         {"suggestedName", shortText},
         {"tagline", shortText}});
    keptWholeRow<GenPhotoRead>("photo read", {{"name", shortText},
                                              {"colours", repeated(shortText, answerlimits::colours)},
                                              {"category", shortText},
                                              {"material", shortText},
                                              {"tags", repeated(shortText, answerlimits::tags)}});
}

// Each row's answer must have been kept whole, and four copies of it must fit within both the byte
// cap and the container cap.
void TestGeneratedResults::capHoldsFourOfTheLargestAnswerKept()
{
    QFETCH(qsizetype, bytes);
    QFETCH(qsizetype, containers);
    // -1 from sizeKeptWhole means the answer was cut somewhere, which makes the row's size
    // meaningless.
    QVERIFY2(bytes > 0, "the answer was not kept whole");
    // Logs the measured size against the cap, so the remaining headroom shows in the test output.
    qInfo("largest answer kept whole: %lld bytes; four of them: %lld; the cap: %lld", qint64(bytes),
          qint64(4 * bytes), qint64(answerlimits::typedAnswerBytes));
    QVERIFY(4 * bytes <= answerlimits::typedAnswerBytes);
    // Read by Qt's parser even when simdjson refuses it.
    QVERIFY(bytes <= answerlimits::typedAnswerUncountedBytes);
    QVERIFY(4 * containers <= answerlimits::typedAnswerContainers);
}

namespace {
// An outfit whose answer carries `extra` under a key nobody reads.
QByteArray outfitWithExtra(const QByteArray &extra)
{
    // Builds a valid outfit, so only the extra value decides the outcome. The extra value is
    // placed last, after every field that is read.
    return R"({"title":"T","note":"N","pieces":[1,2],"alternates":[],"extra":)" + extra + '}';
}

// `element` `count` times, as the elements of a list.
QByteArray listOf(const QByteArray &element, qsizetype count)
{
    // Repeats element followed by a comma, then chop drops the trailing comma. listOf("[]", 2)
    // gives "[[],[]]", and a count of zero gives "[]".
    QByteArray out = (element + ',').repeated(count);
    out.chop(1);
    return '[' + out + ']';
}

// Lists or objects nested `depth` deep around a 1.
QByteArray nestedLists(int depth)
{
    // nestedLists(2) gives "[[1]]", and nestedObjects(2) below gives {"a":{"a":1}}.
    return QByteArray(depth, '[') + '1' + QByteArray(depth, ']');
}
QByteArray nestedObjects(int depth)
{
    return QByteArray(R"({"a":)").repeated(depth) + '1' + QByteArray(depth, '}');
}

// How many of `element` an answer holds just under the cap (as UTF-16).
qsizetype underTheCap(const QByteArray &element)
{
    // Halves the byte cap to get UTF-16 units, holds back 1024 for the outfit around the list, and
    // divides by the element's length plus its comma. The elements are ASCII, so bytes and code
    // units agree.
    return (answerlimits::typedAnswerBytes / qsizetype(sizeof(QChar)) - 1024) / (element.size() + 1);
}
} // namespace

// An answer is refused as too large when its tree would cost Qt's parser
// far more than its text: too many objects and lists, however they nest,
// counted by simdjson before Qt builds anything. One nested past Qt's
// limit (1024 levels) is refused as unreadable, whoever finds it; one
// simdjson refuses is left to Qt's parser while it is short.
void TestGeneratedResults::costlyTreesAreRefusedBeforeQtReadsThem_data()
{
    // Each row is an outfit answer with one extra value, and the outcome it must produce.
    QTest::addColumn<QByteArray>("json");
    // "read", "too large" or "not JSON"
    QTest::addColumn<QString>("outcome");

    // The root, its piece list, its alternates and the extra list are four.
    const qsizetype limit = answerlimits::typedAnswerContainers;
    // limit - 4 inner lists plus the four fixed containers makes exactly the limit, which is read.
    // One more, in the next row, makes limit + 1.
    QTest::newRow("empty lists up to the limit") << outfitWithExtra(listOf("[]", limit - 4)) << "read";
    QTest::newRow("one list past the limit") << outfitWithExtra(listOf("[]", limit - 3)) << "too large";
    QTest::newRow("empty objects up to the limit") << outfitWithExtra(listOf("{}", limit - 4)) << "read";
    QTest::newRow("one object past the limit") << outfitWithExtra(listOf("{}", limit - 3)) << "too large";
    // Each [1] is one container, so filling the answer with them comes to far more containers than
    // its bytes would suggest.
    QTest::newRow("[1] again and again, just under the cap")
        << outfitWithExtra(listOf("[1]", underTheCap("[1]"))) << "too large";
    QTest::newRow("lists nested 1,000 deep, again and again, under the cap")
        << outfitWithExtra(listOf(nestedLists(1000), underTheCap(nestedLists(1000)))) << "too large";
    QTest::newRow("objects nested 1,000 deep, again and again, under the cap")
        << outfitWithExtra(listOf(nestedObjects(1000), underTheCap(nestedObjects(1000)))) << "too large";
    // A single deep nest still within Qt's depth is read, so depth alone isn't counted against the
    // answer.
    QTest::newRow("one list nested 1,000 deep") << outfitWithExtra(nestedLists(1000)) << "read";
    // 1030 levels is past Qt's 1024, so this row must fail as invalid JSON and not as too large.
    QTest::newRow("nested past Qt's limit") << outfitWithExtra(nestedLists(1030)) << "not JSON";
    QTest::newRow("nested past Qt's limit, after brackets past the uncounted")
        << outfitWithExtra(listOf("[1]", underTheCap("[1]") / 2) + ',' + nestedLists(1030)) << "not JSON";
    // A lone surrogate escape reads as U+FFFD, so simdjson reads it and its
    // objects and lists are counted like any others.
    const QByteArray lone = R"("\ud800")";
    QTest::newRow("a lone surrogate escape") << outfitWithExtra(lone) << "read";
    QTest::newRow("lone surrogate escapes, as long as is read uncounted")
        << outfitWithExtra(listOf(lone, answerlimits::typedAnswerUncountedBytes / 2 / 9 - 16)) << "read";
    QTest::newRow("a lone surrogate escape among brackets past the uncounted")
        << outfitWithExtra('[' + lone + ',' + listOf("[1]", underTheCap("[1]") / 2).mid(1)) << "too large";
}

// Sorts what decoding does with each row into one of three outcomes and compares it with the
// expected one. Any other exception escapes and fails the row.
void TestGeneratedResults::costlyTreesAreRefusedBeforeQtReadsThem()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, outcome);
    // Every row must fit within the byte cap, so a refusal comes from the tree's shape and not
    // from its size.
    QVERIFY(QString::fromUtf8(json).size() * qsizetype(sizeof(QChar)) <= answerlimits::typedAnswerBytes);
    QString got;
    try {
        const GenOutfit outfit = decodeResult<GenOutfit>(json);
        // A row that decodes must still carry the outfit's own pieces.
        QCOMPARE(outfit.pieces, (QList<qint64>{1, 2}));
        got = QStringLiteral("read");
    } catch (const LocalModelError &e) {
        // Too large is reported as a LocalModelError equal to tooLarge(), not as a decode error.
        QCOMPARE(e, LocalModelError::tooLarge());
        got = QStringLiteral("too large");
    } catch (const ResultDecodeError &e) {
        // Invalid JSON is a DataCorrupted ResultDecodeError whose description says the text isn't
        // valid JSON.
        QCOMPARE(e.kind(), ResultDecodeError::Kind::DataCorrupted);
        QVERIFY2(e.fullDescription().contains(QLatin1String("not valid JSON")),
                 qPrintable(e.fullDescription()));
        got = QStringLiteral("not JSON");
    }
    QCOMPARE(got, outcome);
}

// Generates a main() that runs the suite with a QCoreApplication, since no widgets are involved.
QTEST_GUILESS_MAIN(TestGeneratedResults)
#include "tst_generatedresults.moc"
