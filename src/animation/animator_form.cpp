/*
 * Runs the GIF animation builder window: it keeps the animation in image_ and the composed
 * thumbnails in thumbnails_, loads its controls from a window definition and edits frames and
 * properties through their event handlers. ImageChanged is the central refresh, with SelectFrame,
 * ShowProperties, UpdateTabs and UpdateButtons under it. The flags Updating and Loading keep the
 * control handlers from writing values back while the window is being refilled or a file is read.
 * An opened file is read into a separate image and swapped in only on success, and every save is
 * written atomically.
 */
#include "animation/animator_form.h"

#include "animation/animation_skin.h"
#include "document/command_dialog.h"
#include "animation/gif_preview.h"
#include "animation/palette_form.h"
#include "animation/tool_pictures.h"
#include "animation/user_folder.h"
#include "controls/combo_edit.h"
#include "controls/hint_window.h"
#include "controls/shadow_label.h"
#include "controls/spin_edit.h"
#include "controls/storage/placement_store.h"
#include "document/scratch_folder.h"
#include "framework/application.h"
#include "framework/beep.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/check_box.h"
#include "framework/clipboard.h"
#include "framework/combo_box.h"
#include "framework/common_dialogs.h"
#include "framework/cursors.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/label.h"
#include "framework/memo.h"
#include "framework/paint_box.h"
#include "framework/panel.h"
#include "framework/picture.h"
#include "framework/program_pointer.h"
#include "framework/qimage_bridge.h"
#include "framework/scroll_bar.h"
#include "framework/speed_button.h"
#include "framework/streams.h"
#include "framework/string_list.h"
#include "imaging/gif/gif_animator.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "imaging/gif/graphic_utils.h"
#include "imaging/toolkit/imaging_files.h"
#include "mainwindow/keyboard_dispatch.h"
#include "platform/atomic_file.h"
#include "platform/help_viewer.h"
#include "platform/program_paths.h"
#include "skin/form.h"
#include "skin/title_bar.h"
#include "framework/page_control.h"

#include <QDesktopServices>
#include <QFile>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QFileInfo>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <cmath>

// The one builder window: EnsureAnimatorForm creates it and the destructor clears it again.
TAnimatorForm* AnimatorForm = nullptr;

