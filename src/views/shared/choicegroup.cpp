/*
 * Registers an accessible interface that presents each ChoiceGroup as a grouping. Its relations
 * come from FieldLabel::withLabel, which is given the widget's own relations.
 */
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
        return FieldLabel::withLabel(widget(), QAccessibleWidget::relations(match), match);
    }
};

} // namespace

ChoiceGroup::ChoiceGroup(QWidget *parent) : QWidget(parent)
{
    accessibleregistry::add<ChoiceGroup, ChoiceGroupAccessible>();
}
