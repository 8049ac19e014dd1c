// Renders the lens wizard to PNG files, in light and dark: the describe step
// with an example chosen (and scrolled to the panel of what the app reads), the analysing panel with a
// growing line of thought, the review of it (what the lens can and cannot do), the name step with a tone
// and icon chosen and again with a 72-character name, and the done step with that name. Each is saved
// alone and laid over the window it opens from. Then the piece picker as it opens over pieces with photos,
// taken from the screen (what was painted, not a fresh drawing), and frames
// of the screen as one step gives way to the next. The store is a temporary one; no model
// is asked (the keyword rules read the brief).
#include "shotsupport.h"
#include "views/lens/createlenswizard.h"
#include "views/lens/lensanalysisjob.h"
#include "views/lens/piecepickersheet.h"
#include "views/shared/consultingview.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"
#include "views/shared/thoughtlinesfeed.h"
#include "views/shell/contentview.h"
#include "views/shell/pagehost.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

namespace {

bool press(QWidget *root, const QString &name)
{
    auto *button = root->findChild<QAbstractButton *>(name);
    if (!button) {
        std::fprintf(stderr, "no button %s\n", qPrintable(name));
        return false;
    }
    button->click();
    QCoreApplication::processEvents();
    return true;
}

// The sheet alone, and the window with the sheet in its layer over the
// dimmed page.
bool shoot(QWidget &window, CreateLensWizard &sheet, const QString &dir, const QString &name)
{
    shots::settle(150);
    if (!shots::save(sheet.grab().toImage(), QDir(dir).filePath(name + QStringLiteral(".png"))))
        return false;
    return shots::save(window.grab().toImage(), QDir(dir).filePath(name + QStringLiteral("-window.png")));
}

bool walk(testsupport::WindowTestBed &bed, const QString &dir, const QString &suffix)
{
    PageHost &host = bed.content()->host();
    auto *sheet = new CreateLensWizard(host);
    if (!host.openSheet(sheet) || !QTest::qWaitForWindowExposed(sheet))
        return false;
    QWidget &window = *bed.top();
    bool ok = shoot(window, *sheet, dir, QStringLiteral("describe-empty-") + suffix);
    ok = ok && press(sheet, QStringLiteral("lensWizardExample0"));
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("describe-") + suffix);
    // The panel of what the app reads, scrolled into view.
    if (auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("lensWizardDescribeScroll"))) {
        shots::settle(50);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        ok = ok && shoot(window, *sheet, dir, QStringLiteral("describe-fields-") + suffix);
        scroll->verticalScrollBar()->setValue(0);
    }
    ok = ok && press(sheet, QStringLiteral("lensWizardAnalyze"));
    // Reasoning that has not broken a line yet shows after a short pause.
    if (ConsultingView *panel = sheet->consultingView())
        panel->setThought(QStringLiteral("The brief asks for monochrome office fits, mostly neutral and "
                                         "structured; reading which"),
                          true);
    shots::settle(int(ThoughtLinesFeed::tailPauseMs) + 100);
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("analyzing-") + suffix);
    shots::settle(int(LensAnalysisJob::minimumShowingMs) + 200);
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("review-") + suffix);
    ok = ok && press(sheet, QStringLiteral("lensWizardLooksGood"));
    ok = ok && press(sheet, QStringLiteral("lensWizardTone_peach"));
    ok = ok && press(sheet, QStringLiteral("lensWizardIcon_briefcase"));
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("name-") + suffix);
    if (auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("lensWizardNameField")))
        name->setText(QStringLiteral("Monochrome office fits for long weeks of meetings and dinners after"));
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("name-long-") + suffix);
    ok = ok && press(sheet, QStringLiteral("lensWizardSave"));
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("done-") + suffix);
    ok = ok && press(sheet, QStringLiteral("lensWizardBackToLenses"));
    shots::settle(100);
    return ok;
}