namespace {

std::function<void(const QString&)>& FrameEditor()
{
    // Empty until SetGifFrameEditor sets it; editClick then only reports where the frame was
    // written.
    static std::function<void(const QString&)> editor;
    return editor;
}

// The hourglass over the program while the builder works, a pointer of its own: however the busy
// stretch ends it takes down only that one, and a pointer another command put up shows again.
class TBusyCursor {
public:
    TBusyCursor() { pointer_.PutUp(CursorShape(crHourGlass)); }

private:
    TPointerOwner pointer_{"GIF builder at work"};
};

// A colour no opaque pixel of the picture has, to stand for its transparent pixels: greys first,
// as the builder has always keyed with a grey, then any other colour. 0x00RRGGBB.
uint32_t UnusedKeyColour(const TRGBABuffer& picture)
{
    // One flag per 24-bit colour, indexed from the R, G and B bytes of each 4-byte pixel; only
    // pixels of alpha 128 or more count, the same half GifOfPicture keeps opaque.
    std::vector<bool> used(size_t(1) << 24);
    const uint8_t* p = picture.Pixels.data();
    for (size_t i = 0; i + 3 < picture.Pixels.size(); i += 4)
        if (p[i + 3] >= 128)
            used[size_t(p[i]) << 16 | size_t(p[i + 1]) << 8 | p[i + 2]] = true;
    // Greys from 0x010101 up, for example i = 128 gives 0x808080; black is never chosen.
    for (uint32_t i = 1; i < 256; ++i)
        if (!used[i * 0x010101u])
            return i * 0x010101u;
    for (uint32_t c = 1; c < 0x1000000u; ++c)
        if (!used[c])
            return c;
    // Reached only when every colour from 1 up is used, which needs at least 16,777,215 opaque
    // pixels.
    return 0;
}

// The picture as a one-frame GIF: its pixels of alpha below half become the GIF's transparent
// colour, keyed by a colour that no visible pixel has, so that no visible pixel turns transparent
// with them; the others show opaque, as they are.
QByteArray GifOfPicture(const TRGBABuffer& picture)
{
    const uint32_t key = UnusedKeyColour(picture);
    try {
        // The key's red and blue bytes are swapped before it is passed, so 0x010203 goes as
        // 0x030201 and a grey stays as it is; any encoder failure is reraised as the framework's
        // Exception with its text.
        return EncodeGif(picture, true, ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF));
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("The picture could not be made a frame of the animation: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

// The Welcome page's own animation: a ball running round under the builder's name.
void MakeWelcomeAnimation(TGIFImage& gif)
{
    // Twelve 200 by 120 frames of 80 each; frame 0 puts the ball's centre at 160, 72 and frame 3,
    // a quarter turn on, at 100, 98.
    constexpr int frames = 12, w = 200, h = 120;
    for (int i = 0; i < frames; ++i) {
        TBitmap b;
        b.SetSize(w, h);
        TCanvas* c = b.Canvas();
        c->Brush()->SetColor(clWhite);
        c->FillRect(Rect(0, 0, w, h));
        c->Font()->SetSize(11);
        c->Font()->SetColor(TColor(0x804000));
        c->TextOut(14, 12, QStringLiteral("Animation GIF Builder"));
        const double angle = 6.283185307 * i / frames;
        const int x = w / 2 + int(60 * std::cos(angle)), y = 72 + int(26 * std::sin(angle));
        c->Pen()->SetColor(TColor(0x0060C0));
        c->Brush()->SetColor(TColor(0x00A0FF));
        c->Ellipse(x - 9, y - 9, x + 9, y + 9);
        c->FinishDrawing();
        gif.AddFrame(&b);
        gif.GetFrame(i)->SetDelay(80);
    }
    // A repeat count of 0 is what ShowProperties shows as repeating forever.
    gif.SetLooping(true);
    gif.SetRepeatCount(0);
    gif.EncodeAllFrames();
}

// The tool buttons show pictures, as the animated cursor builder's do, with a greyed second
// picture for a disabled button; their words stay as hints. Without a main window to lend the
// shared pictures they keep their captions.
void GiveToolPictures(TForm& form)
{
    static const std::pair<const char*, TBuilderTool> buttons[] = {
        {"newbtn", TBuilderTool::New},          {"OpenBtn", TBuilderTool::Open},
        {"SaveBtn", TBuilderTool::Save},        {"saveasbtn", TBuilderTool::SaveAs},
        {"InsertBtn", TBuilderTool::Insert},    {"CutBtn", TBuilderTool::Cut},
        {"CopyBtn", TBuilderTool::Copy},        {"PasteBtn", TBuilderTool::Paste},
        {"DeleteBtn", TBuilderTool::Delete},    {"UpBtn", TBuilderTool::MoveBackward},
        {"DownBtn", TBuilderTool::MoveForward}, {"edit", TBuilderTool::Edit},
        {"Previewsee", TBuilderTool::Preview},  {"see", TBuilderTool::Browser},
    };
    for (const auto& [name, tool] : buttons) {
        auto* button = FindPart<TSpeedButton>(&form, QLatin1String(name));
        const QImage picture = BuilderToolPicture(tool);
        // A button the definition lacks, or a tool without a picture, keeps its caption.
        if (!button || picture.isNull())
            continue;
        // The left half holds the picture and the right half the disabled picture: each pixel
        // becomes a light grey of 128 plus half its grey at half its alpha, so opaque black gives
        // grey 128 at alpha 127.
        QImage strip(picture.width() * 2, picture.height(), QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = picture.pixel(x, y);
                const int grey = 128 + qGray(c) / 2;
                strip.setPixel(x, y, c);
                strip.setPixel(picture.width() + x, y, qRgba(grey, grey, grey, qAlpha(c) / 2));
            }
        TBitmap glyph;
        QImageToBitmap(strip, glyph);
        button->SetGlyph(&glyph);
        button->SetCaption(QString());
    }
}

} // namespace

void SetGifFrameEditor(std::function<void(const QString&)> editor) { FrameEditor() = std::move(editor); }

TAnimatorForm* EnsureAnimatorForm()
{
    // Created without an owner on first use; later calls return the same window.
    if (!AnimatorForm)
        AnimatorForm = new TAnimatorForm(nullptr);
    return AnimatorForm;
}

TAnimatorForm::TAnimatorForm(QWidget* owner) : TForm(owner)
{
    // The classes must be registered before LoadDefinition, which creates the controls the
    // definition names.
    RegisterAnimationClasses();
    // The placement goes to the current user's registry under "Software\RX\" + the title.
    StorageCompanyName = QStringLiteral("RX");
    StorageUseAppTitle = true;
    InstallStyledHintWindow(0, 3, false, 2);
    image_ = std::make_unique<TGIFImage>();
    // The thumbnail composer reads from the image it is given, so the image exists first.
    thumbnails_ = std::make_unique<TGifComposer>(image_.get());
    LoadDefinition(QStringLiteral(":/animation/animator_form.wdf"));
    // The builder stands beside the main window: its shortcuts work from here too.
    TKeyboardDispatch::ServeMainShortcuts(this, [this] { HelpButtonClick(); });
    // Left without an animation when the definition has no such component.
    if (auto* welcome = FindPart<TRxGIFAnimator>(this, QStringLiteral("RxGIFAnimator1"))) {
        TGIFImage animation;
        MakeWelcomeAnimation(animation);
        welcome->SetImage(&animation);
        welcome->SetAnimate(true);
    }
    if (auto* f = FindPart<TsuiForm>(this, QStringLiteral("suiForm1"))) {
        // Minimise, close and help: the builder is a dialog of fixed size.
        if (TsuiTitleBarCollection* buttons = f->TitleBarButtons()) {
            // Maximise buttons are hidden, and a help button is added only when the bar has none.
            bool hasHelp = false;
            for (int i = 0; i < buttons->Count(); ++i)
                if (auto* button = dynamic_cast<TsuiTitleBarButton*>(buttons->Items(i))) {
                    if (button->ButtonType() == suiMax)
                        button->SetVisible(false);
                    hasHelp = hasHelp || button->ButtonType() == suiHelp;
                }
            if (!hasHelp)
                if (auto* button = dynamic_cast<TsuiTitleBarButton*>(buttons->Add()))
                    button->SetButtonType(suiHelp);
        }
        f->OnTitleBarHelpBtnClick() = [this](TObject*, int) { HelpButtonClick(); };
    }
    GiveToolPictures(*this);
    // Insert's dialog lists every graphic format, Save's only GIF; Open narrows the open dialog to
    // GIF for its own use.
    if (auto* open = FindPart<TOpenDialog>(this, QStringLiteral("OpenDialog")))
        open->SetFilter(TPicture::GraphicFilter());
    if (auto* save = FindPart<TSaveDialog>(this, QStringLiteral("SaveDialog")))
        save->SetFilter(TPicture::GraphicFilter(GraphicClass<TGIFImage>()));
    // Cleared by the destructor only when this window is the AnimatorForm.
    Application->OnActivate = [this](TObject* s) { FormActivate(s); };
    image_->OnProgress = [this](TGifProgressStage stage, int percent, const QString& message) {
        ProgressCallback(stage, percent, message);
    };
    image_->OnChange = [this](TObject* s) { ImageChanged(s); };
    UpdateCaption();
    // The first refresh fills every control from the empty animation; Modified is cleared after
    // it.
    ImageChanged(this);
    SetStatus(QStringLiteral("Ready"));
    Modified = false;
}

TAnimatorForm::~TAnimatorForm()
{
    // Detached first, so a change during teardown never calls back into the window.
    if (image_)
        image_->OnChange = nullptr;
    if (AnimatorForm == this) {
        AnimatorForm = nullptr;
        Application->OnActivate = nullptr;
    }
}

// ---- frames and properties ------------------------------------------------------------------

bool TAnimatorForm::HasCurrentFrame() const { return !image_->GetEmpty() && image_->FrameIndex >= 0 && image_->GetCount() > 0; }

// Null whenever HasCurrentFrame is false, so every caller checks it.
TGIFFrame* TAnimatorForm::CurrentFrame() const { return HasCurrentFrame() ? image_->GetFrame(image_->FrameIndex) : nullptr; }

// Empty without frames; the colour pickers then get a null palette.
std::vector<uint32_t> TAnimatorForm::GetPalette() const { return image_->GetCount() > 0 ? image_->GetPalette() : std::vector<uint32_t>(); }

void TAnimatorForm::SetStatus(const QString& text)
{
    if (auto* status = FindPart<TLabel>(this, QStringLiteral("Status")))
        status->SetCaption(text);
}

// The composed thumbnails depend on every earlier frame, so they are all dropped on any change.
void TAnimatorForm::ImageChanged(TObject*)
{
    thumbnails_->Reset();
    const int count = image_->GetCount();
    if (auto* pos = FindPart<TScrollBar>(this, QStringLiteral("FramePos"))) {
        const bool wasUpdating = Updating;
        // Under Updating the scroll bar's change from a new maximum is ignored by FramePosChange;
        // the old value is put back rather than false, so a refresh inside another keeps the outer
        // one's flag.
        Updating = true;
        pos->SetMax(std::max(0, count - 1));
        Updating = wasUpdating;
        // Focus is read before the bar is disabled, since disabling can move it.
        const bool hadFocus = pos->Focused();
        pos->SetEnabled(count > 1 && !image_->GetEmpty());
        if (!pos->Enabled())
            FocusPagesWithoutFramePosition(hadFocus);
    }
    // A frame index of -1 asks for frame 0, which SelectFrame clamps back to -1 when there are no
    // frames.
    SelectFrame(std::max(0, image_->FrameIndex), true);
    UpdateTabs();
    // While a file is read the properties and buttons wait for the refresh after it.
    if (!Loading) {
        ShowProperties();
        UpdateButtons();
    }
}

void TAnimatorForm::FocusPagesWithoutFramePosition(bool force)
{
    // With no frame to step through, the keys go to the pages; a field being typed in keeps them.
    auto* pages = FindPart<TPageControl>(this, QStringLiteral("PageControl1"));
    const QWidget* focused = focusWidget();
    if (pages && pages->CanFocus() && (force || !focused || !focused->isEnabled() || !focused->isVisible()))
        pages->SetFocus();
}

// Without forced, only the thumbnail labels and buttons are refreshed unless the index actually
// changes.
void TAnimatorForm::SelectFrame(int index, bool forced)
{
    const int count = image_->GetCount();
    if (forced || index != image_->FrameIndex) {
        // With no frames the range is -1 to -1, so the index becomes -1.
        index = std::clamp(index, -1, count - 1);
        if (count > 0)
            FirstVisible = std::max(FirstVisible, 0);
        // The four thumbnails show FirstVisible to FirstVisible + 3; the window moves just enough
        // to hold the index: index 9 with FirstVisible 2 gives 6, index 1 with FirstVisible 6
        // gives 1.
        if (FirstVisible < index - 3)
            FirstVisible = index - 3;
        if (FirstVisible > index)
            FirstVisible = index;
        if (index != image_->FrameIndex) {
            // The picture's change event would come back here; the refresh follows below.
            auto handler = std::move(image_->OnChange);
            image_->SetFrameIndex(index);
            image_->OnChange = std::move(handler);
        }
        if (auto* pos = FindPart<TScrollBar>(this, QStringLiteral("FramePos"))) {
            const bool wasUpdating = Updating;
            Updating = true;
            // A frame index of -1 puts the bar at 0.
            pos->SetPosition(std::max(0, index));
            Updating = wasUpdating;
        }
        for (int i = 1; i <= 4; ++i)
            if (auto* box = FindPart<TPaintBox>(this, QStringLiteral("PaintBox%1").arg(i)))
                box->Invalidate();
        if (!Updating && !Loading)
            ShowProperties();
    }
    for (int i = 0; i < 4; ++i) {
        const int frame = FirstVisible + i;
        const bool exists = frame >= 0 && frame < count;
        if (auto* no = FindPart<TLabel>(this, QStringLiteral("No%1").arg(i + 1))) {
            // Numbers shown are 1-based; slots past the last frame are hidden.
            no->SetCaption(QString::number(frame + 1));
            no->SetVisible(exists);
        }
        if (auto* label = FindPart<TLabel>(this, QStringLiteral("Frame%1Lbl").arg(i + 1)))
            label->SetVisible(exists);
        if (auto* panel = FindPart<TPanel>(this, QStringLiteral("ThumbPanel%1").arg(i + 1)))
            panel->SetVisible(exists);
    }
    UpdateButtons();
}

void TAnimatorForm::UpdateTabs()
{
    const bool frames = image_->GetCount() > 0;
    for (const char* name : {"AnimationPage", "ImagePage"}) {
        if (auto* page = FindPart<TTabSheet>(this, QLatin1String(name))) {
            page->SetEnabled(frames);
            page->SetTabVisible(frames);
        }
    }
    auto* pages = FindPart<TPageControl>(this, QStringLiteral("PageControl1"));
    if (!pages)
        return;
    // Without frames only the Welcome page can show; the first frame leaves Welcome for the
    // Animation page.
    if (!frames)
        pages->SetActivePage(FindPart<TTabSheet>(this, QStringLiteral("WelcomePage")));
    else if (pages->ActivePage() == FindPart<TTabSheet>(this, QStringLiteral("WelcomePage")))
        pages->SetActivePage(FindPart<TTabSheet>(this, QStringLiteral("AnimationPage")));
}

void TAnimatorForm::UpdateButtons()
{
    const bool current = HasCurrentFrame();
    const int index = image_->FrameIndex;
    const int count = image_->GetCount();
    // Looks controls up by name through the form's own FindComponent; a missing one is skipped.
    auto enable = [this](const char* name, bool on) {
        if (auto* c = qobject_cast<TControl*>(FindComponent(QLatin1String(name))))
            c->SetEnabled(on);
    };
    enable("newbtn", true);
    enable("OpenBtn", true);
    // Save needs a file name as well; Save As only needs a frame.
    enable("SaveBtn", current && !FileName.isEmpty());
    enable("saveasbtn", current);
    enable("InsertBtn", true);
    enable("CutBtn", current);
    enable("CopyBtn", current);
    enable("DeleteBtn", current);
    enable("PasteBtn", ClipboardHasPicture());
    enable("UpBtn", current && index > 0);
    enable("DownBtn", current && index < count - 1);
    enable("left", current);
    enable("reght", current);
    enable("edit", current);
    enable("Previewsee", current);
    enable("see", current);
    enable("suiButton6", true);
}

void TAnimatorForm::ShowProperties()
{
    const bool wasUpdating = Updating;
    // Setting the controls below fires their change handlers, which return at once while Updating
    // is set.
    Updating = true;
    auto label = [this](const char* name, const QString& text) {
        if (auto* l = FindPart<TLabel>(this, QLatin1String(name)))
            l->SetCaption(text);
    };
    label("ScreenW", QString::number(image_->GetScreenWidth()));
    label("ScreenH", QString::number(image_->GetScreenHeight()));
    label("ImageCount", QString::number(image_->GetCount()));
    label("GIFVersion", GifVersionName(image_->Version));
    if (auto* back = FindPart<TComboEdit>(this, QStringLiteral("BackColor"))) {
        const TColor c = image_->GetBackgroundColor();
        // No background colour shows as the window colour.
        back->SetColor(c == GifNoColor ? clWindow : c);
    }
    if (auto* loop = FindPart<TCheckBox>(this, QStringLiteral("LoopBox")))
        loop->SetChecked(image_->Looping);
    if (auto* rep = FindPart<TCheckBox>(this, QStringLiteral("RepeatForever")))
        rep->SetChecked(image_->RepeatCount == 0);
    if (auto* cnt = FindPart<TRxSpinEdit>(this, QStringLiteral("RepeatCnt")))
        cnt->SetValue(image_->RepeatCount);
    if (auto* memo = FindPart<TMemo>(this, QStringLiteral("TrailingComment")))
        memo->Lines()->Assign(image_->GetComment());
    EnableLoopControls();

    TGIFFrame* frame = CurrentFrame();
    if (frame) {
        if (auto* memo = FindPart<TMemo>(this, QStringLiteral("FrameComment")))
            memo->Lines()->Assign(frame->GetComment());
        label("FrameW", QString::number(frame->GetWidth()));
        label("FrameH", QString::number(frame->GetHeight()));
        if (auto* e = FindPart<TRxSpinEdit>(this, QStringLiteral("ImageLeft")))
            e->SetValue(frame->Origin().X);
        if (auto* e = FindPart<TRxSpinEdit>(this, QStringLiteral("ImageTop")))
            e->SetValue(frame->Origin().Y);
        if (auto* e = FindPart<TRxSpinEdit>(this, QStringLiteral("DelayTime")))
            e->SetValue(frame->Delay() / 10);
        if (auto* combo = FindPart<TComboBox>(this, QStringLiteral("DisposalCombo")))
            combo->SetItemIndex(frame->Disposal() > 3 ? 0 : frame->Disposal());
        const bool trans = frame->TransparentColor() != GifNoColor;
        if (auto* box = FindPart<TCheckBox>(this, QStringLiteral("TransBox")))
            box->SetChecked(trans);
        if (auto* color = FindPart<TComboEdit>(this, QStringLiteral("TransColor"))) {
            color->SetEnabled(trans);
            color->SetColor(trans ? frame->TransparentColor() : clWindow);
        }
        if (auto* l = FindPart<TControl>(this, QStringLiteral("TransColorLbl")))
            l->SetEnabled(trans);
    } else {
        if (auto* memo = FindPart<TMemo>(this, QStringLiteral("FrameComment")))
            memo->Lines()->Clear();
        label("FrameW", QString());
        label("FrameH", QString());
    }
    Updating = wasUpdating;
}

void TAnimatorForm::PaintBoxPaint(TObject* Sender)
{
    auto* box = dynamic_cast<TPaintBox*>(Sender);
    const int panel = PanelIndexOf(Sender);
    if (!box || panel < 0)
        return;
    const int f = FirstVisible + panel;
    if (f < 0 || f >= image_->GetCount())
        return;
    // While painting_ is set ProgressCallback returns at once, so work for the thumbnail cannot
    // process messages in the middle of a paint; the rollback clears it on every return.
    const QScopedValueRollback<bool> painting(painting_, true);
    TCanvas* canvas = box->Canvas();
    TRect r = Rect(0, 0, box->Width(), box->Height());
    // The current frame's box gets a 3-pixel border; the thumbnail is drawn inside it, inset by 3.
    if (f == image_->FrameIndex) {
        canvas->Pen()->SetColor(clActiveCaption);
        canvas->Pen()->SetWidth(3);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(1, 1, r.Right - 1, r.Bottom - 1);
        canvas->Brush()->SetStyle(bsSolid);
    }
    InflateRect(r, -3, -3);
    const QImage shown = ComposedThumbnail(f, QSize(r.Width(), r.Height()));
    if (!shown.isNull())
        canvas->BlendImage(Bounds(3, 3, shown.width(), shown.height()), shown, Rect(0, 0, shown.width(), shown.height()));
}

QImage TAnimatorForm::ComposedThumbnail(int frame, QSize box)
{
    // The frame as the saved file shows it: over what the frames before it left, by their
    // transparency and disposal, transparent where nothing shows. Only the thumbnail's pixels
    // are made of the composed screen, which holds only what the frames drew.
    const TGifScreen& screen = thumbnails_->Frame(frame);
    if (screen.isNull())
        return QImage();
    const int screenW = screen.width(), screenH = screen.height();
    int w = screenW, h = screenH;
    const int boxW = box.width(), boxH = box.height();
    // Only shrinks, keeping the aspect: a 200 by 120 screen in a 90 by 90 box gives 90 by 54, a
    // 100 by 300 screen gives 30 by 90; neither side drops below 1.
    if (boxW < screenW || boxH < screenH) {
        int num, den;
        if (int64_t(screenH) * boxW / screenW > boxH) {
            num = boxH;
            den = screenH;
        } else {
            num = boxW;
            den = screenW;
        }
        w = std::max(1, int(int64_t(w) * num / den));
        h = std::max(1, int(int64_t(h) * num / den));
    }
    return screen.Scaled(screen.rect(), QSize(w, h));
}

int TAnimatorForm::PanelIndexOf(TObject* sender) const
{
    // Gives 0 to 3 for PaintBox1 to PaintBox4 and -1 for any other sender.
    for (int i = 1; i <= 4; ++i)
        if (sender && dynamic_cast<QObject*>(sender) == FindComponent(QStringLiteral("PaintBox%1").arg(i)))
            return i - 1;
    return -1;
}

void TAnimatorForm::PaintBoxMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    const int panel = PanelIndexOf(Sender);
    if (panel < 0)
        return;
    const int f = FirstVisible + panel;
    if (f < 0 || f >= image_->GetCount())
        return;
    // Focus goes to the frame bar, when it can take it, so the arrow keys step from the clicked
    // frame.
    if (auto* pos = FindPart<TScrollBar>(this, QStringLiteral("FramePos")); pos && pos->Enabled())
        pos->SetFocus();
    SelectFrame(f, true);
}

void TAnimatorForm::FramePosChange(TObject*)
{
    // The bar's moves made by the window itself are ignored.
    if (Updating)
        return;
    if (auto* pos = FindPart<TScrollBar>(this, QStringLiteral("FramePos")))
        SelectFrame(pos->Position(), false);
}

void TAnimatorForm::leftClick(TObject*)
{
    if (!HasCurrentFrame())
        return;
    // Stays at frame 0 at the start; the right step below stays at the last frame.
    SelectFrame(std::max(0, image_->FrameIndex - 1), false);
}

void TAnimatorForm::reghtClick(TObject*)
{
    if (!HasCurrentFrame())
        return;
    SelectFrame(std::min(image_->GetCount() - 1, image_->FrameIndex + 1), false);
}

void TAnimatorForm::OriginChange(TObject*)
{
    TGIFFrame* frame = CurrentFrame();
    // Origin, delay, disposal, comments and transparency are written only for a change the user
    // made to a frame that exists.
    if (Updating || Loading || !frame)
        return;
    auto* l = FindPart<TRxSpinEdit>(this, QStringLiteral("ImageLeft"));
    auto* t = FindPart<TRxSpinEdit>(this, QStringLiteral("ImageTop"));
    if (!l || !t)
        return;
    frame->SetOrigin(Point(l->GetValueAsInteger(), t->GetValueAsInteger()));
    Modified = true;
}

void TAnimatorForm::DelayTimeChange(TObject*)
{
    TGIFFrame* frame = CurrentFrame();
    auto* e = FindPart<TRxSpinEdit>(this, QStringLiteral("DelayTime"));
    if (Updating || Loading || !frame || !e)
        return;
    // The frame holds 16-bit milliseconds: longer durations stop at the largest it can hold.
    frame->SetDelay(uint16_t(std::min(e->GetValueAsInteger() * 10, 65535)));
    Modified = true;
}

void TAnimatorForm::DisposalComboChange(TObject*)
{
    TGIFFrame* frame = CurrentFrame();
    auto* combo = FindPart<TComboBox>(this, QStringLiteral("DisposalCombo"));
    // No item chosen writes nothing.
    if (Updating || Loading || !frame || !combo || combo->ItemIndex() < 0)
        return;
    frame->SetDisposal(uint8_t(combo->ItemIndex()));
    Modified = true;
}

void TAnimatorForm::TransBoxClick(TObject*)
{
    auto* box = FindPart<TCheckBox>(this, QStringLiteral("TransBox"));
    if (!box)
        return;
    // The colour controls follow the box even while the window is refilled.
    if (auto* c = FindPart<TControl>(this, QStringLiteral("TransColor")))
        c->SetEnabled(box->Checked());
    if (auto* c = FindPart<TControl>(this, QStringLiteral("TransColorLbl")))
        c->SetEnabled(box->Checked());
    TGIFFrame* frame = CurrentFrame();
    if (Updating || Loading || !frame)
        return;
    // Only unchecking writes: a checked box waits for a colour picked through
    // TransColorButtonClick.
    if (!box->Checked()) {
        frame->SetTransparentColor(GifNoColor);
        Modified = true;
    }
}

void TAnimatorForm::TransColorButtonClick(TObject*)
{
    TGIFFrame* frame = CurrentFrame();
    if (!frame) {
        // Without a frame there is nothing to colour, so it only beeps.
        MessageBeep(0);
        return;
    }
    const std::vector<uint32_t> palette = GetPalette();
    const TColor old = frame->TransparentColor();
    const TColor chosen = PickPaletteColor(palette.empty() ? nullptr : &palette, old);
    // Picking the same colour again changes nothing and leaves Modified as it was.
    if (chosen != old) {
        frame->SetTransparentColor(chosen);
        Modified = true;
        ShowProperties();
    }
}

void TAnimatorForm::BackColorButtonClick(TObject*)
{
    const std::vector<uint32_t> palette = GetPalette();
    const TColor old = image_->GetBackgroundColor();
    const TColor chosen = PickPaletteColor(palette.empty() ? nullptr : &palette, old);
    if (chosen != old) {
        image_->SetBackgroundColor(chosen);
        Modified = true;
        ShowProperties();
    }
}

void TAnimatorForm::EnableLoopControls()
{
    auto* loop = FindPart<TCheckBox>(this, QStringLiteral("LoopBox"));
    auto* rep = FindPart<TCheckBox>(this, QStringLiteral("RepeatForever"));
    if (!loop || !rep)
        return;
    // The repeat box is enabled only while looping, and the count and its label follow that box's
    // enabled state, not its check.
    rep->SetEnabled(loop->Checked());
    const bool countOn = rep->Enabled();
    for (const char* name : {"RepeatCnt", "RepeatLbl"})
        if (auto* c = FindPart<TControl>(this, QLatin1String(name)))
            c->SetEnabled(countOn);
}

void TAnimatorForm::ApplyLooping(bool fromRepeatBox)
{
    EnableLoopControls();
    if (Updating || Loading)
        return;
    auto* loop = FindPart<TCheckBox>(this, QStringLiteral("LoopBox"));
    auto* rep = FindPart<TCheckBox>(this, QStringLiteral("RepeatForever"));
    auto* cnt = FindPart<TRxSpinEdit>(this, QStringLiteral("RepeatCnt"));
    if (!loop || !rep || !cnt)
        return;
    // From the count the repeat box is set to match it, a count of 0 checking it; Updating keeps
    // that box's own handler from coming back here.
    if (!fromRepeatBox) {
        Updating = true;
        rep->SetChecked(cnt->GetValueAsInteger() == 0);
        Updating = false;
    }
    // Both go to the picture before the window is refilled from it, so that the refill after
    // the first does not undo the second.
    auto handler = std::move(image_->OnChange);
    image_->OnChange = nullptr;
    // A checked repeat box stores 0, otherwise the count, held to 0 to 30000.
    image_->SetRepeatCount(uint16_t(rep->Checked() ? 0 : std::clamp(cnt->GetValueAsInteger(), 0, 30000)));
    image_->SetLooping(loop->Checked());
    image_->OnChange = std::move(handler);
    Modified = true;
}

void TAnimatorForm::LoopChange(TObject*) { ApplyLooping(false); }

// From the box, the box's check is taken as given.
void TAnimatorForm::RepeatForeverClick(TObject*) { ApplyLooping(true); }

void TAnimatorForm::TrailingCommentChange(TObject*)
{
    auto* memo = FindPart<TMemo>(this, QStringLiteral("TrailingComment"));
    if (Updating || Loading || !memo)
        return;
    image_->SetComment(memo->Lines());
    Modified = true;
}

void TAnimatorForm::FrameCommentChange(TObject*)
{
    auto* memo = FindPart<TMemo>(this, QStringLiteral("FrameComment"));
    TGIFFrame* frame = CurrentFrame();
    if (Updating || Loading || !memo || !frame)
        return;
    frame->SetComment(memo->Lines());
    Modified = true;
}

void TAnimatorForm::ToolButton11Click(TObject*)
{
    const int index = image_->FrameIndex;
    if (HasCurrentFrame() && index > 0) {
        // Moves the current frame one place earlier; the refresh shows the new order.
        image_->MoveFrame(index, index - 1);
        Modified = true;
        ImageChanged(this);
    }
}

void TAnimatorForm::DownBtnClick(TObject*)
{
    const int index = image_->FrameIndex;
    // Moves the current frame one place later, only when it is not already last.
    if (HasCurrentFrame() && index >= 0 && index < image_->GetCount() - 1) {
        image_->MoveFrame(index, index + 1);
        Modified = true;
        ImageChanged(this);
    }
}

void TAnimatorForm::DeleteBtnClick(TObject*)
{
    if (!HasCurrentFrame())
        return;
    // Deletes the current frame; the refresh then clamps the frame index to what remains.
    image_->DeleteFrame(image_->FrameIndex);
    Modified = true;
    ImageChanged(this);
}

// ---- files ------------------------------------------------------------------------------------

void TAnimatorForm::UpdateCaption()
{
    // The window's name is its title, as the task bar and the window list show it, and names the
    // file; the skinned title bar keeps the title alone.
    const QString title = QStringLiteral("Animation GIF Builder");
    QString text = title;
    if (!FileName.isEmpty())
        text += QStringLiteral(" - ") + QFileInfo(FileName).fileName();
    if (auto* f = FindPart<TsuiForm>(this, QStringLiteral("suiForm1")))
        f->SetCaption(title);
    SetCaption(text);
}

bool TAnimatorForm::AskSaveChanges()
{
    // An animation without frames has nothing to lose (and nothing Save could write).
    if (!Modified || image_->GetCount() == 0)
        return true;
    // saved reads Modified, which a save clears only after the file is written; a Save As dialog
    // left without saving keeps it set, so the work stays.
    return AskToSaveAnimation(*this, QStringLiteral("Animation GIF Builder"), [this] { SaveBtnClick(this); },
                              [this] { return !Modified; });
}

void TAnimatorForm::ProgressCallback(TGifProgressStage stage, int percent, const QString& message)
{
    if (painting_)
        return;
    auto* bar = FindPart<TProgressBar>(this, QStringLiteral("Progress"));
    // Start and end reset the bar; between them it moves and messages run only every 10 percent:
    // with 20 shown, 27 does nothing and 31 updates.
    if (stage == gpsStarting || stage == gpsEnding) {
        LastProgress = 0;
        if (bar)
            bar->SetPosition(0);
        // Processing messages lets an Esc press reach FormKeyPress while the file is read.
        Application->ProcessMessages();
    } else if (percent - LastProgress >= 10) {
        LastProgress = percent;
        if (bar)
            bar->SetPosition(percent);
        Application->ProcessMessages();
    }
    if (!message.isEmpty()) {
        SetStatus(message);
        if (auto* status = FindPart<TLabel>(this, QStringLiteral("Status")))
            status->Repaint();
    }
    if (Loading && CancelRequested) {
        CancelRequested = false;
        loadCancelled_ = true;
        // Raised only while a file is read; ReadAnimationToOpen catches it and opens nothing.
        throw EAbort(QString());
    }
}

void TAnimatorForm::FormKeyPress(TObject*, QChar& Key)
{
    // Esc is swallowed only while a file opens.
    if (Key == QChar(27) && Loading) {
        CancelRequested = true;
        Key = QChar(0);
    }
}

void TAnimatorForm::NewBtn1Click(TObject*)
{
    if (!AskSaveChanges())
        return;
    // Clearing only a non-empty animation avoids a change event from an empty one.
    if (image_->GetCount() > 0)
        image_->Clear();
    FileName.clear();
    UpdateCaption();
    ImageChanged(this);
    SetStatus(QStringLiteral("Ready"));
    Modified = false;
}

void TAnimatorForm::OpenBtnClick(TObject*)
{
    // The status line and the progress bar show only while a file opens.
    auto* bar = FindPart<TControl>(this, QStringLiteral("Progress"));
    auto* status = FindPart<TControl>(this, QStringLiteral("Status"));
    for (TControl* c : {bar, status})
        if (c)
            c->SetVisible(true);
    // Hides them again on every return or exception, including a refused save question or a
    // cancelled dialog.
    auto hideProgress = qScopeGuard([bar, status] {
        for (TControl* c : {bar, status})
            if (c)
                c->SetVisible(false);
    });
    if (!AskSaveChanges())
        return;
    auto* open = FindPart<TOpenDialog>(this, QStringLiteral("OpenDialog"));
    if (!open)
        return;
    const QString allPictures = open->Filter();
    open->SetFilter(TPicture::GraphicFilter(GraphicClass<TGIFImage>()));
    OfferUserFolder(*open);
    const bool chosen = open->Execute();
    // The dialog's own filter is put back whether or not a file was chosen.
    open->SetFilter(allPictures);
    if (!chosen)
        return;
    const QString path = open->FileName();
    Loading = true;
    loadCancelled_ = false;
    QString error;
    QString damage;
    std::unique_ptr<TGIFImage> opened;
    {
        TBusyCursor busy;
        RememberUserFolder(*open);
        SetStatus(QStringLiteral("Press <Esc> to cancel"));
        Application->ProcessMessages();
        opened = ReadAnimationToOpen(path, error, damage);
        // Loading ends before the busy pointer goes, so the refresh below fills every control.
        Loading = false;
        CancelRequested = false;
    }
    // An open that fails, or that the user stopped while the file was read, changes nothing:
    // the builder keeps the animation, the file name and the changes it held.
    if (opened) {
        TakeOpenedAnimation(std::move(opened));
        FileName = path;
        ShowProperties();
        // An animation read with damage counts as changed, so closing asks to save it.
        Modified = image_->IsCorrupted();
    }
    SetStatus(QStringLiteral("Ready"));
    ImageChanged(this);
    UpdateCaption();
    UpdateButtons();
    if (auto* pos = FindPart<TScrollBar>(this, QStringLiteral("FramePos")); pos && !pos->Enabled())
        FocusPagesWithoutFramePosition(true);
    // Every word about the file names it.
    if (!error.isEmpty())
        Application->ShowException(Exception(QStringLiteral("Unable to open %1: %2").arg(path, error)));
    else if (!damage.isEmpty())
        MessageDlg(path + QStringLiteral(":\n") + damage, mtInformation, MsgDlgButtons({mbOK}));
}

std::unique_ptr<TGIFImage> TAnimatorForm::ReadAnimationToOpen(const QString& path, QString& error, QString& damage)
{
    auto opened = std::make_unique<TGIFImage>();
    // Shares the window's progress handler, so the bar and Esc work while this separate image is
    // read.
    opened->OnProgress = image_->OnProgress;
    try {
        opened->LoadFromFile(path);
        opened->DecodeAllFrames();
        // Frames the user stopped the decoding before are no damage of the file's.
        if (!loadCancelled_)
            damage = GifDamageNote(*opened);
    } catch (const EAbort&) {
        return nullptr;
    } catch (const Exception& e) {
        error = e.Message();
    }
    // A GIF without a frame gives the builder nothing to show or save; stopped before its first
    // frame, it is an open the user gave up.
    if (error.isEmpty() && opened->GetCount() == 0) {
        if (loadCancelled_)
            return nullptr;
        error = QStringLiteral("The file holds no frame.");
    }
    if (error.isEmpty())
        return opened;
    // Said in the user's words where the file's bytes tell what is wrong with them.
    error = GifFileFault(path, error);
    if (!error.endsWith(QLatin1Char('.')))
        error += QLatin1Char('.');
    damage.clear();
    return nullptr;
}

void TAnimatorForm::TakeOpenedAnimation(std::unique_ptr<TGIFImage> opened)
{
    opened->OnChange = [this](TObject* s) { ImageChanged(s); };
    // The old image's handlers are removed first; it is destroyed when opened goes out of scope at
    // the end.
    image_->OnChange = nullptr;
    image_->OnProgress = nullptr;
    std::swap(image_, opened);
    // The composer is pointed at the new image.
    thumbnails_->SetImage(image_.get());
}

void TAnimatorForm::WriteGifFile(const QString& path)
{
    TMemoryStream memory;
    image_->SaveToStream(&memory);
    // Saves the whole GIF to memory first, so a failed write leaves the file at path as it was.
    if (!WriteFileAtomically(path, memory.Bytes()))
        throw EFCreateError(CannotCreateFileText(path));
}

void TAnimatorForm::SaveBtnClick(TObject*)
{
    // A file of the scratch folder would go when the program closes: the user chooses a place.
    if (FileName.isEmpty() || InScratchFolder(FileName)) {
        ToolButton13Click(this);
        return;
    }
    {
        TBusyCursor busy;
        // Modified is cleared only after the write succeeds; a failed write throws and leaves it
        // set.
        WriteGifFile(FileName);
        Modified = false;
    }
    SetStatus(QStringLiteral("Ready"));
}

void TAnimatorForm::ToolButton13Click(TObject*)
{
    auto* save = FindPart<TSaveDialog>(this, QStringLiteral("SaveDialog"));
    if (!save)
        return;
    if (!FileName.isEmpty()) {
        save->SetFileName(FileName);
        save->SetInitialDir(QFileInfo(FileName).absolutePath());
    } else {
        // A new animation starts with no name, never that of the file saved before.
        save->SetFileName(QString());
    }
    OfferUserFolder(*save);
    // Without frames the dialog is not even shown.
    if (image_->GetCount() > 0 && save->Execute() && MaySaveTo(save->FileName())) {
        Application->ProcessMessages();
        TBusyCursor busy;
        const QString path = save->FileName();
        RememberUserFolder(*save);
        WriteGifFile(path);
        Modified = false;
        FileName = path;
        UpdateCaption();
        UpdateButtons();
    }
    SetStatus(QStringLiteral("Ready"));
}

void TAnimatorForm::AddPictureFrame(TGraphic* graphic)
{
    image_->AddFrame(graphic);
    Modified = true;
    ImageChanged(this);
    TBusyCursor busy;
    // Encoding gives the frames their stored colours, so the thumbnails are dropped again and
    // repainted below.
    image_->EncodeAllFrames();
    // Encoding gives the new frame the colours the file will hold.
    thumbnails_->Reset();
    for (int i = 1; i <= 4; ++i)
        if (auto* box = FindPart<TPaintBox>(this, QStringLiteral("PaintBox%1").arg(i)))
            box->Invalidate();
}

void TAnimatorForm::AddPictureFrame(const TRGBABuffer& picture)
{
    TGIFImage one;
    // The picture goes through a one-frame GIF, so the frame added is the image GifOfPicture
    // encodes.
    TMemoryStream gif(GifOfPicture(picture));
    one.LoadFromStream(&gif);
    AddPictureFrame(&one);
}

void TAnimatorForm::InsertPictureFile(const QString& fileName, const QString& saidAs)
{
    // The current index and count are taken before the picture is added, for the move below.
    const int i = image_->FrameIndex;
    const int n = image_->GetCount();
    // The program's own hand-overs (a document's picture, Insert's converted copy) never choose
    // where the dialog opens next, nor are they named to the user.
    const bool handedOver = InScratchFolder(fileName);
    if (auto* open = FindPart<TOpenDialog>(this, QStringLiteral("OpenDialog")); open && !handedOver) {
        open->SetFileName(fileName);
        RememberUserFolder(*open);
    }
    // Messages name saidAs when given, a picture handed over by the program, or the file itself.
    const QString said = !saidAs.isEmpty() ? saidAs : handedOver ? QStringLiteral("the picture handed over") : fileName;
    QString damage;
    {
        TBusyCursor busy;
        TRGBABuffer picture;
        QString why;
        if (ReadPictureFile(fileName, picture, &why, &damage) != TPictureReadResult::Ok)
            throw Exception(QStringLiteral("Unable to open %1: %2.").arg(said, why));
        AddPictureFrame(picture);
    }
    SetStatus(QStringLiteral("Ready"));
    // The new frame goes right after the one that was current.
    const int moves = n - i - 1;
    if (image_->FrameIndex > 1 && moves > 0) {
        for (int k = 0; k < moves; ++k)
            image_->MoveFrame(image_->FrameIndex, image_->FrameIndex - 1);
        Modified = true;
        ImageChanged(this);
    }
    if (!damage.isEmpty())
        MessageDlg(said + QStringLiteral(":\n") + damage, mtInformation, MsgDlgButtons({mbOK}));
}

void TAnimatorForm::InsertBtnClick(TObject*)
{
    auto* open = FindPart<TOpenDialog>(this, QStringLiteral("OpenDialog"));
    if (!open)
        return;
    OfferUserFolder(*open);
    if (!open->Execute())
        return;
    RememberUserFolder(*open);
    Application->ProcessMessages();
    const QString chosen = open->FileName();
    TRGBABuffer picture;
    QString why, damage;
    {
        TBusyCursor busy;
        // Read as every picture is, its claims weighed first: a refusal names the chosen file,
        // reserves nothing and writes nothing.
        if (ReadPictureFile(chosen, picture, &why, &damage) != TPictureReadResult::Ok)
            throw Exception(QStringLiteral("Unable to open %1: %2.").arg(chosen, why));
        // The picture as PNG, and as the one-frame GIF that becomes the frame.
        const QString png = ScratchPath(QStringLiteral("gifgifgif.png"));
        QByteArray pngBytes;
        try {
            pngBytes = EncodePng(picture);
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("Unable to open %1: its picture could not be converted (%2).")
                                .arg(chosen, QString::fromLocal8Bit(e.what())));
        }
        if (!WriteFileAtomically(png, pngBytes))
            throw EFCreateError(CannotCreateFileText(png));
        // Each Insert gets its own GIF name from the counter.
        ++InsertCounter;
        const QString gif = ScratchPath(QStringLiteral("gif%1.gif").arg(InsertCounter));
        if (!WriteFileAtomically(gif, GifOfPicture(picture)))
            throw EFCreateError(CannotCreateFileText(gif));
        // The decoded picture is released before InsertPictureFile reads the GIF again.
        picture = TRGBABuffer();
        // Passing chosen makes every message name the user's file rather than the scratch copy.
        InsertPictureFile(gif, chosen);
    }
    SetStatus(QStringLiteral("Ready"));
    // The user's file was read in part: said as its Open says it.
    if (!damage.isEmpty())
        MessageDlg(chosen + QStringLiteral(":\n") + damage, mtInformation, MsgDlgButtons({mbOK}));
}

