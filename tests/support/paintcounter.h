#pragma once

#include <QEvent>
#include <QObject>

namespace testsupport {

// Counts the paints of the widgets it is installed on as an event filter.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace testsupport
