#include "model/storeedit.h"

#include "model/photoreferences.h"

void StoreEdit::changing(const GarmentPtr &piece)
{
    if (!piece)
        return;
    // Noted once: the row before the edit's first change is the one to go
    // back to, and a piece the edit inserted goes back by its removal.
    if (m_notedPieces.insert(piece.get()).second) {
        m_steps.push_back(Step{Step::Kind::Changed, piece, m_rowsBefore.size()});
        m_rowsBefore.push_back(piece->row());
    }
}

void StoreEdit::changing(const ChatMessagePtr &message)
{
    if (!message)
        return;
    if (m_notedMessages.insert(message.get()).second) {
        m_steps.push_back(Step{Step::Kind::CardsChanged, message, m_cardsBefore.size()});
        m_cardsBefore.push_back(message->cardsData());
    }
}

void StoreEdit::inserted(const std::shared_ptr<StoredRecord> &record)
{
    if (!record)
        return;
    if (const auto *piece = dynamic_cast<const Garment *>(record.get()))
        m_notedPieces.insert(piece);
    m_steps.push_back(Step{Step::Kind::Inserted, record});
}

void StoreEdit::removed(const std::shared_ptr<StoredRecord> &record)
{
    if (record)
        m_steps.push_back(Step{Step::Kind::Removed, record});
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
    if (!m_images)
        m_images = images;
    m_photos.append(*name);
}

bool StoreEdit::save()
{
    if (m_context.save()) {
        forgetSteps();
        // Only now that the records are gone for good; a photo another
        // record shares (a chat message, a card, another piece) stays.
        if (!m_photos.isEmpty())
            removePhotos(*m_images, photosGone());
        m_photos.clear();
        return true;
    }
    takeBack();
    m_photos.clear();
    return false;
}

QStringList StoreEdit::photosGone() const
{
    // Two removed pieces sharing a photo name it twice; the second removal
    // finds nothing.
    QStringList gone;
    for (const QString &name : std::as_const(m_photos))
        if (!m_context.photoNamed(name))
            gone.append(name);
    return gone;
}

void StoreEdit::takeBack()
{
    for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
        switch (step->kind) {
        case Step::Kind::Changed: {
            auto *piece = static_cast<Garment *>(step->record.get());
            const Garment::Row &before = m_rowsBefore.at(step->before);
            if (piece->row() != before)
                piece->restoreRow(before);
            break;
        }
        case Step::Kind::CardsChanged: {
            auto *message = static_cast<ChatMessage *>(step->record.get());
            const QByteArray &before = m_cardsBefore.at(step->before);
            if (message->cardsData() != before)
                message->setCardsData(before);
            break;
        }
        case Step::Kind::Inserted:
            m_context.remove(step->record);
            break;
        case Step::Kind::Removed:
            m_context.restore(step->record);
            break;
        }
    }
    forgetSteps();
}

void StoreEdit::forgetSteps()
{
    m_steps.clear();
    m_rowsBefore.clear();
    m_cardsBefore.clear();
    m_notedPieces.clear();
    m_notedMessages.clear();
}
