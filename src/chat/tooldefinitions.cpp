/*
 * Builds the tool list a model server is sent, each tool a function whose parameters are a
 * JSON-schema object. The anonymous-namespace helpers build property schemas (plain strings,
 * enums, numbers, lists of enums and lists of objects). The enum values come either from fixed
 * string lists or, in model-enumeration order, from each value's rawValue. functionTool wraps
 * every property map in the same closed parameters object. toolDefinitions and
 * onlineToolDefinitions each rebuild their whole list on every call, and chatToolDefinitions joins
 * the two lists for one turn.
 */
#include "chat/tooldefinitions.h"

#include "model/colourfamily.h"
#include "model/editflag.h"
#include "model/garmentcategory.h"

namespace {
// A free-text string property; the description is the only guidance the model gets about what to
// put there.
QJsonObject text(const QString &description)
{
    return {{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("description"), description}};
}

// A string limited to the given values, with no description, so the model sees only the allowed
// values.
QJsonObject choice(const QJsonArray &values)
{
    return {{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("enum"), values}};
}

// The description key is added only when the text is non-empty. For example, update_garment's cost
// passes none and gets just {"type":"number"}.
QJsonObject number(const QString &description = {})
{
    QJsonObject property{{QStringLiteral("type"), QStringLiteral("number")}};
    if (!description.isEmpty())
        property.insert(QStringLiteral("description"), description);
    return property;
}

// An array whose every item must be one of the values, e.g. seasons ["Spring","Fall"]. Nothing in
// the schema stops repeats or limits the count.
QJsonObject choiceList(const QJsonArray &values)
{
    return {{QStringLiteral("type"), QStringLiteral("array")}, {QStringLiteral("items"), choice(values)}};
}

// Each list item is an object that needs the `required` keys. Unlike functionTool's parameters,
// the item sets no additionalProperties, so the schema does not forbid extra keys inside an item.
QJsonObject objectList(const QString &description, const QJsonObject &properties, const QStringList &required)
{
    const QJsonObject item{{QStringLiteral("type"), QStringLiteral("object")},
                           {QStringLiteral("properties"), properties},
                           {QStringLiteral("required"), QJsonArray::fromStringList(required)}};
    return {{QStringLiteral("type"), QStringLiteral("array")},
            {QStringLiteral("items"), item},
            {QStringLiteral("description"), description}};
}

// Used by both propose_garment and update_garment, so the two tools offer the same material
// choices.
QJsonArray materials()
{
    return QJsonArray::fromStringList(
        {"Cotton", "Linen", "Wool", "Silk", "Denim", "Fleece", "Leather", "Synthetic", "Corduroy", "Knit"});
}

QJsonArray seasons()
{
    return QJsonArray::fromStringList({"Spring", "Summer", "Fall", "Winter"});
}

// Rebuilt on every call from colourfamily::all(), keeping that order; find_garments uses it for
// colour_family.
QJsonArray colourFamilies()
{
    QJsonArray values;
    for (ColourFamily f : colourfamily::all())
        values.append(colourfamily::rawValue(f));
    return values;
}

// The flag values for show_edit items, in editflag::all() order.
QJsonArray editFlags()
{
    QJsonArray values;
    for (EditFlag f : editflag::all())
        values.append(editflag::rawValue(f));
    return values;
}

// The properties of one look: title, note and pieces. Both alternates and capsule looks require
// only title and pieces, so note stays optional there.
QJsonObject lookItem(const QString &piecesDescription)
{
    return {{QStringLiteral("title"), text(QStringLiteral("Short title"))},
            {QStringLiteral("note"), text(QStringLiteral("One line"))},
            {QStringLiteral("pieces"), stringArrayProperty(piecesDescription)}};
}
} // namespace

// Built once, on the first call, as a function-local static; later calls return a reference to the
// same array, which lasts for the rest of the program.
const QJsonArray &garmentCategories()
{
    static const QJsonArray categories = [] {
        QJsonArray values;
        for (GarmentCategory c : garmentcategory::all())
            values.append(garmentcategory::rawValue(c));
        return values;
    }();
    return categories;
}

// Items are only typed as strings, with no enum, so colours, tags and piece ids are free text;
// counts such as "up to 3" appear only in the description.
QJsonObject stringArrayProperty(const QString &description)
{
    return {{QStringLiteral("type"), QStringLiteral("array")},
            {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}},
            {QStringLiteral("description"), description}};
}

// additionalProperties false makes a schema-following server keep the model to the listed keys.
// `required` is always written, so find_garments, which passes {}, sends "required": [].
QJsonObject functionTool(const QString &name, const QString &description, const QJsonObject &properties,
                         const QStringList &required)
{
    const QJsonObject parameters{{QStringLiteral("type"), QStringLiteral("object")},
                                 {QStringLiteral("properties"), properties},
                                 {QStringLiteral("required"), QJsonArray::fromStringList(required)},
                                 {QStringLiteral("additionalProperties"), false}};
    const QJsonObject function{{QStringLiteral("name"), name},
                               {QStringLiteral("description"), description},
                               {QStringLiteral("parameters"), parameters}};
    return {{QStringLiteral("type"), QStringLiteral("function")}, {QStringLiteral("function"), function}};
}

