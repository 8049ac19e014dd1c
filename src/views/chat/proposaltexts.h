#pragma once

#include "model/garment.h"
#include "model/garmentcategory.h"
#include "model/proposaldraft.h"
#include "model/tone.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// The proposal card's texts and its colour fixes, from the draft alone.
namespace proposaltexts {

// "PROPOSED · TOPS", or "ADDED · TOPS" once the piece is in the closet.
QString eyebrow(bool added, GarmentCategory category);

// What an added proposal shows: the piece as it was saved (the add form may
// have changed any of it), with the proposal's picture and origin. An empty
// fabric or brand is none.
ProposalDraft asSaved(const ProposalDraft &draft, const Garment &piece);

// The badge telling where the proposal came from.
struct OriginBadge
{
    QString text;
    std::optional<Tone> tone; // none: the chip's neutral look
    bool operator==(const OriginBadge &) const = default;
};
OriginBadge originBadge(const QString &origin);

// One text of the facts row; `missing` ones ask the user to fill them in.
struct Fact
{
    QString text;
    bool missing = false;
    bool operator==(const Fact &) const = default;
};
// Fabric ("Fabric?" when absent), brand ("brand?" when absent) and, when
// the draft has a cost, the cost in US dollars with no fraction digits. An
// empty text is a value, shown as an empty slot.
QList<Fact> facts(const ProposalDraft &draft, const QLocale &locale = QLocale());
// The cost as the card writes it: "$0" for 0, "$120" for 120.
QString costText(double cost, const QLocale &locale = QLocale());

// The help text of the swatch at `index`: the colour's name, and
// " · primary" on the first (the main colour).
QString swatchToolTip(const QStringList &colors, int index);

// The draft with the colour at `index` set to `hex`; the draft unchanged
// when there is no colour there.
ProposalDraft replaceColour(const ProposalDraft &draft, int index, const QString &hex);
// Whether a colour may be taken off: only while two or more are left.
bool canRemoveColour(const ProposalDraft &draft);
// The draft without the colour at `index` (the rest keep their order, so
// taking the first makes the next the main colour); none when the colour is
// the last one or there is none at `index`.
std::optional<ProposalDraft> removeColour(const ProposalDraft &draft, int index);

} // namespace proposaltexts
