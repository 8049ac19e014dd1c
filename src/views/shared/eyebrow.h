#pragma once

#include "views/shared/textblock.h"

// A small spaced heading in capitals above a section.
class Eyebrow : public TextBlock
{
    Q_OBJECT
public:
    Eyebrow(const QString &text, const ThemeColor &color, QWidget *parent = nullptr);
    // The caller's text, before it is put in capitals.
    void setEyebrowText(const QString &text);
};
