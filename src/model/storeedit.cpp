#include "model/storeedit.h"

#include "model/photoreferences.h"

#include <algorithm>

void StoreEdit::changing(const GarmentPtr &piece)
{
    if (!piece)
        return;
    const bool known = std::any_of(m_steps.begin(), m_steps.end(), [&](const Step &s) {
        return s.piece == piece && (s.kind == Step::Kind::Changed || s.kind == Step::Kind::Inserted);
    });
    if (!known)
        m_steps.push_back(Step{Step::Kind::Changed, piece, nullptr, nullptr, piece->row(), {}});
}

void StoreEdit::changing(const ChatMessagePtr &message)
{
    if (!message)
        return;
    const bool known =
        std::any_of(m_steps.begin(), m_steps.end(), [&](const Step &s) { return s.message == message; });
    if (!known)
        m_steps.push_back(
            Step{Step::Kind::CardsChanged, nullptr, message, nullptr, {}, message->cardsData()});
}

void StoreEdit::inserted(const std::shared_ptr<StoredRecord> &record)
{
    if (record)
        m_steps.push_back(
            Step{Step::Kind::Inserted, std::dynamic_pointer_cast<Garment>(record), nullptr, record, {}, {}});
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
    if (!name || name->isEmpty() || m_photos.contains(*name))
        return;
    m_images = images;
    m_photos.append(*name);
}

bool StoreEdit::save()
{
    if (m_context.save()) {
        m_steps.clear();
        // Only now that the records are gone for good; a photo another
        // record shares (a chat message, a card, another piece) stays.
        for (const QString &name : std::as_const(m_photos))
            if (!photoStillNamed(m_context, name))
                m_images->remove(name);
        m_photos.clear();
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
}
