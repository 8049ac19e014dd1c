#include "views/settings/selectablecard.h"

#include "views/shared/theme.h"

#include <QPainter>

// Fill and border of a selectable card: accent tint and a strong accent line
// when selected, surface and hairline otherwise.
void SelectableCard::paintChoiceSurface(QPainter &p, const QRectF &r, qreal radius, bool selected,
                                        qreal selectedBorder, qreal selectedOpacity, bool hover)
{
    p.setPen(Qt::NoPen);
    QColor fill = selected ? Theme::accentTint().color() : Theme::surface().color();
    if (hover && !selected)
        fill = Theme::inkTint().color();
    p.setBrush(fill);
    p.drawPath(Theme::roundedRect(r, radius));
    if (selected)
        Theme::strokeInside(p, r, radius, Theme::accent().at(selectedOpacity), selectedBorder);
    else
        Theme::strokeInside(p, r, radius, Theme::hairline());
}

SelectableCard::SelectableCard(QWidget *parent) : TWAbstractButton(parent, Role::Choice)
{
    setCheckable(true);
    setExclusiveChoice(true);
    setCursor(Qt::PointingHandCursor);
}

void SelectableCard::setSelected(bool selected)
{
    setChecked(selected);
    update();
}

void SelectableCard::nextCheckState()
{
    // The page owns the selection.
}
