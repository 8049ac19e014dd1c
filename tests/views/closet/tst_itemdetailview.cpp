/*
 * Tests for a closet piece's detail page, shown inside a test window backed by a real store file.
 * Every test gets a fresh WindowTestBed from init, adds pieces through add, opens a page with
 * open, drives it with clicks and keys, and checks the outcome three ways: on the in-memory piece,
 * on the widgets, and through onDisk, which reads the file with a second store. Failure paths
 * switch the bed to refusing saves and register the expected warning before the action that logs
 * it. cleanup puts the theme back to light and destroys the bed, so nothing carries over to the
 * next test.
 */
#include "focusmarks.h"
#include "model/chatmessage.h"
#include "model/imagestore.h"
#include "testsupport.h"
#include "views/closet/addedititemview.h"
#include "views/closet/detailscard.h"
#include "views/closet/itemdetailview.h"
#include "views/closet/pairbutton.h"
#include "views/closet/tagchip.h"
#include "views/closet/tagfield.h"
#include "views/shared/emptystate.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shared/twbutton.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/toastcontroller.h"
#include "windowtestbed.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

using namespace itemdetailparts;

// A piece's page inside the window's content view, on a real temporary
// store: tags, the remove question, the edit sheet and the pairs, driven
// through the widgets and checked on the store file.
class TestItemDetailView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // QtTest runs each private slot as a test in declaration order, with init before and cleanup
    // after every one; a slot ending in _data supplies rows to the slot of the same name.
    void tagTypedWithReturnIsOnDiskAtOnce();
    void escapeDiscardsTheTypedTag();
    void removingATagIsOnDiskAtOnce();
    void failedTagSaveLeavesTheTagsAsStored();
    void keepItLeavesThePiece();
    void removeDeletesRecordThenUnsharedPhoto_data();
    void removeDeletesRecordThenUnsharedPhoto();
    void failedRemoveKeepsPiecePhotoAndPage();
    void editRenameSaveConfirmsAndRedraws();
    void clickingAPairOpensThatPiece();
    void pieceDeletedElsewhereShowsItIsGone();
    void tooltipsShowNamesAsTyped_data();
    void tooltipsShowNamesAsTyped();
    void titleToolTipOfALongNameIsCut();
    void sectionsFollowThePiece();

    void twoTagsAddedInARowWithReturn();
    void tagRemoveRingStandsOutFromTheChip_data();
    void tagRemoveRingStandsOutFromTheChip();

private:
    // Defaults give a Tops piece with one colour, no tags and zero minutes.
    GarmentPtr add(const QString &name, GarmentCategory category = GarmentCategory::Tops,
                   QStringList colours = {QStringLiteral("#6f8a4e")}, QStringList tags = {}, int minutes = 0);
    // Returns null unless the page now on top is an ItemDetailView holding this very piece.
    ItemDetailView *open(const GarmentPtr &piece);
    // Null whenever the top page is another kind of page or the navigator is empty, as after a
    // removal.
    ItemDetailView *page() const { return qobject_cast<ItemDetailView *>(content()->currentPage()); }
    template <typename T = QWidget> T *find(const QString &name) const { return m_bed->find<T>(name); }
    ThemedAlert *alert() const { return find<ThemedAlert>(QStringLiteral("removeAlert")); }
    // The piece as a fresh read of the store file sees it; null when gone.
    std::optional<Garment::Row> onDisk(const QUuid &id) const;
    std::optional<QString> toast() const { return content()->toasts()->text(); }
    // Returns the name the image store gave the photo, which is then used as a row's imagePath and
    // as the key for pathFor.
    QString storePhoto();
    // A page's header control by object name (the header bar holds them).
    static QWidget *control(ShellPage *page, const char *name);

    ContentView *content() const { return m_bed->content(); }
    StoreContext &store() const { return m_bed->store(); }

    // Rebuilt for every test, so each test starts with an empty store and no window.
    std::unique_ptr<testsupport::WindowTestBed> m_bed;
};

