#include "views/shared/readerlistening.h"

#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"

#include <QAccessible>
#include <QApplication>
#include <QStyleHints>

namespace {

class Observer : public QAccessible::ActivationObserver
{
public:
    static Observer &instance()
    {
        static Observer observer;
        return observer;
    }

    bool active() const { return m_active; }

    void accessibilityActiveChanged(bool active) override
    {
        m_active = active;
        holdCaretSteady(active);
        if (!active)
            return;
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            if (auto *line = qobject_cast<TWLineEdit *>(widget))
                line->holdWhole();
            else if (auto *text = qobject_cast<TWTextEdit *>(widget))
                text->holdWhole();
        }
    }

private:
    // While a reader listens the caret holds steady. Each blink draws the
    // focused field again, and a field holding a long text whole (as it
    // does for the reader) lays it out and draws it whole at every blink:
    // an idle window would pause hundreds of milliseconds a second. A
    // steady caret is an accessibility choice of its own on the desktop;
    // the desktop's blink comes back when the reader stops, unless the
    // blink was set otherwise meanwhile.
    void holdCaretSteady(bool steady)
    {
        if (!qApp)
            return;
        QStyleHints *hints = QGuiApplication::styleHints();
        if (steady && !m_blinkHeld) {
            m_flashTime = hints->cursorFlashTime();
            m_blinkHeld = true;
            hints->setCursorFlashTime(0);
        } else if (!steady && m_blinkHeld) {
            m_blinkHeld = false;
            if (hints->cursorFlashTime() == 0)
                hints->setCursorFlashTime(m_flashTime);
        }
    }

    Observer() { QAccessible::installActivationObserver(this); }
    ~Observer() override { QAccessible::removeActivationObserver(this); }

    bool m_active = false;
    bool m_blinkHeld = false;
    int m_flashTime = 0; // the blink the caret had before the reader
};

// Installed as the program starts: a screen reader that starts before the
// first field is made is still heard of. (Qt tells only the observers it
// has when the reader starts, and QAccessible::isActive() follows the
// platform's bridge alone.)
void watch()
{
    Observer::instance();
}
Q_CONSTRUCTOR_FUNCTION(watch)

} // namespace

bool readerlistening::now()
{
    return Observer::instance().active() || QAccessible::isActive();
}
