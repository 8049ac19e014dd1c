#include "views/shared/sheetlayer.h"

#include "views/shared/theme.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr qreal sheetRadius = Theme::Radius::card;
// The shadow: rings of shadow ink that fade out over this many points below
// and around the sheet.
constexpr int shadowSpread = 18;
constexpr int shadowDrop = 6;

} // namespace

SheetLayer::SheetLayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (parent)
        parent->installEventFilter(this);
}

SheetLayer::~SheetLayer()
{
    // The sheet goes with the layer's children, after this part of the layer
    // is gone: it must no longer call back.
    // Closed sheets may still wait for their deferred delete.
    for (QDialog *sheet : findChildren<QDialog *>(Qt::FindDirectChildrenOnly)) {
        sheet->removeEventFilter(this);
        disconnect(sheet, nullptr, this, nullptr);
    }
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    qApp->removeEventFilter(this);
}

QSize SheetLayer::fittedSize(QSize wished, QSize room)
{
    const int width = std::max(0, room.width() - 2 * margin);
    const int height = std::max(0, room.height() - 2 * margin);
    return QSize(std::min(wished.width(), width), std::min(wished.height(), height));
}

void SheetLayer::present(QDialog *sheet)
{
    if (!sheet)
        return;
    if (QWidget *focus = window()->focusWidget(); focus && !isAncestorOf(focus))
        m_focusBefore = focus;
    m_sheet = sheet;
    // A child, not a window: it draws inside the main window, over the page.
    sheet->setParent(this, Qt::Widget);
    sheet->setAutoFillBackground(false);
    sheet->installEventFilter(this);
    connect(sheet, &QObject::destroyed, this, &SheetLayer::dismissed);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    place();
    // Keys and focus anywhere in the window pass by here while the sheet is up.
    qApp->installEventFilter(this);
    sheet->open();
    // The control the sheet chose for the start, else its first.
    if (QWidget *first = sheet->focusWidget())
        first->setFocus(Qt::OtherFocusReason);
    else
        focusNextPrevChild(true);
}