void TestItemDetailView::initTestCase()
{
    // A static Theme setting, set once and left on for every test in the run.
    Theme::setReducedMotion(true);
}

void TestItemDetailView::init()
{
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    // QVERIFY returns from init, and QtTest then skips the test it precedes.
    QVERIFY(m_bed->isValid());
}

void TestItemDetailView::cleanup()
{
    // Theme is static and outlives the bed; tagRemoveRingStandsOutFromTheChip switches to dark,
    // and this keeps later tests in light.
    Theme::setAppearance(AppAppearance::Light);
    // Destroys the window and the store before the next test's init builds new ones.
    m_bed.reset();
}

GarmentPtr TestItemDetailView::add(const QString &name, GarmentCategory category, QStringList colours,
                                   QStringList tags, int minutes)
{
    Garment::Row row = testsupport::WindowTestBed::pieceRow(name, category, colours, minutes);
    row.tags = tags;
    GarmentPtr piece = m_bed->addPiece(row);
    // A warning rather than QVERIFY, because QVERIFY expands to a bare return and cannot be used
    // in a function returning GarmentPtr.
    if (!piece)
        qWarning("could not add %s", qPrintable(name));
    return piece;
}

ItemDetailView *TestItemDetailView::open(const GarmentPtr &piece)
{
    // The window is opened only on the first call; later calls push onto the same navigator.
    if (!content() && !m_bed->openWindow())
        return nullptr;
    content()->navigator()->push(Route::garment(piece->id()));
    ItemDetailView *shown = page();
    // Compares shared pointers, so the page must hold the store's own object, not merely an equal
    // copy.
    if (!shown || shown->garment() != piece)
        return nullptr;
    return shown;
}

std::optional<Garment::Row> TestItemDetailView::onDisk(const QUuid &id) const
{
    // A separate StoreContext on the same file sees only what was written, not the test store's
    // unsaved in-memory state.
    std::unique_ptr<StoreContext> fresh = StoreContext::open(store().filePath());
    if (!fresh)
        return std::nullopt;
    const GarmentPtr piece = fresh->garment(id);
    // Returns nullopt when the file holds no piece with this id, so a deleted record reads as
    // empty.
    return piece ? std::optional(piece->row()) : std::nullopt;
}

QString TestItemDetailView::storePhoto()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0x6f, 0x8a, 0x4e));
    const QString path = m_bed->filePath(QStringLiteral("photo.png"));
    image.save(path);
    // The bed's image store takes a copy of the file and names it; a failed save yields whatever
    // saveFile returns for a missing file.
    const QString name = m_bed->images().saveFile(path);
    return name;
}

QWidget *TestItemDetailView::control(ShellPage *page, const char *name)
{
    // Returns the first header control with that object name; it warns and returns null when there
    // is none.
    for (QWidget *w : page->headerControls())
        if (w->objectName() == QLatin1String(name))
            return w;
    qWarning("no header control %s", name);
    return nullptr;
}

