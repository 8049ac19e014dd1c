#include "views/chat/chatcomposer.h"

#include "chat/chatengine.h"
#include "model/modelsettings.h"
#include "stylist/stylistservice.h"
#include "views/chat/composerrules.h"
#include "views/chat/photointake.h"
#include "views/shared/camerabutton.h"
#include "views/shared/focusring.h"
#include "views/shared/glassbutton.h"
#include "views/shared/icons.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int fieldPadAcross = Theme::Space::s;
constexpr int fieldPadUpDown = Theme::Space::xsPlus;
constexpr qreal tileRadius = Theme::Radius::control;
constexpr int removeSide = 18;
constexpr int removeShift = Theme::Space::xsPlus;
constexpr int panelInset = Theme::Space::sPlus;
constexpr qreal panelRadius = Theme::Radius::large;
constexpr qreal switchSymbolPoints = 12;
constexpr int switchPadAcross = Theme::Space::sPlus;
constexpr int switchPadUpDown = Theme::Space::xsPlus;
constexpr int switchGap = Theme::Space::xsPlus;
constexpr qreal addDash = 4;
constexpr qreal addGap = 3;
constexpr qreal addLine = 1.5;

// One waiting photo: its thumbnail, decoded off the GUI thread, with the
// remove button over the top-right corner.
class PendingTile : public QWidget
{
public:
    PendingTile(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
    {
        setObjectName(QStringLiteral("pendingPhoto"));
        setFixedSize(PendingStrip::side + removeShift, PendingStrip::side + removeShift);
        m_remove = new RemoveButton(this);
        m_remove->setToolTip(QStringLiteral("Remove"));
        m_remove->setGeometry(PendingStrip::side + removeShift - removeSide, 0, removeSide, removeSide);

        PhotoThumbnails::Key key;
        key.name = path;
        const qreal dpr = devicePixelRatioF();
        key.pixelSide = qRound(PendingStrip::side * dpr);
        key.pixelRadius = tileRadius * dpr;
        key.devicePixelRatio = dpr;
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, dpr] {
            QImage image = watcher->result();
            if (!image.isNull()) {
                m_pixmap = QPixmap::fromImage(std::move(image));
                m_pixmap.setDevicePixelRatio(dpr);
            }
            m_loaded = true;
            update();
        });
        watcher->setFuture(QtConcurrent::run([path, key] { return PhotoThumbnails::decode(path, key); }));
    }

    QAbstractButton *removeButton() const { return m_remove; }
    QString path() const { return m_path; }
    // Its place in the strip, counted from 0, as the remove button says it.
    void setIndex(int index)
    {
        m_remove->setObjectName(QStringLiteral("pendingRemove%1").arg(index + 1));
        m_remove->setAccessibleName(QStringLiteral("Remove photo %1").arg(index + 1));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF square(0, removeShift, PendingStrip::side, PendingStrip::side);
        // Not read yet, or not readable: the placeholder square.
        if (!m_pixmap.isNull())
            p.drawPixmap(square.topLeft(), m_pixmap);
        else
            p.fillPath(Theme::roundedRect(square, tileRadius), Theme::placeholder().color());
        // The edge is drawn here rather than kept in the thumbnail: a tile
        // stays while the theme changes.
        Theme::strokeInside(p, square, tileRadius, Theme::hairline());
    }

private:
    class RemoveButton : public QAbstractButton
    {
    public:
        using QAbstractButton::QAbstractButton;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::ink().color());
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
            Icons::paint(p, QStringLiteral("xmark"), rect(), 9, Theme::paper().color());
            if (focusring::shows(this))
                Theme::paintFocusRing(p, rect(), removeSide / 2.0);
        }
    };

    QString m_path;
    QPixmap m_pixmap;
    bool m_loaded = false;
    QAbstractButton *m_remove;
};

// The dashed square that opens the file chooser.
class AddTile : public QAbstractButton
{
public:
    explicit AddTile(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("pendingAdd"));
        setAccessibleName(QStringLiteral("Add photos"));
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(PendingStrip::side, PendingStrip::side + removeShift);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF square(0, removeShift, PendingStrip::side, PendingStrip::side);
        const QRectF inner = square.adjusted(addLine / 2, addLine / 2, -addLine / 2, -addLine / 2);
        QPen pen(Theme::hairlineStrong().color(), addLine);
        pen.setDashPattern({addDash / addLine, addGap / addLine});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(Theme::roundedRect(inner, tileRadius));
        Icons::paint(p, QStringLiteral("plus"), square, 18, Theme::textMuted().color());
        if (focusring::shows(this))
            Theme::paintFocusRing(p, square, tileRadius);
    }
};

} // namespace

