#include "views/shared/twlineedit.h"

#include "views/shared/fieldframe.h"
#include "views/shared/pasterule.h"
#include "views/shared/theme.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

namespace {
// QLineEdit keeps this many pixels of its own inside the text margins.
constexpr int lineEditInnerMargin = Theme::Space::xxs;
} // namespace

TWLineEdit::TWLineEdit(QWidget *parent) : TWLineEdit(QString(), parent) {}

TWLineEdit::TWLineEdit(const QString &placeholder, QWidget *parent)
    : TWLineEdit(placeholder, Metrics(), parent)
{}

TWLineEdit::TWLineEdit(const QString &placeholder, Metrics metrics, QWidget *parent)
    : QLineEdit(parent), m_metrics(metrics)
{
    setObjectName(QStringLiteral("twLineEdit"));
    setFrame(false);
    setFont(Theme::font(m_metrics.points));
    const int across = int(m_metrics.padAcross) - lineEditInnerMargin;
    const int upDown = int(m_metrics.padUpDown);
    setTextMargins(across, upDown, across, upDown);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field paints its own fill; Qt's panel stays see-through.
    FieldFrame::followTheme(this);
}

QSize TWLineEdit::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(QLineEdit::sizeHint().width(), fm.height() + 2 * int(m_metrics.padUpDown));
}

QSize TWLineEdit::minimumSizeHint() const
{
    return QSize(QLineEdit::minimumSizeHint().width(), sizeHint().height());
}

void TWLineEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        FieldFrame::paintFrame(p, rect(), isEnabled(), hasFocus());
    }
    QLineEdit::paintEvent(event);
}

bool TWLineEdit::event(QEvent *event)
{
    return pasterule::claims(event, isReadOnly()) || QLineEdit::event(event);
}

void TWLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (pasterule::passesOn(event, isReadOnly(), pasterule::bringsText)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TWLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the X selection.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() &&
        !pasterule::bringsText(clipboard->mimeData(QClipboard::Selection))) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

QMenu *TWLineEdit::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        // Qt connects its Paste by the slot's name.
        if (!disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) &&
            !disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            continue;
        connect(action, &QAction::triggered, this, [this] {
            if (pasterule::bringsText(QGuiApplication::clipboard()->mimeData()))
                paste();
        });
    }
    return menu;
}

void TWLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TWLineEdit::dropEvent(QDropEvent *event)
{
    if (!pasterule::bringsText(event->mimeData())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}
