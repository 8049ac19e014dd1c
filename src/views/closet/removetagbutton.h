#pragma once

#include "views/shared/twabstractbutton.h"

namespace itemdetailparts {

// The small cross that takes a tag off.
class RemoveTagButton : public TWAbstractButton
{
    Q_OBJECT
public:
    static constexpr int removeSide = 18;

    RemoveTagButton(const QString &tag, QWidget *parent = nullptr);
    QString tag() const { return m_tag; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_tag;
};

} // namespace itemdetailparts
