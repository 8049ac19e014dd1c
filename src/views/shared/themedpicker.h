#pragma once

#include "views/shared/theme.h"

#include <QComboBox>
#include <optional>

// The one menu of choices: a field-like box (the theme's surface, a hairline
// that turns to the accent on keyboard focus, a chevron at the end) whose
// list opens on a raised surface with the chosen row checked and the row
// under the pointer or keys tinted. Never a bare QComboBox.
//
// How a page uses it: add the choices (with data when the shown text is not
// the stored one), then follow activated(), which is the user's pick:
//
//     auto *picker = new ThemedPicker(this);
//     picker->setObjectName(QStringLiteral("materialMenu"));
//     picker->setAccessibleName(QStringLiteral("Material"));
//     picker->addItems(choices);
//     connect(picker, &QComboBox::activated, this, [picker](int i) { use(picker->itemText(i)); });
//
// A row that only names the choice while none is made ("Choose…") is added
// with addPlaceholder(): it shows in the box and the list, and no click, key
// or wheel picks it (Qt passes over rows that are not enabled), and
// assistive technology hears it as disabled (pickeraccessible.h).
//
// Return and Enter open the list, as Space does: opening it is the picker's
// own action, so the key never reaches a sheet's or page's default action.
//
// Tests pick with setCurrentIndex() plus activated(), or open it with
// showPopup() and press keys.
class ThemedPicker : public QComboBox
{
    Q_OBJECT
public:
    struct Metrics
    {
        qreal points = Theme::Text::callout.points;
        qreal padAcross = Theme::Space::m;
        qreal padUpDown = Theme::Space::s;
    };
    static constexpr qreal chevronPoints = 10;

    explicit ThemedPicker(QWidget *parent = nullptr);
    ThemedPicker(Metrics metrics, QWidget *parent);

    Metrics metrics() const { return m_metrics; }

    // Sized to its contents (the default), it is wide enough to show every
    // choice whole beside the chevron; its list is never narrower than its
    // widest row either, nor wider than the screen. A choice may be outside
    // text of any length (a model's id): it is measured only as far as any
    // screen shows it, and the box and its rows cut it with an ellipsis. The
    // box may be narrowed to show `narrowestText` of its widest choice.
    static constexpr int narrowestText = 240;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;
    // Adds a row that stands for no choice: shown, never picked.
    void addPlaceholder(const QString &text);
    // The box's width that shows `text` whole beside the chevron.
    int widthFor(const QString &text) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void stylePopup();
    // The choices' widths, each measured no further than any screen shows.
    struct Measure
    {
        int contents = 0; // the widest choice as the style measures it
        int narrowed = 0; // the same, held to narrowestText
        int painted = 0;  // the box that paints the widest choice whole
    };
    const Measure &measure() const;
    void remeasure();
    // The box round contents of that width, as the style draws it.
    QSize styledSize(int contentsWidth) const;

    Metrics m_metrics;
    mutable std::optional<Measure> m_measure;
};
