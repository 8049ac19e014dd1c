#include "model/closetclear.h"

#include "model/imagestore.h"
#include "model/photoreferences.h"
#include "model/storecontext.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace {

void removeUnnamedPhotos(const StoreContext &context, const ImageStore &images, const QStringList &names)
{
    for (const QString &name : names) {
        if (!photoStillNamed(context, name))
            images.remove(name);
    }
}

} // namespace

bool clearEverything(StoreContext &context, const ImageStore &images)
{
    QStringList photos;
    std::vector<std::shared_ptr<StoredRecord>> removed;
    for (const GarmentPtr &piece : context.garments()) {
        if (const auto name = piece->imagePath(); name && !name->isEmpty() && !photos.contains(*name))
            photos.append(*name);
        context.remove(piece);
        removed.push_back(piece);
    }
    for (const CustomLensPtr &lens : context.customLenses()) {
        context.remove(lens);
        removed.push_back(lens);
    }
    for (const LensRunPtr &run : context.lensRuns()) {
        context.remove(run);
        removed.push_back(run);
    }

    if (context.save()) {
        removeUnnamedPhotos(context, images, photos);
        return true;
    }
    // Nothing was deleted on disk: every record comes back, so the pages go on
    // showing what the file holds and no later save (a tag, the quit) deletes
    // it all behind the failure the user was told of.
    for (const std::shared_ptr<StoredRecord> &record : removed)
        context.restore(record);
    return false;
}
