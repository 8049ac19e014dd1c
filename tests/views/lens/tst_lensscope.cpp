/*
 * Checks LensScope, which takes a closet of garments, keeps only the ready ones and narrows them
 * by chosen tags, chosen categories and left-out ids into the pieces a lens run reads. The helpers
 * build closets with fresh ids and rising add times. Each test calls setPieces first, then toggles
 * or sets the scope, then reads counts, summary text, tag chips or the Run gate.
 * lastRunIsTheLatest checks the free lensscope::lastRun over stored runs.
 */
#include "model/garment.h"
#include "model/lens.h"
#include "views/lens/lensscope.h"

#include <QTest>

// The lens page's scope: which pieces a run reads, what the page says about
// them and whether Run may start.
class TestLensScope : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scopeLineExample();
    void gateRows_data();
    void gateRows();
    void occasionNeedsAWord_data();
    void occasionNeedsAWord();
    void tagsByFrequencyOrder();
    void collapsedTags_data();
    void collapsedTags();
    void moreAndFewer();
    void resetKeepsShowAll();
    void exclusionsOutsideTheScopeNarrowNothing();
    void categoriesOfTheCloset();
    void nounFollowsTheReadyPieces_data();
    void nounFollowsTheReadyPieces();
    void lastRunIsTheLatest();
};

namespace {

// Counts every piece made in the process and is never reset, so each new piece's addedAt is one
// minute later than the piece before it, across all tests.
int g_minute = 0;

// Builds one garment with a fresh uuid. Status defaults to "ready"; other statuses such as
// "review" or "processing" make pieces the scope does not count.
GarmentPtr piece(const QString &name, GarmentCategory category = GarmentCategory::Tops, QStringList tags = {},
                 const QString &status = QStringLiteral("ready"))
{
    Garment::Row row;
    row.id = QUuid::createUuid();
    row.name = name;
    row.material = QStringLiteral("Cotton");
    row.categoryRaw = garmentcategory::rawValue(category);
    row.tags = std::move(tags);
    // Fixed base time plus 60 s per piece so far: the third piece made gets the base plus 180 s.
    row.addedAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addSecs(60 * ++g_minute);
    row.statusRaw = status;
    return std::make_shared<Garment>(row);
}

// Makes `count` ready pieces named "Piece 0", "Piece 1", … that share one category and one tag
// list.
QList<GarmentPtr> pieces(int count, GarmentCategory category = GarmentCategory::Tops, QStringList tags = {})
{
    QList<GarmentPtr> out;
    for (int i = 0; i < count; ++i)
        out.append(piece(QStringLiteral("Piece %1").arg(i), category, tags));
    return out;
}

// Finds a built-in lens by exact id. An unknown id gives a default-constructed Lens.
Lens builtIn(const QString &id)
{
    for (const Lens &lens : Lens::builtIns())
        if (lens.id == id)
            return lens;
    return {};
}

// `count` distinct tags t01…, tag k on (count + 1 - k) pieces, so the
// frequency order is t01, t02, …
QList<GarmentPtr> taggedCloset(int count)
{
    QList<GarmentPtr> out;
    for (int p = 0; p < count; ++p) {
        QStringList tags;
        // Piece p gets t01 up to t(count - p). With count 3: P0 has t01–t03, P1 has t01–t02 and P2
        // has t01, so t01 is on three pieces and t03 on one.
        for (int k = 1; k <= count - p; ++k)
            tags.append(QStringLiteral("t%1").arg(k, 2, 10, QLatin1Char('0')));
        out.append(piece(QStringLiteral("P%1").arg(p), GarmentCategory::Tops, tags));
    }
    return out;
}

// Builds the same padded names from plain numbers, so test rows can name tags by number.
QStringList tagNames(std::initializer_list<int> numbers)
{
    QStringList out;
    for (int n : numbers)
        out.append(QStringLiteral("t%1").arg(n, 2, 10, QLatin1Char('0')));
    return out;
}

} // namespace

