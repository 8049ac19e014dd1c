// The wizard's reading of a lens description without a model, and of the
// model's own reading.
#include "stylist/genlensanalysis.h"
#include "views/lens/keywordscanner.h"
#include "views/lens/lensanalysis.h"

#include <QtTest>

// Registering ResultKind as a metatype is what lets it serve as a QTest column type in
// addColumn<ResultKind> and be fetched by QTEST.
Q_DECLARE_METATYPE(ResultKind)

namespace {
// Expected criterion lines. Rows compare them verbatim against what the analysis returns, so any
// change in wording there has to be repeated here.
const QString colour = QStringLiteral("Pair and group pieces by colour and harmony");
const QString category = QStringLiteral("Balance across tops, bottoms, outer and dresses");
const QString fabric = QStringLiteral("Favour the fabrics and weights you named");
const QString season = QStringLiteral("Match pieces to the right season");
const QString tags = QStringLiteral("Use the tags you've added");
const QString fallback = QStringLiteral("Choose from your whole closet to match your description");
// Expected blocked-ask texts: wear frequency, fit and calendar or weather, in that order.
const QString wearOften = QStringLiteral("Rank by how often you wear pieces");
const QString fit = QStringLiteral("Judge fit, size or how it flatters you");
const QString weather = QStringLiteral("Look at your calendar or the weather");

// Reduces each blocked entry to its ask text, keeping the order. Rows can then state blocked asks
// as a plain string list and leave the why and fix texts to a separate test.
QStringList asks(const LensAnalysis &a)
{
    QStringList out;
    for (const BlockedAsk &b : a.blocked)
        out << b.ask;
    return out;
}
} // namespace

class TestLensAnalysis : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void localAnalysis_data();
    void localAnalysis();
    void blockedAsksCarryTheirTexts();
    void suggestedName_data();
    void suggestedName();
    void scannerFindsWhatAPlainSearchFinds_data();
    void scannerFindsWhatAPlainSearchFinds();
    void modelReading_data();
    void modelReading();
};

// Each row pairs a description with the full expected reading. In every row the tagline equals the
// first expected criterion, including the fallback line when nothing else matched.
void TestLensAnalysis::localAnalysis_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("criteria");
    QTest::addColumn<QStringList>("blocked");
    QTest::addColumn<ResultKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tagline");

    QTest::newRow("office fits") << QStringLiteral("Monochrome office fits, mostly neutral and structured")
                                 << QStringList{colour, tags} << QStringList{fit} << ResultKind::Outfit
                                 << QStringLiteral("Office lines") << colour;
    QTest::newRow("summer capsule") << QStringLiteral("A lean summer capsule from my breeziest pieces")
                                    << QStringList{season} << QStringList{} << ResultKind::Capsule
                                    << QStringLiteral("Summer ease") << season;
    QTest::newRow("cottage-core") << QStringLiteral("Cottage-core weekends — earthy, soft, layered")
                                  << QStringList{category, tags} << QStringList{} << ResultKind::Capsule
                                  << QStringLiteral("Slow weekends") << category;
    // No name rule matches here, so the expected name is the first two space-separated words, each
    // given a capital letter. "most-worn" also raises the wear-frequency ask while the criteria
    // fall back to the whole-closet line.
    QTest::newRow("most-worn") << QStringLiteral("Pull my most-worn pieces into one go-to look")
                               << QStringList{fallback} << QStringList{wearOften} << ResultKind::Outfit
                               << QStringLiteral("Pull My") << fallback;
    QTest::newRow("pare back") << QStringLiteral("Pare back my closet") << QStringList{fallback}
                               << QStringList{} << ResultKind::Edit << QStringLiteral("The trim") << fallback;
    QTest::newRow("rain") << QStringLiteral("what to wear in the rain") << QStringList{fallback}
                          << QStringList{weather} << ResultKind::Outfit << QStringLiteral("What To")
                          << fallback;
    // Five rules match; four lines are kept, the tagline is the first.
    QTest::newRow("five rules") << QStringLiteral("colour tops linen winter brand")
                                << QStringList{colour, category, fabric, season} << QStringList{}
                                << ResultKind::Outfit << QStringLiteral("Cold-weather core") << colour;
    // Whitespace alone behaves like an empty description: no rule fires, the criteria fall back
    // and the default name is used.
    QTest::newRow("only spaces") << QStringLiteral("    ") << QStringList{fallback} << QStringList{}
                                 << ResultKind::Outfit << QStringLiteral("My lens") << fallback;
    // Upper-case input still hits the season and category rules, so keyword matching does not
    // depend on case.
    QTest::newRow("capitals") << QStringLiteral("WINTER LAYERS") << QStringList{category, season}
                              << QStringList{} << ResultKind::Outfit << QStringLiteral("Cold-weather core")
                              << category;
    // Beyond the examples: edit wins over capsule, and all five blocked asks in order.
    QTest::newRow("edit beats capsule")
        << QStringLiteral("declutter my travel capsule") << QStringList{fallback} << QStringList{}
        << ResultKind::Edit << QStringLiteral("My capsule") << fallback;
    // Each of the five blocked rules fires once, and the expected list fixes their output order
    // regardless of their order in the text. The name keeps the commas, since only spaces split
    // words.
    QTest::newRow("every blocked ask")
        << QStringLiteral("rain, size, journal, dormant, favourite") << QStringList{fallback}
        << QStringList{wearOften, QStringLiteral("Use when each piece was last worn"),
                       QStringLiteral("Read your outfit history"), fit, weather}
        << ResultKind::Outfit << QStringLiteral("Rain, Size,") << fallback;
}

