#pragma once

#include "views/shared/twabstractbutton.h"

#include <QString>

namespace colourslots {

// A filled slot: swatch, role and name on glass; clicking opens its picker.
class SlotButton : public TWAbstractButton
{
public:
    SlotButton(int index, const QString &hex, const QString &name, bool removable, QWidget *parent);

    QAbstractButton *removeButton() const { return m_remove; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    QString m_hex;
    QString m_name;
    QAbstractButton *m_remove = nullptr;
};

} // namespace colourslots
