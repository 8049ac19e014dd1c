// A key acts once, on the control it was pressed on, in the real window on a
// real temporary store: a key held on a tile or a result's look opens the
// piece and nothing after it (no edit sheet, no save), whether the repeats
// come marked, unmarked or in one batch with the press after a stall; and Return on a control with an action
// of its own does that action, not the page's default action.
#include "app/mainwindow.h"
#include "model/lens.h"
#include "model/lensresult.h"
#include "userinput.h"
#include "views/closet/closetgridview.h"
#include "views/lens/lensintroview.h"
#include "views/results/looklist.h"
#include "views/shared/filterchip.h"
#include "views/shared/keyrule.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

using testsupport::WindowTestBed;

class TestKeyRule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test function, so reduced motion is already set for all rows of every
    // test below.
    void initTestCase();
    void aHeldKeyOpensThePieceOnly_data();
    void aHeldKeyOpensThePieceOnly();
    void returnOnAChipIsTheChips_data();
    void returnOnAChipIsTheChips();
    void aKeyHeldInAFieldTypesEachRepeat_data();
    void aKeyHeldInAFieldTypesEachRepeat();
    void aKeyReleasedInAnotherWindowIsForgotten_data();
    void aKeyReleasedInAnotherWindowIsForgotten();
};

void TestKeyRule::initTestCase()
{
    Theme::setReducedMotion(true);
}

// Builds twelve rows, three ways of repeating times four targets; the key and the repeat mode go
// in as plain ints and are cast back to Qt::Key and testsupport::Repeats in the test.
void TestKeyRule::aHeldKeyOpensThePieceOnly_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("how"); // testsupport::Repeats
    // Each label fills the %s in the row names, so a row reads like "closet tile, Space, unmarked
    // repeats".
    const std::pair<const char *, testsupport::Repeats> holds[] = {
        {"marked repeats", testsupport::Repeats::Marked},
        {"unmarked repeats", testsupport::Repeats::Unmarked},
        {"a batch after a stall", testsupport::Repeats::AfterAStall},
    };
    for (const auto &[repeats, how] : holds) {
        QTest::addRow("closet tile, Return, %s", repeats) << "closet" << int(Qt::Key_Return) << int(how);
        QTest::addRow("closet tile, Space, %s", repeats) << "closet" << int(Qt::Key_Space) << int(how);
        QTest::addRow("tag grid, Space, %s", repeats) << "tags" << int(Qt::Key_Space) << int(how);
        QTest::addRow("result's looks, Space, %s", repeats) << "looks" << int(Qt::Key_Space) << int(how);
    }
}

// Each row starts from a fresh bed, so nothing a row opens or saves carries over to the next.
void TestKeyRule::aHeldKeyOpensThePieceOnly()
{
    QFETCH(QString, view);
    QFETCH(int, key);
    QFETCH(int, how);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    QList<GarmentPtr> pieces;
    // Three pieces, all tops and all tagged "everyday", so both the closet grid and the tag grid
    // have rows to focus.
    for (int i = 0; i < 3; ++i) {
        Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Piece %1").arg(i), GarmentCategory::Tops,
                                                   {QStringLiteral("#6a8bab")}, i);
        row.tags = {QStringLiteral("everyday")};
        pieces.append(bed.addPiece(row));
        QVERIFY(pieces.last());
    }
    QVERIFY(bed.openWindow());
    ContentView *content = bed.content();
    // Taken after the window is open, so any save the key causes afterwards changes this value and
    // fails the last checks.
    const QDateTime savedAt = bed.store().lastSaved();
    // A copy of each piece's row before the key, compared field for field at the end to show
    // nothing was edited.
    QList<Garment::Row> rows;
    for (const GarmentPtr &piece : std::as_const(pieces))
        rows.append(piece->row());

    QWidget *target = nullptr;
    // The looks view needs a result on screen: one look, "Monday", holding the first two pieces,
    // shown under a capsule lens.
    if (view == QLatin1String("looks")) {
        LensResult result;
        result.kind = ResultKind::Capsule;
        result.title = QStringLiteral("Easy week");
        LookRef monday;
        monday.title = QStringLiteral("Monday");
        monday.pieces = {pieces.at(0)->id(), pieces.at(1)->id()};
        result.looks = {monday};
        std::optional<Lens> lens;
        // The !lens guard keeps the first built-in capsule lens and ignores any later ones.
        for (const Lens &builtIn : Lens::builtIns())
            if (builtIn.kind == ResultKind::Capsule && !lens)
                lens = builtIn;
        QVERIFY(lens);
        content->setSection(AppSection::Lenses);
        content->navigator()->push(Route::result(*lens, result));
        target = bed.find(QStringLiteral("lookList"));
    } else {
        content->setSection(view == QLatin1String("tags") ? AppSection::Tags : AppSection::Closet);
        auto *grid = bed.find<ClosetGridView>(view == QLatin1String("tags") ? QStringLiteral("tagGrid")
                                                                            : QStringLiteral("closetGrid"));
        QVERIFY(grid);
        // Polls until the grid is shown and its model has rows; focusing an empty or hidden grid
        // would give the key nothing to open.
        QTRY_VERIFY(grid->isVisible() && grid->model()->rowCount() > 0);
        target = grid;
    }
    QVERIFY(target);
    // The depth before the key; the piece page must make it exactly one deeper.
    const qsizetype pagesBefore = content->navigator()->path().size();
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // The press and eight repeats, sent the way the row names; only the press may open anything.
    testsupport::holdKey(target, Qt::Key(key), 8, testsupport::Repeats(how));

    // One piece page over where the key went down, and nothing over it.
    QTRY_COMPARE(content->navigator()->path().size(), pagesBefore + 1);
    // The new top page is a piece page, not some other route.
    QVERIFY(content->navigator()->path().last().asGarment());
    QVERIFY2(!content->sheetLayer()->topSheet(), "a sheet opened while the key was down");
    // Spins the loop a few times so events queued by the repeats or the release are delivered
    // before the checks are made again.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(content->navigator()->path().size(), pagesBefore + 1);
    QVERIFY(!content->sheetLayer()->topSheet());
    // lastSaved unchanged means the store was not saved while the key was held.
    QCOMPARE(bed.store().lastSaved(), savedAt);
    for (qsizetype i = 0; i < pieces.size(); ++i)
        QCOMPARE(bed.store().garment(rows.at(i).id)->row(), rows.at(i));
}

