#pragma once

#include "model/garment.h"
#include "model/storecontext.h"
#include "views/closet/inboxsheettext.h"
#include "views/shared/panel.h"
#include "views/shared/theme.h"

#include <QPointer>
#include <optional>

class GlassButton;
class PhotoThumbnails;
class QComboBox;
class QLabel;
class QStackedWidget;
class Spinner;
class TWLineEdit;
class TextBlock;

// One draft of the photo inbox sheet, in the form its status asks for:
// waiting or being read (with the tail of the model's thought), failed
// (try again or fill in by hand), or ready to check (name and category
// corrected in place, then added). Every form can discard the photo.
//
// The row decides only its form; each button emits a request the sheet acts
// on. The name and the category are written into the draft as they change
// and saved at once (the name when its editing finishes), so a correction
// is never left waiting for some later save.
class DraftRow : public Panel
{
    Q_OBJECT
public:
    static constexpr int thumbSide = 72;
    static constexpr int padding = Theme::Space::m;
    static constexpr int spacing = Theme::Space::mPlus;
    static constexpr qreal failurePoints = Theme::Text::label.points;
    static constexpr int swatchSide = 16;
    static constexpr qreal swatchRadius = Theme::Radius::tiny;
    static constexpr int swatchGap = Theme::Space::xs;

    DraftRow(GarmentPtr garment, StoreContext *store, PhotoThumbnails *thumbnails = nullptr,
             QWidget *parent = nullptr);

    const GarmentPtr &garment() const { return m_garment; }
    draftrow::Form form() const { return m_form; }
    bool isActive() const { return m_active; }

    // The store the row's corrections are saved to.
    void setStore(StoreContext *store) { m_store = store; }
    // Shows the draft as it is now (the same record, or its reloaded object).
    void setGarment(GarmentPtr garment);
    void setActive(bool active);
    void setFailure(const std::optional<QString> &failure);
    // The name as shown: what was typed, until it is saved.
    QString shownName() const;
    // Saves a typed name not saved yet; false (and saveFailed()) when the
    // store refused it, the draft keeping its stored name.
    bool saveTypedName();
    // The model's live thought; shown only while the row is active.
    void setThought(const QString &thought);
    // The name to correct; in the row only while it is ready to check.
    QWidget *nameField() const;
    // The control the keyboard comes back to after the form: the button that
    // opens the form, else the name, else the row's first stop; null when none
    // can take the focus (the row is leaving).
    QWidget *returnControl() const;

Q_SIGNALS:
    void addRequested();
    void editRequested();
    void retryRequested();
    void discardRequested();
    // The name was typed in (it may now be addable, or no longer).
    void nameEdited();
    // The store refused to save the name or the category; the draft keeps
    // what is stored (the typed name stays in its field).
    void saveFailed();

private:
    QWidget *buildProcessing();
    QWidget *buildError();
    QWidget *buildReview();
    void refresh();
    void refreshThought();
    // Saves the draft with these fields through the closet's edit.
    bool saveFields(const GarmentSnapshot &fields);

    GarmentPtr m_garment;
    QPointer<StoreContext> m_store;
    draftrow::Form m_form = draftrow::Form::Processing;
    bool m_active = false;
    std::optional<QString> m_failure;
    QString m_thought;
    bool m_nameEdited = false;
    // The draft's fields as last shown, so an unchanged draft costs nothing.
    std::optional<Garment::Row> m_shown;

    QWidget *m_thumb = nullptr;
    QStackedWidget *m_content = nullptr;
    // Processing
    Spinner *m_spinner = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_thoughtLine = nullptr;
    // Error
    TextBlock *m_failureText = nullptr;
    GlassButton *m_retry = nullptr;
    GlassButton *m_fillIn = nullptr;
    // Review
    TWLineEdit *m_name = nullptr;
    QComboBox *m_category = nullptr;
    QWidget *m_swatches = nullptr;
    TextBlock *m_material = nullptr;
    GlassButton *m_check = nullptr;
    GlassButton *m_discard = nullptr;
    GlassButton *m_add = nullptr;
};
