/*
 * Tests the theme layer: how hex colour text is read and written, the light and dark values behind
 * each theme colour and which names share one object, the tone-to-colour table, and the contrast
 * of text on every surface it is laid on. Contrast is checked with a luminance formula worked out
 * here and compared against contrast::ratio, so the production code is not the only source of
 * truth. Other tests cover how the appearance setting resolves and restyles the application, the
 * motion curve, font families and pixel sizes, the icon registry, and painting helpers, including
 * the pictures of painted shapes that are kept and reused. Appearance and keeping of shapes are
 * global settings, so tests that change them set them back, and cleanup returns to the light
 * appearance after every row.
 */
#include "model/tone.h"
#include "views/shared/contrast.h"
#include "views/shared/glassbutton.h"
#include "views/shared/hexcolour.h"
#include "views/shared/icons.h"
#include "views/shared/theme.h"
#include "views/shared/threadwellstyle.h"
#include "views/shared/tonecolours.h"
#include "views/shared/twbutton.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <cmath>

// QtTest runs these slots in declaration order, and each slot named with _data supplies the rows
// for the slot of the same name.
class TestTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void readsHexTexts_data();
    void readsHexTexts();
    void writesHexTexts_data();
    void writesHexTexts();
    void hexRoundTripKeepsEverySixDigitText();

    void coloursHaveTheirLightAndDarkValues_data();
    void coloursHaveTheirLightAndDarkValues();
    void aliasesAreTheSameObjectAsTheirSource();
    void tonesHaveTheirThreeColours_data();
    void tonesHaveTheirThreeColours();
    void toneRawTextsMatchExactly();
    void textOnEveryToneReadsWell_data();
    void textOnEveryToneReadsWell();
    void meaningfulTextReadsOnItsSurfaces_data();
    void meaningfulTextReadsOnItsSurfaces();
    void labelOnTerracottaReadsWell_data();
    void labelOnTerracottaReadsWell();
    void swatchesCloseToTheirSurfaceGetAnEdge_data();
    void swatchesCloseToTheirSurfaceGetAnEdge();

    void appearanceResolvesFromSettingOrDesktop_data();
    void appearanceResolvesFromSettingOrDesktop();
    void appearanceChangeRestylesTheApplication();
    void motionOvershootsAndSettles();
    void fontsComeFromTheirFamiliesAtOnePixelPerPoint_data();
    void fontsComeFromTheirFamiliesAtOnePixelPerPoint();

    void everyRegisteredSymbolHasItsOwnGlyph();
    void unknownSymbolGetsTheFallbackGlyph();
    void raisedSurfaceFillsInsideAHairlineBorder();
    void keptShapesLookAsPaintedInPlace_data();
    void keptShapesLookAsPaintedInPlace();
    void keptSymbolsAreKeptPerName();
    void overshootingOpacityStaysAnAlpha_data();
    void overshootingOpacityStaysAnAlpha();
};

