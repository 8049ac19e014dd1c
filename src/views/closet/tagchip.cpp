#include "views/closet/tagchip.h"

#include "views/shared/chip.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"
#include "views/shared/removebutton.h"
#include "views/shared/theme.h"
#include "views/shared/tooltiprule.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace itemdetailparts {

namespace {
constexpr int chipGap = Theme::Space::xsPlus;
constexpr int tagPadLeading = Theme::Space::m;
constexpr int tagPadTrailing = Theme::Space::xsPlus;
constexpr int tagPadY = Theme::Space::xsPlus;
constexpr int removeSide = RemoveButton::side;
// Round the text: the padding, and the gap and button after it.
constexpr qreal tipWidth = 480;
// The size hint measures a tag in whole pixels, rounded: the text may take
// that much of the gap before the button.
constexpr int rounding = 1;
constexpr int aroundText = tagPadLeading + chipGap + removeSide + tagPadTrailing;
} // namespace

QFont TagChip::tagFont()
{
    return Theme::font(Theme::Text::body, QFont::DemiBold);
}

TagChip::TagChip(const QString &tag, QWidget *parent) : QWidget(parent), m_tag(tag)
{
    setObjectName(QStringLiteral("tagChip"));
    setAccessibleName(accessibleText(tag));
    // As wide as its tag where there is room, narrower where there is not.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const QFont font = tagFont();
    const QFontMetrics fm(font);
    // A tag that fits any window is measured whole, in whole pixels.
    const qreal shown = Chip::textWidth(tag, font);
    m_sizeHint = QSize(aroundText + (shown < Chip::widestText ? fm.horizontalAdvance(tag) : qCeil(shown)),
                       qMax(fm.height(), removeSide) + 2 * tagPadY);
    m_remove = new RemoveButton(RemoveButton::Look::Quiet, this);
    m_remove->setObjectName(QStringLiteral("removeTag"));
    m_remove->setAccessibleName(accessibleText(QStringLiteral("Remove ") + tag));
    // A tip is one line: as much of a long tag as a tip shows.
    m_remove->setToolTip(
        plainToolTip(elidedLine(QStringLiteral("Remove ") + tag, QToolTip::font(), tipWidth)));
    m_remove->setFocusPolicy(Qt::TabFocus);
    m_remove->setBackdrop(Theme::inkTint());
    m_remove->setCursor(Qt::PointingHandCursor);
}

QAbstractButton *TagChip::removeButton() const
{
    return m_remove;
}

QSize TagChip::sizeHint() const
{
    return m_sizeHint.boundedTo(maximumSize());
}

bool TagChip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // Only a tag shown cut has a tip: the whole of it, as the rule cuts
        // a tip.
        tooltiprule::showWhenCut(static_cast<QHelpEvent *>(event), this, shownTag(), m_tag);
        return true;
    }
    return QWidget::event(event);
}

QSize TagChip::minimumSizeHint() const
{
    // A start of the tag and its ellipsis, or the whole of a short one.
    const int shortest = aroundText + qCeil(Chip::shortestText(tagFont()));
    return QSize(qMin(m_sizeHint.width(), shortest), m_sizeHint.height());
}

QString TagChip::shownTag() const
{
    return elidedLine(m_tag, tagFont(), width() - aroundText + rounding);
}

void TagChip::resizeEvent(QResizeEvent *)
{
    m_remove->move(width() - tagPadTrailing - removeSide, (height() - removeSide) / 2);
}

void TagChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::inkTint().color());
    p.drawPath(Theme::roundedRect(r, r.height() / 2));
    Theme::strokeInside(p, r, r.height() / 2, Theme::hairline().color());
    p.setFont(tagFont());
    p.setPen(Theme::textSecondary().color());
    p.drawText(QRectF(tagPadLeading, 0, r.width() - aroundText + rounding, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTag());
}

} // namespace itemdetailparts
