#pragma once

#include <QString>

namespace testsupport {

// While refused, every write of a record to the store file fails the way a
// full disk or a locked file would (triggers added through a side
// connection), so each save that writes anything fails.
bool setSavesRefused(const QString &storePath, bool refused);

} // namespace testsupport
