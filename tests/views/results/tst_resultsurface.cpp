/*
 * Builds ResultSurface and PaletteResultView widgets over a four-piece closet made once in
 * initTestCase. It checks which parts each result kind and size shows, how pieces missing from the
 * closet are left out, and how piece links answer mouse clicks, keys, tooltips and accessibility
 * queries. The surface helper replaces the single surface held in m_surface on each call, so
 * widgets found on one surface must be looked up again after the next call. Parts are found by
 * object name, so those names are part of what these tests rely on.
 */
#include "testsupport.h"
#include "views/results/editgrid.h"
#include "views/results/looklist.h"
#include "views/results/paletteresultview.h"
#include "views/results/pieceflow.h"
#include "views/results/resultsurface.h"
#include "views/shared/eyebrow.h"
#include "views/shared/palettestrip.h"
#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

// The result surface as the page and the chat's cards build it: which parts
// each kind and size shows, pieces that are gone, and the links.
class TestResultSurface : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. It turns on reduced motion, sets the light appearance and
    // builds the shared closet.
    void initTestCase();

    void compactChangesSizesAndColumns_data();
    void compactChangesSizesAndColumns();
    void headingShowsOnlyWhatIsThere();
    void outfitOfGonePiecesKeepsItsCard();
    void alternatesSectionOnlyWithAlternates();
    void capsuleCountsIdsNotFoundPieces();
    void editLeavesOutGonePieces();
    void editReasonTakesAtMostTwoLines();
    void paletteCountsTheRunsPieces();
    void paletteLooksTheSameCompact();
    void paletteBarTooltipIsPlainText();
    void darkSwatchesOnTheDarkPageGetAnEdge_data();
    void darkSwatchesOnTheDarkPageGetAnEdge();
    void newPiecesRelayTheLayout();
    void keyboardOpensTheCurrentPiece();
    void piecesAreHeardAsItemsThatOpen_data();
    void piecesAreHeardAsItemsThatOpen();
    void aLongNameIsCutInItsTooltipAndWhereItIsHeard_data();
    void aLongNameIsCutInItsTooltipAndWhereItIsHeard();

private:
    // Builds, sizes and shows a surface for one result, replacing any earlier one. It returns null
    // if the window is never exposed.
    ResultSurface *surface(const LensResult &result, bool compact, int width = 700);

    // The shared closet. Tests index it as 0 shirt, 1 trousers, 2 loafers, 3 cardigan, and
    // expected colours and names follow that order.
    QList<GarmentPtr> m_closet;
    // Owns the surface built by the last surface() call. Reassigning it destroys the previous
    // surface and every child found on it.
    std::unique_ptr<ResultSurface> m_surface;
};

namespace {

// Each call makes a fresh id, so a piece made outside m_closet is unknown to any surface built
// over m_closet alone.
GarmentPtr piece(const QString &name, const QString &colour = QStringLiteral("#6f8a4e"))
{
    Garment::Row row;
    row.id = QUuid::createUuid();
    row.name = name;
    row.material = QStringLiteral("Linen");
    row.categoryRaw = QStringLiteral("tops");
    row.colors = {colour};
    row.statusRaw = QStringLiteral("ready");
    return std::make_shared<Garment>(row);
}

// A look with only a title and piece ids. Tests set a note afterwards where they need one.
LookRef look(const QString &title, const QList<QUuid> &pieces)
{
    LookRef l;
    l.title = title;
    l.pieces = pieces;
    return l;
}

// Collects text() from every child of type T with the given object name, in findChildren order, so
// several matches give several entries.
template <typename T> QStringList texts(QWidget *root, const QString &name)
{
    QStringList out;
    for (T *t : root->findChildren<T *>(name))
        out << t->text();
    return out;
}

} // namespace

