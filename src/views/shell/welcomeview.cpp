/*
 * Builds the welcome page: a scrolling, width-capped column with an animated banner, the logo and
 * name, a greeting that depends on the closet count, and four numbered steps, each a rail with a
 * section badge beside a card of text, chips and buttons. The banner runs one animation of elapsed
 * milliseconds from 0 to threadMs; threadProgress trims the dashed thread by it and tileProgress
 * staggers each tile's fade, rise and tilt by its own delay. Buttons and chip links only call the
 * page host. syncCounts reruns on piecesChanged so the greeting and button labels track the closet
 * size.
 */
#include "views/shell/welcomeview.h"

#include "model/lens.h"
#include "views/shared/chip.h"
#include "views/shared/eyebrow.h"
#include "views/shared/flowlayout.h"
#include "views/shared/garmentoutline.h"
#include "views/shared/glassbutton.h"
#include "views/shared/icons.h"
#include "views/shared/logomark.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"
#include "views/shell/welcomelayout.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr qreal bannerRadius = Theme::Radius::large;
constexpr qreal tileRadius = Theme::Radius::card;
constexpr qreal tileRise = 16;
constexpr int contentMaxWidth = 900;
constexpr qreal threadWidth = 1.6;
// The thread keeps its own colour in both appearances.
constexpr QRgb threadColour = 0x8c4e34;

// Each tile fill maps to one theme colour; the final return covers any value outside the listed
// cases.
const ThemeColor &tileFill(welcome::TileFill fill)
{
    switch (fill) {
    case welcome::TileFill::SageMark:
        return Theme::sageMark();
    case welcome::TileFill::Denim:
        return Theme::denim();
    case welcome::TileFill::Rose:
        return Theme::rose();
    case welcome::TileFill::GlyphTile:
        return Theme::glyphTile();
    case welcome::TileFill::Honey:
        return Theme::honey();
    case welcome::TileFill::TileSage:
        return Theme::tileSage();
    case welcome::TileFill::Terracotta:
        return Theme::terracotta();
    }
    return Theme::glyphTile();
}

// The first `fraction` of a path's length, as a path of line segments.
QPainterPath trimmed(const QPainterPath &path, qreal fraction)
{
    // The ends take no walk: a full fraction returns the path itself and none returns an empty
    // path.
    if (fraction >= 1)
        return path;
    QPainterPath out;
    if (fraction <= 0)
        return out;
    // Works on the flattened subpaths: first sums every segment's length, then walks the segments
    // again spending fraction of that total, cutting the segment where the budget runs out; e.g.
    // segments of 30 and 70 at fraction 0.5 keep the first whole and 20 of the second.
    const QList<QPolygonF> polys = path.toSubpathPolygons();
    qreal total = 0;
    for (const QPolygonF &poly : polys)
        for (qsizetype i = 1; i < poly.size(); ++i)
            total += QLineF(poly[i - 1], poly[i]).length();
    qreal left = total * fraction;
    for (const QPolygonF &poly : polys) {
        // An empty polygon has no first point to move to, so it is skipped.
        if (poly.isEmpty())
            continue;
        out.moveTo(poly.first());
        for (qsizetype i = 1; i < poly.size(); ++i) {
            const QLineF seg(poly[i - 1], poly[i]);
            if (seg.length() >= left) {
                // The ternary avoids dividing by zero on a zero-length segment, ending at its
                // start.
                out.lineTo(seg.pointAt(seg.length() > 0 ? left / seg.length() : 0));
                return out;
            }
            left -= seg.length();
            out.lineTo(poly[i]);
        }
    }
    // Reached only when rounding leaves budget after the last segment; the whole flattened path is
    // returned.
    return out;
}

// The rail beside a step card: the section's badge and, unless it is the
// last step, the line down to the next badge.
class StepRail : public QWidget
{
public:
    static constexpr int badge = 44;

