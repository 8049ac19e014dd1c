#include "views/chat/chatcomposer.h"

#include "chat/chatengine.h"
#include "model/modelsettings.h"
#include "stylist/stylistservice.h"
#include "views/chat/composerfield.h"
#include "views/chat/composerrules.h"
#include "views/chat/internetswitch.h"
#include "views/chat/pendingstrip.h"
#include "views/chat/photointake.h"
#include "views/shared/camerabutton.h"
#include "views/shared/focusrule.h"
#include "views/shared/glassbutton.h"
#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int panelInset = Theme::Space::sPlus;
constexpr qreal panelRadius = Theme::Radius::large;
} // namespace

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
    m_field->installEventFilter(this);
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

    // Caption type never draws its colour whole: the secondary text at the
    // note weight reads at 4.5:1 as drawn, where the faint did not.
    m_hint = new TextBlock(QString(), Theme::font(Theme::Text::caption, Theme::noteWeight),
                           Theme::textSecondary(), this);
    m_hint->setObjectName(QStringLiteral("composerHint"));
    m_hint->setSingleLine(true);
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Centred on the row, as the buttons are; a text block given the row's
    // whole height would draw at its top.
    controls->addWidget(m_hint, 1, Qt::AlignVCenter);

    m_status = new TextBlock(QString(), Theme::font(Theme::Text::caption, QFont::DemiBold),
                             Theme::honeyDeep(), this);
    m_status->setObjectName(QStringLiteral("modelStatus"));
    m_status->setSingleLine(true);
    controls->addWidget(m_status, 0, Qt::AlignVCenter);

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
    const bool stopped = m_actionStops && !working;
    if (m_actionStops != working)
        showAction(working);
    const bool acts = working || composerrules::canSend(draft(), waiting);
    // Stop is done once the turn ends, pressed or not: the focus on it goes
    // to the message box, draft or none, where the next words go, and not
    // on to Send, where the next Space would send a draft half written.
    // (While a message is being sent, Send is busy and keeps it.)
    if (stopped)
        focusrule::handOver(m_action);
    m_action->setEnabled(acts);
}

void ChatComposer::showAction(bool stops)
{
    m_actionStops = stops;
    const QString name = stops ? QStringLiteral("Stop") : QStringLiteral("Send");
    m_action->setObjectName(stops ? QStringLiteral("stopButton") : QStringLiteral("sendButton"));
    m_action->setSymbol(stops ? QStringLiteral("stop.fill") : QStringLiteral("arrow.up"));
    m_action->setTint(stops ? Theme::inkMark() : Theme::accent());
    m_action->setAccessibleName(name);
    m_action->setToolTip(plainToolTip(name));
}

void ChatComposer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Theme::paintGlass(p, panel, panelRadius);
    // The message box shows the focus in its field as every field does.
    if (m_field->hasFocus())
        Theme::strokeInside(p, panel, panelRadius, Theme::focusRing(), Theme::focusRingWidth);
}

bool ChatComposer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}