namespace {
// The accessibility guidelines' contrast ratio, worked out here on its own
// rather than trusted to the code under test.
qreal guidelineContrast(const QColor &a, const QColor &b)
{
    // Each sRGB channel is turned into linear light: values up to 0.04045 are divided by 12.92,
    // larger ones go through a 2.4-power curve. The three channels are then weighted 0.2126,
    // 0.7152 and 0.0722, so green counts most.
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance always goes on top, so the ratio is at least 1 and does not depend on
    // argument order. White on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Text at or above this ratio counts as readable in every contrast check below.
constexpr qreal readable = 4.5;
} // namespace

void TestTheme::cleanup()
{
    Theme::setAppearance(AppAppearance::Light);
}

void TestTheme::readsHexTexts_data()
{
    QTest::addColumn<QString>("text");
    // Well-formed six-digit texts, with or without a hash, in either case, and with whitespace
    // around them, read as the same colour. Texts of the wrong length fall back to mid-grey. Six
    // characters that are not all hex read as a number from their leading hex digits, so "#12zzzz"
    // gives 0x12 in blue and "0x6f8a" gives 0x6f in green and 0x8a in blue.
    QTest::addColumn<QColor>("expected");
    const QColor sage(111, 138, 78);
    const QColor grey = QColor::fromRgbF(0.5, 0.5, 0.5);
    QTest::newRow("hash") << "#6f8a4e" << sage;
    QTest::newRow("bare") << "6f8a4e" << sage;
    QTest::newRow("upper case") << "#6F8A4E" << sage;
    QTest::newRow("spaces and newline around") << "  #6f8a4e\n" << sage;
    QTest::newRow("two hashes") << "##6f8a4e" << grey;
    QTest::newRow("three digits") << "#fff" << grey;
    QTest::newRow("eight digits") << "#6f8a4eff" << grey;
    QTest::newRow("empty") << "" << grey;
    QTest::newRow("hash alone") << "#" << grey;
    QTest::newRow("six non-hex characters") << "zzzzzz" << QColor(0, 0, 0);
    QTest::newRow("leading digits only") << "#12zzzz" << QColor(0, 0, 0x12);
    QTest::newRow("0x prefix") << "0x6f8a" << QColor(0, 0x6f, 0x8a);
    // Six characters but seven UTF-16 units: the length check passes, and parsing stops at the
    // emoji, so only 0xab reaches blue.
    QTest::newRow("six graphemes, more code units") << QString::fromUtf8("ab\xF0\x9F\x91\x97"
                                                                         "cde")
                                                    << QColor(0, 0, 0xab);
}

void TestTheme::readsHexTexts()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor c = colourFromHex(text);
    QCOMPARE(c.alphaF(), 1.0f);
    // Components are compared within 1e-4 rather than exactly, because the 0.5 fallback grey is
    // not an 8-bit value.
    QVERIFY2(qAbs(c.redF() - expected.redF()) < 1e-4 && qAbs(c.greenF() - expected.greenF()) < 1e-4 &&
                 qAbs(c.blueF() - expected.blueF()) < 1e-4,
             qPrintable(c.name() + QStringLiteral(" != ") + expected.name()));
    // hexComponents gives four values with alpha last, and alpha is always 1 for these texts.
    const auto comps = hexComponents(text);
    QCOMPARE(comps[3], 1.0);
    QVERIFY(qAbs(comps[0] - expected.redF()) < 1e-4);
}

void TestTheme::writesHexTexts_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read upper case") << colourFromHex(QStringLiteral("6F8A4E")) << "#6f8a4e";
    // The fallback's 0.5 becomes 127.5 on a 0-255 scale and is written as 0x80, so the half rounds
    // up.
    QTest::newRow("grey fallback rounds half up") << colourFromHex(QStringLiteral("nope")) << "#808080";
    QTest::newRow("black") << QColor(Qt::black) << "#000000";
    QTest::newRow("hsv colour") << QColor::fromHsv(0, 255, 255) << "#ff0000";
}

void TestTheme::writesHexTexts()
{
    QFETCH(QColor, color);
    QFETCH(QString, expected);
    // hexString returns an optional, which stays empty for an invalid colour.
    QCOMPARE(hexString(color), std::optional<QString>(expected));
}

void TestTheme::hexRoundTripKeepsEverySixDigitText()
{
    QVERIFY(!hexString(QColor()).has_value());
    // Every channel value in each position, upper-case input.
    for (int v = 0; v < 256; ++v) {
        for (int shift : {0, 8, 16}) {
            const QString text = QString::asprintf("#%06X", (v << shift) | 0x0a0b0c);
            // Input is written in upper case and must come back in lower case.
            QCOMPARE(hexString(colourFromHex(text)), std::optional<QString>(text.toLower()));
        }
    }
}

void TestTheme::coloursHaveTheirLightAndDarkValues_data()
{
    QTest::addColumn<const ThemeColor *>("colour");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");
    QTest::newRow("glyph tile stays light")
        << &Theme::glyphTile() << QColor(0xfa, 0xf4, 0xe8) << QColor(0xd8, 0xcc, 0xb0);
    QTest::newRow("ink mark") << &Theme::inkMark() << QColor(0x2a, 0x26, 0x20) << QColor(0x5a, 0x51, 0x46);
    QTest::newRow("sage mark fixed") << &Theme::sageMark() << QColor(0x62, 0x7a, 0x45)
                                     << QColor(0x62, 0x7a, 0x45);
    QTest::newRow("paper2") << &Theme::paper2() << QColor(0xfa, 0xf4, 0xe8) << QColor(0x1e, 0x1b, 0x16);
    QTest::newRow("danger") << &Theme::danger() << QColor(0xb1, 0x41, 0x2b) << QColor(0xe0, 0x71, 0x5a);
    QColor hairLight(60, 48, 30);
    // The hairline is a translucent colour, so its alpha is part of what light() and dark() must
    // return.
    hairLight.setAlphaF(0.08f);
    QColor hairDark(255, 240, 215);
    hairDark.setAlphaF(0.10f);
    QTest::newRow("hairline") << &Theme::hairline() << hairLight << hairDark;
}

