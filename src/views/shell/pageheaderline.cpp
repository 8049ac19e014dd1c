#include "views/shell/pageheaderline.h"

#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"

PageHeaderLine::PageHeaderLine(const QFont &font, const ThemeColor &color, QWidget *parent)
    : TextBlock(QString(), font, color, parent)
{
    setSingleLine(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void PageHeaderLine::setLine(const QString &text)
{
    setText(text);
    syncToolTip();
}

void PageHeaderLine::resizeEvent(QResizeEvent *event)
{
    TextBlock::resizeEvent(event);
    syncToolTip();
}

void PageHeaderLine::syncToolTip()
{
    // Measured only as far as the width: a title from a record may be long.
    const bool cut = lineAdvance(text(), font(), width()) > width();
    setToolTip(cut ? plainToolTip(text()) : QString());
}