// Ready count: 3 + 3 + 1 + 1 + 12 = 20. Work top has only one tag and Work trousers are bottoms,
// so neither is in scope. That leaves 6, and leaving out closet.at(4) (Coat 1) leaves 5. Tags are
// listed sorted and categories as tops, outer, whichever was toggled first.
void TestLensScope::scopeLineExample()
{
    // Twenty ready pieces (and a draft that never counts); six carry both
    // tags and are tops or outer; one of those is left out.
    QList<GarmentPtr> closet;
    const QStringList both{QStringLiteral("work"), QStringLiteral("office")};
    for (int i = 0; i < 3; ++i)
        closet.append(piece(QStringLiteral("Top %1").arg(i), GarmentCategory::Tops, both));
    for (int i = 0; i < 3; ++i)
        closet.append(piece(QStringLiteral("Coat %1").arg(i), GarmentCategory::Outer, both));
    closet.append(piece(QStringLiteral("Work trousers"), GarmentCategory::Bottoms, both));
    closet.append(piece(QStringLiteral("Work top"), GarmentCategory::Tops, {QStringLiteral("work")}));
    closet += pieces(12, GarmentCategory::Dresses);
    closet.append(piece(QStringLiteral("Draft"), GarmentCategory::Tops, both, QStringLiteral("review")));

    LensScope scope;
    scope.setPieces(closet);
    QCOMPARE(scope.readyPieces().size(), 20);
    scope.toggleTag(QStringLiteral("work"));
    scope.toggleTag(QStringLiteral("office"));
    scope.toggleCategory(GarmentCategory::Outer);
    scope.toggleCategory(GarmentCategory::Tops);
    QCOMPARE(scope.scopedPieces().size(), 6);
    scope.setExcluded({closet.at(4)->id()});

    QCOMPARE(scope.runPieces().size(), 5);
    QCOMPARE(scope.scopeSummary(),
             std::optional<QString>(QStringLiteral(
                 "5 of 20 pieces \u00b7 tagged office, work \u00b7 tops, outer \u00b7 1 left out")));
    // summaryLine carries only the count part of the fuller scopeSummary.
    QCOMPARE(scope.summaryLine(), QStringLiteral("5 of 20 pieces"));
    QVERIFY(scope.isNarrowed());
    // The run reads the pieces in closet order.
    QCOMPARE(scope.runPieces().first(), closet.at(0));
}

// Each row gives a lens, model state, closet size, how many of its pieces are left out, and the
// expected gate result and text. An empty message means no gate.
void TestLensScope::gateRows_data()
{
    QTest::addColumn<QString>("lens");
    QTest::addColumn<bool>("modelReady");
    QTest::addColumn<int>("readyPieces");
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<bool>("canRun");
    QTest::addColumn<QString>("message");

    const QString notReady = ModelState::notEligible().statusText();
    // With an outfit lens, the model's own status text wins over the one-piece message.
    QTest::newRow("outfit, model not ready, one piece: the model's text")
        << "colorist" << false << 1 << 0 << false << notReady;
    QTest::newRow("outfit, model not ready, enough pieces")
        << "colorist" << false << 5 << 0 << false << notReady;
    QTest::newRow("model ready, one ready piece")
        << "minimalist" << true << 1 << 0 << false
        << "Add at least two pieces to your closet before running this lens.";
    // Three ready but two left out: the text asks to leave pieces in rather than to add them.
    QTest::newRow("model ready, narrowed to one")
        << "curator" << true << 3 << 2 << false << "Leave at least two pieces in to run this lens.";
    QTest::newRow("model ready, two in") << "curator" << true << 3 << 1 << true << QString();
    // Palette runs with the model not ready and a single piece. Its only gate is having at least
    // one piece in, even for an empty closet.
    QTest::newRow("palette, model not ready, one piece runs")
        << "palette" << false << 1 << 0 << true << QString();
    QTest::newRow("palette, every piece left out")
        << "palette" << false << 2 << 2 << false << "Leave at least one piece in.";
    QTest::newRow("palette, empty closet")
        << "palette" << true << 0 << 0 << false << "Leave at least one piece in.";
}

