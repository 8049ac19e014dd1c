/*
 * A capsule button that shows the current sort's label and pops up a menu with one checkable entry
 * per sort, in closetsort::all order. m_actions is filled in that same order, so setSort and
 * action match sorts to entries by position. Choosing an entry only emits sortChosen; the shown
 * sort changes only when setSort is called.
 */
#include "views/closet/sortmenubutton.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

namespace {
constexpr qreal chevronPoints = 9;
constexpr int padX = Theme::Space::m;
constexpr int padY = Theme::Space::s;
constexpr int gap = Theme::Space::xsPlus;
} // namespace

SortMenuButton::SortMenuButton(QWidget *parent) : TWAbstractButton(parent), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("sortPicker"));
    setAccessibleName(tr("Sort"));
    setToolTip(tr("Sort"));
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(Theme::Text::label));
    m_menu->setObjectName(QStringLiteral("sortMenu"));
    auto *group = new QActionGroup(this);
    for (ClosetSort s : closetsort::all()) {
        QAction *a = m_menu->addAction(closetsort::label(s));
        a->setObjectName(QStringLiteral("sort") + closetsort::label(s));
        a->setCheckable(true);
        group->addAction(a);
        // The action group has already checked the clicked entry; restoring the current sort's
        // check first leaves the change to whoever handles sortChosen.
        connect(a, &QAction::triggered, this, [this, s] {
            setSort(m_sort);
            Q_EMIT sortChosen(s);
        });
        m_actions.append(a);
    }
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(mapToGlobal(QPoint(0, height() + Theme::Space::xxs)), action(m_sort)); });
    setSort(m_sort);
}

void SortMenuButton::setSort(ClosetSort sort)
{
    m_sort = sort;
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        m_actions[i]->setChecked(closetsort::all().at(i) == sort);
    setText(closetsort::label(sort));
    setAccessibleDescription(closetsort::label(sort));
    updateGeometry();
    update();
}

QAction *SortMenuButton::action(ClosetSort sort) const
{
    // A sort not in the list gives index -1, for which value returns a null pointer.
    return m_actions.value(closetsort::all().indexOf(sort));
}

QSize SortMenuButton::sizeHint() const
{
    const QFontMetrics fm(font());
    int widest = 0;
    // Sized for the widest label, so the button keeps one width whichever sort is shown.
    for (ClosetSort s : closetsort::all())
        widest = qMax(widest, fm.horizontalAdvance(closetsort::label(s)));
    const int chevron = qCeil(chevronPoints * Theme::iconScale);
    return QSize(2 * padX + widest + gap + chevron, fm.height() + 2 * padY);
}

void SortMenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    Theme::paintGlass(p, r, radius, {}, underMouse() || isDown() ? 1 : 0);
    paintFocusRing(p, r, radius);
    const qreal chevron = chevronPoints * Theme::iconScale;
    p.setPen(Theme::text().color());
    p.setFont(font());
    // The label's rectangle stops short of the gap and the chevron at the right edge.
    p.drawText(r.adjusted(padX, 0, -(padX + gap + chevron), 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    Icons::paint(p, QStringLiteral("chevron.down"),
                 QRectF(r.right() - padX - chevron, r.center().y() - chevron / 2, chevron, chevron),
                 chevronPoints, Theme::textMuted().color());
}
