#include "views/shared/thoughtlinesfeed.h"

#include <QTest>

// Cutting streamed text into lines, queueing the complete ones and the pace
// at which they are revealed.
class TestThoughtLinesFeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineBudget_data();
    void lineBudget();
    void wrap_data();
    void wrap();
    void absorb_data();
    void absorb();
    void newWidthAppliesFromTheNextText();
    void revealSchedule_data();
    void revealSchedule();
    void lineArrivingWhileIdleShowsAtTheNextPass();
    void unfinishedLastLineShowsAfterAPauseAndGrowsInPlace();
    void growingLineWaitsForTheQueue();
    void freshStartKeepsTheLinesOnScreen();
    void stoppedFeedRevealsNothing();
    void piecewiseTextWrapsAsTheWhole_data();
    void piecewiseTextWrapsAsTheWhole();
    void linesCostWhatTheTextAdds_data();
    void linesCostWhatTheTextAdds();
    void textHeldByItsEndStartsAtALineBreak();
    void blanksAfterALineBreakShowNoLineTwice();
};

namespace {

QStringList texts(const QList<ThoughtLinesFeed::Line> &lines)
{
    QStringList out;
    for (const auto &line : lines)
        out << line.text;
    return out;
}

QStringList numbered(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("line %1").arg(i);
    return out;
}

} // namespace

void TestThoughtLinesFeed::lineBudget_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("fontSize");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<int>("budget");
    QTest::newRow("not measured yet") << 0.0 << 13.0 << 140 << 140;
    QTest::newRow("negative width") << -5.0 << 13.0 << 140 << 140;
    // 300 / (13 * 0.62) = 37.2, cut to 37, minus 1.
    QTest::newRow("300 points at 13") << 300.0 << 13.0 << 140 << 36;
    QTest::newRow("wide: capped by maxChars") << 2000.0 << 14.0 << 140 << 140;
    QTest::newRow("narrow: never below 20") << 60.0 << 13.0 << 140 << 20;
    QTest::newRow("narrow with maxChars below 20") << 60.0 << 13.0 << 10 << 10;
    // 8.68 * 24 = 208.32: fit 24 - 1.
    QTest::newRow("fit just under a whole character") << 208.0 << 14.0 << 140 << 22;
}

void TestThoughtLinesFeed::lineBudget()
{
    QFETCH(qreal, width);
    QFETCH(qreal, fontSize);
    QFETCH(int, maxChars);
    QFETCH(int, budget);
    QCOMPARE(ThoughtLinesFeed::lineBudget(width, fontSize, maxChars), budget);
}

void TestThoughtLinesFeed::wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("short piece unchanged") << "a  b" << 10 << QStringList{"a  b"};
    QTest::newRow("exactly the budget") << "abcd efghi" << 10 << QStringList{"abcd efghi"};
    QTest::newRow("packed greedily") << "abc def ghi jk" << 10 << QStringList{"abc def", "ghi jk"};
    QTest::newRow("long word stays whole") << "abcdefghijklmno" << 10 << QStringList{"abcdefghijklmno"};
    QTest::newRow("long word between short ones")
        << "ab abcdefghijklmno cd" << 10 << QStringList{"ab", "abcdefghijklmno", "cd"};
    QTest::newRow("runs of spaces are one break")
        << "abc    def    ghi" << 10 << QStringList{"abc def", "ghi"};
    QTest::newRow("a tab does not break a word") << "abcd\tefgh ij" << 10 << QStringList{"abcd\tefgh", "ij"};
    QTest::newRow("blank lines and lines of spaces") << "\n\none\n   \n\t\ntwo\n\n"
                                                     << 10 << QStringList{"one", "two"};
    QTest::newRow("pieces are trimmed") << "  one \t\n\ttwo  " << 10 << QStringList{"one", "two"};
    QTest::newRow("carriage return before newline") << "one\r\ntwo" << 10 << QStringList{"one", "two"};
    // Five thumbs with a skin tone are five characters, not twenty code units.
    QTest::newRow("characters are graphemes")
        << QStringLiteral("\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD"
                          "\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD abcd")
        << 10
        << QStringList{QStringLiteral("\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD"
                                      "\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD abcd")};
    QTest::newRow("empty") << "" << 10 << QStringList{};
}

