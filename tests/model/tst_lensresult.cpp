/*
 * Tests for LensResult's JSON form and for LensRun, which holds a lens id, a run time and the
 * stored result bytes. fullResult() builds a result with every field set, and textOf() lets data
 * rows name one of its texts to overwrite. The cases check round trips and left-out optionals,
 * which edits of a stored JSON text still read, and that overlong plain, multi-byte and escaped
 * texts come back cut to the answerlimits lengths exactly as clippedText() cuts them. Further
 * cases check that a run with unreadable bytes keeps them but has no result, and the English label
 * for a run's time in a given locale and zone.
 */
#include "base/clock.h"
#include "base/textcount.h"
#include "model/answerlimits.h"
#include "model/lensresult.h"
#include "model/lensrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {
// These are parsed from lower-case text, but toJson writes UUIDs in upper case, which is the form
// storedResult holds.
const QUuid pieceA = QUuid::fromString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
const QUuid pieceB = QUuid::fromString(QStringLiteral("1f0e4c52-8b1a-4d7e-9c2b-3a4d5e6f7081"));
const QUuid lookId = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));

// A stored edit result with one item and one look; rows change one piece of it.
const QString storedResult = QStringLiteral(
    R"({"kind":"edit","title":"Let go","note":"Two pieces","pieces":[],"alternates":[],)"
    R"("items":[{"piece":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","reason":"Twin","flag":"duplicate"}],)"
    R"("looks":[{"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","title":"Spare","pieces":[]}]})");

// Every field is set, occasion and scope included, so a round trip covers each one; the alternate
// has no note and the look has one, so both states of that optional are tested.
LensResult fullResult()
{
    LensResult r;
    r.kind = ResultKind::Capsule;
    r.title = QStringLiteral("Ten pieces");
    r.note = QStringLiteral("Neutral grounds");
    r.occasion = QStringLiteral("Wedding");
    r.pieces = {pieceA, pieceB};
    r.alternates = {LookRef{lookId, QStringLiteral("Rain"), std::nullopt, {pieceB}}};
    r.items = {EditItemRef{pieceA, QStringLiteral("Twin of the other"), EditFlag::Offpalette}};
    r.looks = {LookRef{pieceB, QStringLiteral("Office"), QStringLiteral("Crisp"), {pieceA, pieceB}}};
    r.scope = QStringLiteral("Read 12 pieces");
    return r;
}

// One text of `r` by name; an absent optional is made empty first.
QString &textOf(LensResult &r, const QString &field)
{
    // Returning a reference lets rows overwrite one text in place; stored and expected results
    // both pass through here, so they end up with the same optionals filled.
    const auto present = [](std::optional<QString> &text) -> QString & {
        if (!text)
            text.emplace();
        return *text;
    };
    if (field == QLatin1String("note"))
        return r.note;
    if (field == QLatin1String("occasion"))
        return present(r.occasion);
    if (field == QLatin1String("scope"))
        return present(r.scope);
    // "look title" and "look note" reach the first alternate and "capsule look note" the first
    // entry of looks; fullResult supplies exactly one of each.
    if (field == QLatin1String("look title"))
        return r.alternates[0].title;
    if (field == QLatin1String("look note"))
        return present(r.alternates[0].note);
    if (field == QLatin1String("capsule look note"))
        return present(r.looks[0].note);
    if (field == QLatin1String("reason"))
        return r.items[0].reason;
    // Any other name, "title" included, falls through to the result's title.
    return r.title;
}
} // namespace

class TestLensResult : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsEveryField();
    void absentOptionalsAreLeftOut();
    void storedResultReads_data();
    void storedResultReads();
    void storedLongTextsAreCut_data();
    void storedLongTextsAreCut();
    void storedEscapedTextsAreCut_data();
    void storedEscapedTextsAreCut();
    void runMadeNowKeepsItsResult();
    void runWithUnreadableBytesHasNoResult();
    void ranAtLabelInEnglish_data();
    void ranAtLabelInEnglish();
};

