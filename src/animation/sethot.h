#pragma once

// The hot-spot dialog: the user picks the hot spot of a cursor, a pixel of the image in front
// (up to the width and height less one of the largest image of the builder's frames, or of a
// document's format), sees it marked on the cursor's picture and tries the live
// cursor over a page of sample controls. It serves the main window's set-hot-spot command and
// the animated cursor builder's Test; Apply goes back to whichever of them showed it this time.

#include "framework/forms.h"
#include "framework/program_pointer.h"

#include <QImage>
#include <QPointer>

class Tnewiconview;
enum class TFrontChange;

class Tsethot : public TForm {
    Q_OBJECT

public:
    explicit Tsethot(QWidget* owner = nullptr);
    ~Tsethot() override;

    // True when the main window's command showed the dialog this time, false for the builder.
    bool ForCursor = false;

    // Shows the dialog for the builder: a frame's slot picture (the frame at (11, 11)) in the
    // preview, the hot spot, a point of an image of imageSize, in the boxes that Apply reads, which
    // run over that image's pixels, and the mark where the point falls on the picture; beside
    // the point the note the builder gives (that its frames, or a cursor's images, click at
    // different points, as Apply gives them all this one). A document's cursor the dialog showed
    // before is taken down: the pointer is the builder's now.
    void ShowForBuilder(const QImage& slotPicture, QPoint hotSpot, QSize imageSize, const QString& note = QString());
    // Shows the dialog for the main window's cursor, an image of imageSize whose hot spot is
    // hotSpot: the boxes run over the image's pixels and hold hotSpot, the picture is drawn at
    // (11, 11) of the preview, scaled to fit 32 by 32 pixels, and the mark stands on the hot
    // spot's pixel of the picture as drawn.
    // When the cursor's images click at different points the dialog says so beside the point.
    // Shown for the cursor, the dialog follows the front: another format or document in front
    // shows that one's picture, point and range at once; with its document closed, its format
    // removed or no document in sight it closes. Apply acts only on the format it shows.
    // cursor is the image as the pointer: the dialog puts it up as its own while it shows it (none
    // for a null picture) and takes it down when it closes or turns to the builder.
    void ShowForCursor(const QImage& cursorPicture, QPoint hotSpot, QSize imageSize, bool imagesDiffer = false,
                       const QCursor& cursor = QCursor());
    // The pointer of the cursor the dialog shows, up while it shows one.
    const TPointerOwner& CursorPointer() const { return cursorPointer_; }
    QImage Preview() const;

    Q_INVOKABLE void FormShow(TObject* Sender);
    Q_INVOKABLE void FormClose(TObject* Sender, TCloseAction& Action);
    Q_INVOKABLE void suiButton1Click(TObject* Sender);
    Q_INVOKABLE void suiButton4Click(TObject* Sender);

private:
    void ShowPreview(const QImage& slotPicture, int x, int y);
    // The boxes, their range and the label that names the image they speak of; note says what
    // else the user should know before Apply.
    void ShowHotSpot(QPoint hotSpot, QSize imageSize, const QString& note = QString());
    // The value of a spin edit, or -1 after telling the user it is no pixel of the image.
    int Coordinate(const char* name, const char* axis, int side);
    void FollowFront(TFrontChange change);

    // The size of the image whose hot spot the boxes hold, and the hot spot they opened with.
    QSize imageSize_{32, 32};
    QPoint shownHotSpot_;
    // The document and format the cursor's numbers belong to.
    QPointer<Tnewiconview> shownDocument_;
    int shownFormat_ = 0;
    TPointerOwner cursorPointer_{"Set Hot Spot"};
    // Set while the dialog shows the front again after it changed: the pointer follows it where
    // it stands, behind any put up since.
    bool followingFront_ = false;
};

extern Tsethot* sethot;

// The dialog, created on first use.
Tsethot* HotSpotDialog();