void TestThoughtLinesFeed::wrap()
{
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    QFETCH(QStringList, lines);
    QCOMPARE(ThoughtLinesFeed::wrap(text, maxChars), lines);
}

void TestThoughtLinesFeed::absorb_data()
{
    // Each text in turn is handed to absorb(), as a stream grows.
    QTest::addColumn<QStringList>("stream");
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<int>("consumed");
    QTest::newRow("last line still growing") << QStringList{"one\ntw"} << QStringList{"one"} << 1;
    QTest::newRow("finished by a newline")
        << QStringList{"one\ntw", "one\ntwo\n"} << QStringList{"one", "two"} << 2;
    QTest::newRow("no newline ever") << QStringList{"one", "one two", "one two three"} << QStringList{} << 0;
    QTest::newRow("same text again queues nothing more")
        << QStringList{"one\ntwo", "one\ntwo"} << QStringList{"one"} << 1;
    QTest::newRow("empty text starts afresh") << QStringList{"one\ntwo\n", ""} << QStringList{} << 0;
    QTest::newRow("text that does not continue starts afresh")
        << QStringList{"one\ntwo\n", "three\nfo"} << QStringList{"three"} << 1;
    QTest::newRow("blank lines do not count")
        << QStringList{"one\n\n\n", "one\n\n\ntwo\n"} << QStringList{"one", "two"} << 2;
    QTest::newRow("a long line wraps and keeps its last part back")
        << QStringList{QString(70, u'a') + u' ' + QString(70, u'b') + u' ' + QString(10, u'c')}
        << QStringList{QString(70, u'a')} << 1;
}

void TestThoughtLinesFeed::absorb()
{
    QFETCH(QStringList, stream);
    QFETCH(QStringList, pending);
    QFETCH(int, consumed);
    ThoughtLinesFeed feed(4, 14, 140);
    for (const QString &text : stream)
        feed.absorb(text);
    QCOMPARE(feed.pending(), pending);
    QCOMPARE(feed.consumed(), consumed);
    QCOMPARE(feed.lastText(), stream.last());
}

void TestThoughtLinesFeed::newWidthAppliesFromTheNextText()
{
    ThoughtLinesFeed feed(3, 13, 140);
    const QString words = QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliet");
    feed.absorb(words + u'\n');
    QCOMPARE(feed.pending(), QStringList{words});

    // Measured at 300 points: 36 characters from the next text on; the
    // count of consumed lines is still the old wrapping's.
    feed.setWidth(300);
    QCOMPARE(feed.pending(), QStringList{words});
    feed.absorb(words + u'\n' + words + u'\n');
    QCOMPARE(feed.consumed(), 4);
    // The new wrapping's first line counts as already consumed: the second
    // half of the first text shows although its first half never did.
    QCOMPARE(feed.pending(),
             (QStringList{words, "foxtrot golf hotel india juliet", "alpha bravo charlie delta echo",
                          "foxtrot golf hotel india juliet"}));
}

void TestThoughtLinesFeed::revealSchedule_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("queued");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QStringList>("revealed");
    QTest::newRow("rows 3, 8 queued: 5 oldest dropped")
        << 3 << 8 << QList<qint64>{0, 800, 1600} << QStringList{"line 6", "line 7", "line 8"};
    QTest::newRow("rows 3, 5 queued: one quick pause")
        << 3 << 5 << QList<qint64>{0, 550, 1350, 2150, 2950} << numbered(5);
    QTest::newRow("rows 3, 6 queued: nothing dropped")
        << 3 << 6 << QList<qint64>{0, 550, 1100, 1900, 2700, 3500} << numbered(6);
    QTest::newRow("rows 1, 3 queued") << 1 << 3 << QList<qint64>{0} << QStringList{"line 3"};
    QTest::newRow("rows 4, 1 queued") << 4 << 1 << QList<qint64>{0} << QStringList{"line 1"};
}

