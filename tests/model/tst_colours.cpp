/*
 * Tests the colour helpers: reading a hex text into red, green and blue numbers, finding the
 * nearest colour family, naming a hex by its swatch or family, and reading raw family and tone
 * texts. Each check pairs a data table with a body. everySwatchFallsInItsOwnFamily ties the swatch
 * list to the family reference table: every swatch must be a lower-case readable hex, appear among
 * the references, and be nearest to that reference's family.
 */
#include "model/colourfamily.h"
#include "model/colourname.h"
#include "model/paletteoption.h"
#include "model/rgbcomponents.h"
#include "model/tone.h"

#include <QSet>
#include <QTest>

class TestColours : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rgbComponentsReadsHex_data();
    void rgbComponentsReadsHex();
    void nearestFamily_data();
    void nearestFamily();
    void everySwatchFallsInItsOwnFamily();
    void colourNameNamesSwatchOrFamily_data();
    void colourNameNamesSwatchOrFamily();
    void rawTextsMatchExactly_data();
    void rawTextsMatchExactly();
};

void TestColours::rgbComponentsReadsHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");

    // The pairs AB, CD and EF give 171, 205 and 239; one leading # is allowed, but no whitespace,
    // and exactly six characters must remain.
    QTest::newRow("upper case with #") << "#ABCDEF" << true << 171.0 << 205.0 << 239.0;
    QTest::newRow("lower case without #") << "abcdef" << true << 171.0 << 205.0 << 239.0;
    QTest::newRow("black") << "#000000" << true << 0.0 << 0.0 << 0.0;
    QTest::newRow("white") << "#ffffff" << true << 255.0 << 255.0 << 255.0;
    // The plus sign is accepted as part of the first pair: +a reads as 10, bc as 188 and de as
    // 222; a second plus sign in the first pair fails.
    QTest::newRow("plus sign counts as a character") << "+abcde" << true << 10.0 << 188.0 << 222.0;
    QTest::newRow("plus sign after #") << "#+abcde" << true << 10.0 << 188.0 << 222.0;
    QTest::newRow("two #") << "##abcdef" << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("leading space") << " #abcdef" << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("trailing space") << "#abcdef " << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("three digits") << "#abc" << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("seven digits") << "#abcdefa" << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("letter g") << "#abcdeg" << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("plus sign twice") << "++abcd" << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("full-width digits")
        << QStringLiteral("\uff41\uff42\uff43\uff44\uff45\uff46") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("word") << "plaids" << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty") << "" << false << 0.0 << 0.0 << 0.0;
}

void TestColours::rgbComponentsReadsHex()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    const std::optional<RgbComponents> c = rgbComponents(text);
    QCOMPARE(c.has_value(), reads);
    // Components are fetched only for rows that read; the zeros in failing rows are never
    // compared.
    if (reads) {
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QCOMPARE(c->red, red);
        QCOMPARE(c->green, green);
        QCOMPARE(c->blue, blue);
    }
}

void TestColours::nearestFamily_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");

    QTest::newRow("black is ink") << "#000000"
                                  << "ink";
    QTest::newRow("white is cream") << "#ffffff"
                                    << "cream";
    QTest::newRow("reference not in palette") << "#c9d5b0"
                                              << "sage";
    QTest::newRow("without #") << "8ba8c2"
                               << "denim";
    QTest::newRow("upper case") << "#D09A3F"
                                << "honey";
    QTest::newRow("near peach") << "#f0b090"
                                << "peach";
    // A tie row's hex is equally distant from two references, and the family of the reference
    // earlier in the table is expected.
    QTest::newRow("tie: earlier row (denim) wins over ink") << "#555e65"
                                                            << "denim";
    QTest::newRow("tie: earlier row (peach) wins over ink") << "#8e654e"
                                                            << "peach";
    QTest::newRow("tie: earlier row (sage) wins over peach") << "#8e764b"
                                                             << "sage";
    // Unreadable text, the three-digit short form and empty text all fall back to sage.
    QTest::newRow("not a colour") << "navy"
                                  << "sage";
    QTest::newRow("short form") << "#000"
                                << "sage";
    QTest::newRow("empty") << ""
                           << "sage";
}

