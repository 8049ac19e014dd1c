#include "app/mainwindow.h"
#include "model/answerlimits.h"
#include "model/storecontext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/route.h"
#include "views/shell/toastcontroller.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using testsupport::WindowTestBed;

// Every place a tag is typed holds it to the same limit: counted in whole
// characters (an emoji is never cut in half), and counted after lower-casing,
// a tag that grew past it refused with one sentence, the typed text kept.
class TestTagLimit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void aTagAtTheLimitKeepsWholeCharacters_data();
    void aTagAtTheLimitKeepsWholeCharacters();
};

namespace {

QString emoji()
{
    return QString::fromUcs4(U"\U0001F9E3", 1);
}

} // namespace

void TestTagLimit::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestTagLimit::cleanup()
{
    QGuiApplication::clipboard()->clear();
}

void TestTagLimit::aTagAtTheLimitKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("pasted");
    // What the field holds once the text is in, and the tag then kept; no
    // tag when it is refused.
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("tag");
    const QString letters63(63, QLatin1Char('a'));
    const QString dotted(40, QChar(0x130));
    for (const QString &entry :
         {QStringLiteral("edit sheet"), QStringLiteral("add form"), QStringLiteral("piece page")}) {
        QTest::addRow("%s, 63 letters and two emoji", qPrintable(entry))
            << entry << letters63 + emoji() + emoji() << letters63 + emoji() << letters63 + emoji();
        // Lower-cased, each "İ" is two characters: 80 in all.
        QTest::addRow("%s, 40 dotted capital I", qPrintable(entry)) << entry << dotted << dotted << QString();
    }
}

void TestTagLimit::aTagAtTheLimitKeepsWholeCharacters()
{
    QFETCH(QString, entry);
    QFETCH(QString, pasted);
    QFETCH(QString, held);
    QFETCH(QString, tag);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    GarmentPtr piece;
    if (entry != QLatin1String("add form"))
        piece = bed.addPiece(WindowTestBed::pieceRow(QStringLiteral("Slate polo"), GarmentCategory::Tops,
                                                     {QStringLiteral("#6f8a4e")}));
    QVERIFY(bed.openWindow());
    QPointer<QDialog> sheet;
    if (entry == QLatin1String("add form")) {
        QTest::keySequence(bed.window(), QKeySequence(Qt::CTRL | Qt::Key_N));
        sheet = bed.content()->sheet();
        QVERIFY(sheet);
        QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("nameField")),
                         QStringLiteral("Slate polo"));
    } else {
        bed.content()->navigator()->push(Route::garment(piece->id()));
        if (entry == QLatin1String("edit sheet")) {
            QVERIFY(bed.click(QStringLiteral("editButton")));
            sheet = bed.content()->sheet();
            QVERIFY(sheet);
        } else {
            QVERIFY(bed.click(QStringLiteral("addTagButton")));
        }
    }
    // The sheet's own field, not the page's under it.
    auto *field = sheet ? sheet->findChild<QLineEdit *>(QStringLiteral("tagField"))
                        : bed.find<QLineEdit>(QStringLiteral("tagField"));
    QVERIFY(field && field->isVisible());
    field->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), held);
    QVERIFY(field->text().isValidUtf16());
    QTest::keyClick(field, Qt::Key_Return);

    const QString refusal = QStringLiteral("A tag holds at most %1 characters.").arg(answerlimits::tagLength);
    if (tag.isEmpty()) {
        // Refused in so many words; the text stays to be shortened.
        QVERIFY(field->isVisible());
        QCOMPARE(field->text(), held);
        if (sheet) {
            auto *error = sheet->findChild<TextBlock *>(QStringLiteral("saveError"));
            QVERIFY(error && error->isVisible());
            QCOMPARE(error->text(), refusal);
        } else {
            QCOMPARE(bed.content()->toasts()->text(), std::optional<QString>(refusal));
        }
    } else {
        QVERIFY(field->text().isEmpty());
    }

    // What the store keeps: the tag whole, or none.
    if (sheet) {
        auto *save = sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"));
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(!sheet);
    }
    const QList<GarmentPtr> pieces = bed.store().garments();
    QCOMPARE(pieces.size(), 1);
    const auto stored = StoreContext::open(bed.store().filePath());
    QVERIFY(stored);
    const GarmentPtr kept = stored->garment(pieces.first()->id());
    QVERIFY(kept);
    QCOMPARE(kept->tags(), tag.isEmpty() ? QStringList() : QStringList{tag});
}

QTEST_MAIN(TestTagLimit)
#include "tst_taglimit.moc"
