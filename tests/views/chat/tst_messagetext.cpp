#include "views/chat/messagetext.h"
#include "views/shared/theme.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

// The chat's message text: how it wraps, how it grows while an answer
// streams, and how it is selected and copied.
class TestMessageText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesFillTheWidthWithoutPassingIt_data();
    void linesFillTheWidthWithoutPassingIt();
    void growingInPiecesWrapsAsTheWholeText();
    void anotherTextStartsOverAndDropsTheSelection();
    void aLargerFontWrapsAgain();
    void naturalWidthIsTheLongestLine();
    void longTextWrapsOnDemandAsWhenWrappedWhole();
    void paintedParagraphsWrapAndTellTheOwner();
    void keysAndPointerReachParagraphsNotWrappedYet();

    void dragSelectsAndCopies();
    void doubleClickSelectsAWord();
    void keyboardSelects_data();
    void keyboardSelects();
    void selectionIsPainted();

private:
    // A text at `width`, as tall as it takes; `onDemand` lets a long one wrap as asked.
    static std::unique_ptr<MessageText> make(const QString &text, int width, bool onDemand = false);
};

namespace {

const QString sentence = QStringLiteral("The olive crewneck goes with cream linen and a charcoal coat. ");

// The width a line takes when shaped whole, without its trailing spaces.
qreal shapedWidth(const QFont &font, const QString &line)
{
    QString trimmed = line;
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    return QFontMetricsF(font).horizontalAdvance(trimmed);
}

} // namespace

std::unique_ptr<MessageText> TestMessageText::make(const QString &text, int width, bool onDemand)
{
    auto view = std::make_unique<MessageText>();
    view->setWrapsOnDemand(onDemand);
    view->setFont(Theme::font(14.5, QFont::Normal, Theme::Design::Rounded));
    view->setText(text);
    view->resize(width, view->heightForWidth(width));
    return view;
}

void TestMessageText::linesFillTheWidthWithoutPassingIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("paragraphs");

    QTest::newRow("one short line") << QStringLiteral("Cream and denim.") << 400 << 1;
    QTest::newRow("a long paragraph") << sentence.repeated(12) << 360 << 1;
    QTest::newRow("paragraphs and a blank line")
        << sentence.repeated(3) + QStringLiteral("\n\n") + sentence.repeated(4) << 300 << 3;
    QTest::newRow("a word wider than the column")
        << QStringLiteral("See https://example.com/") + QStringLiteral("a").repeated(200) +
               QStringLiteral(" there")
        << 240 << 1;
    QTest::newRow("text without spaces")
        << QStringLiteral("橄榄绿圆领毛衣和奶油色亚麻裤子很相配，再加一件炭灰色大衣。").repeated(6) << 200
        << 1;
    QTest::newRow("runs of spaces") << QStringLiteral("Linen     and    wool ").repeated(20) << 250 << 1;
    QTest::newRow("a trailing line break") << sentence + QStringLiteral("\n") << 500 << 2;
}

void TestMessageText::linesFillTheWidthWithoutPassingIt()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, paragraphs);
    const auto view = make(text, width);

    QStringList lines;
    for (int i = 0; i < view->lineCount(); ++i)
        lines.append(view->lineText(i));
    // Nothing is lost or doubled: the lines join back into the text.
    QCOMPARE(lines.join(QString()).size() + paragraphs - 1, text.size());
    QCOMPARE(view->height(), view->lineCount() * qCeil(QFontMetricsF(view->font()).lineSpacing()));

    qsizetype at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        at += line.size();
        const bool paragraphEnds = at == text.size() || text.at(at) == QLatin1Char('\n');
        if (paragraphEnds && at < text.size())
            ++at;
        // A line never passes the width, unless it is one character wider than the column.
        const qreal shaped = shapedWidth(view->font(), line);
        if (line.trimmed().size() > 1)
            QVERIFY2(shaped <= width + 1,
                     qPrintable(QStringLiteral("line %1 is %2 wide").arg(i).arg(shaped)));
        // And it is full: the next line's first piece would not have fitted
        // (a word wider than the column starts a line of its own).
        if (!paragraphEnds && i + 1 < lines.size()) {
            const QString next = lines.at(i + 1);
            const qsizetype space = next.indexOf(QLatin1Char(' '));
            const QString word = next.left(space > 0 ? space : next.size());
            const bool wide = shapedWidth(view->font(), word) > width;
            if (wide && line.endsWith(QLatin1Char(' ')))
                continue;
            const QString firstWord = wide ? next.left(1) : word;
            QVERIFY2(shapedWidth(view->font(), line + firstWord) > width - 1,
                     qPrintable(QStringLiteral("line %1 could have taken \"%2\"").arg(i).arg(firstWord)));
        }
    }
}

