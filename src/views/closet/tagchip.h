#pragma once

#include <QWidget>

class QAbstractButton;
class RemoveButton;

namespace itemdetailparts {

// One tag of the piece: its text on a capsule, then its remove button. A
// tag may be of any length (typed, pasted, from a model): like every chip
// (chip.h) the text is cut with an ellipsis where the row has not the room,
// and the remove button always sits at the capsule's end, in reach. It asks
// for no more than its maximum width (the column it sits in), and a tag
// shown cut is shown whole in its tooltip.
class TagChip : public QWidget
{
    Q_OBJECT
public:
    TagChip(const QString &tag, QWidget *parent = nullptr);
    QString tag() const { return m_tag; }
    QAbstractButton *removeButton() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The tag as painted at the chip's width.
    QString shownTag() const;
    // A tag's text, also in the add button and the new tag's field.
    static QFont tagFont();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_tag;
    QSize m_sizeHint;
    RemoveButton *m_remove;
};

} // namespace itemdetailparts
