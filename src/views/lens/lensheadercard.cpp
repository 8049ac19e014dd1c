/*
 * Builds the lens page's header card once, from the Lens given: a Panel on the tone's tint holding
 * a column, pushed to the card's bottom, of a row with the icon and eyebrow, then the name, then
 * the tagline. Nothing here is updated after construction, so showing a changed lens takes a new
 * card.
 */
#include "views/lens/lensheadercard.h"

#include "views/shared/eyebrow.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int headerInsetX = Theme::Space::xxxl;
constexpr int headerInsetY = Theme::Space::xxl;
constexpr int headerMinHeight = 200;
constexpr qreal headerIconPoints = 26;

} // namespace

LensHeaderCard::LensHeaderCard(const Lens &lens, QWidget *parent)
    : Panel(tone::tint(lens.tone), std::nullopt, Theme::Radius::large, parent)
{
    setObjectName(QStringLiteral("lensHeader"));
    // With the 200-pixel minimum, a short name and tagline leave room, and the top stretch takes
    // it.
    setMinimumHeight(headerMinHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(headerInsetX, headerInsetY, headerInsetX, headerInsetY);
    column->setSpacing(Theme::Space::s);
    // This stretch comes before every row, so any spare height sits above the content and the text
    // rests on the card's bottom edge.
    column->addStretch(1);
    auto *top = new QHBoxLayout;
    top->setSpacing(Theme::Space::m);
    top->addWidget(new SymbolView(lens.icon, headerIconPoints, tone::deep(lens.tone), this), 0,
                   Qt::AlignVCenter);
    // Custom lenses read "Your lens", built-in ones "Lens", both in the tone's deep colour like
    // the icon.
    auto *eyebrow = new Eyebrow(lens.isCustom ? QStringLiteral("Your lens") : QStringLiteral("Lens"),
                                tone::deep(lens.tone), this);
    eyebrow->setObjectName(QStringLiteral("lensEyebrow"));
    top->addWidget(eyebrow, 0, Qt::AlignVCenter);
    top->addStretch(1);
    column->addLayout(top);
    QFont nameFont = Theme::font(Theme::Text::display);
    // Negative absolute spacing tightens the display-size name by 0.6 pixels between letters.
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    auto *name = new TextBlock(lens.name, nameFont, Theme::text(), this);
    name->setObjectName(QStringLiteral("lensName"));
    // Only the lines shown are laid out: a long name is cut on the last.
    name->setMaximumLines(3);
    column->addWidget(name);
    auto *tagline =
        new TextBlock(lens.tagline, Theme::font(Theme::Text::callout), Theme::textSecondary(), this);
    tagline->setObjectName(QStringLiteral("lensTagline"));
    // A tagline typed in the wizard may be any length: cut on the second
    // line, as the lens list cuts it.
    tagline->setMaximumLines(2);
    column->addWidget(tagline);
}
