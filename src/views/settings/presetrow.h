#pragma once

#include "views/settings/selectablecard.h"
#include "views/settings/settingstexts.h"

// A usual server address in the address help: label, address, and a check
// mark while it is the typed address.
class PresetRow : public SelectableCard
{
    Q_OBJECT
public:
    explicit PresetRow(settingspage::AddressPreset preset, QWidget *parent = nullptr);
    const settingspage::AddressPreset &preset() const { return m_preset; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    settingspage::AddressPreset m_preset;
};
