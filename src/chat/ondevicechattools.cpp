/*
 * Builds the on-device model's tools and decodes the arguments the model generates for them. Each
 * tool type pairs a name and description with a generation schema assembled from small property
 * helpers. tools() turns each type into an OnDeviceTool whose parameters are the schema's JSON
 * text and whose call closure captures the name, schema and runner. When the session calls a tool,
 * callTool reads the generated content through readRecord and readValue. These walk the schema's
 * properties in order, check each value's JSON type, rename keys to snake_case and recurse into
 * records and lists of records. A decode failure is logged and rethrown before the runner is
 * reached; otherwise the runner's text is awaited and returned.
 */
#include "chat/ondevicechattools.h"

#include "base/log.h"
#include "stylist/resultdecodeerror.h"

#include <QJsonArray>
#include <QJsonDocument>

using Property = GenerationSchema::Property;
using Type = GenerationSchema::Property::Type;

namespace OnDeviceChatTools {

namespace {

// The category values given as allowed values for proposeGarment's category; updateGarment and
// findGarments only name them in their descriptions and pass no allowed values.
QStringList categories()
{
    return {QStringLiteral("tops"), QStringLiteral("bottoms"), QStringLiteral("outer"),
            QStringLiteral("dresses")};
}

// A required text; anyOf is handed to Property::string as the allowed values, which category and
// an edit item's flag use.
Property text(const QString &name, const QString &description, const QStringList &anyOf = {})
{
    return Property::string(name, description, anyOf);
}

// An optional text the model may leave out. readRecord then omits it from the map at top level and
// fills it with an empty value inside nested records.
Property optionalText(const QString &name, const QString &description = {})
{
    return Property::string(name, description).asOptional();
}

Property texts(const QString &name, const QString &description)
{
    return Property::stringList(name, description);
}

Property optionalTexts(const QString &name, const QString &description = {})
{
    return Property::stringList(name, description).asOptional();
}

// Colours is the one list built with the two numbers 1 and 3 beside its description, matching its
// "Up to 3". Counts written only in other descriptions, such as the tag count, are left to the
// model.
GenerationSchema proposeGarment()
{
    return GenerationSchema(
        QStringLiteral("ProposeGarmentTool.Arguments"),
        {text(QStringLiteral("name"), QStringLiteral("Short name, colour word first, e.g. 'Olive crewneck'")),
         text(QStringLiteral("category"), QStringLiteral("One of: tops, bottoms, outer, dresses"),
              categories()),
         Property::stringList(
             QStringLiteral("colours"),
             QStringLiteral("Up to 3 colours, primary first: hex or palette names like olive, "
                            "honey, denim, clay, cream, ink"),
             1, 3),
         optionalText(QStringLiteral("material"), QStringLiteral("Fabric, if known")),
         optionalText(QStringLiteral("brand"), QStringLiteral("Brand, only if the user or page said it")),
         optionalTexts(QStringLiteral("seasons"), QStringLiteral("Seasons: Spring, Summer, Fall, Winter")),
         optionalTexts(QStringLiteral("tags"), QStringLiteral("1-4 lowercase style tags")),
         optionalText(QStringLiteral("imageRef"),
                      QStringLiteral("Which attachment: photo1, photo2, link1 \u2026")),
         optionalText(QStringLiteral("notes"), QStringLiteral("Anything worth remembering"))});
}

// The single argument names a proposal from an earlier propose_garment card, as the example p1
// shows; no garment fields travel with it.
GenerationSchema addGarment()
{
    return GenerationSchema(QStringLiteral("AddGarmentTool.Arguments"),
                            {text(QStringLiteral("proposalId"), QStringLiteral("The proposal id, e.g. p1"))});
}

// Only garmentId is required, so at top level the map carries just the fields the model wrote.
// Tags change through addTags and removeTags, which reach the dispatcher as add_tags and
// remove_tags.
GenerationSchema updateGarment()
{
    return GenerationSchema(
        QStringLiteral("UpdateGarmentTool.Arguments"),
        {text(QStringLiteral("garmentId"), QStringLiteral("A piece id like g3f2a")),
         optionalText(QStringLiteral("name")),
         optionalText(QStringLiteral("category"), QStringLiteral("tops, bottoms, outer or dresses")),
         optionalTexts(QStringLiteral("colours")), optionalText(QStringLiteral("material")),
         optionalText(QStringLiteral("brand")), optionalTexts(QStringLiteral("seasons")),
         optionalTexts(QStringLiteral("addTags")), optionalTexts(QStringLiteral("removeTags")),
         optionalText(QStringLiteral("notes"))});
}

// Every property is optional, so a call that sets none decodes to an empty map.
GenerationSchema findGarments()
{
    return GenerationSchema(
        QStringLiteral("FindGarmentsTool.Arguments"),
        {optionalText(QStringLiteral("query"),
                      QStringLiteral("Words to match in name, brand, material or tags")),
         optionalText(QStringLiteral("category"), QStringLiteral("tops, bottoms, outer or dresses")),
         optionalText(QStringLiteral("colourFamily"),
                      QStringLiteral("sage, denim, peach, honey, cream or ink")),
         optionalTexts(QStringLiteral("tags"))});
}

GenerationSchema removeGarment()
{
    return GenerationSchema(QStringLiteral("RemoveGarmentTool.Arguments"),
                            {text(QStringLiteral("garmentId"), QStringLiteral("The piece id")),
                             text(QStringLiteral("reason"), QStringLiteral("Why, in the user's words"))});
}

// alternates is an optional list of GenLookRef records. When present, each record arrives with
// every key, and a missing note becomes the empty text.
GenerationSchema showOutfit()
{
    return GenerationSchema(
        QStringLiteral("ShowOutfitTool.Arguments"),
        {text(QStringLiteral("title"), QStringLiteral("3-6 words, sentence case")),
         text(QStringLiteral("note"), QStringLiteral("One or two sentences")),
         texts(QStringLiteral("pieces"), QStringLiteral("Piece ids, 2-5, from the closet list")),
         Property::objectList(QStringLiteral("alternates"), QStringLiteral("0-2 alternate looks"),
                              genLookRef())
             .asOptional()});
}

// Title and note are required but carry no description; items is a required list of edit item
// records.
GenerationSchema showEdit()
{
    return GenerationSchema(
        QStringLiteral("ShowEditTool.Arguments"),
        {text(QStringLiteral("title"), {}), text(QStringLiteral("note"), {}),
         Property::objectList(QStringLiteral("items"), QStringLiteral("1-6 pieces"), editItem())});
}

GenerationSchema showCapsule()
{
    return GenerationSchema(
        QStringLiteral("ShowCapsuleTool.Arguments"),
        {text(QStringLiteral("title"), {}), text(QStringLiteral("note"), {}),
         texts(QStringLiteral("pieces"), QStringLiteral("Piece ids in the set, 3-10")),
         Property::objectList(QStringLiteral("looks"), QStringLiteral("1-4 looks, pieces all from the set"),
                              genLookRef())
             .asOptional()});
}

// Offered only with Internet access, as is readLink; see toolTypes.
GenerationSchema searchWeb()
{
    return GenerationSchema(
        QStringLiteral("SearchWebTool.Arguments"),
        {text(QStringLiteral("query"), QStringLiteral("Short product search: brand, item, colour"))});
}

GenerationSchema readLink()
{
    return GenerationSchema(
        QStringLiteral("ReadLinkTool.Arguments"),
        {text(QStringLiteral("link"),
              QStringLiteral("A search result handle like r1, or a URL the user pasted"))});
}

// Builds the dotted path that decode errors name, from schema property names rather than argument
// keys: "alternates[0]" and "pieces" give "alternates[0].pieces", and an empty path leaves the
// bare name.
QString keyPath(const QString &path, const QString &name)
{
    return path.isEmpty() ? name : path + QLatin1Char('.') + name;
}

// Every type error is reported as TypeMismatch at the property's path, with "expected" and the
// wanted kind; the function never returns.
[[noreturn]] void mismatch(const QString &path, const QString &expected)
{
    throw ResultDecodeError(ResultDecodeError::Kind::TypeMismatch, path,
                            QStringLiteral("expected %1").arg(expected));
}

// Declared ahead because readValue and readRecord call each other for records nested in
// properties.
QJsonObject readRecord(const GenerationSchema &schema, const QJsonObject &content, const QString &path,
                       bool nested);

// Checks v against the property's type. Texts, numbers and plain lists come back unchanged, while
// records and lists of records are rebuilt through readRecord, so their keys are renamed and
// undeclared keys dropped.
QJsonValue readValue(const Property &p, const QJsonValue &v, const QString &path)
{
    auto arrayAt = [&](const QString &expected) {
        if (!v.isArray())
            mismatch(path, expected);
        return v.toArray();
    };
    switch (p.type) {
    case Type::String:
        if (!v.isString())
            mismatch(path, QStringLiteral("a text"));
        return v;
    case Type::Integer:
        // A number counts as whole only if converting it to an integer gives back the same value:
        // 3.0 passes, while 3.5 fails.
        if (!v.isDouble() || v.toDouble() != double(v.toInteger()))
            mismatch(path, QStringLiteral("a whole number"));
        return v;
    case Type::StringList: {
        // Each element must be a text, and the first one that is not is named by index, e.g.
        // "colours[1]".
        const QJsonArray array = arrayAt(QStringLiteral("a list of texts"));
        for (qsizetype i = 0; i < array.size(); ++i)
            if (!array.at(i).isString())
                mismatch(path + QStringLiteral("[%1]").arg(i), QStringLiteral("a text"));
        return array;
    }
    case Type::IntegerList: {
        const QJsonArray array = arrayAt(QStringLiteral("a list of whole numbers"));
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue e = array.at(i);
            if (!e.isDouble() || e.toDouble() != double(e.toInteger()))
                mismatch(path + QStringLiteral("[%1]").arg(i), QStringLiteral("a whole number"));
        }
        return array;
    }
    case Type::Object:
        if (!v.isObject())
            mismatch(path, QStringLiteral("a record"));
        // nested is true here, so absent optional properties inside the record are filled in
        // rather than left out.
        return readRecord(*p.elements, v.toObject(), path, true);
    // Elements are decoded one by one into a new array, so an error names the element's index,
    // e.g. "items[2].flag".
    case Type::ObjectList: {
        const QJsonArray array = arrayAt(QStringLiteral("a list of records"));
        QJsonArray out;
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString at = path + QStringLiteral("[%1]").arg(i);
            if (!array.at(i).isObject())
                mismatch(at, QStringLiteral("a record"));
            out.append(readRecord(*p.elements, array.at(i).toObject(), at, true));
        }
        return out;
    }
    }
    return v;
}

