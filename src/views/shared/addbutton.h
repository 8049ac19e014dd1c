#pragma once

#include "views/shared/twabstractbutton.h"

#include <QString>

namespace colourslots {

// The dashed capsule that adds the main colour or an accent.
class AddButton : public TWAbstractButton
{
public:
    AddButton(int index, QWidget *parent);

    QString label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
};

} // namespace colourslots
