/*
 * Drives the Tags page inside a WindowTestBed content view on a temporary store. Each test first
 * adds pieces with add, then open switches the content to the Tags section, and the test clicks
 * filter chips, the match picker, the clear button and grid tiles, reading back the grid model,
 * labels and selected-tag chips. init builds a fresh bed for every test and cleanup drops it, so
 * no pieces or selection carry over. Chips are told apart by their tag property, since they all
 * share one object name.
 */
#include "focusmarks.h"
#include "views/closet/closetgridmodel.h"
#include "views/closet/closetgridview.h"
#include "views/closet/matchpicker.h"
#include "views/closet/tagsview.h"
#include "views/shared/chip.h"
#include "views/shared/emptystate.h"
#include "views/shared/filterchip.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

// The tags page inside the window's content view, on a real temporary store,
// driven through its chips, picker and grid.
class TestTagsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void selectSwitchToAnyThenClear();
    void emptyStates_data();
    void emptyStates();
    void selectionOutlivesItsTag();
    void clickingATileOpensThePiece();

    void pickingTagsMovesNothingUnderThePointer();
    void tabGoesDownTheTagsThenTheGridEachStopRinged();

private:
    // Every piece is a Tops piece with one colour. In these tests the grid lists pieces with
    // larger minutes first: in selectSwitchToAnyThenClear, 5 to 1 gives blazer, jumper, shirt,
    // hoodie, tee.
    GarmentPtr add(const QString &name, QStringList tags, int minutes,
                   QString status = QStringLiteral("ready"));
    TagsView *open();
    // The content view's root page cast to TagsView; null if the root page is some other type.
    TagsView *page() const { return qobject_cast<TagsView *>(m_bed->content()->rootPage()); }
    FilterChip *chip(const QString &tag) const;
    QStringList gridNames() const;
    QStringList summaryChips() const;
    QString text(const QString &label) const { return m_bed->find<QLabel>(label)->text(); }

    // Built in init and reset in cleanup, so each test has its own window and store.
    std::unique_ptr<testsupport::WindowTestBed> m_bed;
};

