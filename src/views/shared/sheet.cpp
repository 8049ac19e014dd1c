#include "views/shared/sheet.h"

#include "views/shared/keyrule.h"
#include "views/shared/scopeaccessible.h"
#include "views/shared/taborder.h"

#include <QKeyEvent>
#include <QShortcut>

Sheet::Sheet(QWidget *parent) : QDialog(parent)
{
    ScopeAccessible::install();
    // Over the focused control's keys: a field keeps no Ctrl+W of its own.
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    close->setObjectName(QStringLiteral("closeSheetShortcut"));
    close->setContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QShortcut::activated, this, &QDialog::reject);
    keyrule::takeDefaultAction(this, [this] { defaultAction(); });
}

void Sheet::keyPressEvent(QKeyEvent *event)
{
    // Only keys the focused control left unhandled come here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Sheet::showEvent(QShowEvent *event)
{
    // Made before it moved into the window, its controls came to the
    // chain's end in the order they were made.
    taborder::follow(this);
    QDialog::showEvent(event);
}
