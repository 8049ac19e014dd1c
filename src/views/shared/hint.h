#pragma once

#include "views/shared/textblock.h"

// A muted note under a form field.
class Hint : public TextBlock
{
    Q_OBJECT
public:
    explicit Hint(const QString &text, QWidget *parent = nullptr);
};
