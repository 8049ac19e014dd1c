#pragma once

#include <QWidget>

// The box around a set of choices of which one is taken (a lens's colour,
// its icon): heard as a group named by its accessible name and labelled by
// the FieldLabel whose buddy it is, so a screen reader says what the
// choices are for as the focus comes to the first of them.
class ChoiceGroup : public QWidget
{
    Q_OBJECT
public:
    explicit ChoiceGroup(QWidget *parent = nullptr);
};
