#pragma once

#include "model/garment.h"
#include "model/lensresult.h"

#include <QHash>
#include <optional>

struct GenOutfit;
struct GenEdit;
struct GenCapsule;

// Turns the model's answer to a lens into a LensResult: piece numbers are
// mapped back through the listing, what does not fit is dropped, and an
// answer too thin to show throws a StylistError.
namespace lensresultbuilder {

// Keeps the occasion exactly as passed.
LensResult outfit(const GenOutfit &answer, const QHash<qint64, GarmentPtr> &pieceNumbers,
                  const std::optional<QString> &occasion);
LensResult edit(const GenEdit &answer, const QHash<qint64, GarmentPtr> &pieceNumbers);
LensResult capsule(const GenCapsule &answer, const QHash<qint64, GarmentPtr> &pieceNumbers);

} // namespace lensresultbuilder
