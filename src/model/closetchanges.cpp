/*
 * Applies closet changes to garments, each as one StoreEdit that is saved at the end, and answers
 * whether that save succeeded. Each piece is announced to the edit with changing, insert or remove
 * before its fields are set. Removal also hands the piece's photo path to the edit. Changes to
 * existing pieces first require them to be live.
 */
#include "model/closetchanges.h"

#include "model/storecontext.h"
#include "model/storeedit.h"

#include <algorithm>

namespace closetchanges {

namespace {

// Live means present, not deleted, and already inserted into the store.
bool live(const GarmentPtr &piece)
{
    return piece && !piece->isDeleted() && piece->isInserted();
}

void markReady(StoreEdit &edit, const GarmentPtr &draft, const QDateTime &now)
{
    edit.changing(draft);
    draft->setStatusRaw(garmentstatus::rawValue(GarmentStatus::Ready));
    draft->setAddedAt(now);
}

bool removeWithPhoto(StoreContext &context, const ImageStore &images, const GarmentPtr &piece)
{
    // A piece that is already deleted counts as removed, so removing it again answers true without
    // opening an edit.
    if (piece && piece->isDeleted())
        return true; // already gone
    if (!live(piece))
        return false;
    StoreEdit edit(context);
    // The photo path is offered before the piece is removed; what happens to the file is left to
    // StoreEdit.
    edit.photoMayGo(images, piece->imagePath());
    edit.remove(piece);
    return edit.save();
}

} // namespace

void applyFields(Garment &piece, const GarmentSnapshot &fields)
{
    piece.setName(fields.name);
    piece.setMaterial(fields.material);
    piece.setBrand(fields.brand);
    // An unknown stored category reads as tops; an edit that leaves it so
    // keeps the stored text.
    if (piece.category() != fields.category)
        piece.setCategory(fields.category);
    piece.setColors(fields.colors);
    piece.setSeasons(fields.seasons);
    piece.setTags(fields.tags);
    piece.setCost(fields.cost);
    piece.setNotes(fields.notes);
}

bool addPiece(StoreContext &context, const GarmentPtr &piece)
{
    StoreEdit edit(context);
    // If insert fails, save is skipped and nothing is written.
    return edit.insert(piece) && edit.save();
}

bool editPiece(StoreContext &context, const GarmentPtr &piece, const GarmentSnapshot &fields)
{
    if (!live(piece))
        return false;
    StoreEdit edit(context);
    edit.changing(piece);
    applyFields(*piece, fields);
    return edit.save();
}

bool setTags(StoreContext &context, const GarmentPtr &piece, const QStringList &tags)
{
    if (!live(piece))
        return false;
    StoreEdit edit(context);
    edit.changing(piece);
    piece->setTags(tags);
    return edit.save();
}

bool removePiece(StoreContext &context, const ImageStore &images, const GarmentPtr &piece)
{
    return removeWithPhoto(context, images, piece);
}

bool moveDraftsToCloset(StoreContext &context, const QList<GarmentPtr> &drafts, const QDateTime &now)
{
    // Every draft is checked before any is changed, so a single dead draft leaves the whole batch
    // untouched.
    if (!std::all_of(drafts.cbegin(), drafts.cend(), live))
        return false;
    StoreEdit edit(context);
    // All drafts share one edit, one save and the same added time.
    for (const GarmentPtr &draft : drafts)
        markReady(edit, draft, now);
    return edit.save();
}

bool moveDraftToCloset(StoreContext &context, const GarmentPtr &draft, const GarmentSnapshot &fields,
                       const QDateTime &now)
{
    if (!live(draft))
        return false;
    StoreEdit edit(context);
    edit.changing(draft);
    // Fields are applied before the status change, and markReady calls changing again on the same
    // edit.
    applyFields(*draft, fields);
    markReady(edit, draft, now);
    return edit.save();
}

bool discardDraft(StoreContext &context, const ImageStore &images, const GarmentPtr &draft)
{
    return removeWithPhoto(context, images, draft);
}

} // namespace closetchanges
