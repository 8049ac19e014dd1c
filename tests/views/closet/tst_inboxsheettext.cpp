/*
 * Checks the pure text and decision functions behind the photo inbox sheet and a draft row, with
 * no window and no event loop. Most tests come in pairs: the _data slot fills a table and its
 * partner fetches each row and compares one function's output. Drafts are built in memory from a
 * one-letter spec through drafts(), so "rrpe" stands for four garments with those statuses. The
 * loading number, for photos still being copied in, is passed beside them. Only the file-filter
 * test touches disk, inside a temporary directory.
 */
#include "base/clock.h"
#include "views/closet/inboxsheettext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The photo inbox sheet's and the draft row's texts and decisions.
class TestInboxSheetText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsLine_data();
    void countsLine();
    void addAllLabel_data();
    void addAllLabel();
    void addedToast_data();
    void addedToast();
    void skippedNotice_data();
    void skippedNotice();
    void copyingIn();
    void addAllTakesOnlyNamedReadyDrafts();
    void closesAfterAddAll_data();
    void closesAfterAddAll();
    void dropKeepsImageFilesInOrder();

    void formFollowsStatus_data();
    void formFollowsStatus();
    void thoughtTail_data();
    void thoughtTail();
    void canAdd_data();
    void canAdd();
};

namespace {

// Every field but status and name is fixed, so two cases differ only in those two.
GarmentPtr draft(const QString &status, const QString &name = QStringLiteral("Olive cardigan"))
{
    return std::make_shared<Garment>(name, QStringLiteral("Cotton"), QString(), GarmentCategory::Tops,
                                     QStringList{QStringLiteral("#d2c8b2")}, QStringList(), QStringList(),
                                     std::nullopt, QDateTime::currentDateTimeUtc(), status, QString());
}

// Drafts from a compact spec: r review, p processing, e error, k ready,
// b review with a blank name.
QList<GarmentPtr> drafts(const QString &spec)
{
    QList<GarmentPtr> list;
    // A spec letter outside the five has no case and adds nothing, so "rx" gives one draft.
    for (QChar c : spec) {
        switch (c.unicode()) {
        case 'r':
            list.append(draft(QStringLiteral("review")));
            break;
        case 'p':
            list.append(draft(QStringLiteral("processing")));
            break;
        case 'e':
            list.append(draft(QStringLiteral("error")));
            break;
        case 'k':
            list.append(draft(QStringLiteral("ready")));
            break;
        case 'b':
            // Blanks and a tab only, which the sheet treats as a draft without a name.
            list.append(draft(QStringLiteral("review"), QStringLiteral(" \t ")));
            break;
        }
    }
    return list;
}

} // namespace

void TestInboxSheetText::countsLine_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("loading");
    QTest::addColumn<QString>("line");
    // An empty list with nothing loading gives an empty line, not "0 to check".
    QTest::newRow("nothing") << "" << 0 << "";
    QTest::newRow("copying only") << "" << 3 << "3 still being read";
    // Parts appear in a fixed order, to check, still being read, couldn't be read, joined by " ·
    // ", and a part with zero is left out.
    QTest::newRow("all three") << "rrpe" << 0 << "2 to check · 1 still being read · 1 couldn't be read";
    // Photos still copying in add to the drafts being read: one 'p' plus loading 2 gives 3.
    QTest::newRow("copying adds to reading") << "rp" << 2 << "1 to check · 3 still being read";
    QTest::newRow("three ready one failed") << "rrre" << 0 << "3 to check · 1 couldn't be read";
    QTest::newRow("blank name still to check") << "b" << 0 << "1 to check";
    // A draft with status "ready" falls in none of the three parts, so the line stays empty.
    QTest::newRow("unknown status counts nowhere") << "k" << 0 << "";
}

void TestInboxSheetText::countsLine()
{
    QFETCH(QString, spec);
    QFETCH(int, loading);
    QFETCH(QString, line);
    // Counts::of tallies the drafts together with the loading number, and countsLine only formats
    // that tally.
    QCOMPARE(inboxsheet::countsLine(inboxsheet::Counts::of(drafts(spec), loading)), line);
}

void TestInboxSheetText::addAllLabel_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    // Zero and one share the plain label; the count appears only from 2 up.
    QTest::newRow("0") << 0 << "Add to closet";
    QTest::newRow("1") << 1 << "Add to closet";
    QTest::newRow("2") << 2 << "Add all 2 to closet";
    QTest::newRow("4") << 4 << "Add all 4 to closet";
}

void TestInboxSheetText::addAllLabel()
{
    QFETCH(int, count);
    QFETCH(QString, label);
    QCOMPARE(inboxsheet::addAllLabel(count), label);
}

