#include "views/shared/tooltiprule.h"

#include "views/shared/plaintext.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScopedValueRollback>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWidget>

namespace {

class ToolTipCut : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The tip set again below raises its own change; it is cut already.
        if (event->type() != QEvent::ToolTipChange || !watched->isWidgetType() || m_cutting)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const QString tip = widget->toolTip();
        // A tip no longer than the cut shows no more than the cut, whatever
        // its markup; only a longer one is read.
        if (tip.size() <= longestToolTip)
            return false;
        const QString shown =
            Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
        if (shown.size() > longestToolTip) {
            const QScopedValueRollback cutting(m_cutting, true);
            widget->setToolTip(plainToolTip(shown));
        }
        return false;
    }

private:
    bool m_cutting = false;
};

} // namespace

void tooltiprule::install()
{
    static const bool installed = [] {
        qApp->installEventFilter(new ToolTipCut(qApp));
        return true;
    }();
    Q_UNUSED(installed);
}

void tooltiprule::show(const QPoint &globalPos, const QString &text, QWidget *widget, const QRect &rect)
{
    QToolTip::showText(globalPos, plainToolTip(text), widget, rect);
}

void tooltiprule::showWhenCut(QHelpEvent *event, QWidget *widget, const QString &shown, const QString &whole)
{
    if (shown == whole) {
        QToolTip::hideText();
        event->ignore();
    } else {
        show(event->globalPos(), whole, widget, widget->rect());
    }
}
