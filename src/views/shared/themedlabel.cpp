/*
 * Shows plain text in a given font, keeping its colour at the ThemeColor's current value through
 * construction, setColor, every Theme::changed signal and any palette change that overwrote it.
 */
#include "views/shared/themedlabel.h"

#include <QEvent>

ThemedLabel::ThemedLabel(const QString &text, const QFont &font, const ThemeColor &color, QWidget *parent)
    : QLabel(parent), m_colour(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    applyColour();
    connect(&Theme::instance(), &Theme::changed, this, &ThemedLabel::applyColour);
}

void ThemedLabel::setColor(const ThemeColor &color)
{
    m_colour = color;
    applyColour();
}

void ThemedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The application palette arrives after the theme's change; keep our colour.
    if (event->type() == QEvent::PaletteChange && palette().color(QPalette::WindowText) != m_colour.color())
        applyColour();
}

void ThemedLabel::applyColour()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_colour.color());
    p.setColor(QPalette::Text, m_colour.color());
    // setPalette raises a PaletteChange of its own, but changeEvent then finds the colour already
    // matching and does not reapply, so there is no loop.
    setPalette(p);
}
