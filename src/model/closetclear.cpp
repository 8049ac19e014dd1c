#include "model/closetclear.h"

#include "model/imagestore.h"
#include "model/photoreferences.h"
#include "model/storecontext.h"

#include <QStringList>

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
    for (const GarmentPtr &piece : context.garments()) {
        if (const auto name = piece->imagePath(); name && !name->isEmpty() && !photos.contains(*name))
            photos.append(*name);
        context.remove(piece);
    }
    for (const CustomLensPtr &lens : context.customLenses())
        context.remove(lens);
    for (const LensRunPtr &run : context.lensRuns())
        context.remove(run);

    if (context.save()) {
        removeUnnamedPhotos(context, images, photos);
        return true;
    }
    if (!photos.isEmpty()) {
        // The deletions stay pending and go with the next save that succeeds.
        QObject::connect(
            &context, &StoreContext::changed, &context,
            [&context, images, photos] { removeUnnamedPhotos(context, images, photos); },
            Qt::SingleShotConnection);
    }
    return false;
}
