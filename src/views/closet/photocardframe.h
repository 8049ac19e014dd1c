#pragma once

#include <QWidget>

// The photo card's surface: paper with a peach border, dashed while no
// photo has been read.
class PhotoCardFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal dashOn = 5;
    static constexpr qreal dashOff = 4;

    explicit PhotoCardFrame(QWidget *parent = nullptr);
    void setDashed(bool dashed);
    bool isDashed() const { return m_dashed; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dashed = true;
};
