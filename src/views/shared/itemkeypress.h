#pragma once

class QKeyEvent;

// The kit's key rule for views that draw many items in one widget (the
// closet grid, the piece picker, a result's pictures), as TWAbstractButton
// keeps it for a button: a key goes down on the current item at its press
// and acts at its release, only when the same item is still current and the
// view saw the press and kept the focus meanwhile. A key that went down
// elsewhere (a Return in a field that moved the focus here) does nothing.
// A held key's repeats never come here (keyrule), so it acts once. Ctrl,
// Alt and the like with the key leave it to the window.
//
// The view hands its key events and focus loss on:
//
//     if (!m_keys.press(event, current))            // keyPressEvent
//         Base::keyPressEvent(event);
//     if (const int item = m_keys.release(event, current); item >= 0)
//         act(item);                                  // keyReleaseEvent
//     else if (!event->isAccepted())
//         Base::keyReleaseEvent(event);
class ItemKeyPress
{
public:
    // What an item is, and so the keys it acts on: a choice takes Space only
    // (Return is the sheet's), a link every press key (keyrule::isPressKey).
    enum class Item { Choice, Link };
    explicit ItemKeyPress(Item item);

    // A press: true when it is one of the keys on an item (`current`, -1
    // for none), which the event is then accepted for.
    bool press(QKeyEvent *event, int current);
    // A release: the item to act on, or -1. The event is accepted when it
    // ends a press of the view's, and ignored when it is not the view's.
    int release(QKeyEvent *event, int current);
    // The focus left: a key that comes up later does nothing.
    void cancel() { m_down = -1; }

private:
    bool acts(const QKeyEvent *event) const;

    Item m_item;
    int m_key = 0;
    int m_down = -1;
};