void TestResultSurface::initTestCase()
{
    Theme::setReducedMotion(true);
    Theme::setAppearance(AppAppearance::Light);
    // Only the shirt takes the default colour. The loafers' colour is the one the outfit strip
    // test expects to see twice.
    m_closet = {piece(QStringLiteral("Linen shirt")), piece(QStringLiteral("Wide trousers"), "#6a8bab"),
                piece(QStringLiteral("Loafers"), "#4a4238"), piece(QStringLiteral("Cardigan"), "#e8dbbf")};
}

ResultSurface *TestResultSurface::surface(const LensResult &result, bool compact, int width)
{
    // The closet is passed whole and the tone is always Peach, so only the result, compactness and
    // width vary between calls.
    m_surface = std::make_unique<ResultSurface>(result, m_closet, Tone::Peach, compact);
    // A non-positive heightForWidth means the surface gave no height for that width, so 800 is
    // used instead.
    m_surface->resize(width, m_surface->heightForWidth(width) > 0 ? m_surface->heightForWidth(width) : 800);
    m_surface->show();
    // A null return makes the callers' QVERIFY(surface(...)) fail the test instead of checking a
    // surface that was never exposed.
    if (!QTest::qWaitForWindowExposed(m_surface.get()))
        return nullptr;
    return m_surface.get();
}

void TestResultSurface::compactChangesSizesAndColumns_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<qreal>("outfitSide");
    QTest::addColumn<qreal>("capsuleSide");
    QTest::addColumn<int>("editColumns");
    // The page draws outfit pieces at 88 and capsule pieces at 84 with two edit columns. The
    // compact card uses 72, 68 and one column.
    QTest::newRow("page") << false << qreal(88) << qreal(84) << 2;
    QTest::newRow("card") << true << qreal(72) << qreal(68) << 1;
}

void TestResultSurface::compactChangesSizesAndColumns()
{
    QFETCH(bool, compact);
    QFETCH(qreal, outfitSide);
    QFETCH(qreal, capsuleSide);
    QFETCH(int, editColumns);

    LensResult outfit;
    outfit.pieces = {m_closet.at(0)->id(), m_closet.at(1)->id()};
    // Each surface() call replaces the previous surface, so every flow and grid below is fetched
    // anew.
    QVERIFY(surface(outfit, compact));
    auto *flow = m_surface->findChild<PieceFlow *>(QStringLiteral("outfitPieces"));
    QVERIFY(flow);
    QCOMPARE(flow->side(), outfitSide);

    LensResult capsule;
    capsule.kind = ResultKind::Capsule;
    capsule.pieces = outfit.pieces;
    QVERIFY(surface(capsule, compact));
    flow = m_surface->findChild<PieceFlow *>(QStringLiteral("capsulePieces"));
    QVERIFY(flow);
    QCOMPARE(flow->side(), capsuleSide);

    LensResult edit;
    edit.kind = ResultKind::Edit;
    edit.items = {{m_closet.at(0)->id(), QStringLiteral("Rarely worn"), EditFlag::Dormant},
                  {m_closet.at(1)->id(), QStringLiteral("Like the other"), EditFlag::Duplicate}};
    QVERIFY(surface(edit, compact));
    auto *grid = m_surface->findChild<EditGrid *>();
    QVERIFY(grid);
    QCOMPARE(grid->columns(), editColumns);
    // Two columns put the cells side by side; one stacks them.
    QCOMPARE(grid->linkRect(0).top() == grid->linkRect(1).top(), editColumns == 2);
}

