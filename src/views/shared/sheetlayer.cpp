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
constexpr char firstFocusName[] = "twSheetFirstFocus";

// The dimmed area, and the sheet's shadow and raised surface in it.
void paintSheetEdge(QPainter &p, const QRect &area, const QRectF &sheet)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(
        area, Theme::shadowInk().at(Theme::isDark() ? SheetLayer::dimOpacity * 1.6 : SheetLayer::dimOpacity));
    if (sheet.isEmpty())
        return;
    // A soft shadow: widening rings, faintest outside, a little below.
    p.setPen(Qt::NoPen);
    const QColor ink = Theme::shadowInk();
    for (int i = shadowSpread; i > 0; i -= 2) {
        QColor ring = ink;
        ring.setAlphaF(0.035 * (1.0 - qreal(i) / shadowSpread) + 0.01);
        p.setBrush(ring);
        p.drawPath(
            Theme::roundedRect(sheet.adjusted(-i, -i + shadowDrop, i, i + shadowDrop), sheetRadius + i));
    }
    p.setBrush(Theme::surface().color());
    p.drawPath(Theme::roundedRect(sheet, sheetRadius));
    Theme::strokeInside(p, sheet, sheetRadius, Theme::isDark() ? Theme::hairlineStrong() : Theme::hairline());
}

// Between a sheet and the one stacked over it: dims the lower sheet as the
// layer dims the page, and draws the upper sheet's edge. Clicks and wheel
// turns on it rise to the layer, which takes them.
class StackedBackdrop : public QWidget
{
public:
    StackedBackdrop(SheetLayer *layer, QDialog *sheet) : QWidget(layer), m_layer(layer), m_sheet(sheet)
    {
        setObjectName(QStringLiteral("sheetBackdrop"));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintSheetEdge(p, rect(), m_layer->sheetRect(m_sheet));
    }

private:
    SheetLayer *m_layer;
    QPointer<QDialog> m_sheet;
};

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
    if (!sheet || sheets().contains(sheet))
        return;
    Level level;
    level.sheet = sheet;
    // Asked now: once the sheet is the layer's child it no longer knows the
    // control it gave the focus before it showed.
    QPointer<QWidget> first = firstFocus(sheet);
    if (!first)
        first = sheet->focusWidget();
    if (QWidget *focus = window()->focusWidget(); focus && !sheet->isAncestorOf(focus))
        level.focusBefore = focus;
    if (!m_levels.isEmpty()) {
        level.backdrop = new StackedBackdrop(this, sheet);
        level.backdrop->setGeometry(rect());
        level.backdrop->show();
        level.backdrop->raise();
    } else {
        // Keys and focus anywhere in the window pass by here while a sheet is up.
        qApp->installEventFilter(this);
    }
    m_levels.append(level);
    // A child, not a window: it draws inside the main window, over the page.
    sheet->setParent(this, Qt::Widget);
    sheet->setAutoFillBackground(false);
    sheet->installEventFilter(this);
    connect(sheet, &QObject::destroyed, this, &SheetLayer::dismissed);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    sheet->raise();
    place();
    sheet->open();
    focusFirst(first);
}

QList<QDialog *> SheetLayer::sheets() const
{
    QList<QDialog *> up;
    for (const Level &level : m_levels)
        if (level.sheet)
            up.append(level.sheet);
    return up;
}

bool SheetLayer::isHeld(const QObject *object) const
{
    return object && std::any_of(m_levels.cbegin(), m_levels.cend(),
                                 [object](const Level &level) { return level.sheet == object; });
}

SheetLayer *SheetLayer::holding(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        auto *layer = qobject_cast<SheetLayer *>(w->parentWidget());
        if (!layer)
            continue;
        if (layer->isHeld(w))
            return layer;
    }
    return nullptr;
}

