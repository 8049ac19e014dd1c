/*
 * Turns a classifier spec into a model on disk: the labels, weights, bias and softmax flag go as
 * JSON into a temporary file, and the generator script from the test data folder reads that file
 * and writes the model into the given directory.
 */
#include "tinyclassifier.h"

#include "testsupport.h"

#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

namespace testsupport {

TinyClassifier TinyClassifier::uniform(const QStringList &labels)
{
    // One row of n zeros for each of the three weight rows and for the bias, so every class scores
    // 0 and softmax gives each 1/n.
    const QList<double> zeros(labels.size(), 0.0);
    return {labels, {zeros, zeros, zeros}, zeros, true};
}

bool TinyClassifier::writeTo(const QString &directory) const
{
    QJsonArray rows;
    for (const QList<double> &row : weights) {
        QJsonArray r;
        for (double w : row)
            r.append(w);
        rows.append(r);
    }
    QJsonArray b;
    for (double v : bias)
        b.append(v);
    const QJsonObject spec{
        {"labels", QJsonArray::fromStringList(labels)}, {"weights", rows}, {"bias", b}, {"softmax", softmax}};
    QTemporaryFile file;
    if (!file.open())
        return false;
    file.write(QJsonDocument(spec).toJson());
    file.flush();

    // Debian's interpreter, which has python3-onnx; not whatever is first on PATH.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {dataPath(QStringLiteral("make_classifier.py")), file.fileName(), directory});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        qWarning() << "model generator failed:" << python.readAllStandardError();
        return false;
    }
    return true;
}

} // namespace testsupport
