#include "views/closet/taglengthvalidator.h"

#include "model/answerlimits.h"
#include "model/tagtext.h"

#include <algorithm>

TagLengthValidator::TagLengthValidator(QObject *parent) : QValidator(parent) {}

QValidator::State TagLengthValidator::validate(QString &input, int &pos) const
{
    if (tagtext::fits(input)) {
        m_last = input;
        return Acceptable;
    }
    // What came in sits between the start and the end the text shares with
    // the one before; it is cut to the room the rest leaves.
    const qsizetype most = std::min(input.size(), m_last.size());
    qsizetype head = 0;
    while (head < most && input.at(head) == m_last.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < most - head && input.at(input.size() - 1 - tail) == m_last.at(m_last.size() - 1 - tail))
        ++tail;
    // Never a half character at either edge of what came in.
    if (head > 0 && head < input.size() && input.at(head).isLowSurrogate())
        --head;
    if (tail > 0 && input.size() - tail > head && input.at(input.size() - tail).isLowSurrogate())
        --tail;
    const QString before = input.left(head);
    const QString after = input.right(tail);
    const qsizetype room = answerlimits::tagLength - tagtext::length(before) - tagtext::length(after);
    const QString kept = tagtext::fittingStart(input.mid(head, input.size() - head - tail), room);
    if (kept.isEmpty() && !tagtext::fits(before + after))
        return Invalid;
    input = before + kept + after;
    pos = int(before.size() + kept.size());
    m_last = input;
    return Acceptable;
}
