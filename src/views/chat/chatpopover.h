#pragma once

#include "views/shared/focusrule.h"
#include "views/shared/popover.h"
#include "views/shared/theme.h"

#include <QPointer>

class TextBlock;

// A panel that opens under a toolbar button and closes on a click outside
// or Escape. It opens on its content's opening control when the content
// names one (a FocusScope).
class ChatPopover : public Popover, public FocusScope
{
    Q_OBJECT
public:
    ChatPopover(QWidget *content, int width, QWidget *parent);
    // Shows it under `anchor`, inside the screen.
    void popUp(QWidget *anchor);
    QWidget *openingControl() const override;

protected:
    // Tab and Shift+Tab go round the popover's controls; with no other one
    // to go to, the popover closes and its button takes the focus.
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *m_content;
};

// What the popover's panels share: the gap between their parts and their texts.
namespace chatpopover {

constexpr int panelGap = Theme::Space::sPlus;

TextBlock *text(const QString &value, const QFont &font, const ThemeColor &color, QWidget *parent,
                qreal lineSpacing = 0);
QFont serifTitle();

} // namespace chatpopover
