/*
 * Tests the on-device chat tool catalogue: the order of tools with and without the online pair,
 * their descriptions, and each argument schema flattened into one signature line per property. It
 * also checks that every tool's JSON parameters equal its schema's JSON Schema text.
 * runnerArguments is tested on content from the model: keys become snake_case, unknown keys are
 * dropped and missing look notes are filled in, and unusable content throws ResultDecodeError
 * naming the failing path. A scripted engine then drives an OnDeviceSession to show that decoded
 * calls reach the runner lambda in order, and that the runner's text comes back as tool output.
 */
#include "awaittask.h"
#include "chat/ondevicechattools.h"
#include "scriptedondeviceengine.h"
#include "stylist/ondevicesession.h"
#include "stylist/resultdecodeerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using testsupport::awaitTask;
using Property = GenerationSchema::Property;

class TestOnDeviceChatTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toolsInOrder_data();
    void toolsInOrder();
    void toolDescriptions();
    void argumentSchemas_data();
    void argumentSchemas();
    void toolsCarryTheirSchemas();
    void argumentsConvert_data();
    void argumentsConvert();
    void unusableArgumentsFail_data();
    void unusableArgumentsFail();
    void sessionCallsReachTheRunner();
};

namespace {
// Parses a JSON literal used as a fixture. Any parse error stops the whole run through qFatal, so
// a typo in a fixture fails loudly instead of quietly becoming an empty object.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text);
    return doc.object();
}

// Searches the online catalogue, so every tool, including search_web and read_link, can be looked
// up by name. An unknown name aborts the run instead of returning an empty type.
OnDeviceChatTools::ToolType toolType(const QString &name)
{
    for (const auto &type : OnDeviceChatTools::toolTypes(true))
        if (type.name == name)
            return type;
    qFatal("no tool %s", qPrintable(name));
}

// One line per property: name, kind, required or optional, description and guide.
QString signature(const Property &p)
{
    // The kind is a short word, so expected lines stay readable and the type, required flag,
    // description, enum and count bounds are all compared in one string.
    QString kind;
    switch (p.type) {
    case Property::Type::String:
        kind = QStringLiteral("text");
        break;
    case Property::Type::StringList:
        kind = QStringLiteral("texts");
        break;
    case Property::Type::ObjectList:
        // Object lists carry their element type name, for example "records GenLookRef", so a test
        // also catches a nested record swapped for another type.
        kind = QStringLiteral("records ") + p.elements->typeName();
        break;
    // Any other property type collapses to "other", so an unexpected type shows up as a mismatched
    // line rather than a missing one.
    default:
        kind = QStringLiteral("other");
    }
    QString line = p.name + QLatin1Char('|') + kind + QLatin1Char('|') +
                   (p.optional ? QStringLiteral("optional") : QStringLiteral("required")) + QLatin1Char('|') +
                   p.description;
    if (!p.anyOf.isEmpty())
        line += QStringLiteral("|any of ") + p.anyOf.join(QLatin1Char(','));
    // The count suffix appears only when at least one bound is set, and a missing bound prints -1.
    // For example, minItems 1 with maxItems 3 gives "|count 1-3", while only maxItems 4 gives
    // "|count -1-4".
    if (p.minItems || p.maxItems)
        line += QStringLiteral("|count %1-%2").arg(p.minItems.value_or(-1)).arg(p.maxItems.value_or(-1));
    return line;
}

QStringList signatures(const GenerationSchema &schema)
{
    QStringList lines;
    for (const Property &p : schema.properties())
        lines << signature(p);
    return lines;
}

// One recorded runner invocation, kept in call order so the session test can check each tool name
// and its converted arguments.
struct Call
{
    QString name;
    QJsonObject arguments;
};
} // namespace

void TestOnDeviceChatTools::toolsInOrder_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("names");
    // The eight closet tools in their fixed order. The online row appends search_web and read_link
    // after them, so online tools never reorder the offline ones.
    const QStringList closet{"propose_garment", "add_garment", "update_garment", "find_garments",
                             "remove_garment",  "show_outfit", "show_edit",      "show_capsule"};
    QTest::newRow("offline") << false << closet;
    QTest::newRow("online") << true << (closet + QStringList{"search_web", "read_link"});
}

