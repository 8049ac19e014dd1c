/*
 * Loads a user-installed ONNX classifier with its label list and turns a QImage into labelled
 * confidences. The constructor reads the labels and the model once. classify stretches the image
 * to a square and normalises it into a planar float blob. It then runs the net under a
 * per-instance mutex, checks that the output count matches the labels, converts raw scores to
 * confidences and sorts them. shared() keeps one instance keyed on the model folder and both
 * files' stamps, and builds a new one when that key changes.
 */
#include "readers/imageclassifier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcClassifier, "threadwell.classifier")

namespace {
const QString modelFile = QStringLiteral("classifier.onnx");
const QString labelsFile = QStringLiteral("labels.txt");

// The input convention of the common ImageNet classifiers: RGB scaled to
// 0..1, then normalised per channel.
constexpr float channelMean[3] = {0.485f, 0.456f, 0.406f};
constexpr float channelStd[3] = {0.229f, 0.224f, 0.225f};

// Guards directoryOverride, which setModelDirectory writes and modelDirectory reads, possibly from
// different threads.
QMutex directoryMutex;
QString directoryOverride;

// Sets *ok to whether the file opened. A readable but empty file gives ok true and no labels,
// which the constructor rejects too. Blank lines in the middle stay as empty labels, so later
// labels keep their output positions.
QStringList readLabels(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!*ok)
        return {};
    QStringList labels;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines)
        labels.append(QString::fromUtf8(line).trimmed());
    // A final line break (or a few) is not a label.
    while (!labels.isEmpty() && labels.last().isEmpty())
        labels.removeLast();
    return labels;
}

// Models that end without a softmax give raw scores; turn those into
// confidences so the threshold means the same for every model.
void toConfidences(std::vector<float> &scores)
{
    double sum = 0;
    bool inRange = true;
    for (float s : scores) {
        sum += s;
        inRange = inRange && s >= 0.f && s <= 1.f;
    }
    // Output that already sums to 1 within 0.001, with every score in 0..1, is taken as a softmax
    // and left alone. Anything else gets a softmax: {2, 1, 0} sums to 3, so it becomes exp(0)=1,
    // exp(-1)=0.368 and exp(-2)=0.135 over 1.503, which is 0.665, 0.245 and 0.090.
    if (inRange && std::abs(sum - 1.0) < 1e-3)
        return;
    // Subtracting the top score keeps exp from overflowing on large raw scores; classify only
    // calls this with a non-empty list.
    const float top = *std::max_element(scores.begin(), scores.end());
    double total = 0;
    for (float &s : scores) {
        s = std::exp(s - top);
        total += s;
    }
    for (float &s : scores)
        s = float(s / total);
}

