#include "mainwindow/set_color.h"

#include "document/front_document.h"
#include "document/newiconview.h"
#include "document/scratch_folder.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/edit.h"
#include "framework/exceptions.h"
#include "framework/label.h"
#include "framework/sysutils.h"
#include "imaging/toolkit/imaging_control.h"
#include "mainwindow/dialog_skin.h"
#include "mainwindow/document_windows.h"
#include "mainwindow/iconmain.h"
#include "platform/gdip.h"
#include "platform/help_viewer.h"
#include "platform/program_paths.h"
#include "skin/controls/track_bar.h"
#include "skin/form.h"

#include <QImage>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <utility>

Tset_color* set_color = nullptr;

namespace {

TRGBABuffer PixelsOf(GpImage* image)
{
    QImage* pixels = GdipImageData(image);
    return pixels ? QImageToRGBA(*pixels) : TRGBABuffer();
}

} // namespace

Tset_color::Tset_color(QWidget* owner) : TForm(owner)
{
    RegisterMainWindowClasses();
    set_color = this;
    InstallEffectsDialog(this);
    LoadDefinition(QStringLiteral(":/mainwindow/set_color.wdf"));
    connect(&TFrontWatch::Instance(), &TFrontWatch::Changed, this, &Tset_color::FollowFront);
}

Tset_color::~Tset_color()
{
    StopWatchingTarget();
    InstallEffectsDialog(nullptr);
    if (set_color == this)
        set_color = nullptr;
}

TsuiTrackBar* Tset_color::Slider(int k) const
{
    return qobject_cast<TsuiTrackBar*>(FindComponent(QStringLiteral("v%1").arg(k)));
}

void Tset_color::FormCreate(TObject*)
{
    SliderTouched = 1;
    KeepDialogTitleButtons(*this, true);
    TakeMainWindowSkin(*this);
}

void Tset_color::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

Tnewiconview* Tset_color::Target() const
{
    return qobject_cast<Tnewiconview*>(TargetDocument.data());
}

void Tset_color::StopWatchingTarget()
{
    if (Tnewiconview* doc = Target())
        doc->StopWatchingForDialog();
}

bool Tset_color::TakeSourceFrom(TForm* document)
{
    if (!document)
        return false;
    // A preview left showing by the effect before was never applied: it goes, as at Cancel.
    RestoreDocument();
    showAgain_ = false;
    StopWatchingTarget();
    TargetDocument = nullptr;
    sourceStale_ = false;
    if (!TakeSourceOf(document))
        return false;
    TargetDocument = document;
    if (auto* doc = qobject_cast<Tnewiconview*>(document))
        AimAt(doc);
    return true;
}

bool Tset_color::TakeSourceOf(TForm* document)
{
    GdipDisposeImage(OriginalImage);
    OriginalImage = nullptr;
    // What floats is part of the picture the user means: the document hands it over where it
    // lies, and it keeps floating.
    ClickComponentByName(document, QStringLiteral("Button2"));
    return OriginalImage != nullptr;
}

void Tset_color::AimAt(Tnewiconview* doc)
{
    TargetDocument = doc;
    targetFormat_ = doc->CurrentFormat();
    // What the user does in the document while the dialog stands open is theirs: the preview
    // goes from sight while they do it, and the next result is computed from what they did.
    doc->WatchForDialog(targetFormat_, [this] { SourceChanged(); }, [this] { TakeBackForEdit(); });
}

