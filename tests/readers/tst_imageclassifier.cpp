/*
 * Checks ImageClassifier, and PhotoReader's use of it, against small ONNX models generated for
 * each test from a Spec. makeModel writes the spec as JSON and runs a Python script that builds
 * the model in a directory. expected works out by hand the confidences that model should give for
 * one colour, and flat makes an image of that colour. Tests either build an ImageClassifier on a
 * directory directly or point the shared one there with setModelDirectory, which cleanup clears
 * after every test function. All files live under one temporary root, and the counter m_next keeps
 * spec files and model directories apart.
 */
#include "readers/imageclassifier.h"
#include "readers/photoreader.h"

#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

// The classifier runs real ONNX models through OpenCV. The models are made
// by the test with Debian's python3-onnx: they average each input channel
// and score the classes with one dense layer, so the expected confidences
// follow from the input colour by hand.
class TestImageClassifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void givesLabelsInConfidenceOrder_data();
    void givesLabelsInConfidenceOrder();
    void keepsTwelveAboveThreshold();
    void scanUsesLabelsForCategory();
    void unusableModelGivesNoLabels_data();
    void unusableModelGivesNoLabels();
    void picksUpModelInstalledLater();
    void classifiesFromSeveralThreads();

private:
    // Input to the model generator: one label per class, a weight matrix indexed [channel][class]
    // with rows in red, green, blue order as expected reads it, one bias per class, and whether
    // the model applies softmax itself or ends in raw scores.
    struct Spec
    {
        QStringList labels;
        QList<QList<double>> weights; // 3 rows of one weight per class
        QList<double> bias;
        bool softmax = true;
    };
    bool makeModel(const QString &dir, const Spec &spec);
    static QList<ImageClassifier::Observation> expected(const Spec &spec, QRgb colour);
    static QImage flat(QRgb colour);

    // Holds every spec file, model directory and saved photo, and is removed with the test object.
    QTemporaryDir m_root;
    // Name suffix; makeModel increments it on every call, so no two spec files share a name.
    int m_next = 0;
};

Q_DECLARE_METATYPE(QList<QList<double>>)

bool TestImageClassifier::makeModel(const QString &dir, const Spec &spec)
{
    QJsonArray weights;
    for (const QList<double> &row : spec.weights) {
        QJsonArray r;
        for (double w : row)
            r.append(w);
        weights.append(r);
    }
    QJsonArray bias;
    for (double b : spec.bias)
        bias.append(b);
    const QJsonObject json{{"labels", QJsonArray::fromStringList(spec.labels)},
                           {"weights", weights},
                           {"bias", bias},
                           {"softmax", spec.softmax}};
    const QString specPath = m_root.filePath(QStringLiteral("spec-%1.json").arg(m_next++));
    QFile file(specPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(json).toJson());
    file.close();

    // Debian's interpreter, which has python3-onnx; not whatever is first on PATH.
    QProcess python;
    // The arguments are the script from the test data, the spec file and the directory the script
    // writes the model into.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {testsupport::dataPath(QStringLiteral("make_classifier.py")), specPath, dir});
    // A run that is still going after 60 s, crashes or exits non-zero counts as a failure, and its
    // stderr is logged so the caller's QVERIFY has a reason.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning() << "model generator failed:" << python.readAllStandardError();
        return false;
    }
    return true;
}

