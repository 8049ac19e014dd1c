/*
 * Checks ThoughtBuffer, which gathers streamed pieces of text and hands them to a callback at most
 * once per interval, and answerThought and AnswerThoughtReader, which turn a partial JSON answer
 * into the text values shown as thought. Most tests install a ManualClock through ScopedClock,
 * then move time with advance() and call flushIfDue() by hand in place of the buffer's own timer.
 * The callback records each publication, so a test compares the exact sequence of texts and
 * reasoning flags. One test runs on the system clock and the event loop to show the timer
 * publishes on its own. The buffer's rules are visible here: a flag switch restarts the text,
 * end() stops all further publication, and with a keep limit only the tail is held and published
 * with its offset.
 */
#include "base/clock.h"
#include "stylist/answerthought.h"
#include "stylist/thoughtbuffer.h"

#include <QTest>

// The thought buffer's throttle, driven by a manual clock: the test moves
// time and runs the flush the buffer's timer would run. And what a streamed
// JSON answer shows as thought text.
class TestThoughtBuffer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onePieceIsPublishedAfterTheInterval();
    void switchDuringAWaitPublishesOnlyTheNewText();
    void answerThenReasoningStartsAfresh();
    void steadyStreamPublishesAtMostEvery160ms();
    void emptyPieceWithOtherFlagEmptiesTheText();
    void endedGenerationPublishesNothing();
    void ownTimerPublishesWithTheSystemClock();
    void droppedBufferStillPublishesItsLastPieces_data();
    void droppedBufferStillPublishesItsLastPieces();

    void answerShowsItsTextValuesOnly_data();
    void answerShowsItsTextValuesOnly();
    void answerThoughtGrowsWithTheAnswer();
    void answerReadPieceByPieceGivesTheWholeThought();
    void longStreamIsHeldByItsEnd();
};

namespace {
// One publication as the callback saw it, kept so whole sequences can be compared with QCOMPARE.
struct Published
{
    QString text;
    bool reasoning;
    // The defaulted equality lets QCOMPARE compare QList<Published> element by element.
    bool operator==(const Published &) const = default;
};

// QCOMPARE prints mismatching Published values through this overload, found by argument lookup
// because it sits in the same namespace as Published.
char *toString(const Published &p)
{
    return QTest::toString(QStringLiteral("%1 (%2)").arg(p.text, p.reasoning ? "reasoning" : "answer"));
}
} // namespace

void TestThoughtBuffer::onePieceIsPublishedAfterTheInterval()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    QList<Published> out;
    // The callback gets the whole current text and whether it is reasoning.
    ThoughtBuffer buffer([&](const QString &t, bool r) { out.append({t, r}); });

    buffer.append(QStringLiteral("Sage"), false);
    QVERIFY(buffer.isScheduled());
    buffer.flushIfDue();
    // At the start of the interval, so a first piece is held rather than published straight away.
    QVERIFY(out.isEmpty()); // never at once
    // One millisecond short of the 160 ms interval, so the flush is not yet due.
    clock.advance(159);
    buffer.flushIfDue();
    QVERIFY(out.isEmpty());
    clock.advance(1);
    buffer.flushIfDue();
    QCOMPARE(out, (QList<Published>{{"Sage", false}}));
    QVERIFY(!buffer.isScheduled());
    // Nothing new: nothing more.
    clock.advance(1000);
    buffer.flushIfDue();
    QCOMPARE(out.size(), 1);
}

void TestThoughtBuffer::switchDuringAWaitPublishesOnlyTheNewText()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    QList<Published> out;
    ThoughtBuffer buffer([&](const QString &t, bool r) { out.append({t, r}); });

    buffer.append(QStringLiteral("a"), true);
    // The pieces arrive at 0, 50 and 100 ms, and the flush at 160 ms is already due. The interval
    // therefore runs from the first unpublished piece and is not restarted by later ones.
    clock.advance(50);
    buffer.append(QStringLiteral("b"), true);
    clock.advance(50);
    buffer.append(QStringLiteral("c"), false);
    clock.advance(60);
    buffer.flushIfDue();
    // The switch to the answer flag dropped "ab", so the reasoning text is never published.
    QCOMPARE(out, (QList<Published>{{"c", false}}));
}