void TestMessageText::growingInPiecesWrapsAsTheWholeText()
{
    const QString whole = (sentence.repeated(7) + QStringLiteral("\n")).repeated(5) + sentence;
    const auto grown = make(QString(), 420);
    for (qsizetype at = 0; at < whole.size(); at += 37)
        grown->setText(whole.left(at + 37));
    QCOMPARE(grown->text(), whole);
    const auto once = make(whole, 420);

    QCOMPARE(grown->heightForWidth(420), once->heightForWidth(420));
    QCOMPARE(grown->lineCount(), once->lineCount());
    for (int i = 0; i < once->lineCount(); ++i)
        QCOMPARE(grown->lineText(i), once->lineText(i));

    // A selection made while the answer streams stays put as it grows.
    grown->setSelection(4, 5);
    grown->setText(whole + sentence);
    QCOMPARE(grown->selectedText(), QStringLiteral("olive"));
}

void TestMessageText::anotherTextStartsOverAndDropsTheSelection()
{
    const auto view = make(sentence.repeated(6), 300);
    view->setSelection(4, 5);
    view->setText(QStringLiteral("Short."));
    QCOMPARE(view->lineCount(), 1);
    QCOMPARE(view->lineText(0), QStringLiteral("Short."));
    QVERIFY(!view->hasSelectedText());
    QCOMPARE(view->cursorPosition(), 0);
}

void TestMessageText::aLargerFontWrapsAgain()
{
    const auto view = make(sentence.repeated(6), 300);
    const int before = view->lineCount();
    const int heightBefore = view->heightForWidth(300);
    view->setFont(Theme::font(24, QFont::Normal, Theme::Design::Rounded));
    QVERIFY(view->lineCount() > before);
    QVERIFY(view->heightForWidth(300) > heightBefore);
    // Texts share measured words by font: each font keeps its own.
    QCOMPARE(make(sentence.repeated(6), 300)->lineCount(), before);
    MessageText large;
    large.setFont(view->font());
    large.setText(sentence.repeated(6));
    QCOMPARE(large.heightForWidth(300), view->heightForWidth(300));
}

void TestMessageText::naturalWidthIsTheLongestLine()
{
    const auto view = make(QStringLiteral("Cream\nand a charcoal coat\nok"), 400);
    const qreal longest =
        QFontMetricsF(view->font()).horizontalAdvance(QStringLiteral("and a charcoal coat"));
    QVERIFY(qAbs(view->naturalWidth(400) - longest) <= 2);
    QCOMPARE(view->naturalWidth(50), 50);
}

void TestMessageText::longTextWrapsOnDemandAsWhenWrappedWhole()
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += sentence.repeated(4 + i % 7) + QStringLiteral("\n");
    QVERIFY(text.size() > MessageText::onDemandLength);
    const auto whole = make(text, 360);
    const auto onDemand = make(text, 360, true);

    // Before anything is wrapped, the height is an estimate near the real one.
    const int estimated = onDemand->heightForWidth(360);
    QVERIFY2(qAbs(estimated - whole->height()) < whole->height() / 10,
             qPrintable(QStringLiteral("%1 against %2").arg(estimated).arg(whole->height())));

    // Settling a band keeps the line at the anchor where the growth above says.
    const int anchorAt = int(text.indexOf(QLatin1Char('\n'), text.size() / 2)) + 1;
    const int anchor = onDemand->lineTop(anchorAt);
    const int before = onDemand->heightForWidth(360);
    int changed = 0;
    const int above = onDemand->settle(anchor - 600, anchor + 600, anchor, changed);
    QVERIFY(changed != 0);
    QCOMPARE(onDemand->lineTop(anchorAt), anchor + above);
    QCOMPARE(onDemand->heightForWidth(360), before + changed);
    // Settling the same band again has nothing left to do.
    QCOMPARE(onDemand->settle(anchor + above - 600, anchor + above + 600, anchor + above, changed), 0);
    QCOMPARE(changed, 0);

    // Wrapped everywhere, it is the text wrapped whole, line for line.
    QCOMPARE(onDemand->lineCount(), whole->lineCount());
    for (int i = 0; i < whole->lineCount(); ++i)
        QCOMPARE(onDemand->lineText(i), whole->lineText(i));
    QCOMPARE(onDemand->heightForWidth(360), whole->height());
}

