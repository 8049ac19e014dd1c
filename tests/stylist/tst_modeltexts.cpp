// The persona, lens-analysis and photo-reading texts the model reads. They are
// typed out here in full (with the literal em dash) so a slip in either copy
// shows.
#include "stylist/lensanalysisprompt.h"
#include "stylist/photoreadprompt.h"
#include "stylist/stylistpersona.h"

#include <QTest>

namespace {
// The expected persona is kept as a raw UTF-8 byte array so the em dash is compared exactly as
// written; the lens and photo instruction checks below use it as their prefix.
const char persona[] =
    "You are Threadwell, a wardrobe companion — warm, calm, gently knowing, like a thoughtful friend with a "
    "good eye. Second person, sentence case, contractions welcome, no exclamation points, never lecture. You "
    "only ever reference garments by their number from the closet list; never invent pieces.";
}

class TestModelTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void persona();
    void lensAnalysis();
    void lensAnalysisKeepsDescriptionAsTyped_data();
    void lensAnalysisKeepsDescriptionAsTyped();
    void photoInstructions();
    void photoPrompts_data();
    void photoPrompts();
};

void TestModelTexts::persona()
{
    QCOMPARE(stylistPersona(), QString::fromUtf8(::persona));
    // Exactly one em dash is allowed, so a hyphen swapped in, or an extra dash in the source copy,
    // fails here even if the text otherwise reads the same.
    QCOMPARE(stylistPersona().count(QChar(0x2014)), 1);
}

void TestModelTexts::lensAnalysis()
{
    // The lens instructions are the persona, a blank line, then the fields held and not held per
    // piece.
    QCOMPARE(lensanalysisprompt::instructions(),
             QString::fromUtf8(::persona) +
                 QString::fromUtf8(
                     "\n\nYou are checking whether a lens the user describes can run on the data Threadwell "
                     "actually holds.\nFields held per piece: colour (and colour family), category "
                     "(tops/bottoms/outer/dresses), fabric, season, brand, the user's own tags, cost, date "
                     "added.\nNOT held: how often a piece is worn, when it was last worn, outfit history, "
                     "fit/size/measurements, the user's calendar or the weather."));
    // Pins the sampling temperature the lens analysis asks for.
    QCOMPARE(lensanalysisprompt::temperature, 0.4);
}

// The descriptions include quote marks, leading spaces and a trailing line break, to show that
// prompt() neither trims nor escapes what the user typed.
void TestModelTexts::lensAnalysisKeepsDescriptionAsTyped_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("plain") << QStringLiteral("Outfits for rainy days");
    QTest::newRow("quotes inside") << QStringLiteral("The \"quiet luxury\" look");
    QTest::newRow("padding and breaks") << QStringLiteral("  cosy weekend \n");
}

void TestModelTexts::lensAnalysisKeepsDescriptionAsTyped()
{
    QFETCH(QString, description);
    // The description sits between plain double quotes, so an embedded quote such as "quiet
    // luxury" stays unescaped inside them.
    QCOMPARE(
        lensanalysisprompt::prompt(description),
        QStringLiteral("The user wants a lens that does this:\n\"") + description +
            QStringLiteral("\"\n\nSplit the request into what the held fields can do and what they can't."));
}

void TestModelTexts::photoInstructions()
{
    // With a photo, the model is told to judge colours from the garment itself; without one, it
    // only converts a scan, so the two instructions share just the persona prefix.
    QCOMPARE(
        photoreadprompt::instructions(true),
        QString::fromUtf8(::persona) +
            QString::fromUtf8(
                "\n\nYou are looking at a photo of one garment. Describe it as a closet entry: what it is, "
                "its category, its own colours, likely fabric and a few style tags. Judge the colours from "
                "the garment itself — the background, a table, skin, a hanger or other clothes don't "
                "count."));
    QCOMPARE(
        photoreadprompt::instructions(false),
        QString::fromUtf8(::persona) +
            QStringLiteral("\n\nYou turn a computer-vision scan of a garment photo into a closet entry."));
    QCOMPARE(photoreadprompt::temperature, 0.3);
}

// Each row gives whether a photo goes along, the measured colours, the vision labels and the exact
// prompt expected.
void TestModelTexts::photoPrompts_data()
{
    QTest::addColumn<bool>("withPhoto");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("prompt");
    const QStringList colours{QStringLiteral("olive"), QStringLiteral("cream")};
    const QStringList labels{QStringLiteral("sweater"), QStringLiteral("cardigan")};
    // With a photo, the labels are dropped from the prompt entirely; only the colours are passed,
    // joined with ", ", and flagged as possibly including the background.
    QTest::newRow("photo, labels left out")
        << true << colours << labels
        << QStringLiteral(
               "Here is the photo. A rough pixel measurement found these dominant colours, but it may "
               "include the background: olive, cream. Trust your eyes over it.\nPropose a closet entry.");
    // With no colours the sentence is still kept, leaving ": ." with nothing between the colon and
    // the full stop.
    QTest::newRow("photo, no colours")
        << true << QStringList() << labels
        << QStringLiteral(
               "Here is the photo. A rough pixel measurement found these dominant colours, but it may "
               "include the background: . Trust your eyes over it.\nPropose a closet entry.");
    // Text-only prompts give the labels first and tell the model to use the measured colours as
    // they are.
    QTest::newRow("text only")
        << false << colours << labels
        << QString::fromUtf8(
               "Vision labels (most confident first): sweater, cardigan.\nDominant colours measured "
               "from the pixels, primary first: olive, cream — use these as the colours.\nPropose a "
               "closet entry.");
    // Empty lists leave the separators in place: ": ." after the labels and two spaces before the
    // em dash.
    QTest::newRow("text only, nothing measured")
        << false << QStringList() << QStringList()
        << QString::fromUtf8(
               "Vision labels (most confident first): .\nDominant colours measured from the pixels, "
               "primary first:  — use these as the colours.\nPropose a closet entry.");
}

// prompt() takes the photo flag, then the colours, then the labels.
void TestModelTexts::photoPrompts()
{
    QFETCH(bool, withPhoto);
    QFETCH(QStringList, colours);
    QFETCH(QStringList, labels);
    QFETCH(QString, prompt);
    QCOMPARE(photoreadprompt::prompt(withPhoto, colours, labels), prompt);
}

QTEST_GUILESS_MAIN(TestModelTexts)
#include "tst_modeltexts.moc"
