#include "testsupport.h"

#include <QDir>

namespace testsupport {
QString dataPath(const QString &name)
{
    return QDir(qEnvironmentVariable("THREADWELL_TEST_DATA")).filePath(name);
}
} // namespace testsupport