void TestThoughtBuffer::answerThenReasoningStartsAfresh()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    QList<Published> out;
    ThoughtBuffer buffer([&](const QString &t, bool r) { out.append({t, r}); });

    buffer.append(QStringLiteral("An "), false);
    buffer.append(QStringLiteral("answer"), false);
    clock.advance(160);
    // Publishes "An answer". The reasoning pieces appended after it do not continue that text.
    buffer.flushIfDue();
    buffer.append(QStringLiteral("wait, "), true);
    buffer.append(QStringLiteral("rethink"), true);
    clock.advance(160);
    buffer.flushIfDue();
    QCOMPARE(out, (QList<Published>{{"An answer", false}, {"wait, rethink", true}}));
}

void TestThoughtBuffer::steadyStreamPublishesAtMostEvery160ms()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    QList<Published> out;
    QList<qint64> times;
    ThoughtBuffer buffer([&](const QString &t, bool r) {
        out.append({t, r});
        // Records the manual time of each publication so the spacing can be checked.
        times.append(clock.monotonicMs());
    });

    // One piece every 10 ms for one second.
    QString all;
    // A piece goes in every 10 ms, each followed by a flush attempt. With the interval counted
    // from the first unpublished piece, publications fall at 160, 320, 480, 640, 800 and 960 ms,
    // six in all. The first carries 16 pieces.
    for (int i = 0; i < 100; ++i) {
        const QString piece = QString::number(i % 10);
        buffer.append(piece, false);
        all += piece;
        clock.advance(10);
        buffer.flushIfDue();
    }
    QCOMPARE(out.size(), 6);
    for (int i = 1; i < times.size(); ++i)
        QVERIFY(times[i] - times[i - 1] >= ThoughtBuffer::intervalMs);
    // Each publication carries the whole text so far, never just the new part.
    for (const Published &p : std::as_const(out))
        QVERIFY(all.startsWith(p.text) && p.text.size() >= 16);
    // The last pieces are published too.
    clock.advance(160);
    // The last pieces came in at 970 to 990 ms. Their interval ends at 1120 ms, and the clock now
    // reads 1160 ms, so the whole text goes out.
    buffer.flushIfDue();
    QCOMPARE(out.last().text, all);
}

void TestThoughtBuffer::emptyPieceWithOtherFlagEmptiesTheText()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    QList<Published> out;
    ThoughtBuffer buffer([&](const QString &t, bool r) { out.append({t, r}); });

    buffer.append(QStringLiteral("thinking"), true);
    // An empty piece with the other flag still counts as a switch: the text becomes empty and the
    // flag changes at once, before any flush.
    buffer.append(QString(), false);
    QCOMPARE(buffer.text(), QString());
    QVERIFY(!buffer.reasoning());
    clock.advance(160);
    buffer.flushIfDue();
    // The empty text is still published, so a listener sees the reasoning cleared.
    QCOMPARE(out, (QList<Published>{{"", false}}));
}

void TestThoughtBuffer::endedGenerationPublishesNothing()
{
    // The owner clears the live text when its generation ends; a flush that
    // was still waiting must not bring the old text back.
    ManualClock clock;
    ScopedClock scope(&clock);
    QString live = QStringLiteral("untouched");
    // The callback writes into the owner's live text, so any late publication would show up in
    // live.
    ThoughtBuffer buffer([&](const QString &t, bool) { live = t; });

    buffer.append(QStringLiteral("stale"), false);
    // From here on, neither the pending flush nor any new append may publish.
    buffer.end();
    live.clear();
    // A piece still on its way after the end is dropped as well.
    buffer.append(QStringLiteral(" more"), false);
    clock.advance(1000);
    buffer.flushIfDue();
    QCOMPARE(live, QString());
    // After end() nothing stays scheduled, even though an append came later.
    QVERIFY(!buffer.isScheduled());
    QVERIFY(buffer.hasEnded());
}

