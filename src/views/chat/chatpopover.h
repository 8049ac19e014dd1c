#pragma once

#include "views/shared/theme.h"

#include <QFrame>
#include <QPointer>

class TextBlock;

// A panel that opens under a toolbar button and closes on a click outside
// or Escape: the theme's surface to its edges, with a hairline.
class ChatPopover : public QFrame
{
    Q_OBJECT
public:
    ChatPopover(QWidget *content, int width, QWidget *parent);
    // Shows it under `anchor`, kept inside the anchor's window.
    void popUp(QWidget *anchor);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Tab and Shift+Tab go round the popover's controls; with no other one
    // to go to, the popover closes and its button takes the focus.
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<QWidget> m_anchor;
};

// What the popover's panels share: the gap between their parts and their texts.
namespace chatpopover {

constexpr int panelGap = Theme::Space::sPlus;

TextBlock *text(const QString &value, const QFont &font, const ThemeColor &color, QWidget *parent,
                qreal lineSpacing = 0);
QFont serifTitle();

} // namespace chatpopover
