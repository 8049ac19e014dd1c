#include "model/storeedit.h"

#include "model/storecontext.h"

#include <algorithm>

void StoreEdit::changing(const GarmentPtr &piece)
{
    if (!piece)
        return;
    const bool known = std::any_of(m_steps.begin(), m_steps.end(), [&](const Step &s) {
        return s.piece == piece && (s.kind == Step::Kind::Changed || s.kind == Step::Kind::Inserted);
    });
    if (!known)
        m_steps.push_back(Step{Step::Kind::Changed, piece, nullptr, piece->row(), {}});
}

void StoreEdit::changing(const ChatMessagePtr &message)
{
    if (!message)
        return;
    const bool known =
        std::any_of(m_steps.begin(), m_steps.end(), [&](const Step &s) { return s.message == message; });
    if (!known)
        m_steps.push_back(Step{Step::Kind::CardsChanged, nullptr, message, {}, message->cardsData()});
}

void StoreEdit::inserted(const GarmentPtr &piece)
{
    if (piece)
        m_steps.push_back(Step{Step::Kind::Inserted, piece, nullptr, {}, {}});
}

void StoreEdit::removed(const GarmentPtr &piece)
{
    if (piece)
        m_steps.push_back(Step{Step::Kind::Removed, piece, nullptr, {}, {}});
}

bool StoreEdit::save()
{
    if (m_context.save()) {
        m_steps.clear();
        return true;
    }
    takeBack();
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
            m_context.remove(step->piece);
            break;
        case Step::Kind::Removed:
            m_context.restore(step->piece);
            break;
        }
    }
    m_steps.clear();
}
