// Reads one photo file through one of the app's photo paths and prints how
// far the process's resident memory rose above where it stood before, and
// whether the photo was read. A process of its own, so that nothing else the
// test does shares its memory peak.
//
//     photochild <store|bytes|reader|upload> <file>
//
// Output: one line "<peak growth in bytes> <read|refused>".
#include "model/imagestore.h"
#include "model/stylisterror.h"
#include "peakmemory.h"
#include "readers/photoreader.h"
#include "stylist/localmodelclient.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: photochild <store|bytes|reader|upload> <file>\n");
        return 2;
    }
    const QString kind = args[1];
    const QString path = args[2];
    QTemporaryDir dir;
    const ImageStore store(dir.path());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    file.close();
    // The image plugins load at their first use: load them before measuring.
    {
        QImage warm;
        warm.loadFromData(QByteArray::fromBase64("R0lGODlhAQABAAAAACw="));
    }
    (void)LocalModelClient::imageDataURL(QStringLiteral("/nonexistent"), 8);

    if (!peakmemory::reset())
        return 3;
    const qint64 before = peakmemory::statusBytes("VmRSS");

    bool read = false;
    try {
        if (kind == QLatin1String("store")) {
            read = !store.saveFile(path).isEmpty();
        } else if (kind == QLatin1String("bytes")) {
            read = !store.saveData(bytes).isEmpty();
        } else if (kind == QLatin1String("reader")) {
            PhotoReader::read(path);
            read = true;
        } else if (kind == QLatin1String("upload")) {
            read = LocalModelClient::imageDataURL(path, 1024).has_value();
        } else {
            return 2;
        }
    } catch (const StylistError &) {
        read = false;
    }
    const qint64 peak = peakmemory::statusBytes("VmHWM");
    std::printf("%lld %s\n", static_cast<long long>(peak - before), read ? "read" : "refused");
    return 0;
}
