#pragma once

#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

namespace cardparts {

// A button drawn as its label alone (the plain style): rounded bold text in
// a theme colour, a pointing hand, a focus ring only on keyboard focus.
class TextLinkButton : public TWAbstractButton
{
    Q_OBJECT
public:
    TextLinkButton(const QString &label, const Theme::TextStyle &style, const ThemeColor &color,
                   QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    ThemeColor m_colour;
};

} // namespace cardparts
