#pragma once

#include "model/imagestore.h"
#include "views/closet/addeditform.h"

#include <QDateTime>
#include <QPointer>
#include <functional>
#include <optional>

class StoreContext;
struct PhotoDescription;

// The add and edit form's work that needs no screen: a photo stored and
// read into the form, and the save, with everything put back when the store
// refuses it. The sheet lays out what this decides; table tests drive it on
// a real store.
class AddEditController
{
public:
    // How a reading of the photo ended.
    enum class ScanEnd { Read, Failed, Cancelled };

    struct SaveResult
    {
        enum class Kind { Saved, Failed, Gone };
        Kind kind = Kind::Failed;
        GarmentPtr piece; // Saved: the stored piece
        QString text;     // Failed, Gone: the one sentence to show
    };

    AddEditController(AddEditMode mode, StoreContext *store, ImageStore images);

    AddEditForm &form() { return m_form; }
    const AddEditForm &form() const { return m_form; }
    const AddEditMode &mode() const { return m_mode; }
    const ImageStore &images() const { return m_images; }
    bool isScanning() const { return m_form.scanState.kind == ScanState::Kind::Scanning; }

    // Stores a photo with `store` and marks the form as reading it. Returns
    // the stored file's path to read, or none when the photo could not be
    // stored (the form then shows why, and an earlier photo stays its own).
    std::optional<QString> beginScan(const std::function<QString(const ImageStore &)> &store);
    // Takes the end of a reading: a reading fills the fields; a failure is
    // shown with its text; a cancellation is never shown: the card goes back
    // to its start and the photo that was being read goes.
    void endScan(const std::optional<PhotoDescription> &reading, ScanEnd end, const QString &failure = {});

    // How the form's piece is stored when its opener has an operation of
    // its own (a chat proposal is accepted with its card, an inbox draft
    // moves to the closet with its fields): given the new piece (or the
    // edited one) and the form's fields, it answers the failure's sentence,
    // or none when the whole change was saved.
    using Commit =
        std::function<std::optional<QString>(const GarmentPtr &piece, const GarmentSnapshot &fields)>;
    void setCommit(Commit commit) { m_commit = std::move(commit); }

    // Adds the new piece or edits the stored one (or runs the opener's
    // commit), as one operation: when it fails nothing reaches the closet,
    // an edited piece keeps its stored values, and the form keeps what was
    // typed. An edited piece that was deleted meanwhile saves nothing.
    SaveResult save(const QDateTime &now);
    // The form goes without saving: the photo it stored itself goes too.
    void discardUnsavedPhoto();

    static QString saveFailedText() { return QStringLiteral("Couldn't save that. Try again."); }
    static QString goneText()
    {
        return QStringLiteral("This piece was removed from your closet, so there's nothing to save.");
    }

private:
    void forgetPhoto(const std::optional<QString> &name);

    AddEditMode m_mode;
    QPointer<StoreContext> m_store;
    ImageStore m_images;
    AddEditForm m_form;
    Commit m_commit;
};
