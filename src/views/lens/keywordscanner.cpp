/*
 * Finds which keyword groups occur anywhere in a text, in a single pass and without regard to
 * case. The constructor maps each character used in the keywords to a small class, sharing classes
 * between upper and lower case. It then builds a trie over those classes and turns it, through
 * breadth-first failure links, into a full transition table, m_next. In that table every state
 * holds, in m_found, the group bits of each keyword ending there. scan() walks the text through
 * the table, ORs together the bits it meets and returns the mask.
 */
#include "views/lens/keywordscanner.h"

#include <deque>

KeywordScanner::KeywordScanner(const QList<Keyword> &keywords)
{
    for (const Keyword &k : keywords) {
        for (QChar c : k.text) {
            const char16_t u = c.unicode();
            // Keywords must be lowercase ASCII. The uppercase form of each letter is given the
            // same class a few lines below, which is what makes matching case-insensitive.
            Q_ASSERT(u < 128 && !(u >= 'A' && u <= 'Z'));
            // A class of 0 is taken as "not assigned yet", so a character is given a class only
            // the first time it is seen.
            if (m_classes[u] == 0) {
                m_classes[u] = std::uint8_t(m_classCount);
                if (u >= 'a' && u <= 'z')
                    m_classes[u - 'a' + 'A'] = std::uint8_t(m_classCount);
                ++m_classCount;
            }
        }
        // m_all gathers every group, so that scan() can stop as soon as all of them have been
        // found.
        m_all |= k.groups;
    }

    // The keyword trie, then the failure links breadth first, which turn it
    // into a complete automaton.
    std::vector<std::vector<std::int32_t>> trie(1, std::vector<std::int32_t>(m_classCount, -1));
    m_found.assign(1, 0);
    for (const Keyword &k : keywords) {
        int state = 0;
        for (QChar c : k.text) {
            const int cls = m_classes[c.unicode()];
            if (trie[state][cls] < 0) {
                trie[state][cls] = int(trie.size());
                trie.emplace_back(m_classCount, -1);
                m_found.push_back(0);
            }
            state = trie[state][cls];
        }
        // Several keywords may end in the same state or share a group; their bits are simply ORed
        // together.
        m_found[state] |= k.groups;
    }

    m_next.assign(trie.size() * m_classCount, 0);
    std::vector<std::int32_t> fail(trie.size(), 0);
    std::deque<int> queue;
    for (int cls = 0; cls < m_classCount; ++cls) {
        const int child = trie[0][cls];
        if (child > 0) {
            m_next[cls] = child;
            fail[child] = 0;
            queue.push_back(child);
        }
    }
    while (!queue.empty()) {
        const int state = queue.front();
        queue.pop_front();
        // The failure link points to the longest proper suffix that is also a trie state. Taking
        // its bits means a state also reports keywords hidden inside it. With "ab" in group 1 and
        // "b" in group 2, the state for "ab" reports both groups, 1|2.
        m_found[state] |= m_found[fail[state]];
        for (int cls = 0; cls < m_classCount; ++cls) {
            const int child = trie[state][cls];
            const std::size_t at = std::size_t(state) * m_classCount + cls;
            if (child > 0) {
                m_next[at] = child;
                // step() is only used on fail[state], which is shallower than state, so
                // breadth-first order has already filled its row of m_next.
                fail[child] = step(fail[state], cls);
                queue.push_back(child);
            } else {
                m_next[at] = step(fail[state], cls);
            }
        }
    }
}

// Returns the OR of the groups of every keyword found; an empty text gives 0.
std::uint64_t KeywordScanner::scan(QStringView text) const
{
    constexpr char16_t kelvinSign = 0x212A;
    constexpr char16_t capitalIWithDot = 0x0130;
    std::uint64_t found = 0;
    int state = 0;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end) {
        // Blocks of plain ASCII run through the table alone.
        const char16_t *const blockEnd = end - p > 4096 ? p + 4096 : end;
        for (; p != blockEnd; ++p) {
            const char16_t c = *p;
            if (c < 128) {
                state = step(state, classOf(c));
            } else if (c == kelvinSign) {
                state = step(state, classOf(u'k'));
            } else if (c == capitalIWithDot) {
                // "i" followed by a combining dot, which no keyword holds.
                state = step(state, classOf(u'i'));
                found |= m_found[state];
                state = 0;
            } else {
                // Any other non-ASCII unit cannot be part of a keyword, so matching restarts from
                // the root.
                state = 0;
            }
            found |= m_found[state];
        }
        // Once every group has been found, the rest of the text cannot add anything.
        if (found == m_all)
            break;
    }
    return found;
}
