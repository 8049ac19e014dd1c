/*
 * Qt Test cases for Lens and CustomLens. One data-driven pair checks each text of the five
 * built-in lenses by position in Lens::builtIns(), and a second case fixes their order and which
 * of them ask for an occasion or have no prompt. Another data-driven pair turns a CustomLens row
 * into a Lens and shows how the raw tone and kind texts map, fallbacks included. The last case
 * uses a manual clock to show that a record's Lens value follows its fields and not the time it is
 * read.
 */
#include "base/clock.h"
#include "model/customlens.h"
#include "model/lens.h"

#include <QTest>

// Each slot ending in _data feeds the slot of the same name without that suffix, and that slot
// runs once per row.
class TestLens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builtInTexts_data();
    void builtInTexts();
    void builtInsInOrderOnlyPlannerAsksOnlyPaletteEmpty();
    void customLensToLens_data();
    void customLensToLens();
    void lensValueFollowsTheRecord();
};

void TestLens::builtInTexts_data()
{
    // Each row holds the expected texts for the built-in at position index; tone and kind are
    // compared as their raw strings.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tagline");
    QTest::addColumn<QString>("blurb");
    QTest::addColumn<QString>("knows");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("asksForOccasion");

    // The index column must match the lens's position, and
    // builtInsInOrderOnlyPlannerAsksOnlyPaletteEmpty pins the same order, so a reorder has to
    // change both.
    QTest::newRow("colorist")
        << 0 << "colorist"
        << "The Colorist"
        << "Builds outfits from colours that go together"
        << "Looks at the colours of your pieces and builds an outfit from ones that go together."
        << "Colour"
        << "peach"
        << "paintpalette"
        << "outfit"
        << QString::fromUtf8("You are a colourist. Build one complete look from the closet where the colours "
                             "work together by "
                             "colour theory \xe2\x80\x94 a warm triad, a tonal run, or a complementary pair. "
                             "Explain the harmony "
                             "in the note. Then suggest two alternate looks with a different harmony each.")
        << false;
    QTest::newRow("minimalist")
        << 1 << "minimalist"
        << "The Minimalist"
        << "Suggests pieces you could remove"
        << "Finds near-duplicates, pieces outside your main colours, and pieces that are hard to pair."
        << "Editing down"
        << "ink"
        << "scissors"
        << "edit"
        << "You are a wardrobe editor. Pick two to four pieces the owner could let go of: near-duplicates of "
           "each "
           "other, pieces that drift off the closet's dominant palette, or pieces that don't combine with "
           "anything "
           "else. Give each a short, kind reason and a flag."
        << false;
    QTest::newRow("curator")
        << 2 << "curator"
        << "The Curator"
        << "Picks a small set of pieces that combine well"
        << "Picks six to ten pieces that can be worn together in many combinations, and shows three outfits "
           "from "
           "them."
        << "Capsule wardrobe"
        << "denim"
        << "square.stack"
        << "capsule"
        << QString::fromUtf8(
               "You are a capsule curator. Choose a tight set of six to ten pieces that mix in almost "
               "any direction \xe2\x80\x94 neutral grounds, one or two layers, a couple of bottoms. "
               "Then show three ways they combine into looks.")
        << false;
    QTest::newRow("planner")
        << 3 << "planner"
        << "The Planner"
        << "Builds an outfit for an occasion"
        << "You type the occasion. It builds an outfit for that occasion and the current season."
        << "Occasion & season"
        << "honey"
        << "cloud.sun"
        << "outfit"
        << "You are a day planner. Dress the owner for the occasion and season given. Pick one complete look "
           "that "
           "suits the setting and the temperature, and explain why in the note. Add one alternate for if "
           "conditions change."
        << true;
    // The palette lens is the row with an empty prompt and the only one with no prompt text.
    QTest::newRow("palette") << 4 << "palette"
                             << "Your palette"
                             << "Shows the colour families of your pieces"
                             << "Counts your pieces by colour family and shows how many are in each."
                             << "Colour families"
                             << "sage"
                             << "swatchpalette"
                             << "palette"
                             << "" << false;
}

void TestLens::builtInTexts()
{
    QFETCH(int, index);
    // QList::at asserts on an out-of-range index in debug builds, so a new row needs a matching
    // built-in.
    const Lens &lens = Lens::builtIns().at(index);
    QTEST(lens.id, "id");
    QTEST(lens.name, "name");
    QTEST(lens.tagline, "tagline");
    QTEST(lens.blurb, "blurb");
    QTEST(lens.knows, "knows");
    // tone and kind are enums; rawValue turns them into the lower-case text the rows hold.
    QTEST(tone::rawValue(lens.tone), "tone");
    QTEST(lens.icon, "icon");
    QTEST(resultkind::rawValue(lens.kind), "kind");
    QTEST(lens.prompt, "prompt");
    QTEST(lens.asksForOccasion, "asksForOccasion");
    // No built-in is marked custom; customLensToLens checks the opposite for a record.
    QVERIFY(!lens.isCustom);
}

