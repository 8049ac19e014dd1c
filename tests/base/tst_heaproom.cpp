#include "base/heaproom.h"

#include <QFile>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

// Heap room for a large load: the allocations that follow it go on memory
// advised for huge pages.
class TestHeapRoom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void smallRoomAdvisesNothing();
    void laterAllocationsFillTheRoom_data();
    void laterAllocationsFillTheRoom();
};

namespace {

using Range = std::pair<std::uintptr_t, std::uintptr_t>;

// This process's mappings the kernel has marked for huge pages ("hg").
std::vector<Range> hugePageMappings()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    std::vector<Range> out;
    Range current{};
    // A file of /proc has no size: read to its end, not to atEnd().
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping's first line starts with its range, "from-to".
        const QByteArray range = line.left(line.indexOf(' '));
        const qsizetype dash = range.indexOf('-');
        bool fromRead = false, toRead = false;
        const auto from = range.left(dash).toULongLong(&fromRead, 16);
        const auto to = range.mid(dash + 1).toULongLong(&toRead, 16);
        if (dash > 0 && fromRead && toRead)
            current = {from, to};
        else if (line.startsWith("VmFlags:") && (line + ' ').contains(" hg "))
            out.push_back(current);
    }
    return out;
}

} // namespace

void TestHeapRoom::smallRoomAdvisesNothing()
{
    const HeapRoom room(std::size_t(1) << 20);
    QCOMPARE(room.advisedBytes(), std::size_t(0));
}

void TestHeapRoom::laterAllocationsFillTheRoom_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<int>("objectBytes");
    // One block that joins the free top; then blocks kept apart by plugs.
    QTest::newRow("one block") << 20 << 200;
    QTest::newRow("several blocks") << 100 << 360;
}

void TestHeapRoom::laterAllocationsFillTheRoom()
{
#if !defined(__GLIBC__)
    QSKIP("the room is made through glibc's heap");
#else
    if (!QFile::exists(QStringLiteral("/proc/self/smaps")))
        QSKIP("no /proc/self/smaps to read the mappings from");
    QFETCH(int, megabytes);
    QFETCH(int, objectBytes);
    const std::size_t bytes = std::size_t(megabytes) << 20;
    // Objects filling most of the room, written to, while it lives.
    std::vector<char *> objects(bytes * 9 / 10 / std::size_t(objectBytes + 16));
    std::vector<Range> advised;
    {
        const HeapRoom room(bytes);
        QVERIFY(room.advisedBytes() > 0);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            objects[i] = static_cast<char *>(std::malloc(std::size_t(objectBytes)));
            QVERIFY(objects[i]);
            objects[i][0] = char(i);
            objects[i][objectBytes - 1] = char(i);
        }
        advised = hugePageMappings();
    }
    // Most of them went there (all but those in the free heap there was
    // before, and in what comes before the room's first whole huge page),
    // and nothing handed the room back to the system on the way.
    std::size_t inRoom = 0;
    for (char *object : objects) {
        const auto at = reinterpret_cast<std::uintptr_t>(object);
        for (const auto &[from, to] : advised)
            inRoom += at >= from && at < to;
    }
    QVERIFY2(inRoom >= objects.size() * 3 / 4,
             qPrintable(QStringLiteral("%1 of %2 objects in the room").arg(inRoom).arg(objects.size())));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        QCOMPARE(objects[i][0], char(i));
        QCOMPARE(objects[i][objectBytes - 1], char(i));
        std::free(objects[i]);
    }
#endif
}

QTEST_GUILESS_MAIN(TestHeapRoom)
#include "tst_heaproom.moc"
