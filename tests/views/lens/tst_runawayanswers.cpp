// Runaway model answers on the lens screens, on a real temporary store: a
// text of hundreds of thousands of characters without a space in a title, a
// note, a look's name or a criterion, and lists ten thousand long, all
// within the byte cap of a typed answer (past it the answer is refused as
// too large before it is read), and stored runs holding a megabyte. The window keeps answering
// (a heartbeat inside the test times its event loop; the model server runs
// on a thread of its own) and what is kept is cut where the answer is read.
#include "awaittask.h"
#include "base/clock.h"
#include "model/answerlimits.h"
#include "model/customlens.h"
#include "model/lensrun.h"
#include "model/modelsettings.h"
#include "modelserverthread.h"
#include "ssescript.h"
#include "stylist/genlensanalysis.h"
#include "stylist/genoutfit.h"
#include "views/lens/createlenswizard.h"
#include "views/lens/lensanalysisjob.h"
#include "views/lens/lensintroview.h"
#include "views/lens/prompteditor.h"
#include "views/lens/resultview.h"
#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>
#include <QTimer>

using testsupport::WindowTestBed;

Q_DECLARE_METATYPE(LensResult)
Q_DECLARE_METATYPE(GenOutfit)
Q_DECLARE_METATYPE(GenLensAnalysis)

namespace {
// The window may not stop answering for longer than this.
constexpr qint64 longestGapMs = 100;
// Other programs' load only lengthens a gap, so a step timed over the limit
// runs again on a new window, up to this many times in all: the shortest is
// the window's own. A freeze is over the limit every time.
constexpr int timedTries = 3;

// How long this thread has waited, runnable, for a CPU (Linux's schedstat:
// time on a CPU, time waiting on a run queue, slices); 0 when unread.
qint64 runQueueWaitNs()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}

// Times the event loop from inside: a timer due every couple of
// milliseconds, and the longest wait seen between two of its firings. The
// time the thread sat runnable while other programs had every CPU is left
// out: that pause is the machine's, not the window's.
class LoopGaps
{
public:
    LoopGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { endGap(); });
        m_clock.start();
        m_waitedBefore = runQueueWaitNs();
        m_timer.start();
    }
    // In milliseconds.
    qint64 longest()
    {
        endGap();
        return m_longest / 1'000'000;
    }
    // For a failure's message.
    QString describe()
    {
        return QStringLiteral("%1 ms (%2 ms more waiting for a CPU)")
            .arg(longest())
            .arg(m_waitedInLongest / 1'000'000);
    }

private:
    // Ends the gap since the last firing, and starts the next.
    void endGap()
    {
        const qint64 waited = runQueueWaitNs() - m_waitedBefore;
        const qint64 own = m_clock.nsecsElapsed() - waited;
        m_clock.restart();
        m_waitedBefore += waited;
        if (own > m_longest) {
            m_longest = own;
            m_waitedInLongest = waited;
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_waitedBefore = 0;
    qint64 m_longest = 0;
    qint64 m_waitedInLongest = 0;
};

// A megabyte without a space: what froze the window.
QString megabyte()
{
    return QString(1 << 20, QLatin1Char('w'));
}

// A runaway text a streamed answer can carry: a quarter of what a typed
// answer may hold, so an answer with three of them is still read.
QString runawayText()
{
    return QString(answerlimits::typedAnswerBytes / qsizetype(sizeof(QChar)) / 4, QLatin1Char('w'));
}

Lens builtIn(const QString &id)
{
    for (const Lens &lens : Lens::builtIns())
        if (lens.id == id)
            return lens;
    return {};
}

LookRef look(const QString &title, const QString &note, const QList<QUuid> &pieces)
{
    LookRef ref;
    ref.title = title;
    ref.note = note;
    ref.pieces = pieces;
    return ref;
}

// The answer as a local server streams it: its JSON in many small deltas.
SseScript streamed(const QJsonObject &answer)
{
    const QString json = QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    SseScript script;
    constexpr qsizetype delta = 16 * 1024;
    for (qsizetype at = 0; at < json.size(); at += delta)
        script.content(json.mid(at, delta));
    return script.done();
}

// The button of that name in `parent` while it is on screen, else null.
QAbstractButton *shownButton(QWidget *parent, const QString &name)
{
    auto *button = parent->findChild<QAbstractButton *>(name);
    return button && button->isVisible() ? button : nullptr;
}

// `text` is `limit` code units: its start and an ellipsis.
bool isCut(const QString &text, qsizetype limit)
{
    return text.size() == limit && text.endsWith(QStringLiteral("…")) &&
           text.chopped(1) == QString(limit - 1, QLatin1Char('w'));
}
} // namespace

