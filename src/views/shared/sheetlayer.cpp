#include "views/shared/sheetlayer.h"

#include "views/shared/focusrule.h"
#include "views/shared/sheet.h"
#include "views/shared/theme.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr qreal sheetRadius = Theme::Radius::card;
// The shadow: rings of shadow ink that fade out over this many points below
// and around the sheet.
constexpr int shadowSpread = 18;
constexpr int shadowDrop = 6;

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

// Between a sheet and the one stacked over it: paints the lower sheet as it
// looked before it was disabled, dims it as the layer dims the page, and
// draws the upper sheet's edge. Clicks and wheel turns on it rise to the
// layer, which takes them.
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
        if (m_layer->topSheet() == m_sheet)
            p.drawPixmap(0, 0, m_layer->covered());
        paintSheetEdge(p, rect(), m_layer->sheetRect(m_sheet));
    }

private:
    SheetLayer *m_layer;
    QPointer<QDialog> m_sheet;
};

} // namespace

// Notes the control that takes each release of a pointer button in the
// layer's window while the release is delivered. Qt hands the release to the
// control the press went to, and a click acts on it then, so a sheet
// presented during the delivery was opened by that control.
class SheetLayer::ReleaseWatch : public QObject
{
public:
    explicit ReleaseWatch(SheetLayer *layer) : QObject(layer), m_layer(layer) {}

    QWidget *released() const { return m_released; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType())
            return false;
        auto *control = static_cast<QWidget *>(watched);
        if (control->window() != m_layer->window())
            return false;
        m_released = control;
        // Done with it once the event loop turns.
        QTimer::singleShot(0, this, [this, control = QPointer<QWidget>(control)] {
            if (m_released == control)
                m_released = nullptr;
        });
        return false;
    }

private:
    SheetLayer *m_layer;
    QPointer<QWidget> m_released;
};

SheetLayer::SheetLayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (parent)
        parent->installEventFilter(this);
    // Every release in the window, whichever control takes it.
    m_releases = new ReleaseWatch(this);
    qApp->installEventFilter(m_releases);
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
    for (Level &level : m_levels)
        uncover(level);
}

QSize SheetLayer::fittedSize(QSize wished, QSize room)
{
    const int width = std::max(0, room.width() - 2 * margin);
    const int height = std::max(0, room.height() - 2 * margin);
    return QSize(std::min(wished.width(), width), std::min(wished.height(), height));
}

QWidget *SheetLayer::opener(const Sheet *sheet) const
{
    // Opened by a click: the control the press went to, or the nearest
    // holder of it that takes the focus (an item view round its viewport).
    for (QWidget *w = m_releases->released(); w && w != parentWidget(); w = w->parentWidget()) {
        if (w == sheet || w->isWindow())
            break;
        if (w->focusPolicy() & Qt::TabFocus)
            return w;
    }
    // Opened by a key, a shortcut or the program: where the focus is.
    QWidget *focus = window()->focusWidget();
    return focus && !sheet->isAncestorOf(focus) ? focus : nullptr;
}

void SheetLayer::present(Sheet *sheet, QWidget *starter)
{
    if (!sheet || sheets().contains(sheet))
        return;
    Level level;
    level.sheet = sheet;
    level.starter = starter ? starter : opener(sheet);
    if (parentWidget() && m_levels.isEmpty())
        setGeometry(parentWidget()->rect());
    const QList<QWidget *> covering = behind();
    if (!m_levels.isEmpty()) {
        level.backdrop = new StackedBackdrop(this, sheet);
        level.backdrop->setGeometry(rect());
    }
    m_levels.append(level);
    // A child, not a window: it draws inside the main window, over the page.
    sheet->setParent(this, Qt::Widget);
    sheet->setAutoFillBackground(false);
    sheet->installEventFilter(this);
    connect(sheet, &QObject::destroyed, this, &SheetLayer::dismissed);
    if (level.backdrop) {
        level.backdrop->show();
        level.backdrop->raise();
    }
    show();
    raise();
    sheet->raise();
    place();
    sheet->open();
    // As a shortcut to it would: the user types or acts there next. A field
    // it opens on selects nothing, so a key typed next never erases it.
    QWidget *first = focusrule::home(sheet);
    if (first && sheet->isAncestorOf(first))
        focusrule::openOn(first, Qt::ShortcutFocusReason);
    else
        sheet->setFocus(Qt::OtherFocusReason);
    // Only now, with the focus in the sheet: what it covers is pictured
    // with no focus ring (the control that had the focus draws none), and
    // gives up no focus. Nothing is painted before the event loop turns.
    m_levels.last().covered = pictureBehind(m_levels.size() - 1);
    cover(m_levels.last(), covering);
    if (m_levels.size() == 1)
        Q_EMIT sheetUpChanged(true);
}

