/*
 * Marks a line edit as a search field with a dynamic property; find() returns the first marked
 * field under a root that is shown and enabled, and focus() puts the caret there.
 */
#include "views/shared/searchfield.h"

#include <QLineEdit>

namespace {
constexpr char markName[] = "twSearchField";
} // namespace

namespace searchfield {

void mark(QLineEdit *field)
{
    if (field)
        field->setProperty(markName, true);
}

QLineEdit *find(const QWidget *root)
{
    if (!root)
        return nullptr;
    for (QLineEdit *field : root->findChildren<QLineEdit *>()) {
        // A marked field that is hidden or disabled is passed over, so a later marked field can
        // answer.
        if (field->property(markName).toBool() && field->isVisible() && field->isEnabled())
            return field;
    }
    return nullptr;
}

bool focus(const QWidget *root)
{
    QLineEdit *field = find(root);
    if (!field)
        return false;
    field->setFocus(Qt::ShortcutFocusReason);
    // The whole text is selected, so typing replaces it.
    field->selectAll();
    return true;
}

} // namespace searchfield
