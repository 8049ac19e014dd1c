#include "views/closet/tagchip.h"

#include "views/shared/plaintext.h"
#include "views/shared/removebutton.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace itemdetailparts {

namespace {
constexpr int chipGap = Theme::Space::xsPlus;
constexpr int tagPadLeading = Theme::Space::m;
constexpr int tagPadTrailing = Theme::Space::xsPlus;
constexpr int tagPadY = Theme::Space::xsPlus;
constexpr int removeSide = RemoveButton::side;
} // namespace

QFont TagChip::tagFont()
{
    return Theme::font(Theme::Text::body, QFont::DemiBold);
}

TagChip::TagChip(const QString &tag, QWidget *parent) : QWidget(parent), m_tag(tag)
{
    setObjectName(QStringLiteral("tagChip"));
    setAccessibleName(tag);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_remove = new RemoveButton(RemoveButton::Look::Quiet, this);
    m_remove->setObjectName(QStringLiteral("removeTag"));
    m_remove->setAccessibleName(QStringLiteral("Remove ") + tag);
    m_remove->setToolTip(plainToolTip(QStringLiteral("Remove ") + tag));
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
    const QFontMetrics fm(tagFont());
    return QSize(tagPadLeading + fm.horizontalAdvance(m_tag) + chipGap + removeSide + tagPadTrailing,
                 qMax(fm.height(), removeSide) + 2 * tagPadY);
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
    p.drawText(QRectF(tagPadLeading, 0, r.width() - tagPadLeading - tagPadTrailing - removeSide - chipGap,
                      r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_tag);
}

} // namespace itemdetailparts
