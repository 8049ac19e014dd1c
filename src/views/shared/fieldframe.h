#pragma once

#include "views/shared/theme.h"

#include <QPointer>
#include <QWidget>

class QPainter;

// The text field's frame around a control that has none of its own (a
// multi-line notes box): the theme's surface in the field's rounded
// rectangle, a strong hairline that turns to the accent while the control
// has the focus, and the field's padding. Looks like TWLineEdit beside it.
//
//     auto *notes = new TWTextEdit;
//     auto *frame = new FieldFrame(notes, parent); // lays the frame out instead
class FieldFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int padAcross = Theme::Space::sPlus;
    static constexpr int padUpDown = Theme::Space::xsPlus;

    // Takes `field` as its child, strips its own frame and fill.
    explicit FieldFrame(QWidget *field, QWidget *parent = nullptr);
    QWidget *field() const { return m_field; }

    // The frame in rect: the surface, then a strong hairline, or the accent
    // while focused. Disabled, it leaves the painter at the dimmed opacity
    // for what the caller paints over it.
    static void paintFrame(QPainter &painter, const QRectF &rect, bool enabled, bool focused);
    // A text field's colours from the theme, now and at every change of
    // appearance: the text, its placeholder and its selection, over no fill
    // of the field's own (the frame paints it). TWLineEdit and TWTextEdit
    // take them for themselves.
    static void followTheme(QWidget *field);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_field;
};
