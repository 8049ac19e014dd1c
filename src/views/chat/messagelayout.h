#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTextLayout;

// A plain text wrapped into lines at a width: its words, its paragraphs, the
// height they take, and which position lies under a point. No widget: the
// message text paints and selects through it.
//
// A streamed answer grows a piece at a time and can run to hundreds of
// kilobytes, so the text is kept cheap to grow and to show: each distinct
// word is measured once (shaped alone), only the last paragraph is wrapped
// again when text is added, and a line is shaped only when it is drawn.
// Lines break after spaces, or where the Unicode line breaking rules allow
// in scripts written without them; a word wider than the whole width breaks
// between characters.
//
// A long text can also wrap only the paragraphs in or near sight (the owner
// says which), counting the others with an estimated height, as the chat
// list does for its rows. Queries take the width they are asked at; the
// paragraphs stay placed at the last one asked.
class MessageLayout
{
public:
    MessageLayout();
    ~MessageLayout();
    MessageLayout(const MessageLayout &) = delete;
    MessageLayout &operator=(const MessageLayout &) = delete;

    const QString &text() const { return m_text; }
    // Adding to the end keeps the wrapped lines before the last paragraph
    // and gives true; any other change starts over.
    bool setText(const QString &text);
    const QFont &font() const { return m_font; }
    // Measures everything again in `font`.
    void setFont(const QFont &font);

    // Texts longer than this wrap on demand when the owner allows it.
    static constexpr qsizetype onDemandLength = 8000;
    // Lets a long text wrap only the paragraphs asked for (settle, and the
    // lines shown or pointed at); off by default: all are wrapped.
    void setWrapsOnDemand(bool onDemand);
    bool wrapsOnDemand() const { return m_onDemand; }
    // Called when wrapping on demand, outside settle(), changed the height.
    void setHeightMoved(std::function<void()> moved) { m_heightMoved = std::move(moved); }
    // Wraps the paragraphs between heights `top` and `bottom` at `width`.
    // Gives how much those starting above `anchor` grew (shrank when
    // negative); the height changes by `changed` in all.
    int settle(int width, int top, int bottom, int anchor, int &changed);

    int height(int width);
    // The width the text takes when nothing has to wrap, at most `limit`.
    int naturalWidth(int limit);
    int lineHeight();
    float spaceAdvance();
    // Every paragraph wrapped at `width`: the lines in all, and line `index`'s
    // text with its trailing spaces.
    int lineCount(int width);
    QString lineText(int width, int index);
    // Where the line holding position `pos` starts, from the top.
    int lineTop(int width, int pos);

    // A line as drawn: its shaped text (trailing spaces left out), where it
    // stands, and whether it ends its paragraph at `paragraphEnd`.
    struct ShownLine
    {
        std::shared_ptr<QTextLayout> shaped;
        QPointF at;
        int start;
        int length;
        bool endsParagraph;
        int paragraphEnd;
        bool rightToLeft;
    };
    // The lines between heights `top` and `bottom`, wrapped first.
    std::vector<ShownLine> linesIn(int width, int top, int bottom);

    // The position nearest `point`: the start above the text, the end below it.
    int positionAt(int width, const QPoint &point);
    // The caret's place before position `pos`, a line's text tall.
    QRect caretRect(int width, int pos);
    // The position a character or a word after or before `pos`; a line break
    // is a step of its own.
    int nextPosition(int pos, bool word) const;
    int previousPosition(int pos, bool word) const;
    // The position `lines` lines below (above when negative), keeping the caret's x.
    int verticalMove(int width, int pos, int lines);
    // Where the line holding `pos` starts and where its text ends.
    int lineStart(int width, int pos);
    int lineEnd(int width, int pos);
    // The word at `pos`, as start and end; at a word's end, the word before.
    std::pair<int, int> wordAt(int pos) const;

private:
    // A word and the spaces after it, from `start` in the text.
    struct Segment
    {
        int start;
        int length;
        float advance;  // the word's width
        float trailing; // the spaces' width
    };
    struct Line
    {
        int start;
        int length;
        float width; // without trailing spaces
    };
    struct Paragraph
    {
        int start = 0;
        int length = 0;
        bool rightToLeft = false;
        bool byRules = false; // cut by the Unicode line breaking rules
        float natural = 0;    // its width on one line
        std::vector<Line> lines;
        int wrapWidth = -1;  // the width `lines` were made for
        int placedLines = 0; // the lines it counts for where it is placed
    };

    void cutParagraphs(int from);
    // Hands `add` the paragraph's words in order; false, having handed some,
    // when the paragraph needs the line breaking rules instead.
    template <typename Add> bool cutAtSpaces(const Paragraph &paragraph, Add &&add);
    template <typename Add> void cutByRules(const Paragraph &paragraph, Add &&add);
    float measure(QStringView piece);
    float measure(QStringView piece, quint32 hash);
    void wrap(Paragraph &paragraph, int width);
    void splitWide(Paragraph &paragraph, const Segment &segment, float limit, int &lineStart,
                   float &lineWidth, float &visible);
    // Places the paragraphs one under another at `width`, wrapping each
    // unless the text wraps on demand.
    void ensureWrapped(int width);
    bool onDemand() const { return m_onDemand && m_text.size() > onDemandLength; }
    // The lines a paragraph takes at `width`: its own once wrapped there, an estimate before.
    int linesAt(const Paragraph &paragraph, int width);
    // Wraps paragraph `index` at the placed width; gives how much it grew.
    // With `tell`, a change of height reaches the owner.
    int wrapPlaced(size_t index, bool tell = false);
    void wrapAllPlaced();
    // Wraps the placed paragraphs between heights `top` and `bottom`, as settle() does.
    int wrapBand(int top, int bottom, int anchor, int &changed);
    void heightMoved();

    // The paragraph holding position `pos` (a newline belongs to the one it ends).
    int paragraphAt(int pos) const;
    // The paragraph and line under height `y`, clamped to the text.
    std::pair<int, int> lineAtY(int y);
    int lineOf(const Paragraph &paragraph, int pos) const;
    // The line shaped, kept for a while: the same lines are drawn again and again.
    std::shared_ptr<QTextLayout> lineLayout(const Paragraph &paragraph, const Line &line);
    // The index of the paragraph holding position `pos`, wrapped.
    size_t wrappedAt(int pos);
    qreal lineX(int width, const Paragraph &paragraph, const Line &line);

    QString m_text;
    QFont m_font;
    std::vector<Paragraph> m_paragraphs;
    // Where each paragraph starts, from the top; valid while `m_placedWidth` holds.
    std::vector<int> m_tops;
    int m_placedWidth = -1;
    int m_height = 0;
    int m_lineHeight = -1;
    bool m_onDemand = false;
    std::function<void()> m_heightMoved;

    // Every distinct word measured so far, found by its hash in an
    // open-addressed table (the scan that cuts the words hashes them too).
    // One table serves every text in the same font: the same words come
    // back in message after message.
    struct WordSlot
    {
        quint32 hash = 0;
        quint32 length = 0; // 0 for a free slot
        quint32 offset = 0; // into `chars`
        float advance = 0;
    };
    struct WordTable
    {
        std::vector<char16_t> chars;
        size_t count = 0;
        std::vector<WordSlot> slots;
        float spaceAdvance = -1;
        float averageAdvance = -1; // per character of running text
    };
    WordTable &words();
    float averageAdvance();
    std::shared_ptr<WordTable> m_words;
    // Shaped lines by where they start and how long they are.
    QHash<quint64, std::shared_ptr<QTextLayout>> m_lineLayouts;
};
