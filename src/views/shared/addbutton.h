#pragma once

#include <QAbstractButton>
#include <QString>

namespace colourslots {

// The dashed capsule that adds the main colour or an accent.
class AddButton : public QAbstractButton
{
public:
    AddButton(int index, QWidget *parent);

    QString label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    // Return presses the focused button, as Space does, so it is never
    // taken for the sheet's default action.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
};

} // namespace colourslots
