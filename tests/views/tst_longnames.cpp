#include "model/customlens.h"
#include "model/lensresult.h"
#include "testsupport.h"
#include "views/closet/addedititemview.h"
#include "views/closet/closetgridview.h"
#include "views/closet/closetview.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/closet/itemdetailview.h"
#include "views/closet/tagsview.h"
#include "views/lens/piecepickersheet.h"
#include "views/results/editgrid.h"
#include "views/results/pieceflow.h"
#include "views/shared/garmentmini.h"
#include "views/shared/garmenttile.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QTest>
#include <ctime>
#include <optional>

using testsupport::WindowTestBed;

// A piece or lens named at any length, wherever it shows outside the chat:
// every sheet that names it keeps its content inside its own edges, and
// every tile, row and title shows a short cut of it at once.
class TestLongNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sheetKeepsItsContentInside_data();
    void sheetKeepsItsContentInside();
    void longNameShowsCutAndAtOnce_data();
    void longNameShowsCutAndAtOnce();

private:
    GarmentPtr addPiece(const QString &name, const QString &status = QStringLiteral("ready"));
    CustomLensPtr addLens(const QString &name);
    // Opens the named sheet over a window that shows `name`; null if it did not open.
    QDialog *openSheet(const QString &which, const QString &name);
    ContentView *content() const { return m_bed->content(); }

    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

// The name the edit sheet broke on, at 55 characters.
const QString cardigan = QStringLiteral("Oversized undyed merino fisherman cardigan with toggles");

// 60,001 characters as one word of letters, and as CJK characters.
QString letters()
{
    QString name;
    while (name.size() < 60001)
        name += QStringLiteral("merinocardigan");
    return name.left(60001);
}

// Wider than any line a tile, row or title holds, but far short of the name.
constexpr qsizetype shortShown = 400;
// What showing a whole page may take of the window's thread, and showing one
// tile or row of the many a page shows.
constexpr double pageBudgetMs = 100;
constexpr double tileBudgetMs = 40;

// The time the window's thread has worked, in milliseconds: what the page
// costs, whatever else the machine runs meanwhile.
double workedMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Whether `w` lies inside a scrolling view's viewport below `sheet`: its
// content may run past the sheet's foot (it scrolls), never past its sides.
bool scrolls(QWidget *w, QWidget *sheet)
{
    for (QWidget *up = w->parentWidget(); up && up != sheet; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up->parentWidget());
            area && area->viewport() == up)
            return true;
    }
    return false;
}

Lens builtIn(const QString &id)
{
    for (const Lens &lens : Lens::builtIns())
        if (lens.id == id)
            return lens;
    return {};
}

} // namespace

void TestLongNames::initTestCase()
{
    Theme::setReducedMotion(true);
    // The fonts and pictures a first page loads, and the fallback font for
    // CJK, come in here rather than in a measured showing.
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    const GarmentPtr piece = bed.addPiece(WindowTestBed::pieceRow(QStringLiteral("Linen shirt 羊毛")));
    QVERIFY(piece && bed.openWindow());
    for (AppSection section : {AppSection::Closet, AppSection::Tags})
        bed.content()->setSection(section);
    bed.content()->navigator()->push(Route::garment(piece->id()));
    bed.top()->grab();
}

void TestLongNames::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestLongNames::cleanup()
{
    m_bed.reset();
}

GarmentPtr TestLongNames::addPiece(const QString &name, const QString &status)
{
    return m_bed->addPiece(
        WindowTestBed::pieceRow(name, GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, 1, status));
}

CustomLensPtr TestLongNames::addLens(const QString &name)
{
    auto record = std::make_shared<CustomLens>(name, QStringLiteral("For wet commutes"),
                                               QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                               QStringLiteral("cloud.sun"), ResultKind::Outfit);
    return m_bed->store().insert(record) && m_bed->store().save() ? record : nullptr;
}

QDialog *TestLongNames::openSheet(const QString &which, const QString &name)
{
    if (which == QLatin1String("lens delete question")) {
        const CustomLensPtr lens = addLens(name);
        if (!lens || !m_bed->openWindow())
            return nullptr;
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(lens->lens(), false));
        if (!m_bed->click(QStringLiteral("deleteLensButton")))
            return nullptr;
        return content()->sheet();
    }
    const bool draft = which.startsWith(QLatin1String("inbox"));
    const GarmentPtr piece = addPiece(name, draft ? QStringLiteral("review") : QStringLiteral("ready"));
    if (!piece || !m_bed->openWindow())
        return nullptr;
    if (draft) {
        QTest::keySequence(m_bed->top(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        auto *inbox = qobject_cast<InboxView *>(content()->sheet());
        if (!inbox || which == QLatin1String("inbox"))
            return inbox;
        DraftRow *row = inbox->rowFor(piece->id());
        auto *check = row ? row->findChild<QAbstractButton *>(QStringLiteral("draftCheck")) : nullptr;
        if (!check)
            return nullptr;
        QTest::mouseClick(check, Qt::LeftButton);
        return inbox->editor();
    }
    if (which == QLatin1String("piece picker")) {
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(builtIn(QStringLiteral("palette")), false));
        if (!m_bed->click(QStringLiteral("choosePiecesButton")))
            return nullptr;
        return content()->sheet();
    }
    content()->navigator()->push(Route::garment(piece->id()));
    if (!m_bed->click(which == QLatin1String("edit sheet") ? QStringLiteral("editButton")
                                                           : QStringLiteral("removeButton")))
        return nullptr;
    return content()->sheet();
}

