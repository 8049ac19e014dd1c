/*
 * Keeps the running tallies of one exchange's budget and fails through
 * LocalModelError::refuseTooLarge as soon as a tally passes its limit. Bytes read and request
 * growth add to the same spent total, which is checked against limit(); allowFraming raises that
 * limit. Tool calls sent back have a cap of their own. jsonStringBytes gives callers a byte count
 * for text without encoding it.
 */
#include "stylist/exchangebudget.h"

#include "model/answerlimits.h"
#include "stylist/localmodelerror.h"

#include <algorithm>

void ExchangeBudget::countRead(qsizetype bytes)
{
    m_spent += bytes;
    if (m_spent > limit())
        LocalModelError::refuseTooLarge("the bytes of the exchange");
}

void ExchangeBudget::allowFraming(qsizetype units, qsizetype framingBytes)
{
    constexpr qsizetype most = answerlimits::framingBytesPerUnit * answerlimits::framedUnits;
    // A line's framing counts only up to framingBytesPerUnit per unit, and a negative unit count
    // allows nothing; the sum across the exchange stops at most.
    const qsizetype allowed = std::clamp<qsizetype>(
        framingBytes, 0, answerlimits::framingBytesPerUnit * std::max<qsizetype>(0, units));
    m_framing = std::min(most, m_framing + allowed);
}

void ExchangeBudget::countSentBack(qsizetype bytes)
{
    m_sentBack += bytes;
    if (m_sentBack > answerlimits::requestGrowthBytes)
        LocalModelError::refuseTooLarge("the tool calls sent back");
}

void ExchangeBudget::countRequest(qsizetype bytes)
{
    // The first request sets the baseline and costs nothing; m_firstRequest stays -1 until then.
    if (m_firstRequest < 0) {
        m_firstRequest = bytes;
        return;
    }
    // A smaller request adds nothing. With a first request of 1000 bytes, a later one of 1500 adds
    // 500 to spent.
    const qsizetype growth = std::max<qsizetype>(0, bytes - m_firstRequest);
    if (growth > answerlimits::requestGrowthBytes)
        LocalModelError::refuseTooLarge("the size of a request");
    m_spent += growth;
    if (m_spent > limit())
        LocalModelError::refuseTooLarge("the bytes of the exchange");
}

qsizetype ExchangeBudget::jsonStringBytes(QStringView text)
{
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (c == u'"' || c == u'\\' || c == u'\b' || c == u'\f' || c == u'\n' || c == u'\r' || c == u'\t')
                bytes += 2;
            else if (c < 0x20)
                bytes += 6;
            else
                bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            bytes += 6;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}