    StepRail(AppSection section, Tone tone, bool isLast, QWidget *parent)
        : QWidget(parent), m_section(section), m_tone(tone), m_isLast(isLast)
    {
        // Fixed to the badge's width; the height follows the step beside it, which sets how long
        // the connecting line is.
        setFixedWidth(badge);
        setMinimumHeight(badge);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF b(0, 0, badge, badge);
        p.setPen(Qt::NoPen);
        p.setBrush(tone::tint(m_tone).color());
        p.drawPath(Theme::roundedRect(b, Theme::Radius::small));
        Theme::strokeInside(p, b, Theme::Radius::small, Theme::hairline().color());
        Icons::paint(p, appsection::icon(m_section), b, 18, tone::deep(m_tone).color());
        if (!m_isLast) {
            const qreal w = 1.5;
            // The line starts a small gap below the badge and ends the same gap above the rail's
            // bottom, just before the next step's badge.
            const QRectF line(badge / 2.0 - w / 2, badge + Theme::Space::xsPlus, w,
                              height() - badge - 2 * Theme::Space::xsPlus);
            // A rail too short for both gaps draws no line.
            if (line.height() > 0) {
                p.setBrush(Theme::hairlineStrong().color());
                p.drawRoundedRect(line, w / 2, w / 2);
            }
        }
    }

private:
    AppSection m_section;
    Tone m_tone;
    bool m_isLast;
};

// The card of a step on its raised surface.
class StepCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintRaisedSurface(p, QRectF(rect()).adjusted(0, 0, 0, -1), Theme::surface().color(),
                                  Theme::Radius::card);
    }
};

// A chip's text, optional tone and optional action; chips without an action are shown but not
// clickable.
struct StepChipSpec
{
    QString text;
    std::optional<Tone> tone;
    // A chip with an action is a button that runs it.
    std::function<void()> action = {};
};

// A chip that opens something: the chip itself, with the keyboard's focus
// ring around it; Return and Space press it too.
class ChipLink : public QAbstractButton
{
public:
    ChipLink(const StepChipSpec &spec, bool dashed, QWidget *parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(spec.text);
        m_chip = new Chip(spec.text, spec.tone, dashed, this);
        m_chip->setObjectName(QStringLiteral("stepChip"));
        // Mouse events pass through the chip to this button, so the button's clicked signal runs
        // the action.
        m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Room around the chip for the focus ring.
        m_chip->setGeometry(QRect(QPoint(ring, ring), m_chip->sizeHint()));
        // Fixed to the chip plus ring points on each side; e.g. a 60 by 24 chip makes a 66 by 30
        // button.
        setFixedSize(m_chip->sizeHint() + QSize(2 * ring, 2 * ring));
        connect(this, &QAbstractButton::clicked, this, spec.action);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Without focus there is nothing of its own to paint; the child chip draws itself.
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintFocusRing(p, QRectF(rect()), height() / 2.0);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter click here; Space and other keys go to the base button.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    static constexpr int ring = 3;
    Chip *m_chip;
};

// One numbered step: rail and card. `actions` are laid out in the card's last row.
QWidget *makeStep(int number, AppSection section, Tone tone, bool isLast, const QString &title,
                  const QString &text, const QList<StepChipSpec> &chips, bool dashedChips,
                  const QList<QWidget *> &actions, QWidget *parent)
{
    auto *step = new QWidget(parent);
    step->setObjectName(QStringLiteral("welcomeStep%1").arg(number));
    // A fixed vertical policy keeps each step at its hinted height so the steps column does not
    // stretch cards apart.
    step->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(step);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Space::lPlus);
    auto *rail = new StepRail(section, tone, isLast, step);
    // The empty name leaves the badge rail unnamed for screen readers; the eyebrow already names
    // the step and section.
    rail->setAccessibleName(QString());
    row->addWidget(rail);

    auto *cardColumn = new QVBoxLayout;
    // The bottom gap under every card but the last is the space the rail's line crosses down to
    // the next badge.
    cardColumn->setContentsMargins(0, 0, 0, isLast ? 0 : Theme::Space::l);
    auto *card = new StepCard(step);
    card->setObjectName(QStringLiteral("welcomeStepCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(Theme::Space::lPlus, Theme::Space::lPlus, Theme::Space::lPlus,
                               Theme::Space::lPlus);
    column->setSpacing(Theme::Space::sPlus);
    auto *eyebrow = new Eyebrow(QStringLiteral("Step %1 \u00b7 ").arg(number) + appsection::title(section),
                                tone::deep(tone), card);
    eyebrow->setObjectName(QStringLiteral("stepEyebrow"));
    column->addWidget(eyebrow);
    QFont titleFont = Theme::font(Theme::Text::title);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    auto *heading = new TextBlock(title, titleFont, Theme::text(), card);
    heading->setObjectName(QStringLiteral("stepTitle"));
    column->addWidget(heading);
    auto *body = new TextBlock(text, Theme::font(Theme::Text::callout), Theme::textSecondary(), card);
    body->setObjectName(QStringLiteral("stepText"));
    body->setExtraLineSpacing(Theme::Space::xs);
    body->setMaximumTextWidth(620);
    column->addWidget(body);
    if (!chips.isEmpty()) {
        auto *chipBox = new QWidget(card);
        chipBox->setObjectName(QStringLiteral("stepChips"));
        auto *flow = new FlowLayout(chipBox, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const StepChipSpec &chip : chips) {
            // Chips with an action become focusable ChipLinks; the rest are plain chips.
            if (chip.action) {
                auto *link = new ChipLink(chip, dashedChips, chipBox);
                link->setObjectName(QStringLiteral("stepChipLink"));
                flow->addWidget(link);
                continue;
            }
            auto *capsule = new Chip(chip.text, chip.tone, dashedChips, chipBox);
            capsule->setObjectName(QStringLiteral("stepChip"));
            flow->addWidget(capsule);
        }
        column->addWidget(chipBox);
    }
    auto *actionRow = new QHBoxLayout;
    actionRow->setContentsMargins(0, Theme::Space::xs, 0, 0);
    actionRow->setSpacing(Theme::Space::sPlus);
    for (QWidget *action : actions) {
        // The caller creates action widgets without a parent; reparenting to the card gives the
        // card ownership of them.
        action->setParent(card);
        actionRow->addWidget(action, 0, Qt::AlignVCenter);
    }
    actionRow->addStretch(1);
    column->addLayout(actionRow);
    cardColumn->addWidget(card);
    row->addLayout(cardColumn, 1);
    return step;
}

} // namespace

