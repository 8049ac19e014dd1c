/*
 * Builds the settings page as a scrolling, centred column of sections and keeps its controls in
 * step with the model settings and the stylist service. Controls write to the settings on every
 * edit; the settings' change signals come back to sync methods, which set the controls under
 * signal blockers, so a write never loops into another write. Choice cards never check themselves:
 * a click only changes the settings, and a sync method marks the card. The local section slides
 * open or shut with the backend through a height animation, and every connection check goes
 * through one ConnectionTest, so only one runs at a time.
 */
#include "views/settings/settingsview.h"

#include "model/closetclear.h"
#include "model/storecontext.h"
#include "stylist/stylistservice.h"
#include "views/settings/addresshelppopup.h"
#include "views/settings/appearancecard.h"
#include "views/settings/backendcard.h"
#include "views/settings/connectiontest.h"
#include "views/settings/presetrow.h"
#include "views/settings/settingscard.h"
#include "views/settings/settingstexts.h"
#include "views/settings/statusrow.h"
#include "views/shared/eyebrow.h"
#include "views/shared/hairline.h"
#include "views/shared/iconbutton.h"
#include "views/shared/logomark.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shared/themedlabel.h"
#include "views/shared/themedpicker.h"
#include "views/shared/twbutton.h"
#include "views/shared/twfield.h"
#include "views/shell/pagehost.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The column never grows wider than this; a wider window gets empty space on both sides.
constexpr int columnMaxWidth = 780;
constexpr int pagePadX = Theme::Space::xxxl;
constexpr int pagePadTop = Theme::Space::xlPlus;
constexpr int pagePadBottom = Theme::Space::xxxl;
constexpr int blockGap = Theme::Space::xxl;
constexpr int sectionGap = Theme::Space::sPlus;
constexpr int rowLabelWidth = 130;
constexpr int rowGap = Theme::Space::l;
constexpr int helpPadding = Theme::Space::l;

QFont sectionTitleFont()
{
    return Theme::font(Theme::Text::headline);
}

// Notes on this page: muted body text at the note weight, its lines a
// little apart.
TextBlock *makeNote(const QString &text, QWidget *parent)
{
    auto *note =
        new TextBlock(text, Theme::font(Theme::Text::body, Theme::noteWeight), Theme::textMuted(), parent);
    note->setExtraLineSpacing(Theme::Space::xs);
    // Expanding horizontally, so the note takes the card's full width to wrap in.
    note->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return note;
}

// A section: its serif title over its card.
QWidget *makeSection(const QString &title, SettingsCard *card, const QString &objectName, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(objectName);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionGap);
    auto *heading = new ThemedLabel(title, sectionTitleFont(), Theme::text(), section);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    column->addWidget(heading);
    // The section builders create their cards without a parent; the section adopts each one here.
    card->setParent(section);
    column->addWidget(card);
    return section;
}

// A labelled row of the local model section: the label in a 130-point
// column, level with the middle of the content's first line.
QWidget *labelledRow(const QString &label, QLayout *content, int firstLineHeight, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowGap);
    auto *text =
        new ThemedLabel(label, Theme::font(Theme::Text::body, QFont::Bold), Theme::textSecondary(), row);
    text->setObjectName(QStringLiteral("rowLabel"));
    text->setFixedWidth(rowLabelWidth);
    // The label is exactly as tall as the content's first line and pinned to the top, so its
    // centred text sits level with that line's middle; e.g. a 32-point field gives a 32-point
    // label centred at 16.
    text->setFixedHeight(firstLineHeight);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(text, 0, Qt::AlignTop);
    // The content takes all the width left after the label and the gap.
    layout->addLayout(content, 1);
    return row;
}

} // namespace

