#pragma once

#include "views/shared/themecolor.h"

#include <QMarginsF>
#include <QPointer>
#include <QWidget>
#include <optional>

// A rounded panel behind a group of widgets: its fill with a hairline
// border inside the outline (or none), or, raised, the theme's raised
// surface with its own hairline and soft shadow. The surface may stand in
// from the widget's edges. A panel that frames a field (an editor that
// draws no frame of its own) shows the field's focus as every field's frame
// does: its border turns to the accent, at the focus ring's width, while
// the field has the keyboard focus.
class Panel : public QWidget
{
    Q_OBJECT
public:
    Panel(ThemeColor fill, std::optional<ThemeColor> border, qreal radius, QWidget *parent = nullptr);
    // A raised panel keeps `shadowRoom` points free below its surface.
    void setRaised(bool raised, qreal shadowRoom = 1);
    void setSurfaceMargins(const QMarginsF &margins);
    // The field whose focus the panel draws round it.
    void setFramedField(QWidget *field);
    QWidget *framedField() const { return m_field; }

protected:
    QRectF surfaceRect() const;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeColor m_fill;
    std::optional<ThemeColor> m_border;
    qreal m_radius;
    bool m_raised = false;
    qreal m_shadowRoom = 0;
    QMarginsF m_margins;
    QPointer<QWidget> m_field;
};
