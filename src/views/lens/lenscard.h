#pragma once

#include "model/lens.h"
#include "model/lensrun.h"
#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

class Chip;
class LensGlyphTile;
class MotionValue;
class QVBoxLayout;
class TextBlock;

// The tile of one lens on the lens list: its icon on the tone's tint, name,
// tagline (two lines at most), what it does (three lines at most), what it
// reads and, once it has run, when it last ran. Under the pointer it lifts
// 2 points, its shadow deepens and its arrow takes the tone's colour. The
// whole tile is one button (Return and Space press it); the list decides
// what a click opens.
class LensCard : public TWAbstractButton
{
    Q_OBJECT
public:
    static constexpr int padding = Theme::Space::lPlus;
    static constexpr qreal lift = 2;

    LensCard(const Lens &lens, const LensRunPtr &lastRun, QWidget *parent = nullptr);

    const Lens &lens() const { return m_lens; }
    // Shows another lens or run (the tile stays where it is).
    void setLens(const Lens &lens);
    void setLastRun(const LensRunPtr &lastRun);
    // The widest the card is ever shown (its share of its list's column): it
    // asks for no more, and its texts are laid out no wider than they can
    // show there. A lens's texts may be of any length, and a layout asks
    // for each one's lines at every width it tries.
    void setWidest(int width);
    // "Last run Sun 7 Dec · 5:05 pm", or empty when the lens never ran.
    QString lastRunText() const;
    bool isHovered() const { return m_hovered; }
    // 0 at rest, 1 fully lifted.
    qreal hoverProgress() const;

    static QString lastRunText(const LensRunPtr &lastRun);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    class Arrow;
    void setHovered(bool hovered);
    void hoverMoved();

    Lens m_lens;
    LensRunPtr m_lastRun;
    bool m_hovered = false;
    MotionValue *m_hover;
    QVBoxLayout *m_column;
    LensGlyphTile *m_icon;
    Arrow *m_arrow;
    TextBlock *m_name;
    TextBlock *m_tagline;
    TextBlock *m_blurb;
    Chip *m_knows;
    TextBlock *m_lastRunLabel;
};
