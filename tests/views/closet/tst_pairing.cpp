/*
 * Table-driven tests of pairing::pairScore and pairing::pairings, built from Spec rows that make
 * turns into Garment objects. Each garment's creation time is a fixed base plus a number of
 * minutes, so "newest" is set by the test alone. score checks the number given for one shown piece
 * and one candidate. pairings feeds a candidate list ordered newest first and compares the names
 * that come back in order. A last test puts the shown piece itself and a piece with an unreadable
 * stored category among the candidates.
 */
#include "model/garment.h"
#include "views/closet/pairing.h"

#include <QTest>

namespace {

// A fixed UTC instant keeps creation times, and so every newest-first tie-break, the same on every
// run.
const QDateTime base = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// Reference colours of the families.
const QString sage = QStringLiteral("#6f8a4e");
const QString denim = QStringLiteral("#6a8bab");
const QString peach = QStringLiteral("#e8a88b");
const QString honey = QStringLiteral("#efc46f");
const QString cream = QStringLiteral("#e8dbbf");
const QString ink = QStringLiteral("#2a2620");

// Data rows use brace lists that fill the constructor in order: name, category, colours, tags,
// seasons, status; unset fields default to Bottoms, empty lists and status "ready".
struct Spec
{
    Spec(QString name = {}, GarmentCategory category = GarmentCategory::Bottoms, QStringList colors = {},
         QStringList tags = {}, QStringList seasons = {}, QString status = QStringLiteral("ready"))
        : name(std::move(name)), category(category), colors(std::move(colors)), tags(std::move(tags)),
          seasons(std::move(seasons)), status(std::move(status))
    {}
    QString name;
    GarmentCategory category;
    QStringList colors;
    QStringList tags;
    QStringList seasons;
    QString status;
};

// The material is always "Cotton" and the other strings are empty. Seasons are passed before tags
// in this call, so keep that order if the call is edited. The creation time is base plus 60 *
// minutes seconds.
GarmentPtr make(const Spec &s, int minutes = 0)
{
    return std::make_shared<Garment>(s.name, QStringLiteral("Cotton"), QString(), s.category, s.colors,
                                     s.seasons, s.tags, std::nullopt, base.addSecs(60 * minutes), s.status,
                                     QString());
}

} // namespace

// These declarations let Spec and QList<Spec> be used as QTest columns and read back with QFETCH.
Q_DECLARE_METATYPE(Spec)
Q_DECLARE_METATYPE(QList<Spec>)

class TestPairing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void score_data();
    void score();
    void pairings_data();
    void pairings();
    void theShownPieceIsNeverItsOwnPair();
};