void TestItemDetailView::tagTypedWithReturnIsOnDiskAtOnce()
{
    const GarmentPtr piece = add(QStringLiteral("Linen shirt"), GarmentCategory::Tops, {}, {"cozy"});
    QVERIFY(open(piece));
    auto *field = find<TagField>(QStringLiteral("tagField"));
    // The field is hidden until the add button is pressed.
    QVERIFY(field && !field->isVisible());

    QVERIFY(m_bed->click(QStringLiteral("addTagButton")));
    QVERIFY(field->isVisible());
    QVERIFY(!find(QStringLiteral("addTagButton"))->isVisible());
    QVERIFY(field->hasFocus());
    // The spaces and the capital are there on purpose: " Office " is stored as "office", appended
    // after the existing "cozy".
    QTest::keyClicks(field, QStringLiteral(" Office "));
    QTest::keyClick(field, Qt::Key_Return);

    QVERIFY(!field->isVisible());
    QVERIFY(field->text().isEmpty());
    QVERIFY(!page()->isAddingTag());
    // No later save is needed: a fresh read of the file has it.
    QCOMPARE(onDisk(piece->id())->tags, (QStringList{"cozy", "office"}));
    // The count label uses the plural here and the singular, "1 tag", once a single tag is left.
    QCOMPARE(find<QLabel>(QStringLiteral("tagCount"))->text(), QStringLiteral("2 tags"));
    QStringList chips;
    // Chip order must match the stored tag order.
    for (TagChip *chip : page()->findChildren<TagChip *>())
        chips << chip->tag();
    QCOMPARE(chips, (QStringList{"cozy", "office"}));

    // The same tag again adds nothing but still closes the field.
    QVERIFY(m_bed->click(QStringLiteral("addTagButton")));
    QTest::keyClicks(field, QStringLiteral("office"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!field->isVisible());
    // Checked on the in-memory piece: a duplicate leaves the list at two entries.
    QCOMPARE(piece->tags(), (QStringList{"cozy", "office"}));
}

void TestItemDetailView::escapeDiscardsTheTypedTag()
{
    const GarmentPtr piece = add(QStringLiteral("Linen shirt"));
    QVERIFY(open(piece));
    auto *field = find<TagField>(QStringLiteral("tagField"));
    QVERIFY(m_bed->click(QStringLiteral("addTagButton")));
    QTest::keyClicks(field, QStringLiteral("gym"));
    QTest::keyClick(field, Qt::Key_Escape);

    QVERIFY(!field->isVisible());
    QVERIFY(find(QStringLiteral("addTagButton"))->isVisible());
    QVERIFY(piece->tags().isEmpty());
    // No unsaved in-memory change is left behind either.
    QVERIFY(!store().hasChanges());
    // Opened again, the field starts empty.
    QVERIFY(m_bed->click(QStringLiteral("addTagButton")));
    // Escape clears the text as well as hiding the field.
    QVERIFY(field->text().isEmpty());
}

void TestItemDetailView::removingATagIsOnDiskAtOnce()
{
    // "cozy" is listed twice; removing it once leaves only "work", so every copy goes.
    const GarmentPtr piece =
        add(QStringLiteral("Linen shirt"), GarmentCategory::Tops, {}, {"cozy", "work", "cozy"});
    QVERIFY(open(piece));
    // The loop keeps the cross of the last chip tagged "cozy"; either copy serves.
    QAbstractButton *cross = nullptr;
    for (TagChip *chip : page()->findChildren<TagChip *>())
        if (chip->tag() == QLatin1String("cozy"))
            cross = chip->removeButton();
    QVERIFY(cross);
    // The accessible name is "Remove " followed by the tag.
    QCOMPARE(cross->accessibleName(), QStringLiteral("Remove cozy"));
    QTest::mouseClick(cross, Qt::LeftButton);
    // QTRY polls until the condition holds or times out, so a removal that lands after the click
    // returns still passes.
    QTRY_COMPARE(piece->tags(), QStringList{"work"});
    QCOMPARE(onDisk(piece->id())->tags, QStringList{"work"});
    QTRY_COMPARE(page()->findChildren<TagChip *>().size(), 1);
    QCOMPARE(find<QLabel>(QStringLiteral("tagCount"))->text(), QStringLiteral("1 tag"));
}

void TestItemDetailView::failedTagSaveLeavesTheTagsAsStored()
{
    const GarmentPtr piece = add(QStringLiteral("Linen shirt"), GarmentCategory::Tops, {}, {"cozy"});
    QVERIFY(open(piece));
    // From here on every store save fails and logs a warning.
    QVERIFY(m_bed->setSavesRefused(true));
    QVERIFY(m_bed->click(QStringLiteral("addTagButton")));
    // Registered before the key press that triggers the save; QtTest fails the test if the
    // expected message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store save failed")));
    QTest::keyClicks(find<TagField>(QStringLiteral("tagField")), QStringLiteral("office"));
    QTest::keyClick(find<TagField>(QStringLiteral("tagField")), Qt::Key_Return);

    // What the page shows is what the file holds, and the user is told.
    QCOMPARE(piece->tags(), QStringList{"cozy"});
    QCOMPARE(page()->findChildren<TagChip *>().size(), 1);
    QCOMPARE(toast(), std::optional(ItemDetailView::tagFailedText()));
    QVERIFY(m_bed->setSavesRefused(false));
    QCOMPARE(onDisk(piece->id())->tags, QStringList{"cozy"});
}

void TestItemDetailView::keepItLeavesThePiece()
{
    const GarmentPtr piece = add(QStringLiteral("Linen shirt"));
    QVERIFY(open(piece));
    QVERIFY(m_bed->click(QStringLiteral("removeButton")));
    ThemedAlert *box = alert();
    QVERIFY(box && box->isVisible());
    // The question names the piece.
    QCOMPARE(box->title(), QStringLiteral("Remove Linen shirt?"));
    QCOMPARE(box->body(), QStringLiteral("The piece is deleted. You cannot undo this."));
    QTest::mouseClick(box->findChild<QAbstractButton *>(QStringLiteral("alertKeep")), Qt::LeftButton);

    // alert() looks the box up by name, so it reads null once the box is destroyed, which may
    // happen after the click returns.
    QTRY_VERIFY(!alert());
    QVERIFY(!piece->isDeleted());
    QVERIFY(onDisk(piece->id()));
    QCOMPARE(page()->garment(), piece);
    // Keeping the piece shows no toast.
    QVERIFY(!toast());
}

void TestItemDetailView::removeDeletesRecordThenUnsharedPhoto_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("photo of its own") << false;
    // A piece added from the chat shares the message's photo.
    QTest::newRow("photo a chat message names") << true;
}