void TestColours::nearestFamily()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    QCOMPARE(colourfamily::rawValue(colourfamily::nearest(text)), family);
}

void TestColours::everySwatchFallsInItsOwnFamily()
{
    // The counts are fixed: 16 swatches and 26 references, so adding one to either table means
    // changing this test.
    QCOMPARE(PaletteOption::all().size(), 16);
    QCOMPARE(colourfamily::references().size(), 26);
    QSet<QString> hexes;
    for (const PaletteOption &swatch : PaletteOption::all()) {
        hexes.insert(swatch.id());
        // The hex must already be lower case and readable, and qPrintable supplies it as the
        // failure message.
        QVERIFY2(swatch.hex == swatch.hex.toLower() && rgbComponents(swatch.hex), qPrintable(swatch.hex));
        const auto ref = std::find_if(colourfamily::references().begin(), colourfamily::references().end(),
                                      [&](const colourfamily::Reference &r) { return r.hex == swatch.hex; });
        QVERIFY2(ref != colourfamily::references().end(), qPrintable(swatch.name));
        // Each swatch's hex must be nearest to the family of its own reference, so no other
        // reference may win.
        QCOMPARE(colourfamily::nearest(swatch.hex), ref->family);
    }
    // Sixteen distinct ids from sixteen swatches show that no two swatches share an id.
    QCOMPARE(hexes.size(), 16);
}

void TestColours::colourNameNamesSwatchOrFamily_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");

    // An exact swatch hex, in any letter case but with its # and no surrounding space, gives the
    // swatch name; other readable hexes give the family's display name, and unreadable text gives
    // the sage family's name, matching the nearest-family fallback.
    QTest::newRow("swatch, lower case") << "#6f8a4e"
                                        << "Olive";
    QTest::newRow("swatch, upper case") << "#6F8A4E"
                                        << "Olive";
    QTest::newRow("two-word swatch") << "#AEC088"
                                     << "Tile sage";
    QTest::newRow("last swatch") << "#2a2620"
                                 << "Ink";
    QTest::newRow("swatch hex without # is not the swatch") << "6f8a4e"
                                                            << "Sage & olive";
    QTest::newRow("reference that is no swatch") << "#8ba8c2"
                                                 << "Denim";
    QTest::newRow("honey family") << "#d09a3f"
                                  << "Honey & mustard";
    QTest::newRow("peach family") << "#f5cbb3"
                                  << "Peach & clay";
    QTest::newRow("black") << "#000000"
                           << "Ink & charcoal";
    QTest::newRow("white") << "#ffffff"
                           << "Cream & ivory";
    QTest::newRow("two #") << "##abcdef"
                           << "Sage & olive";
    QTest::newRow("leading space") << " #6f8a4e"
                                   << "Sage & olive";
    QTest::newRow("not a colour") << "tartan"
                                  << "Sage & olive";
    QTest::newRow("empty") << ""
                           << "Sage & olive";
}

void TestColours::colourNameNamesSwatchOrFamily()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(colourName(text), name);
}

void TestColours::rawTextsMatchExactly_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("isFamily");
    QTest::addColumn<bool>("isTone");

    // Raw texts match exactly, with no case folding or trimming; cream is a family but not a tone,
    // while sage, peach and honey are both, and every accepted text must come back unchanged from
    // rawValue.
    QTest::newRow("sage") << "sage" << true << true;
    QTest::newRow("peach") << "peach" << true << true;
    QTest::newRow("cream") << "cream" << true << false;
    QTest::newRow("honey") << "honey" << true << true;
    QTest::newRow("capital first letter") << "Sage" << false << false;
    QTest::newRow("padded") << " ink" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestColours::rawTextsMatchExactly()
{
    QFETCH(QString, raw);
    QFETCH(bool, isFamily);
    QFETCH(bool, isTone);
    const std::optional<ColourFamily> family = colourfamily::fromRaw(raw);
    QCOMPARE(family.has_value(), isFamily);
    if (family)
        QCOMPARE(colourfamily::rawValue(*family), raw);
    const std::optional<Tone> t = tone::fromRaw(raw);
    QCOMPARE(t.has_value(), isTone);
    if (t)
        QCOMPARE(tone::rawValue(*t), raw);
}

QTEST_GUILESS_MAIN(TestColours)
#include "tst_colours.moc"
