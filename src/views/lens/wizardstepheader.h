#pragma once

#include <QWidget>

// The three numbered markers above every step but the last.
class WizardStepHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int markerCount = 3;
    explicit WizardStepHeader(QWidget *parent = nullptr);
    void setPosition(int position);
    int position() const { return m_position; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_position = 0;
};
