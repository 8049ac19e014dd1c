#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

// Lays its items side by side, left to right, starting a new row when the
// next item would pass the right edge, like words in a paragraph. Every item
// keeps its size hint, except that one wider than the whole row is narrowed
// to it (down to its least width: a chip then cuts its text, and whatever
// cannot shrink is still placed no wider than the row); rows are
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
    // The visible items' sizes, each narrowed to `width` where it can be.
    QList<QSize> itemSizes(std::optional<int> width) const;
    int gap() const;

    QList<QLayoutItem *> m_items;
};