SettingsView::SettingsView(PageHost &host, QWidget *parent, ImageStore images)
    : ShellPage(QStringLiteral("Settings"), parent), m_host(host), m_stylist(*host.stylist()),
      m_settings(host.stylist()->settings()), m_images(std::move(images))
{
    setObjectName(QStringLiteral("settingsPage"));
    // Made before the canvas and before the first syncStatus, which reads its testing flag.
    m_test = new ConnectionTest(&m_stylist, this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // No stop of its own: it draws no focus, and a control that takes the
    // focus scrolls itself into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);

    // Builds every control and sets m_localSection, which the animation handlers and the sync
    // calls below rely on.
    scroll->setWidget(buildCanvas());

    // The local section comes and goes with the backend.
    m_localReveal.setStartValue(0.0);
    m_localReveal.setEndValue(1.0);
    connect(&m_localReveal, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The section is capped at a fraction of its natural height, read afresh on each step;
        // e.g. 400 tall at value 0.25 allows 100.
        const int natural = m_localSection->sizeHint().height();
        m_localSection->setMaximumHeight(qMax(0, int(natural * value.toReal())));
    });
    connect(&m_localReveal, &QVariantAnimation::finished, this, [this] {
        // Lifts the cap and settles visibility from the backend as it is now, so a closing run
        // ends hidden and an opening run ends shown.
        m_localSection->setMaximumHeight(QWIDGETSIZE_MAX);
        m_localSection->setVisible(m_settings.backend() == StylistBackend::Local);
    });

    connect(&m_settings, &ModelSettings::appearanceChanged, this, &SettingsView::syncAppearance);
    // A backend change after construction animates; the first sync below does not.
    connect(&m_settings, &ModelSettings::backendChanged, this, [this] { syncBackend(true); });
    connect(&m_settings, &ModelSettings::baseURLChanged, this, [this] {
        syncAddress();
        syncPresets();
        syncVisionNote();
    });
    connect(&m_settings, &ModelSettings::apiKeyChanged, this, &SettingsView::syncKey);
    connect(&m_settings, &ModelSettings::apiKeyLoaded, this, &SettingsView::syncKey);
    connect(&m_settings, &ModelSettings::apiKeySessionOnlyChanged, this, &SettingsView::syncKey);
    connect(&m_settings, &ModelSettings::modelChanged, this, &SettingsView::modelChanged);
    connect(&m_stylist, &StylistService::stateChanged, this, &SettingsView::syncStatus);
    connect(&m_stylist, &StylistService::localModelsChanged, this, [this] {
        syncModelRow();
        syncVisionNote();
    });
    connect(&m_stylist, &StylistService::reportedVisionChanged, this, &SettingsView::syncVisionNote);
    connect(&m_stylist, &StylistService::refusedPhotosChanged, this, &SettingsView::syncVisionNote);
    connect(m_test, &ConnectionTest::testingChanged, this, &SettingsView::syncStatus);

    // Puts every control into the stored state once; syncBackend(false) shows or hides the local
    // section at once, without animating.
    syncAppearance();
    syncBackend(false);
    syncAddress();
    syncKey();
    syncModelRow();
    syncVisionNote();
    syncStatus();
}

SettingsView::~SettingsView() = default;

// What scrolls: the centred column of the page's sections.
QWidget *SettingsView::buildCanvas()
{
    // No parent here: the scroll area takes it as its widget.
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(canvas);
    body->setObjectName(QStringLiteral("settingsColumn"));
    body->setMaximumWidth(columnMaxWidth);
    // Centred by stretches, not by alignment: an aligned item is measured at
    // the whole width for its height, and the wrapped notes would come short.
    centre->addStretch(1);
    // Weights 1, 1000 and 1 give the body nearly all the width up to its maximum; past that the
    // two stretches share what is left equally.
    centre->addWidget(body, 1000);
    centre->addStretch(1);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(pagePadX, pagePadTop, pagePadX, pagePadBottom);
    column->setSpacing(blockGap);

    column->addWidget(makeHeader(body));
    column->addWidget(makeAppearanceSection(body));
    column->addWidget(makeStylistSection(body));
    // Kept for the reveal animation and for syncBackend.
    m_localSection = makeLocalSection(body);
    column->addWidget(m_localSection);
    column->addWidget(makeDataSection(body));
    column->addStretch(1);
    return canvas;
}

