#include "views/shared/colourslotsmodel.h"

#include "model/colourname.h"
#include "views/shared/hexcolour.h"

ColourSlotsModel::ColourSlotsModel(QStringList colors)
    : m_colours(std::move(colors)), m_wheel(colourFromHex(newMainHex()))
{}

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
    showPicker(i);
}

void ColourSlotsModel::remove(int i)
{
    if (!isFilled(i))
        return;
    m_colours.removeAt(i);
}

void ColourSlotsModel::pick(const PaletteOption &option, int i)
{
    if (isFilled(i))
        m_colours[i] = option.hex;
    m_open.reset();
}

void ColourSlotsModel::useWheel(int i)
{
    if (isFilled(i)) {
        if (const auto hex = hexString(m_wheel))
            m_colours[i] = *hex;
    }
    m_open.reset();
}

void ColourSlotsModel::makeMain(int i)
{
    if (isFilled(i) && i > 0)
        m_colours.swapItemsAt(0, i);
    m_open.reset();
}
