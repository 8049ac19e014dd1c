#include "views/results/piecelinks.h"

#include "views/results/piecelinksaccessible.h"
#include "views/shared/focusring.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shared/tooltiprule.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTextDocument>
#include <QToolTip>

namespace {
// Room kept around a link scrolled into view by the keyboard.
constexpr int followMargin = Theme::Space::xl;
} // namespace

PieceLinks::PieceLinks(QWidget *parent, PhotoThumbnails *thumbnails)
    : QWidget(parent), m_thumbnails(thumbnails ? thumbnails : &PhotoThumbnails::shared())
{
    PieceLinksAccessible::install();
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    connect(m_thumbnails, &PhotoThumbnails::ready, this, [this](const QString &name) {
        if (m_photos.contains(name))
            update();
    });
}

void PieceLinks::piecesChanged()
{
    m_photos.clear();
    const int n = linkCount();
    for (int i = 0; i < n; ++i) {
        const GarmentPtr piece = linkPiece(i);
        if (piece && piece->imagePath())
            m_photos.insert(*piece->imagePath());
    }
    m_pressed = -1;
    m_current = n == 0 ? -1 : qBound(0, m_current, n - 1);
    syncAccessibleText();
    updateGeometry();
    update();
}

int PieceLinks::linkAt(const QPoint &pos) const
{
    const int n = linkCount();
    for (int i = 0; i < n; ++i) {
        if (linkRect(i).contains(pos))
            return i;
    }
    return -1;
}

void PieceLinks::setCurrentIndex(int index)
{
    if (index < 0 || index >= linkCount() || index == m_current)
        return;
    updateLink(m_current);
    m_current = index;
    updateLink(m_current);
    syncAccessibleText();
}

void PieceLinks::activate(int index)
{
    if (index < 0 || index >= linkCount())
        return;
    if (const GarmentPtr piece = linkPiece(index))
        Q_EMIT pieceActivated(piece->id());
}

bool PieceLinks::showsFocus(int index) const
{
    // The kit's rule: after a key, whatever brought the focus here (Tab, or
    // a page opened by Return on its opening control), never after a click.
    return focusring::shows(this) && index == m_current;
}

void PieceLinks::updateLink(int index)
{
    if (index >= 0 && index < linkCount())
        update(linkRect(index).adjusted(-4, -4, 4, 4));
}

QString PieceLinks::linkName(int index) const
{
    // Cut as the tile shows it.
    const GarmentPtr piece = linkPiece(index);
    return piece ? accessibleText(piece->name()) : QString();
}

void PieceLinks::syncAccessibleText()
{
    // The current link is the focused item: a screen reader hears it as
    // the arrow keys move, as an item view's current row.
    if (!hasFocus() || m_current < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(m_current);
    QAccessible::updateAccessibility(&focus);
}

void PieceLinks::moveCurrent(int index)
{
    const int n = linkCount();
    if (n == 0)
        return;
    setCurrentIndex(qBound(0, index, n - 1));
    // Keep the link in sight inside whatever scroll area holds the widget.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            if (QWidget *content = area->widget()) {
                const QRect r = linkRect(m_current);
                const QPoint centre = mapTo(content, r.center());
                area->ensureVisible(centre.x(), centre.y(), r.width() / 2 + followMargin,
                                    r.height() / 2 + followMargin);
            }
            break;
        }
    }
}

bool PieceLinks::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = linkAt(help->pos());
        const GarmentPtr piece = index >= 0 ? linkPiece(index) : GarmentPtr();
        if (piece) {
            // Piece names are the owner's text: shown as plain text.
            tooltiprule::show(help->globalPos(), piece->name(), this, linkRect(index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void PieceLinks::focusInEvent(QFocusEvent *event)
{
    const bool byKey = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                       event->reason() == Qt::ShortcutFocusReason;
    if (m_current < 0 && linkCount() > 0)
        m_current = 0;
    if (byKey)
        moveCurrent(m_current);
    // Qt tells the widget's own focus after this event: the current link
    // is told once control returns, so a screen reader ends on the item.
    QMetaObject::invokeMethod(
        this, [this] { syncAccessibleText(); }, Qt::QueuedConnection);
    updateLink(m_current);
    QWidget::focusInEvent(event);
}

void PieceLinks::focusOutEvent(QFocusEvent *event)
{
    m_keys.cancel();
    updateLink(m_current);
    QWidget::focusOutEvent(event);
}

void PieceLinks::keyPressEvent(QKeyEvent *event)
{
    const int n = linkCount();
    if (n == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_keys.press(event, m_current))
        return;
    const int across = qMax(1, linksPerRow());
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        next = m_current - 1;
        break;
    case Qt::Key_Right:
        next = m_current + 1;
        break;
    case Qt::Key_Up:
        next = m_current - across;
        break;
    case Qt::Key_Down:
        next = m_current + across;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = n - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (next < 0 || next >= n) {
        // Past either end: let the page scroll as it would without us.
        event->ignore();
        return;
    }
    moveCurrent(next);
}

void PieceLinks::keyReleaseEvent(QKeyEvent *event)
{
    if (const int link = m_keys.release(event, m_current); link >= 0)
        activate(link);
    else if (!event->isAccepted())
        QWidget::keyReleaseEvent(event);
}

void PieceLinks::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = linkAt(event->position().toPoint());
    if (m_pressed >= 0) {
        m_current = m_pressed;
        syncAccessibleText();
    }
    updateLink(m_pressed);
}

void PieceLinks::mouseMoveEvent(QMouseEvent *event)
{
    const int under = linkAt(event->position().toPoint());
    setCursor(under >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void PieceLinks::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int pressed = m_pressed;
    m_pressed = -1;
    updateLink(pressed);
    // A click is a press and a release on the same link.
    if (pressed >= 0 && linkAt(event->position().toPoint()) == pressed)
        activate(pressed);
}

void PieceLinks::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}