QWidget *SettingsView::makeHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("settingsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Space::l);
    row->addWidget(new LogoMark(52, header), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(Theme::Space::xs);
    names->addWidget(new Eyebrow(QStringLiteral("Threadwell"), Theme::textMuted(), header));
    auto *title =
        new ThemedLabel(QStringLiteral("Settings"), Theme::font(Theme::Text::display), Theme::text(), header);
    title->setObjectName(QStringLiteral("settingsTitle"));
    names->addWidget(title);
    row->addLayout(names);
    row->addStretch(1);
    return header;
}

QWidget *SettingsView::makeAppearanceSection(QWidget *parent)
{
    auto *card = new SettingsCard;
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(Theme::Space::mPlus, Theme::Space::mPlus, Theme::Space::mPlus,
                            Theme::Space::mPlus);
    row->setSpacing(Theme::Space::mPlus);
    // Cards are made and listed in this order: System, Light, Dark.
    for (const AppAppearance mode : {AppAppearance::System, AppAppearance::Light, AppAppearance::Dark}) {
        auto *choice = new AppearanceCard(mode, card);
        choice->setObjectName(QStringLiteral("appearance_") + appappearance::rawValue(mode));
        // The click only stores the choice; syncAppearance marks the card when appearanceChanged
        // comes back.
        connect(choice, &QAbstractButton::clicked, this, [this, mode] { m_settings.setAppearance(mode); });
        row->addWidget(choice, 1);
        m_appearanceCards.append(choice);
    }
    return makeSection(QStringLiteral("Appearance"), card, QStringLiteral("appearanceSection"), parent);
}

QWidget *SettingsView::makeStylistSection(QWidget *parent)
{
    auto *card = new SettingsCard;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(Theme::Space::lPlus, Theme::Space::lPlus, Theme::Space::lPlus,
                               Theme::Space::lPlus);
    column->setSpacing(Theme::Space::mPlus);
    column->addWidget(new ThemedLabel(QStringLiteral("Who reads your closet"),
                                      Theme::font(Theme::Text::body, QFont::Bold), Theme::textSecondary(),
                                      card));

    auto *cards = new QVBoxLayout;
    cards->setSpacing(Theme::Space::s);
    for (const StylistBackend backend : {StylistBackend::Apple, StylistBackend::Local}) {
        auto *choice = new BackendCard(backend, card);
        choice->setObjectName(QStringLiteral("backend_") + stylistbackend::rawValue(backend));
        connect(choice, &QAbstractButton::clicked, this, [this, backend] {
            // Stores the backend, then asks the service to refresh its state for it; the card's
            // selection follows through backendChanged.
            m_settings.setBackend(backend);
            m_stylist.refreshState();
        });
        cards->addWidget(choice);
        m_backendCards.append(choice);
    }
    column->addLayout(cards);

    m_onDeviceBlock = new QWidget(card);
    m_onDeviceBlock->setObjectName(QStringLiteral("onDeviceBlock"));
    auto *block = new QVBoxLayout(m_onDeviceBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(Theme::Space::mPlus);
    block->addWidget(new Hairline(m_onDeviceBlock));
    m_onDeviceStatus = new StatusRow(m_onDeviceBlock);
    m_onDeviceStatus->setObjectName(QStringLiteral("onDeviceStatus"));
    connect(m_onDeviceStatus, &StatusRow::buttonClicked, this, [this] {
        // This status row sits in the on-device block, but its button follows the current backend:
        // a connection test for the local server, otherwise a fresh state from the service.
        if (m_settings.backend() == StylistBackend::Local)
            testConnection();
        else
            m_stylist.refreshState();
    });
    block->addWidget(m_onDeviceStatus);
    auto *onDeviceNote = makeNote(settingspage::stylistNote(StylistBackend::Apple), m_onDeviceBlock);
    onDeviceNote->setObjectName(QStringLiteral("onDeviceNote"));
    block->addWidget(onDeviceNote);
    // Both the on-device block and the local note are built here; syncBackend shows the block for
    // the on-device backend and the note for the local one.
    column->addWidget(m_onDeviceBlock);

    m_localNote = makeNote(settingspage::stylistNote(StylistBackend::Local), card);
    m_localNote->setObjectName(QStringLiteral("localNote"));
    column->addWidget(m_localNote);
    return makeSection(QStringLiteral("Your stylist"), card, QStringLiteral("stylistSection"), parent);
}

QWidget *SettingsView::makeLocalSection(QWidget *parent)
{
    auto *card = new SettingsCard;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(Theme::Space::lPlus, Theme::Space::lPlus, Theme::Space::lPlus,
                               Theme::Space::lPlus);
    column->setSpacing(Theme::Space::l);

    // The address row comes first because the model row's label height is measured from the
    // address field.
    column->addWidget(makeAddressRow(card));
    column->addWidget(makeKeyRow(card));
    column->addWidget(makeModelRow(card));

    // What the chosen model does with photos.
    m_visionHairline = new Hairline(card);
    column->addWidget(m_visionHairline);
    column->addWidget(makeVisionNote(card));

    column->addWidget(new Hairline(card));
    m_localStatus = new StatusRow(card);
    m_localStatus->setObjectName(QStringLiteral("localStatus"));
    connect(m_localStatus, &StatusRow::buttonClicked, this, &SettingsView::testConnection);
    column->addWidget(m_localStatus);

    return makeSection(QStringLiteral("Your local model"), card, QStringLiteral("localSection"), parent);
}

// Server address: the field and the help button.
QWidget *SettingsView::makeAddressRow(QWidget *card)
{
    m_address = new TWField(settingspage::addressPlaceholder(), card);
    m_address->setObjectName(QStringLiteral("serverAddress"));
    m_address->setAccessibleName(QStringLiteral("Server address"));
    // Every keystroke is stored; syncAddress sets the field back only when the stored text
    // differs.
    connect(m_address, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_settings.setBaseURL(text); });
    connect(m_address, &QLineEdit::returnPressed, this, &SettingsView::testConnection);
    m_helpButton = new IconButton(QStringLiteral("questionmark"), false,
                                  QStringLiteral("Where to find this address"), card);
    m_helpButton->setObjectName(QStringLiteral("addressHelpButton"));
    connect(m_helpButton, &QAbstractButton::clicked, this, &SettingsView::toggleAddressHelp);
    auto *addressRow = new QHBoxLayout;
    addressRow->setSpacing(Theme::Space::s);
    addressRow->addWidget(m_address, 1, Qt::AlignVCenter);
    addressRow->addWidget(m_helpButton, 0, Qt::AlignVCenter);
    // addressLineHeight reads m_address, so this call must follow the field's creation.
    return labelledRow(QStringLiteral("Server address"), addressRow, addressLineHeight(), card);
}

// Key: hidden as typed; kept in the keyring, or for this session only.
QWidget *SettingsView::makeKeyRow(QWidget *card)
{
    m_key = new TWField(QStringLiteral("Optional"), card);
    m_key->setObjectName(QStringLiteral("serverKey"));
    m_key->setAccessibleName(QStringLiteral("Key"));
    m_key->setEchoMode(QLineEdit::Password);
    connect(m_key, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_settings.setApiKey(text); });
    // Caption type never draws its colour whole: the secondary text at the
    // note weight reads at 4.5:1 as drawn, where the honey did not.
    m_keyNote =
        new TextBlock(settingspage::sessionOnlyKeyNote(),
                      Theme::font(Theme::Text::caption, Theme::noteWeight), Theme::textSecondary(), card);
    m_keyNote->setObjectName(QStringLiteral("keySessionNote"));
    auto *keyColumn = new QVBoxLayout;
    keyColumn->setSpacing(Theme::Space::xsPlus);
    keyColumn->addWidget(m_key);
    keyColumn->addWidget(m_keyNote);
    // The key's label lines up with the field, not with the note beneath it.
    return labelledRow(QStringLiteral("Key"), keyColumn, m_key->sizeHint().height(), card);
}

