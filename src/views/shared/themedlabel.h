#pragma once

#include "views/shared/theme.h"

#include <QLabel>

// A plain-text label in a theme font and colour that follows the appearance.
// Outside text is never read as markup.
class ThemedLabel : public QLabel
{
    Q_OBJECT
public:
    ThemedLabel(const QString &text, const QFont &font, const ThemeColor &color, QWidget *parent = nullptr);
    void setColor(const ThemeColor &color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColour();
    ThemeColor m_colour;
};