void TestPairing::score_data()
{
    QTest::addColumn<Spec>("shown");
    QTest::addColumn<Spec>("candidate");
    QTest::addColumn<int>("expected");

    const Spec top{QStringLiteral("shown"), GarmentCategory::Tops};
    // Takes a copy and replaces colours, tags and seasons together, so any list left out becomes
    // empty rather than keeping the copied value.
    auto with = [](Spec s, QStringList colors, QStringList tags = {}, QStringList seasons = {}) {
        s.colors = std::move(colors);
        s.tags = std::move(tags);
        s.seasons = std::move(seasons);
        return s;
    };
    const Spec other{QStringLiteral("other")};

    // Colour alone gives 1 for the same family and 2 when the shown colour lists the candidate's;
    // the next rows show that listing goes one way only.
    QTest::newRow("same family") << with(top, {sage}) << with(other, {sage}) << 1;
    QTest::newRow("sage lists denim") << with(top, {sage}) << with(other, {denim}) << 2;
    QTest::newRow("denim does not list sage") << with(top, {denim}) << with(other, {sage}) << 0;
    QTest::newRow("honey lists sage") << with(top, {honey}) << with(other, {sage}) << 2;
    QTest::newRow("sage does not list honey") << with(top, {sage}) << with(other, {honey}) << 0;
    QTest::newRow("ink lists peach") << with(top, {ink}) << with(other, {peach}) << 2;
    QTest::newRow("peach does not list ink") << with(top, {peach}) << with(other, {ink}) << 0;
    QTest::newRow("cream lists ink") << with(top, {cream}) << with(other, {ink}) << 2;
    // Only the first colour is compared: honey against peach gives 0, though both carry sage
    // second.
    QTest::newRow("only the main colour counts")
        << with(top, {honey, sage}) << with(other, {peach, sage}) << 0;
    // With no colours the shown piece reads as sage, and sage lists denim, so the score is 2.
    QTest::newRow("no colours reads as sage") << with(top, {}) << with(other, {denim}) << 2;
    QTest::newRow("unreadable colour reads as sage")
        << with(top, {QStringLiteral("olive-ish")}) << with(other, {sage}) << 1;

    // Sage against honey gives 0 for colour (see "sage does not list honey"); the shared office
    // and cozy tags give 1 each, so 0 + 2 = 2.
    QTest::newRow("each shared tag adds one")
        << with(top, {sage}, {QStringLiteral("office"), QStringLiteral("cozy")})
        << with(other, {honey}, {QStringLiteral("cozy"), QStringLiteral("office"), QStringLiteral("linen")})
        << 2;
    // Tags match only with identical letter case, so "cozy" and "Cozy" share nothing.
    QTest::newRow("letter case keeps tags apart")
        << with(top, {sage}, {QStringLiteral("cozy")}) << with(other, {honey}, {QStringLiteral("Cozy")}) << 0;
    // The candidate's duplicate "cozy" still adds only 1.
    QTest::newRow("a tag carried twice counts once")
        << with(top, {sage}, {QStringLiteral("cozy")})
        << with(other, {honey}, {QStringLiteral("cozy"), QStringLiteral("cozy")}) << 1;
    QTest::newRow("one shared season")
        << with(top, {sage}, {}, {QStringLiteral("winter")})
        << with(other, {honey}, {}, {QStringLiteral("winter"), QStringLiteral("spring")}) << 1;
    // Seasons add at most 1, however many are shared.
    QTest::newRow("two shared seasons still add one")
        << with(top, {sage}, {}, {QStringLiteral("winter"), QStringLiteral("autumn")})
        << with(other, {honey}, {}, {QStringLiteral("autumn"), QStringLiteral("winter")}) << 1;
    // 4 = 2 for colour (sage lists cream) + 1 for the office tag + 1 for spring.
    QTest::newRow("everything at once")
        << with(top, {sage}, {QStringLiteral("office")}, {QStringLiteral("spring")})
        << with(other, {cream}, {QStringLiteral("office")}, {QStringLiteral("spring")}) << 4;
}

void TestPairing::score()
{
    QFETCH(Spec, shown);
    QFETCH(Spec, candidate);
    QFETCH(int, expected);
    const GarmentPtr piece = make(candidate);
    // The returned Scored must hold the very candidate pointer that was passed in, not a copy.
    const pairing::Scored s = pairing::pairScore(*make(shown), piece);
    QCOMPARE(s.piece, piece);
    QCOMPARE(s.score, expected);
}

