/*
 * Lays out a plain message text as wrapped lines for painting, hit testing and caret moves,
 * without shaping the whole text. The text is cut into paragraphs at newlines. Each paragraph is
 * wrapped greedily by adding up word widths looked up in a hash table shared by every layout with
 * the same font. Only the lines that are drawn or pointed at are shaped into cached QTextLayouts.
 * ensureWrapped places the paragraphs at a width and gives each its top. In on-demand mode a
 * paragraph not yet wrapped at that width gets an estimated line count; wrapPlaced later wraps it
 * for real, shifts every later top by the difference and reports it through the height-moved
 * callback.
 */
#include "views/chat/messagelayout.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Scripts written without spaces between words, where a line may break
// between most characters: those paragraphs go through the full Unicode
// line breaking rules.
bool needsLineBreaker(char16_t c)
{
    return (c >= 0x0E00 && c <= 0x109F)     // Thai, Lao, Tibetan, Myanmar
           || (c >= 0x1780 && c <= 0x17FF)  // Khmer
           || (c >= 0x2E80 && c <= 0xD7FF)  // CJK, kana, Hangul, Yi
           || (c >= 0xF900 && c <= 0xFAFF)  // CJK compatibility
           || (c >= 0xFF00 && c <= 0xFFEF); // full-width forms
}

// FNV-1a over the UTF-16 units: cheap enough to run while the words are cut.
constexpr quint32 hashStart = 2166136261u;
constexpr quint32 hashStep(quint32 hash, char16_t c)
{
    return (hash ^ c) * 16777619u;
}

// Must give the same value as the hash built inline in cutAtSpaces, or a word measured through one
// path would never be found through the other.
quint32 wordHash(QStringView word)
{
    quint32 hash = hashStart;
    for (const QChar c : word)
        hash = hashStep(hash, c.unicode());
    return hash;
}

