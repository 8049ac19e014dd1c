#include "views/shared/hint.h"

Hint::Hint(const QString &text, QWidget *parent)
    : TextBlock(text, Theme::font(11), Theme::textMuted(), parent)
{
    setObjectName(QStringLiteral("hint"));
    setExtraLineSpacing(2);
}
