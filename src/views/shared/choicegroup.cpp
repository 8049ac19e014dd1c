#include "views/shared/choicegroup.h"

#include "views/shared/accessibleregistry.h"
#include "views/shared/fieldlabel.h"

#include <QAccessibleWidget>

namespace {

class ChoiceGroupAccessible : public QAccessibleWidget
{
public:
    explicit ChoiceGroupAccessible(ChoiceGroup *group) : QAccessibleWidget(group, QAccessible::Grouping) {}

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label) {
            if (FieldLabel *label = FieldLabel::labelling(widget()))
                found.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
        }
        return found;
    }
};

} // namespace

ChoiceGroup::ChoiceGroup(QWidget *parent) : QWidget(parent)
{
    accessibleregistry::add<ChoiceGroup, ChoiceGroupAccessible>();
}
