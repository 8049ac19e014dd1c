#include "views/shared/twbuttonaccessible.h"

#include "views/shared/accessibleregistry.h"
#include "views/shared/plaintext.h"
#include "views/shared/twabstractbutton.h"

namespace {

// A label's "&&" (how a button shows one ampersand) read as one, and a
// lone "&" (a mnemonic's mark) dropped, as Qt reads a button's text.
QString withoutMnemonic(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            ++i;
            if (i == text.size())
                break;
        }
        out.append(text.at(i));
    }
    return out;
}

} // namespace

TWButtonAccessible::TWButtonAccessible(TWAbstractButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{}

void TWButtonAccessible::install()
{
    // Every kit button answers at its base class, before Qt's
    // QAbstractButton interface.
    accessibleregistry::add<TWAbstractButton, TWButtonAccessible>();
}

TWAbstractButton *TWButtonAccessible::button() const
{
    return static_cast<TWAbstractButton *>(widget());
}

QAccessible::Role TWButtonAccessible::role() const
{
    const TWAbstractButton *b = button();
    if (!b->isCheckable())
        return QAccessible::Button;
    if (b->isExclusiveChoice())
        return b->role() == TWAbstractButton::Role::Choice ? QAccessible::RadioButton : QAccessible::PageTab;
    // A switch, a filter chip: on or off by itself, as Qt reads a
    // checkable button.
    return QAccessible::CheckBox;
}

QAccessible::State TWButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const TWAbstractButton *b = button();
    state.pressed = b->isDown();
    if (b->isCheckable()) {
        state.checkable = true;
        state.checked = b->isChecked();
        if (role() == QAccessible::PageTab) {
            state.selectable = true;
            state.selected = b->isChecked();
        }
    }
    return state;
}

QString TWButtonAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty())
        text = accessibleText(withoutMnemonic(button()->text()));
    if (t == QAccessible::Description && !text.isEmpty()) {
        // Qt hears the tooltip as the description; a tip that only shows the
        // name again (a swatch's "Sage") would be read out twice.
        const QString name = this->text(QAccessible::Name);
        if (text == name || text == plainToolTip(name))
            return QString();
    }
    return text;
}

QStringList TWButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled()) {
        names << pressAction();
        if (button()->isCheckable())
            names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void TWButtonAccessible::doAction(const QString &actionName)
{
    if (!widget()->isEnabled())
        return;
    if (actionName == pressAction() || actionName == toggleAction())
        button()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList TWButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction() || actionName == toggleAction())
        return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
