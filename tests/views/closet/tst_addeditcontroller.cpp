/*
 * Tests AddEditController without a screen, against the real store and image store of a
 * WindowTestBed. init builds a fresh bed for each test function and cleanup drops it, so pieces
 * and photos never carry over between tests. The scan tests call beginScan with a lambda that
 * stores a generated photo. They then finish with endScan and check the form's scan state, its
 * photo name, and whether the stored file still exists. The save tests build an add or edit
 * controller, optionally make the bed refuse saves, and check the SaveResult, the form's didSave
 * flag and what reached the store.
 */
#include "model/storecontext.h"
#include "readers/photodescription.h"
#include "views/closet/addeditcontroller.h"
#include "windowtestbed.h"

#include <QFileInfo>
#include <QTest>

using testsupport::WindowTestBed;

// Registering ScanEnd as a metatype is what lets it serve as a QTest data column read back with
// QFETCH in the scan test.
Q_DECLARE_METATYPE(AddEditController::ScanEnd)

// The form's photo reading and save without a screen, on a real store.
class TestAddEditController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void scanEndsAsTheUserShouldSeeIt_data();
    void scanEndsAsTheUserShouldSeeIt();
    void photoThatCannotBeStoredKeepsTheEarlierOne();

    void saveOutcomes_data();
    void saveOutcomes();
    void editKeepsIdentity();
    void editUntouchedCostUnchanged_data();
    void editUntouchedCostUnchanged();

private:
    QString photoFile(const QString &name);
    // A stored outer piece with every field set, as an edit starts from.
    GarmentPtr storedPiece(std::optional<double> cost);

    // Rebuilt in init and destroyed in cleanup; every store, image store and scratch file path the
    // tests use comes from it.
    std::unique_ptr<WindowTestBed> m_bed;
};

void TestAddEditController::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestAddEditController::cleanup()
{
    m_bed.reset();
}

QString TestAddEditController::photoFile(const QString &name)
{
    // A small solid-colour image gives beginScan a real file to store. The result of image.save is
    // not checked, so a failed write would only show later, as a failed store.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(200, 60, 60));
    const QString path = m_bed->filePath(name);
    image.save(path);
    return path;
}

GarmentPtr TestAddEditController::storedPiece(std::optional<double> cost)
{
    // Every field is set, including a duplicated "cozy" tag, a two-line note, a photo name and a
    // source URL. Any of these that an edit rewrites therefore shows up when compared with the
    // stored row.
    Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Old name"), GarmentCategory::Outer,
                                               {QStringLiteral("#112233"), QStringLiteral("#445566")}, 0,
                                               QStringLiteral("review"));
    row.material = QStringLiteral("Cashmere");
    row.brand = QStringLiteral("Larkfield");
    row.seasons = {QStringLiteral("Winter"), QStringLiteral("Fall")};
    row.tags = {QStringLiteral("Warm"), QStringLiteral("cozy"), QStringLiteral("cozy")};
    row.cost = cost;
    row.notes = QStringLiteral("line one\nline two");
    row.imagePath = QStringLiteral("0B1C2D3E-0000-0000-0000-000000000001.jpg");
    row.sourceURL = QStringLiteral("https://example.invalid/coat");
    return m_bed->addPiece(row);
}

void TestAddEditController::scanEndsAsTheUserShouldSeeIt_data()
{
    // Each row pairs a scan ending with the scan state kind, the error text shown and whether the
    // photo survives. The kind is compared as an int.
    QTest::addColumn<AddEditController::ScanEnd>("end");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<bool>("photoKept");
    QTest::newRow("read") << AddEditController::ScanEnd::Read << int(ScanState::Kind::Done) << QString()
                          << true;
    QTest::newRow("failed") << AddEditController::ScanEnd::Failed << int(ScanState::Kind::Failed)
                            << QStringLiteral("The model is busy.") << true;
    // A cancellation is never shown: the card starts over, without the photo.
    QTest::newRow("cancelled") << AddEditController::ScanEnd::Cancelled << int(ScanState::Kind::Idle)
                               << QString() << false;
}