// Checks every field of the local reading against the row.
void TestLensAnalysis::localAnalysis()
{
    QFETCH(QString, description);
    const LensAnalysis a = lensanalysis::localAnalysis(description);
    QTEST(a.criteria, "criteria");
    QTEST(asks(a), "blocked");
    QTEST(a.kind, "kind");
    QTEST(a.suggestedName, "name");
    QTEST(a.tagline, "tagline");
    // The standalone name function has to agree with the name inside the full analysis, so both
    // paths share one naming result.
    QCOMPARE(lensanalysis::suggestedName(description), a.suggestedName);
    // Same text, same reading.
    QCOMPARE(lensanalysis::localAnalysis(description), a);
}

// The ask rows compare only ask texts; this checks that the weather ask also carries its
// explanation and its suggested rewording.
void TestLensAnalysis::blockedAsksCarryTheirTexts()
{
    const LensAnalysis a = lensanalysis::localAnalysis(QStringLiteral("what to wear in the rain"));
    QCOMPARE(a.blocked.size(), 1);
    QCOMPARE(a.blocked[0].why, QStringLiteral("The app can't see your calendar or a forecast."));
    QCOMPARE(a.blocked[0].fix,
             QStringLiteral("Describe the occasion in words instead — “a dinner out, cool evening”."));
}

void TestLensAnalysis::suggestedName_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    // A null QString gets the same default name as a description of only spaces.
    QTest::newRow("empty") << QString() << QStringLiteral("My lens");
    QTest::newRow("one word") << QStringLiteral("linen") << QStringLiteral("Linen");
    // Only plain spaces split: a tab or a line break stays inside a piece.
    QTest::newRow("runs of spaces") << QStringLiteral("  linen   shirts and more")
                                    << QStringLiteral("Linen Shirts");
    // The tab and line break do not split, so "linen\tshirts\nand" counts as one piece and "more"
    // as the second.
    QTest::newRow("tab and line break")
        << QStringLiteral("linen\tshirts\nand more") << QStringLiteral("Linen\tshirts\nand More");
    // The rest of each word keeps its case; the first letter takes its full upper case.
    QTest::newRow("mixed case") << QStringLiteral("élan dU soir") << QStringLiteral("Élan DU");
    // Full upper-casing of ß gives two letters, so the first piece grows by one character.
    QTest::newRow("sharp s") << QStringLiteral("ßerlin greys") << QStringLiteral("SSerlin Greys");
    // Name rules are tried in order: office before summer.
    QTest::newRow("first rule wins") << QStringLiteral("summer desk days") << QStringLiteral("Office lines");
    // Plain substrings: "photo" holds "hot".
    QTest::newRow("inside a word") << QStringLiteral("photo day") << QStringLiteral("Summer ease");
}

void TestLensAnalysis::suggestedName()
{
    QFETCH(QString, description);
    QTEST(lensanalysis::suggestedName(description), "name");
}

// Each row is just a text. The expectation is computed in the test from a plain lower-cased
// substring search over every keyword.
void TestLensAnalysis::scannerFindsWhatAPlainSearchFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("nested and overlapping") << QStringLiteral("pink outfits from a photo shoot, go-to tones");
    QTest::newRow("shared prefixes") << QStringLiteral("newest oldest old new colour color");
    // Keywords broken up by spaces or other characters must not be found.
    QTest::newRow("keyword split by other text") << QStringLiteral("co lour, to p, fi t");
    QTest::newRow("dollar and apostrophe") << QStringLiteral("under $50, things I haven't worn");
    QTest::newRow("outside ASCII") << QStringLiteral(
        "ÜBER ＳＵＭＭＥＲ “linen” — 🧥coat ŞİZE");
    // The Kelvin sign lower-cases to k, the dotted capital I to i and a dot.
    QTest::newRow("kelvin and dotted i") << QStringLiteral("\u212Anit PİNK İnk");
    QTest::newRow("empty") << QString();
}

