/*
 * Data-driven QTest cases pin the exact strings AttachmentNotes builds from what was read off a
 * message's photos and linked pages. They cover the note for one photo, the activity card for
 * reading photos, the note and card for one link, and the text that joins the user's words with
 * those notes. Each _data slot supplies rows of inputs with the full expected output, and its
 * partner slot fetches one row and compares a single call's result with QCOMPARE.
 */
#include "chat/attachmentnotes.h"

#include <QTest>

using namespace AttachmentNotes;

// These declarations let QTest::addColumn and QFETCH carry these value types as row data.
Q_DECLARE_METATYPE(PhotoScan)
Q_DECLARE_METATYPE(LinkRead)
Q_DECLARE_METATYPE(AttachmentNotes::LinkPhoto)

// The notes the model reads about a message's photos and pages, and the cards
// those readings leave. The whole turn is covered in tst_chatturn; these rows
// pin the pieces that are awkward to reach through it.
class TestAttachmentNotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void photoNote_data();
    void photoNote();
    void photoActivity_data();
    void photoActivity();
    void linkNote_data();
    void linkNote();
    void linkCardFallsBackToTheAddress();
    void attachmentText_data();
    void attachmentText();
};

void TestAttachmentNotes::photoNote_data()
{
    QTest::addColumn<bool>("canSee");
    QTest::addColumn<PhotoScan>("scan");
    QTest::addColumn<QString>("note");

    // Eight labels go in but the expected note keeps only the first six. With canSee true the
    // colours are introduced as rough pixel colours that may include background.
    PhotoScan full;
    full.colours = {"#6f8a4e", "#2a2620"};
    full.labels = {"a", "b", "c", "d", "e", "f", "g", "h"};
    full.guessedCategory = GarmentCategory::Outer;
    QTest::newRow("seen, six labels at most, category")
        << true << full
        << "photo1: rough pixel colours (may include background) #6f8a4e (olive), #2a2620 (ink); looks like: "
           "a, b, c, d, e, f; likely outer";

    PhotoScan bare;
    bare.colours = {"#e8dbbf"};
    // With canSee false the lead-in shortens to "colours". An empty label list still leaves the
    // "looks like: " prefix with nothing after it, and an unset category adds no text at all.
    QTest::newRow("measured, no labels, no category")
        << false << bare << "photo1: colours #e8dbbf (cream); looks like: ";
}

void TestAttachmentNotes::photoNote()
{
    QFETCH(bool, canSee);
    QFETCH(PhotoScan, scan);
    QFETCH(QString, note);
    // The index passed here, 1, becomes the "photo1" prefix of the note.
    QCOMPARE(AttachmentNotes::photoNote(1, scan, canSee), note);
}

void TestAttachmentNotes::photoActivity_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("canSee");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tool");
    // The count picks singular or plural ("photo" or "photos") and is repeated in the tool text as
    // "×N". Only canSee false appends " · measured colours".
    QTest::newRow("one, seen") << 1 << true << "Looked at 1 photo"
                               << "read_photo ×1";
    QTest::newRow("two, measured") << 2 << false << "Looked at 2 photos · measured colours"
                                   << "read_photo ×2";
}

void TestAttachmentNotes::photoActivity()
{
    QFETCH(int, count);
    QFETCH(bool, canSee);
    QFETCH(QString, text);
    QFETCH(QString, tool);
    const QUuid id = QUuid::fromString(QStringLiteral("3f2a0c1e-0000-4000-8000-00000000abcd"));
    const ChatCard::Activity card = AttachmentNotes::photoActivity(id, count, canSee);
    // The card id is "act-photo-" followed by the UUID in upper case without braces, although it
    // was parsed from lower case.
    QCOMPARE(card.id, QStringLiteral("act-photo-3F2A0C1E-0000-4000-8000-00000000ABCD"));
    QCOMPARE(card.text, text);
    QCOMPARE(card.tool, tool);
}

