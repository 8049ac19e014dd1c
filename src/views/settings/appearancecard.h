/*
 * Declares the card for one appearance mode; its preview height and padding are public constants
 * that both its size hint and its painting use.
 */
#pragma once

#include "model/modelsettings.h"
#include "views/settings/selectablecard.h"
#include "views/shared/theme.h"

// One choice of appearance: its preview over its symbol and label.
class AppearanceCard : public SelectableCard
{
    Q_OBJECT
public:
    // Changing either of these moves the preview and the row and changes the card's hinted height
    // together.
    static constexpr qreal previewHeight = 84;
    static constexpr qreal padding = Theme::Space::sPlus;

    explicit AppearanceCard(AppAppearance mode, QWidget *parent = nullptr);
    AppAppearance mode() const { return m_mode; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppAppearance m_mode;
};