// What an absent optional property of a nested record reads as, so the
// dispatcher finds every key of a look or an edit item.
QJsonValue emptyValue(Type type)
{
    // A text gives the empty text and a record an empty record. An integer would give null, but
    // readRecord never asks for one because it skips nested integers. Every list kind falls
    // through to an empty array.
    switch (type) {
    case Type::String:
        return QString();
    case Type::Object:
        return QJsonObject();
    case Type::Integer:
        return QJsonValue();
    case Type::StringList:
    case Type::IntegerList:
    case Type::ObjectList:
        break;
    }
    return QJsonArray();
}

// Walks the schema's properties rather than the content, so keys the model adds beyond the schema
// are never copied.
QJsonObject readRecord(const GenerationSchema &schema, const QJsonObject &content, const QString &path,
                       bool nested)
{
    QJsonObject out;
    for (const Property &p : schema.properties()) {
        const QString at = keyPath(path, p.name);
        const QJsonValue v = content.value(p.name);
        // A null is what a model writes for "nothing": it counts as absent.
        if (v.isUndefined() || v.isNull()) {
            // A required property that is missing entirely is KeyNotFound, and one written as null
            // is ValueNotFound; both errors name the property's path.
            if (!p.optional)
                throw ResultDecodeError(v.isNull() ? ResultDecodeError::Kind::ValueNotFound
                                                   : ResultDecodeError::Kind::KeyNotFound,
                                        at, QStringLiteral("the required property is missing"));
            // At top level an absent optional property stays out of the map. Inside nested records
            // it is filled in, except integers, so a look without a note arrives with note as the
            // empty text.
            if (nested && p.type != Type::Integer)
                out.insert(argumentKey(p.name), emptyValue(p.type));
            continue;
        }
        // The stored key is the snake_case form, e.g. proposalId becomes proposal_id, while the
        // error path keeps the schema's name.
        out.insert(argumentKey(p.name), readValue(p, v, at));
    }
    return out;
}

