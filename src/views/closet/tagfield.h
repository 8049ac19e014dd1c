#pragma once

#include <QLineEdit>

namespace itemdetailparts {

// The field a new tag is typed into: Return submits, Escape gives up.
class TagField : public QLineEdit
{
    Q_OBJECT
public:
    explicit TagField(QWidget *parent = nullptr);
    QSize sizeHint() const override;

Q_SIGNALS:
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace itemdetailparts
