#include "model/answerlimits.h"
#include "views/closet/addedititemview.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using testsupport::WindowTestBed;

// Tags, materials and brands at any length, in the sheets that show them: a
// tag typed past its length is cut there.
class TestLongSheetTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typedTagPastItsLengthIsCut_data();
    void typedTagPastItsLengthIsCut();

private:
    ContentView *content() const { return m_bed->content(); }

    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

// `length` characters as one word of letters, or of CJK characters.
QString letters(qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("merinocardigan");
    return text.left(length);
}

QString cjk(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(0x7F8A + int(i % 7));
    return text;
}

} // namespace

void TestLongSheetTexts::initTestCase()
{
    Theme::setReducedMotion(true);
    // The fallback font for CJK is loaded here rather than in a test.
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Linen shirt 羊毛"));
    QVERIFY(bed.addPiece(row) && bed.openWindow());
    bed.top()->grab();
}

void TestLongSheetTexts::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestLongSheetTexts::cleanup()
{
    m_bed.reset();
}

void TestLongSheetTexts::typedTagPastItsLengthIsCut_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("pasted");
    for (const char *place : {"add form", "edit sheet", "piece page"}) {
        QTest::addRow("%s, 100 letters typed", place) << QString::fromLatin1(place) << letters(100) << false;
        QTest::addRow("%s, 30,000 letters pasted", place)
            << QString::fromLatin1(place) << letters(30000) << true;
        QTest::addRow("%s, 30,000 CJK pasted", place) << QString::fromLatin1(place) << cjk(30000) << true;
    }
}

void TestLongSheetTexts::typedTagPastItsLengthIsCut()
{
    QFETCH(QString, place);
    QFETCH(QString, tag);
    QFETCH(bool, pasted);
    // A typed tag had no limit: 30,000 pasted characters were stored. It is
    // cut at a tag's length as it comes into the field, as the chat keeps
    // tags, and nothing else of the piece changes.
    const QString kept = tag.left(answerlimits::tagLength).toLower();
    const bool adding = place == QLatin1String("add form");
    GarmentPtr piece;
    if (!adding) {
        Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Linen shirt"), GarmentCategory::Tops,
                                                   {QStringLiteral("#6f8a4e")});
        row.tags = {QStringLiteral("cozy")};
        row.brand = QStringLiteral("Arket");
        piece = m_bed->addPiece(row);
        QVERIFY(piece);
    }
    QVERIFY(m_bed->openWindow());
    QDialog *sheet = nullptr;
    if (adding) {
        QTest::keySequence(m_bed->top(), QKeySequence(Qt::CTRL | Qt::Key_N));
        sheet = content()->sheet();
        QVERIFY(sheet);
        QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("nameField")),
                         QStringLiteral("Olive coat"));
    } else {
        content()->navigator()->push(Route::garment(piece->id()));
        if (place == QLatin1String("edit sheet")) {
            QVERIFY(m_bed->click(QStringLiteral("editButton")));
            sheet = content()->sheet();
            QVERIFY(sheet);
        } else {
            QVERIFY(m_bed->click(QStringLiteral("addTagButton")));
        }
    }
    auto *field = sheet ? sheet->findChild<QLineEdit *>(QStringLiteral("tagField"))
                        : m_bed->find<QLineEdit>(QStringLiteral("tagField"));
    QVERIFY(field && field->isVisible());
    field->setFocus(Qt::TabFocusReason);
    if (pasted) {
        QApplication::clipboard()->setText(tag);
        QTest::keySequence(field, QKeySequence::Paste);
    } else {
        QTest::keyClicks(field, tag);
    }
    QCOMPARE(field->text(), tag.left(answerlimits::tagLength));
    QTest::keyClick(field, Qt::Key_Return);

    if (sheet) {
        QPointer<QDialog> open = sheet;
        auto *save = sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"));
        QVERIFY(save && save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        const auto *error = sheet->findChild<QWidget *>(QStringLiteral("saveError"));
        QVERIFY2(!error || !error->isVisible(), "the save failed");
        QTRY_VERIFY(!open);
    }
    QCOMPARE(m_bed->store().garments().size(), 1);
    const GarmentPtr stored = m_bed->store().garments().first();
    QVERIFY(!m_bed->store().hasChanges());
    if (adding) {
        QCOMPARE(stored->tags(), QStringList{kept});
        QCOMPARE(stored->name(), QStringLiteral("Olive coat"));
    } else {
        QCOMPARE(stored->tags(), (QStringList{QStringLiteral("cozy"), kept}));
        QCOMPARE(stored->name(), QStringLiteral("Linen shirt"));
        QCOMPARE(stored->brand(), QStringLiteral("Arket"));
    }
}

QTEST_MAIN(TestLongSheetTexts)
#include "tst_longsheettexts.moc"
