#include "views/closet/addeditcontroller.h"

#include "model/closetchanges.h"
#include "model/storecontext.h"
#include "model/stylisterror.h"
#include "readers/photodescription.h"

AddEditController::AddEditController(AddEditMode mode, StoreContext *store, ImageStore images)
    : m_mode(std::move(mode)), m_store(store), m_images(std::move(images))
{
    m_form.prefill(m_mode);
}

std::optional<QString> AddEditController::beginScan(const std::function<QString(const ImageStore &)> &store)
{
    if (isScanning())
        return std::nullopt;
    QString name;
    try {
        name = store(m_images);
    } catch (const StylistError &error) {
        // The earlier photo stays the form's own.
        m_form.scanState = ScanState::failed(error.message());
        return std::nullopt;
    }
    forgetPhoto(m_form.photoName);
    m_form.photoName = name;
    m_form.scanState = ScanState{ScanState::Kind::Scanning, {}};
    return m_images.pathFor(name).value_or(QString());
}

void AddEditController::endScan(const std::optional<PhotoDescription> &reading, ScanEnd end,
                                const QString &failure)
{
    switch (end) {
    case ScanEnd::Read:
        if (reading) {
            m_form.apply(*reading);
            // No note at all rather than an empty line.
            m_form.scanNote = reading->note.isEmpty() ? std::nullopt : std::optional(reading->note);
            m_form.scanState = ScanState{ScanState::Kind::Done, {}};
            return;
        }
        m_form.scanState = ScanState::failed(failure);
        return;
    case ScanEnd::Failed:
        m_form.scanState = ScanState::failed(failure);
        return;
    case ScanEnd::Cancelled:
        // Nobody asked to hear about it: back to the start, without the photo.
        forgetPhoto(m_form.photoName);
        m_form.photoName.reset();
        m_form.scanNote.reset();
        m_form.scanState = ScanState{};
        return;
    }
}

AddEditController::SaveResult AddEditController::save(const QDateTime &now)
{
    if (!m_form.canSave() || !m_store)
        return {SaveResult::Kind::Failed, nullptr, saveFailedText()};
    const bool editing = m_mode.kind == AddEditMode::Kind::Edit;
    if (editing && (!m_mode.garment || m_mode.garment->isDeleted()))
        return {SaveResult::Kind::Gone, nullptr, goneText()};

    // A new piece is made afresh for each try; an edited one changes only
    // through the operation, which puts it back when the save fails.
    const GarmentPtr piece = editing ? m_mode.garment : m_form.build(m_mode, now);
    const GarmentSnapshot fields = m_form.fields();
    std::optional<QString> failure;
    if (m_commit) {
        failure = m_commit(piece, fields);
    } else {
        const bool saved = editing ? closetchanges::editPiece(*m_store, piece, fields)
                                   : closetchanges::addPiece(*m_store, piece);
        if (!saved)
            failure = saveFailedText();
    }
    if (failure)
        return {SaveResult::Kind::Failed, nullptr, *failure};
    m_form.didSave = true;
    return {SaveResult::Kind::Saved, piece, {}};
}

void AddEditController::discardUnsavedPhoto()
{
    if (!m_form.didSave) {
        forgetPhoto(m_form.photoName);
        m_form.photoName.reset();
    }
}

void AddEditController::forgetPhoto(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return;
    // A photo another record already names is not this form's to delete.
    if (m_store && m_store->photoNamed(*name))
        return;
    m_images.remove(name);
}