void TestThoughtLinesFeed::revealSchedule()
{
    QFETCH(int, rows);
    QFETCH(int, queued);
    QFETCH(QList<qint64>, times);
    QFETCH(QStringList, revealed);

    ThoughtLinesFeed feed(rows, 14, 140);
    feed.absorb(numbered(queued).join(u'\n') + u'\n');
    feed.start(0);

    QList<qint64> seenTimes;
    QStringList seenLines;
    // Step the clock 10 ms at a time, as a timer would, well past the end.
    for (qint64 now = 0; now <= 6000; now += 10) {
        const auto step = feed.advance(now);
        QVERIFY(step.revealed <= 1);
        if (step.revealed == 1) {
            seenTimes << now;
            seenLines << feed.shown().last().text;
        }
        QVERIFY(feed.shown().size() <= rows);
    }
    QCOMPARE(seenTimes, times);
    QCOMPARE(seenLines, revealed);
    QCOMPARE(texts(feed.shown()), revealed.mid(std::max<qsizetype>(0, revealed.size() - rows)));

    // The same schedule when the clock jumps straight past it.
    ThoughtLinesFeed jumped(rows, 14, 140);
    jumped.absorb(numbered(queued).join(u'\n') + u'\n');
    jumped.start(0);
    const auto step = jumped.advance(6000);
    QCOMPARE(step.revealed, revealed.size());
    QCOMPARE(texts(jumped.shown()), texts(feed.shown()));
    QVERIFY(jumped.pending().isEmpty());
}

void TestThoughtLinesFeed::lineArrivingWhileIdleShowsAtTheNextPass()
{
    ThoughtLinesFeed feed(3, 14, 140);
    feed.start(1000);
    QCOMPARE(feed.advance(1250).revealed, 0);
    QCOMPARE(feed.nextPassMs(), 1300);
    feed.absorb("first\n");
    QCOMPARE(feed.advance(1290).revealed, 0);
    QCOMPARE(feed.advance(1300).revealed, 1);
    QCOMPARE(texts(feed.shown()), QStringList{"first"});
    QCOMPARE(feed.nextPassMs(), 2100);
}

void TestThoughtLinesFeed::unfinishedLastLineShowsAfterAPauseAndGrowsInPlace()
{
    // Reasoning that never breaks a line.
    ThoughtLinesFeed feed(3, 14, 140);
    feed.absorb("weighing the linen");
    feed.start(0);
    QCOMPARE(feed.advance(ThoughtLinesFeed::tailPauseMs - 1).revealed, 0);
    QVERIFY(feed.shown().isEmpty());
    QCOMPARE(feed.advance(ThoughtLinesFeed::tailPauseMs).revealed, 1);
    QCOMPARE(texts(feed.shown()), QStringList{"weighing the linen"});
    QVERIFY(feed.showsGrowingLine());
    const QUuid row = feed.shown().last().id;

    // It grows on its row, never a second time.
    feed.absorb("weighing the linen against the wool");
    QCOMPARE(feed.advance(5000).revealed, 0);
    QCOMPARE(texts(feed.shown()), QStringList{"weighing the linen against the wool"});
    QCOMPARE(feed.shown().last().id, row);

    // Finished: the row keeps its final text, the next line is queued.
    feed.absorb("weighing the linen against the wool.\nthen the coat\n");
    QCOMPARE(texts(feed.shown()), QStringList{"weighing the linen against the wool."});
    QCOMPARE(feed.shown().last().id, row);
    QVERIFY(!feed.showsGrowingLine());
    QCOMPARE(feed.pending(), QStringList{"then the coat"});
    QCOMPARE(feed.advance(5100).revealed, 1);
    QCOMPARE(texts(feed.shown()), (QStringList{"weighing the linen against the wool.", "then the coat"}));

    // A line longer than the budget: its finished part keeps the row, the
    // rest grows on the next one after its own pause.
    ThoughtLinesFeed narrow(3, 14, 20);
    narrow.absorb("alpha bravo charlie");
    narrow.start(0);
    narrow.advance(ThoughtLinesFeed::tailPauseMs);
    QCOMPARE(texts(narrow.shown()), QStringList{"alpha bravo charlie"});
    narrow.absorb("alpha bravo charlie delta echo");
    QCOMPARE(texts(narrow.shown()), QStringList{"alpha bravo charlie"});
    QVERIFY(narrow.pending().isEmpty());
    narrow.advance(2 * ThoughtLinesFeed::tailPauseMs + ThoughtLinesFeed::idleWaitMs);
    QCOMPARE(texts(narrow.shown()), (QStringList{"alpha bravo charlie", "delta echo"}));

    // A fresh text leaves the grown line as it was.
    narrow.absorb("");
    narrow.absorb("other");
    QCOMPARE(texts(narrow.shown()), (QStringList{"alpha bravo charlie", "delta echo"}));
}