// --- field ---

ComposerField::ComposerField(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("composerField"));
    setAccessibleName(QStringLiteral("Message"));
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::font(Theme::Text::callout));
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setContentsMargins(fieldPadAcross, fieldPadUpDown, fieldPadAcross, fieldPadUpDown);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto applyTheme = [this] {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, Theme::text().color());
        palette.setColor(QPalette::PlaceholderText, Theme::textFaint().color());
        setPalette(palette);
        viewport()->setAutoFillBackground(false);
    };
    applyTheme();
    connect(&Theme::instance(), &Theme::changed, this, applyTheme);
    connect(document(), &QTextDocument::contentsChanged, this, &ComposerField::fitHeight);
    fitHeight();
}

int ComposerField::linesHeight(int lines) const
{
    const QFontMetrics fm(font());
    return lines * fm.lineSpacing() + 2 * fieldPadUpDown + 2;
}

void ComposerField::fitHeight()
{
    // The document's height in lines, wrapped at the field's width.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    const int height = linesHeight(qBound(1, lines, maxLines));
    if (height != this->height()) {
        setFixedHeight(height);
        updateGeometry();
    }
}

QSize ComposerField::sizeHint() const
{
    return QSize(200, height() > 0 ? height() : linesHeight(1));
}

QSize ComposerField::minimumSizeHint() const
{
    return QSize(80, linesHeight(1));
}

