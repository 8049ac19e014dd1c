#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

// What the picture-taking tools share: the output folder from the command
// line, letting queued work finish, and saving a picture with its path
// printed for the caller.
namespace shots {

// The folder named on the command line, made if missing. Empty, after a
// usage line or a complaint on stderr, when there is none or it can't be made.
QString outputFolder(int argc, char **argv, const char *program);

// A flat-laid piece of one colour on a light cloth, 600 pixels square: a
// jumper, or trousers.
QImage flatLay(QColor colour, bool trousers = false);
// `image` as PNG bytes, as a stored photo holds them.
QByteArray pngData(const QImage &image);

// Writes a flat-laid sage jumper on a light cloth into `dir` and returns
// its path: the photo the form and piece pictures show.
QString jumperPhoto(const QString &dir);

// Runs the event loop for `ms` milliseconds: photos decode off the GUI
// thread and layouts settle over several passes.
void settle(int ms);

// Writes `image` to `path` and prints the path; false when it can't be written.
bool save(const QImage &image, const QString &path);

// Lets pending events run (for `settleMs`, or one pass when 0), then saves
// a picture of `widget`.
bool shoot(QWidget &widget, const QString &path, int settleMs = 0);

} // namespace shots
