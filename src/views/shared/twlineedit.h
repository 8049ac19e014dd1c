#pragma once

#include "views/shared/theme.h"

#include <QLineEdit>

class QMenu;

// The application's one-line text field: 14-point rounded text on the
// surface colour in a rounded rectangle with a strong hairline, padded 14
// across and 10 up and down. The outline turns to the accent while the field
// has the keyboard.
//
// Pasting follows the kit's rule (pasterule.h), as in TWTextEdit: every
// paste key is the field's, and a paste or drop that brings no text changes
// nothing, where QLineEdit would replace the selection with the empty text.
// A paste key that brings no text goes on to the form around the field.
// Every one-line field of the views is a TWLineEdit.
//
// A stored text of any length goes in through setLongText(). Qt 6.4's field
// lays its whole text out on every change and measures it whole again on
// every paint (to centre it), which for 30,000 CJK characters is a pause of
// a few hundred milliseconds each time. So while nobody works the field, a
// long text is held as its start and its end around an ellipsis: the field
// shows what it would show of the whole (its end, the caret after it). The
// first key, paste, drop, input-method text, mouse button or context menu
// puts the whole text back before it acts, with the caret and the selection
// where they stood, so whatever is typed, selected, copied, dragged out or
// saved is the whole text; the ellipsis is only ever seen. Left
// unchanged, it is held cut again as the focus leaves. While a screen
// reader listens, fields hold their texts whole: it reads the value and may
// edit the text through its own interface, not by keys.
class TWLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TWLineEdit(QWidget *parent = nullptr);
    explicit TWLineEdit(const QString &placeholder, QWidget *parent = nullptr);

    // Text size and padding of a field of another size (TWField).
    struct Metrics
    {
        qreal points = Theme::Text::callout.points;
        qreal padAcross = Theme::Space::mPlus;
        qreal padUpDown = Theme::Space::sPlus;
    };
    TWLineEdit(const QString &placeholder, Metrics metrics, QWidget *parent = nullptr);
    Metrics metrics() const { return m_metrics; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // QLineEdit's context menu, its Paste held to the rule.
    QMenu *createContextMenu();

    // The most code units a field holds whole while nobody works it.
    static constexpr qsizetype heldWhole = 256;
    // Sets the text as setText() does (textChanged() carries the whole text),
    // held cut as above when it is longer than heldWhole. The text the field
    // holds already is left as it is, and its caret where it stands.
    void setLongText(const QString &text);
    // The field's text, whole also while it is held cut.
    QString wholeText() const;
    // Whether the field holds a long text cut.
    bool holdsCut() const;
    // Puts a text held cut back whole for good, as when a screen reader
    // starts to listen: it reads and edits the field's text itself.
    void holdWhole();

protected:
    // Sets the text's margin at the left and the right. A field sets its
    // margins only so: up and down it keeps none (its height pads the text).
    void padText(int across);

    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Holds `text` cut, telling nothing.
    void holdCut(const QString &text);
    // Puts the whole text back in place of its cut.
    void takeWhole();

    Metrics m_metrics;
    // While a long text is held cut: the text and what the field holds.
    QString m_whole;
    QString m_cut;
    qsizetype m_head = 0; // the code units of its start before the ellipsis
    // The whole text as last taken back, until the focus leaves.
    QString m_taken;
};
