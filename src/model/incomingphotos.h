#pragma once

#include <QByteArray>
#include <QString>

// Photos that arrive from outside (the camera, a paste) wait here until
// their receiver copies them into the photo store and deletes them.
//
// The folder is made once per run under the system's temporary location
// with a random name and owner-only (0700) permissions, so nobody else can
// read the photos or plant files for us to pick up; it goes when the
// application exits.
namespace incomingphotos {

// The folder's path; empty when it cannot be made.
QString folder();

// Writes `data` atomically as "<prefix>-<UUID>.<ext>" in the folder (the
// UUID upper case) and returns the file's path, or an empty text when it
// cannot be written.
QString write(const QByteArray &data, const QString &prefix, const QString &ext);

} // namespace incomingphotos
