/*
 * Checks the chat screen's widget-free rules through Qt Test data tables: each _data slot fills
 * rows, and its same-named slot fetches them and compares one composerrules, chatpanels or
 * photointake call against the expected value. The photo cases write real PNG and text files into
 * the one temporary folder the object owns, so drops and pastes are judged on actual bytes on
 * disk. Files written by earlier cases stay in that folder for the rest of the run. initTestCase
 * switches QStandardPaths to test mode before any case asks for a folder, and the crc32 helper
 * lets one case rewrite a PNG header while keeping its chunk checksum valid.
 */
#include "model/incomingphotos.h"
#include "photobombs.h"
#include "stylist/modelstate.h"
#include "views/chat/chatpanels.h"
#include "views/chat/composerrules.h"
#include "views/chat/photointake.h"
#include "views/shared/theme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The chat screen's rules without a widget: what the message box shows and
// allows, the panels' texts, and how photos come in.
class TestChatRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    // Each _data slot declares the columns and rows that the slot of the same name then runs once
    // per row.
    void placeholder_data();
    void placeholder();
    void canSend_data();
    void canSend();
    void statusText_data();
    void statusText();
    void hintNamesTheNativePasteShortcut();

    void toolBadges_data();
    void toolBadges();
    void countWords_data();
    void countWords();
    void countSentenceBeginsWithNine();
    void storedPrompt_data();
    void storedPrompt();

    // The photo-intake cases below read files that writeImage and writeText put on disk, or bytes
    // carried by QMimeData for pastes.
    void dropKeepsImagesUpToSix_data();
    void dropKeepsImagesUpToSix();
    void imagesAreKnownByDecodingNotByName();
    void hugePictureIsRefusedFromItsHeader();
    void pastedImageBecomesAPngInThePrivateFolder();
    void pasteLooksAtTheFirstSixFiles();
    void pasteAtTheLimitWritesNothing();
    void modelThatCannotSeePhotosTakesNothing();

private:
    // Returns the full path inside m_dir, or an empty string when the image cannot be saved, so a
    // failed write shows up as an empty path in later comparisons.
    QString writeImage(const QString &name, const char *format = "PNG", QSize size = QSize(8, 8));
    // Writes one line of plain text; returns an empty string if the file cannot be opened for
    // writing.
    QString writeText(const QString &name);
    // Removed with the object at the end of the run, so every file written by one case is still
    // there for the next.
    QTemporaryDir m_dir;
};

namespace {

// Computes the CRC-32 that PNG stores after each chunk, bit by bit: the register starts at all
// ones, each byte is XORed into its low end, and eight right shifts follow per byte.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // The mask 0u - (crc & 1u) is all ones when the bit about to be shifted out is set and
        // zero otherwise, so the polynomial is folded in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // PNG stores the inverted register, so the final complement is part of the checksum.
    return ~crc;
}

} // namespace

// Runs once, before the first case.
void TestChatRules::initTestCase()
{
    // Test mode makes QStandardPaths hand out test-specific folders, so any standard location
    // asked for during the run stays out of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // Without the temporary folder every file helper would return empty paths, so the run stops
    // here instead.
    QVERIFY(m_dir.isValid());
}

QString TestChatRules::writeImage(const QString &name, const char *format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x6f, 0x8a, 0x4e));
    const QString path = m_dir.filePath(name);
    // The format is passed explicitly, so a name without a suffix, such as the "scan" used below,
    // still gets PNG bytes; QImage::save cannot pick a format from such a name alone.
    if (!image.save(path, format))
        return {};
    return path;
}

QString TestChatRules::writeText(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Text that no image reader can decode, whatever suffix the name carries.
    file.write("just some words, not a picture\n");
    return path;
}

// The two working rows share one sentence, so the table pins that the photos flag changes nothing
// while a reply is being written.
void TestChatRules::placeholder_data()
{
    QTest::addColumn<bool>("working");
    QTest::addColumn<bool>("photos");
    QTest::addColumn<QString>("expected");
    const QString next = QStringLiteral("Type your next message. Send it when this reply is done.");
    QTest::newRow("working, photos") << true << true << next;
    QTest::newRow("working, no photos") << true << false << next;
    QTest::newRow("photos")
        << false << true << "Tell me about a piece, drop in a photo, or paste the link you bought it from…";
    QTest::newRow("no photos") << false << false
                               << "Tell me about a piece, or paste the link you bought it from…";
}