QJsonArray toolDefinitions()
{
    // Tools are offered in the order they are appended.
    QJsonArray tools;

    // Only name, category and colours are required, so fields the model cannot tell can simply be
    // omitted, as the description asks.
    tools.append(functionTool(
        QStringLiteral("propose_garment"),
        QStringLiteral(
            "Show the user a card proposing one garment for their closet. Saves nothing. Call once per "
            "piece. Fields you can't tell from the photo, link or message: leave out \u2014 never "
            "guess a brand or price."),
        {{QStringLiteral("name"),
          text(QStringLiteral("Short name, colour word first, e.g. 'Olive crewneck'"))},
         {QStringLiteral("category"), choice(garmentCategories())},
         {QStringLiteral("colours"),
          stringArrayProperty(QStringLiteral(
              "Up to 3 colours, primary first. Hex like #6f8a4e, or a palette name: olive, tile sage, herb, "
              "honey, mustard, butter, clay, rose, terracotta, denim, indigo, slate, cream, ivory, mocha, "
              "ink"))},
         {QStringLiteral("material"), choice(materials())},
         {QStringLiteral("brand"), text(QStringLiteral("Only if the user or the page said it"))},
         {QStringLiteral("seasons"), choiceList(seasons())},
         {QStringLiteral("tags"), stringArrayProperty(QStringLiteral(
                                      "1-4 lowercase style tags, e.g. everyday, workhorse, occasion, cozy, "
                                      "breezy, structured, layer, minimal, statement, earthy, warm, cool, "
                                      "neutral"))},
         {QStringLiteral("cost"), number(QStringLiteral("What it cost, only if known"))},
         {QStringLiteral("notes"), text(QStringLiteral("Anything worth remembering, e.g. size M"))},
         {QStringLiteral("image_ref"),
          text(QStringLiteral("Which attachment this is: photo1, photo2 \u2026 or link1, link2 \u2026"))}},
        {"name", "category", "colours"}));

    // Takes only a proposal id, so saving goes through an earlier propose_garment card rather than
    // new field values.
    tools.append(functionTool(
        QStringLiteral("add_garment"),
        QStringLiteral(
            "Save a proposal to the closet. Only call this after the user has clearly asked to add it "
            "('add it', 'yes', 'add both'). Returns the new piece's id."),
        {{QStringLiteral("proposal_id"), text(QStringLiteral("The id of a proposal you made, e.g. p1"))}},
        {"proposal_id"}));

    // Only garment_id is required; every other key present is a change. Tags are edited through
    // add_tags and remove_tags rather than replaced.
    tools.append(functionTool(
        QStringLiteral("update_garment"),
        QStringLiteral("Change fields on a piece already in the closet. Only send the fields that change."),
        {{QStringLiteral("garment_id"),
          text(QStringLiteral("A piece id like g3f2a, from the closet list or find_garments"))},
         {QStringLiteral("name"), text(QStringLiteral("New name"))},
         {QStringLiteral("category"), choice(garmentCategories())},
         {QStringLiteral("colours"), stringArrayProperty(QStringLiteral("New colours, primary first"))},
         {QStringLiteral("material"), choice(materials())},
         {QStringLiteral("brand"), text(QStringLiteral("New brand"))},
         {QStringLiteral("seasons"), choiceList(seasons())},
         {QStringLiteral("add_tags"), stringArrayProperty(QStringLiteral("Tags to add"))},
         {QStringLiteral("remove_tags"), stringArrayProperty(QStringLiteral("Tags to remove"))},
         {QStringLiteral("cost"), number()},
         {QStringLiteral("notes"), text(QStringLiteral("New notes"))}},
        {"garment_id"}));

    // Nothing is required, so a call with no arguments at all is valid under the schema.
    tools.append(functionTool(
        QStringLiteral("find_garments"),
        QStringLiteral(
            "Search the closet so you can answer questions and avoid duplicates. Shows matching tiles "
            "to the user."),
        {{QStringLiteral("query"), text(QStringLiteral("Words to match in name, brand, material or tags"))},
         {QStringLiteral("category"), choice(garmentCategories())},
         {QStringLiteral("colour_family"), choice(colourFamilies())},
         {QStringLiteral("tags"), stringArrayProperty(QStringLiteral("Tags every result must carry"))}},
        {}));

    // alternates is optional at the top level, but each alternate given must carry a title and
    // pieces.
    tools.append(functionTool(
        QStringLiteral("show_outfit"),
        QStringLiteral(
            "Lay out a complete look from pieces in the closet, the way a lens result looks: a title, "
            "a short note on why it works, the pieces, and up to two alternate looks. Use this "
            "whenever you suggest what to wear or what goes with something."),
        {{QStringLiteral("title"), text(QStringLiteral("3-6 words, sentence case"))},
         {QStringLiteral("note"), text(QStringLiteral("One or two sentences on why these work together"))},
         {QStringLiteral("pieces"),
          stringArrayProperty(
              QStringLiteral("Piece ids like g3f2a, 2-5 of them, from the closet list or find_garments"))},
         {QStringLiteral("alternates"),
          objectList(QStringLiteral("0-2 alternate looks"), lookItem(QStringLiteral("Piece ids")),
                     {"title", "pieces"})}},
        {"title", "note", "pieces"}));

    // Each edit item is an inline object needing all three keys, and its flag is limited to the
    // editFlags values.
    tools.append(functionTool(
        QStringLiteral("show_edit"),
        QStringLiteral(
            "Lay out pieces the user could let go of, each with a short kind reason and a flag. Use "
            "when they ask what to cull or what's redundant."),
        {{QStringLiteral("title"), text(QStringLiteral("e.g. 'Two pieces to reconsider'"))},
         {QStringLiteral("note"), text(QStringLiteral("One or two sentences"))},
         {QStringLiteral("items"),
          objectList(QStringLiteral("1-6 pieces"),
                     {{QStringLiteral("piece"), text(QStringLiteral("Piece id"))},
                      {QStringLiteral("reason"), text(QStringLiteral("Under 12 words"))},
                      {QStringLiteral("flag"), choice(editFlags())}},
                     {"piece", "reason", "flag"})}},
        {"title", "note", "items"}));

    // looks is optional; only title, note and pieces are required. The description asks for look
    // pieces to come from the set, but the schema does not enforce it.
    tools.append(functionTool(
        QStringLiteral("show_capsule"),
        QStringLiteral(
            "Lay out a small interchangeable set of pieces and a few ways they combine. Use when they "
            "ask for a capsule, a travel set, or what mixes with what."),
        {{QStringLiteral("title"), text(QStringLiteral("e.g. 'Your 6-piece core'"))},
         {QStringLiteral("note"), text(QStringLiteral("One or two sentences"))},
         {QStringLiteral("pieces"), stringArrayProperty(QStringLiteral("Piece ids in the set, 3-10"))},
         {QStringLiteral("looks"),
          objectList(QStringLiteral("1-4 looks"), lookItem(QStringLiteral("Piece ids, all from the set")),
                     {"title", "pieces"})}},
        {"title", "note", "pieces"}));

    // Both the id and the reason are required, so every removal request carries the user's stated
    // reason.
    tools.append(functionTool(
        QStringLiteral("remove_garment"),
        QStringLiteral(
            "Ask the user to confirm removing a piece. This never removes anything by itself \u2014 "
            "the user clicks to confirm."),
        {{QStringLiteral("garment_id"), text(QStringLiteral("The piece id"))},
         {QStringLiteral("reason"), text(QStringLiteral("Why, in the user's words"))}},
        {"garment_id", "reason"}));

    return tools;
}

