#pragma once

#include "model/imagestore.h"
#include "views/closet/addeditform.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class CategoryTile;
class ColourSlots;
class FieldLabel;
class FormCapsuleButton;
class Hint;
class PhotoCardFrame;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class StoreContext;
class StylistService;
class TWButton;
class TWLineEdit;
class TextBlock;
class FilterChip;

// The sheet through which one piece is typed in, corrected or accepted: add
// mode (with the photo card), edit mode for a stored piece, proposal mode
// for a piece proposed in the chat. Shown window-modal by its opener.
//
// Keys: Return in the tag field adds the tag, in the notes field it breaks
// the line, anywhere else it saves when saving is allowed; Escape cancels.
class AddEditItemView : public QDialog
{
    Q_OBJECT
public:
    using OnSaved = std::function<void(const GarmentPtr &piece)>;
    static constexpr int sheetWidth = 680;
    static constexpr int sheetHeight = 760;
    static constexpr qreal titlePoints = 28;
    static constexpr qreal subtitlePoints = 13.5;
    static constexpr qreal cardTitlePoints = 18;
    static constexpr qreal cardTextPoints = 13;
    static constexpr qreal doneTitlePoints = 14;
    static constexpr qreal notePoints = 10;
    static constexpr qreal failurePoints = 12;
    static constexpr int thumbSize = 48;
    static constexpr int costWidth = 140;
    static constexpr int materialHeight = 38;
    static constexpr qreal closetLeadPoints = 9;
    static constexpr int cardPaddingX = 18;
    static constexpr int cardPaddingIdle = 22;
    static constexpr int cardPaddingRead = 14;
    static constexpr int cardSpacing = 10;
    static constexpr int cardMarkSide = 54;
    static constexpr qreal cardMarkIconPixels = 24;
    static constexpr qreal cardTextWidth = 420;
    static constexpr qreal cardLineSpacing = 3;
    static constexpr int waitingHeight = 160;
    static constexpr qreal failureIconPoints = 20;
    static constexpr int smallGap = 6;

    AddEditItemView(AddEditMode mode, QStringList existingBrands, StoreContext *store,
                    StylistService *stylist, OnSaved onSaved, QWidget *parent = nullptr,
                    ImageStore images = ImageStore());
    ~AddEditItemView() override;

    const AddEditForm &form() const { return m_form; }
    const AddEditMode &mode() const { return m_mode; }

    // Stores the photo file in the photo store and reads it into the form.
    // Does nothing while a photo is being read.
    void scanPhoto(const QString &path);
    // The same for encoded image data (a paste).
    void scanPhotoData(const QByteArray &data);
    // Saves when the form may be saved.
    void save();

    // The text shown when the store could not be written.
    static QString saveFailedText() { return QStringLiteral("Couldn't save that. Try again."); }

Q_SIGNALS:
    // A scan ended (applied, failed, or dropped because the form had closed).
    void scanFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void build();
    QWidget *buildHeader();
    QWidget *buildCategory();
    QWidget *buildColours();
    QWidget *buildMaterialAndBrand();
    QWidget *buildSeasonsAndCost();
    QWidget *buildTags();
    QWidget *buildNotes();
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
    void startScan(std::function<QString(const ImageStore &)> store);
    void discardUnsavedPhoto();
    void forgetPhoto(const std::optional<QString> &name);

    AddEditMode m_mode;
    QStringList m_existingBrands;
    QPointer<StoreContext> m_store;
    QPointer<StylistService> m_stylist;
    OnSaved m_onSaved;
    ImageStore m_images;
    AddEditForm m_form;
    bool m_closed = false;
    QString m_shownCardHint; // the idle card hint on screen

    QVBoxLayout *m_column = nullptr;
    QLabel *m_title = nullptr;
    PhotoCardFrame *m_card = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    TWLineEdit *m_name = nullptr;
    QList<CategoryTile *> m_tiles;
    FieldLabel *m_coloursLabel = nullptr;
    ColourSlots *m_colourSlots = nullptr;
    Hint *m_coloursHint = nullptr;
    QComboBox *m_material = nullptr;
    TWLineEdit *m_brand = nullptr;
    QWidget *m_brandRow = nullptr;
    Hint *m_brandHint = nullptr;
    QList<FilterChip *> m_seasonChips;
    TWLineEdit *m_cost = nullptr;
    QWidget *m_tagChips = nullptr;
    TWLineEdit *m_tagInput = nullptr;
    QWidget *m_ideas = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    TextBlock *m_error = nullptr;
    TWButton *m_cancel = nullptr;
    TWButton *m_saveButton = nullptr;
};