void TestTheme::coloursHaveTheirLightAndDarkValues()
{
    QFETCH(const ThemeColor *, colour);
    QFETCH(QColor, light);
    QFETCH(QColor, dark);
    // light() and dark() do not depend on the current appearance. color() and conversion to QColor
    // follow it, which is why the test switches to dark and then back to light.
    QCOMPARE(colour->light(), light);
    QCOMPARE(colour->dark(), dark);
    Theme::setAppearance(AppAppearance::Dark);
    QCOMPARE(colour->color(), dark);
    Theme::setAppearance(AppAppearance::Light);
    QCOMPARE(QColor(*colour), light);
}

void TestTheme::aliasesAreTheSameObjectAsTheirSource()
{
    // Compared by address, not by value: each alias and its source are one ThemeColor object.
    QCOMPARE(&Theme::text(), &Theme::ink());
    QCOMPARE(&Theme::background(), &Theme::paper2());
    QCOMPARE(&Theme::inkTint(), &Theme::paper3());
    QCOMPARE(&Theme::textFaint(), &Theme::ink5());
    QCOMPARE(&Theme::accentDeep(), &Theme::sageDeep());
    // The dark ramp is not monotone: ink5 is darker than ink4 there.
    QVERIFY(Theme::ink5().dark().lightness() < Theme::ink4().dark().lightness());
    QVERIFY(Theme::ink5().light().lightness() > Theme::ink4().light().lightness());
}

void TestTheme::tonesHaveTheirThreeColours_data()
{
    // Each tone maps to a tint, a mark and a deep colour. For the ink tone the deep colour is
    // ink2.
    QTest::addColumn<Tone>("t");
    QTest::addColumn<const ThemeColor *>("tint");
    QTest::addColumn<const ThemeColor *>("mark");
    QTest::addColumn<const ThemeColor *>("deep");
    QTest::newRow("sage") << Tone::Sage << &Theme::sageTint() << &Theme::sageMark() << &Theme::sageDeep();
    QTest::newRow("peach") << Tone::Peach << &Theme::peachTint() << &Theme::peachMark()
                           << &Theme::peachDeep();
    QTest::newRow("denim") << Tone::Denim << &Theme::denimTint() << &Theme::denimMark()
                           << &Theme::denimDeep();
    QTest::newRow("honey") << Tone::Honey << &Theme::honeyTint() << &Theme::honeyMark()
                           << &Theme::honeyDeep();
    QTest::newRow("ink") << Tone::Ink << &Theme::inkTint() << &Theme::inkMark() << &Theme::ink2();
}

void TestTheme::tonesHaveTheirThreeColours()
{
    QFETCH(Tone, t);
    QFETCH(const ThemeColor *, tint);
    QFETCH(const ThemeColor *, mark);
    QFETCH(const ThemeColor *, deep);
    // These are checked by address too, so a tone's colours are the theme's own objects and not
    // copies.
    QCOMPARE(&tone::tint(t), tint);
    QCOMPARE(&tone::mark(t), mark);
    QCOMPARE(&tone::deep(t), deep);
}

void TestTheme::toneRawTextsMatchExactly()
{
    QCOMPARE(tone::fromRaw(QStringLiteral("denim")), std::optional<Tone>(Tone::Denim));
    // Matching is case-sensitive, and an empty text has no tone.
    QVERIFY(!tone::fromRaw(QStringLiteral("Denim")));
    QVERIFY(!tone::fromRaw(QString()));
}

void TestTheme::textOnEveryToneReadsWell_data()
{
    QTest::addColumn<Tone>("t");
    QTest::addColumn<bool>("dark");
    // Five tones in two appearances give ten rows, named with each tone's raw text.
    for (Tone t : {Tone::Sage, Tone::Peach, Tone::Denim, Tone::Honey, Tone::Ink}) {
        for (bool dark : {false, true})
            QTest::addRow("%s, %s", qPrintable(tone::rawValue(t)), dark ? "dark" : "light") << t << dark;
    }
}

