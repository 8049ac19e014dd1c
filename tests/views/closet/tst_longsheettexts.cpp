#include "model/answerlimits.h"
#include "testsupport.h"
#include "views/closet/addedititemview.h"
#include "views/closet/draftrow.h"
#include "views/closet/formcapsulebutton.h"
#include "views/closet/inboxview.h"
#include "views/shared/textblock.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>

using testsupport::WindowTestBed;

// Tags, materials and brands at any length, in the sheets that show them:
// every control stays inside its sheet and its scrolling form, a long text
// is cut with an ellipsis, and a tag typed past its length is cut there.
class TestLongSheetTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sheetKeepsLongTextsInside_data();
    void sheetKeepsLongTextsInside();
    void longBrandSuggestionIsCutAndInSight_data();
    void longBrandSuggestionIsCutAndInSight();
    void typedTagPastItsLengthIsCut_data();
    void typedTagPastItsLengthIsCut();
    void longFieldTextIsShownCutAndSavedWhole_data();
    void longFieldTextIsShownCutAndSavedWhole();
    void draftFailureNoteStaysInside_data();
    void draftFailureNoteStaysInside();

private:
    ContentView *content() const { return m_bed->content(); }
    QDialog *openSheetOn(const GarmentPtr &piece, bool draft, bool throughCheck);

    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

// What a model may well write for a photo's material (57 characters).
const QString blend = QStringLiteral("Organic cotton and recycled polyester blend with elastane");

// `length` characters as one word of letters, or of CJK characters.
QString letters(qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("merinocardigan");
    return text.left(length);
}

// The rectangle of `w` in `sheet`'s coordinates, and that of the scrolling
// view's viewport it lies in (none when it does not scroll).
QRect rectIn(QWidget *w, QWidget *sheet)
{
    return QRect(w->mapTo(sheet, QPoint(0, 0)), w->size());
}

QWidget *viewportOf(QWidget *w, QWidget *sheet)
{
    for (QWidget *up = w->parentWidget(); up && up != sheet; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up->parentWidget());
            area && area->viewport() == up)
            return up;
    }
    return nullptr;
}

// Every visible control of the sheet that lies past its sides, or past the
// sides of the scrolling form it is in (a form scrolls only up and down).
QStringList outsideItsBox(QWidget *sheet)
{
    QStringList outside;
    const QRect edges = sheet->rect();
    for (QWidget *w : sheet->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(sheet) || w->size().isEmpty())
            continue;
        const QRect at = rectIn(w, sheet);
        bool inside = edges.contains(at);
        if (QWidget *viewport = viewportOf(w, sheet)) {
            const QRect shown = rectIn(viewport, sheet);
            inside = at.left() >= shown.left() && at.right() <= shown.right();
        }
        if (!inside)
            outside << QStringLiteral("%1 (%2) at %3,%4 %5×%6")
                           .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height());
    }
    for (QScrollArea *scroll : sheet->findChildren<QScrollArea *>()) {
        if (scroll->widget() && scroll->isVisibleTo(sheet) &&
            scroll->widget()->width() > scroll->viewport()->width())
            outside << QStringLiteral("%1's form %2 px wide in %3 px")
                           .arg(scroll->objectName())
                           .arg(scroll->widget()->width())
                           .arg(scroll->viewport()->width());
    }
    return outside;
}

} // namespace

