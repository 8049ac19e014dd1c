#include "views/shared/readerlistening.h"

#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"

#include <QAccessible>
#include <QApplication>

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
    Observer() { QAccessible::installActivationObserver(this); }
    ~Observer() override { QAccessible::removeActivationObserver(this); }

    bool m_active = false;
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
