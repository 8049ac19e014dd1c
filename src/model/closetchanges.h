#pragma once

#include "model/garment.h"
#include "model/garmentsnapshot.h"
#include "model/imagestore.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class StoreContext;

// The changes a user makes to the closet and the photo inbox's drafts. Each
// is one transaction: it saves whole and answers true, or answers false and
// leaves the store file, the live records and the photo files as they were.
// A photo goes only once the save that removed its last record worked.
namespace closetchanges {

// A new piece from the add form.
bool addPiece(StoreContext &context, const GarmentPtr &piece);
// The piece's editable fields, as the edit form or a draft's row leaves them.
// A category that reads the same keeps its stored text.
bool editPiece(StoreContext &context, const GarmentPtr &piece, const GarmentSnapshot &fields);
bool setTags(StoreContext &context, const GarmentPtr &piece, const QStringList &tags);
// Deletes the piece, then its photo unless a message, card or other piece
// still names it.
bool removePiece(StoreContext &context, const ImageStore &images, const GarmentPtr &piece);

// Moves the drafts to the closet as added `now`. A draft's edited fields,
// when given (the form's "Fill in"), are written in the same transaction.
bool moveDraftsToCloset(StoreContext &context, const QList<GarmentPtr> &drafts, const QDateTime &now);
bool moveDraftToCloset(StoreContext &context, const GarmentPtr &draft, const GarmentSnapshot &fields,
                       const QDateTime &now);
// Deletes the draft and then its photo, as removePiece.
bool discardDraft(StoreContext &context, const ImageStore &images, const GarmentPtr &draft);

// Writes the fields into the piece (no save): the shared step of the edits.
void applyFields(Garment &piece, const GarmentSnapshot &fields);

} // namespace closetchanges