// Opens over `piece` the inbox (a draft) or, through the draft's Check
// (`throughCheck`), the draft's edit sheet; a closet piece's edit sheet from
// its page. nullptr if the sheet did not open.
QDialog *TestLongSheetTexts::openSheetOn(const GarmentPtr &piece, bool draft, bool throughCheck)
{
    if (!draft) {
        content()->navigator()->push(Route::garment(piece->id()));
        return m_bed->click(QStringLiteral("editButton")) ? content()->sheet() : nullptr;
    }
    QTest::keySequence(m_bed->top(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    auto *inbox = qobject_cast<InboxView *>(content()->sheet());
    if (!inbox || !throughCheck)
        return inbox;
    DraftRow *row = inbox->rowFor(piece->id());
    auto *check = row ? row->findChild<QAbstractButton *>(QStringLiteral("draftCheck")) : nullptr;
    if (!check)
        return nullptr;
    QTest::mouseClick(check, Qt::LeftButton);
    return inbox->editor();
}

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

void TestLongSheetTexts::sheetKeepsLongTextsInside_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    const QList<std::pair<const char *, QString>> texts{
        {"57-character blend", blend},      {"100 letters", letters(100)},
        {"300 letters", letters(300)},      {"300 CJK", testsupport::cjkText(300)},
        {"30,000 letters", letters(30000)}, {"30,000 CJK", testsupport::cjkText(30000)}};
    for (const char *sheet : {"edit sheet", "inbox", "inbox draft's edit sheet"}) {
        for (const char *field : {"tag", "material", "brand"}) {
            for (const auto &[label, text] : texts)
                QTest::addRow("%s, %s, %s", sheet, field, label)
                    << QString::fromLatin1(sheet) << QString::fromLatin1(field) << text;
        }
    }
}

void TestLongSheetTexts::sheetKeepsLongTextsInside()
{
    QFETCH(QString, sheet);
    QFETCH(QString, field);
    QFETCH(QString, text);
    const bool draft = sheet.startsWith(QLatin1String("inbox"));
    Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Linen shirt"), GarmentCategory::Tops,
                                               {QStringLiteral("#6f8a4e")}, 1,
                                               draft ? QStringLiteral("review") : QStringLiteral("ready"));
    if (field == QLatin1String("tag"))
        row.tags = {QStringLiteral("cozy"), text, QStringLiteral("office")};
    else if (field == QLatin1String("material"))
        row.material = text;
    else
        row.brand = text;
    const GarmentPtr piece = m_bed->addPiece(row);
    // A second draft, whose buttons the first one's text must not push.
    const GarmentPtr other =
        draft ? m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Wool coat"), GarmentCategory::Outer,
                                                        {}, 2, QStringLiteral("review")))
              : nullptr;
    QVERIFY(piece && m_bed->openWindow());

    QDialog *shown = openSheetOn(piece, draft, sheet == QLatin1String("inbox draft's edit sheet"));
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTRY_VERIFY(shown->isVisible());
    QCoreApplication::sendPostedEvents();

    // The sheet stands inside the window, and nothing it holds passes its
    // sides or its form's. (A 300-character tag made the edit form 1,848 px
    // wide, starting 887 px left of the screen; a 57-character material put
    // every draft's Add button past the inbox's scroll area.)
    QVERIFY(shown->parentWidget()->rect().contains(shown->geometry()));
    const QStringList outside = outsideItsBox(shown);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));

    // Every draft's buttons can be reached.
    if (sheet == QLatin1String("inbox")) {
        auto *inbox = qobject_cast<InboxView *>(shown);
        for (const GarmentPtr &p : {piece, other}) {
            DraftRow *draftRow = inbox->rowFor(p->id());
            QVERIFY(draftRow);
            auto *add = draftRow->findChild<QAbstractButton *>(QStringLiteral("draftAdd"));
            QVERIFY(add && add->isVisibleTo(inbox));
            QVERIFY2(draftRow->rect().contains(QRect(add->mapTo(draftRow, QPoint(0, 0)), add->size())),
                     qPrintable(p->name()));
        }
    }
    // A tag chip shows a cut of a long tag, ending in an ellipsis.
    if (field == QLatin1String("tag") && sheet != QLatin1String("inbox")) {
        const QList<FormCapsuleButton *> chips = shown->findChildren<FormCapsuleButton *>();
        const auto chip = std::find_if(chips.cbegin(), chips.cend(),
                                       [&](const FormCapsuleButton *c) { return c->text() == text; });
        QVERIFY(chip != chips.cend());
        const QString cut = (*chip)->shownText();
        if (text.size() > 100) {
            QVERIFY2(cut.endsWith(QChar(0x2026)), qPrintable(cut.left(200)));
            QVERIFY(cut.size() < 400);
        }
    }
}

void TestLongSheetTexts::longBrandSuggestionIsCutAndInSight_data()
{
    QTest::addColumn<QString>("brand");
    QTest::newRow("300 letters") << QStringLiteral("Merino") + letters(294);
    QTest::newRow("300 CJK") << QStringLiteral("Merino") + testsupport::cjkText(294);
    QTest::newRow("30,000 letters") << QStringLiteral("Merino") + letters(29994);
}