void TestResultSurface::headingShowsOnlyWhatIsThere()
{
    LensResult r;
    // Empty strings for all three: the occasion and note parts are expected to be left out, while
    // the title part stays.
    r.title = QString();
    r.note = QString();
    r.occasion = QString();
    QVERIFY(surface(r, false));
    QVERIFY(!m_surface->findChild<Eyebrow *>(QStringLiteral("resultOccasion")));
    QVERIFY(!m_surface->findChild<TextBlock *>(QStringLiteral("resultNote")));
    // An empty title still takes its line.
    auto *title = m_surface->findChild<TextBlock *>(QStringLiteral("resultTitle"));
    QVERIFY(title && title->isVisible() && title->height() > 0);

    // Markup and an ampersand check that the text is stored exactly as given.
    r.title = QStringLiteral("<b>Sunday</b> & co");
    r.note = QStringLiteral("Soft layers.");
    r.occasion = QStringLiteral("Brunch");
    QVERIFY(surface(r, false));
    auto *occasion = m_surface->findChild<Eyebrow *>(QStringLiteral("resultOccasion"));
    QVERIFY(occasion);
    // The occasion eyebrow shows its text upper-cased.
    QCOMPARE(occasion->text(), QStringLiteral("BRUNCH"));
    // Text from the model is kept as typed (and drawn as plain text).
    QCOMPARE(m_surface->findChild<TextBlock *>(QStringLiteral("resultTitle"))->text(), r.title);
    QCOMPARE(m_surface->findChild<TextBlock *>(QStringLiteral("resultNote"))->text(), r.note);
}

void TestResultSurface::outfitOfGonePiecesKeepsItsCard()
{
    LensResult r;
    r.title = QStringLiteral("Gone");
    // Neither id is in the closet, so the card shows with no links and an empty strip.
    r.pieces = {QUuid::createUuid(), QUuid::createUuid()};
    QVERIFY(surface(r, false));
    QVERIFY(m_surface->findChild<QWidget *>(QStringLiteral("outfitCard"))->isVisible());
    auto *flow = m_surface->findChild<PieceFlow *>(QStringLiteral("outfitPieces"));
    QCOMPARE(flow->linkCount(), 0);
    // Nothing to tab to in an empty flow.
    QCOMPARE(flow->focusPolicy(), Qt::NoFocus);
    QVERIFY(m_surface->findChild<PaletteStrip *>(QStringLiteral("outfitPalette"))->hexes().isEmpty());

    // Found pieces in id order, a twice-named piece twice; the strip follows.
    r.pieces = {m_closet.at(2)->id(), QUuid::createUuid(), m_closet.at(0)->id(), m_closet.at(2)->id()};
    QVERIFY(surface(r, false));
    flow = m_surface->findChild<PieceFlow *>(QStringLiteral("outfitPieces"));
    QCOMPARE(flow->pieces(), (QList<GarmentPtr>{m_closet.at(2), m_closet.at(0), m_closet.at(2)}));
    QCOMPARE(m_surface->findChild<PaletteStrip *>(QStringLiteral("outfitPalette"))->hexes(),
             (QStringList{"#4a4238", "#6f8a4e", "#4a4238"}));
}

void TestResultSurface::alternatesSectionOnlyWithAlternates()
{
    LensResult r;
    r.pieces = {m_closet.at(0)->id()};
    QVERIFY(surface(r, false));
    // A result with no alternates gets no child named "alternates" at all.
    QVERIFY(!m_surface->findChild<QWidget *>(QStringLiteral("alternates")));

    // Three alternates, one of them naming only a gone piece: all three count.
    r.alternates = {look(QStringLiteral("Warmer"), {m_closet.at(0)->id(), m_closet.at(1)->id()}),
                    look(QStringLiteral("Gone"), {QUuid::createUuid()}),
                    look(QStringLiteral("Evening"), {m_closet.at(2)->id()})};
    r.alternates[2].note = QStringLiteral("After six");
    QVERIFY(surface(r, false));
    auto *section = m_surface->findChild<QWidget *>(QStringLiteral("alternates"));
    QVERIFY(section);
    // Three alternates give "3 MORE WAYS", even though the middle one finds no piece. The label
    // counts looks, not found pieces.
    QCOMPARE(texts<TextBlock>(section, QStringLiteral("sectionLabel")), QStringList{"3 MORE WAYS"});
    auto *looks = section->findChild<LookList *>();
    QVERIFY(looks);
    QStringList titles, lines;
    QList<int> shown;
    for (const LookList::Row &row : looks->rows()) {
        titles << row.title;
        lines << row.line;
        shown << int(row.pieces.size());
    }
    QCOMPARE(titles, (QStringList{"Warmer", "Gone", "Evening"}));
    // Each row's line follows resulttexts::lookSecondLine. With no note it is the found names,
    // empty when nothing is found, and otherwise the note.
    QCOMPARE(lines, (QStringList{"Linen shirt · Wide trousers", "", "After six"}));
    QCOMPARE(shown, (QList<int>{2, 0, 1}));
    // The pictures are links, in row order.
    QCOMPARE(looks->linkCount(), 3);
    QSignalSpy opened(m_surface.get(), &ResultSurface::pieceActivated);
    QTest::mouseClick(looks, Qt::LeftButton, {}, looks->linkRect(2).center());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().value<QUuid>(), m_closet.at(2)->id());
}