void TestInboxSheetText::addedToast_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("unnamed");
    QTest::addColumn<QString>("text");
    // Each number picks singular or plural on its own, and the second sentence appears only when
    // unnamed is above zero.
    QTest::newRow("one") << 1 << 0 << "Added 1 piece to your closet.";
    QTest::newRow("four") << 4 << 0 << "Added 4 pieces to your closet.";
    QTest::newRow("one left") << 2 << 1
                              << "Added 2 pieces to your closet. 1 piece without a name was left to check.";
    QTest::newRow("two left") << 1 << 2
                              << "Added 1 piece to your closet. 2 pieces without a name were left to check.";
}

void TestInboxSheetText::addedToast()
{
    QFETCH(int, added);
    QFETCH(int, unnamed);
    QFETCH(QString, text);
    QCOMPARE(inboxsheet::addedToast(added, unnamed), text);
}

void TestInboxSheetText::skippedNotice_data()
{
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("text");
    // No skipped photos gives an empty string.
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "1 photo couldn't be opened and was left out.";
    QTest::newRow("three") << 3 << "3 photos couldn't be opened and were left out.";
}

void TestInboxSheetText::skippedNotice()
{
    QFETCH(int, skipped);
    QFETCH(QString, text);
    QCOMPARE(inboxsheet::skippedNotice(skipped), text);
}

void TestInboxSheetText::copyingIn()
{
    // The ellipsis is the single character …, not three dots.
    QCOMPARE(inboxsheet::copyingInText(3), QStringLiteral("Copying in 3 more…"));
}

void TestInboxSheetText::addAllTakesOnlyNamedReadyDrafts()
{
    // Indexes: 0 r, 1 b, 2 p, 3 r, 4 e, 5 b. Add all takes only review drafts with a name (0 and
    // 3). readyDrafts means every review draft, blank names included (0, 1, 3, 5), and never the
    // 'p' or 'e' drafts.
    const QList<GarmentPtr> list = drafts(QStringLiteral("rbpreb"));
    const QList<GarmentPtr> addable = inboxsheet::addableDrafts(list);
    QCOMPARE(addable, (QList<GarmentPtr>{list.at(0), list.at(3)}));
    QCOMPARE(inboxsheet::readyDrafts(list),
             (QList<GarmentPtr>{list.at(0), list.at(1), list.at(3), list.at(5)}));
    const inboxsheet::Counts counts = inboxsheet::Counts::of(list, 0);
    QCOMPARE(counts.ready, 4);
    QCOMPARE(counts.addable, 2);
    // Here unnamed is 2, the two blank review drafts, which is also ready minus addable.
    QCOMPARE(counts.unnamed(), 2);
}

void TestInboxSheetText::closesAfterAddAll_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("loading");
    QTest::addColumn<bool>("closes");
    // Two "ready" drafts leave nothing behind after adding, and neither does an empty inbox, so
    // both close.
    QTest::newRow("all added") << "kk" << 0 << true;
    QTest::newRow("nothing at all") << "" << 0 << true;
    // Any draft that stays behind keeps the sheet open: a failed one, one being read, an unnamed
    // review draft, or a photo still copying in.
    QTest::newRow("a failed draft stays") << "ke" << 0 << false;
    QTest::newRow("a draft being read") << "kp" << 0 << false;
    QTest::newRow("an unnamed draft in review") << "kb" << 0 << false;
    QTest::newRow("photos still copying in") << "k" << 1 << false;
}

void TestInboxSheetText::closesAfterAddAll()
{
    QFETCH(QString, spec);
    QFETCH(int, loading);
    QFETCH(bool, closes);
    QCOMPARE(inboxsheet::closesAfterAddAll(drafts(spec), loading), closes);
}

void TestInboxSheetText::dropKeepsImageFilesInOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each file gets one byte so it exists and is not empty; the lambda returns its full path.
    auto touch = [&](const QString &name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return dir.filePath(name);
    };
    const QString b = touch(QStringLiteral("b.JPG"));
    const QString a = touch(QStringLiteral("a.png"));
    const QString pdf = touch(QStringLiteral("scan.pdf"));
    const QString heic = touch(QStringLiteral("phone.heic"));
    const QString none = touch(QStringLiteral("notes"));
    // A folder named like a photo is still a folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("album.jpg")));
    const QString folder = dir.filePath(QStringLiteral("album.jpg"));

    // Drop order is b, pdf, folder, remote link, a, no extension, heic. The result keeps drop
    // order (b before a, unsorted), matches the extension whatever its case (b.JPG), accepts
    // .heic, and leaves out the PDF, the file without an extension, the folder and the link that
    // is not a local file.
    const QList<QUrl> urls{QUrl::fromLocalFile(b),      QUrl::fromLocalFile(pdf),
                           QUrl::fromLocalFile(folder), QUrl(QStringLiteral("https://example.com/x.jpg")),
                           QUrl::fromLocalFile(a),      QUrl::fromLocalFile(none),
                           QUrl::fromLocalFile(heic)};
    QCOMPARE(inboxsheet::imageFiles(urls), (QStringList{b, a, heic}));
    // A drop with no image in it gives an empty list.
    QVERIFY(inboxsheet::imageFiles(QList<QUrl>{QUrl::fromLocalFile(pdf)}).isEmpty());
}

