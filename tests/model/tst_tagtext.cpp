#include "model/answerlimits.h"
#include "model/tagtext.h"

#include <QTest>

// The one rule a tag is held to wherever it enters: its length in
// characters, counted after lower-casing, and a typed text cut only where a
// character ends.
class TestTagText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aTagFitsByItsCharacters_data();
    void aTagFitsByItsCharacters();
    void aLongTextIsCutWhereACharacterEnds_data();
    void aLongTextIsCutWhereACharacterEnds();
};

namespace {

QString emoji(char32_t code = U'\U0001F9E3')
{
    return QString::fromUcs4(&code, 1);
}

QString letters(qsizetype count)
{
    return QString(count, QLatin1Char('a'));
}

} // namespace

void TestTagText::aTagFitsByItsCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fits");
    QTest::newRow("64 letters") << letters(64) << true;
    QTest::newRow("65 letters") << letters(65) << false;
    QTest::newRow("62 letters and two emoji") << letters(62) + emoji() + emoji() << true;
    QTest::newRow("63 letters and two emoji") << letters(63) + emoji() + emoji() << false;
    QTest::newRow("64 emoji") << QString(emoji()).repeated(64) << true;
    // "İ" lower-cases to "i" and a combining dot: 40 become 80.
    QTest::newRow("40 dotted capital I") << QString(40, QChar(0x130)) << false;
    QTest::newRow("32 dotted capital I") << QString(32, QChar(0x130)) << true;
    QTest::newRow("blanks round 64 letters")
        << QStringLiteral("  ") + letters(64) + QStringLiteral("\t") << true;
}

void TestTagText::aTagFitsByItsCharacters()
{
    QFETCH(QString, typed);
    QFETCH(bool, fits);
    QCOMPARE(tagtext::fits(tagtext::kept(typed)), fits);
}

void TestTagText::aLongTextIsCutWhereACharacterEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString e = emoji();
    QTest::newRow("short") << QStringLiteral("office") << QStringLiteral("office");
    QTest::newRow("63 letters and two emoji") << letters(63) + e + e << letters(63) + e;
    QTest::newRow("63 letters and a flag")
        << letters(63) + QString::fromUcs4(U"\U0001F1EE\U0001F1F9", 2) << letters(63);
    QTest::newRow("63 letters and a waving hand with a skin tone")
        << letters(63) + QString::fromUcs4(U"\U0001F44B\U0001F3FD", 2) << letters(63);
    QTest::newRow("63 letters and an accented e") << letters(63) + QStringLiteral("e\u0301x") << letters(63);
    QTest::newRow("40,000 letters") << letters(40000) << letters(64);
}

void TestTagText::aLongTextIsCutWhereACharacterEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(tagtext::fittingStart(text, answerlimits::tagLength), kept);
}

QTEST_MAIN(TestTagText)
#include "tst_tagtext.moc"