void TestChatRules::placeholder()
{
    QFETCH(bool, working);
    QFETCH(bool, photos);
    QFETCH(QString, expected);
    QCOMPARE(composerrules::placeholder(working, photos), expected);
}

// Only whitespace decides: spaces and tabs alone cannot be sent, line breaks alone are expected to
// count as content, and any photo count above zero makes even a blank draft sendable.
void TestChatRules::canSend_data()
{
    QTest::addColumn<QString>("draft");
    QTest::addColumn<int>("photos");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("spaces and tabs only") << " \t  " << 0 << false;
    QTest::newRow("line breaks only") << "\n\n" << 0 << true;
    QTest::newRow("photos only") << "" << 1 << true;
    QTest::newRow("spaces with photos") << "   " << 2 << true;
    QTest::newRow("words") << "  a coat " << 0 << true;
}

void TestChatRules::canSend()
{
    QFETCH(QString, draft);
    QFETCH(int, photos);
    QFETCH(bool, expected);
    QCOMPARE(composerrules::canSend(draft, photos), expected);
}

// available() and localReady() are the states with no status line; the four non-local failure
// states all share the one "Model unavailable" sentence.
void TestChatRules::statusText_data()
{
    QTest::addColumn<ModelState>("state");
    QTest::addColumn<QString>("expected"); // empty: no status at all
    QTest::newRow("on-device available") << ModelState::available() << "";
    QTest::newRow("local ready") << ModelState::localReady(QStringLiteral("qwen")) << "";
    QTest::newRow("local offline") << ModelState::localOffline(QStringLiteral("refused"))
                                   << "Local model offline";
    QTest::newRow("checking") << ModelState::localChecking() << "Checking local model…";
    QTest::newRow("not set up") << ModelState::localUnconfigured() << "Local model not set up";
    QTest::newRow("unknown") << ModelState() << "Model unavailable";
    QTest::newRow("not eligible") << ModelState::notEligible() << "Model unavailable";
    QTest::newRow("intelligence off") << ModelState::intelligenceOff() << "Model unavailable";
    QTest::newRow("not ready") << ModelState::notReady() << "Model unavailable";
}

void TestChatRules::statusText()
{
    QFETCH(ModelState, state);
    QFETCH(QString, expected);
    const std::optional<QString> text = composerrules::statusText(state);
    // Presence is checked on its own first, because value_or would turn a returned empty string
    // and a missing status into the same empty text.
    QCOMPARE(text.has_value(), !expected.isEmpty());
    QCOMPARE(text.value_or(QString()), expected);
}

// The flag chooses between the paste tip and the sentence that sends the user to Settings when
// photos are not possible.
void TestChatRules::hintNamesTheNativePasteShortcut()
{
    QCOMPARE(composerrules::hint(true), QStringLiteral("Ctrl+V pastes a photo too"));
    QCOMPARE(composerrules::hint(false),
             QStringLiteral("Photos need a model that can look at photos. Choose one in Settings."));
}

void TestChatRules::toolBadges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("internet");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("dimmed");
    QTest::addColumn<QColor>("colour");
    // Expected colours come from Theme at run time, so the rows follow whatever the theme defines
    // rather than fixed values.
    const QColor honey = Theme::honeyDeep().color();
    const QColor denim = Theme::denimDeep().color();
    const QColor sage = Theme::sageDeep().color();
    const QColor danger = Theme::danger().color();
    // Only the internet-using tools respond to the flag: off adds " · off" to the badge and dims
    // the row, while "Look at photos" reads "automatic" and stays undimmed either way.
    QTest::newRow("photos, on") << "Look at photos" << true << "automatic" << false << honey;
    QTest::newRow("photos, off") << "Look at photos" << false << "automatic" << false << honey;
    QTest::newRow("link, on") << "Read a link" << true << "internet" << false << denim;
    QTest::newRow("link, off") << "Read a link" << false << "internet · off" << true << denim;
    QTest::newRow("search web, off") << "Search the web" << false << "internet · off" << true << denim;
    QTest::newRow("suggest") << "Suggest a piece" << false << "shows a card" << false << honey;
    QTest::newRow("add") << "Add to your closet" << false << "writes · undoable" << false << sage;
    QTest::newRow("change") << "Change a detail" << true << "writes · undoable" << false << sage;
    QTest::newRow("search closet") << "Search your closet" << true << "reads" << false << honey;
    QTest::newRow("lay out") << "Lay pieces out" << true << "shows a card" << false << honey;
    QTest::newRow("remove") << "Remove a piece" << false << "asks first" << false << danger;
}