// Whether two runs of `length` UTF-16 units are the same: a loop in place,
// as words are too short for a call to memcmp to pay.
bool sameUnits(const char16_t *a, const char16_t *b, quint32 length)
{
    for (quint32 i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The length of `piece` without its trailing white space.
int trimmedLength(QStringView piece)
{
    int length = int(piece.size());
    // isSpace also counts tabs and other white space; a piece of only white space gives 0.
    while (length > 0 && piece.at(length - 1).isSpace())
        --length;
    return length;
}

// A shaped line holds the line without its trailing spaces.
int shownLength(const QTextLayout &layout)
{
    // lineLayout builds each layout from the trimmed piece, so this is where the line's visible
    // text ends; positionAt and caretRect clamp to it.
    return int(layout.text().size());
}

} // namespace

MessageLayout::MessageLayout()
{
    // Even an empty text gets one paragraph at 0 with length 0. setText reads m_paragraphs.back(),
    // and paragraphAt and lineAtY fall back to paragraph 0, so the list must never be empty.
    cutParagraphs(0);
}

MessageLayout::~MessageLayout() = default;

void MessageLayout::setWrapsOnDemand(bool onDemand)
{
    m_onDemand = onDemand;
    // Forces the next ensureWrapped to place everything again, even at the width it already holds.
    m_placedWidth = -1;
}

bool MessageLayout::setText(const QString &text)
{
    // Only an extension of the old text counts as growth; an equal text or a change anywhere else
    // rebuilds every paragraph. From an empty text, any non-empty text grows, popping the single
    // empty paragraph at 0.
    const bool grows = text.size() > m_text.size() && text.startsWith(m_text);
    m_text = text;
    // On growth the shaped-line cache is kept: its keys are start, length and direction, and the
    // text under any old key is unchanged. Example: "ab\ncd" becoming "ab\ncde" recuts from 3, and
    // paragraph "ab" keeps its lines.
    if (grows) {
        // Only the last paragraph can have changed; later ones are new.
        const int from = m_paragraphs.back().start;
        m_paragraphs.pop_back();
        cutParagraphs(from);
    } else {
        m_paragraphs.clear();
        m_lineLayouts.clear();
        cutParagraphs(0);
    }
    m_placedWidth = -1;
    return grows;
}

void MessageLayout::setFont(const QFont &font)
{
    m_font = font;
    // Dropping the table makes words() fetch the one for the new font. The paragraphs are recut
    // although the text is the same, because their lines and widths were measured in the old font.
    m_words.reset();
    m_lineHeight = -1;
    m_lineLayouts.clear();
    m_paragraphs.clear();
    cutParagraphs(0);
    m_placedWidth = -1;
}

// Appends paragraphs from `from` to the end of the text. A newline belongs to no paragraph: the
// length stops before it and the next paragraph starts after it. "ab\n" gives {0,2} and {3,0}, so
// a trailing newline yields an empty last paragraph.
void MessageLayout::cutParagraphs(int from)
{
    const int length = int(m_text.size());
    int start = from;
    while (true) {
        const qsizetype newline = m_text.indexOf(QLatin1Char('\n'), start);
        const int end = newline < 0 ? length : int(newline);
        Paragraph paragraph;
        paragraph.start = start;
        paragraph.length = end - start;
        paragraph.rightToLeft = QStringView(m_text).mid(start, end - start).isRightToLeft();
        m_paragraphs.push_back(std::move(paragraph));
        if (newline < 0)
            break;
        start = end + 1;
    }
}

// Emits one segment per word together with the spaces after it. Advance is the word's width;
// trailing is the number of spaces times one space width. Only ' ' separates words, so tabs stay
// inside a word. Returns false at the first character of a no-space script, and the segments
// already added are then thrown away by wrap's second start().
template <typename Add> bool MessageLayout::cutAtSpaces(const Paragraph &paragraph, Add &&add)
{
    const QStringView text = QStringView(m_text).mid(paragraph.start, paragraph.length);
    const float space = spaceAdvance();
    const int length = int(text.size());
    const char16_t *chars = text.utf16();
    for (int i = 0; i < length;) {
        int wordEnd = i;
        quint32 hash = hashStart;
        for (; wordEnd < length && chars[wordEnd] != u' '; ++wordEnd) {
            // The plain compare skips the range checks for every character below the lowest range.
            if (chars[wordEnd] >= 0x0E00 && needsLineBreaker(chars[wordEnd]))
                return false;
            hash = hashStep(hash, chars[wordEnd]);
        }
        int end = wordEnd;
        while (end < length && chars[end] == u' ')
            ++end;
        // Example: in "hi  there" at i=0, wordEnd is 2 and end is 4, giving a segment of length 4
        // with width("hi") and two spaces trailing; the next word starts at 4.
        add(Segment{paragraph.start + i, end - i, measure(text.mid(i, wordEnd - i), hash),
                    float(end - wordEnd) * space});
        i = end;
    }
    return true;
}

// Each piece between Unicode line-break opportunities becomes a segment. Its trailing white space
// is measured apart, so it never decides whether the piece fits.
template <typename Add> void MessageLayout::cutByRules(const Paragraph &paragraph, Add &&add)
{
    const QStringView text = QStringView(m_text).mid(paragraph.start, paragraph.length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    int previous = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        if (next <= previous)
            continue;
        const QStringView piece = text.mid(previous, next - previous);
        const int word = trimmedLength(piece);
        add(Segment{paragraph.start + previous, int(piece.size()), measure(piece.left(word)),
                    measure(piece.mid(word))});
        previous = int(next);
    }
}

float MessageLayout::measure(QStringView piece)
{
    return measure(piece, wordHash(piece));
}

MessageLayout::WordTable &MessageLayout::words()
{
    if (!m_words) {
        // Every layout with an equal font shares one table, so a word measured in one message is
        // known to all others in that font.
        static QHash<QFont, std::shared_ptr<WordTable>> tables;
        std::shared_ptr<WordTable> &table = tables[m_font];
        if (!table)
            table = std::make_shared<WordTable>();
        m_words = table;
    }
    return *m_words;
}

float MessageLayout::spaceAdvance()
{
    WordTable &table = words();
    if (table.spaceAdvance < 0)
        table.spaceAdvance = float(QFontMetricsF(m_font).horizontalAdvance(QLatin1Char(' ')));
    return table.spaceAdvance;
}

float MessageLayout::averageAdvance()
{
    WordTable &table = words();
    if (table.averageAdvance < 0) {
        // The mean width per character of a sample sentence; it is used only by linesAt to
        // estimate line counts.
        const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog, then naps. ");
        table.averageAdvance = float(QFontMetricsF(m_font).horizontalAdvance(sample) / sample.size());
    }
    // The 0.5 floor keeps the divisor in linesAt away from zero for a font that measures as
    // nothing.
    return qMax(table.averageAdvance, 0.5f);
}

// An open-addressed table with linear probing. A slot of length 0 is empty, which is why empty
// pieces return before any lookup. Word characters sit in one shared chars vector, and a slot
// holds their offset. A hit needs an equal hash, an equal length and equal units.
float MessageLayout::measure(QStringView piece, quint32 hash)
{
    if (piece.isEmpty())
        return 0;
    WordTable &table = words();
    // A table that has grown past any one conversation's words starts over.
    constexpr size_t mostWords = size_t(1) << 18;
    // On first use, and after 2^18 words, the table restarts at 1024 slots. The size stays a power
    // of two so `& mask` works as a modulo.
    if (table.slots.empty() || table.count >= mostWords) {
        table.slots.assign(1024, {});
        table.chars.clear();
        table.count = 0;
    }
    const quint32 length = quint32(piece.size());
    const char16_t *chars = piece.utf16();
    size_t mask = table.slots.size() - 1;
    size_t at = hash & mask;
    // The probe stops at the first empty slot, which is where a word not found is stored.
    for (; table.slots[at].length; at = (at + 1) & mask) {
        const WordSlot &slot = table.slots[at];
        if (slot.hash == hash && slot.length == length &&
            sameUnits(chars, table.chars.data() + slot.offset, length))
            return slot.advance;
    }
    const float advance = float(QFontMetricsF(m_font).horizontalAdvance(piece.toString()));
    table.slots[at] = {hash, length, quint32(table.chars.size()), advance};
    table.chars.insert(table.chars.end(), chars, chars + length);
    // Kept at most half full, so a search ends soon.
    if (++table.count * 2 > table.slots.size()) {
        std::vector<WordSlot> slots(table.slots.size() * 2);
        mask = slots.size() - 1;
        for (const WordSlot &slot : table.slots) {
            if (!slot.length)
                continue;
            size_t to = slot.hash & mask;
            while (slots[to].length)
                to = (to + 1) & mask;
            slots[to] = slot;
        }
        table.slots = std::move(slots);
    }
    return advance;
}

void MessageLayout::wrap(Paragraph &paragraph, int width)
{
    // The words are cut again on every wrap rather than kept: a long answer
    // has tens of thousands of them, and the cut is cheaper than the memory.
    const float limit = float(qMax(width, 1));
    int lineStart = 0;
    float lineWidth = 0; // with the spaces so far
    float visible = 0;   // without the last spaces
    float unwrapped = 0; // the paragraph on one line
    bool empty = true;
    const auto start = [&] {
        paragraph.lines.clear();
        lineStart = paragraph.start;
        lineWidth = visible = unwrapped = paragraph.natural = 0;
        empty = true;
    };
    const auto add = [&](const Segment &segment) {
        // natural runs to the end of this segment's word, so the last segment's trailing spaces
        // never count; unwrapped includes them for the next segment.
        paragraph.natural = unwrapped + segment.advance;
        unwrapped = paragraph.natural + segment.trailing;
        // A break happens only when something is already on the line and this word, not its
        // spaces, would pass the limit, so trailing spaces may hang past it. Example, limit 100:
        // "aaa " (60 plus 5) then "bb" (40) gives 65+40 > 100, so the line ends after "aaa " with
        // visible width 60.
        if (!empty && lineWidth + segment.advance > limit) {
            paragraph.lines.push_back({lineStart, segment.start - lineStart, visible});
            lineStart = segment.start;
            lineWidth = visible = 0;
        }
        if (segment.advance > limit) {
            splitWide(paragraph, segment, limit, lineStart, lineWidth, visible);
        } else {
            visible = lineWidth + segment.advance;
            lineWidth = visible + segment.trailing;
        }
        empty = false;
    };
    start();
    // byRules sticks once set, so later wraps of that paragraph skip the space cut that is bound
    // to fail.
    if (paragraph.byRules || !cutAtSpaces(paragraph, add)) {
        paragraph.byRules = true;
        start();
        cutByRules(paragraph, add);
    }
    // The open line is always closed here, so every paragraph, even an empty one, has at least one
    // line.
    paragraph.lines.push_back({lineStart, paragraph.start + paragraph.length - lineStart, visible});
    paragraph.wrapWidth = width;
}

// Breaks an over-wide word greedily at grapheme boundaries. The last piece stays open as the
// current line, so following segments may still join it.
void MessageLayout::splitWide(Paragraph &paragraph, const Segment &segment, float limit, int &lineStart,
                              float &lineWidth, float &visible)
{
    // The word starts its own line; it breaks between characters.
    const QStringView piece = QStringView(m_text).mid(segment.start, segment.length);
    const QStringView word = piece.left(trimmedLength(piece));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    float width = 0;
    int previous = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        if (next <= previous)
            continue;
        const float advance = measure(word.mid(previous, next - previous));
        const int at = segment.start + previous;
        if (width > 0 && width + advance > limit) {
            paragraph.lines.push_back({lineStart, at - lineStart, width});
            lineStart = at;
            width = 0;
        }
        width += advance;
        previous = int(next);
    }
    visible = width;
    lineWidth = width + segment.trailing;
}