void ComposerField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers().testFlag(Qt::ShiftModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (enter) {
        Q_EMIT submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    fitHeight();
}

bool ComposerField::canInsertFromMimeData(const QMimeData *source) const
{
    // A drag asks on every move. Text and file addresses (which read as
    // text) answer at once; only then are the contents looked at for photos.
    return QPlainTextEdit::canInsertFromMimeData(source) || photointake::pasteHasPhotos(*source);
}

void ComposerField::insertFromMimeData(const QMimeData *source)
{
    if (photointake::pasteHasPhotos(*source)) {
        Q_EMIT photosPasted(source);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

// --- Internet switch ---

InternetSwitch::InternetSwitch(ModelSettings &settings, QWidget *parent)
    : QAbstractButton(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("internetSwitch"));
    setAccessibleName(QStringLiteral("Internet access"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_settings.setInternetAccess(!m_settings.internetAccess()); });
    connect(&settings, &ModelSettings::internetAccessChanged, this, &InternetSwitch::sync);
    sync();
}

bool InternetSwitch::isOn() const
{
    return m_settings.internetAccess();
}

void InternetSwitch::sync()
{
    const bool on = isOn();
    setToolTip(composerrules::internetHelp(on).toHtmlEscaped());
    setAccessibleDescription(on ? QStringLiteral("On") : QStringLiteral("Off"));
    updateGeometry();
    update();
}

QSize InternetSwitch::sizeHint() const
{
    const QFontMetrics fm(Theme::font(Theme::Text::label, QFont::Bold));
    const int symbol = qCeil(switchSymbolPoints * Theme::iconScale);
    // The wider of the two labels, so the capsule keeps its size when flipped.
    const int label = qMax(fm.horizontalAdvance(composerrules::internetLabel(true)),
                           fm.horizontalAdvance(composerrules::internetLabel(false)));
    return QSize(2 * switchPadAcross + symbol + switchGap + label,
                 2 * switchPadUpDown + qMax(fm.height(), symbol));
}

void InternetSwitch::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void InternetSwitch::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void InternetSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(Theme::disabledOpacity);
    const bool on = isOn();
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Theme::paintGlass(p, capsule, capsule.height() / 2, on ? Theme::accent().at(0.28) : QColor(),
                      m_hover && isEnabled() ? 1 : 0);
    const QColor color = on ? Theme::accentDeep().color() : Theme::textFaint().color();
    const qreal symbol = switchSymbolPoints * Theme::iconScale;
    const QRectF symbolRect(switchPadAcross, (height() - symbol) / 2, symbol, symbol);
    Icons::paint(p, composerrules::internetSymbol(on), symbolRect, switchSymbolPoints, color);
    p.setFont(Theme::font(Theme::Text::label, QFont::Bold));
    p.setPen(color);
    p.drawText(QRectF(symbolRect.right() + switchGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               composerrules::internetLabel(on));
    if (focusring::shows(this))
        Theme::paintFocusRing(p, capsule, capsule.height() / 2);
}

// --- waiting photos ---

PendingStrip::PendingStrip(ChatEngine &engine, QWidget *parent) : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("pendingStrip"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(Theme::Space::xs, 0, Theme::Space::xs, 0);
    m_row->setSpacing(Theme::Space::s);
    m_row->addStretch(1);
    connect(&engine, &ChatEngine::pendingImagesChanged, this, &PendingStrip::rebuild);
    rebuild();
}

QList<QAbstractButton *> PendingStrip::removeButtons() const
{
    QList<QAbstractButton *> buttons;
    for (QWidget *tile : m_tiles)
        buttons.append(static_cast<PendingTile *>(tile)->removeButton());
    return buttons;
}

void PendingStrip::rebuild()
{
    const QStringList paths = m_engine.pendingImages();
    // A photo still waiting keeps its tile, and with it the thumbnail
    // already decoded: adding or removing one redraws no other.
    QList<PendingTile *> before;
    for (QWidget *tile : std::as_const(m_tiles)) {
        m_row->removeWidget(tile);
        before.append(static_cast<PendingTile *>(tile));
    }
    m_tiles.clear();
    delete m_add;
    m_add = nullptr;

    for (qsizetype i = 0; i < paths.size(); ++i) {
        const auto kept = std::find_if(before.begin(), before.end(),
                                       [&](PendingTile *tile) { return tile->path() == paths.at(i); });
        PendingTile *tile = nullptr;
        if (kept != before.end()) {
            tile = *kept;
            before.erase(kept);
        } else {
            tile = new PendingTile(paths.at(i), this);
            connect(tile->removeButton(), &QAbstractButton::clicked, this, [this, tile] {
                const qsizetype at = m_tiles.indexOf(tile);
                QStringList now = m_engine.pendingImages();
                if (at < 0 || at >= now.size())
                    return;
                const QString removed = now.takeAt(at);
                m_engine.setPendingImages(now);
                photointake::discard(removed);
            });
        }
        tile->setIndex(int(i));
        m_row->insertWidget(int(i), tile);
        tile->show();
        m_tiles.append(tile);
    }
    qDeleteAll(before);
    if (paths.size() < photointake::limit) {
        auto *add = new AddTile(this);
        connect(add, &QAbstractButton::clicked, this, &PendingStrip::addRequested);
        m_row->insertWidget(int(paths.size()), add);
        m_add = add;
    }
    setVisible(!paths.isEmpty());
}

// --- composer ---

ChatComposer::ChatComposer(ChatEngine &engine, StylistService &stylist, ModelSettings &settings,
                           QWidget *parent)
    : QWidget(parent), m_engine(engine), m_stylist(stylist), m_settings(settings)
{
    setObjectName(QStringLiteral("chatComposer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(panelInset, panelInset, panelInset, panelInset);
    column->setSpacing(Theme::Space::s);

    m_strip = new PendingStrip(engine, this);
    connect(m_strip, &PendingStrip::addRequested, this, &ChatComposer::importRequested);
    column->addWidget(m_strip);

    m_field = new ComposerField(this);
    connect(m_field, &ComposerField::submitted, this, &ChatComposer::send);
    connect(m_field, &ComposerField::photosPasted, this, &ChatComposer::photosPasted);
    // The draft outlives the page (another section shown meanwhile), as the
    // waiting photos do: the engine keeps it.
    m_field->setPlainText(engine.draft());
    m_field->moveCursor(QTextCursor::End);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        m_engine.setDraft(draft());
        syncState();
    });
    column->addWidget(m_field);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(Theme::Space::s);

    m_attach = new GlassButton(QString(), this);
    m_attach->setObjectName(QStringLiteral("attachButton"));
    m_attach->setSymbol(QStringLiteral("photo"));
    m_attach->setFocusPolicy(Qt::StrongFocus);
    connect(m_attach, &QAbstractButton::clicked, this, &ChatComposer::importRequested);
    controls->addWidget(m_attach);

    QPointer<ChatComposer> self(this);
    m_camera = new CameraButton(
        QString(), QStringLiteral("camera"),
        [self](const QString &path) {
            if (self)
                self->takeCameraPhoto(path);
            else
                photointake::discard(path);
        },
        this);
    m_camera->setObjectName(QStringLiteral("composerCamera"));
    m_camera->setAccessibleName(QStringLiteral("Take a photo"));
    m_camera->setToolTip(QStringLiteral("Take a photo with the camera"));
    controls->addWidget(m_camera);

    m_internet = new InternetSwitch(settings, this);
    controls->addWidget(m_internet);

    m_hint = new TextBlock(QString(), Theme::font(Theme::Text::caption), Theme::textFaint(), this);
    m_hint->setObjectName(QStringLiteral("composerHint"));
    m_hint->setSingleLine(true);
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    controls->addWidget(m_hint, 1);

    m_status = new TextBlock(QString(), Theme::font(Theme::Text::caption, QFont::DemiBold),
                             Theme::honeyDeep(), this);
    m_status->setObjectName(QStringLiteral("modelStatus"));
    m_status->setSingleLine(true);
    controls->addWidget(m_status);

    // Send and Stop share one button: Stop takes Send's place while a turn
    // runs, so nothing in the row moves and keyboard focus stays put.
    m_action = new GlassButton(QString(), Theme::accent(), this);
    showAction(false);
    connect(m_action, &QAbstractButton::clicked, this, [this] {
        if (m_engine.isWorking())
            m_engine.stop();
        else
            send();
    });
    controls->addWidget(m_action);

    column->addLayout(controls);

    connect(&engine, &ChatEngine::isWorkingChanged, this, &ChatComposer::syncState);
    connect(&engine, &ChatEngine::pendingImagesChanged, this, &ChatComposer::syncState);
    connect(&stylist, &StylistService::stateChanged, this, &ChatComposer::syncState);
    connect(&stylist, &StylistService::reportedVisionChanged, this, &ChatComposer::syncState);
    connect(&stylist, &StylistService::refusedPhotosChanged, this, &ChatComposer::syncState);
    syncState();
}

bool ChatComposer::canSeePhotos() const
{
    return m_stylist.canSeePhotos();
}

QString ChatComposer::draft() const
{
    return m_field->toPlainText();
}

void ChatComposer::setDraft(const QString &text)
{
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
}

void ChatComposer::send()
{
    if (m_engine.isWorking())
        return;
    const QString text = draft();
    m_field->clear();
    m_engine.send(text);
}

QList<QWidget *> ChatComposer::tabParts() const
{
    QList<QWidget *> parts;
    for (QAbstractButton *remove : m_strip->removeButtons())
        parts.append(remove);
    if (m_strip->addTile())
        parts.append(m_strip->addTile());
    parts += {m_field, m_attach, m_camera, m_internet, m_action};
    return parts;
}

void ChatComposer::takeCameraPhoto(const QString &path)
{
    const QStringList waiting = m_engine.pendingImages();
    if (waiting.size() >= photointake::limit) {
        photointake::discard(path);
        return;
    }
    m_engine.setPendingImages(waiting + QStringList{path});
}

void ChatComposer::syncState()
{
    const bool working = m_engine.isWorking();
    const bool photos = canSeePhotos();
    const qsizetype waiting = m_engine.pendingImages().size();

    const QString placeholder = composerrules::placeholder(working, photos);
    if (m_field->placeholderText() != placeholder) {
        m_field->setPlaceholderText(placeholder);
        // The field repaints by itself only when its placeholder shows or
        // hides, not when the placeholder's text changes.
        m_field->viewport()->update();
    }
    m_attach->setEnabled(photos);
    const QString attachHelp = composerrules::attachHelp(photos);
    // Qt tells the tooltip and accessibility layers of every assignment,
    // even of the same text; this runs at every turn's start and end.
    if (m_attach->toolTip() != attachHelp) {
        m_attach->setToolTip(attachHelp);
        m_attach->setAccessibleName(attachHelp);
    }
    m_camera->setEnabled(photos && waiting < photointake::limit);
    m_internet->setEnabled(!working);
    m_hint->setText(composerrules::hint(photos));
    const std::optional<QString> status = composerrules::statusText(m_stylist.state());
    m_status->setText(status.value_or(QString()));
    m_status->setVisible(status.has_value());
    if (m_actionStops != working)
        showAction(working);
    m_action->setEnabled(working || composerrules::canSend(draft(), waiting));
}

void ChatComposer::showAction(bool stops)
{
    m_actionStops = stops;
    const QString name = stops ? QStringLiteral("Stop") : QStringLiteral("Send");
    m_action->setObjectName(stops ? QStringLiteral("stopButton") : QStringLiteral("sendButton"));
    m_action->setSymbol(stops ? QStringLiteral("stop.fill") : QStringLiteral("arrow.up"));
    m_action->setTint(stops ? Theme::inkMark() : Theme::accent());
    m_action->setAccessibleName(name);
    m_action->setToolTip(name);
}

void ChatComposer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::paintGlass(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), panelRadius);
}
