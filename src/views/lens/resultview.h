#pragma once

#include "model/lens.h"
#include "model/lensresult.h"
#include "views/shell/shellpage.h"

class PageHost;
class PhotoThumbnails;
class QScrollArea;
class ResultSurface;
class TextBlock;

// The page of one lens run: a small header naming the lens (its icon, name,
// what it knows and the subtitle) above the result laid out at full size.
// The subtitle is the run's scope line, or, for a result without one, the
// closet's count ("From your 12 pieces"), kept current as pieces come and
// go. Clicking a piece opens its page. No actions of its own.
class ResultView : public ShellPage
{
    Q_OBJECT
public:
    ResultView(PageHost &host, Lens lens, LensResult result, QWidget *parent = nullptr,
               PhotoThumbnails *thumbnails = nullptr);

    const Lens &lens() const { return m_lens; }
    const LensResult &result() const { return m_result; }
    ResultSurface *surface() const { return m_surface; }

    // The first result (ResultSurface::firstResult).
    QWidget *openingControl() const override;

private:
    void refresh();

    PageHost &m_host;
    Lens m_lens;
    LensResult m_result;
    QScrollArea *m_scroll = nullptr;
    ResultSurface *m_surface = nullptr;
    TextBlock *m_headerSubtitle = nullptr;
};
