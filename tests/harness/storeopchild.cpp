// Runs one change of the store in a process of its own, so the test can kill
// it anywhere: before, during or after the save.
//
//     storeopchild <folder> <operation>
//
// Prints "ready" once the store is open, waits for a line on stdin, runs the
// operation, prints "saved" or "failed" and waits again (for the kill, or a
// last line to end).
#include "base/clock.h"
#include "storeoperations.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: storeopchild <folder> <operation>\n");
        return 2;
    }
    // The same moment as the reference run, so a whole change reads the same.
    ManualClock clock;
    ScopedClock scoped(&clock);
    testsupport::StoreOperations ops(args[1]);
    if (!ops.open())
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 4;
    const bool saved = ops.run(args[2]);
    std::printf(saved ? "saved\n" : "failed\n");
    std::fflush(stdout);
    std::fgets(line, sizeof line, stdin);
    return saved ? 0 : 1;
}
