#include "views/settings/selectablecard.h"

#include "views/shared/theme.h"

#include <QPainter>

namespace {
QColor choiceFill(bool selected, bool hover)
{
    if (selected)
        return Theme::accentTint().color();
    return hover ? Theme::inkTint().color() : Theme::surface().color();
}
} // namespace

// Fill and border of a selectable card: accent tint and a strong accent line
// when selected, surface and hairline otherwise.
void SelectableCard::paintChoiceSurface(QPainter &p, const QRectF &r, qreal radius, bool selected,
                                        qreal selectedBorder, qreal selectedOpacity, bool hover)
{
    p.setPen(Qt::NoPen);
    p.setBrush(choiceFill(selected, hover));
    p.drawPath(Theme::roundedRect(r, radius));
    if (selected)
        Theme::strokeInside(p, r, radius, Theme::accent().at(selectedOpacity), selectedBorder);
    else
        Theme::strokeInside(p, r, radius, Theme::hairline());
}

// The ring lies on the selection's accent line when there is one: it takes
// a colour that stands out from that line and the tint.
void SelectableCard::paintChoiceRing(QPainter &p, const QRectF &r, qreal radius, bool hover) const
{
    const bool selected = isSelected();
    paintFocusRing(p, r, radius, choiceFill(selected, hover), selected ? Theme::accent().color() : QColor());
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