int MessageLayout::lineHeight()
{
    // Rounded up so each line is a whole number of pixels and every top stays an integer.
    if (m_lineHeight < 0)
        m_lineHeight = qCeil(QFontMetricsF(m_font).lineSpacing());
    return m_lineHeight;
}

// Width is at least 1. In eager mode each paragraph not wrapped at this width is wrapped now; in
// on-demand mode it keeps its old lines and linesAt supplies a count for placing.
void MessageLayout::ensureWrapped(int width)
{
    width = qMax(width, 1);
    if (width == m_placedWidth)
        return;
    const bool lazy = onDemand();
    const int line = lineHeight();
    m_tops.resize(m_paragraphs.size());
    int y = 0;
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        Paragraph &paragraph = m_paragraphs[i];
        if (paragraph.wrapWidth != width && !lazy)
            wrap(paragraph, width);
        m_tops[i] = y;
        paragraph.placedLines = linesAt(paragraph, width);
        y += paragraph.placedLines * line;
    }
    m_height = y;
    m_placedWidth = width;
}

int MessageLayout::linesAt(const Paragraph &paragraph, int width)
{
    if (paragraph.wrapWidth == width)
        return int(paragraph.lines.size());
    // Measured at another width: one that fits is a single line.
    if (paragraph.wrapWidth >= 0 && paragraph.natural <= float(width))
        return 1;
    // Lines end short of the width by part of a word: about a twentieth.
    const float perLine = qMax(1.0f, float(width) * 0.95f / averageAdvance());
    return qMax(1, int(std::ceil(float(paragraph.length) / perLine)));
}