QList<ImageClassifier::Observation> TestImageClassifier::expected(const Spec &spec, QRgb colour)
{
    // Per-channel mean and deviation for the normalised inputs; the comparisons only pass if the
    // classifier feeds the model these same values.
    const double mean[3] = {0.485, 0.456, 0.406};
    const double stdev[3] = {0.229, 0.224, 0.225};
    // The image is one flat colour, so the model's per-channel average is that colour whatever
    // resizing the classifier does.
    const double channel[3] = {double(qRed(colour)), double(qGreen(colour)), double(qBlue(colour))};
    const qsizetype k = spec.labels.size();
    QList<double> scores(k);
    // A class's score is its bias plus each normalised channel times its weight. For the clothes
    // model and red (220, 60, 40), the red channel gives (220/255 - 0.485)/0.229 ≈ 1.65, so trench
    // coat scores about 3.30, tank top about -1.97, cardigan about -2.21 and jean -6.
    for (qsizetype i = 0; i < k; ++i) {
        scores[i] = spec.bias.at(i);
        for (int c = 0; c < 3; ++c)
            scores[i] += (channel[c] / 255 - mean[c]) / stdev[c] * spec.weights.at(c).at(i);
    }
    // Softmax shifted by the top score so exp cannot overflow; the shift leaves every ratio
    // unchanged. The red scores above become about 0.991, 0.005, 0.004 and 0.0001.
    const double top = *std::max_element(scores.begin(), scores.end());
    double total = 0;
    for (double &s : scores)
        total += (s = std::exp(s - top));
    QList<ImageClassifier::Observation> result;
    for (qsizetype i = 0; i < k; ++i)
        result.append({spec.labels.at(i), float(scores.at(i) / total)});
    // Stable, so classes with equal confidence keep label order; the test compares the result
    // position by position.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto &a, const auto &b) { return a.confidence > b.confidence; });
    return result;
}

QImage TestImageClassifier::flat(QRgb colour)
{
    QImage image(300, 200, QImage::Format_RGB32);
    // A flat fill makes every pixel, and so every average, the colour itself.
    image.fill(colour);
    return image;
}

void TestImageClassifier::initTestCase()
{
    // Keeps anything written through standard locations away from the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_root.isValid());
}

void TestImageClassifier::cleanup()
{
    // An empty directory clears the shared classifier, so one test's model cannot reach the next
    // test's PhotoReader calls.
    ImageClassifier::setModelDirectory(QString());
}

namespace {
// Red favours trench coat, green tank top, blue cardigan; jean is always
// far behind.
const QStringList clothes{"trench_coat", "tank_top", "cardigan", "jean"};
// Rows are the channels and columns the four classes, so each channel feeds only its own class,
// with weight 2.
const QList<QList<double>> clothesWeights{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}};
const QList<double> clothesBias{0, 0, 0, -6};
} // namespace

void TestImageClassifier::givesLabelsInConfidenceOrder_data()
{
    QTest::addColumn<bool>("softmax");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("softmax, red") << true << qRgb(220, 60, 40);
    QTest::newRow("softmax, green") << true << qRgb(50, 200, 90);
    QTest::newRow("softmax, blue") << true << qRgb(30, 90, 210);
    // A model ending in raw scores gives the same confidences.
    QTest::newRow("raw scores, red") << false << qRgb(220, 60, 40);
    QTest::newRow("raw scores, blue") << false << qRgb(30, 90, 210);
}

void TestImageClassifier::givesLabelsInConfidenceOrder()
{
    QFETCH(bool, softmax);
    QFETCH(QRgb, colour);
    const Spec spec{clothes, clothesWeights, clothesBias, softmax};
    // m_next is read here and incremented inside makeModel, so each data row gets its own
    // directory.
    const QString dir = m_root.filePath(QStringLiteral("order-%1").arg(m_next));
    QVERIFY(makeModel(dir, spec));

    // Built directly on the directory, apart from the shared instance.
    const ImageClassifier classifier(dir);
    QVERIFY(classifier.isValid());
    const QList<ImageClassifier::Observation> got = classifier.classify(flat(colour));
    const QList<ImageClassifier::Observation> want = expected(spec, colour);
    // The same count and order, and each confidence within 1e-4 of the hand value; comparing label
    // by label is what proves the sorting.
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        QCOMPARE(got.at(i).identifier, want.at(i).identifier);
        QVERIFY2(std::abs(got.at(i).confidence - want.at(i).confidence) < 1e-4,
                 qPrintable(QStringLiteral("%1: %2 against %3")
                                .arg(want.at(i).identifier)
                                .arg(got.at(i).confidence)
                                .arg(want.at(i).confidence)));
    }

    // The reader keeps those above 0.05, in that order, with spaces for "_".
    ImageClassifier::setModelDirectory(dir);
    // For red only trench coat clears 0.05 (about 0.991), so the reader should give just "trench
    // coat".
    QStringList labels;
    for (const auto &o : want)
        if (o.confidence > 0.05f)
            labels.append(QString(o.identifier).replace('_', ' '));
    QVERIFY(labels.size() < want.size()); // jean falls below the threshold
    QCOMPARE(PhotoReader::labels(flat(colour)), labels);
}

