/*
 * Checks the text pieces lensbrief builds for a lens run. These are the season name for a date's
 * month, the season line with an optional occasion, the instructions that open with stylistPersona
 * and end with the brief, and the prompt that joins the season line, the closet listing and a
 * fixed closing request with blank lines between them. Each check compares exact strings, so any
 * change in wording or spacing shows up here.
 */
#include "stylist/lensbrief.h"
#include "stylist/stylistpersona.h"

#include <QTest>

class TestLensBrief : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void seasonByMonth_data();
    void seasonByMonth();
    void seasonLine_data();
    void seasonLine();
    void instructionsOpenWithPersona();
    void promptHoldsSeasonListingAndRequest();
};

void TestLensBrief::seasonByMonth_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("season");
    // December to February is winter, March to May spring, June to August summer, and September to
    // November fall.
    const char *expected[] = {"winter", "winter", "spring", "spring", "spring", "summer",
                              "summer", "summer", "fall",   "fall",   "fall",   "winter"};
    for (int m = 1; m <= 12; ++m)
        QTest::addRow("month %d", m) << m << QString::fromLatin1(expected[m - 1]);
}

void TestLensBrief::seasonByMonth()
{
    QFETCH(int, month);
    QFETCH(QString, season);
    // Year and day are held fixed, so only the month decides the season.
    QCOMPARE(lensbrief::season(QDate(2025, month, 15)), season);
}

void TestLensBrief::seasonLine_data()
{
    QTest::addColumn<std::optional<QString>>("occasion");
    QTest::addColumn<QString>("line");
    // A missing occasion, an empty one and one made only of spaces and tabs all give the bare
    // season line.
    QTest::newRow("none") << std::optional<QString>() << QStringLiteral("Today is in spring.");
    QTest::newRow("empty") << std::optional<QString>(QString()) << QStringLiteral("Today is in spring.");
    QTest::newRow("spaces and tabs") << std::optional<QString>(QStringLiteral("  \t "))
                                     << QStringLiteral("Today is in spring.");
    // Only spaces and tabs are blank; the text itself goes in untrimmed.
    QTest::newRow("line break is content") << std::optional<QString>(QStringLiteral("\n"))
                                           << QStringLiteral("Today is in spring. The occasion: \n.");
    // The occasion goes in as given: its leading space makes two spaces after the colon, and its
    // trailing space comes before the period.
    QTest::newRow("untrimmed") << std::optional<QString>(QStringLiteral(" Gallery opening "))
                               << QStringLiteral("Today is in spring. The occasion:  Gallery opening .");
}

void TestLensBrief::seasonLine()
{
    QFETCH(std::optional<QString>, occasion);
    QFETCH(QString, line);
    // A day in April, so every row's line starts with spring.
    QCOMPARE(lensbrief::seasonLine(QDate(2025, 4, 2), occasion), line);
}

void TestLensBrief::instructionsOpenWithPersona()
{
    // The instructions are the persona, a blank line, "Your brief: " and then the brief text
    // unchanged.
    QCOMPARE(lensbrief::instructions(QStringLiteral("Pick a look.")),
             stylistPersona() + QStringLiteral("\n\nYour brief: Pick a look."));
    QVERIFY(
        stylistPersona().startsWith(QStringLiteral("You are Threadwell, a wardrobe companion \u2014 warm,")));
    QVERIFY(stylistPersona().endsWith(QStringLiteral("closet list; never invent pieces.")));
}

void TestLensBrief::promptHoldsSeasonListingAndRequest()
{
    // The prompt is the season line, a blank line, the closet listing, another blank line, and the
    // fixed request.
    QCOMPARE(lensbrief::prompt(QStringLiteral("Today is in fall."),
                               QStringLiteral("Closet (2 pieces):\n#1 a\n#2 b")),
             QStringLiteral("Today is in fall.\n\nCloset (2 pieces):\n#1 a\n#2 b\n\n"
                            "Read the closet through your brief and answer in the structured form."));
}

QTEST_GUILESS_MAIN(TestLensBrief)
#include "tst_lensbrief.moc"
