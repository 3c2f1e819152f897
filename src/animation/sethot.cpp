#include "animation/sethot.h"

#include "animation/ani_writer.h"
#include "animation/animation_skin.h"
#include "document/command_dialog.h"
#include "animation/editani.h"
#include "animation/slot_picture.h"
#include "mainwindow/dialog_skin.h"
#include "mainwindow/keyboard_dispatch.h"
#include "document/editor_state.h"
#include "document/front_document.h"
#include "document/newiconview.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/image.h"
#include "framework/sysutils.h"
#include "imaging/icons/hot_spot.h"
#include "mainwindow/web_window.h"
#include "skin/controls/spin_edit.h"
#include "skin/controls/url_label.h"

#include <QPainter>
#include <algorithm>
#include <tuple>

Tsethot* sethot = nullptr;

Tsethot* HotSpotDialog()
{
    if (!sethot)
        sethot = new Tsethot;
    return sethot;
}

Tsethot::Tsethot(QWidget* owner) : TForm(owner)
{
    RegisterAnimationClasses();
    LoadDefinition(QStringLiteral(":/animation/sethot.wdf"));
    KeepDialogTitleButtons(*this, false);
    // The dialog stands beside the main window as the builders do: its shortcuts work from here
    // too, or say why not.
    TKeyboardDispatch::ServeMainShortcuts(this);
    SetImage(qobject_cast<TImage*>(FindComponent(QStringLiteral("bgimage"))), CheckerTile());
    ShowPreview(SlotPicture(QImage()), -100, -100);
    // The sample page's links open in the program's own web window, not in another browser.
    for (const char* name : {"URLLabel1", "URLLabel2", "URLLabel3", "URLLabel4"}) {
        if (auto* link = qobject_cast<TsuiURLLabel*>(FindComponent(QLatin1String(name)))) {
            const QString url = link->URL();
            link->SetURL(QString());
            link->OnClick = [url](TObject*) { OpenWebPage(url, TAddressBox::Show); };
        }
    }
    connect(&TFrontWatch::Instance(), &TFrontWatch::Changed, this, &Tsethot::FollowFront);
}

void Tsethot::FollowFront(TFrontChange change)
{
    if (!ForCursor || !isVisible())
        return;
    Tnewiconview* front = TFrontWatch::Instance().Document();
    const bool gone = !shownDocument_ || change == TFrontChange::DocumentClosed ||
                      (change == TFrontChange::FormatRemoved && front == shownDocument_);
    if (gone || !front) {
        Close();
        return;
    }
    // The main window's command shows the dialog again for the picture in front, once the work
    // that changed the front is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible() && ForCursor && ActiveDocument()) {
                followingFront_ = true;
                RunCommandByName(QStringLiteral("iconmain"), QStringLiteral("ToolButton18"));
                followingFront_ = false;
            }
        },
        Qt::QueuedConnection);
}

Tsethot::~Tsethot()
{
    if (sethot == this)
        sethot = nullptr;
}

void Tsethot::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tsethot::FormClose(TObject*, TCloseAction&)
{
    // The document's cursor is tried while the dialog shows it; the builder's animation under
    // test is the builder's, and plays on.
    cursorPointer_.TakeDown();
}

QImage Tsethot::Preview() const
{
    return ImageOf(qobject_cast<TImage*>(FindComponent(QStringLiteral("Image1"))));
}

void Tsethot::ShowPreview(const QImage& slotPicture, int x, int y)
{
    QImage picture = SlotPicture(QImage());
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, slotPicture);
    }
    DrawHotSpotMark(picture, x, y);
    auto* image = qobject_cast<TImage*>(FindComponent(QStringLiteral("Image1")));
    SetImage(image, picture);
    if (image)
        image->repaint();
}

void Tsethot::ShowHotSpot(QPoint hotSpot, QSize imageSize, const QString& note)
{
    if (QObject* label = FindComponent(QStringLiteral("ImageSizeLabel")))
        label->setProperty("Caption", QStringLiteral("of the %1 x %2 image").arg(imageSize.width()).arg(imageSize.height()));
    if (QObject* label = FindComponent(QStringLiteral("NoteLabel"))) {
        label->setProperty("Caption", note);
        label->setProperty("Visible", !note.isEmpty());
    }
    // Apply writes what the boxes hold: they show the hot spot of what the dialog serves now,
    // never one chosen for another cursor before, and run over the pixels of its image.
    imageSize_ = imageSize;
    shownHotSpot_ = hotSpot;
    for (auto [name, value, side] : {std::tuple{"setx", hotSpot.x(), imageSize.width()},
                                     std::tuple{"sety", hotSpot.y(), imageSize.height()}})
        if (auto* edit = qobject_cast<TsuiSpinEdit*>(FindComponent(QLatin1String(name)))) {
            edit->SetMinValue(0);
            edit->SetMaxValue(side - 1);
            edit->SetValue(value);
        }
}

void Tsethot::ShowForBuilder(const QImage& slotPicture, QPoint hotSpot, QSize imageSize, const QString& note)
{
    ForCursor = false;
    cursorPointer_.TakeDown();
    ShowHotSpot(hotSpot, imageSize, note);
    Show();
    const QPoint drawn = ScaleHotSpot(hotSpot, imageSize, QSize(AniFrameSide, AniFrameSide));
    ShowPreview(slotPicture, drawn.x(), drawn.y());
}

