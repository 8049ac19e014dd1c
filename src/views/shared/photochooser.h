#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The file chooser for photos, the same wherever photos come in: it opens in
// the Pictures folder and lists "Images" first, with every suffix the image
// reader takes, so JPEG and PNG files show and can be picked together.
namespace photochooser {

// The folder a chooser opens in: `pictures` when it is a folder that exists,
// else `home`. (Qt's chooser, handed a folder that is not there, falls back
// to the process's working folder.)
QString startFolder(const QString &pictures, const QString &home);
// The same for the user's own Pictures (the XDG pictures folder) and home.
QString startFolder();

// "Images (*.bmp *.gif *.jpeg *.jpg *.png …)", then "All files (*)".
QStringList nameFilters();

// A chooser for one photo or, with `many`, several; deleted when closed.
// The caller connects fileSelected() or filesSelected() and opens it.
QFileDialog *make(QWidget *parent, const QString &title, bool many);

} // namespace photochooser
