#include "views/shared/twtextedit.h"

#include "views/shared/fieldframe.h"
#include "views/shared/pasterule.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

TWTextEdit::TWTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    FieldFrame::followTheme(this);
    viewport()->setAutoFillBackground(false);
}

bool TWTextEdit::holdsAFormat(const QMimeData *source)
{
    return source && !source->formats().isEmpty();
}

bool TWTextEdit::event(QEvent *event)
{
    // Qt's text control leaves Shift+Insert to the shortcuts around it.
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly() &&
        pasterule::isPasteKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void TWTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (pasterule::isPasteKey(event) && !isReadOnly() &&
        !canInsertFromMimeData(QGuiApplication::clipboard()->mimeData(pasterule::modeOf(event)))) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool TWTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return pasterule::bringsText(source);
}

void TWTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (pasterule::bringsText(source))
        QPlainTextEdit::insertFromMimeData(source);
}