void TestTagsView::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestTagsView::init()
{
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestTagsView::cleanup()
{
    m_bed.reset();
}

GarmentPtr TestTagsView::add(const QString &name, QStringList tags, int minutes, QString status)
{
    Garment::Row row = testsupport::WindowTestBed::pieceRow(name, GarmentCategory::Tops,
                                                            {QStringLiteral("#6f8a4e")}, minutes, status);
    row.tags = tags;
    return m_bed->addPiece(row);
}

TagsView *TestTagsView::open()
{
    // Returns null when the content can't open, so a caller's QVERIFY(open()) stops the test
    // before any page access.
    if (!m_bed->openContent())
        return nullptr;
    m_bed->content()->setSection(AppSection::Tags);
    return page();
}

FilterChip *TestTagsView::chip(const QString &tag) const
{
    // All tag chips share the object name tagFilter, so the tag property picks the one wanted.
    // Null means no chip offers that tag, which selectionOutlivesItsTag checks for.
    for (FilterChip *c : page()->findChildren<FilterChip *>(QStringLiteral("tagFilter")))
        if (c->property("tag").toString() == tag)
            return c;
    return nullptr;
}

QStringList TestTagsView::gridNames() const
{
    QStringList out;
    // Reads the grid's model rather than the painted view, so the names come in model row order.
    const ClosetGridModel *model = page()->grid()->gridModel();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->pieceAt(i)->name();
    return out;
}

QStringList TestTagsView::summaryChips() const
{
    QStringList out;
    // Selected-tag chips share the name selectedTag. The order compared is the page's: office was
    // clicked before cozy, yet the chips read cozy, office.
    for (Chip *c : page()->findChildren<Chip *>(QStringLiteral("selectedTag")))
        out << c->text();
    return out;
}

void TestTagsView::selectSwitchToAnyThenClear()
{
    add(QStringLiteral("blazer"), {"office", "work"}, 5);
    add(QStringLiteral("jumper"), {"cozy"}, 4);
    add(QStringLiteral("shirt"), {"office", "cozy"}, 3);
    add(QStringLiteral("hoodie"), {"Cozy"}, 2);
    add(QStringLiteral("tee"), {}, 1);
    // The draft is in review, and the counts and grid leave it out: office counts 2 (blazer and
    // shirt), not 3, the total is 4 tags (office, work, cozy, Cozy), and the grid holds five
    // pieces.
    add(QStringLiteral("draft"), {"office", "cozy"}, 6, QStringLiteral("review"));
    QVERIFY(open());
    QCOMPARE(chip(QStringLiteral("office"))->label(), QStringLiteral("office · 2"));
    QCOMPARE(chip(QStringLiteral("Cozy"))->label(), QStringLiteral("Cozy · 1"));
    QCOMPARE(text(QStringLiteral("tagTotal")), QStringLiteral("4"));
    QCOMPARE(text(QStringLiteral("tagSummary")), QStringLiteral("Everything"));
    QCOMPARE(gridNames(), (QStringList{"blazer", "jumper", "shirt", "hoodie", "tee"}));
    // Before any selection the clear button is hidden and the subtitle is absent or empty.
    QVERIFY(!m_bed->find(QStringLiteral("clearTags"))->isVisible());
    QCOMPARE(page()->subtitle().value_or(QString()), QString());

    // Under the default all mode, office and cozy together leave only shirt; Cozy stays unselected
    // because tags differ by case.
    QTest::mouseClick(chip(QStringLiteral("office")), Qt::LeftButton);
    QTest::mouseClick(chip(QStringLiteral("cozy")), Qt::LeftButton);
    QVERIFY(chip(QStringLiteral("office"))->isSelected());
    QVERIFY(!chip(QStringLiteral("Cozy"))->isSelected());
    QCOMPARE(page()->subtitle(), std::optional<QString>("2 selected"));
    QCOMPARE(gridNames(), QStringList{"shirt"});
    QCOMPARE(text(QStringLiteral("tagSummary")), QStringLiteral("1 piece"));
    QCOMPARE(text(QStringLiteral("tagMatchWords")), QStringLiteral("with all of"));
    QCOMPARE(summaryChips(), (QStringList{"cozy", "office"}));

    // In any mode, pieces with either tag come back in grid order; the subtitle still counts the
    // two selected tags.
    QVERIFY(m_bed->click(QStringLiteral("matchAny")));
    QVERIFY(!page()->matchAll());
    QVERIFY(m_bed->find<MatchPicker>(QStringLiteral("matchPicker"))->anySegment()->isChecked());
    QCOMPARE(gridNames(), (QStringList{"blazer", "jumper", "shirt"}));
    QCOMPARE(text(QStringLiteral("tagSummary")), QStringLiteral("3 pieces"));
    QCOMPARE(text(QStringLiteral("tagMatchWords")), QStringLiteral("with any of"));
    QCOMPARE(page()->subtitle(), std::optional<QString>("2 selected"));

    // Clearing empties the selection, hides the clear button again and brings back the five pieces
    // that are not drafts.
    QVERIFY(m_bed->click(QStringLiteral("clearTags")));
    QVERIFY(page()->selected().isEmpty());
    QVERIFY(!chip(QStringLiteral("office"))->isSelected());
    QVERIFY(!m_bed->find(QStringLiteral("clearTags"))->isVisible());
    QCOMPARE(gridNames().size(), 5);
    QCOMPARE(text(QStringLiteral("tagSummary")), QStringLiteral("Everything"));
    QVERIFY(summaryChips().isEmpty());
    // Clearing leaves the match mode alone.
    QVERIFY(!page()->matchAll());
}

void TestTagsView::emptyStates_data()
{
    // Each entry is one piece's single tag: an empty string makes an untagged piece, and a draft:
    // prefix makes the piece processing.
    QTest::addColumn<QStringList>("pieceTags");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no pieces") << QStringList{} << QStringLiteral("tagsNoPieces");
    // There are pieces, but none of them has a tag to list.
    QTest::newRow("no tags") << QStringList{"", ""} << QStringLiteral("tagsNoTags");
    // A tag on a processing piece doesn't count, so the page still shows the no-tags state.
    QTest::newRow("only a draft is tagged")
        << QStringList{"", "draft:office"} << QStringLiteral("tagsNoTags");
}

void TestTagsView::emptyStates()
{
    QFETCH(QStringList, pieceTags);
    QFETCH(QString, shown);
    // Counts up so each piece gets its own minutes value.
    int minute = 0;
    for (const QString &t : pieceTags) {
        const bool draft = t.startsWith(QLatin1String("draft:"));
        const QString tag = draft ? t.mid(6) : t;
        add(QStringLiteral("piece"), tag.isEmpty() ? QStringList{} : QStringList{tag}, minute++,
            draft ? QStringLiteral("processing") : QStringLiteral("ready"));
    }
    QVERIFY(open());
    // Exactly the expected empty state is visible and the other is hidden.
    for (const QString &name : {QStringLiteral("tagsNoPieces"), QStringLiteral("tagsNoTags")})
        QCOMPARE(m_bed->find(name)->isVisible(), name == shown);
    // Either empty state hides the main area, while the title and match picker remain and the
    // clear button stays hidden.
    QVERIFY(!m_bed->find(QStringLiteral("tagsMain"))->isVisible());
    QCOMPARE(page()->title(), QStringLiteral("Tags"));
    QVERIFY(m_bed->find(QStringLiteral("matchPicker"))->isVisible());
    QVERIFY(!m_bed->find(QStringLiteral("clearTags"))->isVisible());
}

void TestTagsView::selectionOutlivesItsTag()
{
    const GarmentPtr blazer = add(QStringLiteral("blazer"), {"office"}, 2);
    add(QStringLiteral("jumper"), {"cozy"}, 1);
    QVERIFY(open());
    QTest::mouseClick(chip(QStringLiteral("office")), Qt::LeftButton);
    QCOMPARE(gridNames(), QStringList{"blazer"});

    // Removing the tag from the piece and saving the store is enough for the page to update, with
    // no further call to it.
    blazer->setTags({});
    QVERIFY(m_bed->store().save());
    // Still chosen and counted, but no chip offers it any more.
    QVERIFY(!chip(QStringLiteral("office")));
    QCOMPARE(page()->subtitle(), std::optional<QString>("1 selected"));
    QCOMPARE(summaryChips(), QStringList{"office"});
    // With office still selected nothing matches, so the no-match state shows and the summary
    // reads 0 pieces.
    QVERIFY(gridNames().isEmpty());
    QVERIFY(m_bed->find<EmptyState>(QStringLiteral("tagsNoMatch"))->isVisible());
    QCOMPARE(text(QStringLiteral("tagSummary")), QStringLiteral("0 pieces"));

    // Any mode can't help, since no piece carries office; only clearing brings both pieces back,
    // newest first.
    QVERIFY(m_bed->click(QStringLiteral("matchAny")));
    QVERIFY(gridNames().isEmpty());
    QVERIFY(m_bed->click(QStringLiteral("clearTags")));
    QCOMPARE(gridNames(), (QStringList{"blazer", "jumper"}));
}

void TestTagsView::clickingATileOpensThePiece()
{
    add(QStringLiteral("blazer"), {"office"}, 2);
    const GarmentPtr shirt = add(QStringLiteral("shirt"), {"office", "cozy"}, 1);
    QVERIFY(open());
    QTest::mouseClick(chip(QStringLiteral("cozy")), Qt::LeftButton);
    ClosetGridView *grid = page()->grid();
    // Forces the item layout so visualRect gives the first cell's real place before the click.
    grid->doItemsLayout();
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Clicking the cell pushes the piece's route as the navigator's only entry.
    QCOMPARE(m_bed->content()->navigator()->path(), Navigator::Path{Route::garment(shirt->id())});

    // Back again, the selection is as it was.
    m_bed->content()->navigator()->pop();
    // After popping back, the selection and the filtered grid are as they were before the click.
    QCOMPARE(page()->selected(), QSet<QString>{"cozy"});
    QCOMPARE(gridNames(), QStringList{"shirt"});
}

void TestTagsView::pickingTagsMovesNothingUnderThePointer()
{
    add(QStringLiteral("blazer"), {"office", "work"}, 5);
    add(QStringLiteral("tee"), {"summer", "office"}, 4);
    add(QStringLiteral("shorts"), {"summer"}, 3);
    QVERIFY(open());
    // Lets layout settle before positions are recorded.
    QApplication::processEvents();
    // Positions are taken in content-view coordinates, so a move of the widget or of any parent
    // between it and the content view shows up.
    auto place = [this](QWidget *w) { return w->mapTo(m_bed->content(), QPoint(0, 0)); };
    const QPoint grid = place(page()->grid());
    const QPoint office = place(chip(QStringLiteral("office")));
    const QPoint summer = place(chip(QStringLiteral("summer")));

    // Selecting office adds a summary chip and a subtitle, yet neither the grid nor the summer
    // chip moves.
    QTest::mouseClick(chip(QStringLiteral("office")), Qt::LeftButton);
    QCOMPARE(page()->subtitle(), std::optional<QString>(QStringLiteral("1 selected")));
    QApplication::processEvents();
    QCOMPARE(place(page()->grid()), grid);
    QCOMPARE(place(chip(QStringLiteral("summer"))), summer);

    // The second selection adds a second summary chip and still moves neither the grid nor the
    // office chip.
    QTest::mouseClick(chip(QStringLiteral("summer")), Qt::LeftButton);
    QApplication::processEvents();
    QCOMPARE(place(page()->grid()), grid);
    QCOMPARE(place(chip(QStringLiteral("office"))), office);
    QCOMPARE(summaryChips().size(), 2);
}

void TestTagsView::tabGoesDownTheTagsThenTheGridEachStopRinged()
{
    add(QStringLiteral("blazer"), {"office", "work"}, 3);
    add(QStringLiteral("jumper"), {"cozy"}, 2);
    add(QStringLiteral("shirt"), {"office"}, 1);
    QVERIFY(open());
    // The walk starts at the matchAll segment and must end on it again, so the tab chain is a
    // closed loop through the page.
    QWidget *start = m_bed->find<QWidget>(QStringLiteral("matchAll"));
    QVERIFY(start);
    const QList<testsupport::TabStop> stops = testsupport::walkTabChain(start);
    QCOMPARE(stops.constLast().widget.data(), start);

    QList<QWidget *> reached;
    for (const testsupport::TabStop &stop : stops) {
        reached.append(stop.widget);
        // Each stop must draw at least 8 focus-ring pixels; the message names the stop and its
        // count.
        QVERIFY2(stop.mark.ring >= 8,
                 qPrintable(QStringLiteral("%1: %2 ring pixels").arg(stop.name).arg(stop.mark.ring)));
    }
    // The tag column as drawn, top to bottom, then the grid beside it.
    const qsizetype grid = reached.indexOf(page()->grid());
    QVERIFY(grid >= 0);
    qsizetype previous = -1;
    // office, cozy, work is the column's expected order: office has two pieces, then cozy and work
    // one each, in order of name.
    for (const QString &tag : {QStringLiteral("office"), QStringLiteral("cozy"), QStringLiteral("work")}) {
        const qsizetype at = reached.indexOf(chip(tag));
        QVERIFY2(at > previous && at < grid, qPrintable(tag));
        previous = at;
    }
    // The grid follows the last tag chip directly in the chain.
    QCOMPARE(grid, previous + 1);
}

QTEST_MAIN(TestTagsView)
#include "tst_tagsview.moc"