void TestLongSheetTexts::longBrandSuggestionIsCutAndInSight()
{
    QFETCH(QString, brand);
    Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Linen shirt"));
    row.brand = brand;
    QVERIFY(m_bed->addPiece(row) && m_bed->openWindow());
    QTest::keySequence(m_bed->top(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QDialog *sheet = content()->sheet();
    QVERIFY(qobject_cast<AddEditItemView *>(sheet));
    QVERIFY(QTest::qWaitForWindowExposed(sheet));

    // Reached by Tab, as a user reaches it: the form scrolls to the field.
    auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("brandField"));
    QVERIFY(field);
    auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("nameField"));
    name->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40 && !field->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("meri"));
    auto *suggestions = sheet->findChild<QWidget *>(QStringLiteral("brandSuggestions"));
    QTRY_VERIFY(suggestions && suggestions->isVisible());
    auto *pick = suggestions->findChild<FormCapsuleButton *>(QStringLiteral("brandSuggestion"));
    QVERIFY(pick && pick->isVisible());
    QCoreApplication::sendPostedEvents();

    const QStringList outside = outsideItsBox(sheet);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    // The suggestion is cut with an ellipsis, and it shows: it is not below
    // what the form shows.
    QVERIFY2(pick->shownText().endsWith(QChar(0x2026)), qPrintable(pick->shownText().left(200)));
    auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("addEditScroll"));
    QVERIFY(scroll);
    const QRect shown(QPoint(0, 0), scroll->viewport()->size());
    const QRect at(pick->mapTo(scroll->viewport(), QPoint(0, 0)), pick->size());
    QVERIFY2(shown.contains(at),
             qPrintable(QStringLiteral("at %1,%2 in %3 px").arg(at.x()).arg(at.y()).arg(shown.height())));
    // Picked, it fills the field whole.
    QTest::mouseClick(pick, Qt::LeftButton);
    QTRY_COMPARE(field->text(), brand);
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
        QTest::addRow("%s, 30,000 CJK pasted", place)
            << QString::fromLatin1(place) << testsupport::cjkText(30000) << true;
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

void TestLongSheetTexts::longFieldTextIsShownCutAndSavedWhole_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    const QList<std::pair<const char *, QString>> texts{{"30,000 CJK", testsupport::cjkText(30000)},
                                                        {"30,000 letters", letters(30000)}};
    for (const char *place : {"edit sheet", "inbox draft's edit sheet", "inbox row"}) {
        for (const char *field : {"name", "brand", "notes"}) {
            if (QLatin1String(place) == QLatin1String("inbox row") && QLatin1String(field) != "name")
                continue; // the row has no brand or notes field
            for (const auto &[label, text] : texts) {
                for (const bool typed : {false, true})
                    QTest::addRow("%s, %s, %s, %s", place, field, label,
                                  typed ? "a letter typed at its end" : "untouched")
                        << QString::fromLatin1(place) << QString::fromLatin1(field) << text << typed;
            }
        }
    }
}

