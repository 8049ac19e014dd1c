/*
 * Drives widgets as a user's mouse, wheel and keyboard would. Wheel and key events are marked
 * spontaneous and go through the application's notify, the path window-system events take. The
 * first holdKey uses QTest's simulated keys. The second stamps a key code and a rising clock on
 * each event, offers presses to shortcuts first, and turns the event loop between events or
 * batches them.
 */
#include "userinput.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace testsupport {

bool pickByMouse(QComboBox *picker, int row)
{
    QTest::mouseClick(picker, Qt::LeftButton);
    QAbstractItemView *list = picker->view();
    // The list opens asynchronously; false when it never shows within qWaitFor's default wait.
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    const QModelIndex index = picker->model()->index(row, picker->modelColumn(), picker->rootModelIndex());
    // Each try hovers the row's centre before clicking it, and the loop ends once the list has
    // closed.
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
    // 120 is one notch of angle delta: notches -1 gives a vertical delta of -120, a scroll down.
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
        // Read for every event, so a focus change caused by the press sends the later events to
        // the new focus.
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

void holdKey(QWidget *widget, Qt::Key key, int repeats, Repeats how, Qt::KeyboardModifiers modifiers)
{
    const bool typed = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = !typed                                          ? QString()
                         : key == Qt::Key_Space                          ? QStringLiteral(" ")
                         : key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                                                                         : QString();
    // The X key codes of a PC keyboard.
    const quint32 code = key == Qt::Key_Space    ? 65
                         : key == Qt::Key_Return ? 36
                         : key == Qt::Key_Enter  ? 104
                                                 : 0;
    // The window system's clock, in milliseconds, never at the same moment
    // for two holds.
    static quint64 moment = 1'000'000;
    // Each call moves the static clock 10 s on, so the events of two holds never share a time
    // stamp.
    moment += 10'000;
    // Guarded, so a widget destroyed by an earlier event of the hold reads as null and later
    // events are dropped.
    QPointer<QWidget> fallback = widget;
    const auto send = [&](bool down, bool repeat, bool turn) {
        QWidget *to = QApplication::activePopupWidget();
        if (to && to->focusWidget())
            to = to->focusWidget();
        if (!to)
            to = QApplication::focusWidget() ? QApplication::focusWidget() : fallback.data();
        if (!to)
            return;
        // A press is offered to the shortcuts first, as the platform does.
        if (down && qt_sendShortcutOverrideEvent(to, ulong(moment), key, modifiers, text, repeat)) {
            if (turn)
                QCoreApplication::processEvents();
            return;
        }
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, code, 0, 0, text,
                        repeat);
        event.setTimestamp(moment);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(to, &event);
        if (turn)
            QCoreApplication::processEvents();
    };
    // In a batch, the repeats read with the press.
    const int batched = how == Repeats::AfterAStall ? (repeats + 1) / 2 : 0;
    send(true, false, batched == 0);
    moment += 500;
    for (int i = 0; i < repeats; ++i, moment += 33) {
        const bool marked = how != Repeats::Unmarked;
        const bool turn = i + 1 >= batched;
        // An unmarked release always turns the event loop, so it is read before its press comes.
        send(false, marked, turn || !marked);
        send(true, marked, turn);
    }
    moment += 40;
    send(false, false, true);
}

} // namespace testsupport
