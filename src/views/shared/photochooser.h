#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The file chooser for photos, the same wherever photos come in: it opens in
// the Pictures folder and lists "Images" first, with every suffix the image
// reader takes, so JPEG and PNG files show and can be picked together.
namespace photochooser {

// "Images (*.bmp *.gif *.jpeg *.jpg *.png …)", then "All files (*)".
QStringList nameFilters();

// A chooser for one photo or, with `many`, several; deleted when closed.
// The caller connects fileSelected() or filesSelected() and opens it.
QFileDialog *make(QWidget *parent, const QString &title, bool many);

} // namespace photochooser
