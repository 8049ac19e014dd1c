/*
 * Shows an overlay while a file drag is over a page. The overlay filters the page's events. A drag
 * enter that carries URLs and that accepts() allows is accepted and shows the overlay over area().
 * Drag moves are accepted only while it shows. A leave or a drop hides it, and a drop hands the
 * URLs to drop(). Painting draws an optional veil, then a washed rounded card with a dashed edge,
 * then an icon and label centred in it, on a capsule unless the look is Bare.
 */
#include "views/shared/photodropoverlay.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace {
constexpr qreal inset = Theme::Space::l;
constexpr qreal line = 1.5;
constexpr qreal dash = 6;
constexpr qreal gap = 5;
constexpr qreal washOpacity = 0.6;
constexpr qreal iconGap = Theme::Space::xsPlus;
constexpr qreal groundPadAcross = Theme::Space::mPlus;
constexpr qreal groundPadUpDown = Theme::Space::s;
constexpr qreal veilOpacity = 0.85;
} // namespace

PhotoDropOverlay::PhotoDropOverlay(QWidget *page, const QString &label, Label look, Hooks hooks,
                                   QWidget *parent)
    : QWidget(parent), m_page(page), m_label(label), m_look(look), m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(label);
    // Starts hidden; from here on only the page's drag events show and hide it.
    hide();
    page->installEventFilter(this);
}

void PhotoDropOverlay::setTargeted(bool targeted)
{
    m_targeted = targeted;
    // The geometry is asked of area() each time, so the overlay covers whatever the hook reports
    // at that moment.
    setGeometry(m_hooks.area());
    setVisible(targeted);
    if (targeted)
        raise();
}

bool PhotoDropOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_page)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        // A drag with no URLs, or one that accepts() refuses, is ignored and filtered out, so the
        // page never sees it.
        if (!enter->mimeData()->hasUrls() || (m_hooks.accepts && !m_hooks.accepts())) {
            enter->ignore();
            return true;
        }
        enter->acceptProposedAction();
        setTargeted(true);
        return true;
    }
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        // Moves are accepted only after an accepted enter; otherwise the drag keeps showing no
        // drop.
        if (m_targeted)
            move->acceptProposedAction();
        else
            move->ignore();
        return true;
    }
    case QEvent::DragLeave:
        // Leave hides the overlay and still passes on to the page.
        setTargeted(false);
        break;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The overlay hides whether or not drop() takes the files; the hook's result decides
        // whether the drop is accepted.
        setTargeted(false);
        if (m_hooks.drop(drop->mimeData()->urls()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    case QEvent::Resize:
        if (m_targeted)
            setGeometry(m_hooks.area());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PhotoDropOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_look == Label::OnVeil)
        p.fillRect(rect(), Theme::surface().at(veilOpacity));
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.fillPath(Theme::roundedRect(r, Theme::Radius::card), Theme::peachWash().at(washOpacity));
    const qreal half = line / 2;
    QPen pen(Theme::peachMark().color(), line);
    // Qt reads a dash pattern in units of the pen's width, so 6 and 5 points become 4 and about
    // 3.33 units at the 1.5-point line.
    pen.setDashPattern({dash / line, gap / line});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The stroke is inset by half the line so all of it lies inside the card, with the radius
    // shrunk by the same half.
    p.drawPath(Theme::roundedRect(r.adjusted(half, half, -half, -half), Theme::Radius::card - half));
    const QFont font = Theme::font(Theme::Text::body, QFont::Bold);
    const qreal iconSide = Theme::Text::body.points * Theme::iconScale;
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(m_label);
    const qreal labelWidth = iconSide + iconGap + textWidth;
    // The icon, the gap and the text are centred as one group, starting half the group's width
    // before the centre.
    const qreal left = r.center().x() - labelWidth / 2;
    if (m_look != Label::Bare) {
        const qreal labelHeight = qMax(iconSide, QFontMetricsF(font).height());
        const QRectF ground(left - groundPadAcross, r.center().y() - labelHeight / 2 - groundPadUpDown,
                            labelWidth + 2 * groundPadAcross, labelHeight + 2 * groundPadUpDown);
        Theme::fillRounded(p, ground, ground.height() / 2, Theme::surface().color());
        Theme::strokeInside(p, ground, ground.height() / 2, Theme::peachLine());
    }
    const QColor colour = Theme::peachDeep().color();
    Icons::paint(p, QStringLiteral("arrow.down.doc"),
                 QRectF(left, r.center().y() - iconSide / 2, iconSide, iconSide), Theme::Text::body.points,
                 colour);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(left + iconSide + iconGap, r.top(), textWidth + 1, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, m_label);
}