void Tsethot::ShowForCursor(const QImage& cursorPicture, QPoint hotSpot, QSize imageSize, bool imagesDiffer,
                            const QCursor& cursor)
{
    if (imageSize.isEmpty())
        imageSize = cursorPicture.isNull() ? QSize(AniFrameSide, AniFrameSide) : cursorPicture.size();
    ForCursor = true;
    shownDocument_ = ActiveDocument();
    shownFormat_ = shownDocument_ ? shownDocument_->CurrentFormat() : 0;
    ShowHotSpot(hotSpot, imageSize,
                imagesDiffer ? QStringLiteral("The cursor's images differ: Apply gives them all this point.") : QString());
    // Apply moves the point of every image of the cursor, each at its own size: where there are
    // other sizes, the label says so.
    bool otherSizes = false;
    if (const Tnewiconview* doc = shownDocument_)
        for (int f = 1; f <= doc->FormatCount() && !otherSizes; ++f)
            otherSizes = doc->FormatSize(f) != imageSize;
    if (QObject* label = FindComponent(QStringLiteral("ImageSizeLabel")); label && otherSizes)
        label->setProperty("Caption", QStringLiteral("of the %1 x %2 image,\nand every size alike")
                                          .arg(imageSize.width())
                                          .arg(imageSize.height()));
    Show();
    // The picture at the size of the builder's frames, larger and smaller images alike; the mark
    // on the hot spot's pixel as drawn there.
    const double scale = double(AniFrameSide) / std::max(imageSize.width(), imageSize.height());
    const QSize drawn(std::max(1, int(imageSize.width() * scale)), std::max(1, int(imageSize.height() * scale)));
    const QImage picture = cursorPicture.isNull() ? QImage()
                                                  : cursorPicture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The pixel the test pointer clicks at, as the cursor is scaled to the pointer's size.
    const QPoint mark = ScaleHotSpot(hotSpot, imageSize, drawn);
    ShowPreview(SlotPicture(picture), mark.x(), mark.y());
    if (cursorPicture.isNull())
        cursorPointer_.TakeDown();
    else if (followingFront_ && cursorPointer_.IsUp())
        cursorPointer_.Change(cursor);
    else
        cursorPointer_.PutUp(cursor);
}

int Tsethot::Coordinate(const char* name, const char* axis, int side)
{
    auto* edit = qobject_cast<TsuiSpinEdit*>(FindComponent(QLatin1String(name)));
    int value = -1;
    if (edit && TryStrToInt(edit->Text().trimmed(), value) && value >= 0 && value < side)
        return value;
    MessageDlg(QStringLiteral("The hot spot's %1 must be a whole number from 0 to %2.").arg(QLatin1String(axis)).arg(side - 1),
               mtWarning, MsgDlgButtons({mbOK}));
    return -1;
}

void Tsethot::suiButton1Click(TObject*)
{
    const int x = Coordinate("setx", "X", imageSize_.width());
    if (x < 0)
        return;
    const int y = Coordinate("sety", "Y", imageSize_.height());
    if (y < 0)
        return;
    if (ForCursor) {
        Tnewiconview* doc = ActiveDocument();
        // Only the format the numbers were shown for takes them.
        if (doc != shownDocument_ || (doc && doc->CurrentFormat() != shownFormat_)) {
            MessageDlg(QStringLiteral("The image the hot spot was shown for is no longer in front."), mtWarning,
                       MsgDlgButtons({mbOK}));
            return;
        }
        // The numbers as the dialog opened with them choose nothing: every image keeps its own.
        // Images that click at different points take the one applied, as the note beside it says.
        const bool chosen = QPoint(x, y) != shownHotSpot_ || !doc || !doc->HasCursorHotSpot() || doc->CursorImagesDiffer();
        if (TEditorState* state = EditorState(); state && chosen) {
            state->HotSpotX = x;
            state->HotSpotY = y;
        }
        // The editor-wide hot spot only shows the active document's: the point is chosen on the
        // format in front, and every other image of the cursor takes the same point of its
        // picture.
        if (doc && chosen)
            doc->SetCursorHotSpot(QPoint(x, y));
        RunCommandByName(QStringLiteral("iconmain"), QStringLiteral("ToolButton18"));
        return;
    }
    // A point of the image the boxes spoke of, which Test shows again with the mark. The test
    // lives while its builder is open: with the builder closed, nothing is tried.
    Teditani* builder = editani;
    if (!builder || !builder->isVisible()) {
        MessageDlg(QStringLiteral("The Animation Cursor Builder is closed: open it and press Test to try a hot spot."),
                   mtWarning, MsgDlgButtons({mbOK}));
        return;
    }
    builder->ApplyHotSpot(QPoint(x, y), imageSize_);
    builder->SpeedItem5Click(nullptr);
}

void Tsethot::suiButton4Click(TObject*)
{
    // Closing takes down the document's cursor the dialog showed; the builder's animation under
    // test plays on until the builder closes.
    Close();
}

#include "moc_sethot.cpp"