void TestChatRules::toolBadges()
{
    QFETCH(QString, name);
    QFETCH(bool, internet);
    QFETCH(QString, badge);
    QFETCH(bool, dimmed);
    QFETCH(QColor, colour);
    const QList<chatpanels::ToolRow> &rows = chatpanels::toolRows();
    // Nine rows, the same count that toolCountSentence spells out as its first word.
    QCOMPARE(rows.size(), 9);
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const auto &r) { return r.name == name; });
    // A renamed tool fails here instead of dereferencing the end iterator on the next lines.
    QVERIFY(row != rows.cend());
    QCOMPARE(chatpanels::badgeText(*row, internet), badge);
    QCOMPARE(chatpanels::isDimmed(*row, internet), dimmed);
    // The colour is looked up from the row's kind alone, so the internet flag cannot change it.
    QCOMPARE(chatpanels::badgeColour(row->kind).color(), colour);
}

void TestChatRules::countWords_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // Words are capitalised and compounds hyphenated, as "Twenty-One"; a count beyond the
    // spelled-out range, such as 120, falls back to digits.
    QTest::newRow("0") << 0 << "Zero";
    QTest::newRow("9") << 9 << "Nine";
    QTest::newRow("13") << 13 << "Thirteen";
    QTest::newRow("20") << 20 << "Twenty";
    QTest::newRow("21") << 21 << "Twenty-One";
    QTest::newRow("past the words") << 120 << "120";
}

void TestChatRules::countWords()
{
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(chatpanels::toolCountWords(count), expected);
}

void TestChatRules::countSentenceBeginsWithNine()
{
    // English whatever the locale the user runs in.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString sentence = chatpanels::toolCountSentence();
    // Restored before comparing: a failing QCOMPARE returns at once and would otherwise leave
    // German as the default for every later case.
    QLocale::setDefault(before);
    QCOMPARE(sentence,
             QStringLiteral("Nine things chat can do. It shows each result as a card. It saves a piece "
                            "only after you ask."));
}

void TestChatRules::storedPrompt_data()
{
    // Two paragraphs, so surrounding whitespace can be told apart from the inner line breaks that
    // belong to the persona.
    const QString persona = QStringLiteral("You are calm.\n\nUse the tools.");
    QTest::addColumn<QString>("persona");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The persona typed back, with or without whitespace around it, stores an empty string;
    // anything else, even spaces alone or text with its own leading space and trailing line break,
    // is stored exactly as typed.
    QTest::newRow("the persona itself") << persona << persona << "";
    QTest::newRow("persona with a trailing line break") << persona << persona + "\n"
                                                        << "";
    QTest::newRow("persona inside spaces") << persona << "  " + persona + " \n "
                                           << "";
    QTest::newRow("one word added") << persona << persona + " Be brief." << persona + " Be brief.";
    QTest::newRow("everything deleted") << persona << ""
                                        << "";
    QTest::newRow("spaces only stay as typed") << persona << "   "
                                               << "   ";
    QTest::newRow("own text untrimmed") << persona << " Short answers.\n"
                                        << " Short answers.\n";
}

void TestChatRules::storedPrompt()
{
    QFETCH(QString, persona);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(chatpanels::storedPrompt(typed, persona), stored);
    // What the editor shows for what was stored.
    QCOMPARE(chatpanels::shownPrompt(stored, persona), stored.isEmpty() ? persona : stored);
    // An empty stored prompt reports the built-in instructions; any other stored text is reported
    // as custom.
    QCOMPARE(chatpanels::promptStatus(stored),
             stored.isEmpty() ? QStringLiteral("Using the built-in instructions.")
                              : QStringLiteral("Custom instructions — they apply from your "
                                               "next message."));
}

// waiting is the count of photos already in the strip, with six as the most. Eight onto three: 6 −
// 3 leaves room for three, so the first three images are added and overLimit reports the five left
// out. Three onto three fills exactly six, so nothing is over. Text files never count: a drop of
// text alone is refused and, even at six, is not over the limit.
void TestChatRules::dropKeepsImagesUpToSix_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("texts");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("overLimit");
    QTest::newRow("eight onto three") << 8 << 0 << 3 << true << 3 << true;
    QTest::newRow("two onto none") << 2 << 0 << 0 << true << 2 << false;
    QTest::newRow("three onto three: all fit") << 3 << 1 << 3 << true << 3 << false;
    QTest::newRow("at six: accepted, none added") << 2 << 0 << 6 << true << 0 << true;
    QTest::newRow("only text files: refused") << 0 << 3 << 0 << false << 0 << false;
    QTest::newRow("text files at six: nothing left out") << 0 << 2 << 6 << false << 0 << false;
    QTest::newRow("mixed keeps the images") << 2 << 2 << 1 << true << 2 << false;
}

