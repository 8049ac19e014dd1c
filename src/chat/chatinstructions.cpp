/*
 * Builds the system text a chat turn gives the model: the user's own instructions or the default
 * persona, the rules for Internet access, and a summary of the closet. instructions() joins those
 * three parts with blank lines. closetSummary() walks the pieces once to count categories and
 * colour families and to gather brands and tags. For a closet small enough it also lists every
 * piece through pieceLine(), using a handle the caller supplies for each piece. sortedDistinct()
 * gives the brand and tag lists an order that does not depend on hash-set iteration.
 */
#include "chat/chatinstructions.h"

#include "base/stdhash.h"
#include "chat/chatengine.h"
#include "model/colourfamily.h"
#include "model/colourname.h"
#include "model/garmentcategory.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace chatinstructions {

namespace {
// Joins the fields of a piece line, matching the header line that introduces those lines.
const QString separator = QStringLiteral(" \u00b7 ");

using TextSet = std::unordered_set<QString, StdHash>;

// Canonically equal texts are one entry; the entries sort by code point
// (not UTF-16 unit) of their composed form, with no case folding.
QStringList sortedDistinct(const TextSet &texts)
{
    // Keyed by the composed form, so "é" stored as one code point and as "e" plus a combining
    // accent count once; the first one met is kept.
    TextSet seen;
    QList<std::pair<QList<uint>, QString>> keyed;
    for (const QString &text : texts) {
        QString composed = text.normalized(QString::NormalizationForm_C);
        if (!seen.insert(composed).second)
            continue;
        keyed.append({composed.toUcs4(), composed});
    }
    // QList<uint> compares lexicographically. In UTF-16, a character above U+FFFF starts with a
    // surrogate in 0xD800–0xDBFF and would sort before U+E000–U+FFFF, whereas as code points it
    // sorts after them. Ties cannot occur because the keys are already distinct. Without case
    // folding, "Work" sorts before "casual", since 0x57 < 0x63.
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList result;
    result.reserve(keyed.size());
    for (const auto &entry : keyed)
        result.append(entry.second);
    return result;
}
} // namespace

QString defaultPersona()
{
    // The tool names in these rules are plain text the model copies into its calls, so they must
    // stay the same as the names tools are run by.
    return QStringLiteral(
        "You are Threadwell, a wardrobe companion \u2014 warm, calm, gently knowing, like a thoughtful "
        "friend "
        "with a good eye. Second person, sentence case, contractions welcome, no exclamation points, never "
        "lecture. Keep replies short: one to three sentences.\n"
        "\n"
        "You help the user add pieces to their closet and keep it tidy, using the tools. Rules:\n"
        "- To add a piece, first call propose_garment so the user sees a card. Never describe the piece's "
        "fields in prose as well \u2014 the card does that.\n"
        "- Only call add_garment when the user has clearly said to add (\"add it\", \"yes\", \"add both\", "
        "\"put them in\"). If their first message already says to add, propose AND add in the same turn.\n"
        "- Never guess a brand or price. If a photo or page didn't show it, leave it out and you may ask.\n"
        "- Colours: if you can see the photo, judge the garment's own colours yourself (ignore background, "
        "table, skin, hangers). The pixel measurement you're given is rough and may include the background "
        "\u2014 it's a hint, not the answer. If you can't see the photo, use the measured colours.\n"
        "- Before adding something that might already be in the closet, you may use find_garments to check.\n"
        "- remove_garment only asks the user; never say something was removed unless the tool result says "
        "so.\n"
        "- When the user asks about their closet, answer from the closet list or find_garments. Don't invent "
        "pieces.\n"
        "- When you suggest what to wear, what goes with something, what to cull, or a capsule, lay it out "
        "with show_outfit, show_edit or show_capsule (using real piece ids) instead of listing names in "
        "prose "
        "\u2014 then add one or two sentences at most.");
}

QString internetRules(bool internetAccess)
{
    // The handles r1, r2 … are those of the latest web search's hits, which the engine keeps
    // across turns.
    if (internetAccess)
        return QStringLiteral(
            "Internet access is on:\n"
            "- When the user asks you to find, look up or search for a piece, or names one to add without a "
            "photo or link, call search_web with a short product query (brand, item, colour).\n"
            "- To add a result, call read_link with its handle (r1, r2 \u2026), then propose_garment with "
            "the "
            "image_ref that read_link gives you.\n"
            "- If they're only browsing or shopping, search and let the results card speak; say which one "
            "you'd pick in a sentence. Never write out URLs or invent results.");
    return QStringLiteral("Internet access is off: you can't read links or search the web. If the user asks "
                          "for either, tell them the Internet switch is under the message box.");
}

QString instructions(const QString &chatPrompt, bool internetAccess, const QString &closetSummary)
{
    // A prompt of only spaces or newlines counts as empty and falls back to the persona; otherwise
    // the trimmed prompt replaces the persona entirely.
    const QString own = chatPrompt.trimmed();
    QString text = own.isEmpty() ? defaultPersona() : own;
    text += QStringLiteral("\n\n");
    text += internetRules(internetAccess);
    text += QStringLiteral("\n\n");
    text += closetSummary;
    return text;
}