void TestLongSheetTexts::longFieldTextIsShownCutAndSavedWhole()
{
    QFETCH(QString, place);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, typed);
    // Qt's field lays its whole text out on every change and every paint:
    // opening the inbox and its edit sheet over a 30,000-character CJK name
    // and brand took 2.3 s. The fields hold such a text cut while nobody
    // works them, and what is saved is still the whole text, or the whole
    // text with what was typed. The notes' paragraph was laid out whole at
    // each width the sheet took as it opened, a second and more.
    const bool draft = place.startsWith(QLatin1String("inbox"));
    const bool name = field == QLatin1String("name");
    const bool notes = field == QLatin1String("notes");
    Garment::Row row = WindowTestBed::pieceRow(name ? text : QStringLiteral("Linen shirt"),
                                               GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, 1,
                                               draft ? QStringLiteral("review") : QStringLiteral("ready"));
    row.brand = field == QLatin1String("brand") ? text : QStringLiteral("Arket");
    row.notes = notes ? text : QStringLiteral("Wash cold");
    row.material = QStringLiteral("Linen");
    const GarmentPtr piece = m_bed->addPiece(row);
    QVERIFY(piece && m_bed->openWindow());

    QDialog *shown = openSheetOn(piece, draft, place == QLatin1String("inbox draft's edit sheet"));
    QLineEdit *edit = nullptr;
    if (place == QLatin1String("inbox row")) {
        auto *inbox = qobject_cast<InboxView *>(shown);
        QVERIFY(inbox && inbox->rowFor(piece->id()));
        edit = inbox->rowFor(piece->id())->findChild<QLineEdit *>(QStringLiteral("draftName"));
    }
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    if (notes) {
        auto *notesField = shown->findChild<QPlainTextEdit *>(QStringLiteral("notesField"));
        QVERIFY(notesField);
        shown->grab();
        // Only what the field shows is laid out: the notes' start.
        const QString held = notesField->toPlainText();
        QVERIFY2(held.size() < 2000, qPrintable(QString::number(held.size())));
        QVERIFY(held.startsWith(text.left(64)));
        QString expected = text;
        if (typed) {
            notesField->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(notesField, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(notesField, Qt::Key_X, Qt::NoModifier);
            expected += QLatin1Char('x');
            QCOMPARE(notesField->toPlainText(), expected);
        }
        QPointer<QDialog> open = shown;
        auto *save = shown->findChild<QAbstractButton *>(QStringLiteral("saveButton"));
        QVERIFY(save && save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(!open);
        QVERIFY(!m_bed->store().hasChanges());
        const GarmentPtr stored = m_bed->store().garment(piece->id());
        QVERIFY(stored);
        QCOMPARE(stored->notes(), expected);
        QCOMPARE(stored->name(), QStringLiteral("Linen shirt"));
        return;
    }
    if (!edit)
        edit =
            shown->findChild<QLineEdit *>(name ? QStringLiteral("nameField") : QStringLiteral("brandField"));
    QVERIFY(edit && edit->isVisible());
    shown->grab();

    // Only a bounded part of the text is laid out, and the field shows what
    // it would show of the whole: its end.
    QVERIFY2(edit->text().size() < 1000, qPrintable(QString::number(edit->text().size())));
    QVERIFY(edit->text().endsWith(text.right(64)));
    QVERIFY(edit->text().startsWith(text.left(64)));

    QString expected = text;
    if (typed) {
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_X, Qt::NoModifier);
        expected += QLatin1Char('x');
        QCOMPARE(edit->text(), expected);
    }

    if (place == QLatin1String("inbox row")) {
        // Added from the row: a typed name is saved first, as it is added.
        auto *add = shown->findChild<DraftRow *>()->findChild<QAbstractButton *>(QStringLiteral("draftAdd"));
        QVERIFY(add && add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
    } else {
        QPointer<QDialog> open = shown;
        auto *save = shown->findChild<QAbstractButton *>(QStringLiteral("saveButton"));
        QVERIFY(save && save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        const auto *error = shown->findChild<QWidget *>(QStringLiteral("saveError"));
        QVERIFY2(!error || !error->isVisible(), "the save failed");
        QTRY_VERIFY(!open);
    }
    QVERIFY(!m_bed->store().hasChanges());
    const GarmentPtr stored = m_bed->store().garment(piece->id());
    QVERIFY(stored);
    if (draft)
        QCOMPARE(stored->statusRaw(), QStringLiteral("ready"));
    QCOMPARE(stored->name(), name ? expected : QStringLiteral("Linen shirt"));
    QCOMPARE(stored->brand(), name ? QStringLiteral("Arket") : expected);
    QCOMPARE(stored->material(), QStringLiteral("Linen"));
}

void TestLongSheetTexts::draftFailureNoteStaysInside_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("300 letters") << letters(300);
    QTest::newRow("300 CJK") << testsupport::cjkText(300);
    QTest::newRow("30,000 letters") << letters(30000);
    QTest::newRow("30,000 CJK") << testsupport::cjkText(30000);
}

void TestLongSheetTexts::draftFailureNoteStaysInside()
{
    // Why a photo could not be read, in the reader's or the server's own
    // words (a server's message may be one long word: a token, an address).
    QFETCH(QString, text);
    const GarmentPtr failed = m_bed->addPiece(WindowTestBed::pieceRow(
        QStringLiteral("Linen shirt"), GarmentCategory::Tops, {}, 1, QStringLiteral("error")));
    const GarmentPtr other = m_bed->addPiece(WindowTestBed::pieceRow(
        QStringLiteral("Wool coat"), GarmentCategory::Outer, {}, 2, QStringLiteral("review")));
    QVERIFY(failed && other && m_bed->openWindow());
    auto *inbox = qobject_cast<InboxView *>(openSheetOn(failed, true, false));
    QVERIFY(inbox);
    QVERIFY(QTest::qWaitForWindowExposed(inbox));
    DraftRow *row = inbox->rowFor(failed->id());
    QVERIFY(row);
    row->setFailure(text);
    QCoreApplication::sendPostedEvents();

    // Nothing passes the sheet's sides. (A 300-letter word made the inbox
    // 2,279 px wide; 30,000 CJK characters held it back for seconds.)
    const QStringList outside = outsideItsBox(inbox);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    auto *note = row->findChild<TextBlock *>(QStringLiteral("draftFailure"));
    QVERIFY(note && note->isVisibleTo(inbox));
    const QStringList lines = note->lines(note->width());
    QVERIFY(lines.size() <= 2);
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    // The other draft's Add stays in reach.
    auto *add = inbox->rowFor(other->id())->findChild<QAbstractButton *>(QStringLiteral("draftAdd"));
    QVERIFY(add && add->isVisibleTo(inbox));
    const int addRight = add->mapTo(inbox, QPoint(add->width(), 0)).x();
    QVERIFY2(addRight <= inbox->width(), qPrintable(QString::number(addRight)));
}

QTEST_MAIN(TestLongSheetTexts)
#include "tst_longsheettexts.moc"