void TestTheme::textOnEveryToneReadsWell()
{
    QFETCH(Tone, t);
    QFETCH(bool, dark);
    // The global appearance is set per row because color() reads it; cleanup restores light
    // afterwards.
    Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
    const auto check = [](const QString &what, const QColor &text, const QColor &fill) {
        const qreal ratio = guidelineContrast(text, fill);
        QVERIFY2(ratio >= readable, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                   .arg(what, text.name(), fill.name())
                                                   .arg(ratio, 0, 'f', 2)));
    };

    // The tone's mark filling a prominent button (Run, Save lens, Try it
    // now, Done), at rest, under the pointer and pressed.
    const QColor mark = tone::mark(t).color();
    // The label colour is picked from the mark alone, and it must stay readable on all three fill
    // states derived from that mark.
    const QColor label = GlassButton::prominentLabel(mark);
    check(QStringLiteral("label at rest"), label, GlassButton::prominentFill(mark, false, false));
    check(QStringLiteral("label under the pointer"), label, GlassButton::prominentFill(mark, true, false));
    check(QStringLiteral("label pressed"), label, GlassButton::prominentFill(mark, false, true));

    // The tone's tint under its own deep colour (chips, eyebrows) and under
    // the page's text (the lens header's name and tagline).
    const QColor tint = tone::tint(t).color();
    check(QStringLiteral("deep on tint"), tone::deep(t).color(), tint);
    check(QStringLiteral("text on tint"), Theme::text().color(), tint);
    check(QStringLiteral("secondary text on tint"), Theme::textSecondary().color(), tint);

    // The accent is sage: the primary button's label on it.
    if (t == Tone::Sage) {
        // Only the sage row checks the primary button, because the primary button's fill is the
        // sage accent.
        const TWButtonColors primary = twbutton::colors(TWButtonVariant::Primary, false);
        check(QStringLiteral("primary button"), primary.label, primary.fill);
    }
}

void TestTheme::meaningfulTextReadsOnItsSurfaces_data()
{
    QTest::addColumn<const ThemeColor *>("text");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<bool>("dark");
    // Every text token over each fill that text is laid on: cards and sheets
    // (surface), the page (background), the sidebar, chips and an undone done
    // card (ink tint), the composer and glass buttons (glass), the confirm and
    // problem cards (peach wash) and a done card (sage tint).
    const QList<std::pair<const char *, const ThemeColor *>> neutral{{"text", &Theme::text()},
                                                                     {"secondary", &Theme::textSecondary()},
                                                                     {"muted", &Theme::textMuted()},
                                                                     {"faint", &Theme::textFaint()}};
    // These names are keys into the fills table of the test below.
    const QStringList surfaces{"surface", "background", "ink tint", "glass", "peach wash", "sage tint"};
    for (bool dark : {false, true}) {
        const char *look = dark ? "dark" : "light";
        for (const auto &[name, token] : neutral)
            for (const QString &surface : surfaces)
                QTest::addRow("%s on %s, %s", name, qPrintable(surface), look) << token << surface << dark;
        // The error line over the page and the composer; "Fabric?" and
        // "brand?" on a proposal card; links on a card.
        QTest::addRow("peach deep on background, %s", look) << &Theme::peachDeep() << "background" << dark;
        QTest::addRow("peach deep on glass, %s", look) << &Theme::peachDeep() << "glass" << dark;
        QTest::addRow("peach strong on surface, %s", look) << &Theme::peachStrong() << "surface" << dark;
        QTest::addRow("accent deep on surface, %s", look) << &Theme::accentDeep() << "surface" << dark;
    }
}

