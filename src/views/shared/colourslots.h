#pragma once

#include "views/shared/colourslotsmodel.h"
#include "views/shared/popover.h"

#include <QPointer>
#include <QWidget>

class QColorDialog;
class QHBoxLayout;

// Edits the colours of one piece: up to three slots (main colour first),
// each opening a picker with the sixteen palette swatches, a colour wheel and,
// for an accent, "Make this the main colour"; the first empty slot is a
// dashed capsule that adds a colour. The caller's list comes in through
// setColors() and every change goes back through colorsChanged(); the
// control keeps only which picker is open and the wheel's colour.
//
// Object names: "colourSlot0".."colourSlot2" (filled slots), "colourSlotRemove0"..,
// "colourSlotAdd", and in the picker ("colourPicker"): "colourPickerTitle",
// "colourSwatch_<hex digits>", "colourWheelWell", "colourWheelUse",
// "colourMakeMain".
class ColourSlots : public QWidget
{
    Q_OBJECT
public:
    explicit ColourSlots(const QStringList &colors = {}, QWidget *parent = nullptr);
    ~ColourSlots() override;

    QStringList colors() const { return m_model.colors(); }
    // The caller's list; emits nothing. An open picker whose slot is gone closes.
    void setColors(const QStringList &colors);
    const ColourSlotsModel &model() const { return m_model; }

    // The open picker, or null.
    Popover *picker() const { return m_picker; }
    // Moves the colour wheel (what the system colour dialog does).
    void setWheel(const QColor &color);

Q_SIGNALS:
    // The user changed the list; the whole new list.
    void colorsChanged(const QStringList &colors);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void perform(const std::function<void(ColourSlotsModel &)> &action);
    void syncPicker();
    void openPicker(int index);
    void closePicker();
    void pickerHidden();
    void openWheelDialog();
    // The row's slots and add capsule, in order.
    QList<QWidget *> slotWidgets() const;
    // Gives the focus to the control at a slot, else the last one before it.
    void focusSlot(int index);

    ColourSlotsModel m_model;
    QHBoxLayout *m_row;
    QPointer<Popover> m_picker;
    int m_pickerIndex = -1;
    bool m_closingPicker = false;
    QPointer<QColorDialog> m_wheelDialog;
};
