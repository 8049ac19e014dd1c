#pragma once

#include "views/shared/theme.h"

#include <QWidget>

// One symbol of the icon registry at a type size, in a theme colour. It is
// as big as the symbol and takes no input, so a click on it reaches the row
// or button it sits in.
class SymbolView : public QWidget
{
    Q_OBJECT
public:
    SymbolView(const QString &name, qreal points, const ThemeColor &color, QWidget *parent = nullptr);
    QString name() const { return m_name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    qreal m_points;
    ThemeColor m_colour;
};
