#include "userinput.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <xcb/xproto.h>

namespace testsupport {

bool pickByMouse(QComboBox *picker, int row)
{
    QTest::mouseClick(picker, Qt::LeftButton);
    QAbstractItemView *list = picker->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    const QModelIndex index = picker->model()->index(row, picker->modelColumn(), picker->rootModelIndex());
    return QTest::qWaitFor([list, &index] {
        const QPoint at = list->visualRect(index).center();
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return !list->isVisible();
    });
}

void wheelNotch(QWidget *widget, int notches)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

void holdKey(QWidget *widget, Qt::Key key, int repeats)
{
    const QString text = key == Qt::Key_Space                            ? QStringLiteral(" ")
                         : key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                                                                         : QString();
    const auto send = [widget, key, &text](bool press, bool repeat) {
        QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
        QTest::simulateEvent(to, press, key, Qt::NoModifier, text, repeat);
    };
    send(true, false);
    for (int i = 0; i < repeats; ++i) {
        send(false, true);
        send(true, true);
    }
    send(false, false);
}

void rawKey(Qt::Key key, bool down, unsigned time)
{
    xcb_key_press_event_t event{};
    event.response_type = down ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = key == Qt::Key_Space ? 65 : 36; // the X key codes
    event.time = time;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
}

} // namespace testsupport