void TestLensResult::roundTripKeepsEveryField()
{
    const LensResult r = fullResult();
    const std::optional<LensResult> back = LensResult::fromJsonBytes(r.toJsonBytes());
    QVERIFY(back);
    QCOMPARE(*back, r);
    // Equal values must hash equally; checking both catches a hash that disagrees with operator==.
    QCOMPARE(qHash(*back), qHash(r));

    const QJsonObject o = r.toJson();
    // Enum values are written as lower-case raw strings and UUIDs as upper-case text without
    // braces.
    QCOMPARE(o.value("kind").toString(), QStringLiteral("capsule"));
    QCOMPARE(o.value("pieces").toArray().first().toString(),
             QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    QCOMPARE(o.value("items").toArray().first().toObject().value("flag").toString(),
             QStringLiteral("offpalette"));
    QCOMPARE(o.value("looks").toArray().first().toObject().value("note").toString(), QStringLiteral("Crisp"));
    // An absent note is left out of the object rather than written as null.
    QVERIFY(!o.value("alternates").toArray().first().toObject().contains("note"));

    LensResult other = r;
    // Changing only the flag must break equality, so operator== compares edit items down to their
    // flags.
    other.items.first().flag = EditFlag::Dormant;
    QVERIFY(other != r);
}

void TestLensResult::absentOptionalsAreLeftOut()
{
    LensResult r;
    r.kind = ResultKind::Outfit;
    r.title = QStringLiteral("Look");
    r.note = QStringLiteral("Warm triad");
    const QJsonObject o = r.toJson();
    const QStringList keys = o.keys();
    // Empty lists are still written while unset occasion and scope are dropped, which leaves
    // exactly these seven keys.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()),
             (QSet<QString>{"kind", "title", "note", "pieces", "alternates", "items", "looks"}));
    QCOMPARE(o.value("looks").toArray().size(), 0);
    const std::optional<LensResult> back = LensResult::fromJsonBytes(r.toJsonBytes());
    QVERIFY(back);
    QCOMPARE(back->occasion, std::nullopt);
    QCOMPARE(back->scope, std::nullopt);
    QCOMPARE(*back, r);
}

void TestLensResult::storedResultReads_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("reads");

    // Each row replaces from with to in storedResult; an empty from reads the text as stored.
    QTest::newRow("as stored") << ""
                               << "" << true;
    // An explicit null for an optional reads the same as an absent key, and unknown keys are
    // skipped.
    QTest::newRow("null optionals read as absent") << R"("kind":"edit")"
                                                   << R"("kind":"edit","occasion":null,"scope":null)" << true;
    QTest::newRow("unknown keys ignored") << R"("kind":"edit")"
                                          << R"("kind":"edit","mood":"calm","v":2)" << true;
    // UUIDs read in either case, but the braced form and truncated text are rejected.
    QTest::newRow("lower-case UUID") << "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"
                                     << "6ba7b810-9dad-11d1-80b4-00c04fd430c8" << true;
    // The replaced text takes the leading comma with the key, so the object stays valid JSON and
    // only the missing list causes the failure.
    QTest::newRow("missing looks key")
        << R"(,"looks":[{"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","title":"Spare","pieces":[]}])"
        << "" << false;
    QTest::newRow("missing items key")
        << R"("items":[{"piece":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","reason":"Twin","flag":"duplicate"}],)"
        << "" << false;
    // kind is required and matched exactly, so a capitalised or unknown kind fails here, unlike
    // CustomLens, which falls back to outfit.
    QTest::newRow("missing kind") << R"("kind":"edit",)"
                                  << "" << false;
    QTest::newRow("kind with capital") << R"("kind":"edit")"
                                       << R"("kind":"Edit")" << false;
    QTest::newRow("unknown kind") << R"("kind":"edit")"
                                  << R"("kind":"lookbook")" << false;
    QTest::newRow("flag with capital") << R"("flag":"duplicate")"
                                       << R"("flag":"Duplicate")" << false;
    QTest::newRow("unknown flag") << R"("flag":"duplicate")"
                                  << R"("flag":"stale")" << false;
    QTest::newRow("bad UUID") << "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"
                              << "6BA7B810-9DAD-11D1-80B4" << false;
    QTest::newRow("UUID in braces") << R"("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")"
                                    << R"("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}")" << false;
    QTest::newRow("look without id") << R"("id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",)"
                                     << "" << false;
    // A required text that is null or not a string fails; for an optional, null is accepted but
    // another type is not.
    QTest::newRow("null title") << R"("title":"Let go")"
                                << R"("title":null)" << false;
    QTest::newRow("number as title") << R"("title":"Let go")"
                                     << R"("title":7)" << false;
    QTest::newRow("occasion of the wrong type") << R"("kind":"edit")"
                                                << R"("kind":"edit","occasion":3)" << false;
    QTest::newRow("pieces not a list") << R"("pieces":[])"
                                       << R"("pieces":"none")" << false;
    // Anything after the closing brace fails, so the reader takes the whole text as one document.
    QTest::newRow("more after the run") << R"("pieces":[]}]})"
                                        << R"("pieces":[]}]} {})" << false;
    // A null look note reads as absent, like the null top-level optionals.
    QTest::newRow("look note null") << R"("title":"Spare")"
                                    << R"("title":"Spare","note":null)" << true;
}

