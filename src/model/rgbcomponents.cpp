/*
 * Parses a six-digit hex colour into three channel values of 0 to 255. Each digit is folded into a
 * 24-bit number, which is then split by shifts.
 */
#include "model/rgbcomponents.h"

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
} // namespace

std::optional<RgbComponents> rgbComponents(const QString &hex)
{
    QStringView s(hex);
    if (s.startsWith(u'#'))
        s = s.mid(1);
    // The length is checked after the "#" is dropped, so "#abc" and "abcdefa" both read as no
    // colour.
    if (s.size() != 6)
        return std::nullopt;
    if (s.startsWith(u'+'))
        s = s.mid(1);
    quint32 value = 0;
    for (QChar c : s) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + quint32(d);
    }
    // For "#1a2B3c" the value is 0x1a2b3c, which gives red 26, green 43 and blue 60.
    return RgbComponents{double((value >> 16) & 0xff), double((value >> 8) & 0xff), double(value & 0xff)};
}
