/*
 * Lays out a still page of the waiting views and drives their animation by hand. Two
 * ConsultingView panels in page frames show the step-text panel and the thinking panel, and a
 * ThoughtLines sits on a chat card. Camera buttons appear only as pictures grabbed at build time.
 * play() then feeds both thoughts in chunks while advancing a ManualClock and ticking each view,
 * so one grab catches them mid-stream. main builds, sizes and shows the page before calling play,
 * and grabs it afterwards.
 */
#include "waitingpage.h"

#include "base/clock.h"
#include "views/shared/camerabutton.h"
#include "views/shared/consultingview.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The same muted 12-point caption as main's, without the choice of design.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(12));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Theme::textMuted());
    label->setPalette(p);
    return label;
}

// A page-sized frame around a panel, as a screen would hold it.
class PageFrame : public QWidget
{
public:
    // Wraps a panel in a fixed 520 by 420 frame, and the layout takes the panel as a child. The
    // 1-pixel margins, 2 at the bottom, keep the panel inside the raised surface painted below.
    explicit PageFrame(QWidget *content)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 2);
        layout->addWidget(content);
        setFixedSize(520, 420);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintRaisedSurface(p, QRectF(rect()).adjusted(0, 0, 0, -1), Theme::background(),
                                  Theme::Radius::card);
    }
};

// The chat's live thought: three lines at 13 points on a raised card.
class ChatThought : public QWidget
{
public:
    // Holds the thought lines on a card fixed at 640 wide. The card's height is left to the lines
    // and margins.
    explicit ChatThought(ThoughtLines *lines)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(Theme::Space::l, Theme::Space::m, Theme::Space::l, Theme::Space::m);
        layout->addWidget(lines);
        setFixedWidth(640);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintRaisedSurface(p, QRectF(rect()).adjusted(0, 0, 0, -1), Theme::surface(),
                                  Theme::Radius::card);
    }
};

// Three step texts per panel: m_steps shows the photo steps and m_thinking the lens steps.
const QStringList photoSteps = {QStringLiteral("Looking at the piece…"),
                                QStringLiteral("Reading its colours…"), QStringLiteral("Naming it…")};
const QStringList lensSteps = {QStringLiteral("Reading your closet…"), QStringLiteral("Choosing pieces…"),
                               QStringLiteral("Building the result…")};

// The text ends mid-sentence, so even in full it reads as a thought still being written.
const QString lensThought =
    QStringLiteral("The brief asks for a warm evening look that still reads relaxed.\n"
                   "Start from the camel coat: it anchors the earthy side of the closet.\n"
                   "The rust knit and the cream trousers pick up its undertone without competing.\n"
                   "Leave the cobalt shirt out here; next to camel it pulls the whole look cold.\n"
                   "A denim layer could bridge the two if the evening turns cooler, but");

const QString chatThought =
    QStringLiteral("They want something for a gallery opening on Friday.\n"
                   "g3f9a is the black wide-leg trouser; it goes with almost everything they own.\n"
                   "The honey cardigan would soften it, or the ivory shirt for a cleaner line.\n"
                   "Check whether they have shoes that are not trainers before suggesting");

} // namespace

WaitingPage::WaitingPage()
{
    setObjectName(QStringLiteral("galleryWaitingPage"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::Space::xl, Theme::Space::xl, Theme::Space::xl, Theme::Space::xl);
    column->setSpacing(Theme::Space::m);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(Theme::Space::xl);
    grid->setVerticalSpacing(Theme::Space::s);
    grid->addWidget(caption(QStringLiteral("Waiting panel: step text, peach, no cancel")), 0, 0);
    m_steps = new ConsultingView(QStringLiteral("Reading your photo"), photoSteps, Tone::Peach,
                                 QStringLiteral("camera.viewfinder"));
    grid->addWidget(new PageFrame(m_steps), 1, 0);
    grid->addWidget(caption(QStringLiteral("Waiting panel: thought streaming in, sage, with Cancel")), 0, 1);
    // Unlike m_steps, this panel gets a further empty list, false and a do-nothing callback; its
    // caption calls it the panel with Cancel.
    m_thinking = new ConsultingView(QStringLiteral("Running The Colorist"), lensSteps, Tone::Sage,
                                    QStringLiteral("sparkles"), {}, false, [] {});
    grid->addWidget(new PageFrame(m_thinking), 1, 1);
    column->addLayout(grid);

    column->addWidget(caption(QStringLiteral("Thought lines mid-stream: three rows at 13 points")));
    // It starts with no text, and play() feeds it chatThought.
    m_chat = new ThoughtLines({}, 3, 13, 140);
    auto *lower = new QHBoxLayout;
    lower->setSpacing(Theme::Space::xl);
    lower->addWidget(new ChatThought(m_chat), 0, Qt::AlignTop);

    // The camera buttons hide themselves without a camera: draw them anyway.
    auto *cameras = new QVBoxLayout;
    cameras->setSpacing(Theme::Space::s);
    cameras->addWidget(caption(QStringLiteral("Camera button, with and without its text")));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Space::s);
    for (const QString &text : {QStringLiteral("Take with camera"), QString()}) {
        // Each button lasts one pass only. It is grabbed into a pixmap that the label keeps, and
        // the empty text gives the version without words.
        CameraButton button(text, QStringLiteral("camera"), [](const QString &) {});
        button.resize(button.sizeHint());
        auto *shot = new QLabel;
        shot->setPixmap(button.grab());
        buttons->addWidget(shot);
    }
    buttons->addStretch();
    cameras->addLayout(buttons);
    lower->addLayout(cameras);
    lower->addStretch();
    column->addLayout(lower);
    column->addStretch();
}

// Feeds both thoughts 23 characters at a time, with end running 0, 23, 46 and on up to
// lensThought's length. left() returns the whole string once end passes its size. After each chunk
// the clock moves 160 and every animated view ticks. The last chunk can stop short of the end, so
// the full texts are set after the loop. Eight more ticks, 400 apart, then let the views move on
// with the full text.
void WaitingPage::play(ManualClock &clock)
{
    // The text grows piece by piece, as a stream delivers it.
    for (qsizetype end = 0; end <= lensThought.size(); end += 23) {
        m_thinking->setThought(lensThought.left(end), true);
        m_chat->setText(chatThought.left(end));
        clock.advance(160);
        m_steps->tick();
        m_thinking->tick();
        // m_thinking's lines are looked up on each pass and ticked only when it has them.
        if (ThoughtLines *lines = m_thinking->thoughtLines())
            lines->tick();
        m_chat->tick();
    }
    m_thinking->setThought(lensThought, true);
    m_chat->setText(chatThought);
    for (int i = 0; i < 8; ++i) {
        clock.advance(400);
        m_steps->tick();
        m_thinking->thoughtLines()->tick();
        m_chat->tick();
    }
}
