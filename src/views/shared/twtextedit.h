#pragma once

#include <QPlainTextEdit>

class QMimeData;

// The application's multi-line text field: the theme's text colours on no
// fill of its own (its frame, or the panel it sits on, paints one). Tab
// moves on rather than typing a tab. A paste or drop whose data holds no format at all (the clipboard on X
// once the program that copied has quit) does nothing: Qt 6.4's text control
// crashes on such data. Every way in (Ctrl+V, Shift+Insert, the context
// menu's Paste, the middle button, a drop) comes through insertFromMimeData,
// so a subclass that reads the data itself calls this class's version for
// whatever it leaves as text.
//
// Opened on text the program set (by Tab, Backtab, a shortcut, or a page or
// popover that opens on it), the caret goes to the end of that text rather
// than Qt's start, so what is typed next follows it: a caret at the very
// start with nothing selected is taken for Qt's. That happens once after the
// text was set: a caret the user put at the start (Ctrl+Home) stays there
// when the focus comes back, and a window that is activated again finds the
// caret where it was. A click places the caret where it lands, and the text
// counts as met.
//
// A stored text of any length goes in through setLongText(). Qt 6.4 lays
// a paragraph out whole, and again at each width the field takes while its
// form settles: for 30,000 CJK characters each layout is a pause of a few
// hundred milliseconds. So while nobody works the field, a long text is held
// as its start and an ellipsis, which fills what the field shows of the
// whole (its first lines; the field is no taller than a few). The focus, any
// mouse button, the wheel, the scroll bar, a context menu, a drag or a drop
// puts the whole text back before it acts, with the caret and the selection
// where they stood, so whatever is typed, selected, copied, dragged out or
// saved is the whole text and the cut never enters the undo history. Once
// taken whole, the text stays whole. While a screen reader listens, fields
// hold their texts whole (readerlistening.h).
class TWTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TWTextEdit(QWidget *parent = nullptr);

    // Data that a paste or drop may hand to the text control.
    static bool holdsAFormat(const QMimeData *source);

    // The most code units a field holds whole while nobody works it.
    static constexpr qsizetype heldWhole = 1024;
    // Sets the text as setPlainText() does (textChanged() follows), held cut
    // as above when it is longer than heldWhole and the field has no focus.
    void setLongText(const QString &text);
    // The field's text, whole also while it is held cut.
    QString wholeText() const;
    // Whether the field holds a long text cut.
    bool holdsCut() const;
    // Puts a text held cut back whole for good.
    void holdWhole();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The whole text, while a long text is held cut, and the cut.
    QString m_whole;
    QString m_cut;
    // The text was set while the field had no focus, and the caret has not
    // been placed in it since.
    bool m_textUnmet = false;
};
