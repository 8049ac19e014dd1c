#pragma once

#include <QStyledItemDelegate>

class ThemedPicker;

// A row of the open list: the text in the picker's font, the chosen row
// checked in the accent, the current row on the accent's tint.
class PickerRowDelegate : public QStyledItemDelegate
{
public:
    PickerRowDelegate(ThemedPicker *picker);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ThemedPicker *m_picker;
};
