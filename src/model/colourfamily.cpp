/*
 * Sorts colours into six families and gives each family its raw text, display label and pairing
 * list. The tables live in function-local statics built on first call and then shared by every
 * caller. nearest() compares a colour with every reference colour and takes the family of the
 * closest one, so references() decides both the result and, through its row order, the ties. The
 * order of all() is the order fromRaw() searches in and the order the closet palette uses to break
 * a tie between equally frequent families.
 */
#include "model/colourfamily.h"

#include "model/rgbcomponents.h"

#include <limits>
#include <utility>
#include <vector>

namespace colourfamily {

const QList<ColourFamily> &all()
{
    // The declaration order of the enum; ClosetPalette::nameMostFrequent keeps the first family
    // with the highest count, so this order settles its ties.
    static const QList<ColourFamily> list{ColourFamily::Sage,  ColourFamily::Denim, ColourFamily::Peach,
                                          ColourFamily::Honey, ColourFamily::Cream, ColourFamily::Ink};
    return list;
}

QString rawValue(ColourFamily f)
{
    switch (f) {
    case ColourFamily::Sage:
        return QStringLiteral("sage");
    case ColourFamily::Denim:
        return QStringLiteral("denim");
    case ColourFamily::Peach:
        return QStringLiteral("peach");
    case ColourFamily::Honey:
        return QStringLiteral("honey");
    case ColourFamily::Cream:
        return QStringLiteral("cream");
    case ColourFamily::Ink:
        return QStringLiteral("ink");
    }
    // Reached only for a value outside the six enumerators, such as an integer cast to the enum;
    // it reads as sage.
    return QStringLiteral("sage");
}

const QList<ColourFamily> &complements(ColourFamily f)
{
    using F = ColourFamily;
    static const QList<F> sage{F::Peach, F::Cream, F::Denim};
    static const QList<F> denim{F::Honey, F::Peach, F::Cream};
    static const QList<F> peach{F::Sage, F::Denim, F::Cream};
    static const QList<F> honey{F::Denim, F::Ink, F::Sage};
    static const QList<F> cream{F::Sage, F::Denim, F::Peach, F::Ink};
    static const QList<F> ink{F::Cream, F::Honey, F::Peach};
    switch (f) {
    case F::Sage:
        return sage;
    case F::Denim:
        return denim;
    case F::Peach:
        return peach;
    case F::Honey:
        return honey;
    case F::Cream:
        return cream;
    case F::Ink:
        return ink;
    }
    // Same fallback as rawValue: a value outside the enum pairs like sage.
    return sage;
}

std::optional<ColourFamily> fromRaw(const QString &raw)
{
    // A linear scan of six exact, case-sensitive comparisons: "sage" matches, "Sage" or " sage"
    // gives none.
    for (ColourFamily f : all())
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

QString label(ColourFamily f)
{
    switch (f) {
    case ColourFamily::Sage:
        return QStringLiteral("Sage & olive");
    case ColourFamily::Denim:
        return QStringLiteral("Denim");
    case ColourFamily::Peach:
        return QStringLiteral("Peach & clay");
    case ColourFamily::Honey:
        return QStringLiteral("Honey & mustard");
    case ColourFamily::Cream:
        return QStringLiteral("Cream & ivory");
    case ColourFamily::Ink:
        return QStringLiteral("Ink & charcoal");
    }
    // An out-of-range value gets an empty label rather than a sage label.
    return QString();
}

const QList<Reference> &references()
{
    using F = ColourFamily;
    // Rows are grouped by family, several per family. Because nearest() keeps the first minimum, a
    // colour equally far from two rows takes the family of the earlier row.
    static const QList<Reference> list{
        {F::Sage, QStringLiteral("#6f8a4e")},  {F::Sage, QStringLiteral("#aec088")},
        {F::Sage, QStringLiteral("#4f6340")},  {F::Sage, QStringLiteral("#c9d5b0")},
        {F::Denim, QStringLiteral("#6a8bab")}, {F::Denim, QStringLiteral("#3f5c78")},
        {F::Denim, QStringLiteral("#33475c")}, {F::Denim, QStringLiteral("#8ba8c2")},
        {F::Peach, QStringLiteral("#e8a88b")}, {F::Peach, QStringLiteral("#eeae8f")},
        {F::Peach, QStringLiteral("#b16a4a")}, {F::Peach, QStringLiteral("#d98a67")},
        {F::Peach, QStringLiteral("#f5cbb3")}, {F::Honey, QStringLiteral("#efc46f")},
        {F::Honey, QStringLiteral("#e8b658")}, {F::Honey, QStringLiteral("#f4d98a")},
        {F::Honey, QStringLiteral("#d09a3f")}, {F::Cream, QStringLiteral("#e8dbbf")},
        {F::Cream, QStringLiteral("#f2e8d3")}, {F::Cream, QStringLiteral("#faf4e8")},
        {F::Cream, QStringLiteral("#d9c9a6")}, {F::Ink, QStringLiteral("#2a2620")},
        {F::Ink, QStringLiteral("#4a4238")},   {F::Ink, QStringLiteral("#6b6052")},
        {F::Ink, QStringLiteral("#b8af9b")},   {F::Ink, QStringLiteral("#3a342c")},
    };
    return list;
}

ColourFamily nearest(const QString &hex)
{
    // Text that does not parse returns sage at once, before the reference table is ever built.
    const std::optional<RgbComponents> c = rgbComponents(hex);
    if (!c)
        return ColourFamily::Sage;
    // The references are read once: the chat's closet summary asks for the
    // family of every piece of a large closet.
    static const std::vector<std::pair<ColourFamily, RgbComponents>> parsed = [] {
        // Built once; a reference hex that fails to parse is skipped rather than stopping the
        // table.
        std::vector<std::pair<ColourFamily, RgbComponents>> refs;
        for (const Reference &ref : references())
            if (const std::optional<RgbComponents> r = rgbComponents(ref.hex))
                refs.emplace_back(ref.family, *r);
        return refs;
    }();
    // Starting at infinity makes the first parsed reference win the first comparison; with no
    // parsed references the result stays sage.
    double best = std::numeric_limits<double>::infinity();
    ColourFamily result = ColourFamily::Sage;
    for (const auto &[family, r] : parsed) {
        const double dr = c->red - r.red, dg = c->green - r.green, db = c->blue - r.blue;
        const double distance = dr * dr + dg * dg + db * db;
        // Strict less-than: a colour at distance 25 from two rows keeps the earlier one, and a
        // colour equal to a reference scores 0 and takes that row's family unless an earlier row
        // also scores 0.
        if (distance < best) {
            best = distance;
            result = family;
        }
    }
    return result;
}

} // namespace colourfamily
