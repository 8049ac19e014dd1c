/*
 * Each lens change queues its inserts and removals on one StoreEdit and commits them with that
 * edit's single save. The ids and runs are looked up in the StoreContext as it stands before the
 * edit.
 */
#include "model/lenschanges.h"

#include "model/lensrun.h"
#include "model/storecontext.h"
#include "model/storeedit.h"

namespace lenschanges {

namespace {

CustomLensPtr customLens(const StoreContext &context, const QString &lensId)
{
    // A built-in lens id such as "colorist" parses to the nil UUID, so it never finds a custom
    // record.
    const QUuid id = QUuid::fromString(lensId);
    return id.isNull() ? nullptr : context.customLens(id);
}

void removeRuns(StoreEdit &edit, const StoreContext &context, const QString &lensId)
{
    for (const LensRunPtr &run : context.lensRuns())
        if (run->lensId() == lensId)
            edit.remove(run);
}

} // namespace

bool lensExists(const StoreContext &context, const Lens &lens)
{
    return !lens.isCustom || customLens(context, lens.id) != nullptr;
}

bool saveNewLens(StoreContext &context, const CustomLensPtr &lens)
{
    StoreEdit edit(context);
    // The && stops before saving when the insert is refused.
    return edit.insert(lens) && edit.save();
}

bool deleteLens(StoreContext &context, const QString &lensId)
{
    StoreEdit edit(context);
    if (const CustomLensPtr record = customLens(context, lensId))
        edit.remove(record);
    removeRuns(edit, context, lensId);
    return edit.save();
}

bool storeLensRun(StoreContext &context, const Lens &lens, const LensResult &result)
{
    if (!lensExists(context, lens))
        return false;
    StoreEdit edit(context);
    // The earlier runs of this lens are queued for removal first, so after the save the lens has
    // only the new run.
    removeRuns(edit, context, lens.id);
    return edit.insert(std::make_shared<LensRun>(lens.id, result)) && edit.save();
}

} // namespace lenschanges
