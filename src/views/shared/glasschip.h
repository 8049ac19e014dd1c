#pragma once

#include <QAbstractButton>

// A text on glass in a capsule that offers the text itself: the empty chat's
// suggestions and the lens wizard's examples.
class GlassChip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit GlassChip(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    // Return does what Space does, as on the kit's other buttons.
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hover = false;
};
