#pragma once

#include <QString>

namespace testsupport {
// The folder of checked-in test fixtures (tests/data).
QString dataPath(const QString &name);
} // namespace testsupport
