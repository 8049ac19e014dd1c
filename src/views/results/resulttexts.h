#pragma once

#include "model/editflag.h"
#include "model/garment.h"
#include "model/lensresult.h"
#include "model/tone.h"

#include <QList>
#include <QString>

// The texts a result's layout and page show, worked out from the result
// alone. Section labels come back in capitals, as they are shown.
namespace resulttexts {

// Above an outfit's alternates: "ONE MORE WAY" for one, "N MORE WAYS"
// otherwise. Counts the alternates as stored, found pieces or not.
QString alternatesLabel(qsizetype alternates);
// Above a capsule's pieces: "THE SET · N PIECES", N counting the stored ids
// before any is looked up.
QString setLabel(qsizetype ids);
// Above a capsule's looks.
QString looksLabel();

// The chip of an edit item's flag.
struct FlagChip
{
    QString text;
    Tone tone;
    bool operator==(const FlagChip &) const = default;
};
FlagChip flagChip(EditFlag flag);

// The line under a look's title: its note when it has one (an empty note
// stays empty), otherwise the names of the pieces shown, joined by " · ".
QString lookSecondLine(const LookRef &look, const QList<GarmentPtr> &shown);

// The result page's subtitle: the result's scope when it has one (even an
// empty one), otherwise "From your N pieces" with the closet's count.
QString pageSubtitle(const LensResult &result, qsizetype closetPieces);

} // namespace resulttexts
