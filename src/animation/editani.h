#pragma once

// The animated cursor builder: frames of 32 by 32 pixels, each a one-image icon file in the
// scratch folder, with a duration each (jiffies, 1/60 s), shown as a strip of seven slots; the
// user orders, copies and deletes them, tries the result as the program's cursor with a hot spot
// from the hot-spot dialog, and saves it as an animated cursor file.

#include "animation/ani_writer.h"
#include "framework/forms.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

class TImage;

class Teditani : public TForm {
    Q_OBJECT

public:
    explicit Teditani(QWidget* owner = nullptr);
    ~Teditani() override;

    static constexpr int FrameCapacity = 100;

    // Per frame, from index 0 (frame 1): its icon file and its duration as decimal text.
    std::vector<QString> FrameFiles;
    std::vector<QString> FrameDurations;
    // The thumbnails, 32 by 32 on white, in frame order.
    std::vector<QImage> Thumbnails;
    // Per frame: the hot spot of its largest image when the frame keeps the points its file's
    // images hold (a cursor "+"ed or handed over, a frame of an opened file) until a hot spot is
    // applied; (-1, -1) where the builder's applies. And the size of that image, as its bitmap
    // gives it.
    std::vector<QPoint> FrameHotSpots;
    std::vector<QSize> FrameSizes;
    // Per frame: whether its file's images click at different spots.
    std::vector<char> FrameImagesDiffer;
    // Per frame: each size of image its file holds, with the pixel its entry holds for it (the
    // frame's own where it keeps its own points).
    std::vector<TAniPointBySize> FramePoints;
    // Frames, their order, durations or the hot spot changed since the last New, opened file or
    // Save.
    bool Modified = false;
    int CurrentFrame = 0;
    QString CopiedFrame;
    int FileCounter = 0;
    QString SavePath;

    int FrameCount() const { return int(FrameFiles.size()); }
    // The builder holds its hot spot at the precision of the largest image of its frames (32 by
    // 32 while it has none): the size of that image, and the point there that the frames click
    // at, as Test shows it. A frame that keeps its own points shows its own; where the current
    // frame is smaller, a frame of the largest size that clicks at the same spot gives the point
    // exactly.
    QSize HotSpotImageSize() const;
    QPoint HotSpotShown() const;
    int HotSpotX() const { return HotSpotShown().x(); }
    int HotSpotY() const { return HotSpotShown().y(); }
    // The pixel an image of that size of a frame that takes the animation's point clicks at: the
    // animation's point as Test shows it at the largest size, scaled, or the pixel the cursor that
    // gave the point clicks at in its image of that size.
    QPoint AnimationPointAt(QSize size) const;
    // Whether frames click at different points: two frames' images that are not one point, or
    // two frames' images of one size at different pixels.
    bool FramesDiffer() const;
    // Whether the images of a frame that keeps its own points click at different points.
    bool ImagesDiffer() const;
    // What the hot-spot dialog says beside the point: that frames or a cursor's images differ.
    QString HotSpotNote() const;
    // Where the frames click, in words, frames that click alike together: at the sizes where they
    // differ, or else at each one's largest image ("frame 1: 32 x 32 at 5,5; frame 2: 32 x 32 at
    // 20,20"); and where the images of each frame whose images differ click.
    QString WhereFramesClick() const;
    QString WhereImagesClick() const;
    // A hot spot chosen in the hot-spot dialog, a point of an image of the size `of`: every frame
    // forgets its own and takes it, each image at the pixel the point is scaled to. The point
    // shown, applied unchanged while the frames agree, changes no frame.
    void ApplyHotSpot(QPoint hotSpot, QSize of);
    void SetHotSpot(int x, int y) { ApplyHotSpot(QPoint(x, y), HotSpotImageSize()); }
    // The frame shown in slot 1..7, 0 for an empty slot.
    int SlotFrame(int slot) const;
    QImage SlotImage(int slot) const;

