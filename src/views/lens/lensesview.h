#pragma once

#include "model/lens.h"
#include "views/shell/shellpage.h"

#include <QList>
#include <QPointer>

class CreateLensCard;
class GlassButton;
class LensCard;
class PageHost;
class PageTitle;
class QGridLayout;
class QVBoxLayout;
class TextBlock;

// The page of the Lenses section: the five built-in lenses and the user's
// own as tiles that open the lens's page, a banner while the model is not
// ready, and the way to create a lens. The custom lenses, the runs on the
// tiles and the banner follow the store and the model state as they change.
class LensesView : public ShellPage
{
    Q_OBJECT
public:
    explicit LensesView(PageHost &host, QWidget *parent = nullptr);

    // "Each lens reads your 3 pieces with a different instruction. Pick one to run it."
    static QString subtitle(qsizetype pieces);

    // Opens the lens wizard as a sheet (the toolbar button and the create tile).
    void openWizard();

    QList<LensCard *> builtInCards() const { return m_builtIn; }
    QList<LensCard *> customCards() const { return m_custom; }
    bool showsBanner() const;

    // The first lens: Space or Return opens its page and runs nothing.
    QWidget *openingControl() const override;

private:
    void syncBanner();
    void syncSubtitle();
    void syncCustom();
    void syncRuns();
    LensCard *makeCard(const Lens &lens, QWidget *parent);

    PageHost &m_host;
    QWidget *m_banner = nullptr;
    TextBlock *m_bannerText = nullptr;
    PageTitle *m_title = nullptr;
    QWidget *m_customHeading = nullptr;
    QWidget *m_customGrid = nullptr;
    QGridLayout *m_customLayout = nullptr;
    QWidget *m_customFiller = nullptr;
    CreateLensCard *m_create = nullptr;
    QList<LensCard *> m_builtIn;
    QList<LensCard *> m_custom;
    QList<Lens> m_customLenses;
};
