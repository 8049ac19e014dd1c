#pragma once

#include "views/shared/twabstractbutton.h"

#include <QUrl>

class QPainter;

namespace cardparts {

// A button that is a whole card or row: it paints nothing but its focus
// ring and hover wash; its children lay out the content and let the clicks
// through.
class RowButton : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit RowButton(QWidget *parent = nullptr);
    // The rounded outline the focus ring and wash follow.
    void setOutlineRadius(qreal radius) { m_radius = radius; }
    // Leaves the shadow's room below the face (a raised card).
    void setRaised(bool raised) { m_raised = raised; }
    // Makes a child part of the button's face: clicks pass through it.
    void adopt(QWidget *child);

Q_SIGNALS:
    // openLink could not hand the address to a browser.
    void linkNotOpened();

protected:
    // Hands a web address to the desktop's browser.
    void openLink(const QUrl &url);
    void paintEvent(QPaintEvent *event) override;
    // The face; the focus ring and the wash are drawn over it.
    virtual void paintFace(QPainter &painter);
    QRectF faceRect() const;

private:
    qreal m_radius = 0;
    bool m_raised = false;
};

} // namespace cardparts