void TestAttachmentNotes::linkNote_data()
{
    QTest::addColumn<LinkRead>("read");
    QTest::addColumn<LinkPhoto>("photo");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("note");

    LinkRead full;
    full.host = "shop.example";
    full.source = "schema.org/Product";
    full.title = "Field Coat";
    full.brand = "Norrland";
    full.color = "Forest green";
    full.material = "Waxed cotton";
    // 1299.4 is expected as "1,299" in the US row and "1.299" in the German row, so the price has
    // no fraction and its grouping follows the locale argument.
    full.price = 1299.4;
    full.currency = "EUR";
    // 250 characters go in (150 'a' and 100 'b'), and the expected note keeps the first 200 (150
    // 'a' and 50 'b').
    full.description = QString(150, u'a') + QString(100, u'b');
    const QString prefix =
        "link2 (shop.example, schema.org/Product): Field Coat; brand Norrland; colour named "
        "'Forest green'; material Waxed cotton; price ";
    const QString description = "; description: " + QString(150, u'a') + QString(50, u'b');
    QTest::newRow("every fact, photo measured, US")
        << full << LinkPhoto{true, QStringList{"#6f8a4e"}} << QLocale(QLocale::English, QLocale::UnitedStates)
        << prefix + "1,299 EUR" + description + "; photo colours #6f8a4e (olive)";
    QTest::newRow("every fact, German grouping")
        << full << LinkPhoto{true, QStringList{"#6f8a4e"}} << QLocale(QLocale::German, QLocale::Germany)
        << prefix + "1.299 EUR" + description + "; photo colours #6f8a4e (olive)";

    LinkRead noCurrency;
    noCurrency.host = "shop.example";
    noCurrency.source = "title only";
    noCurrency.price = 30;
    noCurrency.description = "Soft.";
    // With no title the slot after the colon is empty, which gives ": ;". A price with no currency
    // still keeps the space before the following "; description".
    QTest::newRow("price without currency ends in a space")
        << noCurrency << LinkPhoto{} << QLocale(QLocale::English, QLocale::UnitedStates)
        << "link2 (shop.example, title only): ; price 30 ; description: Soft.; no photo could be fetched";
    // A photo that was fetched but yielded no colours produces the same text as no photo at all.
    QTest::newRow("photo fetched but unreadable")
        << noCurrency << LinkPhoto{true, std::nullopt} << QLocale(QLocale::English, QLocale::UnitedStates)
        << "link2 (shop.example, title only): ; price 30 ; description: Soft.; no photo could be fetched";
}

void TestAttachmentNotes::linkNote()
{
    QFETCH(LinkRead, read);
    QFETCH(LinkPhoto, photo);
    QFETCH(QLocale, locale);
    QFETCH(QString, note);
    // The index 2 gives the "link2" prefix seen in every expected note.
    QCOMPARE(AttachmentNotes::linkNote(2, read, photo, locale), note);
}

void TestAttachmentNotes::linkCardFallsBackToTheAddress()
{
    LinkRead read;
    read.url = "https://shop.example/p/1";
    read.host = "shop.example";
    read.source = "title only";
    const QUuid id = QUuid::fromString(QStringLiteral("0000abcd-0000-4000-8000-000000000001"));
    // Passing 1 yields an id starting "link-0-", so the card id counts from one less than the
    // index it is given. The UUID follows in upper case.
    const ChatCard::Link card = linkCard(1, id, read, std::nullopt);
    QCOMPARE(card.id, QStringLiteral("link-0-0000ABCD-0000-4000-8000-000000000001"));
    // With no title read, the card's title falls back to the page URL.
    QCOMPARE(card.title, read.url);
    // Nothing read: no detail; how the page was read is never shown.
    QCOMPARE(card.detail, QString());
    QCOMPARE(card.imageName, std::nullopt);
    read.material = QStringLiteral("Linen");
    // A material alone makes up the whole detail.
    QCOMPARE(linkCard(1, id, read, std::nullopt).detail, QStringLiteral("Linen"));
    // The shop or brand it read comes first.
    read.brand = QStringLiteral("Norrland");
    read.source = QStringLiteral("schema.org/Product");
    // Brand and material are joined with " · ", brand first. The source still does not appear in
    // the detail.
    QCOMPARE(linkCard(1, id, read, std::nullopt).detail, QStringLiteral("Norrland · Linen"));
}

void TestAttachmentNotes::attachmentText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("expected");
    // Empty text with no notes still produces the placeholder, so the message sent is never empty.
    QTest::newRow("nothing at all") << "" << QStringList() << "(no message — see attachments)";
    // Notes follow a blank line and the "Attachments, already read:" header, one note per line,
    // after the placeholder or the user's text.
    QTest::newRow("photo alone") << "" << QStringList{"photo1: x"}
                                 << "(no message — see attachments)\n\nAttachments, already read:\nphoto1: x";
    QTest::newRow("text and two notes")
        << "hi" << QStringList{"a", "b"} << "hi\n\nAttachments, already read:\na\nb";
    // With no notes the text is returned as it is, with no header.
    QTest::newRow("text alone") << "hi" << QStringList() << "hi";
}

void TestAttachmentNotes::attachmentText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, notes);
    QFETCH(QString, expected);
    QCOMPARE(AttachmentNotes::attachmentText(text, notes), expected);
}

QTEST_GUILESS_MAIN(TestAttachmentNotes)
#include "tst_attachmentnotes.moc"