void TestThoughtBuffer::ownTimerPublishesWithTheSystemClock()
{
    QList<Published> out;
    // No ScopedClock here, so the buffer runs on the real clock and its own timer.
    ThoughtBuffer buffer([&](const QString &t, bool r) { out.append({t, r}); });
    buffer.append(QStringLiteral("a"), false);
    buffer.append(QStringLiteral("b"), false);
    // qWaitFor spins the event loop for up to 5 s until the timer has published.
    QVERIFY(QTest::qWaitFor([&] { return !out.isEmpty(); }, 5000));
    // Both pieces were appended before the timer fired, so they arrive as a single publication.
    QCOMPARE(out, (QList<Published>{{"ab", false}}));
}

void TestThoughtBuffer::droppedBufferStillPublishesItsLastPieces_data()
{
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QList<Published>>("published");
    // Destroyed before a due flush but not ended: the last text still reaches the callback
    // afterwards, from the event loop.
    QTest::newRow("dropped while the flush waits") << false << QList<Published>{{"last words", true}};
    // Ended before being destroyed: nothing is ever published.
    QTest::newRow("ended, then dropped") << true << QList<Published>{};
}

void TestThoughtBuffer::droppedBufferStillPublishesItsLastPieces()
{
    QFETCH(bool, ended);
    QFETCH(QList<Published>, published);
    ManualClock clock;
    ScopedClock scope(&clock);
    QList<Published> out;
    // The buffer is held in a unique_ptr so the test can destroy it at a chosen moment, while out,
    // captured by reference, lives on.
    auto buffer = std::make_unique<ThoughtBuffer>([&](const QString &t, bool r) { out.append({t, r}); });

    buffer->append(QStringLiteral("last "), true);
    buffer->append(QStringLiteral("words"), true);
    if (ended)
        buffer->end();
    // The flush is due, but the owner lets go of the buffer first.
    clock.advance(ThoughtBuffer::intervalMs);
    // The owner destroys the buffer while the flush is due.
    buffer.reset();
    QVERIFY(out.isEmpty()); // never from inside the destructor
    // A few passes of the event loop let any publication queued at destruction run.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(out, published);
}

void TestThoughtBuffer::answerShowsItsTextValuesOnly_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("thought");
    // Each shown value ends with a newline once its closing quote has arrived. A value still open
    // shows what it has so far, with no newline. Keys, braces and numbers never show.
    QTest::newRow("nothing yet") << ""
                                 << "";
    QTest::newRow("a brace and a key") << R"({"tit)"
                                       << "";
    QTest::newRow("a key done") << R"({"title": )"
                                << "";
    QTest::newRow("a value growing") << R"({"title": "Soft off)"
                                     << "Soft off";
    QTest::newRow("a value done, numbers left out")
        << R"({"title": "Soft office", "pieces": [3, 7], "note": "Pair the)"
        << "Soft office\nPair the";
    QTest::newRow("texts in a list and nested objects")
        << R"({"criteria": ["Neutral tones", "Structured cuts"], "blocked": [{"ask": "Weather", "why": "No)"
        << "Neutral tones\nStructured cuts\nWeather\nNo";
    QTest::newRow("escapes") << R"({"note": "a \"quoted\" word\nand \u00e9t\u00e9"})"
                             << "a \"quoted\" word\nand \u00e9t\u00e9\n";
    // A backslash at the very end is not shown until the next character says what it escapes.
    QTest::newRow("an escape cut off waits") << R"({"note": "line\)"
                                             << "line";
    QTest::newRow("a code cut off waits") << R"({"note": "caf\u00)"
                                          << "caf";
    // Text before the JSON object, even quoted words, shows nothing. Only the object's string
    // values appear.
    QTest::newRow("a fence and a sentence show nothing")
        << "Here is \"the\" answer:\n```json\n{\"title\": \"Linen\"}\n```"
        << "Linen\n";
    QTest::newRow("an empty object") << "{}"
                                     << "";
}

void TestThoughtBuffer::answerShowsItsTextValuesOnly()
{
    QFETCH(QString, answer);
    QFETCH(QString, thought);
    QCOMPARE(answerThought(answer), thought);
}