class TestRunawayAnswers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void storedRunOpensWithoutAFreeze_data();
    void storedRunOpensWithoutAFreeze();
    void runawayRunIsStoredCut_data();
    void runawayRunIsStoredCut();
    void runawayAnalysisIsShownAndSavedCut_data();
    void runawayAnalysisIsShownAndSavedCut();

private:
    ContentView *content() const { return m_bed->content(); }
    Navigator *nav() const { return content()->navigator(); }
    // Waits until the current page is a `Page` on screen, lets the work
    // queued meanwhile run, then paints the page whole once more.
    template <typename Page> bool shows();
    LensRunPtr onlyRun(const QString &lensId) const;
    // Makes the scripted local server the window's model, answering with
    // `answer` next; true when the model is ready.
    bool answerWith(const QJsonObject &answer);
    // Whether a timed step's gaps are final: within the limit, or its last
    // try. Otherwise a new window and store are made for the next try.
    bool lastTry(LoopGaps &gaps, int attempt);

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ScopedClock> m_scopedClock;
    std::unique_ptr<WindowTestBed> m_bed;
    std::unique_ptr<ModelServerThread> m_server;
    QList<GarmentPtr> m_pieces;
};

void TestRunawayAnswers::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestRunawayAnswers::init()
{
    m_clock = std::make_unique<ManualClock>();
    m_scopedClock = std::make_unique<ScopedClock>(m_clock.get());
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    m_server = std::make_unique<ModelServerThread>();
    m_pieces.clear();
    const QList<GarmentCategory> categories{GarmentCategory::Tops, GarmentCategory::Bottoms,
                                            GarmentCategory::Outer, GarmentCategory::Dresses};
    for (int i = 0; i < 4; ++i) {
        const GarmentPtr piece = m_bed->addPiece(WindowTestBed::pieceRow(
            QStringLiteral("Piece %1").arg(i), categories.at(i), {QStringLiteral("#6a8bab")}, i));
        QVERIFY(piece);
        m_pieces.append(piece);
    }
    QVERIFY(m_bed->openContent());
}

void TestRunawayAnswers::cleanup()
{
    m_bed.reset();
    m_server.reset();
    m_scopedClock.reset();
    m_clock.reset();
}