void TestResultSurface::capsuleCountsIdsNotFoundPieces()
{
    LensResult r;
    r.kind = ResultKind::Capsule;
    // Eight ids, none of them in the closet.
    for (int i = 0; i < 8; ++i)
        r.pieces << QUuid::createUuid();
    QVERIFY(surface(r, false));
    auto *set = m_surface->findChild<QWidget *>(QStringLiteral("capsuleSet"));
    // The set label counts the eight stored ids, while the flow shows none of them.
    QCOMPARE(texts<TextBlock>(set, QStringLiteral("sectionLabel")), QStringList{"THE SET · 8 PIECES"});
    QCOMPARE(m_surface->findChild<PieceFlow *>(QStringLiteral("capsulePieces"))->linkCount(), 0);
    // No looks, no section for them.
    QVERIFY(!m_surface->findChild<QWidget *>(QStringLiteral("looks")));
}

void TestResultSurface::editLeavesOutGonePieces()
{
    LensResult r;
    r.kind = ResultKind::Edit;
    // The first item's id is unknown, so only the cardigan's item becomes a cell, at link 0.
    r.items = {{QUuid::createUuid(), QStringLiteral("Gone"), EditFlag::Orphan},
               {m_closet.at(3)->id(), QStringLiteral("Off your colours"), EditFlag::Offpalette}};
    QVERIFY(surface(r, false));
    auto *grid = m_surface->findChild<EditGrid *>();
    QCOMPARE(grid->linkCount(), 1);
    QCOMPARE(grid->linkPiece(0), m_closet.at(3));

    // Removing the cardigan's item leaves only the unknown one. The grid then has no links, but
    // the result title is still built.
    r.items.removeLast();
    QVERIFY(surface(r, false));
    QCOMPARE(m_surface->findChild<EditGrid *>()->linkCount(), 0);
    QVERIFY(m_surface->findChild<TextBlock *>(QStringLiteral("resultTitle")));
}

void TestResultSurface::editReasonTakesAtMostTwoLines()
{
    // A one-column grid built directly, without a surface, so only the cell's reason changes the
    // height.
    EditGrid grid(1);
    // setCells replaces the single cell each time, and the height is measured at a width of 360.
    const auto heightWith = [&](const QString &reason) {
        grid.setCells({{m_closet.at(0), {m_closet.at(0)->id(), reason, EditFlag::Dormant}}});
        return grid.heightForWidth(360);
    };
    const QString word = QStringLiteral("worn ");
    const int none = heightWith(QString());
    const int one = heightWith(QStringLiteral("Rarely worn"));
    // 14 × "worn " is 70 characters, which the test expects to wrap past one line at this width.
    const int two = heightWith(word.repeated(14));
    // 200 repeats would take many lines, yet the height must equal the two-line height.
    const int many = heightWith(word.repeated(200));
    // The newlines are expected to read as spaces, so this four-word reason needs only one line,
    // like "Rarely worn".
    const int breaks = heightWith(QStringLiteral("Rarely\nworn\nthis\nyear"));
    // An empty reason may still reserve its line, so equal heights are allowed here.
    QVERIFY(none <= one);
    QVERIFY(one < two);
    // A long reason is cut at the second line, and line breaks read as spaces.
    QCOMPARE(many, two);
    QCOMPARE(breaks, one);
}