WelcomeBanner::WelcomeBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeBanner"));
    setAccessibleName(QString()); // decoration only
    setFixedHeight(bannerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Elapsed milliseconds run linearly from 0 to threadMs; the easing is applied later,
    // separately for the thread and for each tile.
    m_entrance.setStartValue(0);
    m_entrance.setEndValue(threadMs);
    m_entrance.setDuration(threadMs);
    connect(&m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_elapsedMs = value.toInt();
        update();
    });
}

// Preferred width 700 but, with the minimum of 0 below, the banner narrows with the column while
// its height stays fixed.
QSize WelcomeBanner::sizeHint() const
{
    return QSize(700, bannerHeight);
}

QSize WelcomeBanner::minimumSizeHint() const
{
    return QSize(0, bannerHeight);
}

void WelcomeBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A non-negative m_elapsedMs means the entrance has started or finished, so a later show does
    // not replay it.
    if (m_elapsedMs >= 0)
        return;
    if (Theme::reducedMotion()) {
        // Reduced motion jumps straight to the settled frame with no animation.
        m_elapsedMs = threadMs;
        update();
        return;
    }
    m_elapsedMs = 0;
    m_entrance.start();
}

qreal WelcomeBanner::threadProgress() const
{
    if (m_elapsedMs < 0)
        return 0;
    // E.g. halfway through threadMs, OutCubic gives 1 - 0.5^3 = 0.875 of the thread drawn.
    return QEasingCurve(QEasingCurve::OutCubic)
        .valueForProgress(qBound(0.0, m_elapsedMs / qreal(threadMs), 1.0));
}

qreal WelcomeBanner::tileProgress(int index) const
{
    if (m_elapsedMs < 0)
        return 0;
    // Once the thread is done every tile is fully in, whatever its delay.
    if (m_elapsedMs >= threadMs)
        return 1;
    const Theme::Motion motion = Theme::motion();
    // Each tile starts after its own delay and runs for the theme's motion duration; before the
    // delay t is negative, clamps to 0, and the tile is skipped in paint.
    const qreal t = (m_elapsedMs - welcome::tileDelayMs(index)) / qreal(motion.durationMs);
    return motion.curve.valueForProgress(qBound(0.0, t, 1.0));
}

bool WelcomeBanner::isSettled() const
{
    // True from the end of the animation, or at once under reduced motion, since both set the
    // elapsed time to threadMs.
    return m_elapsedMs >= threadMs;
}

void WelcomeBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(2, 1, -2, -9); // room for the shadow
    const QPainterPath shape = Theme::roundedRect(outer, bannerRadius);

    // Shadow ink at 0.12, 4 points down, softened over a few rings.
    p.setPen(Qt::NoPen);
    // Four rings, each one point wider, all at low alpha, overlap so the shadow is darkest at its
    // core and fades outwards.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(Theme::shadowInk().at(0.03));
        p.drawPath(Theme::roundedRect(outer.translated(0, 4).adjusted(-i, -i + 1, i, i), bannerRadius + i));
    }
    p.setBrush(Theme::bannerGradient(outer));
    p.drawPath(shape);

    p.save();
    p.setClipPath(shape);
    p.translate(outer.topLeft());
    const QSizeF size = outer.size();

    QColor thread = QColor::fromRgb(threadColour);
    thread.setAlphaF(0.75);
    QPen pen(thread, threadWidth, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt measures dashes in pen widths.
    pen.setDashPattern({2.5 / threadWidth, 6 / threadWidth});
    pen.setDashOffset(0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Only the first threadProgress of the thread's length is stroked, so the thread draws itself
    // in as the entrance runs.
    p.drawPath(trimmed(welcome::threadPath(size), threadProgress()));

    const QList<welcome::Tile> &tiles = welcome::tiles();
    // Placement is read with the same index as tiles(), one entry per tile.
    const QList<welcome::PlacedTile> placed = welcome::placeTiles(size);
    for (int i = 0; i < tiles.size(); ++i) {
        const qreal in = tileProgress(i);
        if (in <= 0)
            continue;
        const qreal s = placed[i].size;
        p.save();
        p.setOpacity(qBound(0.0, in, 1.0));
        // A tile rises tileRise points into its anchor and turns to its full tilt as it comes in;
        // e.g. at in = 0.5 it sits 8 points low at half its tilt.
        p.translate(placed[i].anchor + QPointF(0, tileRise * (1 - in)));
        p.rotate(tiles[i].tilt * in);
        // Centred on the anchor, 1.3 times as tall as it is wide.
        const QRectF tile(-s / 2, -1.3 * s / 2, s, 1.3 * s);
        // Shadow ink at 0.2, 6 points down.
        p.setPen(Qt::NoPen);
        // Three rings, two points apart, each at low alpha, soften the shadow below the tile.
        for (int k = 0; k < 3; ++k) {
            p.setBrush(Theme::shadowInk().at(0.06));
            p.drawPath(Theme::roundedRect(tile.translated(0, 6).adjusted(-k * 2, -k * 2, k * 2, k * 2),
                                          tileRadius + k * 2));
        }
        p.setBrush(tileFill(tiles[i].fill).color());
        p.drawPath(Theme::roundedRect(tile, tileRadius));
        // The garment outline is a square 62 percent of the tile's width, centred on the anchor.
        const qreal o = 0.62 * s;
        GarmentOutline::paint(p, QRectF(-o / 2, -o / 2, o, o), tiles[i].category, Theme::shadowInk().at(0.5));
        p.restore();
    }
    p.restore();
    // Stroked after the clip is restored so the hairline around the edge is drawn whole.
    Theme::strokeInside(p, outer, bannerRadius, Theme::hairline().color());
}

WelcomeView::WelcomeView(PageHost &host, QWidget *parent)
    : ShellPage(QStringLiteral("Welcome"), parent), m_host(host)
{
    setObjectName(QStringLiteral("welcomePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("welcomeScroll"));
    // Resizable so the canvas takes the viewport's width and the body can centre inside it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(Theme::Space::xxxl, Theme::Space::xl, Theme::Space::xxxl, Theme::Space::xxxl);
    auto *body = new QWidget(canvas);
    // The body stops growing at contentMaxWidth and is centred, top-aligned, in wider windows.
    body->setMaximumWidth(contentMaxWidth);
    centre->addWidget(body, 1, Qt::AlignTop | Qt::AlignHCenter);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Space::xlPlus);

    m_banner = new WelcomeBanner(body);
    column->addWidget(m_banner);

    auto *header = new QHBoxLayout;
    header->setSpacing(Theme::Space::l);
    header->addWidget(new LogoMark(56, body), 0, Qt::AlignVCenter);
    QFont nameFont = Theme::font(Theme::Text::display);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    auto *name = new TextBlock(QStringLiteral("Threadwell"), nameFont, Theme::text(), body);
    name->setSingleLine(true);
    name->setObjectName(QStringLiteral("welcomeName"));
    header->addWidget(name, 0, Qt::AlignVCenter);
    header->addStretch(1);
    column->addLayout(header);

    auto *intro = new QVBoxLayout;
    intro->setContentsMargins(0, Theme::Space::xs, 0, 0);
    intro->setSpacing(Theme::Space::xs);
    intro->addWidget(new Eyebrow(QStringLiteral("Where to start"), Theme::textMuted(), body));
    m_greeting = new TextBlock(QString(), Theme::font(Theme::Text::callout), Theme::textSecondary(), body);
    m_greeting->setObjectName(QStringLiteral("welcomeGreeting"));
    intro->addWidget(m_greeting);
    column->addLayout(intro);

    // Step 1's actions: add, open the closet (with pieces only), and the shortcut.
    m_add = new GlassButton(QString(), Theme::accent());
    m_add->setObjectName(QStringLiteral("welcomeAdd"));
    // The host is the connection's context, so the lambda is disconnected if the host is destroyed
    // first.
    connect(m_add, &QAbstractButton::clicked, &host, [&host] { host.showAdd(); });
    m_openCloset = new GlassButton(QString());
    m_openCloset->setObjectName(QStringLiteral("welcomeOpenCloset"));
    connect(m_openCloset, &QAbstractButton::clicked, &host, [&host] { host.setSection(AppSection::Closet); });
    // The shortcut is shown in the platform's native text for the key sequence.
    auto *shortcut = new TextBlock(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText),
                                   Theme::font(Theme::Text::mono), Theme::textFaint());
    shortcut->setSingleLine(true);
    shortcut->setObjectName(QStringLiteral("welcomeShortcut"));

    auto opener = [&host](const QString &label, const QString &objectName, AppSection section) {
        auto *button = new GlassButton(label);
        button->setObjectName(objectName);
        QObject::connect(button, &QAbstractButton::clicked, &host,
                         [&host, section] { host.setSection(section); });
        return button;
    };

    QList<StepChipSpec> lensChips;
    // Each lens chip opens its lens's page over the lens list.
    for (const Lens &lens : Lens::builtIns())
        lensChips.append({lens.name, lens.tone, [&host, lens] {
                              host.setSection(AppSection::Lenses);
                              host.navigator()->push(Route::lensIntro(lens, false));
                          }});

    auto *steps = new QVBoxLayout;
    // No spacing between steps: the gap is each card's bottom margin, so a rail's line runs
    // straight into the next badge.
    steps->setSpacing(0);
    steps->addWidget(makeStep(
        1, AppSection::Closet, Tone::Peach, false, QStringLiteral("Add your pieces"),
        QStringLiteral("Add what you own, one piece at a time. Start from a photo and Threadwell reads the "
                       "colour, category and fabric for you to confirm \u2014 or type it in yourself."),
        {}, false, {m_add, m_openCloset, shortcut}, body));
    steps->addWidget(makeStep(
        2, AppSection::Tags, Tone::Sage, false, QStringLiteral("Tag pieces in your own words"),
        QStringLiteral(
            "Open a piece and add tags in your own words. Then select one or more tags to show only "
            "the pieces that have them."),
        {{QStringLiteral("everyday"), std::nullopt},
         {QStringLiteral("cozy"), std::nullopt},
         {QStringLiteral("office"), std::nullopt}},
        false,
        {opener(QStringLiteral("Browse by tag"), QStringLiteral("welcomeBrowseTags"), AppSection::Tags)},
        body));
    steps->addWidget(makeStep(
        3, AppSection::Lenses, Tone::Denim, false, QStringLiteral("Run a lens"),
        QStringLiteral(
            "Each lens reads the same pieces a different way: colour harmony, editing down, a capsule "
            "set, an outfit for an occasion. You can also create a lens of your own."),
        lensChips, false,
        {opener(QStringLiteral("Pick a lens"), QStringLiteral("welcomePickLens"), AppSection::Lenses)},
        body));
    steps->addWidget(makeStep(
        4, AppSection::Chat, Tone::Honey, true, QStringLiteral("Use chat"),
        QStringLiteral(
            "Describe a piece or paste the link you bought it from, and chat drafts it for you to "
            "check. Ask what you already own, change a tag, or ask for an outfit. A piece is saved "
            "only after you ask."),
        {{QStringLiteral("Do I already own a cream coat?"), std::nullopt},
         {QStringLiteral("Tag everything linen \u201csummer\u201d"), std::nullopt}},
        true, {opener(QStringLiteral("Start a chat"), QStringLiteral("welcomeStartChat"), AppSection::Chat)},
        body));
    column->addLayout(steps);
    column->addStretch(1);

    scroll->setWidget(canvas);
    // Counts follow the host's piece changes; the first call fills the greeting and labels that
    // start empty.
    connect(&host, &PageHost::piecesChanged, this, &WelcomeView::syncCounts);
    syncCounts();
}

void WelcomeView::syncCounts()
{
    // Only closet pieces are counted, the same count the sidebar row shows.
    const qsizetype pieces = m_host.closetPieces().size();
    m_greeting->setText(welcome::greeting(pieces));
    m_add->setLabel(welcome::addButtonTitle(pieces));
    m_openCloset->setLabel(welcome::openClosetTitle(pieces));
    m_openCloset->setVisible(pieces > 0);
}