void TestOnDeviceChatTools::toolsInOrder()
{
    QFETCH(bool, online);
    QFETCH(QStringList, names);
    QStringList typeNames, toolNames;
    // Both toolTypes and tools are compared with the same list, so the two catalogues cannot drift
    // apart in names or order.
    for (const auto &type : OnDeviceChatTools::toolTypes(online))
        typeNames << type.name;
    // An empty runner is enough here because only the tool names are read.
    for (const auto &tool : OnDeviceChatTools::tools(online, {}))
        toolNames << tool.name;
    QCOMPARE(typeNames, names);
    QCOMPARE(toolNames, names);
}

void TestOnDeviceChatTools::toolDescriptions()
{
    // Compared word for word and in online order, so any change to the wording of a description
    // fails this test.
    const QStringList expected{
        "Show the user a card proposing one garment for their closet. Saves nothing. Call once per piece. "
        "Leave "
        "out fields you can't tell; never guess a brand or price.",
        "Save a proposal to the closet. Only after the user clearly asked to add it.",
        "Change fields on a piece already in the closet. Only send what changes.",
        "Search the closet to answer questions and avoid duplicates.",
        "Ask the user to confirm removing a piece. Never removes anything by itself.",
        "Lay out a complete look from closet pieces: title, a note on why it works, the pieces, up to two "
        "alternates. Use whenever you suggest what to wear.",
        "Lay out pieces the user could let go of, each with a short kind reason and a flag.",
        "Lay out a small interchangeable set of pieces and a few ways they combine.",
        "Search the web with DuckDuckGo for a garment. Shows results to the user and returns them as r1, r2 "
        "\u2026",
        "Open a search result or a link the user pasted and read the product details. Returns a linkN "
        "reference "
        "for propose_garment."};
    QStringList descriptions;
    for (const auto &tool : OnDeviceChatTools::tools(true, {}))
        descriptions << tool.description;
    QCOMPARE(descriptions, expected);
}

void TestOnDeviceChatTools::argumentSchemas_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QStringList>("properties");

    // Each row lists the expected signature lines in schema order. A line ending in "|" after
    // required or optional means that property has an empty description.
    QTest::newRow("propose_garment")
        << "propose_garment"
        << "ProposeGarmentTool.Arguments"
        << QStringList{"name|text|required|Short name, colour word first, e.g. 'Olive crewneck'",
                       "category|text|required|One of: tops, bottoms, outer, dresses|any of "
                       "tops,bottoms,outer,dresses",
                       "colours|texts|required|Up to 3 colours, primary first: hex or palette names like "
                       "olive, honey, "
                       "denim, clay, cream, ink|count 1-3",
                       "material|text|optional|Fabric, if known",
                       "brand|text|optional|Brand, only if the user or page said it",
                       "seasons|texts|optional|Seasons: Spring, Summer, Fall, Winter",
                       "tags|texts|optional|1-4 lowercase style tags",
                       "imageRef|text|optional|Which attachment: photo1, photo2, link1 \u2026",
                       "notes|text|optional|Anything worth remembering"};
    QTest::newRow("add_garment") << "add_garment"
                                 << "AddGarmentTool.Arguments"
                                 << QStringList{"proposalId|text|required|The proposal id, e.g. p1"};
    QTest::newRow("update_garment") << "update_garment"
                                    << "UpdateGarmentTool.Arguments"
                                    << QStringList{"garmentId|text|required|A piece id like g3f2a",
                                                   "name|text|optional|",
                                                   "category|text|optional|tops, bottoms, outer or dresses",
                                                   "colours|texts|optional|",
                                                   "material|text|optional|",
                                                   "brand|text|optional|",
                                                   "seasons|texts|optional|",
                                                   "addTags|texts|optional|",
                                                   "removeTags|texts|optional|",
                                                   "notes|text|optional|"};
    QTest::newRow("find_garments")
        << "find_garments"
        << "FindGarmentsTool.Arguments"
        << QStringList{"query|text|optional|Words to match in name, brand, material or tags",
                       "category|text|optional|tops, bottoms, outer or dresses",
                       "colourFamily|text|optional|sage, denim, peach, honey, cream or ink",
                       "tags|texts|optional|"};
    QTest::newRow("remove_garment") << "remove_garment"
                                    << "RemoveGarmentTool.Arguments"
                                    << QStringList{"garmentId|text|required|The piece id",
                                                   "reason|text|required|Why, in the user's words"};
    QTest::newRow("show_outfit") << "show_outfit"
                                 << "ShowOutfitTool.Arguments"
                                 << QStringList{"title|text|required|3-6 words, sentence case",
                                                "note|text|required|One or two sentences",
                                                "pieces|texts|required|Piece ids, 2-5, from the closet list",
                                                "alternates|records GenLookRef|optional|0-2 alternate looks"};
    QTest::newRow("show_edit") << "show_edit"
                               << "ShowEditTool.Arguments"
                               << QStringList{"title|text|required|", "note|text|required|",
                                              "items|records ShowEditTool.EditItem|required|1-6 pieces"};
    QTest::newRow("show_capsule")
        << "show_capsule"
        << "ShowCapsuleTool.Arguments"
        << QStringList{"title|text|required|", "note|text|required|",
                       "pieces|texts|required|Piece ids in the set, 3-10",
                       "looks|records GenLookRef|optional|1-4 looks, pieces all from the set"};
    QTest::newRow("search_web") << "search_web"
                                << "SearchWebTool.Arguments"
                                << QStringList{
                                       "query|text|required|Short product search: brand, item, colour"};
    QTest::newRow("read_link")
        << "read_link"
        << "ReadLinkTool.Arguments"
        << QStringList{"link|text|required|A search result handle like r1, or a URL the user pasted"};
}

