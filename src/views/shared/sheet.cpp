#include "views/shared/sheet.h"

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
}

bool runsDefaultAction(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void Sheet::keyPressEvent(QKeyEvent *event)
{
    // Only keys the focused control left unhandled come here.
    if (runsDefaultAction(*event)) {
        defaultAction();
        return;
    }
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