    // Appends a frame from an icon file, or from the document's hand-off file for the marker
    // "dorvelt"; the mode word is what the callers pass and changes nothing. The animation has
    // one point: a frame takes the point Test shows at that moment, scaled to each of its images.
    // Only while the animation has none does a frame with hotSpot (a cursor's, whose file's
    // entries hold each image's, or a document format's, a point of the hand-off's image) keep
    // its own points and give the animation the point of its largest image. Where the frame
    // comes from a cursor that clicks elsewhere, or the frames click at different points, the
    // user hears where the frame clicks; cursorName names the cursor.
    // A file that is no icon raises the picture-load error and adds nothing; the
    // hundred-and-first frame is refused with a message. True when a frame was added.
    bool AddAniFrame(const QString& source, const QString& mode, QPoint hotSpot = QPoint(-1, -1),
                     const QString& cursorName = QString());
    // The document's hand-over of its format in front (the hand-off file for the frame count):
    // an image that is not 32 by 32 is asked about as "+" asks; then the builder shows and adds
    // it. True when a frame was added.
    bool TakeHandOver(const QString& mode, QPoint hotSpot = QPoint(-1, -1));
    // Empties the builder and adds these frames with their durations; a frame with a hot spot
    // (an opened file's cursor frame) keeps the points of its images. The builder's hot spot, for
    // frames added later, becomes the point the frames click at. The caller has asked about
    // unsaved frames.
    void LoadFrames(const QStringList& files, const QStringList& durations, const QList<QPoint>& hotSpots = {});
    // "Save changes to current animation?" while unsaved frames are held: Yes saves (a save
    // that does not happen keeps them), No goes on; false for Cancel.
    bool AskSaveChanges();
    // Inserts frames from an icon or cursor file before the current frame, as Insert does after
    // its dialog; a cursor gives the builder its hot spot while it has none.
    void InsertFile(const QString& fileName);
    // Writes the file of the frames with the hot spot; raises as the writer does.
    void WriteAniFile(const QString& target);
    // Test: the frames become the program's animated cursor, in front of every other pointer, and
    // the hot-spot dialog shows the current frame with the point it clicks at. The animation
    // plays until the next Test or until the builder closes or hides, which closes the dialog
    // shown for it too.
    void RunTest();
    // The name Save writes for a chosen one.
    static QString AniSaveName(const QString& chosen);