void TestOnDeviceChatTools::argumentSchemas()
{
    QFETCH(QString, tool);
    QFETCH(QString, typeName);
    QFETCH(QStringList, properties);
    // toolType aborts the run on an unknown name, so a misspelt row fails at once instead of
    // comparing empty schemas.
    const auto type = toolType(tool);
    QCOMPARE(type.arguments.typeName(), typeName);
    QCOMPARE(signatures(type.arguments), properties);

    // The nested records.
    QCOMPARE(signatures(OnDeviceChatTools::genLookRef()),
             (QStringList{"title|text|required|Short title", "note|text|optional|One line on why",
                          "pieces|texts|required|Piece ids like g3f2a"}));
    // The nested records are checked in every data row. The flag is the only nested property
    // limited by anyOf to four values.
    QCOMPARE(signatures(OnDeviceChatTools::editItem()),
             (QStringList{"piece|text|required|Piece id", "reason|text|required|Under 12 words",
                          "flag|text|required|duplicate, offpalette, dormant or orphan|any of "
                          "duplicate,offpalette,dormant,orphan"}));
}

void TestOnDeviceChatTools::toolsCarryTheirSchemas()
{
    // The engine reads both forms; they must say the same.
    for (const OnDeviceTool &tool : OnDeviceChatTools::tools(true, {})) {
        // Checked first, because the next lines dereference the schema and a tool without one
        // would crash instead of failing.
        QVERIFY(tool.schema);
        QCOMPARE(tool.schema->typeName(), toolType(tool.name).arguments.typeName());
        // The parameters must equal the parsed JSON Schema text, so the object form and the schema
        // object describe the same arguments.
        QCOMPARE(tool.parameters,
                 QJsonDocument::fromJson(tool.schema->jsonSchemaText().value().toUtf8()).object());
    }
    // Index 5 of the offline list is show_outfit, following the order checked in toolsInOrder:
    // propose, add, update, find, remove, then show_outfit.
    const OnDeviceTool outfit = OnDeviceChatTools::tools(false, {}).at(5);
    QCOMPARE(outfit.parameters["required"].toArray(), (QJsonArray{"title", "note", "pieces"}));
    // In each alternate look only title and pieces are required, because note is optional in
    // GenLookRef.
    QCOMPARE(outfit.parameters["properties"]["alternates"]["items"]["required"].toArray(),
             (QJsonArray{"title", "pieces"}));
}

