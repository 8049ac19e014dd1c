/*
 * Keeps the colour list, the open picker and the wheel's colour, and applies each action to them.
 * showPicker() and add() open a picker, while pick(), useWheel(), makeMain() and dismissPicker()
 * close it. Each of these closing actions also clears m_added, the mark add() leaves on a colour
 * that is still only provisional. Only dismissPicker() acts on that mark, by taking the colour
 * back out.
 */
#include "views/shared/colourslotsmodel.h"

#include "model/colourname.h"
#include "views/shared/hexcolour.h"

// The wheel starts at the new-main colour until a picker opens and moves it to that slot's colour.
ColourSlotsModel::ColourSlotsModel(QStringList colors)
    : m_colours(std::move(colors)), m_wheel(colourFromHex(newMainHex()))
{}

void ColourSlotsModel::setColors(QStringList colors)
{
    // Only a different list drops the pending add; handing back the same list leaves it to be
    // taken back on dismiss.
    if (colors != m_colours)
        m_added.reset();
    m_colours = std::move(colors);
}

ColourSlotsModel::SlotKind ColourSlotsModel::slotKind(int i) const
{
    if (i < 0 || i >= slotCount)
        return SlotKind::Nothing;
    if (i < m_colours.size())
        return SlotKind::Filled;
    if (i == m_colours.size())
        return SlotKind::Add;
    return SlotKind::Nothing;
}

bool ColourSlotsModel::isChosen(const PaletteOption &option, int i) const
{
    return isFilled(i) && m_colours.at(i).toLower() == option.hex.toLower();
}

QString ColourSlotsModel::roleText(int i)
{
    return i == 0 ? QStringLiteral("Main") : QStringLiteral("Accent");
}

QString ColourSlotsModel::addLabel(int i)
{
    return i == 0 ? QStringLiteral("Main colour") : QStringLiteral("Add an accent");
}

QString ColourSlotsModel::pickerTitle(int i)
{
    return i == 0 ? QStringLiteral("Main colour") : QStringLiteral("Accent colour");
}

QString ColourSlotsModel::colourNameAt(int i) const
{
    return isFilled(i) ? colourName(m_colours.at(i)) : QString();
}

void ColourSlotsModel::showPicker(int i)
{
    if (!isFilled(i) || i >= slotCount)
        return;
    // Opening another slot's picker ends the pending add; reopening the same slot keeps it.
    if (m_open != i)
        m_added.reset();
    m_open = i;
    m_wheel = colourFromHex(m_colours.at(i));
}

void ColourSlotsModel::add(int i)
{
    // Only the add capsule calls this, and it stands at the end of a short
    // list; anything else would put a fourth colour in or leave a gap.
    if (i != m_colours.size() || i >= slotCount)
        return;
    m_colours.append(i == 0 ? newMainHex() : newAccentHex());
    // showPicker() must run before m_added is set, because it clears m_added when the open slot
    // changes. Example: with colours [A], add(1) appends the accent, opens slot 1 and marks it,
    // and dismissPicker() then leaves [A] again.
    showPicker(i);
    m_added = i;
}

void ColourSlotsModel::dismissPicker()
{
    // The colour is removed only while the added slot's own picker is open, so dismissing another
    // slot's picker removes nothing.
    if (m_added && m_added == m_open && isFilled(*m_added))
        m_colours.removeAt(*m_added);
    m_added.reset();
    m_open.reset();
}

void ColourSlotsModel::remove(int i)
{
    if (!isFilled(i))
        return;
    m_colours.removeAt(i);
    m_added.reset();
}

void ColourSlotsModel::pick(const PaletteOption &option, int i)
{
    m_added.reset();
    if (isFilled(i))
        m_colours[i] = option.hex;
    m_open.reset();
}

void ColourSlotsModel::useWheel(int i)
{
    m_added.reset();
    if (isFilled(i)) {
        if (const auto hex = hexString(m_wheel))
            m_colours[i] = *hex;
    }
    m_open.reset();
}

void ColourSlotsModel::makeMain(int i)
{
    m_added.reset();
    if (isFilled(i) && i > 0)
        m_colours.swapItemsAt(0, i);
    m_open.reset();
}
