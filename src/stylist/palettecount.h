#pragma once

#include "model/garment.h"
#include "model/lensresult.h"

#include <QList>

// The palette lens: the closet's colour families counted without any model.
namespace palettecount {

// Counts every piece given (no listing cap) by the family of its primary
// colour and names the largest family; ties go to the family listed first.
// The result carries the ids of the counted pieces so its view can count the
// same pieces later.
LensResult result(const QList<GarmentPtr> &pieces);

} // namespace palettecount