// Replaces a paragraph's placed line count with its real one at the placed width and moves all
// later tops and the total height by the difference. Returns that difference in pixels, which may
// be negative. Before any placing (width -1) it does nothing.
int MessageLayout::wrapPlaced(size_t index, bool tell)
{
    Paragraph &paragraph = m_paragraphs[index];
    const int width = m_placedWidth;
    if (width < 0 || paragraph.wrapWidth == width)
        return 0;
    wrap(paragraph, width);
    const int lines = int(paragraph.lines.size());
    const int grew = (lines - paragraph.placedLines) * lineHeight();
    paragraph.placedLines = lines;
    if (grew != 0) {
        for (size_t j = index + 1; j < m_tops.size(); ++j)
            m_tops[j] += grew;
        m_height += grew;
        if (tell)
            heightMoved();
    }
    return grew;
}

void MessageLayout::wrapAllPlaced()
{
    for (size_t i = 0; i < m_paragraphs.size(); ++i)
        wrapPlaced(i, true);
}

// Wraps from the paragraph holding `top` until one starts past the band. Returns the growth of
// paragraphs starting above `anchor`, and sets `changed` to the total growth. Example: anchor 500
// with a paragraph at 200 growing by 40 gives above 40, and later tops are then compared with
// bottom+40.
int MessageLayout::wrapBand(int top, int bottom, int anchor, int &changed)
{
    int above = 0;
    int total = 0;
    const auto first = std::upper_bound(m_tops.begin(), m_tops.end(), top);
    for (size_t i = size_t(qMax(0, int(first - m_tops.begin()) - 1)); i < m_paragraphs.size(); ++i) {
        // What grows above the anchor pushes the band down with it.
        if (m_tops[i] > bottom + above)
            break;
        // This top already includes earlier growth, so the anchor is moved by the same amount
        // before comparing.
        const bool startsAbove = m_tops[i] < anchor + above;
        const int grew = wrapPlaced(i);
        total += grew;
        if (startsAbove)
            above += grew;
    }
    changed = total;
    return above;
}