void TestPairing::pairings_data()
{
    QTest::addColumn<Spec>("shown");
    // Newest first, as the page's query gives them.
    QTest::addColumn<QList<Spec>>("all");
    QTest::addColumn<QStringList>("expected");

    using C = GarmentCategory;
    // A sage top tagged office in spring; most rows below score candidates against it.
    const Spec shown{
        QStringLiteral("shown"), C::Tops, {sage}, {QStringLiteral("office")}, {QStringLiteral("spring")}};

    QTest::newRow("complement one way only")
        << shown << QList<Spec>{{QStringLiteral("jeans"), C::Bottoms, {denim}}} << QStringList{"jeans"};
    // A denim shown piece does not list sage, so the skirt scores 0 and is dropped.
    QTest::newRow("the other way finds nothing")
        << Spec{QStringLiteral("shown"), C::Tops, {denim}}
        << QList<Spec>{{QStringLiteral("skirt"), C::Bottoms, {sage}}} << QStringList{};
    // The twin top would score 4 (cream 2 + office + spring), but it is dropped because it shares
    // the Tops category; the sage coat scores 1.
    QTest::newRow("same category left out however high")
        << shown
        << QList<Spec>{{QStringLiteral("twin top"),
                        C::Tops,
                        {cream},
                        {QStringLiteral("office")},
                        {QStringLiteral("spring")}},
                       {QStringLiteral("coat"), C::Outer, {sage}}}
        << QStringList{"coat"};
    // Processing, review and error are all left out; "archived" is not among the excluded statuses
    // and is kept.
    QTest::newRow("drafts left out, unknown status reads ready")
        << shown
        << QList<Spec>{{QStringLiteral("processing"),
                        C::Bottoms,
                        {denim},
                        {},
                        {},
                        QStringLiteral("processing")},
                       {QStringLiteral("review"), C::Bottoms, {denim}, {}, {}, QStringLiteral("review")},
                       {QStringLiteral("error"), C::Bottoms, {denim}, {}, {}, QStringLiteral("error")},
                       {QStringLiteral("archived"), C::Bottoms, {denim}, {}, {}, QStringLiteral("archived")}}
        << QStringList{"archived"};
    // Honey scores 0 from sage; the shared spring season alone lifts the second piece to 1.
    QTest::newRow("score 0 left out, a season alone is enough")
        << shown
        << QList<Spec>{{QStringLiteral("mustard"), C::Bottoms, {honey}},
                       {QStringLiteral("mustard in spring"),
                        C::Bottoms,
                        {honey},
                        {},
                        {QStringLiteral("spring")}}}
        << QStringList{"mustard in spring"};
    // Both score 1 for sharing the sage family; "newer" is listed first and so gets the later
    // creation time.
    QTest::newRow("ties keep newest first") << shown
                                            << QList<Spec>{{QStringLiteral("newer"), C::Bottoms, {sage}},
                                                           {QStringLiteral("older"), C::Outer, {sage}}}
                                            << QStringList{"newer", "older"};
    // Each name's digit is its score: b3 = denim 2 + office 1, e4 = cream 2 + office + spring. The
    // order comes out as e4 4, b3 3, then c2 and f2 at 2, with c2 first because it is newer. The
    // list is cut at four, so a1 and d1 (score 1) drop.
    QTest::newRow("four at most, best first, ties by newest")
        << shown
        << QList<Spec>{{QStringLiteral("a1"), C::Bottoms, {sage}},
                       {QStringLiteral("b3"), C::Bottoms, {denim}, {QStringLiteral("office")}},
                       {QStringLiteral("c2"), C::Outer, {peach}},
                       {QStringLiteral("d1"), C::Dresses, {sage}},
                       {QStringLiteral("e4"),
                        C::Dresses,
                        {cream},
                        {QStringLiteral("office")},
                        {QStringLiteral("spring")}},
                       {QStringLiteral("f2"), C::Outer, {cream}}}
        << QStringList{"e4", "b3", "c2", "f2"};
    // Ink scores 0 from sage, so nothing comes back.
    QTest::newRow("nothing above zero gives nothing")
        << shown << QList<Spec>{{QStringLiteral("ink trousers"), C::Bottoms, {ink}}} << QStringList{};
}

void TestPairing::pairings()
{
    QFETCH(Spec, shown);
    QFETCH(QList<Spec>, all);
    QFETCH(QStringList, expected);
    QList<GarmentPtr> pieces;
    // Minutes count down from the list size, so the first entry is newest: three specs get +3, +2
    // and +1 minutes.
    int minutes = int(all.size());
    for (const Spec &s : all)
        pieces << make(s, minutes--);
    QStringList names;
    for (const GarmentPtr &p : pairing::pairings(*make(shown), pieces))
        names << p->name();
    QCOMPARE(names, expected);
}

void TestPairing::theShownPieceIsNeverItsOwnPair()
{
    // The query holds the shown piece too; an unknown stored category reads
    // as tops and so is no pair for a top.
    const GarmentPtr shown = make({QStringLiteral("shown"), GarmentCategory::Tops, {sage}});
    const GarmentPtr odd = make({QStringLiteral("odd"), GarmentCategory::Bottoms, {sage}});
    // A category string outside the enum, set after construction, stands in for a value read from
    // storage.
    odd->setCategoryRaw(QStringLiteral("scarves"));
    const GarmentPtr skirt = make({QStringLiteral("skirt"), GarmentCategory::Bottoms, {sage}});
    // Only the skirt survives. The shown piece and "odd" both read as tops, so neither can pair
    // with a top.
    QCOMPARE(pairing::pairings(*shown, {shown, odd, skirt}), QList<GarmentPtr>{skirt});
}

// No widgets are created here, so the GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestPairing)
#include "tst_pairing.moc"
