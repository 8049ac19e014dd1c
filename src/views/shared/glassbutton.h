#pragma once

#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

#include <QFont>
#include <QStaticText>
#include <optional>

// The glass button of the shell's pages: a capsule of translucent surface
// with a hairline edge, or, prominent, filled with a tint and labelled in
// whichever of paper and ink reads best on it. Large control size unless
// made small. The label is plain text. A destructive one
// (TWAbstractButton::setDestructive) draws its label in the danger colour.
class GlassButton : public TWAbstractButton
{
    Q_OBJECT
public:
    // A plain glass button.
    explicit GlassButton(const QString &label, QWidget *parent = nullptr);
    // A prominent glass button tinted with `tint`.
    GlassButton(const QString &label, const ThemeColor &tint, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    std::optional<ThemeColor> tint() const { return m_tint; }
    // Makes the button prominent in another tint.
    void setTint(const ThemeColor &tint);
    // A symbol before the label; empty for none. With no label the button is
    // a circle showing the symbol alone (give it an accessible name and a
    // tooltip).
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &systemName);
    // The small control size: a smaller label and less padding, for
    // buttons inside cards.
    void setSmall(bool small);
    // A label wider than this (in pixels) ends in an ellipsis and shows
    // whole as the tooltip, so a long name cannot widen the page; 0, the
    // default, is no limit.
    void setMaximumLabelWidth(int pixels);
    // The label as drawn: cut to the maximum width when there is one.
    QString shownLabel() const;

    // A prominent button's fill in a tint, at rest, under the pointer and
    // pressed (each a step further from the label's colour), and its label.
    static QColor prominentFill(const QColor &tint, bool hover, bool down);
    static QColor prominentLabel(const QColor &tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    void syncLabelToolTip();

    QString m_label;
    std::optional<ThemeColor> m_tint;
    QString m_symbol;
    bool m_small = false;
    int m_maximumLabelWidth = 0;
    QStaticText m_labelText;
    QFont m_labelFont;
};
