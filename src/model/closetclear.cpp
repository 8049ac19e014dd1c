#include "model/closetclear.h"

#include "model/storecontext.h"
#include "model/storeedit.h"

bool clearEverything(StoreContext &context, const ImageStore &images)
{
    // A chat turn between two tool calls would go on against the emptied
    // closet: it stops (and closes its reply) before anything goes.
    Q_EMIT context.closetClearing();
    // One edit: when the save fails every record comes back, so the pages go
    // on showing what the file holds and no later save (a tag, the quit)
    // deletes it all behind the failure the user was told of.
    StoreEdit edit(context);
    for (const GarmentPtr &piece : context.garments()) {
        edit.photoMayGo(images, piece->imagePath());
        edit.remove(piece);
    }
    for (const CustomLensPtr &lens : context.customLenses())
        edit.remove(lens);
    for (const LensRunPtr &run : context.lensRuns())
        edit.remove(run);
    return edit.save();
}