void TestOnDeviceChatTools::argumentsConvert_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QJsonObject>("expected");

    // Empty content converts to an empty object, so no defaults are invented for absent optional
    // properties.
    QTest::newRow("find without arguments") << "find_garments" << QJsonObject() << QJsonObject();
    // Only the key spelling changes: colourFamily becomes colour_family, while query and the empty
    // tags list pass through unchanged.
    QTest::newRow("find, camel case keys")
        << "find_garments" << json(R"({"colourFamily":"sage","query":"linen","tags":[]})")
        << json(R"({"colour_family":"sage","query":"linen","tags":[]})");
    // Optionals that are present are kept even when empty ("" and []). The unknown key cost is
    // dropped, and imageRef becomes image_ref.
    QTest::newRow("proposal: required, present optionals as they are, cost dropped")
        << "propose_garment"
        << json(R"({"name":"Olive crewneck","category":"tops","colours":["olive"],"material":"",)"
                R"("seasons":[],"imageRef":"photo1","cost":40})")
        << json(R"({"name":"Olive crewneck","category":"tops","colours":["olive"],"material":"",)"
                R"("seasons":[],"image_ref":"photo1"})");
    QTest::newRow("proposal: every optional")
        << "propose_garment"
        << json(R"({"name":"N","category":"outer","colours":["#112233","clay"],"material":"Wool",)"
                R"("brand":"B","seasons":["Fall","Winter"],"tags":["warm","layer"],"imageRef":"link1",)"
                R"("notes":"size M"})")
        << json(R"({"name":"N","category":"outer","colours":["#112233","clay"],"material":"Wool",)"
                R"("brand":"B","seasons":["Fall","Winter"],"tags":["warm","layer"],"image_ref":"link1",)"
                R"("notes":"size M"})");
    QTest::newRow("add") << "add_garment" << json(R"({"proposalId":"p1"})")
                         << json(R"({"proposal_id":"p1"})");
    QTest::newRow("update")
        << "update_garment"
        << json(R"({"garmentId":"g3f2a","addTags":["work"],"removeTags":["old"],"notes":"","cost":5})")
        << json(R"({"garment_id":"g3f2a","add_tags":["work"],"remove_tags":["old"],"notes":""})");
    QTest::newRow("remove") << "remove_garment" << json(R"({"garmentId":"g1","reason":"worn out"})")
                            << json(R"({"garment_id":"g1","reason":"worn out"})");
    QTest::newRow("outfit without alternates")
        << "show_outfit" << json(R"({"title":"T","note":"N","pieces":["g1","g2"]})")
        << json(R"({"title":"T","note":"N","pieces":["g1","g2"]})");
    QTest::newRow("outfit with empty alternates")
        << "show_outfit" << json(R"({"title":"T","note":"N","pieces":["g1"],"alternates":[]})")
        << json(R"({"title":"T","note":"N","pieces":["g1"],"alternates":[]})");
    // A nested look without a note gains "note":"", while a look with a note and an empty pieces
    // list passes through unchanged.
    QTest::newRow("outfit: a look without a note gets an empty one")
        << "show_outfit"
        << json(
               R"({"title":"T","note":"N","pieces":["g1"],)"
               R"("alternates":[{"title":"A","pieces":["g2","g3"]},{"title":"B","note":"why","pieces":[]}]})")
        << json(R"({"title":"T","note":"N","pieces":["g1"],)"
                R"("alternates":[{"title":"A","note":"","pieces":["g2","g3"]},)"
                R"({"title":"B","note":"why","pieces":[]}]})");
    QTest::newRow("capsule looks")
        << "show_capsule"
        << json(R"({"title":"T","note":"N","pieces":["g1"],"looks":[{"title":"L","pieces":["g1"]}]})")
        << json(
               R"({"title":"T","note":"N","pieces":["g1"],"looks":[{"title":"L","note":"","pieces":["g1"]}]})");
    // Unknown keys are also dropped inside nested records; here the x in the edit item is removed.
    QTest::newRow("edit items, unknown keys dropped")
        << "show_edit"
        << json(R"({"title":"T","note":"N","items":[{"piece":"g1","reason":"R","flag":"dormant","x":1}]})")
        << json(R"({"title":"T","note":"N","items":[{"piece":"g1","reason":"R","flag":"dormant"}]})");
    QTest::newRow("search") << "search_web" << json(R"({"query":"olive tee"})")
                            << json(R"({"query":"olive tee"})");
    QTest::newRow("read link") << "read_link" << json(R"({"link":"r1"})") << json(R"({"link":"r1"})");
}

void TestOnDeviceChatTools::argumentsConvert()
{
    QFETCH(QString, tool);
    QFETCH(QJsonObject, content);
    QFETCH(QJsonObject, expected);
    // The conversion reads only the tool's argument schema and the content, so it is tested here
    // without a session or a runner.
    QCOMPARE(OnDeviceChatTools::runnerArguments(toolType(tool).arguments, content), expected);
}

