/*
 * Builds a single-line text block in bold caption type with 0.6 points of letter spacing, and
 * shows whatever text it is given in capitals.
 */
#include "views/shared/eyebrow.h"

namespace {
QFont eyebrowFont()
{
    QFont f = Theme::font(Theme::Text::caption, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return f;
}
} // namespace

Eyebrow::Eyebrow(const QString &text, const ThemeColor &color, QWidget *parent)
    : TextBlock(QString(), eyebrowFont(), color, parent)
{
    setObjectName(QStringLiteral("eyebrow"));
    setSingleLine(true);
    // The base gets empty text, so the first text arrives in capitals the same way later ones do.
    setEyebrowText(text);
}

void Eyebrow::setEyebrowText(const QString &text)
{
    setText(text.toUpper());
}
