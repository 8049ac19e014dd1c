#pragma once

#include <QWidget>

class QHBoxLayout;

// One row of chips, 10 points apart and vertically centred. It neither
// scrolls nor wraps.
class ChipBar : public QWidget
{
    Q_OBJECT
public:
    explicit ChipBar(QWidget *parent = nullptr);

    void addChip(QWidget *chip);

private:
    QHBoxLayout *m_row;
};