void TestItemDetailView::removeDeletesRecordThenUnsharedPhoto()
{
    QFETCH(bool, shared);
    const QString photo = storePhoto();
    Garment::Row row =
        testsupport::WindowTestBed::pieceRow(QStringLiteral("Wool coat"), GarmentCategory::Outer);
    row.imagePath = photo;
    const GarmentPtr piece = m_bed->addPiece(row);
    QVERIFY(piece);
    if (shared) {
        // The message lists the same photo name in its images, and the save puts that sharing into
        // the file.
        store().insert(std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("this coat"),
                                                     QStringList{photo}, QStringList{}));
        QVERIFY(store().save());
    }
    // The real file behind the stored name, checked again after the removal.
    const QString file = *m_bed->images().pathFor(photo);
    QVERIFY(QFile::exists(file));
    QVERIFY(open(piece));

    QVERIFY(m_bed->click(QStringLiteral("removeButton")));
    QTest::mouseClick(alert()->findChild<QAbstractButton *>(QStringLiteral("alertRemove")), Qt::LeftButton);

    QVERIFY(!onDisk(piece->id()));
    // The photo file survives exactly when a chat message still names it; a piece's own photo is
    // deleted with it.
    QCOMPARE(QFile::exists(file), shared);
    QCOMPARE(toast(), std::optional(ItemDetailView::removedText()));
    // After a removal the page is popped; it was the only route, so nothing is left on the stack.
    QVERIFY(content()->navigator()->isEmpty());
    QVERIFY(!page());
}