void TestThoughtLinesFeed::growingLineWaitsForTheQueue()
{
    ThoughtLinesFeed feed(3, 14, 140);
    feed.absorb("one\ntwo\nthr");
    feed.start(0);
    feed.advance(0);
    QCOMPARE(texts(feed.shown()), QStringList{"one"});
    // "two" at 800; the growing line waits its pause after the queue empties.
    feed.advance(800 + ThoughtLinesFeed::readWaitMs + ThoughtLinesFeed::tailPauseMs - 1);
    QCOMPARE(texts(feed.shown()), (QStringList{"one", "two"}));
    feed.advance(800 + ThoughtLinesFeed::readWaitMs + ThoughtLinesFeed::tailPauseMs);
    QCOMPARE(texts(feed.shown()), (QStringList{"one", "two", "thr"}));
}

void TestThoughtLinesFeed::freshStartKeepsTheLinesOnScreen()
{
    ThoughtLinesFeed feed(3, 14, 140);
    feed.absorb("r1\nr2\nr3\nr4\n");
    feed.start(0);
    feed.advance(0);
    QCOMPARE(texts(feed.shown()), QStringList{"r1"});
    QCOMPARE(feed.pending(), (QStringList{"r2", "r3", "r4"}));

    // The stream switches from reasoning to the answer.
    feed.absorb("");
    QVERIFY(feed.pending().isEmpty());
    QCOMPARE(feed.consumed(), 0);
    QCOMPARE(texts(feed.shown()), QStringList{"r1"});

    feed.absorb("a1\na2\na3\na4\n");
    QCOMPARE(feed.pending(), (QStringList{"a1", "a2", "a3", "a4"}));
    QList<ThoughtLinesFeed::Line> gone;
    for (qint64 now = 0; now <= 5000; now += 10)
        gone << feed.advance(now).pushedOut;
    QCOMPARE(texts(feed.shown()), (QStringList{"a2", "a3", "a4"}));
    QCOMPARE(texts(gone), (QStringList{"r1", "a1"}));
}

void TestThoughtLinesFeed::stoppedFeedRevealsNothing()
{
    ThoughtLinesFeed feed(3, 14, 140);
    feed.absorb("one\n");
    QCOMPARE(feed.advance(1000).revealed, 0);
    feed.start(1000);
    feed.stop();
    QCOMPARE(feed.advance(5000).revealed, 0);
    QVERIFY(feed.shown().isEmpty());
}

void TestThoughtLinesFeed::piecewiseTextWrapsAsTheWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::newRow("short lines") << "one\ntwo\n\nthree\n" << 10;
    QTest::newRow("a long line packed at spaces") << "abc def ghi jk lmn op q rstu vw xyz\n" << 10;
    QTest::newRow("runs of spaces in a line that fits") << "a    b  c\n" << 10;
    QTest::newRow("a line that fits until its last word") << "abcd efgh ij\n" << 10;
    QTest::newRow("blanks at the ends") << "\t one two \t\r\n  three four five six\t \t\n" << 10;
    QTest::newRow("tabs and returns inside words") << "ab\tcd ef\rgh ijk\t lmnop qr\n" << 10;
    QTest::newRow("a word longer than the budget") << "ab abcdefghijklmnopqrstuvwxyz cd ef\n" << 10;
    QTest::newRow("a word far longer than any row")
        << "ab " + QString(4000, u'w') + " cd " + QString(3000, u'v') + "\nnext line\n"
        << 20;
    QTest::newRow("a line of spaces far longer than any row")
        << "ab" + QString(3000, u' ') + "cd\n" + QString(3000, u' ') + "\n"
        << 20;
    QTest::newRow("graphemes") << QStringLiteral(
                                      "\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD abc "
                                      "\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD de f\n")
                               << 5;
}

