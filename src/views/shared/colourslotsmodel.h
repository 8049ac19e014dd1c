#pragma once

#include "model/paletteoption.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// What the colour slots control decides, with no widget: the piece's colour
// list (main colour first), which slot's picker is open and the colour
// wheel's colour. The widget shows what this says and forwards clicks to the
// actions; each action changes the list at most once.
class ColourSlotsModel
{
public:
    static constexpr int slotCount = 3;
    static QString newMainHex() { return QStringLiteral("#6f8a4e"); }
    static QString newAccentHex() { return QStringLiteral("#e8dbbf"); }

    enum class SlotKind { Filled, Add, Nothing };

    explicit ColourSlotsModel(QStringList colors = {});

    QStringList colors() const { return m_colours; }
    // The caller's list changed under the control; the open picker stays.
    void setColors(QStringList colors);
    std::optional<int> open() const { return m_open; }
    QColor wheel() const { return m_wheel; }
    void setWheel(const QColor &color) { m_wheel = color; }

    // What stands at slot i (0 to 2): a filled slot, the add capsule, or
    // nothing. A list longer than three shows its first three and no add.
    SlotKind slotKind(int i) const;
    // A filled slot has a remove button only when there are two or more colours.
    bool showsRemove() const { return m_colours.size() >= 2; }
    // Only an accent's picker offers to make it the main colour.
    bool showsMakeMain(int i) const { return i > 0 && i < m_colours.size(); }
    // The palette swatch is ringed when slot i holds it, in any case.
    bool isChosen(const PaletteOption &option, int i) const;

    static QString roleText(int i);    // "Main" / "Accent"
    static QString addLabel(int i);    // "Main colour" / "Add an accent"
    static QString pickerTitle(int i); // "Main colour" / "Accent colour"
    // The colour's swatch name or family label.
    QString colourNameAt(int i) const;

    // A filled slot was clicked: its picker opens, the wheel starts at its colour.
    void showPicker(int i);
    // The picker went away without a choice (a click outside it, Escape).
    // A colour that opening it added is taken back: leaving the picker
    // leaves the colours as they were before.
    void dismissPicker();

    // The actions.
    void add(int i);
    void remove(int i);
    void pick(const PaletteOption &option, int i);
    void useWheel(int i);
    void makeMain(int i);

private:
    bool isFilled(int i) const { return i >= 0 && i < m_colours.size(); }

    QStringList m_colours;
    std::optional<int> m_open;
    // The slot add() filled, while nothing has been chosen for it yet.
    std::optional<int> m_added;
    QColor m_wheel;
};