// Parameters are taken by value so the coroutine frame owns them across the await. Decoding
// happens before the runner is called, so a malformed call never reaches the dispatcher.
QCoro::Task<QString> callTool(QString name, GenerationSchema schema, Runner run, QJsonObject content)
{
    QJsonObject arguments;
    try {
        arguments = runnerArguments(schema, content);
    } catch (const ResultDecodeError &e) {
        // Logs the tool's name and the error's full description, then rethrows the same exception
        // to the session.
        qCWarning(lcModel).noquote() << "on-device tool" << name
                                     << "got unusable arguments:" << e.fullDescription();
        throw;
    }
    // The runner's task is awaited, and its text becomes the tool's result that the model reads.
    auto running = run(name, std::move(arguments));
    co_return co_await std::move(running);
}

} // namespace

// Shared by showOutfit's alternates and showCapsule's looks. Only note is optional, and within
// those lists a missing note reads as the empty text.
GenerationSchema genLookRef()
{
    return GenerationSchema(QStringLiteral("GenLookRef"),
                            {text(QStringLiteral("title"), QStringLiteral("Short title")),
                             optionalText(QStringLiteral("note"), QStringLiteral("One line on why")),
                             texts(QStringLiteral("pieces"), QStringLiteral("Piece ids like g3f2a"))});
}

