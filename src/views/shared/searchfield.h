#pragma once

class QLineEdit;
class QWidget;

// The search field of a page or sheet, as Ctrl+F finds it: a page marks its
// field once; the window's Ctrl+F puts the caret in the marked field of the
// sheet that is up, else of the page on show, with its text selected so
// typing replaces it.
namespace searchfield {

void mark(QLineEdit *field);
// The first marked field under `root` that is shown and enabled, or null.
QLineEdit *find(const QWidget *root);
// Focuses that field; false when `root` has none.
bool focus(const QWidget *root);

} // namespace searchfield
