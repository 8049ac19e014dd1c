// Renders the lens wizard to PNG files, in light and dark: the describe step
// with an example chosen (and scrolled to the panel of what the app reads), the review of it (what the lens
// can and cannot do), the name step with a tone and icon chosen, and the done step. Each is saved alone and
// laid over the window it opens from. The store is a temporary one; no model is asked (the keyword rules read
// the brief).
#include "shotsupport.h"
#include "views/lens/createlenswizard.h"
#include "views/lens/lensanalysisjob.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/pagehost.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPainter>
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
    shots::settle(int(LensAnalysisJob::minimumShowingMs) + 200);
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("review-") + suffix);
    ok = ok && press(sheet, QStringLiteral("lensWizardLooksGood"));
    ok = ok && press(sheet, QStringLiteral("lensWizardTone_peach"));
    ok = ok && press(sheet, QStringLiteral("lensWizardIcon_briefcase"));
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("name-") + suffix);
    ok = ok && press(sheet, QStringLiteral("lensWizardSave"));
    ok = ok && shoot(window, *sheet, dir, QStringLiteral("done-") + suffix);
    ok = ok && press(sheet, QStringLiteral("lensWizardBackToLenses"));
    shots::settle(100);
    return ok;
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
    for (const bool dark : {false, true}) {
        Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
        QCoreApplication::processEvents();
        if (!walk(bed, out, dark ? QStringLiteral("dark") : QStringLiteral("light")))
            return 1;
    }
    return 0;
}
