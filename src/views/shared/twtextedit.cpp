#include "views/shared/twtextedit.h"

#include "base/textcount.h"
#include "views/shared/fieldframe.h"
#include "views/shared/pasterule.h"
#include "views/shared/readerlistening.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <utility>

TWTextEdit::TWTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    FieldFrame::followTheme(this);
    viewport()->setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_textUnmet = !hasFocus(); });
    // The scroll bar shows what lies past the start: the whole text.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { holdWhole(); });
}

void TWTextEdit::setLongText(const QString &text)
{
    if (text.size() <= heldWhole || hasFocus() || readerlistening::now()) {
        m_whole.clear();
        m_cut.clear();
        setPlainText(text);
        return;
    }
    m_whole = text;
    m_cut = clippedText(text, heldWhole + 1);
    {
        // The text told of is the whole one, below.
        const QSignalBlocker quiet(this);
        setPlainText(m_cut);
    }
    Q_EMIT textChanged();
}

QString TWTextEdit::wholeText() const
{
    return holdsCut() ? m_whole : toPlainText();
}

bool TWTextEdit::holdsCut() const
{
    // A text set by other means replaces the cut.
    return !m_cut.isNull() && document()->characterCount() == m_cut.size() + 1 && toPlainText() == m_cut;
}

void TWTextEdit::holdWhole()
{
    if (!holdsCut()) {
        m_whole.clear();
        m_cut.clear();
        return;
    }
    const QString whole = std::exchange(m_whole, QString());
    // The caret and the selection stay where they stood: in the start, or
    // at the end for a place on or past the ellipsis.
    const qsizetype head = std::exchange(m_cut, QString()).size() - 1;
    const auto place = [&](int at) { return at <= head ? at : int(whole.size()); };
    const QTextCursor before = textCursor();
    const int scrolled = verticalScrollBar()->value();
    {
        // Not an edit: the text is the one already told of, and the cut is
        // no step to undo.
        const QSignalBlocker quiet(this);
        setPlainText(whole);
        QTextCursor caret(document());
        caret.setPosition(place(before.anchor()));
        caret.setPosition(place(before.position()), QTextCursor::KeepAnchor);
        setTextCursor(caret);
    }
    verticalScrollBar()->setValue(scrolled);
}

bool TWTextEdit::holdsAFormat(const QMimeData *source)
{
    return source && !source->formats().isEmpty();
}

bool TWTextEdit::event(QEvent *event)
{
    // What reads or changes the text takes it whole first.
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
        holdWhole();
        break;
    default:
        break;
    }
    // Qt's text control leaves Shift+Insert to the shortcuts around it.
    return pasterule::claims(event, isReadOnly()) || QPlainTextEdit::event(event);
}

bool TWTextEdit::viewportEvent(QEvent *event)
{
    // The mouse places the caret, selects (into the X selection too), drags
    // the selection out and pastes: all of it in the whole text, laid out as
    // it will be drawn, so a press lands on the character under the pointer.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        holdWhole();
        break;
    default:
        break;
    }
    return QPlainTextEdit::viewportEvent(event);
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