void TestLensScope::gateRows()
{
    QFETCH(QString, lens);
    QFETCH(bool, modelReady);
    QFETCH(int, readyPieces);
    QFETCH(int, leftOut);
    QFETCH(bool, canRun);
    QFETCH(QString, message);

    // Left-out pieces are the first `leftOut` of the closet.
    const QList<GarmentPtr> closet = pieces(readyPieces);
    LensScope scope;
    scope.setPieces(closet);
    QSet<QUuid> excluded;
    for (int i = 0; i < leftOut; ++i)
        excluded.insert(closet.at(i)->id());
    scope.setExcluded(excluded);
    const ModelState state =
        modelReady ? ModelState::localReady(QStringLiteral("qwen")) : ModelState::notEligible();
    QCOMPARE(scope.canRun(builtIn(lens), state, QString()), canRun);
    // gateMessage and blockedReason give the same text in every row here.
    QCOMPARE(scope.gateMessage(builtIn(lens), state).value_or(QString()), message);
    // Beside a disabled Run the same sentence stands.
    QCOMPARE(scope.blockedReason(builtIn(lens), state, QString()).value_or(QString()), message);
}

// Only spaces and tabs count as blank. A line break counts as text and lets Run start.
void TestLensScope::occasionNeedsAWord_data()
{
    QTest::addColumn<QString>("occasion");
    QTest::addColumn<bool>("canRun");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("spaces and tabs") << " \t  " << false;
    QTest::newRow("a line break is text") << " \n " << true;
    QTest::newRow("a word") << "  Picnic " << true;
}

void TestLensScope::occasionNeedsAWord()
{
    QFETCH(QString, occasion);
    QFETCH(bool, canRun);
    LensScope scope;
    scope.setPieces(pieces(3));
    const Lens planner = builtIn(QStringLiteral("planner"));
    QVERIFY(planner.asksForOccasion);
    // The occasion is only passed to canRun and blockedReason, not to gateMessage.
    QCOMPARE(scope.canRun(planner, ModelState::available(), occasion), canRun);
    // A missing occasion is no gate of the closet or the model, but the
    // disabled Run still says what it waits for.
    QVERIFY(!scope.gateMessage(planner, ModelState::available()));
    QCOMPARE(scope.blockedReason(planner, ModelState::available(), occasion),
             canRun ? std::nullopt : std::optional<QString>(LensScope::occasionMissingText()));
}

// The tag list counts ready pieces only, so "gone" on the processing piece never appears. A tag
// repeated on one piece counts once: work is on A and B. The Office/office tie comes out opposite
// to the order on piece C.
void TestLensScope::tagsByFrequencyOrder()
{
    LensScope scope;
    scope.setPieces(
        {piece("A", GarmentCategory::Tops, {"work", "work"}), piece("B", GarmentCategory::Tops, {"work"}),
         piece("C", GarmentCategory::Tops, {"office", "Office"}),
         piece("D", GarmentCategory::Tops, {"gone", "gone", "gone"}, QStringLiteral("processing"))});
    QCOMPARE(scope.tagsByFrequency(), (QStringList{"work", "Office", "office"}));
    // Tags compare exactly: "office" chosen does not take "Office".
    scope.toggleTag(QStringLiteral("office"));
    // Only piece C carries "office".
    QCOMPARE(scope.scopedPieces().size(), 1);
}

