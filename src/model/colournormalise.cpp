/*
 * Turns loosely written colour text into the stored "#rrggbb" form. The text is trimmed and
 * lower-cased, then tried in a fixed order: "#" with six hex digits, six bare hex digits, a swatch
 * name, a family raw text, the whole text in the colour-word table, and finally each
 * space-separated word from the last to the first. The first step that matches gives the answer,
 * so an earlier step wins whenever two of them could both match. normaliseColours runs this over a
 * list and keeps up to three distinct results.
 */
#include "model/colournormalise.h"

#include "model/colourfamily.h"
#include "model/paletteoption.h"

#include <QHash>

namespace {

// Keys are lower case because lookups use the lowered text. A key with a space such as "light
// blue" can match only as the whole phrase, since the word-by-word step splits it apart.
const QHash<QString, QString> &colourWords()
{
    static const QHash<QString, QString> words{
        {QStringLiteral("black"), QStringLiteral("#2a2620")},
        {QStringLiteral("charcoal"), QStringLiteral("#3a342c")},
        {QStringLiteral("white"), QStringLiteral("#f2e8d3")},
        {QStringLiteral("off-white"), QStringLiteral("#f2e8d3")},
        {QStringLiteral("ecru"), QStringLiteral("#e8dbbf")},
        {QStringLiteral("beige"), QStringLiteral("#e8dbbf")},
        {QStringLiteral("tan"), QStringLiteral("#d9c9a6")},
        {QStringLiteral("camel"), QStringLiteral("#d9c9a6")},
        {QStringLiteral("sand"), QStringLiteral("#e8dbbf")},
        {QStringLiteral("navy"), QStringLiteral("#33475c")},
        {QStringLiteral("blue"), QStringLiteral("#6a8bab")},
        {QStringLiteral("light blue"), QStringLiteral("#8ba8c2")},
        {QStringLiteral("indigo"), QStringLiteral("#3f5c78")},
        {QStringLiteral("teal"), QStringLiteral("#527393")},
        {QStringLiteral("green"), QStringLiteral("#6f8a4e")},
        {QStringLiteral("olive"), QStringLiteral("#6f8a4e")},
        {QStringLiteral("sage"), QStringLiteral("#aec088")},
        {QStringLiteral("khaki"), QStringLiteral("#8ea466")},
        {QStringLiteral("forest"), QStringLiteral("#4f6340")},
        {QStringLiteral("mint"), QStringLiteral("#c9d5b0")},
        {QStringLiteral("yellow"), QStringLiteral("#efc46f")},
        {QStringLiteral("stone"), QStringLiteral("#b8af9b")},
        {QStringLiteral("cream"), QStringLiteral("#e8dbbf")},
        {QStringLiteral("ivory"), QStringLiteral("#f2e8d3")},
        {QStringLiteral("denim"), QStringLiteral("#6a8bab")},
        {QStringLiteral("mustard"), QStringLiteral("#e8b658")},
        {QStringLiteral("gold"), QStringLiteral("#d09a3f")},
        {QStringLiteral("honey"), QStringLiteral("#efc46f")},
        {QStringLiteral("butter"), QStringLiteral("#f4d98a")},
        {QStringLiteral("orange"), QStringLiteral("#d98a67")},
        {QStringLiteral("rust"), QStringLiteral("#b16a4a")},
        {QStringLiteral("terracotta"), QStringLiteral("#b16a4a")},
        {QStringLiteral("brick"), QStringLiteral("#b1412b")},
        {QStringLiteral("red"), QStringLiteral("#b1412b")},
        {QStringLiteral("burgundy"), QStringLiteral("#8c4e34")},
        {QStringLiteral("wine"), QStringLiteral("#8c4e34")},
        {QStringLiteral("pink"), QStringLiteral("#eeae8f")},
        {QStringLiteral("rose"), QStringLiteral("#eeae8f")},
        {QStringLiteral("blush"), QStringLiteral("#f5cbb3")},
        {QStringLiteral("peach"), QStringLiteral("#e8a88b")},
        {QStringLiteral("coral"), QStringLiteral("#d98a67")},
        {QStringLiteral("brown"), QStringLiteral("#6b6052")},
        {QStringLiteral("mocha"), QStringLiteral("#6b6052")},
        {QStringLiteral("chocolate"), QStringLiteral("#4a4238")},
        {QStringLiteral("taupe"), QStringLiteral("#9c927f")},
        {QStringLiteral("grey"), QStringLiteral("#9c927f")},
        {QStringLiteral("gray"), QStringLiteral("#9c927f")},
        {QStringLiteral("purple"), QStringLiteral("#6b6052")},
        {QStringLiteral("lavender"), QStringLiteral("#d8e1ea")},
        {QStringLiteral("ink"), QStringLiteral("#2a2620")},
    };
    return words;
}

// Only ASCII digits count: the result must stay in the stored colour form.
bool isHexDigits(QStringView s)
{
    // Walks UTF-16 units; callers pass exactly six characters, so length is checked before this is
    // called.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // Full-width or other non-ASCII digits fail here even where Unicode would count them as
        // digits.
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

std::optional<QString> swatchNamed(const QString &lowered)
{
    // A linear walk that lower-cases each swatch name on every call; the first swatch with that
    // name wins.
    for (const PaletteOption &swatch : PaletteOption::all())
        if (swatch.name.toLower() == lowered)
            return swatch.hex;
    return std::nullopt;
}

// The two families that are not also swatch names get a colour of their own;
// the other four are answered by the swatch step first.
std::optional<QString> familyColour(const QString &s)
{
    // The text reaching here is already lower-cased, so typed "Sage" matches the raw text "sage".
    const std::optional<ColourFamily> family = colourfamily::fromRaw(s);
    if (!family)
        return std::nullopt;
    switch (*family) {
    case ColourFamily::Sage:
        return QStringLiteral("#6f8a4e");
    case ColourFamily::Peach:
        return QStringLiteral("#e8a88b");
    case ColourFamily::Denim:
        return QStringLiteral("#6a8bab");
    case ColourFamily::Honey:
        return QStringLiteral("#efc46f");
    case ColourFamily::Cream:
        return QStringLiteral("#e8dbbf");
    case ColourFamily::Ink:
        return QStringLiteral("#2a2620");
    }
    // Only for a value outside the enum, as in colourfamily::rawValue.
    return std::nullopt;
}

} // namespace

std::optional<QString> normaliseColour(const QString &text)
{
    // For example "  #A1B2C3 " becomes "#a1b2c3" and passes the first check unchanged.
    const QString s = text.trimmed().toLower();
    // The view over the digits after "#" avoids copying the string.
    if (s.size() == 7 && s.startsWith(u'#') && isHexDigits(QStringView(s).mid(1)))
        return s;
    // For example "A1B2C3" is lowered to "a1b2c3" and returned as "#a1b2c3".
    if (s.size() == 6 && isHexDigits(s))
        return QLatin1Char('#') + s;
    // Swatch names are checked before the family and word tables, so a name found in more than one
    // of them resolves to the swatch.
    if (auto hex = swatchNamed(s))
        return hex;
    if (auto hex = familyColour(s))
        return hex;
    const QHash<QString, QString> &words = colourWords();
    // The whole phrase is tried before splitting, which is the only way a multi-word key can
    // match.
    if (auto it = words.constFind(s); it != words.constEnd())
        return *it;
    // Splits on single spaces and drops empty pieces; tabs or hyphens do not split, so "off-white"
    // stays one word.
    const QStringList parts = s.split(u' ', Qt::SkipEmptyParts);
    // Last word first: "pale light blue" misses as a whole, then "blue" matches before "light" or
    // "pale" are tried.
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        // Within each word the colour-word table is tried before the swatch names.
        if (auto it = words.constFind(*part); it != words.constEnd())
            return *it;
        if (auto hex = swatchNamed(*part))
            return hex;
    }
    return std::nullopt;
}

QStringList normaliseColours(const QStringList &texts, const QStringList &fallback)
{
    QStringList colours;
    for (const QString &text : texts) {
        // Checked before reading each text, so once three colours are kept the remaining texts are
        // never parsed.
        if (colours.size() == 3)
            break;
        // Duplicates are compared after normalising: "Navy" and " navy " both give the same hex
        // and count once, and text that names no colour is skipped.
        if (auto colour = normaliseColour(text); colour && !colours.contains(*colour))
            colours.append(*colour);
    }
    // The fallback is returned as given, also when `texts` is empty.
    if (colours.isEmpty())
        return fallback;
    return colours;
}
