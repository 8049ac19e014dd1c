#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {
// A tiny ONNX image classifier for tests, written by tests/data/make_classifier.py
// with Debian's python3-onnx: it averages each input channel and scores the
// classes with one dense layer (weights: 3 rows, one weight per class).
struct TinyClassifier
{
    QStringList labels;
    QList<QList<double>> weights;
    QList<double> bias;
    bool softmax = true;

    // Equal scores for every label: each gets 1/n, in label order.
    static TinyClassifier uniform(const QStringList &labels);

    // Writes classifier.onnx and labels.txt into `directory`; false (with a
    // warning) when the generator fails.
    bool writeTo(const QString &directory) const;
};
} // namespace testsupport
