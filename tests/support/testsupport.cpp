#include "testsupport.h"

#include <QDir>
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
} // namespace testsupport
