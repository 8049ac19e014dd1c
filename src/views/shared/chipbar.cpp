#include "views/shared/chipbar.h"

#include "views/shared/theme.h"

#include <QHBoxLayout>

namespace {
constexpr int itemSpacing = Theme::Space::sPlus;
}

ChipBar::ChipBar(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("chipBar"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(itemSpacing);
    m_row->addStretch();
}

void ChipBar::addChip(QWidget *chip)
{
    // Before the trailing stretch, so the chips stay at the leading edge.
    m_row->insertWidget(m_row->count() - 1, chip, 0, Qt::AlignVCenter);
}
