#pragma once

#include <QWidget>

class QAbstractButton;
class RemoveButton;

namespace itemdetailparts {

// One tag of the piece: its text on a capsule, then its remove button.
class TagChip : public QWidget
{
    Q_OBJECT
public:
    TagChip(const QString &tag, QWidget *parent = nullptr);
    QString tag() const { return m_tag; }
    QAbstractButton *removeButton() const;
    QSize sizeHint() const override;
    // A tag's text, also in the add button and the new tag's field.
    static QFont tagFont();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_tag;
    RemoveButton *m_remove;
};

} // namespace itemdetailparts