// Kept separate from the closet tools so a turn without Internet access never offers them.
QJsonArray onlineToolDefinitions()
{
    QJsonArray tools;
    tools.append(functionTool(
        QStringLiteral("search_web"),
        QStringLiteral(
            "Search the web with DuckDuckGo for a garment or product. Shows the results to the user as "
            "a card and returns them with handles r1, r2 \u2026 Use when the user asks you to find or "
            "look something up, or names a piece without a photo or link."),
        {{QStringLiteral("query"),
          text(QStringLiteral(
              "A short product search: brand, item, colour, e.g. 'Uniqlo U crew neck t-shirt olive'"))}},
        {"query"}));
    // Its answer gives a linkN reference that propose_garment's image_ref takes, which ties the
    // two lists together.
    tools.append(functionTool(
        QStringLiteral("read_link"),
        QStringLiteral(
            "Open one page and read what it says about the product: name, brand, colour, fabric, price "
            "and the photo. Only works on a result of the last search or a link the user pasted. "
            "Returns a linkN reference to use as image_ref in propose_garment."),
        {{QStringLiteral("link"),
          text(QStringLiteral("A search result handle like r1, or a URL the user pasted"))}},
        {"link"}));
    return tools;
}

// With internetAccess true the result has the eight closet tools followed by the two web tools (10
// in all); with false, only the eight.
QJsonArray chatToolDefinitions(bool internetAccess)
{
    // Starts from a fresh closet list, so appending the web tools never changes another caller's
    // array.
    QJsonArray tools = toolDefinitions();
    if (internetAccess)
        for (const QJsonValue &tool : onlineToolDefinitions())
            tools.append(tool);
    return tools;
}