void TestLensResult::storedResultReads()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, reads);
    QString text = storedResult;
    if (!from.isEmpty()) {
        // Failing when from is not found keeps a stale row from quietly testing the unedited text.
        QVERIFY2(text.contains(from), qPrintable(from));
        text.replace(from, to);
    }
    QString error;
    const std::optional<LensResult> r = LensResult::fromJsonBytes(text.toUtf8(), &error);
    // qPrintable(error) shows why a row that should read was rejected.
    QVERIFY2(r.has_value() == reads, qPrintable(error));
    if (r) {
        // Rows that read must still hold the stored item and look, so an edit that read but lost
        // data fails here.
        QCOMPARE(r->kind, ResultKind::Edit);
        QCOMPARE(r->items.size(), 1);
        QCOMPARE(r->items.first().piece, pieceA);
        QCOMPARE(r->looks.first().id, lookId);
        QCOMPARE(r->looks.first().note, std::nullopt);
        QCOMPARE(r->occasion, std::nullopt);
    } else {
        // A rejection must come with a message in error.
        QVERIFY(!error.isEmpty());
    }
}

void TestLensResult::storedLongTextsAreCut_data()
{
    // Runs an older version stored with whole runaway texts.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("limit");
    // A byte-order mark before the run, which reads as well.
    QTest::addColumn<bool>("byteOrderMark");

    const QString megabyte(1 << 20, u'w');
    const qsizetype shortText = answerlimits::shortText;
    const qsizetype longText = answerlimits::longText;
    // The five common fields run twice, once with a byte-order mark before the JSON; the rows
    // after the loop run once without it.
    for (const bool markFirst : {false, true}) {
        const char *path = markFirst ? " (byte-order mark first)" : "";
        // Titles, reasons, occasion and scope are held to shortText; notes to longText.
        QTest::addRow("title%s", path) << "title" << megabyte << shortText << markFirst;
        QTest::addRow("note%s", path) << "note" << megabyte << longText << markFirst;
        QTest::addRow("look title%s", path) << "look title" << megabyte << shortText << markFirst;
        QTest::addRow("look note%s", path) << "look note" << megabyte << longText << markFirst;
        QTest::addRow("edit reason%s", path) << "reason" << megabyte << shortText << markFirst;
    }
    QTest::newRow("occasion") << "occasion" << megabyte << shortText << false;
    QTest::newRow("scope") << "scope" << megabyte << shortText << false;
    QTest::newRow("capsule look note") << "capsule look note" << megabyte << longText << false;
    // Each code unit three bytes of UTF-8; accented letters two; emoji with
    // a skin tone four code units, never cut inside.
    QTest::newRow("CJK") << "title" << QString(1 << 18, QChar(0x754C)) << shortText << false;
    QTest::newRow("accented") << "note" << QString(1 << 19, QChar(0xE9)) << longText << false;
    // 1 << 16 repeats of four code units give 1 << 18 code units in all.
    QTest::newRow("emoji") << "title" << QStringLiteral("\U0001F44D\U0001F3FD").repeated(1 << 16) << shortText
                           << false;
    // "one two three " is 14 characters, so (1 << 20) / 14 = 74898 repeats give 1048572
    // characters.
    QTest::newRow("words") << "note" << QStringLiteral("one two three ").repeated((1 << 20) / 14) << longText
                           << false;
    // Together with the next row this shows a text of exactly shortText characters is kept whole
    // while one more character is cut.
    QTest::newRow("just over the limit") << "title" << QString(shortText + 1, u'w') << shortText << false;
    QTest::newRow("at the limit") << "title" << QString(shortText, u'w') << shortText << false;
}