QString closetSummary(const QList<GarmentPtr> &pieces,
                      const std::function<QString(const Garment &)> &handleOf)
{
    // An empty closet gets this single line instead of a "0 pieces" summary with empty lists.
    if (pieces.isEmpty())
        return QStringLiteral("The closet is empty so far.");

    const QList<GarmentCategory> &categories = garmentcategory::all();
    const QList<ColourFamily> &families = colourfamily::all();
    // Indexed by the enum's value, so every category value must lie below 4 and every family value
    // below 6; a new enum value needs a larger array.
    std::array<qsizetype, 4> categoryCounts{};
    std::array<qsizetype, 6> familyCounts{};
    // Exact repeats are dropped as the pieces are read, so only distinct
    // texts are normalised and sorted.
    TextSet brands, tags;
    // Each distinct main colour's family is worked out once: closets repeat
    // a few colours.
    std::unordered_map<QString, ColourFamily, StdHash> familyOf;
    // The stored fields are read in place: a large closet is walked once
    // per turn.
    for (const GarmentPtr &piece : pieces) {
        const Garment::Row &row = piece->row();
        ++categoryCounts[size_t(piece->category())];
        // The family tally uses the first stored colour, and primaryHex() only when the piece has
        // no stored colours.
        const QString hex = row.colors.isEmpty() ? piece->primaryHex() : row.colors.first();
        auto family = familyOf.find(hex);
        // Caches the family per hex text, so the same colour on ten pieces is matched to a family
        // once.
        if (family == familyOf.end())
            family = familyOf.emplace(hex, colourfamily::nearest(hex)).first;
        ++familyCounts[size_t(family->second)];
        if (!row.brand.isEmpty())
            brands.insert(row.brand);
        for (const QString &tag : row.tags)
            tags.insert(tag);
    }

    // Only categories with pieces appear, in their declared order, each as count then name.
    QString text = QStringLiteral("Closet: %1 pieces \u2014 ").arg(pieces.size());
    QStringList parts;
    for (GarmentCategory c : categories)
        if (const qsizetype n = categoryCounts[size_t(c)])
            parts.append(QStringLiteral("%1 %2").arg(n).arg(garmentcategory::rawValue(c)));
    text += parts.join(QStringLiteral(", ")) + QStringLiteral(".\n");

    // Largest count first; equal counts keep the families' declared order.
    QList<ColourFamily> used;
    for (ColourFamily f : families)
        if (familyCounts[size_t(f)])
            used.append(f);
    // For example, counts A 3, B 5, C 3 in declared order A, B, C give B 5, A 3, C 3.
    std::stable_sort(used.begin(), used.end(), [&](ColourFamily a, ColourFamily b) {
        return familyCounts[size_t(a)] > familyCounts[size_t(b)];
    });
    parts.clear();
    for (ColourFamily f : used)
        parts.append(QStringLiteral("%1 %2").arg(colourfamily::rawValue(f)).arg(familyCounts[size_t(f)]));
    text += QStringLiteral("Colour families: ") + parts.join(QStringLiteral(", ")) + QStringLiteral(".\n");

    // The brand and tag lines are left out altogether when no piece has one.
    if (const QStringList sorted = sortedDistinct(brands); !sorted.isEmpty())
        text +=
            QStringLiteral("Brands they use: ") + sorted.join(QStringLiteral(", ")) + QStringLiteral(".\n");
    if (const QStringList sorted = sortedDistinct(tags); !sorted.isEmpty())
        text += QStringLiteral("Tags they use: ") + sorted.join(QStringLiteral(", ")) + QStringLiteral(".\n");

    // A closet over maxListedPieces gets no piece lines, which keeps the system text bounded; a
    // closet of exactly that size is still listed.
    if (pieces.size() > maxListedPieces) {
        text +=
            QStringLiteral("Use find_garments to look pieces up by name, category, colour family or tag.");
        return text;
    }
    text += QStringLiteral("Pieces (id \u00b7 name \u00b7 category \u00b7 colour):\n");
    QStringList lines;
    lines.reserve(pieces.size());
    for (const GarmentPtr &piece : pieces)
        lines.append(pieceLine(*piece, handleOf(*piece)));
    // No newline follows the last line.
    text += lines.join(QLatin1Char('\n'));
    return text;
}

QString pieceLine(const Garment &piece, const QString &handle)
{
    QString line = handle + separator + piece.name() + separator +
                   garmentcategory::rawValue(piece.category()) + separator +
                   colourName(piece.primaryHex()).toLower();
    // The brand is added only when present, so a line has four or five fields.
    if (!piece.brand().isEmpty())
        line += separator + piece.brand();
    return line;
}

} // namespace chatinstructions
