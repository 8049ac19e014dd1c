// Renders the shared views (theme swatches, tones, symbols, garment glyphs
// and art, the logo and the thread) in the light and the dark appearance and
// saves one PNG per appearance. Runs offscreen or on a display:
//
//   threadwell_gallery OUTPUT_DIR
//
// writes OUTPUT_DIR/gallery-light.png and OUTPUT_DIR/gallery-dark.png, the
// controls page as OUTPUT_DIR/controls-light.png and controls-dark.png, and
// the waiting views as OUTPUT_DIR/waiting-light.png and waiting-dark.png.

#include "base/clock.h"
#include "controls.h"
#include "model/garmentcategory.h"
#include "model/imagestore.h"
#include "model/tone.h"
#include "views/shared/flowlayout.h"
#include "views/shared/garmentart.h"
#include "views/shared/garmentglyph.h"
#include "views/shared/garmentoutline.h"
#include "views/shared/hexcolour.h"
#include "views/shared/icons.h"
#include "views/shared/logomark.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"
#include "views/shared/twinenest.h"
#include "waitingpage.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// A 20-point demibold serif heading, in plain text format so the label never reads its text as
// markup.
QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(20, QFont::DemiBold, Theme::Design::Serif));
    return label;
}

// A muted caption: mono captions get 10 points, any other design 12. WindowText is set when the
// label is created, so it keeps the muted colour of whichever appearance was active then.
QLabel *caption(const QString &text, Theme::Design design = Theme::Design::Rounded)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(design == Theme::Design::Mono ? 10 : 12, QFont::Normal, design));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Theme::textMuted());
    label->setPalette(p);
    return label;
}

// A swatch card: a colour chip on a raised surface with its name.
class Swatch : public QWidget
{
public:
    // Fixed at 118 by 64, so the flow layout wraps the cards into even rows. The colour is held by
    // reference and read on each paint; the entries passed in are references returned by Theme
    // functions.
    Swatch(QString name, const ThemeColor &colour) : m_name(std::move(name)), m_colour(colour)
    {
        setFixedSize(118, 64);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The card is inset 1 pixel on three sides and 2 at the bottom. At 118 by 64 the card
        // spans (1, 1) to (117, 62), the chip runs from y 9 to 35, and the name line from 39 to
        // 55, inside the card.
        const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -2);
        Theme::paintRaisedSurface(p, card, Theme::surface(), Theme::Radius::medium);
        const QRectF chip(card.left() + 8, card.top() + 8, card.width() - 16, 26);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(Theme::roundedRect(chip, Theme::Radius::small), m_colour.color());
        // The hairline outline keeps a chip visible when its colour matches the card, as with the
        // surface swatch.
        Theme::strokeInside(p, chip, Theme::Radius::small, Theme::hairline());
        p.setPen(Theme::textSecondary().color());
        p.setFont(Theme::font(11, QFont::Medium));
        p.drawText(QRectF(card.left() + 8, chip.bottom() + 4, card.width() - 16, 16),
                   Qt::AlignLeft | Qt::AlignVCenter, m_name);
    }

private:
    QString m_name;
    // A reference, so the swatch must not outlive the colour it was given.
    const ThemeColor &m_colour;
};

// A tone chip: the tone's tint with its name and a symbol in its deep colour
// and a dot of its mark.
class ToneChip : public QWidget
{
public:
    // Fixed at 132 by 36. The tone supplies the tint, the deep colour and the mark at paint time.
    ToneChip(Tone t, QString symbol) : m_tone(t), m_symbol(std::move(symbol)) { setFixedSize(132, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the outline on whole pixels. The radius is half the height, so
        // the ends are full half-circles: a height of 35 gives a radius of 17.5.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillPath(Theme::roundedRect(r, r.height() / 2), tone::tint(m_tone).color());
        Theme::strokeInside(p, r, r.height() / 2, Theme::hairline());
        // From left to right: the symbol in x 10 to 30, the label in 34 to 104, and the mark's
        // dot. The dot has radius 6 and is centred at r.right() minus 16, which is 115.5 here, so
        // it spans 109.5 to 121.5, clear of the label.
        Icons::paint(p, m_symbol, QRectF(10, 0, 20, r.height()), 13, tone::deep(m_tone));
        p.setPen(tone::deep(m_tone).color());
        p.setFont(Theme::font(12, QFont::DemiBold));
        p.drawText(QRectF(34, 0, 70, r.height()), Qt::AlignLeft | Qt::AlignVCenter, tone::rawValue(m_tone));
        p.setBrush(tone::mark(m_tone).color());
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(r.right() - 16, r.center().y()), 6, 6);
    }

private:
    Tone m_tone;
    QString m_symbol;
};

