#include "stylist/surrogatehalves.h"

#include "base/utf8.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace surrogatehalves {
namespace {
// A half's mark: U+100000 plus the half, U+10D800 to U+10DFFF.
constexpr char32_t markBase = 0x100000;
constexpr char32_t firstMark = markBase + 0xd800;
constexpr char32_t lastMark = markBase + 0xdfff;

// Whether `json` holds a character of the marks' range, as UTF-8 (F4 8D A0
// to F4 8D BF) or as an escape of its high unit (DBF6 or DBF7).
bool holdsMarkCharacter(QByteArrayView json)
{
    for (qsizetype at = json.indexOf("\xf4\x8d"); at >= 0; at = json.indexOf("\xf4\x8d", at + 1)) {
        if (at + 2 < json.size() && (static_cast<unsigned char>(json[at + 2]) & 0xe0) == 0xa0)
            return true;
    }
    const char *const data = json.data();
    const qsizetype n = json.size();
    for (qsizetype i = 0; i < n;) {
        const void *found = std::memchr(data + i, '\\', size_t(n - i));
        if (!found)
            return false;
        i = static_cast<const char *>(found) - data;
        // An escaped backslash is passed over whole.
        if (i + 1 >= n || data[i + 1] != 'u') {
            i += 2;
            continue;
        }
        const int unit = hexUnitAt(json, i + 2);
        if (unit == 0xdbf6 || unit == 0xdbf7)
            return true;
        i += unit < 0 ? 2 : 6;
    }
    return false;
}

// Whether the escape at `at` opens its text: an unescaped quote before it.
bool opensText(QByteArrayView json, qsizetype at)
{
    if (at == 0 || json[at - 1] != '"')
        return false;
    qsizetype backslashes = 0;
    for (qsizetype k = at - 2; k >= 0 && json[k] == '\\'; --k)
        ++backslashes;
    return backslashes % 2 == 0;
}

QByteArray markEscape(int unit)
{
    const char32_t mark = markBase + char32_t(unit);
    char escape[13];
    std::snprintf(escape, sizeof escape, "\\u%04x\\u%04x", unsigned(QChar::highSurrogate(mark)),
                  unsigned(QChar::lowSurrogate(mark)));
    return QByteArray(escape, 12);
}

// The half a mark at `at` carries, or 0.
char16_t markAt(QStringView text, qsizetype at)
{
    if (at < 0 || at + 1 >= text.size() || !text.at(at).isHighSurrogate() ||
        !text.at(at + 1).isLowSurrogate())
        return 0;
    const char32_t c = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
    return c >= firstMark && c <= lastMark ? char16_t(c - markBase) : 0;
}
} // namespace

bool markEdgeHalves(QByteArray &json)
{
    qsizetype at = loneSurrogateEscapeAt(json);
    if (at < 0)
        return false;
    if (holdsMarkCharacter(json)) {
        replaceLoneSurrogateEscapes(json);
        return false;
    }
    QByteArray out;
    out.reserve(json.size() + 64);
    qsizetype copied = 0;
    bool marked = false;
    while (at >= 0) {
        const int unit = hexUnitAt(json, at + 2);
        const bool ends =
            QChar::isHighSurrogate(char16_t(unit)) && at + 6 < json.size() && json[at + 6] == '"';
        const bool opens = QChar::isLowSurrogate(char16_t(unit)) && opensText(json, at);
        out.append(QByteArrayView(json).sliced(copied, at - copied));
        if (ends || opens) {
            out.append(markEscape(unit));
            marked = true;
        } else {
            out.append("\\ufffd");
        }
        copied = at + 6;
        at = loneSurrogateEscapeAt(json, copied);
    }
    out.append(QByteArrayView(json).sliced(copied));
    json = std::move(out);
    return marked;
}

QString unmarked(QString text)
{
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (markAt(text, at))
            text.replace(at, 2, QChar(QChar::ReplacementCharacter));
    }
    return text;
}

QString HalfJoin::take(QString piece, bool marked)
{
    if (piece.isEmpty())
        return piece;
    if (!marked) {
        if (m_high)
            piece.prepend(QChar(QChar::ReplacementCharacter));
        m_high = 0;
        return piece;
    }
    // A line's marks stand only at the edges of its texts: a low half first,
    // a high half last.
    QString head;
    if (const char16_t low = markAt(piece, 0); QChar::isLowSurrogate(low)) {
        piece.remove(0, 2);
        const QChar pair[] = {QChar(m_high), QChar(low)};
        head = m_high ? QString(pair, 2) : QString(QChar(QChar::ReplacementCharacter));
    } else if (m_high) {
        head = QChar(QChar::ReplacementCharacter);
    }
    m_high = 0;
    if (const char16_t high = markAt(piece, piece.size() - 2); QChar::isHighSurrogate(high)) {
        piece.chop(2);
        m_high = high;
    }
    piece = unmarked(std::move(piece));
    return head.isEmpty() ? piece : head + piece;
}

QString HalfJoin::finish()
{
    if (!std::exchange(m_high, 0))
        return {};
    return QString(QChar(QChar::ReplacementCharacter));
}

} // namespace surrogatehalves