void TestTheme::meaningfulTextReadsOnItsSurfaces()
{
    QFETCH(const ThemeColor *, text);
    QFETCH(QString, surface);
    QFETCH(bool, dark);
    // Blends a translucent colour over an opaque one, channel by channel. At the glass alpha of
    // 0.72, each channel is 0.72 of the surface plus 0.28 of the page.
    const auto over = [](const QColor &top, const QColor &under) {
        const qreal a = top.alphaF();
        return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a),
                                top.greenF() * a + under.greenF() * (1 - a),
                                top.blueF() * a + under.blueF() * (1 - a));
    };
    // resolved(dark) picks the value for the row's appearance directly, so this test never changes
    // the global appearance.
    const QColor page = Theme::background().resolved(dark);
    QColor glass = Theme::surface().resolved(dark);
    glass.setAlphaF(0.72f);
    const QHash<QString, QColor> fills{
        {"surface", Theme::surface().resolved(dark)},
        {"background", page},
        {"ink tint", Theme::inkTint().resolved(dark)},
        // The glass at rest: most of the surface over the page (paintGlass).
        {"glass", over(glass, page)},
        {"peach wash", Theme::peachWash().resolved(dark)},
        {"sage tint", Theme::sageTint().resolved(dark)},
    };
    // Fails at once if a data row names a surface missing from the table, instead of comparing
    // against a default colour.
    QVERIFY(fills.contains(surface));
    const QColor ink = text->resolved(dark);
    const qreal ratio = guidelineContrast(ink, fills.value(surface));
    QVERIFY2(ratio >= readable, qPrintable(QStringLiteral("%1 on %2 is %3:1")
                                               .arg(ink.name(), fills.value(surface).name())
                                               .arg(ratio, 0, 'f', 2)));
}

void TestTheme::labelOnTerracottaReadsWell_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestTheme::labelOnTerracottaReadsWell()
{
    // "Add from a photo", "Review" and "Choose from Pictures": the paper
    // label on the terracotta fill, at rest, under the pointer and pressed.
    QFETCH(bool, dark);
    Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
    const QColor fill = Theme::terracotta().color();
    const QColor label = GlassButton::prominentLabel(fill);
    // The label picked for the terracotta fill must be the theme's onAccent colour.
    QCOMPARE(label, Theme::onAccent().color());
    // At rest, under the pointer and pressed, in that order; each state's fill is derived from the
    // same base colour.
    for (const auto &[hover, down] : {std::pair{false, false}, {true, false}, {false, true}}) {
        const QColor under = GlassButton::prominentFill(fill, hover, down);
        const qreal ratio = guidelineContrast(label, under);
        QVERIFY2(
            ratio >= readable,
            qPrintable(
                QStringLiteral("%1 on %2 is %3:1").arg(label.name(), under.name()).arg(ratio, 0, 'f', 2)));
    }
    // The same hue as before, only darker.
    const QColor before(0xb1, 0x6a, 0x4a);
    // hslHueF runs from 0 to 1, so 0.01 allows about 3.6 degrees of hue difference.
    QVERIFY(qAbs(fill.hslHueF() - before.hslHueF()) < 0.01f);
    QVERIFY(fill.lightness() < before.lightness());
}

void TestTheme::swatchesCloseToTheirSurfaceGetAnEdge_data()
{
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<bool>("dark");
    // edge says whether contrast::needsEdge should ask for a border around the swatch on the page
    // background in that appearance.
    QTest::addColumn<bool>("edge");
    // The palette result's swatches on the page.
    QTest::newRow("ink & charcoal, dark") << "#4a4238" << true << true;
    QTest::newRow("ink & charcoal, light") << "#4a4238" << false << false;
    QTest::newRow("cream & ivory, light") << "#e8dbbf" << false << true;
    QTest::newRow("cream & ivory, dark") << "#e8dbbf" << true << false;
    QTest::newRow("sage & olive, dark") << "#6f8a4e" << true << false;
    QTest::newRow("denim, light") << "#6a8bab" << false << false;
}

void TestTheme::swatchesCloseToTheirSurfaceGetAnEdge()
{
    QFETCH(QString, swatch);
    QFETCH(bool, dark);
    QFETCH(bool, edge);
    const QColor surface = Theme::background().resolved(dark);
    QCOMPARE(contrast::needsEdge(colourFromHex(swatch), surface), edge);
    // contrast::ratio must give the same value as the formula worked out in this file.
    QCOMPARE(contrast::ratio(colourFromHex(swatch), surface),
             guidelineContrast(colourFromHex(swatch), surface));
}

