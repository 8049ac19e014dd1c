#include "views/settings/settingscard.h"

#include <QPainter>

SettingsCard::SettingsCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsCard"));
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One point kept free at the bottom for the soft shadow.
    Theme::paintRaisedSurface(p, QRectF(rect()).adjusted(0, 0, 0, -1), Theme::background().color(), radius);
}