// Collects every keyword from the criteria rules, the blocked rules and the edit and capsule word
// lists. Each keyword gets its own bit, and the scanner's bit mask is compared with a reference
// search.
void TestLensAnalysis::scannerFindsWhatAPlainSearchFinds()
{
    QFETCH(QString, text);
    QStringList all;
    for (const auto &rule : lensanalysis::criteriaRules())
        all << rule.keywords;
    for (const auto &rule : lensanalysis::blockedRules())
        all << rule.keywords;
    all << lensanalysis::editWords() << lensanalysis::capsuleWords();
    // Duplicates are dropped so each distinct keyword takes one bit and the count stays within the
    // three scanners.
    all.removeDuplicates();
    // If the keyword lists ever grow to 192 or more, this fails before scanning. That keeps the
    // test to at most three 64-bit scanners.
    QVERIFY(all.size() < 64 * 3);
    // One group per keyword, in three scanners of up to 64 groups.
    const QString lowered = text.toLower();
    for (qsizetype from = 0; from < all.size(); from += 64) {
        // Chunks of 64 keep the bit index below 64, so the shift at the next step stays defined
        // for std::uint64_t.
        const QStringList part = all.mid(from, 64);
        QList<KeywordScanner::Keyword> keywords;
        for (int i = 0; i < part.size(); ++i)
            keywords.append({part[i], std::uint64_t(1) << i});
        // The result is read as a mask in which bit i is set when keyword i of this chunk occurs
        // in the text.
        const std::uint64_t found = KeywordScanner(keywords).scan(text);
        for (int i = 0; i < part.size(); ++i) {
            const bool expected = lowered.contains(part[i]);
            // On a mismatch the message names the keyword, what the scanner reported (the opposite
            // of expected) and what the plain search found.
            if (bool(found & (std::uint64_t(1) << i)) != expected)
                QFAIL(qPrintable(QStringLiteral("\"%1\" found %2, expected %3")
                                     .arg(part[i])
                                     .arg(!expected)
                                     .arg(expected)));
        }
    }
}

// The kind string is matched exactly and case-sensitively. Only "outfit", "edit" and "capsule" map
// to their kinds, and every other value, including an empty one, becomes Outfit.
void TestLensAnalysis::modelReading_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ResultKind>("expected");
    QTest::newRow("outfit") << QStringLiteral("outfit") << ResultKind::Outfit;
    QTest::newRow("edit") << QStringLiteral("edit") << ResultKind::Edit;
    QTest::newRow("capsule") << QStringLiteral("capsule") << ResultKind::Capsule;
    // A custom lens is never a palette: the review would show one shape and save another.
    QTest::newRow("palette") << QStringLiteral("palette") << ResultKind::Outfit;
    QTest::newRow("capitalised") << QStringLiteral("Outfit") << ResultKind::Outfit;
    QTest::newRow("Edit is not edit") << QStringLiteral("Edit") << ResultKind::Outfit;
    QTest::newRow("other word") << QStringLiteral("look") << ResultKind::Outfit;
    QTest::newRow("empty") << QString() << ResultKind::Outfit;
}

// Feeds the model's reading with values the local analysis would never produce. Only the kind may
// be changed by fromModel.
void TestLensAnalysis::modelReading()
{
    QFETCH(QString, kind);
    GenLensAnalysis generated;
    // Five unsorted criteria check that fromModel neither caps them at four like the local reading
    // nor reorders them.
    generated.criteria = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"),
                          QStringLiteral("e")};
    // Two identical asks check that repeated entries are kept rather than merged.
    generated.blocked = {{QStringLiteral("ask"), QStringLiteral("why"), QStringLiteral("fix")},
                         {QStringLiteral("ask"), QStringLiteral("why"), QStringLiteral("fix")}};
    generated.kind = kind;
    // Surrounding spaces check that the name is not trimmed, and the null tagline checks that no
    // fallback is filled in.
    generated.suggestedName = QStringLiteral(" Named ");
    generated.tagline = QString();
    const LensAnalysis a = lensanalysis::fromModel(generated);
    QTEST(a.kind, "expected");
    // Everything else as the model gave it: five criteria, repeated asks, untrimmed texts.
    QCOMPARE(a.criteria, generated.criteria);
    QCOMPARE(a.blocked.size(), 2);
    QCOMPARE(a.blocked[1], (BlockedAsk{QStringLiteral("ask"), QStringLiteral("why"), QStringLiteral("fix")}));
    QCOMPARE(a.suggestedName, QStringLiteral(" Named "));
    QCOMPARE(a.tagline, QString());
}

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLensAnalysis)
#include "tst_lensanalysis.moc"
