#pragma once

#include "views/shared/textblock.h"

// A header line on one line: a text too long for the bar ends in an
// ellipsis and shows whole as the tooltip, so no title widens the window.
class PageHeaderLine : public TextBlock
{
public:
    PageHeaderLine(const QFont &font, const ThemeColor &color, QWidget *parent);
    void setLine(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncToolTip();
};
