// Photos are outside bytes: a file the user picked, a page's product photo, a
// paste. The checks before decoding (declared size, JPEG frames and end,
// PNG chunks) must take any bytes, and so must the decoders behind them.
#include "model/photodecode.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

namespace {
// The first byte picks a start, so that mutations reach the JPEG and PNG
// walks instead of dying at the signature check.
QByteArray framed(const QByteArray &input)
{
    if (input.isEmpty())
        return input;
    const QByteArray rest = input.mid(1);
    switch (static_cast<unsigned char>(input.at(0)) % 3) {
    case 1:
        return QByteArray("\xFF\xD8\xFF", 3) + rest;
    case 2:
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + rest;
    default:
        return rest;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image formats are plugins, found through the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray photo = framed(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    (void)photodecode::declaredSize(photo);
    (void)photodecode::decodeData(photo, 64);
    return 0;
}