void TestResultSurface::paletteCountsTheRunsPieces()
{
    // The run counted two of the closet's four pieces (one since deleted
    // from the closet): the view counts the one still there, not the closet.
    LensResult r;
    r.kind = ResultKind::Palette;
    r.title = QStringLiteral("Mostly denim");
    // Only the trousers' id is found, so the breakdown totals 1 with a single Denim family, not
    // the closet's four pieces.
    r.pieces = {m_closet.at(1)->id(), QUuid::createUuid()};
    QVERIFY(surface(r, false));
    auto *palette = m_surface->findChild<PaletteResultView *>();
    QVERIFY(palette);
    QCOMPARE(palette->breakdown().total, 1);
    QCOMPARE(palette->breakdown().families.size(), 1);
    QCOMPARE(palette->breakdown().families.first().family, ColourFamily::Denim);
    QCOMPARE(m_surface->findChild<Eyebrow *>(QStringLiteral("paletteFamiliesEyebrow"))->text(),
             QStringLiteral("COLOUR FAMILIES · 1"));

    // Without ids (an older result) it counts every piece it is given.
    r.pieces.clear();
    QVERIFY(surface(r, false));
    // With no ids stored, the total equals the closet's four pieces, as
    // PaletteBreakdown::countedPieces gives.
    QCOMPARE(m_surface->findChild<PaletteResultView *>()->breakdown().total, int(m_closet.size()));
    // Each family has one piece here, so this order is the fixed tie order alone.
    QCOMPARE(texts<TextBlock>(m_surface.get(), QStringLiteral("paletteSectionLabel")),
             (QStringList{"SAGE & OLIVE", "DENIM", "CREAM & IVORY", "INK & CHARCOAL"}));
}

void TestResultSurface::paletteLooksTheSameCompact()
{
    LensResult r;
    r.kind = ResultKind::Palette;
    r.title = QStringLiteral("Mostly sage");
    // The occasion is set, yet the compact palette view must show no occasion eyebrow.
    r.occasion = QStringLiteral("Never shown");
    QVERIFY(surface(r, true));
    QVERIFY(m_surface->findChild<PaletteResultView *>());
    QVERIFY(!m_surface->findChild<Eyebrow *>(QStringLiteral("resultOccasion")));
    const QList<PieceFlow *> flows =
        m_surface->findChildren<PieceFlow *>(QStringLiteral("paletteFamilyPieces"));
    QVERIFY(!flows.isEmpty());
    // Palette family pieces are drawn at side 64 in the compact card.
    QCOMPARE(flows.first()->side(), qreal(64));
}

void TestResultSurface::paletteBarTooltipIsPlainText()
{
    QList<GarmentPtr> closet;
    // Eight clay pieces against one shirt give the bar a large first segment, so a point 10 pixels
    // in falls on clay.
    for (int i = 0; i < 8; ++i)
        closet << piece(QStringLiteral("Clay %1").arg(i), QStringLiteral("#e8a88b"));
    closet << piece(QStringLiteral("Shirt"));
    LensResult r;
    r.kind = ResultKind::Palette;
    PaletteResultView view(r, closet);
    view.resize(600, view.sizeHint().height());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *bar = view.findChild<QWidget *>(QStringLiteral("paletteBar"));
    QVERIFY(bar);
    // A tooltip help event is sent straight to the bar at x 10, mid-height, with the global point
    // mapped from the bar.
    QHelpEvent help(QEvent::ToolTip, QPoint(10, bar->height() / 2), bar->mapToGlobal(QPoint(10, 8)));
    QApplication::sendEvent(bar, &help);
    // QTRY_VERIFY waits, since the tooltip text may appear only after events are processed.
    QTRY_VERIFY(!QToolTip::text().isEmpty());
    QCOMPARE(testsupport::shownToolTip(QToolTip::text()), QStringLiteral("Peach & clay · 8"));
    // The tooltip is hidden so that its text does not carry into the next test's QToolTip::text()
    // check.
    QToolTip::hideText();
}

