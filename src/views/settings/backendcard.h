#pragma once

#include "stylist/modelstate.h"
#include "views/settings/selectablecard.h"
#include "views/settings/settingstexts.h"

// One choice of model backend: a radio mark beside its title and subtitle.
class BackendCard : public SelectableCard
{
    Q_OBJECT
public:
    explicit BackendCard(StylistBackend backend, QWidget *parent = nullptr);
    StylistBackend backend() const { return m_backend; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StylistBackend m_backend;
    settingspage::BackendCardText m_text;
};
