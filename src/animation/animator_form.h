#pragma once

// The animated GIF builder: one GIF picture at a time, its frames with their positions,
// durations, undraw methods, transparent colours and comments, and the picture's background,
// looping and comment; frames come from picture files, the document window and the clipboard;
// files are opened and saved as GIF; the animation is previewed in the program or in the
// desktop's viewer.

#include "framework/forms.h"
#include "imaging/gif/gif_lzw.h"

#include <functional>
#include <memory>

class QImage;
class QSize;
class TGIFImage;
class TGIFFrame;
class TGifComposer;

class TAnimatorForm : public TForm {
    Q_OBJECT

public:
    explicit TAnimatorForm(QWidget* owner = nullptr);
    ~TAnimatorForm() override;

    TGIFImage* Image() const { return image_.get(); }
    bool Modified = false;
    int FirstVisible = -1;
    bool Updating = false;
    bool Loading = false;
    bool CancelRequested = false;
    QString FileName;
    int InsertCounter = 0;
    int LastProgress = 0;

    // ---- frames and properties ----
    void ImageChanged(TObject* Sender);
    void SelectFrame(int index, bool forced);
    void UpdateTabs();
    void UpdateButtons();
    void ShowProperties();
    // The picture's palette as 0x00RRGGBB entries; empty without frames.
    std::vector<uint32_t> GetPalette() const;
    bool HasCurrentFrame() const;
    TGIFFrame* CurrentFrame() const;

    // ---- files, clipboard, previews ----
    // Reads a picture file as every picture that comes in is read and inserts it as a new frame
    // right after the current one. A refusal raises, naming saidAs (the user's own file that was
    // handed over as fileName), else the file or, for a hand-over of the scratch folder, the
    // picture handed over; a picture read in part is said after it is inserted.
    void InsertPictureFile(const QString& fileName, const QString& saidAs = QString());
    // False when the user cancelled the question.
    bool AskSaveChanges();
    void ProgressCallback(TGifProgressStage stage, int percent, const QString& message);
    void UpdateCaption();
    static bool ClipboardHasPicture();

    Q_INVOKABLE void FormActivate(TObject* Sender);
    Q_INVOKABLE void FormCloseQuery(TObject* Sender, bool& CanClose);
    Q_INVOKABLE void FormKeyPress(TObject* Sender, QChar& Key);
    Q_INVOKABLE void NewBtn1Click(TObject* Sender);
    Q_INVOKABLE void OpenBtnClick(TObject* Sender);
    Q_INVOKABLE void SaveBtnClick(TObject* Sender);
    Q_INVOKABLE void ToolButton13Click(TObject* Sender);
    Q_INVOKABLE void SaveAsBtnClick(TObject* Sender) { ToolButton13Click(Sender); }
    Q_INVOKABLE void InsertBtnClick(TObject* Sender);
    Q_INVOKABLE void CutBtnClick(TObject* Sender);
    Q_INVOKABLE void CopyBtnClick(TObject* Sender);
    Q_INVOKABLE void PasteBtnClick(TObject* Sender);
    Q_INVOKABLE void DeleteBtnClick(TObject* Sender);
    Q_INVOKABLE void ToolButton11Click(TObject* Sender);
    Q_INVOKABLE void DownBtnClick(TObject* Sender);
    Q_INVOKABLE void editClick(TObject* Sender);
    Q_INVOKABLE void PreviewseeClick(TObject* Sender);
    Q_INVOKABLE void seeClick(TObject* Sender);
    Q_INVOKABLE void suiButton6Click(TObject* Sender);
    Q_INVOKABLE void leftClick(TObject* Sender);
    Q_INVOKABLE void reghtClick(TObject* Sender);
    Q_INVOKABLE void FramePosChange(TObject* Sender);
    Q_INVOKABLE void PaintBoxPaint(TObject* Sender);
    Q_INVOKABLE void PaintBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    Q_INVOKABLE void OriginChange(TObject* Sender);
    Q_INVOKABLE void DelayTimeChange(TObject* Sender);
    Q_INVOKABLE void DisposalComboChange(TObject* Sender);
    Q_INVOKABLE void TransBoxClick(TObject* Sender);
    Q_INVOKABLE void TransColorButtonClick(TObject* Sender);
    Q_INVOKABLE void BackColorButtonClick(TObject* Sender);
    Q_INVOKABLE void LoopChange(TObject* Sender);
    Q_INVOKABLE void RepeatForeverClick(TObject* Sender);
    Q_INVOKABLE void TrailingCommentChange(TObject* Sender);
    Q_INVOKABLE void FrameCommentChange(TObject* Sender);
    void HelpButtonClick();

private:
    void ApplyLooping(bool fromRepeatBox);
    // The file the user chose to open, read and decoded into an animation of its own; null, with
    // error saying why in the user's words (empty when Esc stopped the read), when it is refused.
    std::unique_ptr<TGIFImage> ReadAnimationToOpen(const QString& path, QString& error, QString& damage);
    // The animation opened takes the place of the one the builder held.
    void TakeOpenedAnimation(std::unique_ptr<TGIFImage> opened);
    void AddPictureFrame(class TGraphic* graphic);
    // A new last frame of a picture read by the picture gate: its pixels of alpha below half are
    // transparent, the others show opaque.
    void AddPictureFrame(const struct TRGBABuffer& picture);
    void SetStatus(const QString& text);
    void WriteGifFile(const QString& path);
    int PanelIndexOf(TObject* sender) const;
    // What a thumbnail shows of a frame, composed, shrunk to fit a box of that size.
    QImage ComposedThumbnail(int frame, QSize box);
    void EnableLoopControls();
    // The page control takes the focus while the frame position is disabled: always (force), or
    // when no enabled control of the window holds it.
    void FocusPagesWithoutFramePosition(bool force);

    std::unique_ptr<TGIFImage> image_;
    // What the thumbnails show: each frame as the saved file will show it.
    std::unique_ptr<TGifComposer> thumbnails_;
    // Set while a thumbnail paints: a frame decoded for it reports progress, which then must
    // neither repaint the bar nor run other events under the thumbnail's open painter.
    bool painting_ = false;
    // Set when Esc stopped the file being opened.
    bool loadCancelled_ = false;
};

extern TAnimatorForm* AnimatorForm;

// The builder window, created on first use and then kept.
TAnimatorForm* EnsureAnimatorForm();

// Opens a frame's bitmap for editing in the import window; installed by the program. Without one
// the builder says that no editor is there.
void SetGifFrameEditor(std::function<void(const QString& bitmapFile)> editor);
