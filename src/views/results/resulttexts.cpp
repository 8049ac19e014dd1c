/*
 * Builds the fixed English strings a result's layout and page show, each from a count, a flag or
 * the result's optional fields.
 */
#include "views/results/resulttexts.h"

#include <QStringList>

namespace resulttexts {

QString alternatesLabel(qsizetype alternates)
{
    // Only exactly one takes the singular: 0 gives "0 MORE WAYS" and 3 gives "3 MORE WAYS".
    if (alternates == 1)
        return QStringLiteral("ONE MORE WAY");
    return QString::number(alternates) + QStringLiteral(" MORE WAYS");
}

// There is no singular form, so 1 gives "THE SET · 1 PIECES".
QString setLabel(qsizetype ids)
{
    return QStringLiteral("THE SET · %1 PIECES").arg(ids);
}

QString looksLabel()
{
    return QStringLiteral("WAYS TO COMBINE THEM");
}

FlagChip flagChip(EditFlag flag)
{
    switch (flag) {
    case EditFlag::Duplicate:
        return {QStringLiteral("Duplicate"), Tone::Honey};
    case EditFlag::Offpalette:
        return {QStringLiteral("Off-palette"), Tone::Peach};
    case EditFlag::Dormant:
        return {QStringLiteral("Dormant"), Tone::Honey};
    case EditFlag::Orphan:
        return {QStringLiteral("Hard to pair"), Tone::Honey};
    }
    // Reached only for a value outside the four flags; the text is empty.
    return {QString(), Tone::Honey};
}

QString lookSecondLine(const LookRef &look, const QList<GarmentPtr> &shown)
{
    // A note that is present is returned even when empty, so the names are used only when it is
    // absent.
    if (look.note)
        return *look.note;
    QStringList names;
    names.reserve(shown.size());
    for (const GarmentPtr &piece : shown)
        names.append(piece->name());
    return names.join(QStringLiteral(" · "));
}

QString pageSubtitle(const LensResult &result, qsizetype closetPieces)
{
    if (result.scope)
        return *result.scope;
    return QStringLiteral("From your %1 pieces").arg(closetPieces);
}

} // namespace resulttexts
