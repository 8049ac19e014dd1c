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
class TWTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TWTextEdit(QWidget *parent = nullptr);

    // Data that a paste or drop may hand to the text control.
    static bool holdsAFormat(const QMimeData *source);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The text was set while the field had no focus, and the caret has not
    // been placed in it since.
    bool m_textUnmet = false;
};
