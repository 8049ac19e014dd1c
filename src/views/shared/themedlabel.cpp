#include "views/shared/themedlabel.h"

#include <QEvent>

ThemedLabel::ThemedLabel(const QString &text, const QFont &font, const ThemeColor &color, QWidget *parent)
    : QLabel(parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    applyColor();
    connect(&Theme::instance(), &Theme::changed, this, &ThemedLabel::applyColor);
}

void ThemedLabel::setColor(const ThemeColor &color)
{
    m_color = color;
    applyColor();
}

void ThemedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The application palette arrives after the theme's change; keep our colour.
    if (event->type() == QEvent::PaletteChange && palette().color(QPalette::WindowText) != m_color.color())
        applyColor();
}

void ThemedLabel::applyColor()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color.color());
    p.setColor(QPalette::Text, m_color.color());
    setPalette(p);
}
