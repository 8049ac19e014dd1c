#pragma once

#include "views/chat/messagelayout.h"

#include <QWidget>

// A message's plain text, wrapped to the widget's width (by MessageLayout)
// and selectable with the mouse and the keyboard (Shift with the arrows,
// Home and End, Ctrl+A, Ctrl+C, a double click for a word, the context menu).
class MessageText : public QWidget
{
    Q_OBJECT
public:
    explicit MessageText(QWidget *parent = nullptr);
    ~MessageText() override;

    QString text() const { return m_layout.text(); }
    // Adding to the end keeps the wrapped lines before the last paragraph
    // and the selection; any other change starts over.
    void setText(const QString &text);

    // Texts longer than this wrap on demand when the owner allows it.
    static constexpr qsizetype onDemandLength = MessageLayout::onDemandLength;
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
    void moveCursor(int pos, bool keepAnchor);
    void selectionChanged();

    // Wrapped lazily, also when asked for a size or a line.
    mutable MessageLayout m_layout;
    bool m_heightMoving = false;

    int m_anchor = 0;
    int m_cursor = 0;
    bool m_selecting = false;
};
