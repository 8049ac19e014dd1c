#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextDocument>

namespace testsupport {
QString dataPath(const QString &name)
{
    // ctest names the folder; a test binary run by hand finds it where the
    // build saw it.
    return QDir(qEnvironmentVariable("THREADWELL_TEST_DATA", QStringLiteral(THREADWELL_TEST_DATA_DIR)))
        .filePath(name);
}

QString shownToolTip(const QString &tip)
{
    // QToolTip shows a text as Qt::AutoText does.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}
QByteArray solidPng(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString cjkText(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(0x7F8A + int(i % 7));
    return text;
}

} // namespace testsupport
