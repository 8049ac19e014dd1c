#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

// Stored colour texts ("#rrggbb") to colours and back.
//
// Reading never fails: after trimming and dropping one leading "#", a text of
// exactly six characters gives the value of its leading hexadecimal digits
// (an optional "0x" first; none at all gives black); any other length gives
// mid grey.
std::array<double, 4> hexComponents(const QString &text);
QColor colourFromHex(const QString &text);

// "#" and six lower-case hexadecimal digits, or nothing for an invalid colour.
std::optional<QString> hexString(const QColor &color);