void TestItemDetailView::failedRemoveKeepsPiecePhotoAndPage()
{
    const QString photo = storePhoto();
    Garment::Row row =
        testsupport::WindowTestBed::pieceRow(QStringLiteral("Wool coat"), GarmentCategory::Outer);
    row.imagePath = photo;
    const GarmentPtr piece = m_bed->addPiece(row);
    QVERIFY(open(piece));
    // Refused only after the page is open, so just the removal's save fails.
    QVERIFY(m_bed->setSavesRefused(true));

    QVERIFY(m_bed->click(QStringLiteral("removeButton")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store save failed")));
    QTest::mouseClick(alert()->findChild<QAbstractButton *>(QStringLiteral("alertRemove")), Qt::LeftButton);

    QCOMPARE(toast(), std::optional(ItemDetailView::removeFailedText()));
    QVERIFY(QFile::exists(*m_bed->images().pathFor(photo)));
    QCOMPARE(page()->garment(), piece);
    // The piece is still in the in-memory store as the same object.
    QCOMPARE(store().garment(piece->id()), piece);

    // The next save that works does not delete it after all.
    QVERIFY(m_bed->setSavesRefused(false));
    // Adding a piece saves the store; that save must not carry out the removal that failed.
    add(QStringLiteral("Another piece"));
    QVERIFY(onDisk(piece->id()));
}

void TestItemDetailView::editRenameSaveConfirmsAndRedraws()
{
    const GarmentPtr piece = add(QStringLiteral("Linen shirt"));
    QVERIFY(open(piece));
    QVERIFY(m_bed->click(QStringLiteral("editButton")));
    auto *sheet = find<AddEditItemView>(QStringLiteral("editSheet"));
    QVERIFY(sheet);
    // The sheet opens in a mode that names this piece.
    QCOMPARE(sheet->mode().garment, piece);
    auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("nameField"));
    // Selecting all first makes the typed text replace the name rather than extend it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Striped linen shirt"));
    // Typing alone confirms nothing; the toast comes only with Save.
    QVERIFY(!toast());
    QTest::mouseClick(sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton")), Qt::LeftButton);

    QCOMPARE(toast(), std::optional(ItemDetailView::savedText()));
    QCOMPARE(onDisk(piece->id())->name, QStringLiteral("Striped linen shirt"));
    QCOMPARE(page()->title(), QStringLiteral("Striped linen shirt"));
    QCOMPARE(find<TextBlock>(QStringLiteral("pieceName"))->text(), QStringLiteral("Striped linen shirt"));
    // The sheet goes after the save, possibly later than the click, hence QTRY.
    QTRY_VERIFY(!find<AddEditItemView>(QStringLiteral("editSheet")));
}

void TestItemDetailView::clickingAPairOpensThatPiece()
{
    const GarmentPtr shirt = add(QStringLiteral("Sage shirt"), GarmentCategory::Tops, {"#6f8a4e"}, {}, 3);
    const GarmentPtr jeans = add(QStringLiteral("Jeans"), GarmentCategory::Bottoms, {"#6a8bab"}, {}, 2);
    const GarmentPtr cream = add(QStringLiteral("Cream top"), GarmentCategory::Tops, {"#e8dbbf"}, {}, 1);
    QVERIFY(open(shirt));
    // Only the jeans are offered on the shirt's page, though the cream top exists too.
    QCOMPARE(page()->pairings(), QList<GarmentPtr>{jeans});
    auto *pair = find<PairButton>(QStringLiteral("pairing"));
    QVERIFY(pair && pair->isVisible());
    QCOMPARE(pair->accessibleName(), QStringLiteral("Jeans"));
    QTest::mouseClick(pair, Qt::LeftButton);

    // A pair opens as a new route on top of the current one, so Back returns to the shirt.
    QCOMPARE(content()->navigator()->path(),
             (Navigator::Path{Route::garment(shirt->id()), Route::garment(jeans->id())}));
    QCOMPARE(page()->garment(), jeans);
    // Not the way back: denim does not list sage, only cream.
    QCOMPARE(page()->pairings(), QList<GarmentPtr>{cream});
}

void TestItemDetailView::pieceDeletedElsewhereShowsItIsGone()
{
    // Sage and cream list each other, so each page offers the other piece.
    const GarmentPtr shirt =
        add(QStringLiteral("Sage shirt"), GarmentCategory::Tops, {"#6f8a4e"}, {"cozy"}, 2);
    const GarmentPtr skirt = add(QStringLiteral("Cream skirt"), GarmentCategory::Bottoms, {"#e8dbbf"}, {}, 1);
    // Kept so the test can return to this exact page after the piece is deleted.
    ItemDetailView *first = open(shirt);
    QVERIFY(first);
    // A tag half typed on the first page.
    QVERIFY(m_bed->click(QStringLiteral("addTagButton")));
    // Leaves the first page in tag-adding state with "off" typed.
    QTest::keyClicks(first->findChild<TagField *>(QStringLiteral("tagField")), QStringLiteral("off"));
    QTest::mouseClick(first->findChild<PairButton *>(QStringLiteral("pairing")), Qt::LeftButton);
    QCOMPARE(page()->garment(), skirt);
    QTest::mouseClick(page()->findChild<PairButton *>(QStringLiteral("pairing")), Qt::LeftButton);
    QCOMPARE(page()->garment(), shirt);
    // Reaching the shirt again pushes a new page rather than reusing the first.
    QVERIFY(page() != first);

    // The shirt is removed from its second page.
    QTest::mouseClick(control(page(), "removeButton"), Qt::LeftButton);
    QTest::mouseClick(alert()->findChild<QAbstractButton *>(QStringLiteral("alertRemove")), Qt::LeftButton);
    QVERIFY(!onDisk(shirt->id()));
    // The second shirt page is popped, leaving the skirt on top; it no longer offers a pair, since
    // the shirt was its only one.
    QCOMPARE(page()->garment(), skirt);
    QVERIFY(page()->pairings().isEmpty());

    // Back on the first page: no stale piece, no controls that do nothing.
    content()->navigator()->pop();
    // Popping the skirt page exposes the first shirt page, now showing a piece that no longer
    // exists.
    QCOMPARE(page(), first);
    QVERIFY(first->isGone());
    auto *gone = first->findChild<EmptyState *>(QStringLiteral("pieceGone"));
    QVERIFY(gone && gone->isVisible());
    QCOMPARE(gone->title(), QStringLiteral("That piece is gone"));
    // With no piece, the page has an empty title and no subtitle at all.
    QCOMPARE(first->title(), QString());
    QCOMPARE(first->subtitle(), std::nullopt);
    QVERIFY(!first->findChild<QWidget *>(QStringLiteral("pieceDetailScroll"))->isVisible());
    for (const char *name : {"removeButton", "editButton"})
        QVERIFY(!control(first, name)->isVisible());
    // The half-typed tag from earlier was dropped when the page learned the piece was gone.
    QVERIFY(!first->isAddingTag());
    QVERIFY(!first->findChild<TagField *>(QStringLiteral("tagField"))->isVisible());
    // A tag arriving anyway (a queued click) neither writes nor claims to.
    first->removeTag(QStringLiteral("cozy"));
    // Any toast still showing must be the removal's, not a tag message.
    QVERIFY(!toast() || *toast() == ItemDetailView::removedText());
    QVERIFY(!store().hasChanges());
}

void TestItemDetailView::tooltipsShowNamesAsTyped_data()
{
    QTest::addColumn<QString>("name");
    // Three ways a name can trip a tooltip: a bare ampersand, tags, and a written entity.
    QTest::newRow("ampersand") << QStringLiteral("M&S jeans");
    QTest::newRow("markup") << QStringLiteral("<b>Jeans</b> & co");
    QTest::newRow("entity") << QStringLiteral("Jeans &amp; more");
}

void TestItemDetailView::tooltipsShowNamesAsTyped()
{
    QFETCH(QString, name);
    // As a tooltip label shows its text: markup when it looks like markup.
    auto shown = [](const QString &tip) {
        QTextDocument doc;
        if (Qt::mightBeRichText(tip))
            doc.setHtml(tip);
        else
            doc.setPlainText(tip);
        // Trimmed so layout whitespace does not affect the comparison.
        return doc.toPlainText().trimmed();
    };
    const GarmentPtr shirt =
        add(QStringLiteral("Sage shirt"), GarmentCategory::Tops, {"#6f8a4e"}, {name.toLower()}, 2);
    add(name, GarmentCategory::Bottoms, {"#6a8bab"}, {}, 1);
    QVERIFY(open(shirt));
    // The name must read back exactly as typed; the "entity" row expects a literal "&amp;", not an
    // ampersand.
    QCOMPARE(shown(find<PairButton>(QStringLiteral("pairing"))->toolTip()), name);
    QCOMPARE(shown(find<QAbstractButton>(QStringLiteral("removeTag"))->toolTip()),
             QStringLiteral("Remove ") + name.toLower());
}

void TestItemDetailView::titleToolTipOfALongNameIsCut()
{
    // Qt lays a tooltip out whole, on one line: the page title's tooltip of
    // a stored 30,000-character CJK name paused the window 1.4 s as the
    // pointer rested on the title. It shows the name's start and an ellipsis.
    const QString name = testsupport::cjkText(30000);
    const GarmentPtr piece = add(name);
    QVERIFY(piece && open(piece));
    // Flushes posted events so deferred updates to the title have run before it is read.
    QCoreApplication::sendPostedEvents();
    TextBlock *title = nullptr;
    // Several pageTitle blocks can exist in the content view; the last visible one is taken.
    for (auto *line : content()->findChildren<TextBlock *>(QStringLiteral("pageTitle")))
        if (line->isVisible())
            title = line;
    QVERIFY(title);
    const QString tip = testsupport::shownToolTip(title->toolTip());
    // The size check prints the actual length on failure.
    QVERIFY2(tip.size() <= 501, qPrintable(QString::number(tip.size())));
    QVERIFY(tip.startsWith(name.left(100)));
    QVERIFY(tip.endsWith(QChar(0x2026)));
}

void TestItemDetailView::sectionsFollowThePiece()
{
    Garment::Row row = testsupport::WindowTestBed::pieceRow(QStringLiteral("Linen shirt"));
    // With the brand empty, the subtitle falls back to the category name.
    row.brand = QString();
    const GarmentPtr piece = m_bed->addPiece(row);
    QVERIFY(open(piece));
    QCOMPARE(page()->subtitle(), std::optional<QString>("Tops"));
    QCOMPARE(find<TextBlock>(QStringLiteral("pieceHeaderLine"))->text(), QStringLiteral("TOPS · COTTON"));
    QVERIFY(!find(QStringLiteral("notesSection"))->isVisible());
    QVERIFY(!find(QStringLiteral("colourChips"))->isVisible());
    QVERIFY(!find(QStringLiteral("pairsSection"))->isVisible());
    // With these defaults the details card has six rows.
    QCOMPARE(find<DetailsCard>(QStringLiteral("detailsCard"))->rows().size(), 6);

    // A change made elsewhere and saved reaches the page.
    piece->setBrand(QStringLiteral("Larkfield"));
    // Notes of only spaces still make the notes section show.
    piece->setNotes(QStringLiteral("  "));
    piece->setCost(0.0);
    // The page follows the save of a change made on the piece object, not on the page.
    QVERIFY(store().save());
    QCOMPARE(page()->subtitle(), std::optional<QString>("Larkfield"));
    QVERIFY(find(QStringLiteral("notesSection"))->isVisible());
    // The changes add one row to the details card.
    QCOMPARE(find<DetailsCard>(QStringLiteral("detailsCard"))->rows().size(), 7);
}

void TestItemDetailView::twoTagsAddedInARowWithReturn()
{
    const GarmentPtr piece = add(QStringLiteral("Linen shirt"));
    QVERIFY(open(piece));
    for (const QString &tag : {QStringLiteral("summer"), QStringLiteral("office")}) {
        auto *addTag = find<QAbstractButton>(QStringLiteral("addTagButton"));
        QVERIFY(addTag);
        // After each Return the add button comes back, possibly after the call returns, so this
        // waits for it.
        QTRY_VERIFY(addTag->isVisible());
        // Once the page has laid out, the button is what shows at its own
        // middle, not a chip drawn over it.
        const auto onTop = [addTag] {
            // childAt at the button's centre returns the button or one of its children only when
            // no other widget, such as a chip, lies over that point.
            QWidget *w = addTag->window()->childAt(addTag->mapTo(addTag->window(), addTag->rect().center()));
            return w == addTag || addTag->isAncestorOf(w);
        };
        QTRY_VERIFY(onTop());
        QTest::mouseClick(addTag, Qt::LeftButton);
        auto *field = find<QLineEdit>(QStringLiteral("tagField"));
        // Clicking the button must put focus in the field before typing starts.
        QTRY_VERIFY(field && field->hasFocus());
        QTest::keyClicks(field, tag);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Tags keep the order they were added in.
    QCOMPARE(piece->tags(), (QStringList{QStringLiteral("summer"), QStringLiteral("office")}));
    QCOMPARE(onDisk(piece->id())->tags, piece->tags());
    // No two tag controls overlap once the page settles.
    auto *addTag = find<QAbstractButton>(QStringLiteral("addTagButton"));
    QTRY_VERIFY(addTag->isVisible());
    QList<QWidget *> shown;
    for (QWidget *w : addTag->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            shown << w;
    // With two tags, three visible direct children are expected in the row holding the add button.
    QCOMPARE(shown.size(), 3);
    // Checked pairwise over all three, and retried while the layout settles.
    QTRY_VERIFY(!shown[0]->geometry().intersects(shown[1]->geometry()) &&
                !shown[1]->geometry().intersects(shown[2]->geometry()) &&
                !shown[0]->geometry().intersects(shown[2]->geometry()));
}

void TestItemDetailView::tagRemoveRingStandsOutFromTheChip_data()
{
    QTest::addColumn<AppAppearance>("appearance");
    QTest::newRow("light") << AppAppearance::Light;
    QTest::newRow("dark") << AppAppearance::Dark;
}

// The tag's × sits on the chip's tint: its ring stands out from the chip
// at 3:1 in either appearance (the accent alone did not, in dark).
void TestItemDetailView::tagRemoveRingStandsOutFromTheChip()
{
    QFETCH(AppAppearance, appearance);
    QVERIFY(open(
        add(QStringLiteral("Sage shirt"), GarmentCategory::Tops, {"#6f8a4e"}, {QStringLiteral("cozy")})));
    // Switched after the page is open, so the page must restyle live; cleanup restores light.
    Theme::setAppearance(appearance);
    auto *cross = find<QAbstractButton>(QStringLiteral("removeTag"));
    QVERIFY(cross && cross->isVisible());
    cross->setFocus(Qt::TabFocusReason);
    // The keyboard last used: the ring shows.
    QTest::keyClick(cross, Qt::Key_F13);
    QCOMPARE(QApplication::focusWidget(), cross);
    const testsupport::FocusMark mark = testsupport::focusMark(cross);
    // One line of pixels round the cross's circle, less its curves.
    const int round = cross->width() + cross->height();
    // The failure message reports the pixels that stand out, the pixels that changed, and the
    // number wanted.
    QVERIFY2(mark.seen >= round, qPrintable(QStringLiteral("%1 of %2 pixels changed stand out, %3 wanted")
                                                .arg(mark.seen)
                                                .arg(mark.changed)
                                                .arg(round)));
}

// QTEST_MAIN supplies main with a QApplication, and the moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(TestItemDetailView)
#include "tst_itemdetailview.moc"