// Model: a typed name, or a choice of what the server lists.
QWidget *SettingsView::makeModelRow(QWidget *card)
{
    m_modelField = new TWField(QStringLiteral("e.g. qwen2.5-vl-7b"), card);
    m_modelField->setObjectName(QStringLiteral("modelName"));
    m_modelField->setAccessibleName(QStringLiteral("Model"));
    connect(m_modelField, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_settings.setModel(text); });
    connect(m_modelField, &QLineEdit::returnPressed, this, &SettingsView::testConnection);
    m_modelPicker = new ThemedPicker(card);
    m_modelPicker->setObjectName(QStringLiteral("modelPicker"));
    m_modelPicker->setAccessibleName(QStringLiteral("Model"));
    // activated comes only from the user's choice, not from the index syncModelChoice sets; the
    // item's data, the model id, is stored.
    connect(m_modelPicker, &QComboBox::activated, this,
            [this](int index) { m_settings.setModel(m_modelPicker->itemData(index).toString()); });
    m_refresh = new IconButton(QStringLiteral("arrow.clockwise"), false,
                               QStringLiteral("List the models this server is serving"), card);
    m_refresh->setObjectName(QStringLiteral("modelRefresh"));
    // Refresh runs the same connection test as Return in the address or model field.
    connect(m_refresh, &QAbstractButton::clicked, this, &SettingsView::testConnection);
    auto *modelRow = new QHBoxLayout;
    modelRow->setSpacing(Theme::Space::s);
    modelRow->addWidget(m_modelField, 1, Qt::AlignVCenter);
    // Field and picker share the row; syncModelRow shows exactly one of them.
    modelRow->addWidget(m_modelPicker, 1, Qt::AlignVCenter);
    modelRow->addWidget(m_refresh, 0, Qt::AlignVCenter);
    QWidget *row = labelledRow(QStringLiteral("Model"), modelRow, addressLineHeight(), card);
    // The picker is heard by its choice, and labelled by the row's label.
    if (auto *label = row->findChild<QLabel *>(QStringLiteral("rowLabel")))
        label->setBuddy(m_modelPicker);
    return row;
}