// Eight tags show by default. A chosen tag past the eighth is added to the visible list, and the
// chip counts the rest. Eleven tags with t10 chosen show nine and hide t09 and t11, giving "+2
// more". When nothing is hidden there is no chip.
void TestLensScope::collapsedTags_data()
{
    QTest::addColumn<int>("tags");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("moreChip");

    QTest::newRow("twelve, none chosen")
        << 12 << QList<int>{} << tagNames({1, 2, 3, 4, 5, 6, 7, 8}) << "+4 more";
    QTest::newRow("eleven, the tenth chosen")
        << 11 << QList<int>{10} << tagNames({1, 2, 3, 4, 5, 6, 7, 8, 10}) << "+2 more";
    QTest::newRow("ten, the ninth chosen")
        << 10 << QList<int>{9} << tagNames({1, 2, 3, 4, 5, 6, 7, 8, 9}) << "+1 more";
    QTest::newRow("exactly eight: no extra chip")
        << 8 << QList<int>{} << tagNames({1, 2, 3, 4, 5, 6, 7, 8}) << QString();
    QTest::newRow("nine, the ninth chosen: nothing hidden")
        << 9 << QList<int>{9} << tagNames({1, 2, 3, 4, 5, 6, 7, 8, 9}) << QString();
}

void TestLensScope::collapsedTags()
{
    QFETCH(int, tags);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, visible);
    QFETCH(QString, moreChip);
    LensScope scope;
    scope.setPieces(taggedCloset(tags));
    for (int n : chosen)
        scope.toggleTag(tagNames({n}).first());
    QCOMPARE(scope.visibleTags(), visible);
    QCOMPARE(scope.moreChipLabel().value_or(QString()), moreChip);
}

// With show-all on, the chip switches to "Fewer" and all twelve tags are visible. Toggling again
// returns to the first eight.
void TestLensScope::moreAndFewer()
{
    LensScope scope;
    scope.setPieces(taggedCloset(12));
    QCOMPARE(scope.moreChipLabel(), std::optional<QString>(QStringLiteral("+4 more")));
    scope.toggleShowAllTags();
    QCOMPARE(scope.visibleTags().size(), 12);
    QCOMPARE(scope.moreChipLabel(), std::optional<QString>(QStringLiteral("Fewer")));
    scope.toggleShowAllTags();
    QCOMPARE(scope.visibleTags().size(), 8);
}

// reset clears chosen tags, categories and exclusions but leaves show-all as it was, so all twelve
// pieces are back in the run.
void TestLensScope::resetKeepsShowAll()
{
    const QList<GarmentPtr> closet = taggedCloset(12);
    LensScope scope;
    scope.setPieces(closet);
    scope.toggleShowAllTags();
    scope.toggleTag(QStringLiteral("t01"));
    scope.toggleCategory(GarmentCategory::Tops);
    scope.setExcluded({closet.first()->id()});
    QVERIFY(scope.isNarrowed());
    scope.reset();
    QVERIFY(!scope.isNarrowed());
    QVERIFY(scope.scopeTags().isEmpty());
    QVERIFY(scope.scopeCategories().isEmpty());
    QVERIFY(scope.excluded().isEmpty());
    QVERIFY(scope.showAllTags());
    QCOMPARE(scope.runPieces().size(), 12);
}

// An excluded id counts only while its piece is in scope. Unknown ids and pieces filtered out stay
// stored but do not narrow anything.
void TestLensScope::exclusionsOutsideTheScopeNarrowNothing()
{
    const GarmentPtr coat = piece("Coat", GarmentCategory::Outer, {"warm"});
    const QList<GarmentPtr> closet{piece("Shirt", GarmentCategory::Tops, {"work"}), coat,
                                   piece("Tee", GarmentCategory::Tops, {"work"})};
    LensScope scope;
    scope.setPieces(closet);
    // A piece gone from the closet, left out earlier.
    scope.setExcluded({QUuid::createUuid()});
    QVERIFY(!scope.isNarrowed());
    QCOMPARE(scope.summaryLine(), QStringLiteral("All 3 pieces"));
    QVERIFY(!scope.scopeSummary());

    // The coat is left out, then the tag puts it outside the scope: the
    // exclusion stays but counts for nothing.
    scope.setExcluded({coat->id()});
    QCOMPARE(scope.leftOutCount(), 1);
    scope.toggleTag(QStringLiteral("work"));
    // The work tag puts the coat out of scope, so its exclusion counts for nothing and the summary
    // shows no "left out".
    QCOMPARE(scope.leftOutCount(), 0);
    QCOMPARE(scope.scopeSummary(),
             std::optional<QString>(QStringLiteral("2 of 3 pieces \u00b7 tagged work")));
    scope.toggleTag(QStringLiteral("work"));
    // Dropping the tag brings the coat back into scope and its stored exclusion counts again: 3 -
    // 1 = 2.
    QCOMPARE(scope.leftOutCount(), 1);
    QCOMPARE(scope.runPieces().size(), 2);
}

