/*
 * Pure helpers that turn a proposal draft into the card's texts and its colour edits. None of them
 * touch widgets or the engine, and each colour edit returns a new draft, leaving the input as it
 * was.
 */
#include "views/chat/proposaltexts.h"

#include "base/currencytext.h"
#include "model/colourname.h"

namespace proposaltexts {

QString eyebrow(bool added, GarmentCategory category)
{
    const QString lead = added ? QStringLiteral("Added \u00b7 ") : QStringLiteral("Proposed \u00b7 ");
    // Upper-cases the lead and the category label together.
    return (lead + garmentcategory::label(category)).toUpper();
}

OriginBadge originBadge(const QString &origin)
{
    if (origin == QLatin1String("link"))
        return {QStringLiteral("from link"), Tone::Denim};
    if (origin == QLatin1String("photo"))
        return {QStringLiteral("from photo"), Tone::Honey};
    return {QStringLiteral("from chat"), std::nullopt};
}

QString costText(double cost, const QLocale &locale)
{
    return pieceCostText(cost, locale);
}

ProposalDraft asSaved(const ProposalDraft &draft, const Garment &piece)
{
    // Empty saved strings become none, so the facts row shows "Fabric?" or "brand?" rather than an
    // empty slot.
    const auto unlessEmpty = [](const QString &text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    // Starting from the draft keeps its picture and origin; every other shown field is overwritten
    // from the saved piece.
    ProposalDraft shown = draft;
    shown.name = piece.name();
    shown.category = piece.category();
    shown.colors = piece.colors();
    shown.material = unlessEmpty(piece.material());
    shown.brand = unlessEmpty(piece.brand());
    shown.seasons = piece.seasons();
    shown.tags = piece.tags();
    shown.cost = piece.cost();
    shown.notes = unlessEmpty(piece.notes());
    return shown;
}

QList<Fact> facts(const ProposalDraft &draft, const QLocale &locale)
{
    QList<Fact> out;
    // The order is always fabric, brand, cost. For example, no brand and a cost of 120 gives the
    // fabric, then "brand?" marked missing, then "$120".
    out << (draft.material ? Fact{*draft.material, false} : Fact{QStringLiteral("Fabric?"), true});
    out << (draft.brand ? Fact{*draft.brand, false} : Fact{QStringLiteral("brand?"), true});
    if (draft.cost)
        out << Fact{costText(*draft.cost, locale), false};
    return out;
}

QString swatchToolTip(const QStringList &colors, int index)
{
    if (index < 0 || index >= colors.size())
        return {};
    const QString name = colourName(colors.at(index));
    // For example, index 0 reads as the colour's name followed by " · primary"; every other index
    // reads as the name alone.
    return index == 0 ? name + QStringLiteral(" \u00b7 primary") : name;
}

ProposalDraft replaceColour(const ProposalDraft &draft, int index, const QString &hex)
{
    ProposalDraft copy = draft;
    // An out-of-range index leaves the copy unchanged.
    if (index >= 0 && index < copy.colors.size())
        copy.colors[index] = hex;
    return copy;
}

bool canRemoveColour(const ProposalDraft &draft)
{
    return draft.colors.size() >= 2;
}

std::optional<ProposalDraft> removeColour(const ProposalDraft &draft, int index)
{
    // With two colours, removing either one leaves one; with one colour, the result is always
    // none.
    if (!canRemoveColour(draft) || index < 0 || index >= draft.colors.size())
        return std::nullopt;
    ProposalDraft copy = draft;
    copy.colors.removeAt(index);
    return copy;
}

} // namespace proposaltexts
