#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class PresetRow;

// The address help: a popup under the question-mark button. A click outside
// closes it; a click on the button itself only closes it (it is not handed
// on to the button, which would open it again).
class AddressHelpPopup : public QFrame
{
public:
    AddressHelpPopup(QWidget *anchor, QWidget *parent);

    QList<PresetRow *> rows;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
};
