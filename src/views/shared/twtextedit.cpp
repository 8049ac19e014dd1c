#include "views/shared/twtextedit.h"

#include "views/shared/fieldframe.h"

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

bool TWTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return holdsAFormat(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TWTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (holdsAFormat(source))
        QPlainTextEdit::insertFromMimeData(source);
}
