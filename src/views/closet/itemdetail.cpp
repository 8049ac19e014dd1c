/*
 * Turns a Garment into the texts of its detail page and works out tag edits, all as free functions
 * that hold no state. subtitle feeds headerLine, and detailRows builds the card's rows in a fixed
 * order. withTag and withoutTag return a new tag list and leave storing it to the caller.
 */
#include "views/closet/itemdetail.h"

#include "base/countphrase.h"
#include "base/currencytext.h"
#include "base/trimming.h"
#include "model/answerlimits.h"
#include "model/colourfamily.h"
#include "model/tagtext.h"
#include "views/closet/addeditform.h"

namespace itemdetail {

QString subtitle(const Garment &garment)
{
    const QString brand = garment.brand();
    // A brand of only spaces is not empty, so it is shown instead of the category.
    return brand.isEmpty() ? garmentcategory::label(garment.category()) : brand;
}

QString headerLine(const Garment &garment)
{
    return (subtitle(garment) + QStringLiteral(" · ") + garment.material()).toUpper();
}

QString costText(double cost, const QLocale &locale)
{
    return pieceCostText(cost, locale);
}

QList<Row> detailRows(const Garment &garment, const QLocale &locale)
{
    const QString brand = garment.brand();
    const QStringList seasons = garment.seasons();
    QList<Row> rows{
        {QStringLiteral("scissors"), QStringLiteral("Material"), garment.material()},
        {QStringLiteral("tag"), QStringLiteral("Brand"), brand.isEmpty() ? QStringLiteral("—") : brand},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("Category"),
         garmentcategory::label(garment.category())},
        {QStringLiteral("sun.max"), QStringLiteral("Seasons"),
         seasons.isEmpty() ? QStringLiteral("Any") : seasons.join(QStringLiteral(", "))},
        {QStringLiteral("paintpalette"), QStringLiteral("Colour family"),
         colourfamily::label(colourfamily::nearest(garment.primaryHex()))},
    };
    // Only a cost that is held adds this row, so a cost of 0 still shows, between Colour family
    // and Added.
    if (const std::optional<double> cost = garment.cost())
        rows.append({QStringLiteral("dollarsign.circle"), QStringLiteral("Cost"), costText(*cost, locale)});
    rows.append({QStringLiteral("calendar"), QStringLiteral("Added"), garment.addedMonth(locale)});
    return rows;
}

QString tagCount(qsizetype count)
{
    return countPhrase(count, QStringLiteral("tag"), QStringLiteral("tags"));
}

std::optional<QStringList> withTag(const QStringList &tags, const QString &typed)
{
    const QString tag = tagtext::kept(typed);
    // Returns nullopt in three cases, so the caller can tell "no change" from a new list: the
    // cleaned text is empty, it fails fits, or an equal entry is already there (contains compares
    // case-sensitively).
    if (tag.isEmpty() || !tagtext::fits(tag) || tags.contains(tag))
        return std::nullopt;
    QStringList out = tags;
    out.append(tag);
    return out;
}

QStringList withoutTag(QStringList tags, const QString &tag)
{
    // Drops every copy. An absent tag leaves the list equal to the input, and removeTag compares
    // against that to skip the store write.
    tags.removeAll(tag);
    return tags;
}

QString removeTitle(const Garment &garment)
{
    return QStringLiteral("Remove ") + garment.name() + QLatin1Char('?');
}

} // namespace itemdetail