// The first line of the address and model rows: a field or an icon button,
// whichever is taller.
int SettingsView::addressLineHeight() const
{
    // E.g. a field 30 tall beside a taller icon button gives the button's side.
    return qMax(m_address->sizeHint().height(), int(IconButton::side));
}

QWidget *SettingsView::makeVisionNote(QWidget *card)
{
    m_visionNote = new QWidget(card);
    m_visionNote->setObjectName(QStringLiteral("visionNote"));
    auto *vision = new QVBoxLayout(m_visionNote);
    vision->setContentsMargins(0, 0, 0, 0);
    vision->setSpacing(Theme::Space::xs);
    m_visionTitle =
        new TextBlock(QString(), Theme::font(Theme::Text::callout, QFont::Bold), Theme::text(), m_visionNote);
    m_visionTitle->setObjectName(QStringLiteral("visionTitle"));
    vision->addWidget(m_visionTitle);
    m_visionText = makeNote(QString(), m_visionNote);
    m_visionText->setObjectName(QStringLiteral("visionText"));
    vision->addWidget(m_visionText);
    return m_visionNote;
}

QWidget *SettingsView::makeDataSection(QWidget *parent)
{
    auto *card = new SettingsCard;
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(Theme::Space::lPlus, Theme::Space::lPlus, Theme::Space::lPlus,
                            Theme::Space::lPlus);
    row->setSpacing(Theme::Space::l);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(Theme::Space::xs);
    texts->addWidget(new TextBlock(QStringLiteral("Clear data"),
                                   Theme::font(Theme::Text::callout, QFont::Bold), Theme::text(), card));
    texts->addWidget(makeNote(QStringLiteral("Removes every piece, custom lens and saved result."), card));
    row->addLayout(texts, 1);
    m_clear = new TWButton(QStringLiteral("Clear everything\u2026"), TWButtonVariant::Danger,
                           Theme::Text::body.points, false, card);
    m_clear->setObjectName(QStringLiteral("clearEverything"));
    m_clear->setAccessibleName(QStringLiteral("Clear everything\u2026"));
    // The button only asks; clearing waits for the alert's confirmation.
    connect(m_clear, &QAbstractButton::clicked, this, &SettingsView::askToClear);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    return makeSection(QStringLiteral("Your data"), card, QStringLiteral("dataSection"), parent);
}

void SettingsView::showEvent(QShowEvent *event)
{
    ShellPage::showEvent(event);
    // Each visit with the local backend checks the server once.
    if (!event->spontaneous() && m_settings.backend() == StylistBackend::Local)
        testConnection();
}

void SettingsView::testConnection()
{
    // The result is not needed: a run asked for while one is going does nothing.
    m_test->run();
}

// --- Syncing the controls with the settings and the service ------------------

void SettingsView::syncAppearance()
{
    for (AppearanceCard *card : std::as_const(m_appearanceCards))
        card->setSelected(card->mode() == m_settings.appearance());
}