void TestResultSurface::darkSwatchesOnTheDarkPageGetAnEdge_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("edge");
    QTest::newRow("ink & charcoal on the dark page") << true << true;
    QTest::newRow("ink & charcoal on the light page") << false << false;
}

void TestResultSurface::darkSwatchesOnTheDarkPageGetAnEdge()
{
    QFETCH(bool, dark);
    QFETCH(bool, edge);
    Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
    LensResult r;
    r.kind = ResultKind::Palette;
    // A single dark piece, so the bar is one segment and the family list one row.
    PaletteResultView view(r, {piece(QStringLiteral("Loafers"), QStringLiteral("#4a4238"))});
    view.resize(600, view.sizeHint().height());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Just inside the left edge against the middle: the same colour unless
    // a hairline runs along the edge.
    const auto edged = [](QWidget *part, int middle) {
        const QImage image = part->grab().toImage();
        // Compares the pixel at x 0 on the middle row with the pixel at (middle, middle). They
        // differ only when an edge line is drawn.
        return image.pixelColor(0, middle) != image.pixelColor(middle, middle);
    };
    auto *bar = view.findChild<QWidget *>(QStringLiteral("paletteBar"));
    auto *rows = view.findChild<QWidget *>(QStringLiteral("paletteFamilies"));
    QVERIFY(bar && rows);
    QCOMPARE(edged(bar, bar->height() / 2), edge);
    QCOMPARE(edged(rows, 12), edge); // the family's 24-point square
    // Puts back the light appearance that initTestCase set, so later tests run with it.
    Theme::setAppearance(AppAppearance::Light);
}

void TestResultSurface::newPiecesRelayTheLayout()
{
    LensResult r;
    const GarmentPtr later = piece(QStringLiteral("Later"));
    r.pieces = {later->id()};
    QVERIFY(surface(r, false));
    // "Later" is not in the closet yet, so at first it gives no link.
    QCOMPARE(m_surface->findChild<PieceFlow *>(QStringLiteral("outfitPieces"))->linkCount(), 0);
    m_surface->setGarments(m_closet + QList<GarmentPtr>{later});
    // Pending events run first, so the check also passes if the flow updates through a posted
    // event rather than at once.
    QCoreApplication::processEvents();
    QCOMPARE(m_surface->findChild<PieceFlow *>(QStringLiteral("outfitPieces"))->pieces(),
             QList<GarmentPtr>{later});
}

void TestResultSurface::keyboardOpensTheCurrentPiece()
{
    LensResult r;
    r.kind = ResultKind::Capsule;
    r.pieces = {m_closet.at(0)->id(), m_closet.at(1)->id(), m_closet.at(2)->id()};
    QVERIFY(surface(r, false));
    QSignalSpy opened(m_surface.get(), &ResultSurface::pieceActivated);
    auto *flow = m_surface->findChild<PieceFlow *>(QStringLiteral("capsulePieces"));
    m_surface->activateWindow();
    // The window must be active for the key clicks to reach the focused flow.
    QVERIFY(QTest::qWaitForWindowActive(m_surface.get()));
    flow->setFocus(Qt::TabFocusReason);
    QVERIFY(flow->hasFocus());
    QTest::keyClick(flow, Qt::Key_Right);
    QTest::keyClick(flow, Qt::Key_Right);
    QTest::keyClick(flow, Qt::Key_Right); // past the end: stays
    QTest::keyClick(flow, Qt::Key_Left);
    // Right twice reaches index 2, the third Right stays on the last piece, and Left returns to
    // index 1. Return then opens index 1, the trousers.
    QTest::keyClick(flow, Qt::Key_Return);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().value<QUuid>(), m_closet.at(1)->id());

    // A click opens the piece under the pointer.
    QTest::mouseClick(flow, Qt::LeftButton, {}, flow->linkRect(2).center());
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.last().first().value<QUuid>(), m_closet.at(2)->id());
    // A press on one piece and a release on another opens nothing.
    QTest::mousePress(flow, Qt::LeftButton, {}, flow->linkRect(0).center());
    QTest::mouseRelease(flow, Qt::LeftButton, {}, flow->linkRect(1).center());
    QCOMPARE(opened.size(), 2);
}