void TestTheme::appearanceResolvesFromSettingOrDesktop_data()
{
    // System follows the desktop; Light and Dark ignore it.
    QTest::addColumn<AppAppearance>("appearance");
    QTest::addColumn<bool>("desktopDark");
    QTest::addColumn<bool>("dark");
    QTest::newRow("system, light desktop") << AppAppearance::System << false << false;
    QTest::newRow("system, dark desktop") << AppAppearance::System << true << true;
    QTest::newRow("light on a dark desktop") << AppAppearance::Light << true << false;
    QTest::newRow("dark on a light desktop") << AppAppearance::Dark << false << true;
}

void TestTheme::appearanceResolvesFromSettingOrDesktop()
{
    QFETCH(AppAppearance, appearance);
    QFETCH(bool, desktopDark);
    QFETCH(bool, dark);
    QCOMPARE(Theme::resolveDark(appearance, desktopDark), dark);
}

void TestTheme::appearanceChangeRestylesTheApplication()
{
    Theme::setAppearance(AppAppearance::Light);
    QWidget widget;
    // A visible widget must pick up the new palette as well as the application.
    widget.show();
    // Counts emissions of changed, which must rise only when the effective appearance changes.
    QSignalSpy changed(&Theme::instance(), &Theme::changed);

    Theme::setAppearance(AppAppearance::Dark);
    QCOMPARE(changed.count(), 1);
    QVERIFY(Theme::isDark());
    QCOMPARE(Theme::appearance(), AppAppearance::Dark);
    // The application style becomes a ThreadwellStyle, which is a QProxyStyle over the fusion
    // style.
    QVERIFY(qobject_cast<ThreadwellStyle *>(QApplication::style()));
    QCOMPARE(qobject_cast<QProxyStyle *>(QApplication::style())->baseStyle()->name(),
             QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), Theme::background().dark());
    QCOMPARE(QApplication::palette().color(QPalette::Text), Theme::text().dark());
    // QTRY_COMPARE keeps processing events until the widget's palette matches, in case it updates
    // after setAppearance returns.
    QTRY_COMPARE(widget.palette().color(QPalette::Window), Theme::background().dark());

    // Same effective appearance: nothing to repaint.
    Theme::setAppearance(AppAppearance::Dark);
    QCOMPARE(changed.count(), 1);
    // The offscreen desktop is light: system is light again.
    QVERIFY(!Theme::desktopIsDark());
    Theme::setAppearance(AppAppearance::System);
    // Moving from Dark to System counts as a change, because the light desktop flips the effective
    // appearance back.
    QCOMPARE(changed.count(), 2);
    QVERIFY(!Theme::isDark());
    QCOMPARE(QApplication::palette().color(QPalette::Window), Theme::background().light());
}

void TestTheme::motionOvershootsAndSettles()
{
    // The normal motion lasts 220 ms and the quick one 120 ms.
    const Theme::Motion m = Theme::motion();
    QCOMPARE(m.durationMs, 220);
    QCOMPARE(Theme::motionQuick().durationMs, 120);
    QCOMPARE(m.curve.valueForProgress(0), 0.0);
    QCOMPARE(m.curve.valueForProgress(1), 1.0);
    // Sampling the curve at 101 evenly spaced points, its largest value must pass 1, so the curve
    // overshoots before it settles at 1.
    qreal peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = qMax(peak, m.curve.valueForProgress(i / 100.0));
    QVERIFY(peak > 1.0);
}

void TestTheme::fontsComeFromTheirFamiliesAtOnePixelPerPoint_data()
{
    QTest::addColumn<Theme::Design>("design");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    // The pixel size equals the point size. The half point at 10.5 becomes 11 pixels.
    QTest::newRow("rounded") << Theme::Design::Rounded << 13.0 << "Quicksand" << 13;
    QTest::newRow("default") << Theme::Design::Default << 15.0 << "Inter" << 15;
    QTest::newRow("serif") << Theme::Design::Serif << 32.0 << "Noto Serif" << 32;
    QTest::newRow("mono, half point") << Theme::Design::Mono << 10.5 << "JetBrains Mono" << 11;
}

void TestTheme::fontsComeFromTheirFamiliesAtOnePixelPerPoint()
{
    QFETCH(Theme::Design, design);
    QFETCH(qreal, points);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    // Every row asks for DemiBold, so only the design and the size change.
    const QFont f = Theme::font(points, QFont::DemiBold, design);
    QCOMPARE(f.pixelSize(), pixels);
    // QFontInfo reports the family actually matched, so this fails when the requested family is
    // not available.
    QCOMPARE(QFontInfo(f).family(), family);
}

