#pragma once

class QAbstractButton;
class QKeyEvent;

// The lens wizard's buttons take Return as well as Space, as the sheet's
// other buttons do.

// Return and Enter press a focused button, as Space does.
bool pressedByReturn(QAbstractButton *button, QKeyEvent *event);
