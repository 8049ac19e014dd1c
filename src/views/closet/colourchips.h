#pragma once

#include <QStringList>
#include <QWidget>

namespace itemdetailparts {

// The piece's colours as capsules: a swatch and the colour's name each.
class ColourChips : public QWidget
{
    Q_OBJECT
public:
    explicit ColourChips(QWidget *parent = nullptr);
    void setColours(const QStringList &hexes);
    QStringList colours() const { return m_hexes; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_hexes;
};

} // namespace itemdetailparts
