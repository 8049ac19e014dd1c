#pragma once

#include <QWidget>

class CameraButton;
class ChatEngine;
class ComposerField;
class GlassButton;
class InternetSwitch;
class ModelSettings;
class PendingStrip;
class QMimeData;
class StylistService;
class TextBlock;

// The message box at the foot of the chat: the waiting photos, the text
// field and one row of controls (attach, camera, Internet, hint, the
// model's state, Send or Stop). Every choice follows the engine, the model
// state and the settings as they change.
class ChatComposer : public QWidget
{
    Q_OBJECT
public:
    ChatComposer(ChatEngine &engine, StylistService &stylist, ModelSettings &settings,
                 QWidget *parent = nullptr);

    QString draft() const;
    void setDraft(const QString &text);
    // Sends the draft (nothing while a reply is worked out) and empties the field.
    void send();

    ComposerField *field() const { return m_field; }
    PendingStrip *strip() const { return m_strip; }
    GlassButton *attachButton() const { return m_attach; }
    CameraButton *cameraButton() const { return m_camera; }
    InternetSwitch *internetSwitch() const { return m_internet; }
    // Send, or Stop while a turn runs (named for what it does now).
    GlassButton *actionButton() const { return m_action; }
    TextBlock *hintLabel() const { return m_hint; }
    TextBlock *statusLabel() const { return m_status; }
    // A photo the camera took: added unless six already wait (then removed).
    void takeCameraPhoto(const QString &path);

Q_SIGNALS:
    // The attach button and the add tile open the page's file chooser.
    void importRequested();
    void photosPasted(const QMimeData *data);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncState();
    // Gives the action button the look, name and help of Stop or of Send.
    void showAction(bool stops);
    bool canSeePhotos() const;

    ChatEngine &m_engine;
    StylistService &m_stylist;
    ModelSettings &m_settings;
    PendingStrip *m_strip;
    ComposerField *m_field;
    GlassButton *m_attach;
    CameraButton *m_camera;
    InternetSwitch *m_internet;
    TextBlock *m_hint;
    TextBlock *m_status;
    GlassButton *m_action;
    bool m_actionStops = false;
};
