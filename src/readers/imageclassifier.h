#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

// Whole-image classification with an ONNX model the user installs: the
// folder holds `classifier.onnx` and `labels.txt` (one label per output, in
// output order). Without a usable model there are simply no observations.
class ImageClassifier
{
public:
    struct Observation
    {
        QString identifier;
        float confidence = 0; // 0 to 1
    };

    // The side of the square RGB input the model is given.
    static constexpr int inputSide = 224;

    // Loads the model from `directory`; a missing or broken model leaves the
    // classifier invalid (logged, never thrown).
    explicit ImageClassifier(const QString &directory);
    ~ImageClassifier();
    ImageClassifier(const ImageClassifier &) = delete;
    ImageClassifier &operator=(const ImageClassifier &) = delete;

    bool isValid() const;
    // Every output with its confidence, highest first (equal ones in output
    // order). Empty when the model is invalid or the run fails. Safe to call
    // from several threads at once.
    QList<Observation> classify(const QImage &image) const;

    // The folder the application reads its model from: `models/` beside the
    // store. Defaults to the application data folder; the app entry points it
    // at the folder of the store it opened.
    static QString modelDirectory();
    static void setModelDirectory(const QString &directory);

    // The classifier for the model folder, loaded once and shared; loaded
    // again when the model or label file changes on disk. Never null.
    static std::shared_ptr<const ImageClassifier> shared();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