// Size and modification time in milliseconds, or "-" when the file is absent, so a replaced or
// removed file changes the key shared() compares.
QString fileStamp(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("-");
    return QStringLiteral("%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}
} // namespace

struct ImageClassifier::Impl
{
    cv::dnn::Net net;
    QStringList labels;
    bool valid = false;
    // A net keeps its blobs between runs, so one run at a time.
    QMutex mutex;
};

// When only one of the two files exists, the label read or the model load below fails and logs,
// leaving the classifier invalid.
ImageClassifier::ImageClassifier(const QString &directory) : d(std::make_unique<Impl>())
{
    const QDir dir(directory);
    const QString modelPath = dir.filePath(modelFile);
    const QString labelsPath = dir.filePath(labelsFile);
    // No model installed is the normal case and not worth a log line.
    if (!QFileInfo::exists(modelPath) && !QFileInfo::exists(labelsPath))
        return;
    bool ok = false;
    d->labels = readLabels(labelsPath, &ok);
    if (!ok || d->labels.isEmpty()) {
        qCWarning(lcClassifier) << "no labels in" << labelsPath;
        return;
    }
    try {
        d->net = cv::dnn::readNetFromONNX(QFile::encodeName(modelPath).toStdString());
    } catch (const std::exception &e) {
        qCWarning(lcClassifier) << "cannot load" << modelPath << ":" << e.what();
        return;
    }
    // Stays false unless labels were read and a non-empty net loaded; classify returns nothing
    // while it is false.
    d->valid = !d->net.empty();
}

ImageClassifier::~ImageClassifier() = default;

bool ImageClassifier::isValid() const
{
    return d->valid;
}

QList<ImageClassifier::Observation> ImageClassifier::classify(const QImage &image) const
{
    if (!d->valid || image.isNull())
        return {};
    // The aspect ratio is dropped: every image is stretched to 224×224 without cropping.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888)
                           .scaled(inputSide, inputSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int plane = inputSide * inputSide;
    const int shape[] = {1, 3, inputSide, inputSide};
    cv::Mat blob(4, shape, CV_32F);
    float *out = blob.ptr<float>();
    // Qt rows are interleaved RGB, and the loop writes planar order: channel c of pixel (x, y)
    // goes to c·plane + y·inputSide + x, so the green of pixel (1, 0) lands at 50176 + 1. A red
    // byte of 255 becomes (1 − 0.485)/0.229 ≈ 2.249.
    for (int y = 0; y < inputSide; ++y) {
        const uchar *line = rgb.constScanLine(y);
        for (int x = 0; x < inputSide; ++x)
            for (int c = 0; c < 3; ++c)
                out[c * plane + y * inputSide + x] = (line[x * 3 + c] / 255.f - channelMean[c]) / channelStd[c];
    }

    std::vector<float> scores;
    try {
        // One lock covers setInput and forward, so another thread cannot replace the input between
        // them.
        QMutexLocker lock(&d->mutex);
        d->net.setInput(blob);
        const cv::Mat result = d->net.forward();
        cv::Mat flat;
        // reshape(1, 1) flattens any output shape, such as 1×1000 or 1×1000×1×1, into one row, and
        // convertTo makes it float whatever type the net returned.
        result.reshape(1, 1).convertTo(flat, CV_32F);
        scores.assign(flat.ptr<float>(), flat.ptr<float>() + flat.total());
    } catch (const std::exception &e) {
        qCWarning(lcClassifier) << "classification failed:" << e.what();
        return {};
    }
    // Without one score per label, outputs cannot be paired with names, so nothing is returned.
    if (scores.empty() || qsizetype(scores.size()) != d->labels.size()) {
        qCWarning(lcClassifier) << "the model gives" << scores.size() << "scores for" << d->labels.size()
                                << "labels";
        return {};
    }
    // A NaN or infinite score ends the run without a log line; a softmax over it would only spread
    // NaN.
    if (std::any_of(scores.begin(), scores.end(), [](float s) { return !std::isfinite(s); }))
        return {};
    toConfidences(scores);

    QList<Observation> observations;
    observations.reserve(qsizetype(scores.size()));
    for (size_t i = 0; i < scores.size(); ++i)
        observations.append({d->labels.at(qsizetype(i)), scores[i]});
    std::stable_sort(observations.begin(), observations.end(),
                     [](const Observation &a, const Observation &b) { return a.confidence > b.confidence; });
    return observations;
}

QString ImageClassifier::modelDirectory()
{
    QMutexLocker lock(&directoryMutex);
    if (!directoryOverride.isEmpty())
        return directoryOverride;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("models"));
}

void ImageClassifier::setModelDirectory(const QString &directory)
{
    QMutexLocker lock(&directoryMutex);
    directoryOverride = directory;
}

std::shared_ptr<const ImageClassifier> ImageClassifier::shared()
{
    static QMutex mutex;
    static QString loadedKey;
    static std::shared_ptr<const ImageClassifier> loaded;

    // The directory and file stamps are read before the lock is taken; only the comparison and the
    // rebuild are serialised.
    const QString directory = modelDirectory();
    const QDir dir(directory);
    const QString key = directory + QLatin1Char('|') + fileStamp(dir.filePath(modelFile)) + QLatin1Char('|')
                        + fileStamp(dir.filePath(labelsFile));
    QMutexLocker lock(&mutex);
    // The first call always builds an instance, even with no model installed, so the result is
    // never null. Callers still holding an older instance keep it alive until they release it.
    if (!loaded || key != loadedKey) {
        loaded = std::make_shared<const ImageClassifier>(directory);
        loadedKey = key;
    }
    return loaded;
}