void SettingsView::syncBackend(bool animate)
{
    const bool local = m_settings.backend() == StylistBackend::Local;
    for (BackendCard *card : std::as_const(m_backendCards))
        card->setSelected(card->backend() == m_settings.backend());
    m_onDeviceBlock->setVisible(!local);
    m_localNote->setVisible(local);

    // Any running reveal is stopped before choosing how to reach the new state.
    m_localReveal.stop();
    const bool shown = !m_localSection->isHidden();
    // Jumps straight to the end state when animation is not asked for or motion is reduced, when
    // the section already matches the backend, or when the page is not on screen.
    if (!animate || Theme::reducedMotion() || shown == local || !isVisible()) {
        m_localSection->setMaximumHeight(QWIDGETSIZE_MAX);
        m_localSection->setVisible(local);
    } else {
        const Theme::Motion motion = Theme::motion();
        m_localReveal.setEasingCurve(motion.curve);
        m_localReveal.setDuration(motion.durationMs);
        // Backward runs the value from 1 down to 0, shrinking the cap.
        m_localReveal.setDirection(local ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        // Opening starts at zero height with the section shown, so the animation grows it; closing
        // leaves it shown until the finished handler hides it.
        if (local) {
            m_localSection->setMaximumHeight(0);
            m_localSection->setVisible(true);
        }
        m_localReveal.start();
    }
    // The status rows depend on the backend too.
    syncStatus();
}

void SettingsView::syncStatus()
{
    const ModelState state = m_stylist.state();
    const bool testing = m_test->isTesting();
    // Both rows get the same state; only the one inside the shown block is seen.
    m_onDeviceStatus->setStatus(state, testing, m_settings.backend());
    m_localStatus->setStatus(state, testing, m_settings.backend());
}

void SettingsView::syncAddress()
{
    // Only a differing text is set, so typing keeps its cursor; the blocker stops textChanged from
    // storing the value again.
    if (m_address->text() != m_settings.baseURL()) {
        const QSignalBlocker quiet(m_address);
        m_address->setText(m_settings.baseURL());
    }
}

void SettingsView::syncKey()
{
    if (m_key->text() != m_settings.apiKey()) {
        // The stored key shown, not a key the user gave.
        const QSignalBlocker quiet(m_key);
        m_key->setText(m_settings.apiKey());
    }
    // The note shows only while the key lasts for this session alone.
    m_keyNote->setVisible(m_settings.apiKeySessionOnly());
}

void SettingsView::syncModelRow()
{
    const QStringList models = m_stylist.localModels();
    const bool picker = !models.isEmpty();
    {
        // Rebuilding the list under a blocker keeps the picker's signals quiet while items are
        // removed and added.
        const QSignalBlocker quiet(m_modelPicker);
        m_modelPicker->clear();
        // The placeholder takes index 0; the server's model ids follow, each with its id as its
        // data.
        m_modelPicker->addPlaceholder(QStringLiteral("Choose\u2026"));
        for (const QString &id : models)
            m_modelPicker->addItem(id, id);
    }
    // Selects the stored model before the picker is shown.
    syncModelChoice();
    // The picker replaces the field whenever the server listed any model; an empty list leaves the
    // free text field.
    m_modelPicker->setVisible(picker);
    m_modelField->setVisible(!picker);
    syncModelField();
}

void SettingsView::syncModelChoice()
{
    const QSignalBlocker quiet(m_modelPicker);
    const int index = m_modelPicker->findData(m_settings.model());
    // A model missing from the list, where findData gives -1, falls back to index 0, the
    // placeholder.
    m_modelPicker->setCurrentIndex(index < 0 ? 0 : index);
}

void SettingsView::syncModelField()
{
    if (m_modelField->text() == m_settings.model())
        return;
    const QSignalBlocker quiet(m_modelField);
    m_modelField->setText(m_settings.model());
}

void SettingsView::modelChanged()
{
    syncModelField();
    syncModelChoice();
    syncVisionNote();
    // A different model while the server's list is shown is checked at once.
    if (!m_modelPicker->isHidden())
        testConnection();
}

void SettingsView::syncVisionNote()
{
    // Hidden with its hairline while no model name is stored.
    const bool shown = !m_settings.model().isEmpty();
    m_visionHairline->setVisible(shown);
    m_visionNote->setVisible(shown);
    // The wording follows the service's answer: unknown, can read photos, or can't.
    const settingspage::VisionNote note = settingspage::visionNote(m_stylist.visionSupport());
    m_visionTitle->setText(note.title);
    m_visionText->setText(note.text);
}

// --- The address help ----------------------------------------------------------

QWidget *SettingsView::openingControl() const
{
    return m_address;
}

bool SettingsView::isAddressHelpShown() const
{
    return m_help && m_help->isVisible();
}

QWidget *SettingsView::addressHelp() const
{
    return m_help;
}

void SettingsView::toggleAddressHelp()
{
    // A second press of the help button closes the open popup instead of opening another.
    if (m_help) {
        m_help->close();
        return;
    }
    auto *help = new AddressHelpPopup(this);
    m_help = help;
    auto *column = new QVBoxLayout(help);
    column->setContentsMargins(helpPadding, helpPadding, helpPadding, helpPadding);
    column->setSpacing(Theme::Space::sPlus);
    auto *title = new TextBlock(QStringLiteral("Finding the server address"),
                                Theme::font(Theme::Text::headline), Theme::text(), help);
    title->setObjectName(QStringLiteral("addressHelpTitle"));
    column->addWidget(title);
    auto *text = new TextBlock(settingspage::addressHelpText(),
                               Theme::font(Theme::Text::label, QFont::Normal), Theme::textMuted(), help);
    text->setObjectName(QStringLiteral("addressHelpText"));
    text->setExtraLineSpacing(Theme::Space::xxs);
    column->addWidget(text);
    auto *presetsTitle =
        new TextBlock(QStringLiteral("Or start from a usual default"),
                      Theme::font(Theme::Text::body, QFont::Bold), Theme::textSecondary(), help);
    presetsTitle->setContentsMargins(0, Theme::Space::xxs, 0, 0);
    column->addSpacing(Theme::Space::xxs);
    column->addWidget(presetsTitle);
    auto *presets = new QVBoxLayout;
    presets->setSpacing(Theme::Space::xsPlus);
    for (const settingspage::AddressPreset &preset : settingspage::addressPresets()) {
        auto *row = new PresetRow(preset, help);
        // The address is copied into the lambda, so the click does not depend on the row or the
        // preset list.
        const QString address = preset.address;
        connect(row, &QAbstractButton::clicked, this, [this, address] { choosePreset(address); });
        presets->addWidget(row);
        // Listed on the popup so syncPresets can mark the current row.
        help->rows.append(row);
    }
    column->addLayout(presets);
    // Marks the preset of the typed address before the popup is sized and shown.
    syncPresets();

    help->adjustSize();
    // Sized to its content, then placed against the help button with a small gap.
    help->popUp(m_helpButton, Theme::Space::xsPlus);
}

void SettingsView::syncPresets()
{
    // Nothing to mark while the popup is not open.
    if (!m_help)
        return;
    // Marks each row whose address equals the typed one exactly; baseURLChanged calls this, so the
    // mark follows the typing.
    for (PresetRow *row : std::as_const(m_help->rows))
        row->setSelected(settingspage::isCurrent(row->preset(), m_settings.baseURL()));
}

void SettingsView::choosePreset(const QString &address)
{
    m_settings.setBaseURL(address); // stored even when unchanged
    if (m_help)
        m_help->close();
    // The chosen address is tested at once.
    testConnection();
}

// --- Clearing ------------------------------------------------------------------

void SettingsView::askToClear()
{
    // One confirmation at a time: a second request brings the open alert to the front.
    if (m_confirm) {
        m_confirm->raise();
        return;
    }
    auto *alert =
        new ThemedAlert(QStringLiteral("Clear your closet?"),
                        QStringLiteral("Removes every piece, custom lens and saved result. There's no undo."),
                        QStringLiteral("Clear everything"));
    m_confirm = alert;
    alert->setObjectName(QStringLiteral("clearConfirm"));
    alert->confirmButton()->setObjectName(QStringLiteral("clearConfirmClear"));
    alert->keepButton()->setObjectName(QStringLiteral("clearConfirmKeep"));
    connect(alert, &ThemedAlert::confirmed, this, &SettingsView::clearEverything);
    // The host shows the alert as a sheet; only its confirmed signal clears anything.
    m_host.openSheet(alert);
}

void SettingsView::clearEverything()
{
    StoreContext *store = m_host.store();
    // The leading :: calls the free clearing function, not this member of the same name. A missing
    // store or a failed clear shows the failure toast.
    if (!store || !::clearEverything(*store, m_images))
        m_host.showFailure(settingspage::clearFailedText());
}
