#pragma once

#include "model/garment.h"
#include "model/lensresult.h"
#include "views/results/palettebreakdown.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class PhotoThumbnails;

// A palette result: its title and note, a bar of the colour families'
// shares, and, when any piece was counted, a row per family (swatch, label,
// meter, "3 · 25%") and a section per family listing its pieces as links.
// The numbers are worked out here from the pieces the result counted (its
// ids found in `garments`; the whole of `garments` for a result without
// ids), never read from the result. The same at every size.
class PaletteResultView : public QWidget
{
    Q_OBJECT
public:
    PaletteResultView(LensResult result, QList<GarmentPtr> garments, QWidget *parent = nullptr,
                      PhotoThumbnails *thumbnails = nullptr);

    const PaletteBreakdown &breakdown() const { return m_breakdown; }

Q_SIGNALS:
    void pieceActivated(const QUuid &id);

private:
    LensResult m_result;
    PaletteBreakdown m_breakdown;
};
