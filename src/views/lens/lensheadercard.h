#pragma once

#include "model/lens.h"
#include "views/shared/panel.h"

// The lens page's header: the lens's icon, eyebrow, name and tagline on its
// tone's tint in a large rounded card.
class LensHeaderCard : public Panel
{
public:
    LensHeaderCard(const Lens &lens, QWidget *parent);
};
