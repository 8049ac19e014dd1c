/*
 * A one-line text widget that elides on the left, so the end of the text stays visible when it is
 * too narrow. Layouts ignore its width, and its height is fixed to one line of its font.
 */
#include "views/closet/tailline.h"

#include "views/shared/plaintext.h"

#include <QPainter>

TailLine::TailLine(const QFont &font, const ThemeColor &colour, QWidget *parent)
    : QWidget(parent), m_font(font), m_colour(colour)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(QFontMetrics(m_font).height());
}

void TailLine::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(accessibleText(text));
    update();
}

void TailLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_colour.color());
    const QString shown = QFontMetrics(m_font).elidedText(m_text, Qt::ElideLeft, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}
