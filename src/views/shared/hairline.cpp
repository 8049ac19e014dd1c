/*
 * A thin rule filling its width: Theme::hairlineWidth high, expanding sideways, painted solid in
 * the hairline colour.
 */
#include "views/shared/hairline.h"

#include "views/shared/theme.h"

#include <QPainter>

Hairline::Hairline(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hairline"));
    setFixedHeight(int(Theme::hairlineWidth));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Hairline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::hairline().color());
}