void Tset_color::FollowFront(TFrontChange change)
{
    if (change == TFrontChange::Picture || !isVisible())
        return;
    // A dialog opened for a document ends with it: the next one in front is not the picture it
    // was chosen for. Nothing is left in sight to take back.
    if (change == TFrontChange::DocumentClosed) {
        hasResult_ = showAgain_ = false;
        StopWatchingTarget();
        TargetDocument = nullptr;
        Close();
        return;
    }
    if (!TargetDocument)
        return;
    Tnewiconview* front = TFrontWatch::Instance().Document();
    Tnewiconview* target = Target();
    // A format removed gives the next one its number: the picture in sight is another all the
    // same.
    if (front && front == target && front->CurrentFormat() == targetFormat_ && change != TFrontChange::FormatRemoved) {
        // The number may hold another picture now (a new format put in its place): a preview
        // taken from sight meanwhile shows again, computed from the picture in sight.
        if (showAgain_) {
            sourceStale_ = true;
            RunCurrentEffect();
        }
        return;
    }
    // A preview was in sight, or went from sight when the format it lay on left the front.
    const bool previewed = hasResult_ || std::exchange(showAgain_, false);
    // The picture that left sight shows its own picture again.
    RestoreDocument();
    hasResult_ = false;
    StopWatchingTarget();
    TargetDocument = nullptr;
    if (!front) {
        // Nothing in sight to work on: closed as Cancel (nothing is shown to take back).
        Close();
        return;
    }
    AimAt(front);
    // The source is taken from the picture in front when the next result is computed.
    sourceStale_ = true;
    if (previewed)
        RunCurrentEffect();
}

void Tset_color::TakeBackForEdit()
{
    // The document took the preview from sight for the user's edit: it shows again over the
    // picture the edit leaves.
    if (std::exchange(hasResult_, false))
        showAgain_ = true;
}

void Tset_color::SourceChanged()
{
    if (ownStep_)
        return;
    sourceStale_ = true;
    if (!hasResult_ && !showAgain_)
        return;
    // The effect shows again over the picture the edit left, once the edit is done: OK applies
    // it, Cancel takes it from sight and leaves the edit.
    hasResult_ = false;
    showAgain_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible() && TargetDocument && showAgain_)
                RunCurrentEffect();
        },
        Qt::QueuedConnection);
}

bool Tset_color::TakeSourceAgain()
{
    if (!TargetDocument || !TakeSourceOf(TargetDocument))
        return false;
    source_ = PixelsOf(OriginalImage);
    if (source_.Empty())
        return false;
    EffectControl->LoadPicture(source_);
    sourceStale_ = false;
    return true;
}

bool Tset_color::SetupFilterEffect(int code)
{
    return Setup(code);
}

bool Tset_color::SetupDistortEffect(int code)
{
    return Setup(code);
}

bool Tset_color::Setup(int code)
{
    const TEffectSpec* spec = FindEffect(code);
    source_ = PixelsOf(OriginalImage);
    if (!spec || source_.Empty())
        return false;
    EffectCode = code;
    hasResult_ = false;
    delete EffectControl;
    EffectControl = new ImagingControl(this);
    EffectControl->setObjectName(QStringLiteral("EffectControl"));
    if (auto* box = qobject_cast<TWinControl*>(FindComponent(QStringLiteral("ScrollBox2")))) {
        box->SetBounds(box->Left(), box->Top(), source_.Width + 30, source_.Height + 30);
        EffectControl->SetParent(box);
    }
    EffectControl->SetBorderStyle(2);
    EffectControl->SetAlign(alClient);
    EffectControl->OnEUnrecognizedFormat = [](TObject*) {
        MessageBox(QStringLiteral("Unable to load image (unsupported format)"), QStringLiteral("Brelnova Studio"),
                   MB_OK);
    };
    EffectControl->OnESelectionStart = [this](TObject*) { EffectControl->SetMousePointer(1); };
    EffectControl->OnESelectionEnd = [this](TObject*) { EffectControl->SetMousePointer(2); };
    EffectControl->PrepareView();
    EffectControl->LoadPicture(source_);
    if (spec->Mode == TEffectMode::Dialog)
        ShowLayout(*spec);
    return true;
}

