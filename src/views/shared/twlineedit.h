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

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    Metrics m_metrics;
};
