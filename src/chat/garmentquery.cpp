#include "chat/garmentquery.h"

#include "model/colourfamily.h"
#include "model/colourname.h"
#include "model/paletteoption.h"

#include <QSet>
#include <QStringTokenizer>

namespace {

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether the lower-cased text holds the (lower-cased) word. Lower-casing
// ASCII text changes only A to Z, so while the text is ASCII the search
// lowers each character as it compares it and makes no lower-cased copy.
// A match before the first other character stands as it is (lower-casing
// what follows cannot move it); past one, the text is lower-cased whole.
bool holds(QStringView text, QStringView word)
{
    const qsizetype m = word.size();
    if (m == 0)
        return true;
    const char16_t first = word.front().unicode();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return text.toString().toLower().contains(word);
        if (lowerAscii(c) != first || i + m > n)
            continue;
        qsizetype j = 1;
        while (j < m && lowerAscii(text[i + j].unicode()) == word[j].unicode())
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

// Every text colourName() can give, lower-cased.
const QStringList &colourNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (const PaletteOption &swatch : PaletteOption::all())
            all.append(swatch.name.toLower());
        for (ColourFamily family : colourfamily::all())
            all.append(colourfamily::label(family).toLower());
        return all;
    }();
    return names;
}

} // namespace

QString searchText(const Garment &piece)
{
    const QStringList parts{piece.name(), piece.brand(), piece.material(),
                            piece.tags().join(QLatin1Char(' ')), colourName(piece.primaryHex())};
    return parts.join(QLatin1Char(' ')).toLower();
}

QueryWords queryWords(const QString &text, qsizetype limit)
{
    const QString lowered = text.toLower();
    QueryWords result;
    // Views into the lowered text: a repeated word makes no string of its own.
    QSet<QStringView> seen;
    for (const QStringView word : qTokenize(lowered, u' ', Qt::SkipEmptyParts)) {
        if (seen.contains(word))
            continue;
        if (result.words.size() == limit) {
            result.cut = true;
            break;
        }
        seen.insert(word);
        result.words.append(word.toString());
    }
    return result;
}

GarmentQuery::GarmentQuery(const QStringList &words, GarmentFilters filters) : m_filters(std::move(filters))
{
    m_words.reserve(words.size());
    for (const QString &text : words) {
        Word word{text, false};
        for (const QString &name : colourNames())
            word.inSomeColourName = word.inSomeColourName || name.contains(text);
        m_words.append(std::move(word));
    }
}

bool GarmentQuery::keepsAll() const
{
    return m_words.isEmpty() && !m_filters.category && !m_filters.colourFamily && m_filters.tags.isEmpty();
}

bool GarmentQuery::matches(const Garment &piece) const
{
    const Garment::Row &row = piece.row();
    // The cheap tests first: most pieces of a filtered search fail one.
    if (m_filters.category && piece.category() != *m_filters.category)
        return false;
    for (const QString &tag : m_filters.tags)
        if (!row.tags.contains(tag))
            return false;
    if (m_filters.colourFamily && colourfamily::nearest(piece.primaryHex()) != *m_filters.colourFamily)
        return false;
    std::optional<QString> colour;
    for (const Word &word : m_words) {
        auto in = [&](const QString &field) { return holds(field, word.text); };
        if (in(row.name) || in(row.brand) || in(row.material))
            continue;
        if (std::any_of(row.tags.cbegin(), row.tags.cend(), in))
            continue;
        if (!word.inSomeColourName)
            return false;
        if (!colour)
            colour = colourName(piece.primaryHex()).toLower();
        if (!colour->contains(word.text))
            return false;
    }
    return true;
}
