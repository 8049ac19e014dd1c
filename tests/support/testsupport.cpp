#include "testsupport.h"

#include <QDir>

namespace testsupport {
QString dataPath(const QString &name)
{
    // ctest names the folder; a test binary run by hand finds it where the
    // build saw it.
    return QDir(qEnvironmentVariable("THREADWELL_TEST_DATA", QStringLiteral(THREADWELL_TEST_DATA_DIR)))
        .filePath(name);
}
} // namespace testsupport