void TestOnDeviceChatTools::unusableArgumentsFail_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QString>("path");

    // The path names the schema's camelCase property, not the snake_case runner key. List elements
    // appear as name[i] and nested fields as name[i].field.
    QTest::newRow("missing required text")
        << "propose_garment" << json(R"({"category":"tops","colours":["a"]})") << "name";
    QTest::newRow("required null") << "add_garment" << json(R"({"proposalId":null})") << "proposalId";
    // The converter accepts only the camelCase input key, so a snake_case key counts as missing
    // and garmentId is reported.
    QTest::newRow("snake case key is not the property")
        << "remove_garment" << json(R"({"garment_id":"g1","reason":"r"})") << "garmentId";
    // A single text where the schema wants a list of texts fails on the property itself rather
    // than on an element.
    QTest::newRow("text for a list") << "propose_garment"
                                     << json(R"({"name":"n","category":"tops","colours":"olive"})")
                                     << "colours";
    QTest::newRow("number in a list of texts") << "find_garments" << json(R"({"tags":["a",3]})") << "tags[1]";
    // An optional property may be left out, but if it is present with the wrong type it still
    // fails.
    QTest::newRow("optional of the wrong type")
        << "update_garment" << json(R"({"garmentId":"g1","name":4})") << "name";
    // The outer pieces list may be empty, but a nested look with no pieces key fails at
    // alternates[0].pieces.
    QTest::newRow("look without pieces")
        << "show_outfit" << json(R"({"title":"T","note":"N","pieces":[],"alternates":[{"title":"A"}]})")
        << "alternates[0].pieces";
    QTest::newRow("edit item without flag")
        << "show_edit"
        << json(R"({"title":"T","note":"N","items":[{"piece":"g1","reason":"r","flag":"orphan"},)"
                R"({"piece":"g2","reason":"r"}]})")
        << "items[1].flag";
    // A list element that is a string instead of an object fails at its index, looks[0].
    QTest::newRow("element that is no record")
        << "show_capsule" << json(R"({"title":"T","note":"N","pieces":[],"looks":["g1"]})") << "looks[0]";
}

void TestOnDeviceChatTools::unusableArgumentsFail()
{
    QFETCH(QString, tool);
    QFETCH(QJsonObject, content);
    QFETCH(QString, path);
    // Any other exception type is not caught here, so it escapes and fails the test without the
    // path comparison.
    try {
        OnDeviceChatTools::runnerArguments(toolType(tool).arguments, content);
        QFAIL("the arguments were accepted");
    } catch (const ResultDecodeError &e) {
        QCOMPARE(e.path(), path);
    }
}

// Shows the whole path from the engine's tool call, through argument conversion, to the runner and
// back into the transcript.
void TestOnDeviceChatTools::sessionCallsReachTheRunner()
{
    QList<Call> calls;
    // The runner records each call and answers "ran <name>", so the test can tell which call
    // produced the tool output.
    auto run = [&calls](QString name, QJsonObject arguments) -> QCoro::Task<QString> {
        calls.append({name, arguments});
        co_return QStringLiteral("ran ") + name;
    };
    auto engine = std::make_shared<ScriptedOnDeviceEngine>();
    // The script queues, in order: two tool calls, the answer "done", then a propose_garment call
    // whose content lacks the required name.
    engine
        ->callTools({{QStringLiteral("add_garment"), json(R"({"proposalId":"p2"})")},
                     {QStringLiteral("find_garments"), QJsonObject()}})
        .answerText(QStringLiteral("done"))
        .callTools({{QStringLiteral("propose_garment"), json(R"({"category":"tops","colours":["olive"]})")}});
    // Offline tools are enough here, and run becomes the runner for every tool.
    OnDeviceSession session(engine, OnDeviceChatTools::tools(false, run));

    // Both queued calls run before the session returns the scripted answer, so exactly two calls
    // are recorded.
    QCOMPARE(awaitTask(session.respond(QStringLiteral("add it"))), QStringLiteral("done"));
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].name, QStringLiteral("add_garment"));
    // The runner receives the converted argument key proposal_id, not the model's proposalId.
    QCOMPARE(calls[0].arguments, json(R"({"proposal_id":"p2"})"));
    QCOMPARE(calls[1].name, QStringLiteral("find_garments"));
    QCOMPARE(calls[1].arguments, QJsonObject());
    // The runner's text is what the model reads back.
    const auto &history = engine->requests().last().transcript;
    QCOMPARE(history.last().kind, OnDeviceTranscriptEntry::Kind::ToolOutput);
    QCOMPARE(history.last().text, QStringLiteral("ran find_garments"));

    // Content without a required property never reaches the runner.
    QVERIFY_THROWS_EXCEPTION(ResultDecodeError, awaitTask(session.respond(QStringLiteral("propose"))));
    // The count stays at 2, so the decode failure happens before the runner is reached.
    QCOMPARE(calls.size(), 2);
}

QTEST_GUILESS_MAIN(TestOnDeviceChatTools)
#include "tst_ondevicechattools.moc"
