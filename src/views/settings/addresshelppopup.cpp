#include "views/settings/addresshelppopup.h"

#include "views/shared/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int helpWidth = 400;
} // namespace

AddressHelpPopup::AddressHelpPopup(QWidget *parent) : Popover(parent)
{
    setObjectName(QStringLiteral("addressHelp"));
    setAccessibleName(QStringLiteral("Finding the server address"));
    setFixedWidth(helpWidth);
}

void AddressHelpPopup::mousePressEvent(QMouseEvent *event)
{
    if (anchor() && !rect().contains(event->position().toPoint())) {
        const QPoint local = anchor()->mapFromGlobal(event->globalPosition().toPoint());
        if (anchor()->rect().contains(local))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    Popover::mousePressEvent(event);
}

void AddressHelpPopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillRect(r, Theme::surface().color());
    p.setPen(QPen(Theme::hairlineStrong().color(), Theme::hairlineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    paintFocusRing(p);
}