void TestThoughtBuffer::answerThoughtGrowsWithTheAnswer()
{
    // Every prefix of an answer gives a thought the next one continues, so
    // the thought lines take it as one growing text.
    const QString answer = QString::fromUtf8(
        R"({"title": "Caf\u00e9 \"days\"", "note": "Two\nlines", "looks": [{"title": "A", "pieces": [1]}]})");
    QString before;
    for (qsizetype i = 0; i <= answer.size(); ++i) {
        const QString now = answerThought(answer.left(i));
        QVERIFY2(now.startsWith(before), qPrintable(answer.left(i)));
        // Braces and colons never show for any prefix, so keys and structure stay hidden while the
        // answer is partial.
        QVERIFY(!now.contains(u'{') && !now.contains(u':'));
        before = now;
    }
    // The number 1 under "pieces" does not show, while the nested look's title does.
    QCOMPARE(before, QStringLiteral("Caf\u00e9 \"days\"\nTwo\nlines\nA\n"));
}

void TestThoughtBuffer::answerReadPieceByPieceGivesTheWholeThought()
{
    // However the stream cuts the answer (here inside escapes and codes),
    // the pieces' thoughts put together are the whole answer's.
    const QString answer = QString::fromUtf8(
        R"({"title": "Caf\u00e9 \"days\"", "note": "Two\nlines\t\/", "looks": [{"title": "A", "pieces": [1]}]})");
    for (const qsizetype piece : {1, 2, 3, 5, 7}) {
        // A fresh reader for each piece size, because the reader carries state between read calls.
        AnswerThoughtReader reader;
        QString thought;
        for (qsizetype at = 0; at < answer.size(); at += piece)
            thought += reader.read(QStringView(answer).sliced(at, std::min(piece, answer.size() - at)));
        QCOMPARE(thought, answerThought(answer));
    }
}

void TestThoughtBuffer::longStreamIsHeldByItsEnd()
{
    ManualClock clock;
    ScopedClock scope(&clock);
    struct End
    {
        QString text;
        qsizetype start = 0;
    };
    QList<End> out;
    constexpr qsizetype keep = 1000;
    // This constructor takes a keep length, and its callback also gets the offset in the whole
    // text where the published text starts.
    ThoughtBuffer buffer([&](const QString &t, qsizetype start, bool) { out.append({t, start}); }, keep);

    // A hundred thousand lines, published now and then: the buffer never
    // holds more than twice `keep`, and what it publishes is the whole
    // text's end, from where it says.
    QString whole;
    // 100,000 lines, with a flush attempted every 1000 lines, gives about 100 flush points. The
    // test asks only for more than 50 publications.
    for (int i = 0; i < 100'000; ++i) {
        const QString piece = QStringLiteral("line %1\n").arg(i);
        buffer.append(piece, false);
        whole += piece;
        // The held text may grow past keep but never past twice keep, whatever the stream's
        // length.
        QVERIFY(buffer.text().size() <= 2 * keep);
        if (i % 1000 == 0) {
            clock.advance(ThoughtBuffer::intervalMs);
            buffer.flushIfDue();
        }
    }
    clock.advance(ThoughtBuffer::intervalMs);
    buffer.flushIfDue();
    QVERIFY(out.size() > 50);
    for (const End &end : std::as_const(out)) {
        // A published tail is at least keep long, unless it is the whole text from offset 0.
        QVERIFY(end.text.size() >= keep || end.start == 0);
        // The offset is exact: the published text is that slice of everything appended.
        QCOMPARE(end.text, whole.mid(end.start, end.text.size()));
    }
    // The last publication reaches the end of the whole text.
    QCOMPARE(out.last().start + out.last().text.size(), whole.size());

    // A switch starts a text of its own, from its start.
    buffer.append(QStringLiteral("thinking"), true);
    clock.advance(ThoughtBuffer::intervalMs);
    buffer.flushIfDue();
    QCOMPARE(out.last().text, QStringLiteral("thinking"));
    // After the switch, offsets count from the new text, so they start again at 0.
    QCOMPARE(out.last().start, 0);
}

QTEST_GUILESS_MAIN(TestThoughtBuffer)
#include "tst_thoughtbuffer.moc"