// Every symbol of the registry with its name under it.
class SymbolCell : public QWidget
{
public:
    // Fixed at 98 by 52, so the flow layout puts the symbols on an even grid.
    explicit SymbolCell(QString name) : m_name(std::move(name)) { setFixedSize(98, 52); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The symbol fills the top 26-pixel band at size 16, and the name sits in the band from y
        // 32 to 48.
        Icons::paint(p, m_name, QRectF(0, 2, width(), 26), 16, Theme::accentDeep());
        p.setPen(Theme::textMuted().color());
        p.setFont(Theme::font(9, QFont::Normal, Theme::Design::Mono));
        p.drawText(QRectF(0, 32, width(), 16), Qt::AlignCenter,
                   QFontMetrics(p.font()).elidedText(m_name, Qt::ElideMiddle, width()));
    }

private:
    QString m_name;
};

// A 360 by 64 card filled with the theme's banner gradient for its rect, with a serif greeting 18
// pixels in from the left.
class Banner : public QWidget
{
public:
    Banner() { setFixedSize(360, 64); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0, 0, 0, -1);
        p.fillPath(Theme::roundedRect(r, Theme::Radius::card), Theme::bannerGradient(r));
        Theme::strokeInside(p, r, Theme::Radius::card, Theme::hairline());
        p.setPen(Theme::ink().light());
        p.setFont(Theme::font(18, QFont::DemiBold, Theme::Design::Serif));
        p.drawText(r.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Good morning"));
    }
};

// Draws a 640 by 480 picture of a striped top, encodes it as PNG in memory and stores it through
// the ImageStore. It returns the name that saveData gives back, and main passes these names on as
// photo keys.
QString makePhoto(const ImageStore &store, const QColor &base, const QColor &stripe)
{
    // A striped knit laid on a table, drawn so the gallery needs no files.
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(0xe9, 0xe2, 0xd6));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body =
        GarmentGlyph::path(GarmentGlyph::outline(GarmentCategory::Tops), QRectF(80, 20, 480, 460));
    p.fillPath(body, base);
    // Clipping to the body keeps the stripes inside the garment. With a step of 36 and 12-pixel
    // bands there are 14 stripes, at y 0, 36, and so on up to 468.
    p.setClipPath(body);
    for (int y = 0; y < 480; y += 36)
        p.fillRect(QRect(0, y, 640, 12), stripe);
    // The painter is ended first, so every stroke is in the image before it is encoded.
    p.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return store.saveData(data);
}