// ---- clipboard ----------------------------------------------------------------------------------

bool TAnimatorForm::ClipboardHasPicture()
{
    // Paste is offered for the builder's own GIF format or any bitmap.
    return Clipboard()->HasFormat(CF_GIFIMAGE) || Clipboard()->HasFormat(CF_BITMAP);
}

void TAnimatorForm::CopyBtnClick(TObject*)
{
    if (!HasCurrentFrame())
        return;
    TGIFImage one;
    one.AddFrame(image_.get());
    // Encoded before it goes on the clipboard.
    one.EncodeAllFrames();
    Clipboard()->Assign(&one);
    UpdateButtons();
}

void TAnimatorForm::CutBtnClick(TObject* Sender)
{
    if (!HasCurrentFrame())
        return;
    // Copies before deleting, so a cut frame is on the clipboard before it leaves the animation.
    CopyBtnClick(Sender);
    DeleteBtnClick(Sender);
}

void TAnimatorForm::PasteBtnClick(TObject*)
{
    if (!ClipboardHasPicture()) {
        MessageBeep(0);
        UpdateButtons();
        return;
    }
    // Read as every picture that comes in is, its claims weighed first; a refusal says what is
    // wrong with the picture on the clipboard and adds nothing.
    QString why, damage;
    bool read = false;
    if (Clipboard()->HasFormat(CF_GIFIMAGE)) {
        // The builder's own frame (a GIF with its byte count in front) keeps its duration,
        // colours and place, unless it was read in part: then it comes as it shows.
        const QByteArray held = Clipboard()->GetAsHandle(CF_GIFIMAGE);
        // The data holds a 4-byte little-endian byte count and then the GIF; the count is held to
        // what is there: 100 bytes claiming 500 give 96, and fewer than 4 bytes give nothing.
        const uint32_t count = held.size() >= 4 ? qFromLittleEndian<quint32>(held.constData()) : 0;
        const QByteArray bytes = held.mid(4, qsizetype(std::min<qint64>(count, held.size() - 4)));
        TGIFImage gif;
        // A GIF read whole keeps its frame's properties; a refused or damaged one is read again as
        // a plain picture.
        if (ReadGifData(bytes, gif, &why, &damage) == TPictureReadResult::Ok && damage.isEmpty()) {
            AddPictureFrame(&gif);
            read = true;
        } else {
            TRGBABuffer picture;
            read = ReadPictureData(bytes, QStringLiteral(".gif"), picture, &why, &damage) == TPictureReadResult::Ok;
            if (read)
                AddPictureFrame(picture);
        }
    } else {
        TRGBABuffer picture;
        read = ReadClipboardPicture(picture, &why, &damage) == TPictureReadResult::Ok;
        if (read)
            AddPictureFrame(picture);
    }
    if (!read)
        throw Exception(UnreadableClipboardPicture(why));
    SetStatus(QStringLiteral("Ready"));
    if (!damage.isEmpty())
        MessageDlg(QStringLiteral("The picture on the clipboard:\n") + damage, mtInformation, MsgDlgButtons({mbOK}));
}