void TestTheme::everyRegisteredSymbolHasItsOwnGlyph()
{
    // The fallback glyph itself must draw something, or "differs from the fallback" would prove
    // nothing.
    const QPainterPath fallback = Icons::path(QLatin1String(Icons::FallbackName));
    QVERIFY(!fallback.isEmpty());
    const QStringList names = Icons::names();
    QVERIFY(names.contains(QStringLiteral("sparkles")));
    for (const QString &name : names) {
        const QPainterPath path = Icons::path(name);
        QVERIFY2(!path.isEmpty() && path != fallback, qPrintable(name));
        // Centred on its ink in the 24-point box, and of a useful size.
        const QRectF box = path.boundingRect();
        // Each glyph's bounding box must be centred on (12, 12) within 0.01, and its larger side
        // must be more than 8 and at most 24.
        QVERIFY2(qAbs(box.center().x() - 12) < 0.01 && qAbs(box.center().y() - 12) < 0.01, qPrintable(name));
        QVERIFY2(qMax(box.width(), box.height()) > 8 && qMax(box.width(), box.height()) <= 24,
                 qPrintable(name));
    }
}

void TestTheme::unknownSymbolGetsTheFallbackGlyph()
{
    QVERIFY(!Icons::contains(QStringLiteral("no.such.symbol")));
    QCOMPARE(Icons::path(QStringLiteral("no.such.symbol")), Icons::path(QLatin1String(Icons::FallbackName)));
    // An unknown name still gives a usable icon, drawn with the fallback glyph.
    const QIcon icon = Icons::icon(QStringLiteral("no.such.symbol"), 15, Qt::black);
    QVERIFY(!icon.isNull());
}

void TestTheme::raisedSurfaceFillsInsideAHairlineBorder()
{
    Theme::setAppearance(AppAppearance::Light);
    // A 60 by 40 white image. The card spans y 5 to 33, and the test probes the column x = 30.
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QColor fill = Theme::peachWash();
    Theme::paintRaisedSurface(painter, QRectF(5, 5, 50, 28), fill, 6);
    painter.end();
    // The centre pixel must show the fill exactly.
    QCOMPARE(image.pixelColor(30, 18), fill);
    // The border line is inside the edge: darker than the fill, not the fill.
    const QColor edge = image.pixelColor(30, 5);
    QVERIFY(edge != fill && edge.lightness() < fill.lightness());
    // The soft shadow shows one point below the card only.
    QVERIFY(image.pixelColor(30, 33).lightness() < 255);
    QCOMPARE(image.pixelColor(30, 35), QColor(Qt::white));
    QCOMPARE(image.pixelColor(30, 3), QColor(Qt::white));
}

void TestTheme::keptShapesLookAsPaintedInPlace_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("dark");
    // Nine shapes, each at whole-pixel, half-pixel and third-pixel positions in light, plus one
    // quarter-pixel position in dark, for 36 rows.
    for (const char *shape : {"stroke", "shadow", "raised", "focus", "glass", "tinted glass", "hovered glass",
                              "fill", "symbol"}) {
        QTest::addRow("%s, whole pixels", shape) << QString::fromLatin1(shape) << QPointF(6, 5) << false;
        QTest::addRow("%s, half a pixel in", shape)
            << QString::fromLatin1(shape) << QPointF(6.5, 5.5) << false;
        QTest::addRow("%s, a third across", shape) << QString::fromLatin1(shape) << QPointF(6.33, 5) << false;
        QTest::addRow("%s, dark", shape) << QString::fromLatin1(shape) << QPointF(6, 5.25) << true;
    }
}

