#include "app/appearance.h"

#include <QApplication>
#include <QPalette>

namespace {

QPalette makePalette(bool dark)
{
    struct Colours
    {
        QColor window, text, base, alternate, button, highlight, highlightedText, placeholder, link;
    };
    const Colours c =
        dark ? Colours{QColor(0x1e, 0x1f, 0x1c), QColor(0xec, 0xe9, 0xe2), QColor(0x26, 0x27, 0x24),
                       QColor(0x2d, 0x2e, 0x2a), QColor(0x2f, 0x30, 0x2c), QColor(0x8f, 0xa8, 0x6e),
                       QColor(0x14, 0x15, 0x12), QColor(0x8a, 0x88, 0x82), QColor(0x9c, 0xb8, 0xd8)}
             : Colours{QColor(0xf6, 0xf3, 0xec), QColor(0x22, 0x22, 0x1f), QColor(0xff, 0xff, 0xfc),
                       QColor(0xef, 0xeb, 0xe2), QColor(0xec, 0xe8, 0xdf), QColor(0x6f, 0x8a, 0x4e),
                       QColor(0xff, 0xff, 0xff), QColor(0x8c, 0x89, 0x82), QColor(0x3b, 0x5b, 0x85)};
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternate);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::ToolTipBase, c.base);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::PlaceholderText, c.placeholder);
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::BrightText, dark ? Qt::white : Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.placeholder);
    return p;
}

} // namespace

namespace appearance {
void apply(AppAppearance appearance)
{
    // The desktop's palette, taken before this function first changes it.
    static const QPalette desktop = QApplication::palette();
    switch (appearance) {
    case AppAppearance::System:
        QApplication::setPalette(desktop);
        break;
    case AppAppearance::Light:
        QApplication::setPalette(makePalette(false));
        break;
    case AppAppearance::Dark:
        QApplication::setPalette(makePalette(true));
        break;
    }
}
} // namespace appearance
