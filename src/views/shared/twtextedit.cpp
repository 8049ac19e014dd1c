#include "views/shared/twtextedit.h"

#include "views/shared/fieldframe.h"
#include "views/shared/pasterule.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <utility>

TWTextEdit::TWTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    FieldFrame::followTheme(this);
    viewport()->setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_textUnmet = !hasFocus(); });
}

bool TWTextEdit::holdsAFormat(const QMimeData *source)
{
    return source && !source->formats().isEmpty();
}

bool TWTextEdit::event(QEvent *event)
{
    // Qt's text control leaves Shift+Insert to the shortcuts around it.
    return pasterule::claims(event, isReadOnly()) || QPlainTextEdit::event(event);
}

void TWTextEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    // The window coming back gives the focus back to where it was: nothing
    // new is met.
    if (event->reason() == Qt::ActiveWindowFocusReason)
        return;
    const bool unmet = std::exchange(m_textUnmet, false);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::PopupFocusReason:
    case Qt::OtherFocusReason:
        break;
    default:
        return;
    }
    // Qt leaves the caret of a text set by the program at its start.
    const QTextCursor caret = textCursor();
    if (unmet && caret.position() == 0 && !caret.hasSelection() && !document()->isEmpty())
        moveCursor(QTextCursor::End);
}

void TWTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (pasterule::passesOn(event, isReadOnly(),
                            [this](const QMimeData *source) { return canInsertFromMimeData(source); })) {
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