void TestThoughtLinesFeed::piecewiseTextWrapsAsTheWhole()
{
    // However a stream cuts the text, its lines are those of the whole:
    // here one code unit at a time, with a queue long enough to keep them all.
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    ThoughtLinesFeed feed(100'000, 14, maxChars);
    for (qsizetype i = 1; i <= text.size(); ++i)
        feed.absorb(text.left(i));
    QCOMPARE(feed.pending(), ThoughtLinesFeed::wrap(text, maxChars));
    QCOMPARE(feed.consumed(), ThoughtLinesFeed::wrap(text, maxChars).size());
}

void TestThoughtLinesFeed::linesCostWhatTheTextAdds_data()
{
    // The text streams in 200 pieces; after each the feed takes the text so
    // far, as the live thought hands it over. The work is the code units the
    // wrapping reads or measures: a constant share of the text however long
    // it grows, where wrapping the whole text again at each piece would read
    // it about a hundred times.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("heldByItsEnd");
    const QString line = QStringLiteral("Look 123: soft layers over a linen shirt\n");
    for (const int size : {20'000, 200'000, 2'000'000}) {
        const QString lines = line.repeated(size / line.size());
        const QString words = QStringLiteral("soft layers ").repeated(size / 12);
        const QString word(size, u'w');
        const QByteArray n = QByteArray::number(size);
        QTest::newRow(n + " code units of short lines") << lines << false;
        QTest::newRow(n + " code units of short lines, held by the end") << lines << true;
        QTest::newRow(n + " code units of one line of words") << words << false;
        QTest::newRow(n + " code units of one line of words, held by the end") << words << true;
        QTest::newRow(n + " code units of one word") << word << false;
    }
}

void TestThoughtLinesFeed::linesCostWhatTheTextAdds()
{
    QFETCH(QString, text);
    QFETCH(bool, heldByItsEnd);
    constexpr qsizetype keep = 16 * 1024;
    ThoughtLinesFeed feed(4, 13, 140);
    feed.start(0);
    const qsizetype piece = text.size() / 200 + 1;
    qsizetype start = 0;
    for (qsizetype end = piece; end < text.size() + piece; end += piece) {
        const qsizetype upTo = std::min(end, text.size());
        // Held by its end: all but the last `keep` code units go once it
        // holds twice that.
        if (heldByItsEnd && upTo - start > 2 * keep)
            start = upTo - keep;
        feed.absorb(text.sliced(start, upTo - start), start);
        feed.advance(end);
    }
    QVERIFY2(feed.charactersWrapped() <= 4 * text.size() + 64 * 1024,
             qPrintable(QStringLiteral("%1 code units wrapped for a text of %2")
                            .arg(feed.charactersWrapped())
                            .arg(text.size())));
    // The lines at the end are the text's last ones.
    const QStringList last = ThoughtLinesFeed::wrap(text.right(4096), 140);
    QVERIFY(!feed.pending().isEmpty() || !feed.shown().isEmpty() || last.size() <= 1);
    if (text.endsWith(u'\n'))
        QCOMPARE(feed.pending().last(), last.last());
}

void TestThoughtLinesFeed::textHeldByItsEndStartsAtALineBreak()
{
    // A feed made while a long text streams gets its end only: the line cut
    // at the start of that end is not shown.
    ThoughtLinesFeed feed(4, 14, 140);
    feed.absorb("of a line\nwhole one\nnext\ngrow", 5000);
    QCOMPARE(feed.pending(), (QStringList{"whole one", "next"}));
    // The end moves on: only what it adds is read.
    feed.absorb("one\nnext\ngrowing\nmore", 5016);
    QCOMPARE(feed.pending(), (QStringList{"whole one", "next", "growing"}));
    // An end that begins past what was read: the lines between are lost,
    // and it begins at its first break.
    feed.absorb("tail of something\nlast\n", 9000);
    QCOMPARE(feed.pending(), QStringList{"last"});
}

void TestThoughtLinesFeed::blanksAfterALineBreakShowNoLineTwice()
{
    // A text value that begins with a space: the blank start of the next
    // line is no growing line, and the finished line before it is not one
    // either.
    ThoughtLinesFeed feed(3, 14, 140);
    feed.start(0);
    feed.absorb("one\n");
    feed.advance(0);
    QCOMPARE(texts(feed.shown()), QStringList{"one"});
    feed.absorb("one\n  ");
    feed.advance(5000);
    QCOMPARE(texts(feed.shown()), QStringList{"one"});
    QVERIFY(!feed.showsGrowingLine());
    feed.absorb("one\n  two");
    feed.advance(10'000);
    QCOMPARE(texts(feed.shown()), (QStringList{"one", "two"}));
}

QTEST_GUILESS_MAIN(TestThoughtLinesFeed)
#include "tst_thoughtlinesfeed.moc"
