/*
 * Sets up the photo file dialog. It builds name filters from the image reader's formats, picks a
 * start folder that exists, and hands a self-deleting dialog to the caller.
 */
#include "views/shared/photochooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace photochooser {

QStringList nameFilters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        // Each format becomes one lower-case pattern, kept once even when two formats give the
        // same one.
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    }
    // The reader names JPEG once; both spellings are in use.
    for (const QString &common : {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}) {
        if (!patterns.contains(common))
            patterns.append(common);
    }
    // Sorted so the patterns read alphabetically, whatever order the reader lists them in.
    patterns.sort();
    return {QStringLiteral("Images (%1)").arg(patterns.join(u' ')), QStringLiteral("All files (*)")};
}

QString startFolder(const QString &pictures, const QString &home)
{
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : home;
}

QString startFolder()
{
    return startFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath());
}

QFileDialog *make(QWidget *parent, const QString &title, bool many)
{
    auto *dialog = new QFileDialog(parent, title);
    dialog->setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters());
    // The Images filter is the one selected, so the dialog opens showing photos rather than every
    // file.
    dialog->selectNameFilter(nameFilters().constFirst());
    dialog->setDirectory(startFolder());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

} // namespace photochooser
