#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

// Lays its items side by side, left to right, starting a new row when the
// next item would pass the right edge, like words in a paragraph. Every item
// keeps its size hint, but never wider than the layout (an item with a long
// text is given the whole row and shows what fits of it); rows are
// top-aligned, as tall as their tallest item, and `spacing` apart, which is
// also the gap between items in a row.
class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    // The size the rows need. With a width on offer, that width and the rows'
    // height; without one, all items in one row, the width counting one
    // spacing after the last item.
    static QSize measure(const QList<QSize> &sizes, int spacing, std::optional<int> maxWidth);
    // Where each item goes inside bounds (the wrapping test matches measure),
    // none wider than bounds once they have a width.
    static QList<QRect> place(const QList<QSize> &sizes, int spacing, const QRect &bounds);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSize> itemSizes() const;
    int gap() const;

    QList<QLayoutItem *> m_items;
};