void TestLensResult::storedLongTextsAreCut()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(qsizetype, limit);
    QFETCH(bool, byteOrderMark);

    LensResult stored = fullResult();
    // The overlong text goes into a fullResult, so every other field is set and must come back
    // unchanged.
    textOf(stored, field) = text;
    QByteArray bytes = stored.toJsonBytes();
    if (byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    // Reading goes through LensRun::result() on stored bytes rather than fromJsonBytes, so this
    // covers the run's own path, a leading byte-order mark included.
    const LensRun run(QStringLiteral("colorist"), QDateTime::currentDateTimeUtc(), bytes);
    const std::optional<LensResult> back = run.result();
    QVERIFY(back);

    // Cut where the whole text is cut; nothing else changes.
    LensResult expected = fullResult();
    // clippedText with the same limit defines the expected text; the run must cut identically, not
    // merely to some length under the limit.
    textOf(expected, field) = clippedText(text, limit);
    QVERIFY(textOf(expected, field).size() <= limit);
    // clippedText must leave a text within the limit untouched and change any longer one.
    QCOMPARE(textOf(expected, field) == text, text.size() <= limit);
    QCOMPARE(*back, expected);
}

void TestLensResult::storedEscapedTextsAreCut_data()
{
    // A stored title as its bytes hold it, escapes and all, and the whole
    // title they hold; the run's title is that, cut.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("title");

    // Rows put a surrogate pair just before, at and after this position, so the reader must handle
    // a pair that straddles the cut the way clippedText does on the decoded title.
    const qsizetype cut = answerlimits::shortText - 1; // where the ellipsis goes
    const QByteArray pair = R"(\ud83d\udc4d)";
    const QString thumb = QStringLiteral("\U0001F44D");
    const QByteArray bomBytes = "\xef\xbb\xbf";
    const QChar bom(0xFEFF);
    const QString ws(1 << 16, u'w');
    // Each four-byte repeat decodes to two characters, so 1 << 18 repeats are 1 << 20 bytes of
    // JSON but half as many characters.
    QTest::newRow("quotes and backslashes")
        << QByteArray(R"(\"\\)").repeated(1 << 18) << QStringLiteral("\"\\").repeated(1 << 18);
    // Each short JSON escape appears once per repeat, the escaped solidus included, which reads as
    // a plain slash.
    QTest::newRow("every short escape") << QByteArray(R"(\"\\\/\b\f\n\r\t)").repeated(1 << 16)
                                        << QStringLiteral("\"\\/\b\f\n\r\t").repeated(1 << 16);
    // Hex digits read in either case: one escape uses lower-case digits, the other upper-case.
    QTest::newRow("unicode escapes") << QByteArray(R"(\u00e9\u754C)").repeated(1 << 16)
                                     << QStringLiteral("\u00e9\u754C").repeated(1 << 16);
    QTest::newRow("escaped surrogate pairs") << pair.repeated(1 << 16) << thumb.repeated(1 << 16);
    for (const qsizetype before : {cut - 2, cut - 1, cut, cut + 1})
        QTest::addRow("pair after %lld letters", qlonglong(before))
            << QByteArray(before, 'w') + pair + QByteArray(1 << 16, 'w')
            << QString(before, u'w') + thumb + ws;
    // Raw multi-byte UTF-8 alternates with escapes, so both forms must decode within one text.
    QTest::newRow("escapes among UTF-8")
        << QByteArray("\xc3\xa9\\n\xe7\x95\x8c\\t\xf0\x9f\x91\x8d").repeated(1 << 16)
        << QStringLiteral("\u00e9\n\u754C\t\U0001F44D").repeated(1 << 16);
    // A title well under the limit is unescaped and kept whole.
    QTest::newRow("short, escaped") << QByteArray(R"(Wet \"day\"\n)") << QStringLiteral("Wet \"day\"\n");
    // A lone surrogate is kept as it is.
    QTest::newRow("lone surrogate past the cut")
        << QByteArray(1 << 16, 'w') + R"(\ud800)" << ws + QChar(0xD800);
    // Lone surrogates, high or low, are read as single code units; a high one followed by an
    // escaped ordinary letter stays unpaired.
    QTest::newRow("lone high surrogate") << R"(\ud800)" + QByteArray(1 << 16, 'w') << QChar(0xD800) + ws;
    QTest::newRow("lone low surrogate") << R"(\udc4d)" + QByteArray(1 << 16, 'w') << QChar(0xDC4D) + ws;
    QTest::newRow("high surrogate, then a letter")
        << R"(\ud83d\u0041)" + QByteArray(1 << 16, 'w') << QChar(0xD83D) + (u'A' + ws);
    // An escape JSON does not have reads as the letter escaped.
    QTest::newRow("unknown escape") << R"(\x)" + QByteArray(1 << 16, 'w') << u'x' + ws;
    // A byte-order mark in a text that holds an escape is a character of it,
    // wherever it stands.
    QTest::newRow("byte-order mark opening the text")
        << bomBytes + QByteArray(1 << 16, 'w') + R"(\n)" << bom + ws + u'\n';
    QTest::newRow("byte-order mark right after an escape")
        << R"(\n)" + bomBytes + QByteArray(1 << 16, 'w') << (u'\n' + QString(bom)) + ws;
    // An escaped byte-order mark at the start reads as that character and is kept as well.
    QTest::newRow("byte-order mark escaped") << R"(\ufeff)" + QByteArray(1 << 16, 'w') << bom + ws;
}

