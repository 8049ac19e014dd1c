#pragma once

#include <QAbstractButton>

// One suggestion of the empty chat: a glass capsule that fills the draft.
class SuggestionChip : public QAbstractButton
{
public:
    SuggestionChip(const QString &text, QWidget *parent);
    QSize sizeHint() const override;

protected:
    // Return does what Space does, as on the page's other buttons.
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hover = false;
};
