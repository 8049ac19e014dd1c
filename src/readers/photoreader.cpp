/*
 * Measures a photo for the closet reader. scan moves read onto a worker thread. read decodes the
 * photo once, at a size that serves both the classifier and the colour measurement, then gathers
 * confident labels, up to three dominant colours and a category guessed from the labels. Colours
 * come from a 4096-cell histogram of the squeezed image that sets aside a background found on its
 * edge band. A photo that cannot be decoded is the only error, and it reaches the awaiting caller
 * as StylistError.
 */
#include "readers/photoreader.h"

#include "model/photodecode.h"
#include "model/stylisterror.h"
#include "readers/imageclassifier.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent>
#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace {
// Colour distances below are Euclidean in 0–255 RGB; a pixel whose alpha is at or below alphaFloor
// counts as transparent and is left out of every histogram.
constexpr float labelThreshold = 0.05f;
constexpr int maxLabels = 12;
constexpr int maxColours = 3;
constexpr int edgeWidth = 2;
constexpr double backgroundShare = 0.35;
constexpr double backgroundDistance = 48;
constexpr double pickDistance = 56;
constexpr int alphaFloor = 120;

// Running sums of one histogram cell's components and its pixel count. mean() divides by n, so it
// is called only on cells whose n is above zero.
struct Bucket
{
    double r = 0, g = 0, b = 0, n = 0;
};

struct Rgb
{
    double r, g, b;
};

Rgb mean(const Bucket &bucket)
{
    return {bucket.r / bucket.n, bucket.g / bucket.n, bucket.b / bucket.n};
}

double distance(const Rgb &a, const Rgb &b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Categories in the order they are tried; a label with both a dress word and
// a skirt word is a dress, one with "sweatshirt" is outer.
struct CategoryWords
{
    GarmentCategory category;
    QList<QLatin1String> words;
};
const QList<CategoryWords> &categoryTable()
{
    static const QList<CategoryWords> table{
        {GarmentCategory::Dresses,
         {QLatin1String("dress"), QLatin1String("gown"), QLatin1String("frock"), QLatin1String("sundress"),
          QLatin1String("skirt dress")}},
        {GarmentCategory::Outer,
         {QLatin1String("jacket"), QLatin1String("coat"), QLatin1String("blazer"), QLatin1String("cardigan"),
          QLatin1String("hoodie"), QLatin1String("parka"), QLatin1String("trench"),
          QLatin1String("outerwear"), QLatin1String("sweatshirt"), QLatin1String("vest")}},
        {GarmentCategory::Bottoms,
         {QLatin1String("jeans"), QLatin1String("trousers"), QLatin1String("pants"), QLatin1String("skirt"),
          QLatin1String("shorts"), QLatin1String("chinos"), QLatin1String("leggings"),
          QLatin1String("denim")}},
        {GarmentCategory::Tops,
         {QLatin1String("shirt"), QLatin1String("t-shirt"), QLatin1String("tshirt"), QLatin1String("tee"),
          QLatin1String("blouse"), QLatin1String("top"), QLatin1String("sweater"), QLatin1String("knit"),
          QLatin1String("jersey"), QLatin1String("tank"), QLatin1String("polo"), QLatin1String("pullover")}},
    };
    return table;
}

// Decodes no larger than the measurement and the classifier need, so a
// large photo costs about as much as a small one. Both consumers squeeze the
// image into a square, so the longer side bounds the work.
QImage decode(const QString &path, int side)
{
    return photodecode::decodeFileSquashed(path, side);
}
} // namespace

QCoro::Task<PhotoScan> PhotoReader::scan(QString path)
{
    // StylistError is no QException, so it crosses threads as a value.
    using Outcome = std::variant<PhotoScan, QString>;
    auto job = [path]() -> Outcome {
        try {
            return read(path);
        } catch (const StylistError &e) {
            return e.message();
        }
    };
    // The lambda is named: g++ 12 destroys a capturing lambda written inside
    // the co_await expression twice.
    QFuture<Outcome> future = QtConcurrent::run(job);
    const Outcome outcome = co_await future;
    // QtConcurrent::run without a pool uses the global thread pool; only the error's text crosses
    // back, and it is thrown again here on the awaiting side.
    if (const QString *message = std::get_if<QString>(&outcome))
        throw StylistError(*message);
    co_return std::get<PhotoScan>(outcome);
}

PhotoScan PhotoReader::read(const QString &path)
{
    const std::shared_ptr<const ImageClassifier> classifier = ImageClassifier::shared();
    // Without a valid classifier only the measurement needs pixels, so the decode stays at
    // measureSide.
    const int side = classifier->isValid() ? std::max(measureSide, ImageClassifier::inputSide) : measureSide;
    const QImage image = decode(path, side);
    if (image.isNull())
        throw StylistError(QStringLiteral("Couldn't open that image."));
    PhotoScan scan;
    scan.labels = labels(image);
    scan.colours = dominantColours(image);
    scan.guessedCategory = guessCategory(scan.labels);
    return scan;
}