void TestAddEditController::scanEndsAsTheUserShouldSeeIt()
{
    QFETCH(AddEditController::ScanEnd, end);
    QFETCH(int, state);
    QFETCH(QString, shownText);
    QFETCH(bool, photoKept);
    // An add-mode controller, because a scan's photo belongs only to an added piece (see the edit
    // test further down).
    AddEditController ctl(AddEditMode::add(), &m_bed->store(), m_bed->images());
    const QString source = photoFile(QStringLiteral("red.png"));
    // beginScan runs the lambda on the image store and returns the stored file's path, or nothing
    // when storing fails. Here the file exists, so the scan must start.
    const std::optional<QString> stored =
        ctl.beginScan([source](const ImageStore &images) { return images.saveFile(source); });
    QVERIFY(stored);
    QVERIFY(ctl.isScanning());
    QVERIFY(QFileInfo::exists(*stored));

    std::optional<PhotoDescription> reading;
    // Only a Read ending hands over a description, and only a Failed ending passes error text. The
    // other rows pass nullopt and an empty string, which is what their shownText column expects.
    if (end == AddEditController::ScanEnd::Read) {
        PhotoDescription d;
        d.name = QStringLiteral("Red tee");
        d.note = QStringLiteral("read by the test");
        reading = d;
    }
    ctl.endScan(reading, end,
                end == AddEditController::ScanEnd::Failed ? QStringLiteral("The model is busy.") : QString());
    QCOMPARE(int(ctl.form().scanState.kind), state);
    QCOMPARE(ctl.form().scanState.error, shownText);
    QCOMPARE(ctl.form().photoName.has_value(), photoKept);
    // The form's photo name and the stored file go together: a cancellation deletes the file,
    // while a read or a failure keeps it.
    QCOMPARE(QFileInfo::exists(*stored), photoKept);
    if (end == AddEditController::ScanEnd::Read)
        QCOMPARE(ctl.form().name, QStringLiteral("Red tee"));
}

// A failed reading keeps its photo. A later photo that cannot be stored must leave the form's
// photo name and that earlier file untouched, while the card shows a failure with its own text.
void TestAddEditController::photoThatCannotBeStoredKeepsTheEarlierOne()
{
    AddEditController ctl(AddEditMode::add(), &m_bed->store(), m_bed->images());
    const QString source = photoFile(QStringLiteral("first.png"));
    const std::optional<QString> first =
        ctl.beginScan([source](const ImageStore &images) { return images.saveFile(source); });
    QVERIFY(first);
    ctl.endScan(std::nullopt, AddEditController::ScanEnd::Failed, QStringLiteral("No model."));
    const std::optional<QString> name = ctl.form().photoName;
    // missing.png is never written, so saveFile fails and beginScan returns nothing.
    QVERIFY(!ctl.beginScan([this](const ImageStore &images) {
        return images.saveFile(m_bed->filePath(QStringLiteral("missing.png")));
    }));
    QCOMPARE(int(ctl.form().scanState.kind), int(ScanState::Kind::Failed));
    QVERIFY(!ctl.form().scanState.error.isEmpty());
    QCOMPARE(ctl.form().photoName, name);
    QVERIFY(QFileInfo::exists(*first));
}

void TestAddEditController::saveOutcomes_data()
{
    // mode is "add", "edit" or "edit deleted"; refused makes the bed refuse writes before the
    // save; kind and text are the expected SaveResult.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    using Kind = AddEditController::SaveResult::Kind;
    QTest::newRow("add") << "add" << false << int(Kind::Saved) << QString();
    QTest::newRow("add, refused") << "add" << true << int(Kind::Failed)
                                  << AddEditController::saveFailedText();
    QTest::newRow("edit") << "edit" << false << int(Kind::Saved) << QString();
    QTest::newRow("edit, refused") << "edit" << true << int(Kind::Failed)
                                   << AddEditController::saveFailedText();
    // The piece is deleted from the store before the form opens, so the save reports Gone with
    // goneText even though writes are allowed.
    QTest::newRow("edit of a deleted piece")
        << "edit deleted" << false << int(Kind::Gone) << AddEditController::goneText();
}