void Tset_color::ShowLayout(const TEffectSpec& spec)
{
    const int count = SliderCount(spec.Layout);
    for (int k = 1; k <= 3; ++k) {
        const bool shown = k <= count;
        if (auto* label = qobject_cast<TControl*>(FindComponent(QStringLiteral("l%1").arg(k))))
            label->SetVisible(shown);
        if (TsuiTrackBar* slider = Slider(k))
            slider->SetVisible(shown);
        const bool box = shown && !(spec.Layout == TSliderLayout::Mosaic && k == 2);
        if (auto* edit = qobject_cast<TControl*>(FindComponent(QStringLiteral("text%1").arg(k))))
            edit->SetVisible(box);
        if (shown) {
            const TEffectSlider& s = spec.Sliders[size_t(k - 1)];
            SetSliderRange(k, s.Min, s.Max, QLatin1String(s.Name), s.Default);
        }
    }
    FitHeight(spec.Height);
    const QString title = QLatin1String(spec.Title);
    SetCaption(title);
    if (auto* form = qobject_cast<TsuiForm*>(FindComponent(QStringLiteral("suiForm1"))))
        form->SetCaption(title);
}

void Tset_color::FitHeight(int height)
{
    // The heights of the table leave 22 pixels each for a title bar and the button bar; a skin
    // with a taller title bar makes the window taller by the difference, so that no row is cut.
    DesignHeight = height;
    SetBounds(Left(), Top(), 447, height);
    auto* rows = qobject_cast<TControl*>(FindComponent(QStringLiteral("Panel2")));
    const int missing = rows ? (height - 2 * 22) - rows->Height() : 0;
    if (missing > 0)
        SetBounds(Left(), Top(), 447, height + missing);
}

void Tset_color::SetSliderRange(int k, int minimum, int maximum, const QString& name, int position)
{
    TsuiTrackBar* slider = Slider(k);
    if (!slider || k < 1 || k > 3)
        return;
    SliderNames[size_t(k - 1)] = name;
    // Widen first, so that neither bound is held by the other's old value.
    slider->SetMin(std::min(minimum, slider->Min()));
    slider->SetMax(maximum);
    slider->SetMin(minimum);
    slider->SetPosition(position);
    // The label shows the slider's real value from the start, even when no change was reported.
    SliderChanged(k);
}

void Tset_color::SliderChanged(int k)
{
    TsuiTrackBar* slider = Slider(k);
    if (!slider)
        return;
    SliderTouched = 2;
    const QString value = QString::number(slider->Position());
    slider->SetHint(value);
    if (auto* label = qobject_cast<TLabel*>(FindComponent(QStringLiteral("l%1").arg(k))))
        label->SetCaption(SliderNames[size_t(k - 1)] + QStringLiteral(": ") + value);
    if (auto* edit = qobject_cast<TCustomEdit*>(FindComponent(QStringLiteral("text%1").arg(k))))
        if (edit->Text() != value) {
            writingBox_ = true;
            edit->SetText(value);
            writingBox_ = false;
        }
}

void Tset_color::ValueTyped(int k)
{
    auto* edit = qobject_cast<TCustomEdit*>(FindComponent(QStringLiteral("text%1").arg(k)));
    TsuiTrackBar* slider = Slider(k);
    if (!edit || !slider || Loading() || writingBox_)
        return;
    // Not a whole number: the conversion error is shown and the slider stays where it is.
    const int typed = StrToInt(edit->Text());
    slider->SetPosition(typed);
    // A number outside the range shows the value the slider took.
    if (edit->Text() != QString::number(slider->Position()))
        SliderChanged(k);
    // A number typed is a move of the slider: the document shows its result, which OK applies.
    if (isVisible())
        RunCurrentEffect();
}

void Tset_color::SliderReleased(int k)
{
    bool& pressed = SliderPressed[size_t(k - 1)];
    if (!pressed)
        return;
    pressed = false;
    RunCurrentEffect();
}