QList<QWidget *> SheetLayer::behind() const
{
    if (!m_levels.isEmpty())
        return {topSheet()};
    return pageWidgets();
}

QList<QWidget *> SheetLayer::pageWidgets() const
{
    QList<QWidget *> page;
    if (!parentWidget())
        return page;
    // The layer's siblings that take input; a toast takes none.
    for (QWidget *w : parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != this && !w->isWindow() && !w->testAttribute(Qt::WA_TransparentForMouseEvents))
            page.append(w);
    }
    return page;
}

QPixmap SheetLayer::pictureBehind(qsizetype levelIndex) const
{
    QWidget *page = parentWidget();
    if (!page)
        return {};
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(page->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    if (levelIndex == 0) {
        page->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        for (QWidget *w : pageWidgets()) {
            if (w->isVisible())
                w->render(&p, w->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        return picture;
    }
    // Over a sheet: the layer as it shows (the page's picture, the dim),
    // then each sheet below and the backdrops between them, lowest first.
    const_cast<SheetLayer *>(this)->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const auto draw = [&p](QWidget *w) {
        if (w && w->isVisible())
            w->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
    };
    for (qsizetype i = 0; i < levelIndex && i < m_levels.size(); ++i) {
        draw(m_levels.at(i).backdrop);
        draw(m_levels.at(i).sheet);
    }
    return picture;
}

void SheetLayer::cover(Level &level, const QList<QWidget *> &widgets)
{
    for (QWidget *w : widgets) {
        // One the page disabled itself stays so when the sheet goes.
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            level.disabled.append(w);
        }
    }
}

void SheetLayer::uncover(Level &level)
{
    for (const QPointer<QWidget> &w : std::as_const(level.disabled)) {
        if (w)
            w->setEnabled(true);
    }
    level.disabled.clear();
}

void SheetLayer::retakePictures()
{
    if (m_levels.isEmpty())
        return;
    // Lowest first: each picture shows the levels below it as they are.
    for (qsizetype i = 0; i < m_levels.size(); ++i) {
        Level &level = m_levels[i];
        for (const QPointer<QWidget> &w : std::as_const(level.disabled)) {
            if (w)
                w->setEnabled(true);
        }
        level.covered = pictureBehind(i);
        for (const QPointer<QWidget> &w : std::as_const(level.disabled)) {
            if (w)
                w->setEnabled(false);
        }
    }
    update();
    for (const Level &level : std::as_const(m_levels)) {
        if (level.backdrop)
            level.backdrop->update();
    }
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
    QList<Level> closing = m_levels.mid(gone);
    m_levels.resize(gone);
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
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
        uncover(*it);
    }
    QWidget *starter = closing.first().starter;
    if (topSheet()) {
        // Back in the sheet below, on the control that opened the other.
        update();
        focusrule::settle(starter, topSheet());
        return;
    }
    // Straight to its place while the layer still shows: a layer hidden with
    // the focus in it would have Qt pass the focus to the window's first
    // control (the sidebar's mark) on the way, and a screen reader say so.
    focusrule::settle(starter, parentWidget());
    hide();
    Q_EMIT sheetUpChanged(false);
}

void SheetLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool SheetLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        // Once the page is laid out anew.
        QTimer::singleShot(0, this, &SheetLayer::retakePictures);
    } else if (event->type() == QEvent::LayoutRequest && isHeld(watched)) {
        place(); // a sheet wishes for another size
    } else if (event->type() == QEvent::Hide && isHeld(watched)) {
        dismissed();
    }
    return QWidget::eventFilter(watched, event);
}

bool SheetLayer::focusNextPrevChild(bool next)
{
    QDialog *top = topSheet();
    if (!top)
        return QWidget::focusNextPrevChild(next);
    // Round the sheet's own controls only: the page under it is out of reach.
    QWidget *w = focusrule::nextStop(top, focusWidget(), next);
    if (w)
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return w != nullptr;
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
    // The page as it looked, and the lowest sheet's edge; those over it
    // have their backdrops.
    QPainter p(this);
    if (!m_levels.isEmpty())
        p.drawPixmap(0, 0, m_levels.first().covered);
    paintSheetEdge(p, rect(), m_levels.isEmpty() ? QRect() : sheetRect(m_levels.first().sheet));
}