void TestLongNames::sheetKeepsItsContentInside_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("name");
    const QList<std::pair<const char *, QString>> names{{"short", QStringLiteral("Linen shirt")},
                                                        {"55 characters", cardigan},
                                                        {"60,001 letters", letters()},
                                                        {"60,001 CJK", testsupport::cjkText(60001)}};
    for (const char *sheet : {"edit sheet", "remove question", "inbox", "inbox draft's edit sheet",
                              "piece picker", "lens delete question"}) {
        for (const auto &[label, name] : names)
            QTest::addRow("%s, %s", sheet, label) << QString::fromLatin1(sheet) << name;
    }
}

void TestLongNames::sheetKeepsItsContentInside()
{
    QFETCH(QString, sheet);
    QFETCH(QString, name);
    QDialog *shown = openSheet(sheet, name);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTRY_VERIFY(shown->isVisible());
    QCoreApplication::sendPostedEvents();
    QVERIFY(shown->parentWidget()->rect().contains(shown->geometry()));

    // Nothing the sheet holds lies past its sides; past its foot only what
    // scrolls. (A form wider than the sheet left its left part out of sight
    // with no scroll bar.)
    const QRect edges = shown->rect();
    QStringList outside;
    for (QWidget *w : shown->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(shown) || w->size().isEmpty())
            continue;
        const QRect at(w->mapTo(shown, QPoint(0, 0)), w->size());
        const bool inside =
            scrolls(w, shown) ? at.left() >= edges.left() && at.right() <= edges.right() : edges.contains(at);
        if (!inside)
            outside << QStringLiteral("%1 (%2) at %3,%4 %5×%6")
                           .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height());
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    // A scrolling form is never wider than what shows of it.
    for (QScrollArea *scroll : shown->findChildren<QScrollArea *>()) {
        if (scroll->widget() && scroll->isVisibleTo(shown))
            QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                     qPrintable(scroll->objectName()));
    }
}

void TestLongNames::longNameShowsCutAndAtOnce_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("name");
    for (const char *place : {"closet tile", "tags pane tile", "piece page title", "piece picker tile",
                              "edit result row", "result pieces"}) {
        QTest::addRow("%s, 60,001 letters", place) << QString::fromLatin1(place) << letters();
        QTest::addRow("%s, 60,001 CJK", place) << QString::fromLatin1(place) << testsupport::cjkText(60001);
    }
}

void TestLongNames::longNameShowsCutAndAtOnce()
{
    QFETCH(QString, place);
    QFETCH(QString, name);
    const GarmentPtr piece = addPiece(name);
    QVERIFY(piece);
    double started = 0;
    // What the place shows of the name, where it can be read back, and how
    // long showing it took.
    std::optional<QString> shownText;
    double took = -1;

    if (place == QLatin1String("closet tile") || place == QLatin1String("tags pane tile")) {
        QVERIFY(m_bed->openWindow());
        const bool closet = place == QLatin1String("closet tile");
        started = workedMs();
        content()->setSection(closet ? AppSection::Closet : AppSection::Tags);
        ClosetGridView *grid = closet ? qobject_cast<ClosetView *>(content()->currentPage())->grid()
                                      : qobject_cast<TagsView *>(content()->currentPage())->grid();
        QVERIFY(grid);
        grid->viewport()->grab();
        took = workedMs() - started;
        // What the tile paints, at the width the grid gave it.
        const QRect tile = grid->visualRect(grid->model()->index(0, 0));
        QVERIFY(!tile.isEmpty());
        shownText = garmenttile::shownLines(*piece, false, tile.width()).value(0);
    } else if (place == QLatin1String("piece page title")) {
        QVERIFY(m_bed->openWindow());
        started = workedMs();
        content()->navigator()->push(Route::garment(piece->id()));
        QVERIFY(qobject_cast<ItemDetailView *>(content()->currentPage()));
        content()->grab();
        took = workedMs() - started;
        auto *title = m_bed->find<TextBlock>(QStringLiteral("pieceName"));
        QVERIFY(title);
        QCOMPARE(title->text(), name);
        shownText = title->lines(title->width()).join(QString());
    } else if (place == QLatin1String("piece picker tile")) {
        QVERIFY(m_bed->openWindow());
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(builtIn(QStringLiteral("palette")), false));
        started = workedMs();
        QVERIFY(m_bed->click(QStringLiteral("choosePiecesButton")));
        auto *sheet = qobject_cast<PiecePickerSheet *>(content()->sheet());
        QVERIFY(sheet);
        sheet->grab();
        took = workedMs() - started;
    } else {
        // A lens result's rows and pieces, on their own.
        QWidget holder;
        holder.resize(900, 600);
        started = workedMs();
        QWidget *links = nullptr;
        if (place == QLatin1String("edit result row")) {
            auto *grid = new EditGrid(2, &holder);
            grid->setCells(
                {{piece, EditItemRef{piece->id(), QStringLiteral("Rarely worn."), EditFlag::Dormant}}});
            links = grid;
        } else {
            auto *flow = new PieceFlow(PieceFlow::Look::Named, 72, Theme::Space::m, true, &holder);
            flow->setPieces({piece});
            links = flow;
        }
        links->resize(holder.width(), links->heightForWidth(holder.width()));
        links->grab();
        took = workedMs() - started;
        if (place == QLatin1String("result pieces"))
            shownText = garmentmini::shownName(*piece, 72);
    }
    const double budgetMs = place == QLatin1String("piece page title") ? pageBudgetMs : tileBudgetMs;
    QVERIFY2(took < budgetMs, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    if (shownText) {
        QVERIFY(!shownText->isEmpty());
        QVERIFY2(shownText->size() < shortShown, qPrintable(QString::number(shownText->size())));
        QVERIFY(shownText->endsWith(QChar(0x2026)));
    }
}

QTEST_MAIN(TestLongNames)
#include "tst_longnames.moc"