void TestChatRules::dropKeepsImagesUpToSix()
{
    QFETCH(int, images);
    QFETCH(int, texts);
    QFETCH(int, waiting);
    QFETCH(bool, accepted);
    QFETCH(int, added);
    QFETCH(bool, overLimit);
    // Text files first and between, so the order dropped shows in the result.
    QList<QUrl> urls;
    QStringList imagePaths;
    // Texts and images alternate, a text first at each index, so with two of each the order is
    // note0, photo0, note1, photo1.
    for (int i = 0; i < qMax(images, texts); ++i) {
        if (i < texts)
            urls.append(QUrl::fromLocalFile(writeText(QStringLiteral("note%1.txt").arg(i))));
        if (i < images) {
            const QString path = writeImage(QStringLiteral("photo%1.png").arg(i));
            imagePaths.append(path);
            urls.append(QUrl::fromLocalFile(path));
        }
    }
    // The third argument says the model can look at photos; every row here passes true.
    const photointake::Outcome outcome = photointake::drop(urls, waiting, true);
    QCOMPARE(outcome.accepted, accepted);
    // first(added) compares order as well as count: the earliest dropped images must be the ones
    // kept.
    QCOMPARE(outcome.added, imagePaths.first(added));
    QCOMPARE(outcome.overLimit, overLimit);
}

void TestChatRules::imagesAreKnownByDecodingNotByName()
{
    // A picture without an extension counts; text named ".jpg" does not.
    const QString noSuffix = writeImage(QStringLiteral("scan"), "PNG");
    const QString fakeJpeg = writeText(QStringLiteral("fake.jpg"));
    // The fake JPEG comes first, so a check by suffix would have put it at the head of the added
    // list.
    const photointake::Outcome outcome =
        photointake::drop({QUrl::fromLocalFile(fakeJpeg), QUrl::fromLocalFile(noSuffix)}, 0, true);
    QCOMPARE(outcome.added, QStringList{noSuffix});
    QVERIFY(outcome.accepted);
    // An address that is not a local file is no photo.
    QVERIFY(!photointake::drop({QUrl(QStringLiteral("https://shop.example/a.png"))}, 0, true).accepted);
}