// One row for each chip on the palette lens's intro page, by object name.
void TestKeyRule::returnOnAChipIsTheChips_data()
{
    QTest::addColumn<QString>("chip");
    QTest::newRow("a tag chip") << "tagChip";
    QTest::newRow("a category chip") << "categoryChip";
    QTest::newRow("more tags") << "moreTagsChip";
}

void TestKeyRule::returnOnAChipIsTheChips()
{
    QFETCH(QString, chip);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    // Tops and outerwear, and more tags than the page shows at first.
    for (int p = 0; p < 10; ++p) {
        Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Piece %1").arg(p),
                                                   p % 2 ? GarmentCategory::Outer : GarmentCategory::Tops);
        for (int k = 1; k <= 10 - p; ++k)
            row.tags.append(QStringLiteral("t%1").arg(k, 2, 10, QLatin1Char('0')));
        QVERIFY(bed.addPiece(row));
    }
    QVERIFY(bed.openWindow());
    ContentView *content = bed.content();
    // The palette lens runs without a model: Return would run it at once.
    std::optional<Lens> palette;
    // No break, so if more than one built-in had the id "palette" the last would be kept.
    for (const Lens &builtIn : Lens::builtIns())
        if (builtIn.id == QLatin1String("palette"))
            palette = builtIn;
    QVERIFY(palette);
    content->setSection(AppSection::Lenses);
    content->navigator()->push(Route::lensIntro(*palette, false));
    auto *page = qobject_cast<LensIntroView *>(content->currentPage());
    QVERIFY(page);
    auto *target = bed.find<FilterChip>(chip);
    QVERIFY(target);
    QTRY_VERIFY(target->isVisible());
    // State before the key, so the checks can tell a toggle from no change at all.
    const bool selected = target->isSelected();
    const QString label = target->label();
    // Number of lens runs before the key; a run started by Return would add to it.
    const int lensRuns = int(bed.store().lensRuns().size());
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    // One press and release, with no repeats.
    QTest::keyClick(target, Qt::Key_Return);

    // The chip did its own action: chosen, or more tags shown.
    if (chip == QLatin1String("moreTagsChip"))
        QCOMPARE(target->label(), QStringLiteral("Fewer"));
    else
        QCOMPARE(target->isSelected(), !selected);
    // Only the more-tags chip may change its label; a tag or category chip keeps the label it had.
    QVERIFY(chip == QLatin1String("moreTagsChip") || target->label() == label);
    // And the lens did not run.
    QVERIFY(!page->isRunning());
    // Still one page on the path: nothing was pushed over the intro.
    QCOMPARE(content->navigator()->path().size(), 1);
    QCOMPARE(int(bed.store().lensRuns().size()), lensRuns);
}

