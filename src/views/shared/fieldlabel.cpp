/*
 * Draws a form field's label with an optional hint and gives assistive technology a static-text
 * interface for it. The shown text is kept in capitals, while the accessible name keeps the
 * caller's case and the hint becomes the accessible description. The private accessible class
 * reports the buddy as the Labelled relation. In the other direction, labelling() searches a
 * control's siblings for the FieldLabel whose buddy it is, and withLabel() adds that label to the
 * control's relations. sizeHint and paintEvent use the same two fonts and the same shared-baseline
 * rule.
 */
#include "views/shared/fieldlabel.h"

#include "views/shared/accessibleregistry.h"
#include "views/shared/theme.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

// Static text by the words it shows (its accessible name) and its hint (the
// description), the label of its buddy; Qt would hear a widget that paints
// itself as a filler.
class FieldLabelAccessible : public QAccessibleWidget
{
public:
    explicit FieldLabelAccessible(FieldLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        // widget() is the FieldLabel passed to the constructor, so the static cast holds.
        QWidget *buddy = static_cast<FieldLabel *>(widget())->buddy();
        // match is a set of flags: Labelled is added only when it is asked for and a buddy is set.
        if ((match & QAccessible::Labelled) && buddy)
            found.append({QAccessible::queryAccessibleInterface(buddy), QAccessible::Labelled});
        return found;
    }
};

} // namespace

FieldLabel::FieldLabel(const QString &text, std::optional<QString> hint, QWidget *parent)
    : QWidget(parent), m_text(text.toUpper())
{
    accessibleregistry::add<FieldLabel, FieldLabelAccessible>();
    setObjectName(QStringLiteral("fieldLabel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The name is the caller's text, not the capitals that are painted.
    setAccessibleName(text);
    setHint(std::move(hint));
}

FieldLabel *FieldLabel::labelling(const QWidget *control)
{
    // A control without a parent has no siblings, so it has no label.
    const QWidget *parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return nullptr;
    // Only the parent's direct children are searched, so a label must be a sibling of its control;
    // the first match wins.
    for (QObject *sibling : parent->children()) {
        auto *label = qobject_cast<FieldLabel *>(sibling);
        if (label && label->buddy() == control)
            return label;
    }
    return nullptr;
}

FieldLabel::Relations FieldLabel::withLabel(const QWidget *control, Relations found,
                                            QAccessible::Relation match)
{
    if (match & QAccessible::Label) {
        if (FieldLabel *label = labelling(control))
            found.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
    }
    return found;
}

void FieldLabel::setHint(std::optional<QString> hint)
{
    m_hint = std::move(hint);
    // With no hint, the description is empty.
    setAccessibleDescription(m_hint.value_or(QString()));
    // The hint's presence and length change sizeHint's width, so the layout must ask again.
    updateGeometry();
    update();
}

QFont FieldLabel::labelFont() const
{
    QFont f = Theme::font(Theme::Text::caption, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return f;
}

QFont FieldLabel::hintFont() const
{
    return Theme::font(Theme::Text::mono);
}

QSize FieldLabel::sizeHint() const
{
    const QFontMetricsF label(labelFont());
    const QFontMetricsF hint(hintFont());
    qreal w = label.horizontalAdvance(m_text);
    qreal ascent = label.ascent(), descent = label.descent();
    if (m_hint) {
        // For example, a label 60 wide and a hint 40 wide give 60 + Space::s + 40.
        w += Theme::Space::s + hint.horizontalAdvance(*m_hint);
        ascent = qMax(ascent, hint.ascent());
        descent = qMax(descent, hint.descent());
    }
    // The larger ascent plus the larger descent fits both texts on their shared baseline.
    return QSize(qCeil(w), qCeil(ascent + descent));
}

QSize FieldLabel::minimumSizeHint() const
{
    // Width 0 is allowed because paintEvent elides both texts to whatever width it is given.
    return QSize(0, sizeHint().height());
}

void FieldLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF label(labelFont());
    const QFontMetricsF hint(hintFont());
    // Both texts stand on one baseline.
    const qreal baseline = qMax(label.ascent(), m_hint ? hint.ascent() : 0);

    qreal hintWidth = 0;
    if (m_hint) {
        // The hint's room assumes the whole label, so the hint is cut before the label is.
        const qreal room = qMax<qreal>(0, width() - label.horizontalAdvance(m_text) - Theme::Space::s);
        const QString shown = hint.elidedText(*m_hint, Qt::ElideRight, room);
        hintWidth = hint.horizontalAdvance(shown);
        p.setFont(hintFont());
        p.setPen(Theme::textMuted().color());
        // The hint is right-aligned: its left edge is the width minus the width of the text
        // actually shown.
        p.drawText(QPointF(width() - hintWidth, baseline), shown);
    }
    p.setFont(labelFont());
    p.setPen(Theme::textSecondary().color());
    // The label is elided to the space left of the shown hint and the gap.
    const qreal labelRoom = m_hint ? width() - hintWidth - Theme::Space::s : width();
    p.drawText(QPointF(0, baseline), label.elidedText(m_text, Qt::ElideRight, qMax<qreal>(0, labelRoom)));
}