void TestLensResult::storedEscapedTextsAreCut()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, title);

    QByteArray bytes = fullResult().toJsonBytes();
    // toJsonBytes must write this pair with no space after the colon, which the check below
    // guards; otherwise replace() would change nothing.
    const QByteArray storedTitle = R"("title":"Ten pieces")";
    QVERIFY(bytes.contains(storedTitle));
    bytes.replace(storedTitle, R"("title":")" + stored + '"');

    // This reads with fromJsonBytes directly, so fromJsonBytes itself must do the cutting.
    const std::optional<LensResult> back = LensResult::fromJsonBytes(bytes);
    QVERIFY(back);
    LensResult expected = fullResult();
    // The expected value is the fully decoded title cut by clippedText, so escapes are decoded
    // before the length is measured.
    expected.title = clippedText(title, answerlimits::shortText);
    QCOMPARE(*back, expected);
}

void TestLensResult::runMadeNowKeepsItsResult()
{
    ManualClock clock;
    ScopedClock scoped(&clock);
    // A run built from a result takes ranAt from the clock in scope, here the manual one.
    const LensRun run(QStringLiteral("curator"), fullResult());
    QCOMPARE(run.lensId(), QStringLiteral("curator"));
    QCOMPARE(run.ranAt(), clock.now());
    // result() must give back the value the run was built with.
    QCOMPARE(run.result(), fullResult());
}

void TestLensResult::runWithUnreadableBytesHasNoResult()
{
    // Empty bytes, non-JSON, a JSON array and an object lacking the four list keys all fail to
    // read.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not json"), QByteArray("[]"),
                                    QByteArray(R"({"kind":"outfit","title":"t","note":"n"})")}) {
        const LensRun run(QStringLiteral("colorist"), QDateTime::currentDateTimeUtc(), bytes);
        QCOMPARE(run.result(), std::nullopt);
        // resultJSON returns the bytes as given even when they do not read.
        QCOMPARE(run.resultJSON(), bytes);
    }
}

void TestLensResult::ranAtLabelInEnglish_data()
{
    QTest::addColumn<QDateTime>("ranAt");
    // A positive offsetSeconds gives a fixed-offset QTimeZone east of UTC.
    QTest::addColumn<int>("offsetSeconds");
    QTest::addColumn<QString>("label");

    // Hours use a 12-hour clock with lower-case am and pm and no leading zero; half past midnight
    // reads 12:30 am and noon reads 12:00 pm.
    QTest::newRow("Sunday afternoon in December") << QDateTime(QDate(2025, 12, 7), QTime(17, 5), Qt::UTC) << 0
                                                  << QString::fromUtf8("Sun 7 Dec \xc2\xb7 5:05 pm");
    QTest::newRow("half past midnight") << QDateTime(QDate(2026, 3, 2), QTime(0, 30), Qt::UTC) << 0
                                        << QString::fromUtf8("Mon 2 Mar \xc2\xb7 12:30 am");
    QTest::newRow("noon") << QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC) << 0
                          << QString::fromUtf8("Mon 2 Mar \xc2\xb7 12:00 pm");
    // 23:30 UTC plus 3600 seconds is 00:30 on 8 Dec, so the weekday and date follow the given
    // zone, not UTC.
    QTest::newRow("time zone moves the day") << QDateTime(QDate(2025, 12, 7), QTime(23, 30), Qt::UTC) << 3600
                                             << QString::fromUtf8("Mon 8 Dec \xc2\xb7 12:30 am");
}

void TestLensResult::ranAtLabelInEnglish()
{
    QFETCH(QDateTime, ranAt);
    QFETCH(int, offsetSeconds);
    // The result bytes are empty; this case checks only the label.
    const LensRun run(QStringLiteral("planner"), ranAt, QByteArray());
    // Passing the locale and zone explicitly keeps the label from depending on the machine that
    // runs the test.
    QTEST(run.ranAtLabel(QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone(offsetSeconds)),
          "label");
}

QTEST_GUILESS_MAIN(TestLensResult)
#include "tst_lensresult.moc"
