/*
 * Shows a page's title over an optional subtitle in one vertical column. The title block is made
 * once. The subtitle block is made only when a subtitle is set and deleted again when it is
 * cleared, so subtitle() tells the two cases apart by whether the block exists.
 */
#include "views/shared/pagetitle.h"

#include "views/shared/textblock.h"

#include <QVBoxLayout>

namespace {
constexpr qreal subtitleWidth = 640;

QFont titleFont()
{
    QFont f = Theme::font(Theme::Text::display);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return f;
}
} // namespace

PageTitle::PageTitle(const QString &title, std::optional<QString> subtitle, QWidget *parent)
    : QWidget(parent), m_title(new TextBlock(title, titleFont(), Theme::text(), this))
{
    setObjectName(QStringLiteral("pageTitle"));
    m_title->setObjectName(QStringLiteral("pageTitleText"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Space::xsPlus);
    column->addWidget(m_title);
    setSubtitle(std::move(subtitle));
}

QString PageTitle::title() const
{
    return m_title->text();
}

void PageTitle::setTitle(const QString &title)
{
    m_title->setText(title);
}

std::optional<QString> PageTitle::subtitle() const
{
    if (!m_subtitle)
        return std::nullopt;
    return m_subtitle->text();
}

void PageTitle::setSubtitle(std::optional<QString> subtitle)
{
    if (!subtitle) {
        // Deleting the child also takes it out of the layout, so no empty row or spacing is left
        // under the title.
        delete m_subtitle;
        m_subtitle = nullptr;
        return;
    }
    if (!m_subtitle) {
        m_subtitle = new TextBlock(QString(), Theme::font(Theme::Text::callout, Theme::noteWeight),
                                   Theme::textMuted(), this);
        m_subtitle->setObjectName(QStringLiteral("pageSubtitle"));
        m_subtitle->setExtraLineSpacing(Theme::Space::xs);
        m_subtitle->setMaximumTextWidth(subtitleWidth);
        // Added at the end of the column, after the title, so it lands under it.
        layout()->addWidget(m_subtitle);
    }
    m_subtitle->setText(*subtitle);
}