// Builds the main gallery page in one column of a parentless widget that the caller owns. It holds
// a title row with the logo and the twine, then colour swatches, tones with the banner, garments,
// symbols and a line of type samples. Captions take their colour at build time, so main sets the
// appearance before each call.
QWidget *buildPage(PhotoThumbnails &thumbnails, const QStringList &photos)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("galleryPage"));
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Space::xl, Theme::Space::xl, Theme::Space::xl, Theme::Space::xl);
    column->setSpacing(Theme::Space::m);

    auto *title = new QHBoxLayout;
    title->setSpacing(Theme::Space::m);
    title->addWidget(new LogoMark(44));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(heading(QStringLiteral("Threadwell views")));
    titles->addWidget(
        caption(Theme::isDark() ? QStringLiteral("Dark appearance") : QStringLiteral("Light appearance")));
    title->addLayout(titles);
    title->addStretch();
    // The twine gets a fixed 120 by 60 box, pushed to the right end of the title row by the
    // stretch before it.
    auto *twine = new TwineNest;
    twine->setFixedSize(120, 60);
    title->addWidget(twine);
    column->addLayout(title);

    column->addWidget(caption(QStringLiteral("Colours")));
    auto *swatchHost = new QWidget;
    auto *swatches = new FlowLayout(swatchHost, Theme::Space::s);
    // Pointers rather than references, since a QList of pairs cannot hold references. Each one
    // points at the colour a Theme function returns.
    const QList<std::pair<QString, const ThemeColor *>> colours = {
        {QStringLiteral("background"), &Theme::background()},
        {QStringLiteral("surface"), &Theme::surface()},
        {QStringLiteral("inkTint"), &Theme::inkTint()},
        {QStringLiteral("placeholder"), &Theme::placeholder()},
        {QStringLiteral("text"), &Theme::text()},
        {QStringLiteral("textSecondary"), &Theme::textSecondary()},
        {QStringLiteral("textMuted"), &Theme::textMuted()},
        {QStringLiteral("textFaint"), &Theme::textFaint()},
        {QStringLiteral("accent"), &Theme::accent()},
        {QStringLiteral("accentDeep"), &Theme::accentDeep()},
        {QStringLiteral("accentTint"), &Theme::accentTint()},
        {QStringLiteral("honeyWash"), &Theme::honeyWash()},
        {QStringLiteral("peachWash"), &Theme::peachWash()},
        {QStringLiteral("peachStrong"), &Theme::peachStrong()},
        {QStringLiteral("danger"), &Theme::danger()},
        {QStringLiteral("dangerTint"), &Theme::dangerTint()},
        {QStringLiteral("glyphTile"), &Theme::glyphTile()},
        {QStringLiteral("logoTile"), &Theme::logoTile()},
        {QStringLiteral("terracotta"), &Theme::terracotta()},
        {QStringLiteral("hairlineStrong"), &Theme::hairlineStrong()},
    };
    for (const auto &[name, colour] : colours)
        swatches->addWidget(new Swatch(name, *colour));
    column->addWidget(swatchHost);

    column->addWidget(caption(QStringLiteral("Tones")));
    auto *toneRow = new QHBoxLayout;
    toneRow->setSpacing(Theme::Space::s);
    const QStringList toneSymbols = {QStringLiteral("swatchpalette"), QStringLiteral("paintpalette"),
                                     QStringLiteral("square.stack"), QStringLiteral("cloud.sun"),
                                     QStringLiteral("scissors")};
    // Each tone takes the symbol at its own index, so toneSymbols needs at least as many entries
    // as tone::all() has tones.
    for (qsizetype i = 0; i < tone::all().size(); ++i)
        toneRow->addWidget(new ToneChip(tone::all().at(i), toneSymbols.at(i)));
    toneRow->addSpacing(Theme::Space::l);
    toneRow->addWidget(new Banner);
    toneRow->addStretch();
    column->addLayout(toneRow);

    column->addWidget(caption(QStringLiteral("Garments: glyphs, art with and without a photo, outlines")));
    auto *garments = new QHBoxLayout;
    garments->setSpacing(Theme::Space::m);
    const QList<std::pair<GarmentCategory, QStringList>> pieces = {
        {GarmentCategory::Tops,
         {QStringLiteral("#f5f0e6"), QStringLiteral("#6a8bab"), QStringLiteral("#d98a67")}},
        {GarmentCategory::Bottoms, {QStringLiteral("#33475c"), QStringLiteral("#c9b38a")}},
        {GarmentCategory::Outer, {QStringLiteral("#b0895c")}},
        {GarmentCategory::Dresses,
         {QStringLiteral("#d98a67"), QStringLiteral("#fdfaf2"), QStringLiteral("#2a2620"),
          QStringLiteral("#6f8a4e")}},
    };
    // One glyph per category, each with its own list, so the four glyphs carry from one to four
    // colours.
    for (const auto &[category, colors] : pieces)
        garments->addWidget(new GarmentGlyph(category, colors, 96, Theme::Radius::card));
    // One art tile per saved photo, each with the shared cache, so its photo can be decoded before
    // the shot.
    for (const QString &photo : photos) {
        auto *art =
            new GarmentArt(GarmentArt::Content{GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, photo}, 96,
                           Theme::Radius::card);
        art->setThumbnails(&thumbnails);
        garments->addWidget(art);
    }
    // The art named noPhoto has its own fixed file name and the shared cache, and stands for the
    // caption's "without a photo" case.
    auto *noPhoto =
        new GarmentArt(GarmentArt::Content{GarmentCategory::Outer,
                                           {QStringLiteral("#527393")},
                                           QStringLiteral("00000000-0000-4000-8000-000000000000.jpg")},
                       96, Theme::Radius::card);
    noPhoto->setThumbnails(&thumbnails);
    garments->addWidget(noPhoto);
    // One outline per category at 40 by 40, aligned to the bottom of the row so they sit level
    // with the bottom of the art.
    for (GarmentCategory c : garmentcategory::all()) {
        auto *outline = new GarmentOutline(c, Theme::textSecondary());
        outline->setFixedSize(40, 40);
        garments->addWidget(outline, 0, Qt::AlignBottom);
    }
    garments->addStretch();
    column->addLayout(garments);

    column->addWidget(caption(QStringLiteral("Symbols")));
    auto *symbolHost = new QWidget;
    auto *symbols = new FlowLayout(symbolHost, Theme::Space::xs);
    for (const QString &name : Icons::names())
        symbols->addWidget(new SymbolCell(name));
    // A name outside the registry goes last, so the page also shows how Icons::paint draws a name
    // it does not know.
    symbols->addWidget(new SymbolCell(QStringLiteral("not.a.symbol")));
    column->addWidget(symbolHost);

    auto *type = new QHBoxLayout;
    type->setSpacing(Theme::Space::l);
    // Type samples: a 32-point serif title, 14-point body text and a mono caption.
    auto *serif = new QLabel(QStringLiteral("Your closet"));
    serif->setFont(Theme::font(32, QFont::DemiBold, Theme::Design::Serif));
    type->addWidget(serif);
    auto *body = new QLabel(QStringLiteral("A linen shirt in sage, worn most Sundays."));
    body->setFont(Theme::font(14));
    type->addWidget(body);
    type->addWidget(caption(QStringLiteral("g3f9a · 12 pieces"), Theme::Design::Mono));
    type->addStretch();
    column->addLayout(type);
    column->addStretch();
    return page;
}

} // namespace