void SheetLayer::setFirstFocus(QDialog *sheet, QWidget *control)
{
    if (!sheet)
        return;
    sheet->setProperty(firstFocusName, QVariant::fromValue(QPointer<QWidget>(control)));
    if (control && !sheet->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

QWidget *SheetLayer::firstFocus(const QDialog *sheet)
{
    if (!sheet)
        return nullptr;
    QWidget *control = sheet->property(firstFocusName).value<QPointer<QWidget>>();
    return control && sheet->isAncestorOf(control) ? control : nullptr;
}

void SheetLayer::focusFirst(QWidget *first)
{
    // As a shortcut to it would: the user types or acts there next, so a
    // field it opens on has its text selected, ready to be typed over.
    if (!takesFocus(first))
        first = tabStop(sheet(), true);
    if (first)
        first->setFocus(Qt::ShortcutFocusReason);
    else
        sheet()->setFocus(Qt::OtherFocusReason);
}

QRect SheetLayer::sheetRect(const QDialog *sheet) const
{
    if (!sheet)
        return {};
    // The wished size may be wider than the minimum the sheet's layout sets;
    // the layer's room decides.
    const QSize size = fittedSize(sheet->sizeHint(), this->size());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void SheetLayer::place()
{
    for (const Level &level : std::as_const(m_levels)) {
        if (!level.sheet)
            continue;
        // The sheet's own minimum never pushes it past the layer's room.
        level.sheet->setMinimumSize(0, 0);
        level.sheet->setGeometry(sheetRect(level.sheet));
        if (level.backdrop)
            level.backdrop->setGeometry(rect());
    }
    update();
}

void SheetLayer::dismissed()
{
    // The lowest sheet that went; those stacked over it were opened from it
    // and go with it.
    qsizetype gone = 0;
    while (gone < m_levels.size() && m_levels.at(gone).sheet && m_levels.at(gone).sheet->isVisible())
        ++gone;
    if (gone == m_levels.size())
        return;
    const QList<Level> closing = m_levels.mid(gone);
    m_levels.resize(gone);
    m_sheetKey = {};
    for (auto it = closing.crbegin(); it != closing.crend(); ++it) {
        // Not deleted at once: the layer may be hiding its children now.
        if (it->backdrop) {
            it->backdrop->hide();
            it->backdrop->deleteLater();
        }
        if (QDialog *sheet = it->sheet) {
            sheet->removeEventFilter(this);
            disconnect(sheet, nullptr, this, nullptr);
            if (sheet->isVisible())
                sheet->reject();
        }
    }
    QWidget *before = closing.first().focusBefore;
    if (sheet()) {
        // Back in the sheet below, where the focus was when the other opened.
        update();
        if (takesFocus(before))
            before->setFocus(Qt::OtherFocusReason);
        else
            focusSheet();
        return;
    }
    qApp->removeEventFilter(this);
    hide();
    if (before && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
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
    else if (event->type() == QEvent::LayoutRequest && isHeld(watched))
        place(); // a sheet wishes for another size
    else if (event->type() == QEvent::Hide && isHeld(watched))
        dismissed();
    else if (guard(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool SheetLayer::isBehind(QObject *object) const
{
    auto *w = qobject_cast<QWidget *>(object);
    QWidget *page = parentWidget();
    if (!w || !page || !sheet() || w == sheet() || sheet()->isAncestorOf(w))
        return false;
    // With nothing focused the window itself takes the keys.
    return w == page || page->isAncestorOf(w) || w == page->window();
}

bool SheetLayer::takesFocus(const QWidget *widget) const
{
    return widget && sheet() && (widget == sheet() || sheet()->isAncestorOf(widget)) &&
           widget->isVisibleTo(sheet()) && widget->isEnabled() &&
           (widget == sheet() || widget->focusPolicy() != Qt::NoFocus);
}

QWidget *SheetLayer::focusSheet()
{
    // The sheet itself may hold the keys (a step with no control of its own).
    QWidget *had = sheet()->focusWidget();
    if (takesFocus(had)) {
        if (QApplication::focusWidget() != had)
            had->setFocus(Qt::OtherFocusReason);
    } else if (!focusNextPrevChild(true)) {
        sheet()->setFocus(Qt::OtherFocusReason);
    }
    QWidget *now = QApplication::focusWidget();
    return now && (now == sheet() || sheet()->isAncestorOf(now)) ? now : sheet();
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
    if (!sheet() || !sheet()->isVisible())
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
            if (watched == sheet() || sheet()->isAncestorOf(qobject_cast<QWidget *>(watched))) {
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
    if (!sheet())
        return QWidget::focusNextPrevChild(next);
    // Round the sheet's own controls only: the page under it is out of reach.
    QWidget *start = focusWidget() && sheet()->isAncestorOf(focusWidget()) ? focusWidget() : sheet();
    QWidget *w = tabStop(start, next);
    if (w)
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return w != nullptr;
}

QWidget *SheetLayer::tabStop(QWidget *from, bool next) const
{
    QWidget *w = from;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != sheet() && sheet()->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isVisibleTo(sheet()) && w->isEnabled())
            return w;
    } while (w != from);
    return nullptr;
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
    // The lowest sheet's edge; those over it have their backdrops.
    QPainter p(this);
    paintSheetEdge(p, rect(), m_levels.isEmpty() ? QRect() : sheetRect(m_levels.first().sheet));
}