void TestImageClassifier::keepsTwelveAboveThreshold()
{
    // Fifteen classes with equal scores: each 1/15, above 0.05; the first
    // twelve in output order stay.
    Spec spec;
    for (int i = 0; i < 15; ++i)
        spec.labels.append(QStringLiteral("class_%1").arg(i));
    // Zero weights and biases give every class the same score for any colour, so the cap of twelve
    // decides what is kept, not the threshold.
    spec.weights = {QList<double>(15, 0.0), QList<double>(15, 0.0), QList<double>(15, 0.0)};
    spec.bias = QList<double>(15, 0.0);
    const QString dir = m_root.filePath(QStringLiteral("fifteen"));
    QVERIFY(makeModel(dir, spec));
    ImageClassifier::setModelDirectory(dir);

    // Tied classes are expected in label order, so class 0 to class 11 stay, with underscores
    // turned into spaces.
    QStringList want;
    for (int i = 0; i < 12; ++i)
        want.append(QStringLiteral("class %1").arg(i));
    QCOMPARE(PhotoReader::labels(flat(qRgb(128, 128, 128))), want);
}

void TestImageClassifier::scanUsesLabelsForCategory()
{
    const Spec spec{clothes, clothesWeights, clothesBias, true};
    const QString dir = m_root.filePath(QStringLiteral("scan"));
    QVERIFY(makeModel(dir, spec));
    ImageClassifier::setModelDirectory(dir);

    // Green: tank_top first, read as "tank top", a top.
    const QString path = m_root.filePath(QStringLiteral("green.jpg"));
    // JPEG at quality 95 shifts the colour slightly; the test expects the top class to survive
    // that, and checks only that one colour was found, not its value.
    QVERIFY(flat(qRgb(50, 200, 90)).save(path, "JPEG", 95));
    const PhotoScan scan = PhotoReader::read(path);
    QVERIFY(!scan.labels.isEmpty());
    QCOMPARE(scan.labels.first(), QStringLiteral("tank top"));
    QCOMPARE(scan.guessedCategory, std::optional(GarmentCategory::Tops));
    QCOMPARE(scan.colours.size(), 1);

    // Red: trench coat first, outer.
    QVERIFY(flat(qRgb(220, 60, 40)).save(path, "JPEG", 95));
    const PhotoScan red = PhotoReader::read(path);
    QCOMPARE(red.labels.first(), QStringLiteral("trench coat"));
    QCOMPARE(red.guessedCategory, std::optional(GarmentCategory::Outer));
}

void TestImageClassifier::unusableModelGivesNoLabels_data()
{
    // model holds the bytes for classifier.onnx, where the text "good" makes the test generate a
    // real model and empty means no file; labels holds labels.txt, empty for none; loads is what
    // isValid should report.
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("labels");
    QTest::addColumn<bool>("loads");

    QTest::newRow("nothing installed") << QByteArray() << QByteArray() << false;
    QTest::newRow("labels without model") << QByteArray() << QByteArray("jean\n") << false;
    QTest::newRow("model that is no model") << QByteArray("not an onnx file at all") << QByteArray("jean\n")
                                            << false;
    QTest::newRow("model without labels") << QByteArray("good") << QByteArray() << false;
    // Loads, but four outputs against two labels cannot be matched up.
    QTest::newRow("labels do not match outputs") << QByteArray("good") << QByteArray("jean\ncardigan\n")
                                                 << true;
}

