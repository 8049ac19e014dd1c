#pragma once

#include <QStringList>
#include <QWidget>

// The draft's colours as small squares; hovering one names it.
class Swatches : public QWidget
{
public:
    explicit Swatches(QWidget *parent);
    void setColours(const QStringList &colours);
    QStringList colours() const { return m_colours; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_colours;
};
