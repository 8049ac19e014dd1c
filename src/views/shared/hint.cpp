/*
 * A TextBlock in muted caption type with slight extra line spacing.
 */
#include "views/shared/hint.h"

Hint::Hint(const QString &text, QWidget *parent)
    : TextBlock(text, Theme::font(Theme::Text::caption, Theme::noteWeight), Theme::textMuted(), parent)
{
    setObjectName(QStringLiteral("hint"));
    setExtraLineSpacing(Theme::Space::xxs);
}
