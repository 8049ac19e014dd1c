#pragma once

#include "model/garment.h"

#include <QList>

// Which closet pieces a piece's page suggests as going well with it. Pure:
// the page hands in every record, newest first, and draws what comes back.
namespace pairing {

struct Scored
{
    GarmentPtr piece;
    int score = 0;
};

// Another ready piece of another category.
bool isPairCandidate(const Garment &shown, const Garment &candidate);
// Colour (1 for the same family, 2 for a complementary one), plus one per
// distinct shared tag (exact text), plus 1 when any season is shared.
Scored pairScore(const Garment &shown, const GarmentPtr &candidate);
// At most four candidates scoring above zero, best first; equal scores keep
// the order of `allNewestFirst`, so the newer piece wins a tie.
QList<GarmentPtr> pairings(const Garment &shown, const QList<GarmentPtr> &allNewestFirst);

constexpr int maximum = 4;

} // namespace pairing