// The flag is limited to the same four values twice, once by its description and once through
// anyOf.
GenerationSchema editItem()
{
    return GenerationSchema(
        QStringLiteral("ShowEditTool.EditItem"),
        {text(QStringLiteral("piece"), QStringLiteral("Piece id")),
         text(QStringLiteral("reason"), QStringLiteral("Under 12 words")),
         text(QStringLiteral("flag"), QStringLiteral("duplicate, offpalette, dormant or orphan"),
              {QStringLiteral("duplicate"), QStringLiteral("offpalette"), QStringLiteral("dormant"),
               QStringLiteral("orphan")})});
}

QList<ToolType> toolTypes(bool internetAccess)
{
    QList<ToolType> types{
        {QStringLiteral("propose_garment"),
         QStringLiteral(
             "Show the user a card proposing one garment for their closet. Saves nothing. Call once "
             "per piece. Leave out fields you can't tell; never guess a brand or price."),
         proposeGarment()},
        {QStringLiteral("add_garment"),
         QStringLiteral("Save a proposal to the closet. Only after the user clearly asked to add it."),
         addGarment()},
        {QStringLiteral("update_garment"),
         QStringLiteral("Change fields on a piece already in the closet. Only send what changes."),
         updateGarment()},
        {QStringLiteral("find_garments"),
         QStringLiteral("Search the closet to answer questions and avoid duplicates."), findGarments()},
        {QStringLiteral("remove_garment"),
         QStringLiteral("Ask the user to confirm removing a piece. Never removes anything by itself."),
         removeGarment()},
        {QStringLiteral("show_outfit"),
         QStringLiteral(
             "Lay out a complete look from closet pieces: title, a note on why it works, the pieces, "
             "up to two alternates. Use whenever you suggest what to wear."),
         showOutfit()},
        {QStringLiteral("show_edit"),
         QStringLiteral("Lay out pieces the user could let go of, each with a short kind reason and a flag."),
         showEdit()},
        {QStringLiteral("show_capsule"),
         QStringLiteral("Lay out a small interchangeable set of pieces and a few ways they combine."),
         showCapsule()},
    };
    // The web tools are appended after the closet tools, so the eight closet tools keep the same
    // positions online and offline.
    if (internetAccess) {
        types.append(
            {QStringLiteral("search_web"),
             QStringLiteral("Search the web with DuckDuckGo for a garment. Shows results to the user and "
                            "returns them as r1, r2 \u2026"),
             searchWeb()});
        types.append({QStringLiteral("read_link"),
                      QStringLiteral("Open a search result or a link the user pasted and read the product "
                                     "details. Returns a linkN reference for propose_garment."),
                      readLink()});
    }
    return types;
}

// Each upper-case letter becomes an underscore plus its lower-case form, and other characters are
// copied: colourFamily gives colour_family. No property name here starts with a capital, so no key
// begins with an underscore.
QString argumentKey(const QString &propertyName)
{
    QString key;
    key.reserve(propertyName.size() + 4);
    for (const QChar c : propertyName) {
        if (c.isUpper()) {
            key += QLatin1Char('_');
            key += c.toLower();
        } else {
            key += c;
        }
    }
    return key;
}

// Reads at top level: nested is false, so absent optionals are omitted, and the path starts empty,
// so errors name bare properties like garmentId.
QJsonObject runnerArguments(const GenerationSchema &schema, const QJsonObject &content)
{
    return readRecord(schema, content, {}, false);
}

QList<OnDeviceTool> tools(bool internetAccess, Runner run)
{
    QList<OnDeviceTool> out;
    for (ToolType &type : toolTypes(internetAccess)) {
        // When jsonSchemaText gives nothing, or text that is not a JSON object, the parsed
        // parameters are an empty object.
        const QJsonObject parameters =
            QJsonDocument::fromJson(type.arguments.jsonSchemaText().value_or(QString()).toUtf8()).object();
        // The call builds the map and hands it on; every value it needs is
        // held by the tool itself, which the session keeps.
        auto call = [name = type.name, schema = type.arguments, run](QJsonObject content) {
            return callTool(name, schema, run, std::move(content));
        };
        // Each tool carries its schema twice, as parsed JSON parameters and as the typed
        // GenerationSchema.
        out.append(OnDeviceTool{type.name, type.description, parameters, std::move(call), type.arguments});
    }
    return out;
}

} // namespace OnDeviceChatTools