void TestLens::builtInsInOrderOnlyPlannerAsksOnlyPaletteEmpty()
{
    // Collecting ids rather than counting makes a failure show which lens broke the rule.
    QStringList ids, asking, emptyBriefs;
    for (const Lens &lens : Lens::builtIns()) {
        ids << lens.id;
        if (lens.asksForOccasion)
            asking << lens.id;
        if (lens.prompt.isEmpty())
            emptyBriefs << lens.id;
    }
    // The braced list is wrapped in parentheses because its commas would otherwise split the macro
    // arguments.
    QCOMPARE(ids, (QStringList{"colorist", "minimalist", "curator", "planner", "palette"}));
    QCOMPARE(asking, QStringList{"planner"});
    QCOMPARE(emptyBriefs, QStringList{"palette"});
}

void TestLens::customLensToLens_data()
{
    // toneRaw and kindRaw are the stored texts; tone and kind are the raw values the resulting
    // Lens should carry.
    QTest::addColumn<QString>("toneRaw");
    QTest::addColumn<QString>("kindRaw");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QString>("kind");

    QTest::newRow("known tone and kind") << "honey"
                                         << "capsule"
                                         << "honey"
                                         << "capsule";
    QTest::newRow("ink and palette") << "ink"
                                     << "palette"
                                     << "ink"
                                     << "palette";
    // Tone matching is case-sensitive, so "Honey" falls back to sage, while the valid kind in the
    // same row is kept.
    QTest::newRow("capitalised tone, edit") << "Honey"
                                            << "edit"
                                            << "sage"
                                            << "edit";
    // An empty tone falls back to sage and a capitalised kind to outfit, so each field falls back
    // on its own.
    QTest::newRow("empty tone, capitalised kind") << ""
                                                  << "Edit"
                                                  << "sage"
                                                  << "outfit";
    QTest::newRow("unknown texts") << "teal"
                                   << "lookbook"
                                   << "sage"
                                   << "outfit";
}

void TestLens::customLensToLens()
{
    QFETCH(QString, toneRaw);
    QFETCH(QString, kindRaw);
    // The braced lower-case UUID comes out as an upper-case id without braces, as the first
    // comparison shows.
    const QUuid id = QUuid::fromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
    // The third text fills both blurb and prompt, while knows is always the fixed "Custom"
    // whatever the row holds.
    const CustomLens record(CustomLens::Row{id, "Rainy days", "Dry and warm", "Dress me for rain.", toneRaw,
                                            "cloud.rain", kindRaw, QDateTime::currentDateTimeUtc()});
    const Lens lens = record.lens();
    QCOMPARE(lens.id, QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    QCOMPARE(lens.name, QStringLiteral("Rainy days"));
    QCOMPARE(lens.tagline, QStringLiteral("Dry and warm"));
    QCOMPARE(lens.blurb, QStringLiteral("Dress me for rain."));
    QCOMPARE(lens.prompt, QStringLiteral("Dress me for rain."));
    QCOMPARE(lens.knows, QStringLiteral("Custom"));
    QCOMPARE(lens.icon, QStringLiteral("cloud.rain"));
    QTEST(tone::rawValue(lens.tone), "tone");
    QTEST(resultkind::rawValue(lens.kind), "kind");
    QVERIFY(lens.isCustom);
    // A custom lens built from a row does not ask for an occasion, unlike the planner built-in.
    QVERIFY(!lens.asksForOccasion);
}

void TestLens::lensValueFollowsTheRecord()
{
    // With the manual clock in scope, createdAt is expected to equal its now(), which makes an
    // exact comparison possible.
    ManualClock clock;
    ScopedClock scoped(&clock);
    // This constructor takes tone and kind as enums and stores their raw texts, and it generates a
    // non-null id.
    CustomLens record("Weekend", "Easy pieces", "Keep it easy.", Tone::Peach, "sun.max", ResultKind::Capsule);
    QCOMPARE(record.createdAt(), clock.now());
    QCOMPARE(record.toneRaw(), QStringLiteral("peach"));
    QCOMPARE(record.kindRaw(), QStringLiteral("capsule"));
    QVERIFY(!record.id().isNull());

    const Lens first = record.lens();
    // Moving the clock between two lens() calls shows the Lens value holds nothing that changes
    // with time: both compare and hash equal.
    clock.advance(60'000);
    const Lens second = record.lens();
    QCOMPARE(first, second);
    QCOMPARE(qHash(first), qHash(second));

    // A rename changes the Lens value but not its id, which comes from the record's UUID.
    record.setName("Weekends");
    const Lens renamed = record.lens();
    QVERIFY(renamed != first);
    QCOMPARE(renamed.id, first.id);
}

QTEST_GUILESS_MAIN(TestLens)
#include "tst_lens.moc"