    Q_INVOKABLE void FormShow(TObject* Sender);
    Q_INVOKABLE void FormCloseQuery(TObject* Sender, bool& CanClose);
    Q_INVOKABLE void FormClose(TObject* Sender, TCloseAction& Action);
    Q_INVOKABLE void NewBtnClick(TObject* Sender);
    Q_INVOKABLE void OpenBtnClick(TObject* Sender);
    Q_INVOKABLE void SaveBtnClick(TObject* Sender);
    Q_INVOKABLE void InsertBtnClick(TObject* Sender);
    Q_INVOKABLE void CutBtnClick(TObject* Sender);
    Q_INVOKABLE void CopyBtnClick(TObject* Sender);
    Q_INVOKABLE void PasteBtnClick(TObject* Sender);
    Q_INVOKABLE void DeleteBtnClick(TObject* Sender);
    Q_INVOKABLE void ToolButton9Click(TObject* Sender);
    Q_INVOKABLE void UpBtnClick(TObject* Sender);
    Q_INVOKABLE void DownBtnClick(TObject* Sender);
    Q_INVOKABLE void editClick(TObject* Sender);
    Q_INVOKABLE void suiButton1Click(TObject* Sender);
    Q_INVOKABLE void suiButton2Click(TObject* Sender);
    Q_INVOKABLE void suiButton3Click(TObject* Sender);
    Q_INVOKABLE void suiButton4Click(TObject* Sender);
    Q_INVOKABLE void suiButton6Click(TObject* Sender);
    Q_INVOKABLE void SpeedItem5Click(TObject* Sender);
    Q_INVOKABLE void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    Q_INVOKABLE void Image1DblClick(TObject* Sender);
    Q_INVOKABLE void DelayTimeChange(TObject* Sender);
    Q_INVOKABLE void HelpClick(TObject* Sender, int ButtonIndex);

private:
    void SetEnabled(const char* button, const char* item, bool enabled);
    void EnableAfterAdd();
    void ShowCurrent();
    void ShowTotal();
    void ShowDuration();
    void RedrawStrip();
    void OutlineCurrent();
    void SwapFrames(int a, int b);
    void OpenFrameAsProject();
    int SlotOf(QObject* sender) const;
    TImage* Slot(int slot) const;
    void AppendFrame(const QString& file, const QImage& icon, bool ownHotSpots);
    bool AddFrame(const QString& source, QPoint hotSpot, bool takeShownPoint, const QString& cursorName);
    // Where the frame that is current clicks elsewhere than the frames that take the animation's
    // point (frames opened together that differ), the animation takes the point Test shows for
    // it, which a frame added next clicks at; the frames that took the animation's point keep
    // theirs, as points of their own.
    void TakeShownPoint();
    // Reads frame i's points from its file, as points of its own or not.
    void NotePoints(size_t frame, bool own);
    // Says where the frame just added clicks, where the user could expect another point: the
    // point Test showed for frame shownFor before it came (none while there were no frames).
    void SayWhereAddedFrameClicks(const QString& cursorName, const TAniPointBySize& ownPoints, bool framesDiffered,
                                  int shownFor, std::pair<QPoint, QSize> shown);
    // The point Test shows and the size it is a point of; an empty size while there are no frames.
    std::pair<QPoint, QSize> PointShown() const;
    void EndTest();
    void ClearFrames();
    // The animation takes the point of a frame that keeps its own; or forgets the one it has.
    void TakePointOf(int frame);
    void ForgetHotSpot();
    // Where frame i clicks: its own point and the size of its largest image, or the animation's
    // point at the largest size.
    std::pair<QPoint, QSize> ClickOf(size_t frame) const;
    // The pixel each image of frame i clicks at, by the size of the image, largest first.
    TAniPointBySize PointsOf(size_t frame) const;
    // The pixel of every size of image the frames hold that frames taking the animation's point
    // click at.
    TAniPointBySize AnimationPointsBySize() const;
    // Whether two frames' images of one size click at different pixels.
    bool SizesDiffer() const;
    // Every size of image the frames that keep their own points hold, with the pixel the first of
    // them clicks at where it stands on the animation's point: frames added later take it for
    // their images of that size.
    void TakePointsBySizeOfOwnFrames();
    // Keeps, for each size not kept yet, the pixel of points that stands on the animation's point
    // with every pixel kept before.
    void KeepPointsOnTheSpot(const TAniPointBySize& points);
    // The frame's images with the hot spots it is written with, as an icon file.
    QByteArray FrameWithHotSpots(size_t frame) const;

    bool loadingDuration_ = false;
    // The builder's hot spot as it was given, and the size of the image it is a point of: frames
    // without points of their own click at it as Test shows it at the largest size of the frames.
    QPoint hotSpot_{0, 0};
    QSize hotSpotOf_{32, 32};
    // The pixel that the images of each size of the frame that gave the point click at, where they
    // stand on that point together: every frame's image of one size clicks at the same pixel.
    // Empty once a point is applied, which every image takes scaled.
    TAniPointBySize pointBySize_;
    // Whether the builder's hot spot has been given: chosen in the hot-spot dialog, or brought by
    // the first cursor or cursor format the builder took in, or by an opened file. A new builder
    // has none yet, and a hot spot given stays until one is chosen, New or an opened file: the
    // last frame deleted leaves it.
    bool hotSpotGiven_ = false;
    // Whether the copied frame keeps its own points.
    bool copiedOwnHotSpots_ = false;
};

extern Teditani* editani;

// The builder, created on first use.
Teditani* AniBuilder();