void TestChatRules::hugePictureIsRefusedFromItsHeader()
{
    // A 20,000 × 20,000 PNG written by hand: the header claims the size, the
    // data is a few bytes. Reading only the header must refuse it.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A real 8×8 PNG is the base, so every chunk after the header stays valid and only the
    // header's size claim is false.
    QVERIFY(small.save(&buffer, "PNG"));
    // IHDR's width and height sit at bytes 16 to 23, its CRC at 29 to 32.
    const quint32 side = 20'000;
    // PNG stores integers most significant byte first; 20,000 is 0x4E20, so bytes 16 to 19 become
    // 00 00 4E 20.
    const auto putBigEndian = [&png](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((value >> (24 - 8 * i)) & 0xff);
    };
    putBigEndian(16, side);
    putBigEndian(20, side);
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from byte 12, and is
    // recomputed after the size changed so a reader checking it still accepts the chunk.
    putBigEndian(29, crc32(png.mid(12, 17)));
    QBuffer probe(&png);
    probe.open(QIODevice::ReadOnly);
    // The probe tells whether the reader reports the claimed size without decoding; if it cannot,
    // the size check below has nothing to read.
    if (QImageReader(&probe).size() != QSize(side, side))
        QSKIP("This image plugin does not read the size from the header alone");

    // The raw bytes alone are enough for checkImageData to refuse.
    QCOMPARE(photointake::checkImageData(png), photointake::ImageCheck::TooLarge);
    const QString path = m_dir.filePath(QStringLiteral("huge.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    // The same bytes as a dropped file: the outcome flags tooLarge and adds nothing.
    const photointake::Outcome dropped = photointake::drop({QUrl::fromLocalFile(path)}, 0, true);
    QVERIFY(dropped.tooLarge);
    QVERIFY(dropped.added.isEmpty());
    // The refusal has a sentence to show the user.
    QVERIFY(!photointake::tooLargeText().isEmpty());

    QMimeData pasted;
    pasted.setData(QStringLiteral("image/png"), png);
    // The same bytes again as pasted image/png data, with nothing waiting.
    const photointake::Outcome outcome = photointake::paste(pasted, 0, true);
    QVERIFY(outcome.tooLarge);
    QVERIFY(outcome.added.isEmpty());

    // A progressive JPEG is decoded whole, so its limit is the lower one:
    // 6,000 × 5,000 is within a baseline JPEG's but not within its own.
    QCOMPARE(photointake::checkImageData(photobombs::progressiveJpeg(QSize(6000, 5000))),
             photointake::ImageCheck::TooLarge);
    // A small baseline JPEG still passes, so the refusal above comes from size and not from the
    // format.
    QCOMPARE(photointake::checkImageData(photobombs::ordinaryJpeg(QSize(64, 48))),
             photointake::ImageCheck::Image);
}

void TestChatRules::pastedImageBecomesAPngInThePrivateFolder()
{
    // A 12×10 image saved as JPEG, so the pasted format differs from the PNG the paste must write.
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPEG"));
    QMimeData data;
    data.setData(QStringLiteral("image/jpeg"), jpeg);

    // Two already waiting leaves room for the paste.
    const photointake::Outcome outcome = photointake::paste(data, 2, true);
    QCOMPARE(outcome.added.size(), 1);
    const QString path = outcome.added.first();
    // The written file lies in the incoming-photos folder, has a .png suffix, decodes as PNG and
    // keeps its 12×10 size.
    QVERIFY(IncomingPhotos::isIncoming(path));
    QVERIFY(path.endsWith(QLatin1String(".png")));
    QCOMPARE(QImageReader(path).format(), QByteArray("png"));
    QCOMPARE(QImage(path).size(), QSize(12, 10));
    // The folder's permissions must carry neither the group nor the other read bit: the masked
    // value has to be empty.
    QCOMPARE(QFileInfo(IncomingPhotos::directory()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());

    // Removing it from the waiting list removes the file; a file of the
    // user's own is never touched.
    photointake::discard(path);
    QVERIFY(!QFile::exists(path));
    // A file outside the incoming folder survives discard.
    const QString own = writeImage(QStringLiteral("own.png"));
    photointake::discard(own);
    QVERIFY(QFile::exists(own));
}

void TestChatRules::pasteLooksAtTheFirstSixFiles()
{
    QList<QUrl> urls;
    QStringList paths;
    // Eight files copied, two more than the strip can take.
    for (int i = 0; i < 8; ++i) {
        paths.append(writeImage(QStringLiteral("copied%1.png").arg(i)));
        urls.append(QUrl::fromLocalFile(paths.last()));
    }
    QMimeData data;
    data.setUrls(urls);
    // Nothing waiting takes the first six of the eight; five waiting leaves room for one, the
    // first.
    QCOMPARE(photointake::paste(data, 0, true).added, paths.first(6));
    QCOMPARE(photointake::paste(data, 5, true).added, paths.first(1));
}

void TestChatRules::pasteAtTheLimitWritesNothing()
{
    // The listing is taken before the paste, so any file the paste wrote would show as a
    // difference.
    const QStringList before = QDir(IncomingPhotos::directory()).entryList(QDir::Files);
    QMimeData data;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    data.setImageData(image);
    // Six already waiting: the limit is reached before anything is written.
    const photointake::Outcome outcome = photointake::paste(data, 6, true);
    QVERIFY(outcome.added.isEmpty());
    QCOMPARE(QDir(IncomingPhotos::directory()).entryList(QDir::Files), before);
}

void TestChatRules::modelThatCannotSeePhotosTakesNothing()
{
    const QString path = writeImage(QStringLiteral("blind.png"));
    // false says the model cannot look at photos; a drop, pasted files and pasted image data are
    // then all refused.
    QVERIFY(!photointake::drop({QUrl::fromLocalFile(path)}, 0, false).accepted);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QVERIFY(photointake::paste(data, 0, false).added.isEmpty());
    QMimeData image;
    // Image data read from the same file, the third way a photo can arrive.
    image.setImageData(QImage(path));
    QVERIFY(photointake::paste(image, 0, false).added.isEmpty());
    // The chooser does not ask.
    QCOMPARE(photointake::chosen({path}, 0).added, QStringList{path});
}

QTEST_MAIN(TestChatRules)
#include "tst_chatrules.moc"
