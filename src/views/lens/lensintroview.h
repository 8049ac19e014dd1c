#pragma once

#include "model/lens.h"
#include "views/lens/lensscope.h"
#include "views/shell/shellpage.h"

#include <QHash>
#include <QPointer>

class ConsultingView;
class FieldLabel;
class FilterChip;
class FlowLayout;
class GlassButton;
class Hint;
class LensRunController;
class PageHost;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TWLineEdit;
class TextBlock;

// The page of one lens: what it does and reads, the pieces it will run on
// (narrowed by tags, categories and pieces left out), the occasion when the
// lens asks for one, its last run, and the Run button. While a run is under
// way the waiting panel fills the page; a finished run opens its result over
// the page, and coming back shows the page as it was. The runs themselves
// belong to a LensRunController that outlives the page.
//
// A lens of the user's own can be deleted from the page's header.
class LensIntroView : public ShellPage
{
    Q_OBJECT
public:
    LensIntroView(PageHost &host, const Lens &lens, bool autoRun, QWidget *parent = nullptr);
    ~LensIntroView() override;

    const Lens &lens() const { return m_lens; }
    const LensScope &scope() const { return m_scope; }
    QString occasion() const;
    LensRunController *runs() const;

    bool isRunning() const;
    bool canRun() const;
    // "Run again" once the lens has a stored run, else "Run " and the name.
    QString runLabel() const;
    // The run to show: the lens's latest stored run; null when none.
    LensRunPtr lastRun() const;

    // The page's actions, as its controls call them.
    void startRun();
    void cancelRun();
    void toggleTag(const QString &tag);
    void toggleCategory(GarmentCategory category);
    void toggleShowAllTags();
    void resetScope();
    void setExcluded(const QSet<QUuid> &excluded);
    // Opens the piece picker over the scoped pieces.
    void choosePieces();
    // Asks before deleting this lens; "Delete" calls deleteLens().
    void confirmDelete();
    // Deletes the custom lens and its runs and leaves the page; a save that
    // fails puts everything back and says so on the page.
    bool deleteLens();
    // "This lens couldn't be deleted. Try again."
    static QString deleteFailedText();

    ConsultingView *waitingPanel() const;

    // Return anywhere on the page runs the lens.
    void defaultAction() override;
    // The page opens on Run, so Return at once runs the lens (the first Tab
    // stop while Run is off).
    QWidget *openingControl() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    GlassButton *buildDeleteButton();
    void buildBody();
    QWidget *buildCanvas();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildSections(QWidget *parent);
    QWidget *buildWhatItDoes(QWidget *parent);
    QWidget *buildReads(QWidget *parent);
    QWidget *buildRunsOn(QWidget *parent);
    QWidget *buildOccasion(QWidget *parent);
    QWidget *buildLastRun(QWidget *parent);
    QWidget *buildRunBar(QWidget *parent);
    QWidget *buildRunStatus(QWidget *parent);
    void rebuildChips();
    void sync();
    void syncRunState();
    void syncLastRun();
    // The line above Run shows while it has an error or a reason to show.
    void syncRunStatus();
    void showPageError(const std::optional<QString> &text);

    PageHost &m_host;
    Lens m_lens;
    bool m_autoRun;
    bool m_shownOnce = false;
    LensScope m_scope;
    QPointer<LensRunController> m_runs;
    // A failure of the page's own (a deletion that could not be saved).
    std::optional<QString> m_pageError;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<ConsultingView> m_waiting;
    GlassButton *m_run = nullptr;
    GlassButton *m_delete = nullptr;

    GlassButton *m_reset = nullptr;
    TextBlock *m_summary = nullptr;
    QWidget *m_tagGroup = nullptr;
    FieldLabel *m_tagLabel = nullptr;
    FlowLayout *m_tagFlow = nullptr;
    QWidget *m_tagBox = nullptr;
    QHash<QString, FilterChip *> m_tagChips;
    FilterChip *m_moreChip = nullptr;
    QWidget *m_categoryGroup = nullptr;
    QWidget *m_categoryBox = nullptr;
    QList<FilterChip *> m_categoryChips;
    GlassButton *m_choose = nullptr;
    Hint *m_noMatch = nullptr;
    TWLineEdit *m_occasion = nullptr;
    QWidget *m_lastRunCard = nullptr;
    TextBlock *m_lastRunWhen = nullptr;
    TextBlock *m_neverRan = nullptr;
    QWidget *m_runStatus = nullptr;
    QWidget *m_errorLine = nullptr;
    TextBlock *m_errorText = nullptr;
    Hint *m_gate = nullptr;
};
