#pragma once

class QAction;
class QWidget;

namespace submitaction {

// Ctrl+Return (and Ctrl+Enter on the keypad): the one way a view takes the
// key that sends or runs what was written (the chat's Send, the lens
// wizard's analysis). An action on `scope` with Qt's shortcut rules: it
// fires wherever the focus is in `scope` (a widget added with addAction()
// included), over the focused field's own Return, and never while a sheet
// or popup over it holds the keys. The caller connects `triggered`.
QAction *make(QWidget *scope);

} // namespace submitaction
