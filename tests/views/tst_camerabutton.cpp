/*
 * Drives CameraButton::deliver with a generated image instead of a camera, then checks where the
 * file lands, its name, its folder's permissions and when the owner's callback hears of it. Each
 * case builds an Owner, whose window holds the button and whose callback appends every delivered
 * path to a list. That list shows whether a delivery came once, twice or never. Deliver writes the
 * file at once and returns its path, but the callback only runs after the event loop turns, so
 * cases spin events before judging the list.
 */
#include "model/incomingphotos.h"
#include "views/shared/camerabutton.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

// The camera button's delivery path, without a camera: a captured still is
// written to the private incoming folder and handed over once, later, and
// never to an owner that has closed.
class TestCameraButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode sends QStandardPaths to test-only locations, so the incoming folder the button
    // writes into is not the user's real one.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void hiddenWithoutACamera();
    void stillIsHandedOverOnceOnTheNextTurn();
    void twoStillsInARow();
    void nothingAfterTheOwnerClosed_data();
    void nothingAfterTheOwnerClosed();
    void nullImageIsNotDelivered();
};

namespace {

// A solid 64 by 48 image; only its size is compared after reading the JPEG back, since a lossy
// file cannot match pixel for pixel.
QImage still()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x6f, 0x8a, 0x4e));
    return image;
}

// The window is held by value, so leaving a case's scope destroys it along with the button
// parented to it; received keeps paths in the order the callback gets them.
struct Owner
{
    QWidget window;
    CameraButton *button = nullptr;
    QStringList received;

    Owner()
    {
        auto *layout = new QVBoxLayout(&window);
        button = new CameraButton(
            "Take with camera", "camera", [this](const QString &path) { received << path; }, &window);
        layout->addWidget(button);
        window.show();
    }
};

} // namespace

void TestCameraButton::hiddenWithoutACamera()
{
    // The hidden-button expectation holds only on a machine without a camera, so machines with one
    // skip the case rather than fail it.
    if (CameraButton::cameraAvailable())
        QSKIP("this machine has a camera");
    Owner owner;
    QVERIFY(owner.window.isVisible());
    QVERIFY(!owner.button->isVisible());
    QCOMPARE(owner.button->toolTip(), QStringLiteral("Take a photo with your camera"));
    QCOMPARE(owner.button->accessibleName(), QStringLiteral("Take with camera"));
}

void TestCameraButton::stillIsHandedOverOnceOnTheNextTurn()
{
    Owner owner;
    const QString path = owner.button->deliver(still());
    QVERIFY(!path.isEmpty());
    // Written at once, handed over only later.
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(owner.received.isEmpty());

    const QFileInfo file(path);
    QCOMPARE(file.absolutePath(), QFileInfo(IncomingPhotos::directory()).absoluteFilePath());
    // The name is camera- followed by an upper-case hyphenated UUID, 8-4-4-4-12 hex digits, which
    // gives each delivery a fresh file as twoStillsInARow relies on.
    QVERIFY(QRegularExpression("^camera-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$")
                .match(file.fileName())
                .hasMatch());
    // Masking out every group and other bit and comparing with no flags requires the incoming
    // folder to be open to its owner alone.
    QCOMPARE(QFileInfo(file.absolutePath()).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                  QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());

    // QTRY_COMPARE spins events until the callback has run; the two extra passes afterwards would
    // expose a second, duplicate call.
    QTRY_COMPARE(owner.received, QStringList{path});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(owner.received, QStringList{path});

    const QImage read(path);
    QCOMPARE(read.size(), still().size());
    // The receiver owns the file now: the button leaves it alone.
    delete owner.button;
    QVERIFY(QFileInfo::exists(path));
    QFile::remove(path);
}

void TestCameraButton::twoStillsInARow()
{
    Owner owner;
    const QString first = owner.button->deliver(still());
    const QString second = owner.button->deliver(still());
    QVERIFY(!first.isEmpty());
    // Identical pixels written back to back still get different paths, and the callback must see
    // them in delivery order.
    QVERIFY(first != second);
    QTRY_COMPARE(owner.received.size(), 2);
    QCOMPARE(owner.received, (QStringList{first, second}));
    QFile::remove(first);
    QFile::remove(second);
}

// The owner goes away in two ways: the window closes while the button lives on, or the button
// itself is deleted.
void TestCameraButton::nothingAfterTheOwnerClosed_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("window closed") << false;
    QTest::newRow("button destroyed") << true;
}

void TestCameraButton::nothingAfterTheOwnerClosed()
{
    QFETCH(bool, destroyed);
    Owner owner;
    const QString path = owner.button->deliver(still());
    QVERIFY(QFileInfo::exists(path));
    if (destroyed)
        delete owner.button;
    else
        owner.window.close();
    // Nobody will take the file: it must not stay behind.
    QTRY_VERIFY(!QFileInfo::exists(path));
    // One more pass after the file is gone would surface a late callback if one were still queued.
    QCoreApplication::processEvents();
    QVERIFY(owner.received.isEmpty());
}

void TestCameraButton::nullImageIsNotDelivered()
{
    Owner owner;
    // A null image yields an empty path, and even after events run no callback follows.
    QCOMPARE(owner.button->deliver(QImage()), QString());
    QCoreApplication::processEvents();
    QVERIFY(owner.received.isEmpty());
}

QTEST_MAIN(TestCameraButton)
#include "tst_camerabutton.moc"