// Frames of the screen while the review step gives way to the name step,
// with motion on, as fast as they come: what the window shows between two
// steps (the sheet, never the page under it).
bool stepFrames(testsupport::WindowTestBed &bed, const QString &dir, const QString &suffix)
{
    Theme::setReducedMotion(false);
    const auto reduced = qScopeGuard([] { Theme::setReducedMotion(true); });
    PageHost &host = bed.content()->host();
    auto *sheet = new CreateLensWizard(host);
    if (!host.openSheet(sheet) || !QTest::qWaitForWindowExposed(sheet))
        return false;
    QWidget &window = *bed.top();
    bool ok = press(sheet, QStringLiteral("lensWizardExample0"));
    ok = ok && press(sheet, QStringLiteral("lensWizardAnalyze"));
    shots::settle(int(LensAnalysisJob::minimumShowingMs) + 600);
    ok = ok && press(sheet, QStringLiteral("lensWizardLooksGood"));
    QElapsedTimer clock;
    clock.start();
    const QPoint at = window.mapToGlobal(QPoint());
    // Kept in memory while the step moves, written afterwards.
    QList<std::pair<qint64, QImage>> frames;
    while (ok && frames.size() < 16) {
        QCoreApplication::processEvents();
        frames.append(
            {clock.elapsed(),
             window.screen()->grabWindow(0, at.x(), at.y(), window.width(), window.height()).toImage()});
    }
    for (qsizetype i = 0; ok && i < frames.size(); ++i)
        ok = shots::save(frames.at(i).second, QDir(dir).filePath(QStringLiteral("step-frame-%1-%2ms-%3.png")
                                                                     .arg(i, 2, 10, QLatin1Char('0'))
                                                                     .arg(frames.at(i).first)
                                                                     .arg(suffix)));
    sheet->reject();
    shots::settle(200);
    return ok;
}

// The picker as it opens: the tiles in view ask for their photos and show
// each as it is decoded. Taken from the screen, as painted.
bool picker(testsupport::WindowTestBed &bed, const QString &dir, const QString &suffix)
{
    PageHost &host = bed.content()->host();
    // The photos are in the bed's own folder.
    PhotoThumbnails thumbnails(bed.images());
    auto *sheet = new PiecePickerSheet(host.closetPieces(), {}, Tone::Sage, nullptr, &thumbnails);
    if (!host.openSheet(sheet) || !QTest::qWaitForWindowExposed(sheet))
        return false;
    QWidget &window = *bed.top();
    // Active, as a window in use is: the search shows that it has the keyboard.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    shots::settle(800);
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    const bool ok = shots::save(screen, QDir(dir).filePath(QStringLiteral("picker-open-") + suffix + ".png"));
    sheet->reject();
    shots::settle(100);
    thumbnails.waitForIdle();
    return ok;
}

// Pieces with flat-laid photos for the picker.
void addPhotographedPieces(testsupport::WindowTestBed &bed)
{
    struct Shot
    {
        const char *name;
        const char *colour;
        GarmentCategory category;
    };
    const Shot pieces[] = {
        {"Sage jumper", "#8a9a78", GarmentCategory::Tops},
        {"Cream linen shirt", "#ece3cf", GarmentCategory::Tops},
        {"Ink trousers", "#2c3340", GarmentCategory::Bottoms},
        {"Clay skirt", "#b86b4b", GarmentCategory::Bottoms},
        {"Denim jacket", "#5a7393", GarmentCategory::Outer},
        {"Honey cardigan", "#d6a04a", GarmentCategory::Outer},
        {"Peach blouse", "#e7a58c", GarmentCategory::Tops},
        {"Charcoal coat", "#3e3e42", GarmentCategory::Outer},
        {"Olive chinos", "#6b6b3a", GarmentCategory::Bottoms},
        {"White tee", "#f4f2ee", GarmentCategory::Tops},
    };
    int minute = 0;
    for (const Shot &shot : pieces) {
        Garment::Row row = testsupport::WindowTestBed::pieceRow(QString::fromUtf8(shot.name), shot.category,
                                                                {QString::fromUtf8(shot.colour)}, ++minute);
        row.imagePath = bed.images().saveData(shots::pngData(shots::flatLay(
            QColor(QString::fromUtf8(shot.colour)), shot.category == GarmentCategory::Bottoms)));
        bed.addPiece(row);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "threadwell_lenswizardshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);

    testsupport::WindowTestBed bed;
    if (!bed.isValid() || !bed.openContent(QSize(1280, 800))) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    addPhotographedPieces(bed);
    for (const bool dark : {false, true}) {
        Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
        QCoreApplication::processEvents();
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        if (!walk(bed, out, suffix) || !picker(bed, out, suffix) || !stepFrames(bed, out, suffix))
            return 1;
    }
    return 0;
}
