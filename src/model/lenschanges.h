#pragma once

#include "model/customlens.h"
#include "model/lens.h"
#include "model/lensresult.h"

class StoreContext;

// The changes a user makes to the lenses. Each is one transaction: it saves
// whole and answers true, or answers false and leaves the store file and the
// live records as they were.
namespace lenschanges {

// A lens the wizard wrote.
bool saveNewLens(StoreContext &context, const CustomLensPtr &lens);
// Deletes the custom lens with this id and every run of it.
bool deleteLens(StoreContext &context, const QString &lensId);
// Keeps the result as the lens's last run, in place of the runs before. A
// custom lens deleted while its run was under way gets none: false, and
// nothing is written.
bool storeLensRun(StoreContext &context, const Lens &lens, const LensResult &result);

// Whether the lens is still there to run: a built-in always, a custom lens
// while its record is.
bool lensExists(const StoreContext &context, const Lens &lens);

} // namespace lenschanges
