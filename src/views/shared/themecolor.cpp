#include "views/shared/themecolor.h"

#include "views/shared/theme.h"

QColor ThemeColor::color() const
{
    return Theme::isDark() ? m_dark : m_light;
}

QColor ThemeColor::at(qreal opacity) const
{
    QColor c = color();
    // Motion curves overshoot their ends a little; an alpha never does.
    c.setAlphaF(float(c.alphaF() * qBound<qreal>(0, opacity, 1)));
    return c;
}
