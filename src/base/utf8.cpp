#include "base/utf8.h"

#include <algorithm>
#include <cstring>

namespace {
// Length of the sequence a lead byte starts, or 0 for a byte that cannot lead.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Checks the second byte's range for leads whose first continuation is
// narrowed (rules out overlong forms, surrogates and values past U+10FFFF).
bool secondByteFits(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return isContinuation(second);
    }
}

// The length of the longest start of a well-formed sequence `bytes` begins
// with (at least 1): the bytes that a single U+FFFD stands for when the
// sequence is not whole.
qsizetype maximalSubpartLength(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const int len = sequenceLength(p[0]);
    if (len <= 1 || bytes.size() < 2 || !secondByteFits(p[0], p[1]))
        return 1;
    qsizetype k = 2;
    while (k < len && k < bytes.size() && isContinuation(p[k]))
        ++k;
    return k;
}
} // namespace

int wholeUtf8SequenceLength(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const int len = sequenceLength(p[0]);
    if (len == 0 || len > bytes.size())
        return 0;
    if (len > 1 && !secondByteFits(p[0], p[1]))
        return 0;
    for (int k = 2; k < len; ++k) {
        if (!isContinuation(p[k]))
            return 0;
    }
    return len;
}

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const int len = wholeUtf8SequenceLength(bytes.sliced(i));
        if (len == 0)
            return std::nullopt;
        i += len;
    }
    return QString::fromUtf8(bytes);
}

QByteArrayView dropIncompleteUtf8Tail(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // A cut sequence is at most three bytes long: a lead and up to two
    // continuation bytes.
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = p[n - back];
        if (isContinuation(c))
            continue;
        const int len = sequenceLength(c);
        if (len > back)
            return bytes.first(n - back);
        return bytes;
    }
    return bytes;
}

QByteArray repairUtf8(QByteArrayView bytes)
{
    static constexpr QByteArrayView replacement("\xEF\xBF\xBD");
    QByteArray repaired;
    repaired.reserve(bytes.size() + bytes.size() / 2);
    qsizetype start = 0; // of the well-formed run not yet copied
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const int len = wholeUtf8SequenceLength(bytes.sliced(i));
        if (len > 0) {
            i += len;
            continue;
        }
        repaired.append(bytes.sliced(start, i - start));
        repaired.append(replacement);
        i += maximalSubpartLength(bytes.sliced(i));
        start = i;
    }
    repaired.append(bytes.sliced(start));
    return repaired;
}

QString replaceLoneSurrogates(QString text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (!QChar::isSurrogate(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

int hexUnitAt(QByteArrayView json, qsizetype at)
{
    if (at + 4 > json.size())
        return -1;
    int unit = 0;
    for (qsizetype k = at; k < at + 4; ++k) {
        const char c = json[k];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

qsizetype loneSurrogateEscapeAt(QByteArrayView json, qsizetype from)
{
    const char *const data = json.data();
    const qsizetype n = json.size();
    qsizetype i = from;
    while (i < n) {
        const void *found = std::memchr(data + i, '\\', size_t(n - i));
        if (!found)
            return -1;
        i = static_cast<const char *>(found) - data;
        // Any escape is two characters at least: an escaped backslash is
        // passed over whole, so the "u" after it starts no escape.
        if (i + 1 >= n || data[i + 1] != 'u') {
            i += 2;
            continue;
        }
        const int unit = hexUnitAt(json, i + 2);
        if (unit < 0) {
            i += 2;
            continue;
        }
        if (QChar::isHighSurrogate(char16_t(unit))) {
            const bool paired = i + 12 <= n && data[i + 6] == '\\' && data[i + 7] == 'u' &&
                                QChar::isLowSurrogate(char16_t(std::max(0, hexUnitAt(json, i + 8))));
            if (!paired)
                return i;
            i += 12;
            continue;
        }
        if (QChar::isLowSurrogate(char16_t(unit)))
            return i;
        i += 6;
    }
    return -1;
}

bool replaceLoneSurrogateEscapes(QByteArray &json)
{
    qsizetype at = loneSurrogateEscapeAt(json);
    if (at < 0)
        return false;
    char *const data = json.data();
    while (at >= 0) {
        std::memcpy(data + at + 2, "fffd", 4);
        at = loneSurrogateEscapeAt(json, at + 6);
    }
    return true;
}
