#pragma once

class QAbstractButton;
class QKeyEvent;

// Return and Enter press a focused button, as Space does.
bool pressedByReturn(QAbstractButton *button, QKeyEvent *event);