// Writes six pictures, printing each path once it is saved: the gallery and controls pages in each
// appearance, then the waiting page in each. Returns 2 without an output directory, and 1 when the
// directory cannot be made or a picture cannot be written. Files written before a failure remain.
int main(int argc, char *argv[])
{
    // QApplication comes first, since the widgets and fonts used below need it.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: threadwell_gallery OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the directory already exists, so a rerun writes over earlier
    // pictures.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // The thread shows drawn in full on a still picture.
    Theme::setReducedMotion(true);

    // The photos live in a temporary directory that is removed when main returns, so a run leaves
    // only its pictures in OUTPUT_DIR.
    QTemporaryDir photos;
    const ImageStore store(photos.filePath(QStringLiteral("images")));
    // One thumbnail cache serves both pages in both appearances.
    PhotoThumbnails thumbnails(store);
    // Two striped photos in different colour pairs. Their stored names feed the art tiles and the
    // shirt tile.
    const QStringList names = {makePhoto(store, QColor(0x52, 0x73, 0x93), QColor(0xf5, 0xf0, 0xe6)),
                               makePhoto(store, QColor(0xd9, 0x8a, 0x67), QColor(0x8c, 0x4e, 0x34))};

    for (const auto &[appearance, file] :
         {std::pair{AppAppearance::Light, QStringLiteral("gallery-light.png")},
          std::pair{AppAppearance::Dark, QStringLiteral("gallery-dark.png")}}) {
        // The appearance is set before anything is built, since captions fix their palette and
        // titles their text when they are created.
        Theme::setAppearance(appearance);
        std::unique_ptr<QWidget> page(buildPage(thumbnails, names));
        // The page first takes its hinted height at 1120 wide. If its layout then reports a height
        // for that width, as wrapping flow rows may, that height replaces it. heightForWidth
        // answers -1 when there is no such height, and then the hint stays.
        page->resize(1120, page->sizeHint().height());
        page->resize(1120,
                     page->heightForWidth(1120) > 0 ? page->heightForWidth(1120) : page->sizeHint().height());
        // Showing the page lays it out before the first grab.
        page->show();
        // First paint asks for the photos; paint again once they are decoded.
        page->grab();
        // waitForIdle lets the thumbnail work finish, and processEvents then delivers its results,
        // so the second grab paints the photos.
        thumbnails.waitForIdle();
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        const QString path = QDir(out).filePath(file);
        // A failed save ends the run with status 1.
        if (!shot.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));

        // The unique_ptr takes the parentless page, and the toast with it as a child, freeing both
        // at the end of this appearance's pass.
        ControlsPage controls = buildControlsPage(thumbnails, names);
        std::unique_ptr<QWidget> controlsPage(controls.page);
        // The controls page uses only its hinted height.
        controlsPage->resize(1120, controlsPage->sizeHint().height());
        controlsPage->show();
        // The same warm-up as above: a first grab asks for the tile photos, then the cache is
        // waited on and its results delivered before the staged shot.
        controlsPage->grab();
        thumbnails.waitForIdle();
        QCoreApplication::processEvents();
        const QString controlsPath =
            QDir(out).filePath(appearance == AppAppearance::Light ? QStringLiteral("controls-light.png")
                                                                  : QStringLiteral("controls-dark.png"));
        // shootControlsPage stages focus, hover, toast and picker on the shown page and returns
        // the combined picture.
        if (!shootControlsPage(controls).save(controlsPath)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(controlsPath));
            return 1;
        }
        std::printf("%s\n", qPrintable(controlsPath));
    }

    // The waiting views on a hand-moved clock, so the thought lines stand
    // mid-stream.
    for (const auto &[appearance, file] :
         {std::pair{AppAppearance::Light, QStringLiteral("waiting-light.png")},
          std::pair{AppAppearance::Dark, QStringLiteral("waiting-dark.png")}}) {
        // Set before WaitingPage is built, for the same reason as above.
        Theme::setAppearance(appearance);
        // Each appearance gets a fresh manual clock, held by a ScopedClock for this pass only, so
        // both pictures begin from a newly made clock.
        ManualClock clock;
        ScopedClock scoped(&clock);
        WaitingPage page;
        // The page is sized to its hint and shown before play, so the views have their geometry
        // when the ticks run.
        page.resize(page.sizeHint());
        page.show();
        page.play(clock);
        QCoreApplication::processEvents();
        const QString path = QDir(out).filePath(file);
        if (!page.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