void TestImageClassifier::unusableModelGivesNoLabels()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, labels);
    QFETCH(bool, loads);

    // Incremented here because some rows never call makeModel.
    const QString dir = m_root.filePath(QStringLiteral("broken-%1").arg(m_next++));
    QVERIFY(QDir().mkpath(dir));
    // A generated model with its labels.txt removed; the last row then writes a two-line file in
    // its place.
    if (model == "good") {
        QVERIFY(makeModel(dir, {clothes, clothesWeights, clothesBias, true}));
        QFile::remove(QDir(dir).filePath("labels.txt"));
    } else if (!model.isEmpty()) {
        QFile f(QDir(dir).filePath("classifier.onnx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(model);
    }
    if (!labels.isEmpty()) {
        QFile f(QDir(dir).filePath("labels.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(labels);
    }

    const ImageClassifier classifier(dir);
    QCOMPARE(classifier.isValid(), loads);
    // Whether or not it loads, an unusable model classifies nothing.
    QVERIFY(classifier.classify(flat(qRgb(220, 60, 40))).isEmpty());

    // The scan goes on with colours and without labels.
    ImageClassifier::setModelDirectory(dir);
    const QString path = m_root.filePath(QStringLiteral("red.png"));
    // Saved as PNG, which is lossless, so the colour comes back exactly: #dc3c28 is 220, 60, 40 in
    // hex.
    QVERIFY(flat(qRgb(220, 60, 40)).save(path));
    const PhotoScan scan = PhotoReader::read(path);
    QVERIFY(scan.labels.isEmpty());
    QVERIFY(!scan.guessedCategory);
    QCOMPARE(scan.colours, QStringList{"#dc3c28"});
}

void TestImageClassifier::picksUpModelInstalledLater()
{
    const QString dir = m_root.filePath(QStringLiteral("later"));
    QVERIFY(QDir().mkpath(dir));
    ImageClassifier::setModelDirectory(dir);
    // The directory is still empty, so the shared classifier is not valid and the reader gives no
    // labels.
    QVERIFY(!ImageClassifier::shared()->isValid());
    QVERIFY(PhotoReader::labels(flat(qRgb(220, 60, 40))).isEmpty());

    // No setModelDirectory call comes between, so shared() has to notice the files that have
    // appeared since.
    QVERIFY(makeModel(dir, {clothes, clothesWeights, clothesBias, true}));
    QVERIFY(ImageClassifier::shared()->isValid());
    QCOMPARE(PhotoReader::labels(flat(qRgb(220, 60, 40))).value(0), QStringLiteral("trench coat"));
}

void TestImageClassifier::classifiesFromSeveralThreads()
{
    const QString dir = m_root.filePath(QStringLiteral("threads"));
    QVERIFY(makeModel(dir, {clothes, clothesWeights, clothesBias, true}));
    const ImageClassifier classifier(dir);

    const QList<QRgb> colours{qRgb(220, 60, 40), qRgb(50, 200, 90), qRgb(30, 90, 210)};
    QList<QRgb> inputs;
    // 48 images cycling through red, green and blue, classified concurrently through one const
    // classifier.
    for (int i = 0; i < 48; ++i)
        inputs.append(colours.at(i % 3));
    // blockingMapped keeps input order, so result i belongs to colour i % 3; value(0) gives an
    // empty identifier on an empty result, which fails the comparison instead of crashing.
    const QList<QString> firsts = QtConcurrent::blockingMapped(
        inputs, [&](QRgb c) { return classifier.classify(flat(c)).value(0).identifier; });
    // Red, green and blue should rank the first three clothes labels first, in that order.
    for (int i = 0; i < inputs.size(); ++i)
        QCOMPARE(firsts.at(i), clothes.at(i % 3));
}

QTEST_GUILESS_MAIN(TestImageClassifier)
#include "tst_imageclassifier.moc"
