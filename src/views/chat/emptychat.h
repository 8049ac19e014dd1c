#pragma once

#include <QWidget>

class FlowLayout;

// The empty chat: centred, with room above and below. The suggestions wrap
// within the width they get, at most 560 points.
class EmptyChat : public QWidget
{
public:
    using QWidget::QWidget;
    void setSuggestions(QWidget *box, FlowLayout *flow);
    void fit(int width);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_box = nullptr;
    FlowLayout *m_flow = nullptr;
};