// Categories come from the ready pieces, listed once each: tops before dresses even though the
// dress is added first. Choosing every category present still counts as a scope, so the summary
// reads "3 of 3 pieces · tops, dresses".
void TestLensScope::categoriesOfTheCloset()
{
    LensScope scope;
    scope.setPieces({piece("Dress", GarmentCategory::Dresses), piece("Top", GarmentCategory::Tops),
                     piece("Unknown", GarmentCategory::Tops)});
    QCOMPARE(scope.availableCategories(),
             (QList<GarmentCategory>{GarmentCategory::Tops, GarmentCategory::Dresses}));
    scope.toggleCategory(GarmentCategory::Dresses);
    scope.toggleCategory(GarmentCategory::Tops);
    QCOMPARE(scope.scopeCategories(),
             (QList<GarmentCategory>{GarmentCategory::Tops, GarmentCategory::Dresses}));
    QCOMPARE(scope.scopeSummary(),
             std::optional<QString>(QStringLiteral("3 of 3 pieces \u00b7 tops, dresses")));
}

// The noun follows the ready count, not the count kept: one ready piece gives "piece" even in "0
// of 1 piece", while zero ready gives "pieces".
void TestLensScope::nounFollowsTheReadyPieces_data()
{
    QTest::addColumn<int>("ready");
    QTest::addColumn<bool>("leaveOneOut");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << 0 << false << "All 0 pieces";
    QTest::newRow("one") << 1 << false << "All 1 piece";
    QTest::newRow("one, left out") << 1 << true << "0 of 1 piece";
    QTest::newRow("two, one left out") << 2 << true << "1 of 2 pieces";
}

void TestLensScope::nounFollowsTheReadyPieces()
{
    QFETCH(int, ready);
    QFETCH(bool, leaveOneOut);
    QFETCH(QString, line);
    const QList<GarmentPtr> closet = pieces(ready);
    LensScope scope;
    scope.setPieces(closet);
    if (leaveOneOut)
        scope.setExcluded({closet.first()->id()});
    QCOMPARE(scope.summaryLine(), line);
}

// lastRun picks the run with the latest time for an exact lens id. Two curator runs share noon +
// 60 s, and the earlier one in the list ("later") wins. The id match is case-sensitive, so
// "Curator" finds nothing.
void TestLensScope::lastRunIsTheLatest()
{
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    const auto run = [](const QString &lens, const QDateTime &at, const QString &title) {
        LensResult r;
        r.title = title;
        // Each run stores only a title in its result JSON, which is what the test reads back
        // through result().
        return std::make_shared<LensRun>(lens, at, r.toJsonBytes());
    };
    const QList<LensRunPtr> runs{run("curator", noon, "first"), run("curator", noon.addSecs(60), "later"),
                                 run("colorist", noon.addSecs(120), "other"),
                                 run("curator", noon.addSecs(60), "same time, second")};
    QCOMPARE(lensscope::lastRun(runs, QStringLiteral("curator"))->result()->title, QStringLiteral("later"));
    QCOMPARE(lensscope::lastRun(runs, QStringLiteral("colorist"))->result()->title, QStringLiteral("other"));
    QVERIFY(!lensscope::lastRun(runs, QStringLiteral("Curator")));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestLensScope)
#include "tst_lensscope.moc"
