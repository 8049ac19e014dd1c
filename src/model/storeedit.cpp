#include "model/storeedit.h"

#include "model/photoreferences.h"

void StoreEdit::changing(const GarmentPtr &piece)
{
    if (!piece)
        return;
    // Noted once: the row before the edit's first change is the one to go
    // back to, and a piece the edit inserted goes back by its removal.
    if (m_notedPieces.insert(piece.get()).second)
        m_steps.push_back(Step{Step::Kind::Changed, piece, nullptr, nullptr, piece->row(), {}});
}

void StoreEdit::changing(const ChatMessagePtr &message)
{
    if (!message)
        return;
    if (m_notedMessages.insert(message.get()).second)
        m_steps.push_back(
            Step{Step::Kind::CardsChanged, nullptr, message, nullptr, {}, message->cardsData()});
}

void StoreEdit::inserted(const std::shared_ptr<StoredRecord> &record)
{
    if (!record)
        return;
    GarmentPtr piece = std::dynamic_pointer_cast<Garment>(record);
    if (piece)
        m_notedPieces.insert(piece.get());
    m_steps.push_back(Step{Step::Kind::Inserted, std::move(piece), nullptr, record, {}, {}});
}

void StoreEdit::removed(const std::shared_ptr<StoredRecord> &record)
{
    if (record)
        m_steps.push_back(Step{Step::Kind::Removed, nullptr, nullptr, record, {}, {}});
}

void StoreEdit::remove(const std::shared_ptr<StoredRecord> &record)
{
    if (!record || record->isDeleted() || !record->isInserted())
        return;
    m_context.remove(record);
    removed(record);
}

void StoreEdit::photoMayGo(const ImageStore &images, const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return;
    m_images = images;
    m_photos.insert(*name);
}

bool StoreEdit::save()
{
    if (m_context.save()) {
        m_steps.clear();
        // Only now that the records are gone for good; a photo another
        // record shares (a chat message, a card, another piece) stays.
        if (!m_photos.isEmpty()) {
            const QSet<QString> kept = photosStillNamed(m_context, m_photos);
            QStringList gone;
            for (const QString &name : std::as_const(m_photos))
                if (!kept.contains(name))
                    gone.append(name);
            removePhotos(*m_images, gone);
        }
        m_photos.clear();
        m_notedPieces.clear();
        m_notedMessages.clear();
        return true;
    }
    takeBack();
    m_photos.clear();
    return false;
}

void StoreEdit::takeBack()
{
    for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
        switch (step->kind) {
        case Step::Kind::Changed:
            if (step->piece->row() != step->pieceBefore)
                step->piece->restoreRow(step->pieceBefore);
            break;
        case Step::Kind::CardsChanged:
            if (step->message->cardsData() != step->cardsBefore)
                step->message->setCardsData(step->cardsBefore);
            break;
        case Step::Kind::Inserted:
            m_context.remove(step->record);
            break;
        case Step::Kind::Removed:
            m_context.restore(step->record);
            break;
        }
    }
    m_steps.clear();
    m_notedPieces.clear();
    m_notedMessages.clear();
}
