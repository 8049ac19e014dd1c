#pragma once

#include "model/imagestore.h"
#include "views/closet/addeditcontroller.h"
#include "views/closet/addeditform.h"
#include "views/shared/sheet.h"
#include "views/shared/theme.h"

#include <QPointer>
#include <QUrl>
#include <functional>

class CategoryTile;
class ColourSlots;
class FieldLabel;
class FormCapsuleButton;
class Hint;
class PhotoCard;
class QComboBox;
class ThemedPicker;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StoreContext;
class StylistService;
class TWButton;
class TWLineEdit;
class TWTextEdit;
class TextBlock;
class FilterChip;

// The sheet through which one piece is typed in, corrected or accepted: add
// mode (with the photo card), edit mode for a stored piece, proposal mode
// for a piece proposed in the chat. Shown as a sheet by its opener. The
// photo card is its own widget (PhotoCard); storing and reading a photo and
// the save are the form controller's (AddEditController), which saves through
// one store operation that leaves the store as it was when the save fails.
//
// Keys: Return in the tag field adds the tag, in the notes field it breaks
// the line, anywhere else it saves when saving is allowed; Escape cancels.
class AddEditItemView : public Sheet
{
    Q_OBJECT
public:
    using OnSaved = std::function<void(const GarmentPtr &piece)>;
    static constexpr int sheetWidth = 680;
    static constexpr int sheetHeight = 760;
    static constexpr qreal cardTextPoints = Theme::Text::body.points;
    static constexpr qreal failurePoints = Theme::Text::label.points;
    static constexpr int costWidth = 140;
    static constexpr int materialHeight = 38;
    static constexpr int smallGap = Theme::Space::xsPlus;
    // The most lines the title takes; a longer name is cut on the last.
    static constexpr int titleLines = 2;

    AddEditItemView(AddEditMode mode, QStringList existingBrands, StoreContext *store,
                    StylistService *stylist, OnSaved onSaved, QWidget *parent = nullptr,
                    ImageStore images = ImageStore());
    ~AddEditItemView() override;

    const AddEditForm &form() const { return m_form; }
    // The wished size; the window's sheet layer cuts it to the room there is.
    QSize sizeHint() const override { return QSize(sheetWidth, sheetHeight); }
    const AddEditMode &mode() const { return m_mode; }

    // Stores the photo file in the photo store and reads it into the form.
    // Does nothing while a photo is being read.
    void scanPhoto(const QString &path);
    // The same for encoded image data (a paste).
    void scanPhotoData(const QByteArray &data);
    // Saves when the form may be saved.
    void savePiece();
    // Stores the form's piece through the opener's own operation.
    void setCommit(AddEditController::Commit commit) { m_ctl.setCommit(std::move(commit)); }

    // The text shown when the store could not be written.
    static QString saveFailedText() { return AddEditController::saveFailedText(); }
    // The photo card, in add mode.
    PhotoCard *photoCard() const { return m_card; }

Q_SIGNALS:
    // A scan ended (applied, failed, or dropped because the form had closed).
    void scanFinished();

public:
    // Typing right after the sheet opens names the piece.
    QWidget *openingControl() const override;
    // Return in the tag field adds the typed tag and goes no further, so it
    // never saves; elsewhere Return saves when saving is allowed.
    void defaultAction() override;

protected:
    void showEvent(QShowEvent *event) override;
    // A photo pasted anywhere in the add form is the piece's.
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void build();
    QScrollArea *buildScroll();
    QWidget *buildHeader();
    void addPhotoCard(QWidget *page);
    QWidget *buildDescription(QWidget *page);
    QWidget *buildCategory();
    QWidget *buildColours();
    QWidget *buildMaterialAndBrand();
    QWidget *buildSeasonsAndCost();
    QWidget *buildTags();
    QWidget *buildNotes();
    QWidget *buildBar();
    void rebuildPhotoCard();
    void refreshDerived();
    // Whether a reading now would come from a model that looked at the photo:
    // a model that is not set up or not ready reads nothing, whatever the
    // backend could do once it is.
    bool modelSeesPhotos() const;
    // The hint under the idle photo card's buttons; empty for none.
    QString idleCardHint() const;
    void refreshBrandSuggestions();
    void refreshTags();
    void refreshMaterial();
    void chooseFile();
    void addTypedTag();
    void pasteImage();
    // Reads the first local image file of `urls`; false when there is none.
    bool scanFirstPhoto(const QList<QUrl> &urls);
    void startScan(std::function<QString(const ImageStore &)> store);
    void showSaveError(const QString &text);

    AddEditMode m_mode;
    QStringList m_existingBrands;
    QPointer<StylistService> m_stylist;
    OnSaved m_onSaved;
    ImageStore m_images;
    AddEditController m_ctl;
    AddEditForm &m_form; // the controller's
    bool m_closed = false;

    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    TextBlock *m_title = nullptr;
    PhotoCard *m_card = nullptr;
    TWLineEdit *m_name = nullptr;
    QList<CategoryTile *> m_tiles;
    FieldLabel *m_coloursLabel = nullptr;
    ColourSlots *m_colourSlots = nullptr;
    Hint *m_coloursHint = nullptr;
    ThemedPicker *m_material = nullptr;
    TWLineEdit *m_brand = nullptr;
    QWidget *m_brandRow = nullptr;
    QStringList m_shownBrands; // the suggestions the row holds
    Hint *m_brandHint = nullptr;
    QList<FilterChip *> m_seasonChips;
    TWLineEdit *m_cost = nullptr;
    QWidget *m_tagChips = nullptr;
    TWLineEdit *m_tagInput = nullptr;
    QWidget *m_ideas = nullptr;
    TWTextEdit *m_notes = nullptr;
    TextBlock *m_error = nullptr;
    Hint *m_saveBlocked = nullptr;
    TWButton *m_cancel = nullptr;
    TWButton *m_saveButton = nullptr;
};
