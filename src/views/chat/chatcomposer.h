#pragma once

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class CameraButton;
class ChatEngine;
class GlassButton;
class ModelSettings;
class QHBoxLayout;
class QLabel;
class QMimeData;
class StylistService;
class TextBlock;

// The message box's text: one to six lines, growing downwards. Return and
// Ctrl+Return send, Shift+Return breaks the line. A paste that brings
// photos goes to the page; any other paste is text.
class ComposerField : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int maxLines = 6;
    explicit ComposerField(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();
    void photosPasted(const QMimeData *data);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int linesHeight(int lines) const;
    void fitHeight();
};

// The capsule that turns Internet access on and off.
class InternetSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit InternetSwitch(ModelSettings &settings, QWidget *parent = nullptr);
    bool isOn() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void sync();
    ModelSettings &m_settings;
    bool m_hover = false;
};

// The photos waiting for the next message, each with its remove button,
// and the add tile while fewer than six wait.
class PendingStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 56;
    explicit PendingStrip(ChatEngine &engine, QWidget *parent = nullptr);

    QAbstractButton *addTile() const { return m_add; }
    QList<QAbstractButton *> removeButtons() const;

Q_SIGNALS:
    void addRequested();

private:
    void rebuild();
    ChatEngine &m_engine;
    QHBoxLayout *m_row;
    QList<QWidget *> m_tiles;
    QAbstractButton *m_add = nullptr;
};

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
    // The controls that take Tab, in the order they are drawn: the waiting
    // photos' remove buttons and the add tile, the field, then the row below.
    QList<QWidget *> tabParts() const;
    // A photo the camera took: added unless six already wait (then removed).
    void takeCameraPhoto(const QString &path);

Q_SIGNALS:
    // The attach button and the add tile open the page's file chooser.
    void importRequested();
    void photosPasted(const QMimeData *data);

protected:
    void paintEvent(QPaintEvent *event) override;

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
