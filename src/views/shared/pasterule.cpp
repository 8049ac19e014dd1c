/*
 * Holds the paste rule's checks as free functions that a field calls from its own handlers:
 * claims() on the shortcut override, then passesOn() on the key press. passesOn() reads the
 * clipboard chosen by modeOf().
 */
#include "views/shared/pasterule.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace pasterule {

bool isPasteKey(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Paste);
}

QClipboard::Mode modeOf(const QKeyEvent *event)
{
    const bool selection =
        event->key() == Qt::Key_Insert && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    // Without selection support the key reads the ordinary clipboard instead.
    return selection && QGuiApplication::clipboard()->supportsSelection() ? QClipboard::Selection
                                                                          : QClipboard::Clipboard;
}

bool bringsText(const QMimeData *source)
{
    return source && !source->formats().isEmpty() && source->hasText() && !source->text().isEmpty();
}

bool claims(QEvent *event, bool readOnly)
{
    if (event->type() != QEvent::ShortcutOverride || readOnly || !isPasteKey(static_cast<QKeyEvent *>(event)))
        return false;
    // Accepting the override keeps the key from every shortcut, so it arrives at the field as a
    // key press.
    event->accept();
    return true;
}

bool passesOn(const QKeyEvent *event, bool readOnly, const std::function<bool(const QMimeData *)> &takes)
{
    return isPasteKey(event) && !readOnly && !takes(QGuiApplication::clipboard()->mimeData(modeOf(event)));
}

} // namespace pasterule