void TestMessageText::paintedParagraphsWrapAndTellTheOwner()
{
    // Wide letters: the estimate counts far fewer lines than they take.
    const QString wide = (QStringLiteral("WMWMW ").repeated(60) + QStringLiteral("\n")).repeated(40);
    const auto view = make(wide, 300, true);
    const int estimated = view->height();
    QSignalSpy moved(view.get(), &MessageText::heightChanged);

    QImage image(300, 400, QImage::Format_ARGB32);
    view->render(&image, QPoint(), QRegion(0, 0, 300, 400));
    QTRY_VERIFY(moved.count() > 0);
    QVERIFY(view->heightForWidth(300) > estimated);
    // A short text is always wrapped whole.
    const auto shortText = make(QStringLiteral("WMWMW ").repeated(60), 300, true);
    QCOMPARE(shortText->heightForWidth(300),
             shortText->lineCount() * qCeil(QFontMetricsF(view->font()).lineSpacing()));
}

void TestMessageText::keysAndPointerReachParagraphsNotWrappedYet()
{
    // Wide letters, so a paragraph takes more lines than its estimate; the
    // last paragraph is one short line.
    const QString text = (QStringLiteral("WMWMW ").repeated(60) + QStringLiteral("\n")).repeated(40) +
                         QStringLiteral("Linen.");
    const auto view = make(text, 300, true);
    const int line = qCeil(QFontMetricsF(view->font()).lineSpacing());

    // A press above the text puts the caret at its start.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(2, -5));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(2, -5));
    QCOMPARE(view->cursorPosition(), 0);

    // Up from the last line lands on the last line of the paragraph above.
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view->cursorPosition(), int(text.size()));
    QTest::keyClick(view.get(), Qt::Key_Up);
    QCOMPARE(view->lineTop(view->cursorPosition()), view->lineTop(int(text.size())) - line);
}

void TestMessageText::dragSelectsAndCopies()
{
    const auto view = make(sentence.repeated(4), 320);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const int line = qCeil(QFontMetricsF(view->font()).lineSpacing());

    // From the very start to the start of the second line: the whole first line.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(0, line / 2));
    QTest::mouseMove(view.get(), QPoint(1, line + line / 2));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(1, line + line / 2));
    QCOMPARE(view->selectedText(), view->lineText(0));
    QVERIFY(view->hasFocus());

    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), view->lineText(0));

    // A plain click puts the caret down and lets the selection go.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(2, line * 2 + line / 2));
    QVERIFY(!view->hasSelectedText());
}

void TestMessageText::doubleClickSelectsAWord()
{
    const auto view = make(QStringLiteral("Cream linen trousers"), 400);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const QFontMetricsF metrics(view->font());
    const int x = qRound(metrics.horizontalAdvance(QStringLiteral("Cream li")));
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(x, qRound(metrics.lineSpacing() / 2)));
    QCOMPARE(view->selectedText(), QStringLiteral("linen"));
}

void TestMessageText::keyboardSelects_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("selected");

    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    QTest::newRow("shift right, twice")
        << QList<QKeyCombination>{shift | Qt::Key_Right, shift | Qt::Key_Right} << QStringLiteral("Cr");
    QTest::newRow("a word at a time")
        << QList<QKeyCombination>{(shift | ctrl) | Qt::Key_Right, (shift | ctrl) | Qt::Key_Right}
        << QStringLiteral("Cream linen");
    QTest::newRow("to the line's end")
        << QList<QKeyCombination>{shift | Qt::Key_End} << QStringLiteral("Cream linen");
    QTest::newRow("down a paragraph, then back a character")
        << QList<QKeyCombination>{Qt::Key_Right, shift | Qt::Key_Down, shift | Qt::Key_Left}
        << QStringLiteral("ream linen\n");
    QTest::newRow("everything") << QList<QKeyCombination>{ctrl | Qt::Key_A}
                                << QStringLiteral("Cream linen\nand wool");
    QTest::newRow("an arrow lets the selection go")
        << QList<QKeyCombination>{ctrl | Qt::Key_A, QKeyCombination(Qt::Key_Left), shift | Qt::Key_Right}
        << QStringLiteral("C");
}

void TestMessageText::keyboardSelects()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, selected);
    const auto view = make(QStringLiteral("Cream linen\nand wool"), 400);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->setFocus();
    for (const QKeyCombination key : keys)
        QTest::keyClick(view.get(), key.key(), key.keyboardModifiers());
    QCOMPARE(view->selectedText(), selected);
}

void TestMessageText::selectionIsPainted()
{
    const auto view = make(QStringLiteral("Cream linen and wool"), 300);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Highlight, QColor(255, 0, 255));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    view->setPalette(palette);
    const auto countHighlight = [&] {
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view->render(&image);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(255, 0, 255);
        return count;
    };
    QCOMPARE(countHighlight(), 0);
    view->setSelection(0, 5);
    const int word = countHighlight();
    QVERIFY(word > 0);
    view->selectAll();
    QVERIFY(countHighlight() > word);
}

QTEST_MAIN(TestMessageText)
#include "tst_messagetext.moc"