QRect SheetLayer::sheetRect() const
{
    if (!m_sheet)
        return {};
    // The wished size may be wider than the minimum the sheet's layout sets;
    // the layer's room decides.
    const QSize size = fittedSize(m_sheet->sizeHint(), this->size());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void SheetLayer::place()
{
    if (!m_sheet)
        return;
    const QRect r = sheetRect();
    // The sheet's own minimum never pushes it past the layer's room.
    m_sheet->setMinimumSize(0, 0);
    m_sheet->setGeometry(r);
    update();
}

void SheetLayer::dismissed()
{
    if (m_sheet && m_sheet->isVisible())
        return;
    qApp->removeEventFilter(this);
    m_sheetKey = {};
    hide();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    else if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void SheetLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool SheetLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    else if (watched == m_sheet && event->type() == QEvent::LayoutRequest)
        place(); // the sheet wishes for another size
    else if (watched == m_sheet && event->type() == QEvent::Hide)
        dismissed();
    else if (guard(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool SheetLayer::isBehind(QObject *object) const
{
    auto *w = qobject_cast<QWidget *>(object);
    QWidget *page = parentWidget();
    if (!w || !page || !m_sheet || w == m_sheet || m_sheet->isAncestorOf(w))
        return false;
    // With nothing focused the window itself takes the keys.
    return w == page || page->isAncestorOf(w) || w == page->window();
}

QWidget *SheetLayer::focusSheet()
{
    // The sheet itself may hold the keys (a step with no control of its own).
    const auto takes = [this](QWidget *w) {
        return w == m_sheet || (w && m_sheet->isAncestorOf(w) && w->isVisibleTo(m_sheet) && w->isEnabled() &&
                                w->focusPolicy() != Qt::NoFocus);
    };
    QWidget *had = m_sheet->focusWidget();
    if (takes(had)) {
        if (QApplication::focusWidget() != had)
            had->setFocus(Qt::OtherFocusReason);
    } else if (!focusNextPrevChild(true)) {
        m_sheet->setFocus(Qt::OtherFocusReason);
    }
    QWidget *now = QApplication::focusWidget();
    return now && (now == m_sheet || m_sheet->isAncestorOf(now)) ? now : m_sheet.data();
}

SheetLayer::DeliveredKey SheetLayer::delivered(const QKeyEvent *key)
{
    return {key, key->type(), key->key(), key->timestamp()};
}

bool SheetLayer::isShortcutBehind(const QKeyEvent &key) const
{
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    // The window's own shortcuts, on the layer's parent, know sheets.
    for (QShortcut *shortcut : parentWidget()->findChildren<QShortcut *>()) {
        if (shortcut->parent() == parentWidget() || !shortcut->isEnabled() || !isBehind(shortcut->parent()))
            continue;
        for (const QKeySequence &keys : shortcut->keys()) {
            if (keys.matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

bool SheetLayer::guard(QObject *watched, QEvent *event)
{
    if (!m_sheet || !m_sheet->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (isBehind(watched))
            focusSheet();
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key the sheet's controls left unhandled rises to the layer and
        // the window as usual; only a key sent past the sheet comes back.
        if (!isBehind(watched)) {
            if (watched == m_sheet || m_sheet->isAncestorOf(qobject_cast<QWidget *>(watched))) {
                m_sheetKey = delivered(key);
                // A page's shortcut behind the sheet does not take the key:
                // the sheet's control gets it as a plain key.
                if (event->type() == QEvent::ShortcutOverride && isShortcutBehind(*key))
                    event->accept();
            }
            return false;
        }
        if (delivered(key) == m_sheetKey)
            return false;
        // Meant for the sheet: the focus had left it.
        QKeyEvent resent(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                         ushort(key->count()));
        resent.setAccepted(false);
        QCoreApplication::sendEvent(focusSheet(), &resent);
        event->setAccepted(resent.isAccepted());
        return true;
    }
    case QEvent::Shortcut: {
        // Should one still fire (a sequence of several keys), it does nothing.
        auto *shortcut = qobject_cast<QShortcut *>(watched);
        return shortcut && isBehind(shortcut->parent()) && shortcut->parent() != parentWidget();
    }
    default:
        return false;
    }
}

bool SheetLayer::focusNextPrevChild(bool next)
{
    if (!m_sheet)
        return QWidget::focusNextPrevChild(next);
    // Round the sheet's own controls only: the page under it is out of reach.
    QWidget *start = focusWidget() && m_sheet->isAncestorOf(focusWidget()) ? focusWidget() : m_sheet.data();
    QWidget *w = start;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != m_sheet && m_sheet->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isVisibleTo(m_sheet) && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != start);
    return false;
}

void SheetLayer::mousePressEvent(QMouseEvent *event)
{
    // A click on the dimmed page does nothing: the sheet asks to be closed.
    event->accept();
}

void SheetLayer::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void SheetLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Theme::shadowInk().at(Theme::isDark() ? dimOpacity * 1.6 : dimOpacity));
    if (!m_sheet)
        return;
    const QRectF r = sheetRect();
    // A soft shadow: widening rings, faintest outside, a little below.
    p.setPen(Qt::NoPen);
    const QColor ink = Theme::shadowInk();
    for (int i = shadowSpread; i > 0; i -= 2) {
        QColor ring = ink;
        ring.setAlphaF(0.035 * (1.0 - qreal(i) / shadowSpread) + 0.01);
        p.setBrush(ring);
        p.drawPath(Theme::roundedRect(r.adjusted(-i, -i + shadowDrop, i, i + shadowDrop), sheetRadius + i));
    }
    p.setBrush(Theme::surface().color());
    p.drawPath(Theme::roundedRect(r, sheetRadius));
    Theme::strokeInside(p, r, sheetRadius, Theme::isDark() ? Theme::hairlineStrong() : Theme::hairline());
}