void TestTheme::keptShapesLookAsPaintedInPlace()
{
    QFETCH(QString, shape);
    QFETCH(QPointF, at);
    QFETCH(bool, dark);
    Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
    // The fractional width of 71.5 keeps the right edge off the pixel grid even when the left edge
    // is on it.
    const QRectF rect(at, QSizeF(71.5, 30));
    // Paints the shape once, either directly or with the theme keeping painted shapes. Keeping is
    // set back to true after each render so other tests find it on.
    const auto render = [&](bool keep, QPointF moved = {}) {
        Theme::setKeepsPaintedShapes(keep);
        QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Theme::background().color());
        QPainter p(&image);
        // Widgets paint in their own coordinates, moved into the window.
        p.translate(moved);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (shape == QLatin1String("stroke"))
            Theme::strokeInside(p, rect, 8, Theme::accent());
        else if (shape == QLatin1String("shadow"))
            Theme::paintSoftShadow(p, rect, 8);
        else if (shape == QLatin1String("raised"))
            Theme::paintRaisedSurface(p, rect, Theme::peachWash(), 8);
        else if (shape == QLatin1String("focus"))
            Theme::paintFocusRing(p, rect, 8);
        else if (shape == QLatin1String("glass"))
            Theme::paintGlass(p, rect, 15);
        else if (shape == QLatin1String("fill"))
            Theme::fillRounded(p, rect, 8, Theme::accent());
        else if (shape == QLatin1String("symbol"))
            Icons::paint(p, QStringLiteral("network"), rect, 15, Theme::accent());
        else if (shape == QLatin1String("tinted glass"))
            Theme::paintGlass(p, rect, 15, Theme::ink().at(0.3));
        else
            Theme::paintGlass(p, rect, 15, {}, 0.5);
        // The helpers must leave the painter's hints as they found them. If the hint is lost, a
        // null image is returned, which nearlyEqual rejects.
        const bool hintKept = p.testRenderHint(QPainter::SmoothPixmapTransform);
        p.end();
        Theme::setKeepsPaintedShapes(true);
        return hintKept ? image : QImage();
    };
    // Allows up to 4 levels of difference in each of red, green and blue. Alpha is not compared.
    const auto nearlyEqual = [](const QImage &a, const QImage &b) {
        if (a.isNull() || a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                // Layers blended into the kept pixmap first round a
                // little differently at the edges.
                if (qAbs(qRed(p) - qRed(q)) > 4 || qAbs(qGreen(p) - qGreen(q)) > 4 ||
                    qAbs(qBlue(p) - qBlue(q)) > 4)
                    return false;
            }
        return true;
    };
    // Painted directly first as the reference, then with keeping on, which first makes the kept
    // picture.
    const QImage inPlace = render(false);
    QVERIFY(nearlyEqual(render(true), inPlace));
    // Again from the kept pixmap, and once more moved by the painter.
    QVERIFY(nearlyEqual(render(true), inPlace));
    // Translating the painter by (3, 2) checks that a kept picture is placed through the painter's
    // transform just as direct painting is.
    QVERIFY(nearlyEqual(render(true, QPointF(3, 2)), render(false, QPointF(3, 2))));
    // The other appearance's colours make shapes of their own.
    Theme::setAppearance(dark ? AppAppearance::Light : AppAppearance::Dark);
    const QImage otherInPlace = render(false);
    QVERIFY(!nearlyEqual(otherInPlace, inPlace));
    QVERIFY(nearlyEqual(render(true), otherInPlace));
}

void TestTheme::keptSymbolsAreKeptPerName()
{
    // Same square, same colour: each symbol still gets its own kept picture.
    const auto render = [](const QString &name) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        // The rectangle, size and colour are the same for every call, so only the name can tell
        // the kept pictures apart.
        Icons::paint(p, name, QRectF(8, 8, 24, 24), 15, Qt::black);
        return image;
    };
    const QImage on = render(QStringLiteral("network"));
    QVERIFY(render(QStringLiteral("network.slash")) != on);
    QCOMPARE(render(QStringLiteral("network")), on);
}

void TestTheme::overshootingOpacityStaysAnAlpha_data()
{
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<qreal>("alpha");
    // The motion curve overshoots 1 a little on its way to rest, and 0 on its way back.
    QTest::newRow("past the end") << 1.0124 << 1.0;
    QTest::newRow("before the start") << -0.02 << 0.0;
    QTest::newRow("in between") << 0.5 << 0.5;
}

void TestTheme::overshootingOpacityStaysAnAlpha()
{
    QFETCH(qreal, opacity);
    QFETCH(qreal, alpha);
    // QColor warns through setAlphaF when given an alpha outside 0 to 1. This makes any such
    // warning fail the row, so at() has to clamp before setting the alpha.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("setAlphaF")));
    // An alpha is kept in 16 bits: near enough is the same.
    QVERIFY(qAbs(Theme::ink().at(opacity).alphaF() - alpha) < 0.001);
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