template <typename Page> bool TestRunawayAnswers::shows()
{
    const bool shown = QTest::qWaitFor(
        [this] {
            auto *page = qobject_cast<Page *>(content()->currentPage());
            return page && page->isVisible();
        },
        20'000);
    if (!shown)
        return false;
    QCoreApplication::processEvents();
    content()->currentPage()->grab();
    return true;
}

bool TestRunawayAnswers::lastTry(LoopGaps &gaps, int attempt)
{
    if (gaps.longest() < longestGapMs || attempt == timedTries)
        return true;
    qInfo("try %d: %s, again", attempt, qPrintable(gaps.describe()));
    cleanup();
    init();
    return QTest::currentTestFailed();
}

LensRunPtr TestRunawayAnswers::onlyRun(const QString &lensId) const
{
    LensRunPtr found;
    for (const LensRunPtr &run : m_bed->store().lensRuns()) {
        if (run->lensId() == lensId) {
            if (found)
                return nullptr;
            found = run;
        }
    }
    return found;
}

bool TestRunawayAnswers::answerWith(const QJsonObject &answer)
{
    const SseScript script = streamed(answer);
    m_server->run([&script](ScriptedModelServer &server) {
        server.setModels({QStringLiteral("qwen")});
        server.queueStream(script);
    });
    ModelSettings &settings = m_bed->settings();
    settings.setBackend(StylistBackend::Local);
    settings.setBaseURL(m_server->baseURL());
    settings.setModel(QStringLiteral("qwen"));
    return testsupport::awaitTask(m_bed->stylist().checkLocalServer()).isReady();
}

void TestRunawayAnswers::storedRunOpensWithoutAFreeze_data()
{
    // Runs an older version stored whole: they open on their page at once.
    QTest::addColumn<QString>("lensId");
    QTest::addColumn<LensResult>("result");

    const auto outfit = [] {
        LensResult r;
        r.kind = ResultKind::Outfit;
        r.title = QStringLiteral("Blues");
        r.note = QStringLiteral("Together.");
        return r;
    };
    LensResult r = outfit();
    r.title = megabyte();
    QTest::newRow("title") << "colorist" << r;
    r = outfit();
    r.note = megabyte();
    QTest::newRow("note") << "colorist" << r;
    r = outfit();
    r.title = QStringLiteral("one two three ").repeated((1 << 20) / 14);
    QTest::newRow("title in words") << "colorist" << r;
    r = outfit();
    r.alternates = {look(megabyte(), QStringLiteral("Also"), {}),
                    look(QStringLiteral("Plain"), megabyte(), {})};
    QTest::newRow("look name and note") << "colorist" << r;
    r = LensResult();
    r.kind = ResultKind::Capsule;
    r.title = QStringLiteral("Core");
    r.looks = {look(megabyte(), megabyte(), {})};
    QTest::newRow("capsule look") << "curator" << r;
    r = LensResult();
    r.kind = ResultKind::Edit;
    r.title = QStringLiteral("Let go");
    EditItemRef item;
    item.reason = megabyte();
    r.items = {item};
    QTest::newRow("edit reason") << "minimalist" << r;
}

void TestRunawayAnswers::storedRunOpensWithoutAFreeze()
{
    QFETCH(QString, lensId);
    QFETCH(LensResult, result);
    const Lens lens = builtIn(lensId);
    QVERIFY(!lens.id.isEmpty());
    for (int attempt = 1;; ++attempt) {
        // Pieces the looks and items can show.
        const QList<QUuid> ids{m_pieces.at(0)->id(), m_pieces.at(1)->id()};
        result.pieces = ids;
        for (LookRef &l : result.alternates)
            l.pieces = ids;
        for (LookRef &l : result.looks)
            l.pieces = ids;
        for (EditItemRef &i : result.items)
            i.piece = ids.first();
        m_bed->store().insert(
            std::make_shared<LensRun>(lens.id, WindowTestBed::minute(-60), result.toJsonBytes()));
        QVERIFY(m_bed->store().save());

        LoopGaps gaps;
        content()->setSection(AppSection::Lenses);
        nav()->push(Route::lensIntro(lens, false));
        QVERIFY(shows<LensIntroView>());
        QVERIFY(m_bed->click(QStringLiteral("openLastResult")));
        QVERIFY(shows<ResultView>());
        if (lastTry(gaps, attempt)) {
            QVERIFY2(gaps.longest() < longestGapMs, qPrintable(gaps.describe()));
            break;
        }
    }
}

void TestRunawayAnswers::runawayRunIsStoredCut_data()
{
    QTest::addColumn<GenOutfit>("answer");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qsizetype>("limit");
    // Whether the window's gaps are held to the limit: a runaway text is;
    // a long list is only checked for the cap.
    QTest::addColumn<bool>("timed");
    GenOutfit plain{QStringLiteral("Blues"), QStringLiteral("Together."), {1, 2}, {}};
    const GenLook alternate{QStringLiteral("Again"), QStringLiteral("Also."), {2, 3}};

    GenOutfit a = plain;
    a.title = runawayText();
    QTest::newRow("title") << a << "title" << answerlimits::shortText << true;
    a = plain;
    a.note = runawayText();
    QTest::newRow("note") << a << "note" << answerlimits::longText << true;
    a = plain;
    a.alternates = {alternate};
    a.alternates[0].title = runawayText();
    QTest::newRow("look name") << a << "look title" << answerlimits::shortText << true;
    a = plain;
    a.alternates = QList<GenLook>(10'000, alternate);
    QTest::newRow("10,000 alternates") << a << "alternates" << answerlimits::alternates << false;
}

void TestRunawayAnswers::runawayRunIsStoredCut()
{
    QFETCH(GenOutfit, answer);
    QFETCH(QString, field);
    QFETCH(qsizetype, limit);
    QFETCH(bool, timed);
    const Lens colorist = builtIn(QStringLiteral("colorist"));
    for (int attempt = 1;; ++attempt) {
        QVERIFY(answerWith(answer.generatedContent()));
        LoopGaps gaps;
        content()->setSection(AppSection::Lenses);
        nav()->push(Route::lensIntro(colorist, false));
        QVERIFY(shows<LensIntroView>());
        QVERIFY(m_bed->click(QStringLiteral("runButton")));
        QVERIFY(shows<ResultView>());
        if (!timed)
            break;
        if (lastTry(gaps, attempt)) {
            QVERIFY2(gaps.longest() < longestGapMs, qPrintable(gaps.describe()));
            break;
        }
    }

    const LensRunPtr run = onlyRun(colorist.id);
    QVERIFY(run);
    const std::optional<LensResult> stored = run->result();
    QVERIFY(stored);
    if (field == QLatin1String("title"))
        QVERIFY(isCut(stored->title, limit));
    else if (field == QLatin1String("note"))
        QVERIFY(isCut(stored->note, limit));
    else if (field == QLatin1String("look title"))
        QVERIFY(isCut(stored->alternates.value(0).title, limit));
    else
        QCOMPARE(stored->alternates.size(), limit);
}

void TestRunawayAnswers::runawayAnalysisIsShownAndSavedCut_data()
{
    QTest::addColumn<GenLensAnalysis>("answer");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<bool>("timed");
    const GenLensAnalysis plain{{QStringLiteral("Pair by colour")},
                                {},
                                QStringLiteral("outfit"),
                                QStringLiteral("Tonal week"),
                                QStringLiteral("One colour, many ways")};
    GenLensAnalysis a = plain;
    a.criteria = {runawayText()};
    QTest::newRow("criterion") << a << "criterion" << answerlimits::shortText << true;
    a = plain;
    a.suggestedName = runawayText();
    QTest::newRow("suggested name") << a << "name" << answerlimits::shortText << false;
    a = plain;
    a.tagline = runawayText();
    QTest::newRow("tagline") << a << "tagline" << answerlimits::shortText << false;
    a = plain;
    a.blocked = {GenBlockedAsk{runawayText(), runawayText(), runawayText()}};
    QTest::newRow("blocked ask") << a << "ask" << answerlimits::shortText << false;
    a = plain;
    a.criteria = QStringList(10'000, QStringLiteral("Pair by colour"));
    QTest::newRow("10,000 criteria") << a << "criteria" << answerlimits::criteria << false;
    a = plain;
    a.blocked =
        QList<GenBlockedAsk>(10'000, GenBlockedAsk{QStringLiteral("Weather"), QStringLiteral("No data."),
                                                   QStringLiteral("Use seasons.")});
    QTest::newRow("10,000 blocked asks") << a << "blocked" << answerlimits::blockedAsks << false;
}

void TestRunawayAnswers::runawayAnalysisIsShownAndSavedCut()
{
    QFETCH(GenLensAnalysis, answer);
    QFETCH(QString, field);
    QFETCH(qsizetype, limit);
    QFETCH(bool, timed);
    for (int attempt = 1;; ++attempt) {
        QVERIFY(answerWith(answer.generatedContent()));
        LoopGaps gaps;
        PageHost &host = content()->host();
        QPointer<CreateLensWizard> wizard = new CreateLensWizard(host);
        QVERIFY(host.openSheet(wizard));
        QVERIFY(QTest::qWaitForWindowExposed(wizard));
        auto *editor = wizard->findChild<PromptEditor *>(QStringLiteral("lensWizardPrompt"));
        QVERIFY(editor);
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("one colour a day"));
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(wizard->analysisJob()->phase() != LensAnalysisJob::Phase::Reading, 20'000);
        m_clock->advance(LensAnalysisJob::minimumShowingMs);
        wizard->analysisJob()->tick();
        QCOMPARE(wizard->state().step, WizardStep::Review);
        QAbstractButton *good = nullptr;
        QTRY_VERIFY((good = shownButton(wizard, QStringLiteral("lensWizardLooksGood"))));
        wizard->grab();

        QStringList criteria, asks;
        for (QWidget *row : wizard->findChildren<QWidget *>(QStringLiteral("lensWizardCriterion")))
            criteria << row->accessibleName();
        for (QWidget *row : wizard->findChildren<QWidget *>(QStringLiteral("lensWizardBlocked")))
            asks << row->accessibleName();
        if (field == QLatin1String("criterion"))
            QVERIFY(isCut(criteria.value(0), limit));
        else if (field == QLatin1String("criteria"))
            QCOMPARE(criteria.size(), limit);
        else if (field == QLatin1String("ask"))
            QVERIFY(isCut(asks.value(0), limit));
        else if (field == QLatin1String("blocked"))
            QCOMPARE(asks.size(), limit);

        QTest::mouseClick(good, Qt::LeftButton);
        QAbstractButton *save = nullptr;
        QTRY_VERIFY((save = shownButton(wizard, QStringLiteral("lensWizardSave"))));
        wizard->grab();
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(m_bed->store().customLenses().size(), 1);
        if (!timed)
            break;
        if (lastTry(gaps, attempt)) {
            QVERIFY2(gaps.longest() < longestGapMs, qPrintable(gaps.describe()));
            break;
        }
    }

    const QList<CustomLensPtr> lenses = m_bed->store().customLenses();
    QCOMPARE(lenses.size(), 1);
    if (field == QLatin1String("name"))
        QVERIFY(isCut(lenses.first()->name(), limit));
    else if (field == QLatin1String("tagline"))
        QVERIFY(isCut(lenses.first()->tagline(), limit));
}

QTEST_MAIN(TestRunawayAnswers)
#include "tst_runawayanswers.moc"