void TestResultSurface::piecesAreHeardAsItemsThatOpen_data()
{
    // Each piece is an item named by the piece (in a look, by the look's
    // title and its place too, so two looks of one title differ), with the
    // press action that opens it; the arrow keys move the focused item.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("links");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("the outfit") << "outfit"
                                << "outfitPieces" << QStringList{"Linen shirt", "Wide trousers", "Loafers"};
    // An empty links name tells the test body to take the LookList by type. Both looks share the
    // title "Weekday ease", so only the "look i of 2" part tells them apart.
    QTest::newRow("looks") << "looks"
                           << ""
                           << QStringList{"Linen shirt, Weekday ease, look 1 of 2",
                                          "Loafers, Weekday ease, look 1 of 2",
                                          "Cardigan, Weekday ease, look 2 of 2"};
    QTest::newRow("a capsule") << "capsule"
                               << "capsulePieces" << QStringList{"Linen shirt", "Wide trousers", "Loafers"};
}

void TestResultSurface::piecesAreHeardAsItemsThatOpen()
{
    QFETCH(QString, kind);
    QFETCH(QString, links);
    QFETCH(QStringList, names);
    LensResult r;
    // All three rows share these outfit ids. The looks row also adds two alternates, and only
    // their pieces are checked.
    r.pieces = {m_closet.at(0)->id(), m_closet.at(1)->id(), m_closet.at(2)->id()};
    if (kind == QLatin1String("capsule"))
        r.kind = ResultKind::Capsule;
    if (kind == QLatin1String("looks"))
        r.alternates = {look(QStringLiteral("Weekday ease"), {m_closet.at(0)->id(), m_closet.at(2)->id()}),
                        look(QStringLiteral("Weekday ease"), {m_closet.at(3)->id()})};
    QVERIFY(surface(r, false));
    // LookList is used through its PieceLinks base, while the outfit and capsule flows are found
    // by object name.
    PieceLinks *shown = links.isEmpty() ? static_cast<PieceLinks *>(m_surface->findChild<LookList *>())
                                        : m_surface->findChild<PieceLinks *>(links);
    QVERIFY(shown);

    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(heard);
    // The links part reports itself as a list, with one child per shown piece.
    QCOMPARE(heard->role(), QAccessible::List);
    QCOMPARE(heard->childCount(), int(names.size()));
    QStringList heardNames;
    for (int i = 0; i < heard->childCount(); ++i) {
        QAccessibleInterface *item = heard->child(i);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->parent(), heard);
        // Each item's parent and index must match the list, so that navigation up and down the
        // accessibility tree agrees.
        QCOMPARE(heard->indexOfChild(item), i);
        heardNames << item->text(QAccessible::Name);
    }
    QCOMPARE(heardNames, names);

    // The focus: the current item, moved by the arrow keys.
    m_surface->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_surface.get()));
    shown->setFocus(Qt::TabFocusReason);
    QVERIFY(shown->hasFocus());
    // Taking focus makes the first item the current one.
    QCOMPARE(heard->focusChild(), heard->child(0));
    QVERIFY(heard->child(0)->state().focused);
    QTest::keyClick(shown, Qt::Key_Right);
    // Right moves the focused item to the next one and clears the focus state of the old one.
    QCOMPARE(heard->focusChild(), heard->child(1));
    QVERIFY(heard->child(1)->state().focused);
    QVERIFY(!heard->child(0)->state().focused);
    // Elsewhere, no item reports it.
    shown->clearFocus();
    QVERIFY(!heard->focusChild());
    QVERIFY(!heard->child(1)->state().focused);

    // Its press action opens its piece, as a click does.
    QSignalSpy opened(m_surface.get(), &ResultSurface::pieceActivated);
    // The last item is used, so the emitted id must be that of the last link, whatever the row.
    QAccessibleInterface *last = heard->child(heard->childCount() - 1);
    QAccessibleActionInterface *actions = last->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opened.size(), 1);
    // The press action emits the same pieceActivated signal as a click, with that link's piece id.
    QCOMPARE(opened.first().first().value<QUuid>(), shown->linkPiece(heard->childCount() - 1)->id());
}

