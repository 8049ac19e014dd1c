#include "views/shared/hexcolour.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads like a hexadecimal scanner: leading white space skipped, an optional
// 0x or 0X, then digits up to the first that is not one; nothing read is 0.
quint64 scanHex(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i + 2 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X') &&
        hexDigit(text.at(i + 2)) >= 0)
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text.at(i));
        if (d < 0)
            break;
        value = (value << 4) | quint64(d);
    }
    return value;
}

// Characters as a reader counts them: grapheme clusters, not UTF-16 units.
qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

std::array<double, 4> hexComponents(const QString &text)
{
    QString s = text.trimmed();
    if (s.startsWith(u'#'))
        s.remove(0, 1);
    const quint64 value = scanHex(s);
    if (characterCount(s) != 6)
        return {0.5, 0.5, 0.5, 1};
    return {double((value >> 16) & 0xff) / 255.0, double((value >> 8) & 0xff) / 255.0,
            double(value & 0xff) / 255.0, 1};
}

QColor colourFromHex(const QString &text)
{
    const std::array<double, 4> c = hexComponents(text);
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

std::optional<QString> hexString(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    // Values outside sRGB's range are clamped so the text keeps two digits.
    auto channel = [](float f) { return int(std::lround(std::clamp(double(f), 0.0, 1.0) * 255.0)); };
    return QString::asprintf("#%02x%02x%02x", channel(rgb.redF()), channel(rgb.greenF()),
                             channel(rgb.blueF()));
}
