#include "stylist/jsonlistcut.h"

#include "base/utf8.h"

#include <cstring>

namespace jsonlistcut {

namespace {

// As deep as Qt's parser reads.
constexpr int maxDepth = 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads one JSON value at a time, checking it as it goes; each reader
// returns false where the text is not JSON, with `at` somewhere inside.
class Scanner
{
public:
    Scanner(const char *data, qsizetype size) : m_at(data), m_end(data + size) {}

    const char *at() const { return m_at; }
    bool atEnd() const { return m_at >= m_end; }
    char peek() const { return *m_at; }

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    bool value()
    {
        if (m_at >= m_end)
            return false;
        switch (*m_at) {
        case '"':
            return string();
        case '{':
            return object();
        case '[':
            return array();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    // The entries of a list or an object up to its closing `close`, each
    // read by `entry`; at its opening bracket.
    template <typename Entry> bool entries(char close, Entry entry)
    {
        if (!enter())
            return false;
        skipSpace();
        if (m_at < m_end && *m_at == close) {
            ++m_at;
            leave();
            return true;
        }
        for (;;) {
            if (!entry())
                return false;
            skipSpace();
            if (m_at >= m_end)
                return false;
            if (*m_at == close) {
                ++m_at;
                leave();
                return true;
            }
            if (*m_at != ',')
                return false;
            ++m_at;
            skipSpace();
        }
    }

    // An object whose members' values are read by `member(key)`, the key
    // as written, escapes and all.
    template <typename Member> bool members(Member member)
    {
        return entries('}', [&] {
            if (m_at >= m_end || *m_at != '"')
                return false;
            const char *keyStart = m_at + 1;
            if (!string())
                return false;
            const QByteArrayView key(keyStart, m_at - 1 - keyStart);
            skipSpace();
            if (m_at >= m_end || *m_at != ':')
                return false;
            ++m_at;
            skipSpace();
            return member(key);
        });
    }

private:
    // At its opening quote.
    bool string()
    {
        ++m_at;
        while (m_at < m_end) {
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                if (!escape())
                    return false;
                continue;
            }
            // As Qt's parser does, a control character is taken as it is.
            if (c < 0x80) {
                ++m_at;
                continue;
            }
            if (!multibyte())
                return false;
        }
        return false;
    }

    // One more level opened at the current byte; false past the deepest.
    bool enter()
    {
        ++m_at;
        return ++m_depth <= maxDepth;
    }
    void leave() { --m_depth; }

    bool escape()
    {
        if (m_end - m_at < 2)
            return false;
        const char kind = m_at[1];
        if (kind == 'u') {
            if (m_end - m_at < 6)
                return false;
            for (int i = 2; i < 6; ++i) {
                if (!isHex(m_at[i]))
                    return false;
            }
            m_at += 6;
            return true;
        }
        // Qt's parser takes any other escaped character as itself.
        if (static_cast<unsigned char>(kind) >= 0x80)
            return false;
        m_at += 2;
        return true;
    }

    // Whole UTF-8 only: no overlong form, no surrogate, nothing past U+10FFFF.
    bool multibyte()
    {
        const int length = wholeUtf8SequenceLength(QByteArrayView(m_at, m_end - m_at));
        m_at += length;
        return length > 0;
    }

    bool literal(const char *word)
    {
        const auto length = qsizetype(std::strlen(word));
        if (m_end - m_at < length || std::memcmp(m_at, word, size_t(length)) != 0)
            return false;
        m_at += length;
        return true;
    }

    bool digits()
    {
        if (m_at >= m_end || !isDigit(*m_at))
            return false;
        while (m_at < m_end && isDigit(*m_at))
            ++m_at;
        return true;
    }

    bool number()
    {
        if (*m_at == '-')
            ++m_at;
        if (m_at >= m_end)
            return false;
        if (*m_at == '0')
            ++m_at;
        else if (!digits())
            return false;
        if (m_at < m_end && *m_at == '.') {
            ++m_at;
            if (!digits())
                return false;
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!digits())
                return false;
        }
        return true;
    }

    bool array()
    {
        return entries(']', [this] { return value(); });
    }

    bool object()
    {
        return members([this](QByteArrayView) { return value(); });
    }

    const char *m_at;
    const char *m_end;
    int m_depth = 0;
};

const Cap *capFor(QByteArrayView key, std::span<const Cap> caps)
{
    for (const Cap &cap : caps) {
        if (key == QByteArrayView(cap.key))
            return &cap;
    }
    return nullptr;
}

// Reads the top-level object's members, noting in `cuts` (as byte ranges of
// the text) the entries of capped lists past their counts. Stops at the end
// of the object or at the first thing it does not take.
void findCuts(const QByteArray &json, std::span<const Cap> caps, QList<std::pair<qsizetype, qsizetype>> &cuts,
              qsizetype &entriesCut)
{
    const char *const base = json.constData();
    Scanner s(base, json.size());
    s.skipSpace();
    if (s.atEnd() || s.peek() != '{')
        return;
    s.members([&](QByteArrayView key) {
        const Cap *cap = capFor(key, caps);
        if (!cap || s.atEnd() || s.peek() != '[')
            return s.value();
        qsizetype seen = 0;
        const char *keptEnd = s.at() + 1;
        const char *checkedEnd = nullptr;
        const bool whole = s.entries(']', [&] {
            if (!s.value())
                return false;
            ++seen;
            if (seen == cap->count)
                keptEnd = s.at();
            else if (seen > cap->count)
                checkedEnd = s.at();
            return true;
        });
        // Entries checked whole are cut even when a later one is broken:
        // the parser then meets the broken one just after the last kept.
        if (checkedEnd) {
            cuts.append({keptEnd - base, checkedEnd - base});
            entriesCut += seen - cap->count;
        }
        return whole;
    });
}

} // namespace

qsizetype Result::originalOffset(qsizetype offset) const
{
    qsizetype original = offset;
    for (const auto &[at, bytes] : cuts) {
        if (at > offset)
            break;
        original += bytes;
    }
    return original;
}

Result cut(const QByteArray &json, std::span<const Cap> caps)
{
    Result result;
    QList<std::pair<qsizetype, qsizetype>> ranges;
    findCuts(json, caps, ranges, result.entriesCut);
    if (ranges.isEmpty()) {
        result.json = json;
        return result;
    }
    qsizetype removed = 0;
    for (const auto &[from, to] : ranges)
        removed += to - from;
    result.json.reserve(json.size() - removed);
    qsizetype from = 0;
    for (const auto &[start, end] : ranges) {
        result.json.append(QByteArrayView(json).sliced(from, start - from));
        result.cuts.append({result.json.size(), end - start});
        from = end;
    }
    result.json.append(QByteArrayView(json).sliced(from));
    return result;
}

} // namespace jsonlistcut