// Twelve rows; typed is the text expected after the press and six repeats, so seven spaces or
// seven newlines, and empty for Return in a one-line field, which puts no newline in its text.
void TestKeyRule::aKeyHeldInAFieldTypesEachRepeat_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("how"); // testsupport::Repeats
    QTest::addColumn<QString>("typed");
    const std::pair<const char *, testsupport::Repeats> holds[] = {
        {"marked repeats", testsupport::Repeats::Marked},
        {"unmarked repeats", testsupport::Repeats::Unmarked},
        {"a batch after a stall", testsupport::Repeats::AfterAStall},
    };
    for (const auto &[repeats, how] : holds) {
        QTest::addRow("Space in a line, %s", repeats)
            << false << int(Qt::Key_Space) << int(how) << QString(7, QLatin1Char(' '));
        QTest::addRow("Space in an editor, %s", repeats)
            << true << int(Qt::Key_Space) << int(how) << QString(7, QLatin1Char(' '));
        QTest::addRow("Return in an editor, %s", repeats)
            << true << int(Qt::Key_Return) << int(how) << QString(7, QLatin1Char('\n'));
        // A line's Return runs its action: once.
        QTest::addRow("Return in a line, %s", repeats)
            << false << int(Qt::Key_Return) << int(how) << QString();
    }
}

namespace {

// A window holding a one-line field above a multi-line editor.
struct LineAndEditor
{
    LineAndEditor()
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(line);
        column->addWidget(editor);
    }
    // The cast gives both branches of ?: one type; TWTextEdit and TWLineEdit have no common
    // pointer type otherwise.
    QWidget *field(bool multiLine) const { return multiLine ? static_cast<QWidget *>(editor) : line; }
    QString text(bool multiLine) const { return multiLine ? editor->toPlainText() : line->text(); }

    // Declared before line and editor so it is built first; they are created with it as parent in
    // their initializers.
    QWidget window;
    TWLineEdit *line = new TWLineEdit(&window);
    TWTextEdit *editor = new TWTextEdit(&window);
};

} // namespace

void TestKeyRule::aKeyHeldInAFieldTypesEachRepeat()
{
    QFETCH(bool, multiLine);
    QFETCH(int, key);
    QFETCH(int, how);
    QFETCH(QString, typed);
    // Called in every row, before the form is built.
    keyrule::install();
    LineAndEditor form;
    QWidget &window = form.window;
    TWLineEdit *line = form.line;
    int returns = 0;
    // Counts returnPressed; the window as context ends the connection when the window goes.
    connect(line, &QLineEdit::returnPressed, &window, [&returns] { ++returns; });
    window.show();
    // Keys go to the focus widget of the active window, so the test waits until this window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *field = form.field(multiLine);
    field->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), field);

    // The press and six repeats, all where the key went down.
    testsupport::holdKey(field, Qt::Key(key), 6, testsupport::Repeats(how));

    QCOMPARE(form.text(multiLine), typed);
    // One returnPressed only for Return in the line; every other row expects none.
    QCOMPARE(returns, !multiLine && key == Qt::Key_Return ? 1 : 0);
}

// Three rows; Return in a line is left out, as it types nothing into the line in any case.
void TestKeyRule::aKeyReleasedInAnotherWindowIsForgotten_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("key");
    QTest::newRow("Space in a line") << false << int(Qt::Key_Space);
    QTest::newRow("Space in an editor") << true << int(Qt::Key_Space);
    QTest::newRow("Return in an editor") << true << int(Qt::Key_Return);
}

void TestKeyRule::aKeyReleasedInAnotherWindowIsForgotten()
{
    QFETCH(bool, multiLine);
    QFETCH(int, key);
    keyrule::install();
    LineAndEditor form;
    QWidget &window = form.window;
    TWLineEdit *line = form.line;
    TWTextEdit *editor = form.editor;
    // A separate top-level window with no parent, used only to take the keyboard away.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *field = form.field(multiLine);
    field->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // The text each key event carries: a space for Space, a carriage return for Return.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");

    // The key goes down in the field, and the keyboard goes to another
    // window before it comes up: its release is that window's.
    QTest::simulateEvent(field, true, key, Qt::NoModifier, text, false);
    // Activation goes to the other window and back, so the release that would end this press is
    // never seen here.
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // Both fields are cleared so whatever the press itself typed does not count in the next check.
    line->clear();
    editor->clear();

    // Later a key held down elsewhere repeats here: it went down in no
    // control of this window, so it types nothing.
    for (int i = 0; i < 4; ++i) {
        QTest::simulateEvent(field, false, key, Qt::NoModifier, text, true);
        QTest::simulateEvent(field, true, key, Qt::NoModifier, text, true);
    }
    QTest::simulateEvent(field, false, key, Qt::NoModifier, text, false);
    QCOMPARE(form.text(multiLine), QString());

    // A key pressed here again types as ever.
    testsupport::holdKey(field, Qt::Key(key), 2, testsupport::Repeats::Marked);
    QCOMPARE(form.text(multiLine), QString(3, key == Qt::Key_Space ? QLatin1Char(' ') : QLatin1Char('\n')));
}

QTEST_MAIN(TestKeyRule)
#include "tst_keyrule.moc"
