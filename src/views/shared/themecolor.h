#pragma once

#include <QColor>

// One named colour with a light and a dark value. It resolves by the
// effective appearance each time it is read, so a widget that reads it in
// paintEvent follows an appearance change with no code of its own.
class ThemeColor
{
public:
    ThemeColor(const QColor &light, const QColor &dark) : m_light(light), m_dark(dark) {}
    explicit ThemeColor(const QColor &fixed) : m_light(fixed), m_dark(fixed) {}

    QColor light() const { return m_light; }
    QColor dark() const { return m_dark; }
    QColor resolved(bool dark) const { return dark ? m_dark : m_light; }
    // The value for the effective appearance.
    QColor color() const;
    operator QColor() const { return color(); }
    // The current value at an opacity (0 to 1), multiplied into its own.
    QColor at(qreal opacity) const;

private:
    QColor m_light;
    QColor m_dark;
};