int MessageLayout::settle(int width, int top, int bottom, int anchor, int &changed)
{
    // In eager mode both the result and `changed` are 0, since every paragraph is already wrapped.
    changed = 0;
    if (!onDemand())
        return 0;
    ensureWrapped(width);
    return wrapBand(top, bottom, anchor, changed);
}

void MessageLayout::heightMoved()
{
    if (m_heightMoved)
        m_heightMoved();
}

size_t MessageLayout::wrappedAt(int pos)
{
    const size_t index = size_t(paragraphAt(pos));
    wrapPlaced(index, true);
    return index;
}

// Paragraphs never wrapped are wrapped at `limit` to learn their natural width. One that reaches
// the limit returns it at once. Otherwise the widest is rounded up plus 1: 120.3 gives 122.
int MessageLayout::naturalWidth(int limit)
{
    float widest = 0;
    for (Paragraph &paragraph : m_paragraphs) {
        if (paragraph.wrapWidth < 0)
            wrap(paragraph, limit);
        if (paragraph.natural >= float(limit))
            return limit;
        widest = std::max(widest, paragraph.natural);
    }
    return qMin(limit, qCeil(widest) + 1);
}

int MessageLayout::height(int width)
{
    ensureWrapped(width);
    return m_height;
}

int MessageLayout::lineCount(int width)
{
    ensureWrapped(width);
    // Every paragraph is wrapped first, so the count is exact rather than built from estimates.
    wrapAllPlaced();
    int count = 0;
    for (const Paragraph &paragraph : m_paragraphs)
        count += int(paragraph.lines.size());
    return count;
}

QString MessageLayout::lineText(int width, int index)
{
    ensureWrapped(width);
    wrapAllPlaced();
    for (const Paragraph &paragraph : m_paragraphs) {
        if (index < int(paragraph.lines.size())) {
            const Line &line = paragraph.lines[size_t(index)];
            return m_text.mid(line.start, line.length);
        }
        index -= int(paragraph.lines.size());
    }
    // Also returned when the index is past the last line.
    return QString();
}

int MessageLayout::lineTop(int width, int pos)
{
    ensureWrapped(width);
    pos = std::clamp(pos, 0, int(m_text.size()));
    const size_t index = wrappedAt(pos);
    return m_tops[index] + lineOf(m_paragraphs[index], pos) * lineHeight();
}

std::vector<MessageLayout::ShownLine> MessageLayout::linesIn(int width, int top, int bottom)
{
    ensureWrapped(width);
    // What is shown is wrapped; an owner that settles first leaves nothing
    // to do here. Nothing is held in place: every paragraph that ends up in
    // the band is wrapped.
    if (onDemand()) {
        int grew = 0;
        // With the anchor at the lowest int nothing counts as above, so only the total growth is
        // read, and it triggers the callback.
        wrapBand(top, bottom, std::numeric_limits<int>::min(), grew);
        if (grew != 0)
            heightMoved();
    }
    const int line = lineHeight();
    std::vector<ShownLine> shown;
    const auto first = std::upper_bound(m_tops.begin(), m_tops.end(), top);
    for (size_t i = size_t(qMax(0, int(first - m_tops.begin()) - 1));
         i < m_paragraphs.size() && m_tops[i] <= bottom; ++i) {
        const Paragraph &paragraph = m_paragraphs[i];
        for (size_t j = 0; j < paragraph.lines.size(); ++j) {
            const int y = m_tops[i] + int(j) * line;
            // Lines ending at or above `top` are skipped, and the loop stops at the first line
            // starting below `bottom`.
            if (y + line <= top)
                continue;
            if (y > bottom)
                break;
            const Line &drawn = paragraph.lines[j];
            shown.push_back({lineLayout(paragraph, drawn), QPointF(lineX(width, paragraph, drawn), y),
                             drawn.start, drawn.length, j + 1 == paragraph.lines.size(),
                             paragraph.start + paragraph.length, paragraph.rightToLeft});
        }
    }
    return shown;
}

// Finds the last paragraph starting at or before `pos`. A position on a newline belongs to the
// paragraph before it: in "ab\ncd", 2 gives paragraph 0 and 3 gives paragraph 1.
int MessageLayout::paragraphAt(int pos) const
{
    const auto after =
        std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), pos,
                         [](int p, const Paragraph &paragraph) { return p < paragraph.start; });
    return qMax(0, int(after - m_paragraphs.begin()) - 1);
}