TSliderPositions Tset_color::Positions() const
{
    TSliderPositions s{};
    for (int k = 1; k <= 3; ++k)
        if (TsuiTrackBar* slider = Slider(k); slider && slider->Visible())
            s[size_t(k - 1)] = slider->Position();
    return s;
}

void Tset_color::RunCurrentEffect()
{
    const TEffectSpec* spec = FindEffect(EffectCode);
    if (!spec || !EffectControl || source_.Empty())
        return;
    if (sourceStale_ && !TakeSourceAgain())
        return;
    // One seed serves the whole of one result.
    const TRGBABuffer result =
        ComputeEffect(*spec, *EffectControl, source_, Positions(), MaskColor, QRandomGenerator::global()->generate());
    if (result.Empty())
        return;
    GdipDisposeImage(PreviewBitmap);
    PreviewBitmap = GdipImageFromQImage(RGBAToQImage(result));
    PushPreviewToDocument();
}

bool Tset_color::PushPreviewToDocument()
{
    if (!PreviewBitmap || !TargetDocument)
        return false;
    // Shown over the picture in sight, never written into it: only OK makes it the picture's.
    ClickComponentByName(TargetDocument, QStringLiteral("Button3"));
    auto* doc = Target();
    hasResult_ = !doc || doc->DialogPreview();
    showAgain_ = false;
    return hasResult_;
}

void Tset_color::RestoreDocument()
{
    if (hasResult_ && TargetDocument)
        ClickComponentByName(TargetDocument, QStringLiteral("Button4"));
    hasResult_ = false;
}

void Tset_color::suiButton1Click(TObject*)
{
    // OK applies to the picture in sight: a change of the front not yet heard of is followed
    // first.
    if (isVisible() && TargetDocument &&
        (Target() != DocumentInSight() || (Target() && Target()->CurrentFormat() != targetFormat_))) {
        FollowFront(TFrontChange::Document);
        if (!isVisible())
            return;
    }
    // The result applied is the one computed from the picture in sight now: one the user's edit
    // took from sight, or one of a picture that changed since, is computed again first.
    Tnewiconview* doc = Target();
    if (doc && (hasResult_ || showAgain_) && !doc->DialogPreview()) {
        sourceStale_ = true;
        RunCurrentEffect();
    }
    if (hasResult_ && doc && doc->DialogPreview()) {
        ownStep_ = true;
        doc->ApplyDialogPreview();
        ownStep_ = false;
        if (iconmain)
            ShowActiveDocumentState(*iconmain);
    }
    hasResult_ = false;
    showAgain_ = false;
    closingByOk_ = true;
    Close();
    closingByOk_ = false;
}

void Tset_color::suiButton2Click(TObject*)
{
    if (const TEffectSpec* spec = FindEffect(EffectCode); spec && spec->HasUndoPositions)
        for (int k = 1; k <= SliderCount(spec->Layout); ++k)
            if (TsuiTrackBar* slider = Slider(k))
                slider->SetPosition(spec->UndoPositions[size_t(k - 1)]);
    RestoreDocument();
    showAgain_ = false;
}

void Tset_color::suiButton3Click(TObject*)
{
    suiButton2Click(this);
    Close();
}

void Tset_color::FormClose(TObject*, TCloseAction& Action)
{
    Action = caHide;
    // Closed any other way than by OK, the preview goes from sight and nothing is applied.
    if (!closingByOk_)
        RestoreDocument();
    showAgain_ = false;
    StopWatchingTarget();
}

void Tset_color::suiForm1TitleBarHelpBtnClick(TObject*, int)
{
    const QString path = ProgramFolder() + QStringLiteral("dodozizozodazo.zed::/2_1.htm#FiltersMenu");
    if (!HtmlHelp(this, path, HH_DISPLAY_TOC, 0))
        throw EOSError(QStringLiteral("System Error.  Code: %1.\n%2").arg(errno).arg(QString::fromLocal8Bit(std::strerror(errno))));
}

#include "moc_set_color.cpp"
