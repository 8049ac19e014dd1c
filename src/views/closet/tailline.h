#pragma once

#include "views/shared/theme.h"

#include <QFont>
#include <QWidget>

// One line of text cut at its start when too wide, so its end stays in view.
class TailLine : public QWidget
{
public:
    TailLine(const QFont &font, const ThemeColor &colour, QWidget *parent);
    void setText(const QString &text);
    QString text() const { return m_text; }
    QSize sizeHint() const override { return QSize(0, height()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    ThemeColor m_colour;
    QString m_text;
};