void TestInboxSheetText::formFollowsStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("form");
    QTest::addColumn<qreal>("opacity");
    // Processing and error each have their own form with the thumbnail at 0.6. Any other status,
    // "ready" and unknown ones included, shows the review form at full opacity. The form is
    // compared as an int because the table column is an int.
    QTest::newRow("processing") << "processing" << int(draftrow::Form::Processing) << 0.6;
    QTest::newRow("error") << "error" << int(draftrow::Form::Error) << 0.6;
    QTest::newRow("review") << "review" << int(draftrow::Form::Review) << 1.0;
    QTest::newRow("ready") << "ready" << int(draftrow::Form::Review) << 1.0;
    QTest::newRow("unknown") << "archived" << int(draftrow::Form::Review) << 1.0;
}

void TestInboxSheetText::formFollowsStatus()
{
    QFETCH(QString, status);
    QFETCH(int, form);
    QFETCH(qreal, opacity);
    const draftrow::Form f = draftrow::formOf(*draft(status));
    QCOMPARE(int(f), form);
    QCOMPARE(draftrow::thumbnailOpacity(f), opacity);
}

void TestInboxSheetText::thoughtTail_data()
{
    QTest::addColumn<QString>("thought");
    QTest::addColumn<QString>("tail");

    // 300 characters, a line break every 10; the tail is the last 120, flat.
    QString long300;
    // Each of the 30 passes adds 9 letters and one break, cycling \n, \r and U+2028, for 300
    // characters. The last 120 are 12 whole groups.
    for (int i = 0; i < 30; ++i)
        long300 += QStringLiteral("abcdefghi") + (i % 3 == 0   ? QStringLiteral("\n")
                                                  : i % 3 == 1 ? QStringLiteral("\r")
                                                               : QString(QChar(0x2028)));
    // The expected tail flattens every one of the three break kinds to a single space.
    QString expected = long300.right(120);
    for (QChar &c : expected)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028))
            c = u' ';
    QTest::newRow("300 with line breaks") << long300 << expected;
    QTest::newRow("short stays whole")
        << QStringLiteral("Looks like\nwool") << QStringLiteral("Looks like wool");
    QTest::newRow("empty") << QString() << QString();
    // 119 x's plus "a\r\nb" is 122 characters once CR LF counts as one. The last 120 drop two x's,
    // and the pair becomes one space: 117 x's and "a b".
    QTest::newRow("crlf is one character")
        << QString(QStringLiteral("x").repeated(119) + QStringLiteral("a\r\nb"))
        << QString(QStringLiteral("x").repeated(117) + QStringLiteral("a b"));
    // An emoji with a skin tone is one character and is never cut in half.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    // Emoji plus 120 y's is 121 characters. The tail drops the whole emoji, never just one of its
    // UTF-16 units.
    QTest::newRow("whole emoji") << QString(thumb + QStringLiteral("y").repeated(120))
                                 << QString(QStringLiteral("y").repeated(120));
    // Here the dropped character is the z, and the four-unit emoji is kept whole as one character.
    QTest::newRow("emoji kept") << QString(QStringLiteral("z") + thumb + QStringLiteral("y").repeated(119))
                                << QString(thumb + QStringLiteral("y").repeated(119));
}

void TestInboxSheetText::thoughtTail()
{
    QFETCH(QString, thought);
    QFETCH(QString, tail);
    QCOMPARE(draftrow::thoughtTail(thought), tail);
}

void TestInboxSheetText::canAdd_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    // Spaces, tabs and the empty string count as blank.
    QTest::newRow("three blanks") << "   " << false;
    QTest::newRow("blanks and tabs") << " \t " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a letter") << "  a " << true;
    // A lone line break is not treated as blank, so it allows adding.
    QTest::newRow("only a line break") << "\n" << true;
}

void TestInboxSheetText::canAdd()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    QCOMPARE(draftrow::canAdd(name), allowed);
}

// No QApplication is created, so every function tested here must work without one.
QTEST_APPLESS_MAIN(TestInboxSheetText)
#include "tst_inboxsheettext.moc"
