/*
 * Builds the shared skeleton of the wizard's step pages. makePage splits a page into a frameless,
 * vertically scrolling content column and a footer below it, then returns the content widget and
 * both layouts for the step to fill. The smaller helpers make a kerned title font, a text block, a
 * wide button with an optional tint and symbol, and a tightly spaced group nested in a column.
 */
#include "views/lens/wizardpage.h"

#include "views/shared/glassbutton.h"
#include "views/shared/textblock.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wizardpage {

QFont titleFont(const Theme::TextStyle &style, qreal kerning)
{
    QFont f = Theme::font(style);
    // Absolute spacing adds this many points between letters; stepTitleKerning of -0.3 draws the
    // title's letters closer.
    f.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    return f;
}

TextBlock *text(const QString &value, const QFont &font, const ThemeColor &colour, QWidget *parent)
{
    return new TextBlock(value, font, colour, parent);
}

PageParts makePage(QWidget *page, int gap, Qt::Orientation footerDirection)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea(page);
    // Child object names derive from the page's, e.g. a page named "review" gives "reviewScroll",
    // "reviewContent" and "reviewFooter".
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    // The content is resized to the viewport's width; with the horizontal bar always off, only
    // vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    column->setSpacing(gap);
    scroll->setWidget(content);
    // The page lies on the sheet's surface. A viewport or content that fills
    // itself counts as opaque, and while a step fades in (through a
    // graphics effect) the window then skips painting the sheet under it:
    // the page beneath the sheet showed through for a frame.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // Stretch 1 gives the scroll area all spare height, so the footer keeps its own height at the
    // bottom of the page.
    outer->addWidget(scroll, 1);

    auto *bar = new QWidget(page);
    bar->setObjectName(page->objectName() + QStringLiteral("Footer"));
    QBoxLayout *footer = footerDirection == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(bar))
                                                           : new QVBoxLayout(bar);
    footer->setContentsMargins(footerAcross, footerUpDown, footerAcross, footerUpDown);
    footer->setSpacing(footerGap);
    outer->addWidget(bar);
    return {content, column, footer};
}

GlassButton *wideButton(const QString &label, const QString &symbol, std::optional<ThemeColor> tint,
                        QWidget *parent)
{
    auto *button = tint ? new GlassButton(label, *tint, parent) : new GlassButton(label, parent);
    if (!symbol.isEmpty())
        button->setSymbol(symbol);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QVBoxLayout *group(QVBoxLayout *column)
{
    auto *g = new QVBoxLayout;
    g->setSpacing(groupGap);
    column->addLayout(g);
    return g;
}

} // namespace wizardpage