QStringList PhotoReader::labels(const QImage &image)
{
    QStringList result;
    for (const ImageClassifier::Observation &o : ImageClassifier::shared()->classify(image)) {
        // Observations are taken in the order the classifier gives them. The cap counts kept
        // labels only, so a low-confidence observation never uses one of the twelve slots.
        if (result.size() == maxLabels)
            break;
        if (o.confidence > labelThreshold)
            result.append(QString(o.identifier).replace(QLatin1Char('_'), QLatin1Char(' ')));
    }
    return result;
}

QStringList PhotoReader::dominantColours(const QImage &image)
{
    if (image.isNull())
        return {};
    // The whole image squeezed into the square, premultiplied RGBA bytes.
    const QImage small =
        image.scaled(measureSide, measureSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (small.isNull())
        return {};

    // Buckets by the top four bits of each component, walked in ascending key
    // order so that ties always break the same way.
    std::array<Bucket, 4096> buckets{};
    std::array<int, 4096> edge{};
    bool counted = false;
    for (int y = 0; y < measureSide; ++y) {
        const uchar *line = small.constScanLine(y);
        for (int x = 0; x < measureSide; ++x) {
            const uchar *p = line + x * 4;
            if (p[3] <= alphaFloor)
                continue;
            counted = true;
            // Example: (200, 100, 30) gives 12<<8 | 6<<4 | 1 = 3169. Colours that differ only in
            // their low four bits share a cell.
            const int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            Bucket &bucket = buckets[key];
            bucket.r += p[0];
            bucket.g += p[1];
            bucket.b += p[2];
            bucket.n += 1;
            // The edge band is the outer two rows and columns on each side.
            if (y < edgeWidth || y >= measureSide - edgeWidth || x < edgeWidth ||
                x >= measureSide - edgeWidth)
                ++edge[key];
        }
    }
    if (!counted)
        return {};

    // Background: one key holding more than 35 % of the edge band.
    int edgeTotal = 0;
    int topKey = 0;
    for (int key = 0; key < int(edge.size()); ++key) {
        edgeTotal += edge[key];
        // The strict comparison keeps the lowest key on a tie.
        if (edge[key] > edge[topKey])
            topKey = key;
    }
    std::optional<Rgb> background;
    // Example: 36 of 100 edge pixels in one cell make it the background, while 35 do not. Its
    // colour is that cell's mean over the whole image, and an edge count above zero guarantees the
    // cell's n is above zero.
    if (edgeTotal != 0 && double(edge[topKey]) > backgroundShare * double(edgeTotal))
        background = mean(buckets[topKey]);

    auto ordered = [&](bool dropBackground) {
        std::vector<int> keys;
        for (int key = 0; key < int(buckets.size()); ++key) {
            if (buckets[key].n == 0)
                continue;
            if (dropBackground && background &&
                distance(mean(buckets[key]), *background) <= backgroundDistance)
                continue;
            keys.push_back(key);
        }
        // The stable sort keeps ascending key order among cells with equal counts.
        std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) { return buckets[a].n > buckets[b].n; });
        return keys;
    };
    std::vector<int> candidates = ordered(true);
    // When every cell lies near the background, as with a plain swatch, the pass falls back to all
    // cells, so some colour is still returned.
    if (candidates.empty())
        candidates = ordered(false);

    std::vector<Rgb> picked;
    for (int key : candidates) {
        const Rgb colour = mean(buckets[key]);
        // A cell joins only if it is more than 56 away from every colour already picked. Near
        // shades of an earlier pick are passed over in favour of a smaller, more distant cell.
        const bool apart = std::all_of(picked.begin(), picked.end(),
                                       [&](const Rgb &p) { return distance(colour, p) > pickDistance; });
        if (apart)
            picked.push_back(colour);
        if (int(picked.size()) == maxColours)
            break;
    }
    QStringList result;
    for (const Rgb &c : picked)
        result.append(hex(c.r, c.g, c.b));
    return result;
}

QString PhotoReader::hex(double r, double g, double b)
{
    auto component = [](double v) {
        // The value is rounded, then written as two zero-padded lowercase hex digits: 200.4
        // becomes "c8". Means of byte values stay within 0–255, so two digits always suffice.
        return QStringLiteral("%1").arg(int(std::lround(v)), 2, 16, QLatin1Char('0'));
    };
    return QLatin1Char('#') + component(r) + component(g) + component(b);
}

std::optional<GarmentCategory> PhotoReader::guessCategory(const QStringList &labels)
{
    // Label order beats table order: the first label with any matching word decides. Within that
    // label the first matching row wins. Words match as substrings, so "denim jacket" is Outer,
    // because Outer is tried before Bottoms.
    for (const QString &label : labels) {
        const QString lower = label.toLower();
        for (const CategoryWords &row : categoryTable())
            for (QLatin1String word : row.words)
                if (lower.contains(word))
                    return row.category;
    }
    return std::nullopt;
}