QTEST_MAIN(TestResultSurface)
#include "tst_resultsurface.moc"

void TestResultSurface::aLongNameIsCutInItsTooltipAndWhereItIsHeard_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the outfit") << "outfit";
    QTest::newRow("looks") << "looks";
}

void TestResultSurface::aLongNameIsCutInItsTooltipAndWhereItIsHeard()
{
    // A piece named with 30,000 CJK characters: its tooltip was laid out
    // whole as the pointer rested on it (seconds), and a screen reader was
    // given the whole name. Both show its start and an ellipsis; a look's
    // item still says which look it is in.
    QFETCH(QString, kind);
    // The name comes from testsupport::cjkText, and the same name is used as the look's title in
    // the looks row.
    const QString name = testsupport::cjkText(30000);
    const GarmentPtr named = piece(name);
    LensResult r;
    r.pieces = {named->id(), m_closet.at(1)->id()};
    if (kind == QLatin1String("looks"))
        r.alternates = {look(name, {named->id()})};
    // This surface lives on the stack with its own closet, the shared pieces plus the long-named
    // one, and does not replace m_surface.
    ResultSurface view(r, QList<GarmentPtr>(m_closet) << named, Tone::Peach, false);
    view.resize(700, 800);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Link 0 is the long-named piece in both rows: it is the outfit's first id, and the only piece
    // in the only look.
    PieceLinks *links = kind == QLatin1String("looks")
                            ? static_cast<PieceLinks *>(view.findChild<LookList *>())
                            : view.findChild<PieceLinks *>(QStringLiteral("outfitPieces"));
    QVERIFY(links);
    QVERIFY(links->linkCount() > 0);

    const QPoint at = links->linkRect(0).center();
    QHelpEvent help(QEvent::ToolTip, at, links->mapToGlobal(at));
    QApplication::sendEvent(links, &help);
    QTRY_VERIFY(!QToolTip::text().isEmpty());
    const QString tip = testsupport::shownToolTip(QToolTip::text());
    QToolTip::hideText();
    // The tooltip must not be longer than longestToolTip. On failure its length is printed.
    QVERIFY2(tip.size() <= longestToolTip, qPrintable(QString::number(tip.size())));
    QVERIFY(tip.startsWith(name.left(100)));
    // The cut text ends with U+2026, the single-character ellipsis.
    QVERIFY(tip.endsWith(QChar(0x2026)));

    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(links);
    QVERIFY(heard);
    QAccessibleInterface *item = heard->child(0);
    QVERIFY(item);
    const QString heardName = item->text(QAccessible::Name);
    // The heard name may be up to twice longestToolTip plus 40, far below the 30,000 characters of
    // the full name.
    QVERIFY2(heardName.size() < 2 * longestToolTip + 40, qPrintable(QString::number(heardName.size())));
    QVERIFY(heardName.startsWith(name.left(100)));
    if (kind == QLatin1String("looks"))
        QVERIFY(heardName.endsWith(QStringLiteral(", look 1 of 1")));
}