void TestAddEditController::saveOutcomes()
{
    QFETCH(QString, mode);
    QFETCH(bool, refused);
    QFETCH(int, kind);
    QFETCH(QString, text);
    GarmentPtr piece;
    Garment::Row stored;
    // Both edit modes store a piece first. "edit deleted" then removes it and commits, so the
    // controller edits a piece the store no longer holds.
    if (mode.startsWith(QLatin1String("edit"))) {
        stored = WindowTestBed::pieceRow(QStringLiteral("Coat"), GarmentCategory::Outer, {"#112233"});
        piece = m_bed->addPiece(stored);
        QVERIFY(piece);
        if (mode == QLatin1String("edit deleted")) {
            m_bed->store().remove(piece);
            QVERIFY(m_bed->store().save());
        }
    }
    AddEditController ctl(piece ? AddEditMode::edit(piece) : AddEditMode::add(), &m_bed->store(),
                          m_bed->images());
    ctl.form().name = QStringLiteral("Long coat");
    // Refusal is switched on only after the controller exists and the name has changed, so only
    // the save itself meets it.
    QVERIFY(m_bed->setSavesRefused(refused));
    // Counted before the save so a failed save can be shown to have added nothing.
    const qsizetype before = m_bed->store().garments().size();

    const AddEditController::SaveResult result = ctl.save(WindowTestBed::minute(5));
    QCOMPARE(int(result.kind), kind);
    QCOMPARE(result.text, text);
    // didSave is set exactly when the result is Saved.
    QCOMPARE(ctl.form().didSave, kind == int(AddEditController::SaveResult::Kind::Saved));
    if (kind != int(AddEditController::SaveResult::Kind::Saved)) {
        // Nothing reached the store, and what the window shows is what is stored.
        QCOMPARE(m_bed->store().garments().size(), before);
        // A piece that still exists must keep its stored row even though the form changed its
        // name.
        if (piece && !piece->isDeleted())
            QCOMPARE(piece->row(), stored);
        QCOMPARE(ctl.form().name, QStringLiteral("Long coat"));
    } else {
        // No pending changes means the save was committed to the store, not just applied in
        // memory.
        QVERIFY(!m_bed->store().hasChanges());
        QCOMPARE(result.piece->name(), QStringLiteral("Long coat"));
    }
}

void TestAddEditController::editKeepsIdentity()
{
    // Starts from a piece with every field set. The edit trims the name but not the material,
    // changes the category, empties the cost and picks a new photo name. The save must keep the
    // id, added time, status, photo and source URL.
    const GarmentPtr piece = storedPiece(1234.6);
    QVERIFY(piece);
    const Garment::Row before = piece->row();
    AddEditController ctl(AddEditMode::edit(piece), &m_bed->store(), m_bed->images());
    AddEditForm &form = ctl.form();
    form.name = QStringLiteral("  Long coat \t");
    form.material = QStringLiteral("  Wool");
    form.category = GarmentCategory::Dresses;
    // An empty cost text clears the stored cost; the last check expects no cost at all.
    form.costText = QString(); // emptied: the stored cost goes
    form.photoName =
        QStringLiteral("FFFFFFFF-0000-0000-0000-000000000003.jpg"); // never the edited piece's photo

    const AddEditController::SaveResult result = ctl.save(WindowTestBed::minute(5));
    QCOMPARE(int(result.kind), int(AddEditController::SaveResult::Kind::Saved));
    QCOMPARE(result.piece.get(), piece.get());
    QCOMPARE(piece->id(), before.id);
    QCOMPARE(piece->addedAt(), before.addedAt);
    QCOMPARE(piece->statusRaw(), before.statusRaw);
    QCOMPARE(piece->imagePath(), before.imagePath);
    QCOMPARE(piece->sourceURL(), before.sourceURL);
    QCOMPARE(piece->name(), QStringLiteral("Long coat"));
    // Only the name is trimmed: the material keeps its leading blanks.
    QCOMPARE(piece->material(), QStringLiteral("  Wool"));
    QCOMPARE(piece->categoryRaw(), QStringLiteral("dresses"));
    // The stored seasons were Winter, Fall; after the save they come back as Fall, Winter.
    QCOMPARE(piece->seasons(), (QStringList{QStringLiteral("Fall"), QStringLiteral("Winter")}));
    // Tags are untouched by the save, the duplicate and the capital included.
    QCOMPARE(piece->tags(), before.tags);
    QCOMPARE(piece->notes(), before.notes);
    QVERIFY(!piece->cost());
}

void TestAddEditController::editUntouchedCostUnchanged_data()
{
    // Two costs, one with two decimals and one with a single decimal; each must come back exactly
    // after a save that did not touch the form.
    QTest::addColumn<double>("cost");
    QTest::newRow("cents") << 12.99;
    QTest::newRow("fraction") << 1234.6;
}

void TestAddEditController::editUntouchedCostUnchanged()
{
    QFETCH(double, cost);
    const GarmentPtr piece = storedPiece(cost);
    QVERIFY(piece);
    AddEditController ctl(AddEditMode::edit(piece), &m_bed->store(), m_bed->images());
    // Saving an edit straight away sends the cost through the form's cost text and back; the
    // comparison needs the same double, for example 12.99 stays 12.99.
    QCOMPARE(int(ctl.save(WindowTestBed::minute(5)).kind), int(AddEditController::SaveResult::Kind::Saved));
    QCOMPARE(piece->cost(), std::optional<double>(cost));
}

QTEST_MAIN(TestAddEditController)
#include "tst_addeditcontroller.moc"
