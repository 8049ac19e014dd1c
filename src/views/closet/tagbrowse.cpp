/*
 * Functions over the garment list and the set of selected tags that feed the tags page: counting
 * tags per piece, filtering pieces by the selection, ordering the selection and wording its texts.
 * None keeps state; each result comes from its arguments alone.
 */
#include "views/closet/tagbrowse.h"

#include "base/countphrase.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

namespace tagbrowse {

namespace {
// By code points, not UTF-16 units, so characters beyond the basic plane
// sort after every other.
bool codePointsBefore(const QString &a, const QString &b)
{
    // Comparing UTF-16 units would put surrogate pairs, from 0xD800, before characters from 0xE000
    // to 0xFFFF; UCS-4 values keep true code point order.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}
} // namespace

QList<TagCount> tagList(const QList<GarmentPtr> &pieces)
{
    QHash<QString, int> counts;
    for (const GarmentPtr &piece : pieces) {
        const QStringList tags = piece->tags();
        const QSet<QString> distinct(tags.begin(), tags.end());
        for (const QString &tag : distinct)
            ++counts[tag];
    }
    QList<TagCount> out;
    out.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.append({it.key(), it.value()});

    // The collator uses the default locale; with case ignored, only the final code-point step
    // separates names that differ in case alone.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(out.begin(), out.end(), [&collator](const TagCount &a, const TagCount &b) {
        if (a.count != b.count)
            return a.count > b.count;
        const int byName = collator.compare(a.name, b.name);
        if (byName != 0)
            return byName < 0;
        return codePointsBefore(a.name, b.name);
    });
    return out;
}

QList<GarmentPtr> shown(const QList<GarmentPtr> &pieces, const QSet<QString> &selected, bool matchAll)
{
    if (selected.isEmpty())
        return pieces;
    QList<GarmentPtr> out;
    for (const GarmentPtr &piece : pieces) {
        const QStringList list = piece->tags();
        const QSet<QString> tags(list.begin(), list.end());
        // contains with a set is true only when every selected tag is present; intersects is true
        // when at least one is.
        const bool pass = matchAll ? tags.contains(selected) : tags.intersects(selected);
        if (pass)
            out.append(piece);
    }
    return out;
}

QStringList selectionOrder(const QSet<QString> &selected)
{
    // The set has no order of its own, so sorting makes the listed order the same on every call.
    QStringList out(selected.begin(), selected.end());
    std::sort(out.begin(), out.end(), codePointsBefore);
    return out;
}

QString subtitle(const QSet<QString> &selected)
{
    if (selected.isEmpty())
        return QString();
    return QString::number(selected.size()) + QStringLiteral(" selected");
}

QString summary(const QSet<QString> &selected, qsizetype shownCount)
{
    if (selected.isEmpty())
        return QStringLiteral("Everything");
    return countPhrase(shownCount, QStringLiteral("piece"), QStringLiteral("pieces"));
}

QString chipLabel(const TagCount &tag)
{
    return tag.name + QStringLiteral(" · ") + QString::number(tag.count);
}

} // namespace tagbrowse
