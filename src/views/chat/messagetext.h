#pragma once

#include <QHash>
#include <QStringView>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

// A message's plain text, wrapped to the widget's width and selectable with
// the mouse and the keyboard (Shift with the arrows, Home and End, Ctrl+A,
// Ctrl+C, a double click for a word, the context menu).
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
// list does for its rows.
class MessageText : public QWidget
{
    Q_OBJECT
public:
    explicit MessageText(QWidget *parent = nullptr);
    ~MessageText() override;

    QString text() const { return m_text; }
    // Adding to the end keeps the wrapped lines before the last paragraph
    // and the selection; any other change starts over.
    void setText(const QString &text);

    // Texts longer than this wrap on demand when the owner allows it.
    static constexpr qsizetype onDemandLength = 8000;
    // Lets a long text wrap only the paragraphs asked for (settle, and
    // what is painted or pointed at); off by default: all are wrapped.
    void setWrapsOnDemand(bool onDemand);
    // Wraps the paragraphs between heights `top` and `bottom` at the current
    // width. Gives how much those starting above `anchor` grew (shrank when
    // negative), so the owner can keep what is seen in place; the height
    // changes by `changed` in all.
    int settle(int top, int bottom, int anchor, int &changed);

    // The width the text takes when nothing has to wrap, at most `limit`.
    int naturalWidth(int limit) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The lines the text is wrapped into at the current width.
    int lineCount() const;
    // The text of line `index` at the current width, trailing spaces included.
    QString lineText(int index) const;
    // Where the line holding position `pos` starts, from the top.
    int lineTop(int pos) const;

    bool hasSelectedText() const { return m_anchor != m_cursor; }
    QString selectedText() const;
    // Selects `length` characters from `start` (clamped to the text).
    void setSelection(int start, int length);
    void selectAll();
    // Puts the selection on the clipboard; nothing when none is selected.
    void copy() const;
    // Where the keyboard caret stands, as a position in the text.
    int cursorPosition() const { return m_cursor; }

Q_SIGNALS:
    // The height at the current width changed on its own: a paragraph was
    // wrapped on demand when it was painted or pointed at.
    void heightChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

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
    template <typename Add> bool cutAtSpaces(const Paragraph &paragraph, Add &&add) const;
    template <typename Add> void cutByRules(const Paragraph &paragraph, Add &&add) const;
    float measure(QStringView piece) const;
    float measure(QStringView piece, quint32 hash) const;
    void wrap(Paragraph &paragraph, int width) const;
    void splitWide(Paragraph &paragraph, const Segment &segment, float limit, int &lineStart,
                   float &lineWidth, float &visible) const;
    // Places the paragraphs one under another at `width`, wrapping each
    // unless the text wraps on demand.
    void ensureWrapped(int width) const;
    bool onDemand() const { return m_onDemand && m_text.size() > onDemandLength; }
    // The lines a paragraph takes at `width`: its own once wrapped there, an estimate before.
    int linesAt(const Paragraph &paragraph, int width) const;
    // Wraps paragraph `index` at the placed width; gives how much it grew.
    // With `tell`, a change of height reaches the owner (heightMoved).
    int wrapPlaced(size_t index, bool tell = false) const;
    void wrapAllPlaced() const;
    // Wraps the placed paragraphs between heights `top` and `bottom`, as settle() does.
    int wrapBand(int top, int bottom, int anchor, int &changed) const;
    // Tells the owner, once control returns, of heights changed by wrapping on demand.
    void heightMoved() const;
    int lineHeight() const;
    void resetMeasures();

    // The paragraph holding position `pos` (a newline belongs to the one it ends).
    int paragraphAt(int pos) const;
    // The paragraph and line under height `y`, clamped to the text.
    std::pair<int, int> lineAtY(int y) const;
    int lineOf(const Paragraph &paragraph, int pos) const;
    QTextLayout *lineLayout(const Paragraph &paragraph, const Line &line) const;
    // The index of the paragraph holding position `pos`, wrapped.
    size_t wrappedAt(int pos) const;
    qreal lineX(const Paragraph &paragraph, const Line &line) const;
    int positionAt(const QPoint &point) const;
    QRect caretRect() const;
    int nextPosition(int pos, bool word) const;
    int previousPosition(int pos, bool word) const;
    int verticalMove(int pos, int lines) const;
    void moveCursor(int pos, bool keepAnchor);
    void selectionChanged();

    QString m_text;
    mutable std::vector<Paragraph> m_paragraphs;
    // Where each paragraph starts, from the top; valid while `m_placedWidth` holds.
    mutable std::vector<int> m_tops;
    mutable int m_placedWidth = -1;
    mutable int m_height = 0;
    mutable int m_lineHeight = -1;

    // Every distinct word measured so far, found by its hash in an
    // open-addressed table (the scan that cuts the words hashes them too).
    // One table serves every message text in the same font: the same words
    // come back in message after message.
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
    WordTable &words() const;
    float spaceAdvance() const;
    float averageAdvance() const;
    mutable std::shared_ptr<WordTable> m_words;
    // Shaped lines by where they start and how long they are.
    mutable QHash<quint64, std::shared_ptr<QTextLayout>> m_lineLayouts;

    bool m_onDemand = false;
    mutable bool m_heightMoving = false;

    int m_anchor = 0;
    int m_cursor = 0;
    bool m_selecting = false;
};