std::pair<int, int> MessageLayout::lineAtY(int y)
{
    y = qMax(y, 0);
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    const int index = qMax(0, int(after - m_tops.begin()) - 1);
    wrapPlaced(size_t(index), true);
    const Paragraph &paragraph = m_paragraphs[size_t(index)];
    // Clamped to the paragraph's last line, for a y inside its placed height but past its wrapped
    // lines.
    const int line = qMin(int(paragraph.lines.size()) - 1, (y - m_tops[size_t(index)]) / lineHeight());
    return {index, line};
}

int MessageLayout::lineOf(const Paragraph &paragraph, int pos) const
{
    const auto after = std::upper_bound(paragraph.lines.begin(), paragraph.lines.end(), pos,
                                        [](int p, const Line &line) { return p < line.start; });
    return qMax(0, int(after - paragraph.lines.begin()) - 1);
}

std::shared_ptr<QTextLayout> MessageLayout::lineLayout(const Paragraph &paragraph, const Line &line)
{
    // Start fills the high 32 bits, length is shifted up by one, and the low bit holds the
    // direction. Example: start 10, length 5, left to right gives (10<<32)|10.
    const quint64 key = (quint64(quint32(line.start)) << 32) | (quint64(quint32(line.length)) << 1) |
                        (paragraph.rightToLeft ? 1 : 0);
    if (const auto found = m_lineLayouts.constFind(key); found != m_lineLayouts.constEnd())
        return *found;
    // Only the lines drawn (or pointed at) are ever shaped; a few screens' worth are kept.
    if (m_lineLayouts.size() > 600)
        m_lineLayouts.clear();
    const QStringView piece = QStringView(m_text).mid(line.start, line.length);
    // Shaped from the trimmed piece, so trailing spaces are neither drawn nor reachable by
    // xToCursor.
    auto layout = std::make_shared<QTextLayout>(piece.left(trimmedLength(piece)).toString(), m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(paragraph.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine shaped = layout->createLine();
    if (shaped.isValid()) {
        // A huge width keeps the whole piece on the one line, since wrapping was already decided.
        shaped.setLineWidth(1e6);
        shaped.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    m_lineLayouts.insert(key, layout);
    return layout;
}

qreal MessageLayout::lineX(int width, const Paragraph &paragraph, const Line &line)
{
    if (!paragraph.rightToLeft)
        return 0;
    const std::shared_ptr<QTextLayout> layout = lineLayout(paragraph, line);
    // Layouts are always left aligned, so right-to-left lines are pushed right here by the width
    // left over.
    return layout->lineCount() > 0 ? width - layout->lineAt(0).naturalTextWidth() : width;
}

int MessageLayout::positionAt(int width, const QPoint &point)
{
    ensureWrapped(width);
    // A point below all text maps to the end of the text.
    if (point.y() >= m_height)
        return int(m_text.size());
    const auto [index, lineIndex] = lineAtY(point.y());
    const Paragraph &paragraph = m_paragraphs[size_t(index)];
    const Line &line = paragraph.lines[size_t(lineIndex)];
    const std::shared_ptr<QTextLayout> layout = lineLayout(paragraph, line);
    if (layout->lineCount() == 0)
        return line.start;
    const int at = layout->lineAt(0).xToCursor(point.x() - lineX(width, paragraph, line));
    return line.start + std::clamp(at, 0, shownLength(*layout));
}

QRect MessageLayout::caretRect(int width, int pos)
{
    ensureWrapped(width);
    const size_t index = wrappedAt(pos);
    const Paragraph &paragraph = m_paragraphs[index];
    const int lineIndex = lineOf(paragraph, pos);
    const Line &line = paragraph.lines[size_t(lineIndex)];
    const std::shared_ptr<QTextLayout> layout = lineLayout(paragraph, line);
    qreal x = lineX(width, paragraph, line);
    if (layout->lineCount() > 0)
        x += layout->lineAt(0).cursorToX(qMin(pos - line.start, shownLength(*layout)));
    const QFontMetricsF metrics(m_font);
    const int top = m_tops[index] + lineIndex * lineHeight();
    // Centres the caret when the line spacing exceeds the font height: 20 against 17 gives an
    // inset of 1.
    const int inset = qMax(0, (lineHeight() - qCeil(metrics.height())) / 2);
    // x is kept within 0 to width-1, so a caret at the far edge stays inside the area.
    return QRect(qBound(0, qRound(x), qMax(0, width - 1)), top + inset, 1, qCeil(metrics.height()));
}

int MessageLayout::nextPosition(int pos, bool word) const
{
    const int size = int(m_text.size());
    if (pos >= size)
        return size;
    // A newline is stepped over in one move, since it belongs to no paragraph.
    if (m_text.at(pos) == QLatin1Char('\n'))
        return pos + 1;
    const Paragraph &paragraph = m_paragraphs[size_t(paragraphAt(pos))];
    QTextBoundaryFinder finder(word ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme,
                               QStringView(m_text).mid(paragraph.start, paragraph.length));
    finder.setPosition(pos - paragraph.start);
    qsizetype next = finder.toNextBoundary();
    // A word move lands where the next word starts, or at the paragraph's end.
    while (word && next != -1 && next < paragraph.length &&
           !finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
        next = finder.toNextBoundary();
    return paragraph.start + int(next == -1 ? paragraph.length : next);
}

int MessageLayout::previousPosition(int pos, bool word) const
{
    if (pos <= 0)
        return 0;
    // Stepping back over a newline lands just before it.
    if (m_text.at(pos - 1) == QLatin1Char('\n'))
        return pos - 1;
    const Paragraph &paragraph = m_paragraphs[size_t(paragraphAt(pos))];
    QTextBoundaryFinder finder(word ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme,
                               QStringView(m_text).mid(paragraph.start, paragraph.length));
    finder.setPosition(pos - paragraph.start);
    qsizetype previous = finder.toPreviousBoundary();
    while (word && previous > 0 && !finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
        previous = finder.toPreviousBoundary();
    return paragraph.start + int(qMax<qsizetype>(previous, 0));
}

int MessageLayout::verticalMove(int width, int pos, int lines)
{
    ensureWrapped(width);
    const size_t index = wrappedAt(pos);
    const int lineIndex = lineOf(m_paragraphs[index], pos);
    // Moving up out of the paragraph lands on the last line of the one
    // above, which has to be wrapped for its height to be known.
    if (lineIndex + lines < 0 && index > 0)
        wrapPlaced(index - 1, true);
    const int y = m_tops[index] + (lineIndex + lines) * lineHeight() + lineHeight() / 2;
    if (y < 0)
        return 0;
    const int x = caretRect(width, pos).x();
    return positionAt(width, QPoint(x, y));
}

int MessageLayout::lineStart(int width, int pos)
{
    ensureWrapped(width);
    const Paragraph &paragraph = m_paragraphs[wrappedAt(pos)];
    return paragraph.lines[size_t(lineOf(paragraph, pos))].start;
}

int MessageLayout::lineEnd(int width, int pos)
{
    ensureWrapped(width);
    const Paragraph &paragraph = m_paragraphs[wrappedAt(pos)];
    const size_t lineIndex = size_t(lineOf(paragraph, pos));
    // The last line ends at the paragraph's end, before its newline. Other lines end before their
    // trailing spaces, so that position does not coincide with the next line's start.
    if (lineIndex + 1 == paragraph.lines.size())
        return paragraph.start + paragraph.length;
    const Line &line = paragraph.lines[lineIndex];
    return line.start + trimmedLength(QStringView(m_text).mid(line.start, line.length));
}

// Returns the start and end of the word at pos, read from Word boundaries inside pos's paragraph.
std::pair<int, int> MessageLayout::wordAt(int pos) const
{
    const Paragraph &paragraph = m_paragraphs[size_t(paragraphAt(pos))];
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word,
                               QStringView(m_text).mid(paragraph.start, paragraph.length));
    const int offset = pos - paragraph.start;
    finder.setPosition(offset);
    qsizetype start = offset;
    // At a word's end, the word before is the one meant.
    if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem) &&
        !finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
        start = finder.toPreviousBoundary();
    else if (!finder.isAtBoundary())
        start = finder.toPreviousBoundary();
    finder.setPosition(qMax<qsizetype>(start, 0));
    const qsizetype end = finder.toNextBoundary();
    return {paragraph.start + int(qMax<qsizetype>(start, 0)),
            paragraph.start + int(end == -1 ? paragraph.length : end)};
}
