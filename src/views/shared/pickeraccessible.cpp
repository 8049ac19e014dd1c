#include "views/shared/pickeraccessible.h"

#include "views/shared/accessibleregistry.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/itemlistaccessible.h"
#include "views/shared/plaintext.h"
#include "views/shared/themedpicker.h"

#include <QAbstractItemView>

namespace {

// The picker whose list this is: Qt keeps the list in a popup frame that is
// the picker's child.
ThemedPicker *pickerOf(const QAbstractItemView *list)
{
    for (QObject *o = list->parent(); o; o = o->parent()) {
        if (auto *picker = qobject_cast<ThemedPicker *>(o))
            return picker->view() == list ? picker : nullptr;
    }
    return nullptr;
}

// The picker: a combo box as a screen reader on this desktop expects one,
// as Qt's own with a buddy label is: named by the choice it shows and
// labelled by its field's label through a relation. With no label beside
// it, the field it picks for (its accessible name) is its description.
class PickerBoxAccessible : public QAccessibleWidget
{
public:
    explicit PickerBoxAccessible(ThemedPicker *picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    ThemedPicker *picker() const { return static_cast<ThemedPicker *>(widget()); }

    int childCount() const override { return picker()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QAbstractItemView *list = picker()->view();
        return index == 0 && list ? QAccessible::queryAccessibleInterface(list) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && picker()->view() && child->object() == picker()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            // An empty picker (a server that lists no model) is still
            // heard by its field rather than as nothing.
            const QString shown = picker()->currentText();
            return accessibleText(shown.isEmpty() ? QAccessibleWidget::text(t) : shown);
        }
        case QAccessible::Value:
            // A listed model's id may be any length; the picker shows it cut.
            return accessibleText(picker()->currentText());
        case QAccessible::Description: {
            const QString described = QAccessibleWidget::text(t);
            if (!described.isEmpty() || !relations(QAccessible::Label).isEmpty())
                return accessibleText(described);
            return accessibleText(widget()->accessibleName());
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return FieldLabel::withLabel(widget(), QAccessibleWidget::relations(match), match);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = picker()->view() && picker()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << showMenuAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (!widget()->isEnabled())
            return;
        if (picker()->view() && picker()->view()->isVisible())
            picker()->hidePopup();
        else
            picker()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            return {QStringLiteral("Space"), QStringLiteral("Return")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

// The picker's list: held by the picker, as the picker holds it (Qt's popup
// frame between them is not heard), and its chosen row selected while it
// is closed, as it shows in the box.
class PickerListAccessible : public ItemListAccessible
{
public:
    PickerListAccessible(QAbstractItemView *list, ThemedPicker *picker)
        : ItemListAccessible(list), m_picker(picker)
    {}

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_picker); }

    bool isRowSelected(int row) const override
    {
        if (list()->isVisible())
            return ItemListAccessible::isRowSelected(row);
        return row == m_picker->currentIndex();
    }

private:
    ThemedPicker *m_picker;
};

QAccessibleInterface *listFor(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    // Asked for the most derived class first (Qt's private list class), so
    // this answers before Qt's item view interface.
    auto *list = qobject_cast<QAbstractItemView *>(object);
    ThemedPicker *picker = list ? pickerOf(list) : nullptr;
    return picker ? new PickerListAccessible(list, picker) : nullptr;
}

} // namespace

void pickeraccessible::install()
{
    accessibleregistry::add<ThemedPicker, PickerBoxAccessible>();
    accessibleregistry::add(listFor);
}
