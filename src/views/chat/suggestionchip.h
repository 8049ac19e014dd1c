#pragma once

#include "views/shared/twabstractbutton.h"

// One suggestion of the empty chat: a glass capsule that fills the draft.
class SuggestionChip : public TWAbstractButton
{
public:
    SuggestionChip(const QString &text, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hover = false;
};