// ---- editing and previews -----------------------------------------------------------------------

void TAnimatorForm::editClick(TObject*)
{
    TGIFFrame* frame = CurrentFrame();
    if (!frame)
        return;
    // The frame's bitmap is written under its frame index, so each frame has its own scratch file.
    const QString path = ScratchPath(QStringLiteral("gif%1.bmp").arg(image_->FrameIndex));
    TMemoryStream memory;
    frame->GetBitmap()->SaveToStream(&memory);
    if (!WriteFileAtomically(path, memory.Bytes()))
        throw EFCreateError(CannotCreateFileText(path));
    if (!FrameEditor()) {
        ShowMessage(QStringLiteral("The frame was written to \"%1\"; no picture editor is available to open it.").arg(path));
        return;
    }
    // The builder hides while the frame editor has it.
    Hide();
    FrameEditor()(path);
}

void TAnimatorForm::PreviewseeClick(TObject*)
{
    if (!HasCurrentFrame())
        return;
    ShowGifPreview(image_.get());
}

void TAnimatorForm::seeClick(TObject*)
{
    if (image_->GetCount() == 0)
        return;
    // The preview is a copy for the browser in the scratch folder, which a later start empties:
    // the animation keeps its own file, its Save, its changes and the folders its dialogs
    // remember.
    const QString path = ScratchPath(QStringLiteral("gifpreview.gif"));
    {
        TBusyCursor busy;
        WriteGifFile(path);
    }
    SetStatus(QStringLiteral("Ready"));
    // When no browser takes the file the user is told where the preview is.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowMessage(QStringLiteral("There is no browser to show the animation. Its preview was written to \"%1\".").arg(path));
}

void TAnimatorForm::suiButton6Click(TObject*) { Close(); }

// Closing asks about unsaved work; Cancel keeps the window open.
void TAnimatorForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = AskSaveChanges(); }

void TAnimatorForm::FormActivate(TObject*)
{
    TakeMainWindowSkin(*this);
    // The clipboard may have changed while another window was active, so Paste is checked again.
    if (auto* paste = FindPart<TControl>(this, QStringLiteral("PasteBtn")))
        paste->SetEnabled(ClipboardHasPicture());
}

void TAnimatorForm::HelpButtonClick()
{
    // The help file in the program's folder is opened at the builder's topic; failure raises
    // EOSError naming the file.
    const QString path = ProgramFolder() + QStringLiteral("dodozizozodazo.zed::/6_1.htm");
    if (!HtmlHelp(this, path, HH_DISPLAY_TOC, 0))
        throw EOSError(QStringLiteral("The help file \"%1\" could not be opened.").arg(ProgramFolder() + QStringLiteral("dodozizozodazo.zed")));
}

#include "moc_animator_form.cpp"
