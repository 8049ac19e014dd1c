#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// Finds which of a fixed set of lower-case ASCII keywords occur anywhere in a
// text, as plain substrings of the text lower-cased, in one pass over it.
// Each keyword carries a mask of the groups it belongs to; a scan gives the
// union of the masks of every keyword found. Overlapping and nested
// keywords are all found ("outfits" holds "fit", "pink" holds "ink").
//
// The text is lower-cased as it is read: ASCII by table, and the two
// characters outside ASCII whose full lower case holds an ASCII letter (the
// Kelvin sign and the capital I with a dot above) by hand; every other
// character lower-cases to something no keyword contains.
class KeywordScanner
{
public:
    struct Keyword
    {
        QString text; // lower-case ASCII, not empty
        std::uint64_t groups = 0;
    };

    explicit KeywordScanner(const QList<Keyword> &keywords);

    std::uint64_t scan(QStringView text) const;

private:
    int classOf(char16_t c) const { return m_classes[c]; }
    int step(int state, int cls) const { return m_next[std::size_t(state) * m_classCount + cls]; }

    // Character class per ASCII code: 0 for a character no keyword holds,
    // upper and lower case letters share one.
    std::vector<std::uint8_t> m_classes = std::vector<std::uint8_t>(128, 0);
    int m_classCount = 1;
    // Full transition table (state × class) and the groups found on
    // reaching each state, its suffixes' included.
    std::vector<std::int32_t> m_next;
    std::vector<std::uint64_t> m_found;
    std::uint64_t m_all = 0;
};
