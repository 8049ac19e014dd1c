#pragma once

#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "views/shared/themedalert.h"
#include "views/shell/shellpage.h"

#include <QList>
#include <QPointer>
#include <QVariantAnimation>

class AddressHelpPopup;
class AppearanceCard;
class BackendCard;
class ConnectionTest;
class PageHost;
class IconButton;

class StatusRow;
class StylistService;
class TextBlock;
class ThemedPicker;
class TWButton;
class TWField;

// The settings page: the appearance, which model reads the closet, the
// local server's address, key and model, whether the model is ready, and
// clearing the closet. There is no Save button: every control writes
// straight into the settings, which store each change at once. Readiness
// comes from the stylist service; the page only asks it to check again.
class SettingsView : public ShellPage
{
    Q_OBJECT
public:
    // `images` is the photo folder Clear everything removes photos from.
    explicit SettingsView(PageHost &host, QWidget *parent = nullptr, ImageStore images = ImageStore());
    ~SettingsView() override;

    // Asks the stylist service to check the local server, unless a check
    // started here is still running.
    void testConnection();
    // Deletes every piece, custom lens and lens run (asked first by the
    // confirmation), with the photos nothing else names; says so when the
    // store could not save it.
    void clearEverything();

    ConnectionTest *connectionTest() const { return m_test; }
    bool isAddressHelpShown() const;
    QWidget *addressHelp() const;
    ThemedAlert *clearConfirmation() const { return m_confirm; }
    QWidget *localSection() const { return m_localSection; }

    // The server's address while the local model is chosen. The controls
    // above it are choices and none is named: with the on-device model the
    // focus waits on the page itself.
    QWidget *openingControl() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildCanvas();
    QWidget *makeHeader(QWidget *parent);
    QWidget *makeAppearanceSection(QWidget *parent);
    QWidget *makeStylistSection(QWidget *parent);
    QWidget *makeLocalSection(QWidget *parent);
    QWidget *makeAddressRow(QWidget *card);
    QWidget *makeKeyRow(QWidget *card);
    QWidget *makeModelRow(QWidget *card);
    int addressLineHeight() const;
    QWidget *makeVisionNote(QWidget *card);
    QWidget *makeDataSection(QWidget *parent);

    void toggleAddressHelp();
    void choosePreset(const QString &address);
    void askToClear();

    void syncAppearance();
    void syncBackend(bool animate);
    void syncStatus();
    void syncAddress();
    void syncKey();
    void syncModelRow();
    void syncModelChoice();
    // The typed model field shows the stored model; the form's own text, no edit.
    void syncModelField();
    void syncVisionNote();
    void syncPresets();
    void modelChanged();

    PageHost &m_host;
    StylistService &m_stylist;
    ModelSettings &m_settings;
    ImageStore m_images;
    ConnectionTest *m_test = nullptr;

    QList<AppearanceCard *> m_appearanceCards;
    QList<BackendCard *> m_backendCards;
    QWidget *m_onDeviceBlock = nullptr;
    TextBlock *m_localNote = nullptr;
    StatusRow *m_onDeviceStatus = nullptr;

    QWidget *m_localSection = nullptr;
    QVariantAnimation m_localReveal;
    TWField *m_address = nullptr;
    IconButton *m_helpButton = nullptr;
    TWField *m_key = nullptr;
    TextBlock *m_keyNote = nullptr;
    TWField *m_modelField = nullptr;
    ThemedPicker *m_modelPicker = nullptr;
    IconButton *m_refresh = nullptr;
    QWidget *m_visionHairline = nullptr;
    QWidget *m_visionNote = nullptr;
    TextBlock *m_visionTitle = nullptr;
    TextBlock *m_visionText = nullptr;
    StatusRow *m_localStatus = nullptr;

    TWButton *m_clear = nullptr;
    QPointer<AddressHelpPopup> m_help;
    QPointer<ThemedAlert> m_confirm;
};
