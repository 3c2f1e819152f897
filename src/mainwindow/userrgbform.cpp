#include "mainwindow/userrgbform.h"

#include "document/newiconview.h"
#include "framework/commands.h"
#include "framework/edit.h"
#include "framework/label.h"
#include "framework/sysutils.h"
#include "mainwindow/dialog_skin.h"
#include "mainwindow/iconmain.h"
#include "platform/gdip.h"
#include "skin/controls/track_bar.h"

#include <QImage>
#include <QLineEdit>
#include <algorithm>

TuserRGBForm* userRGBForm = nullptr;

namespace {

const char* const kBars[] = {"RedTrackBar", "GreenTrackBar", "BlueTrackBar"};
const char* const kValueLabels[] = {"REDValueLbl", "GreenValueLbl", "BlueValueLbl"};

} // namespace

TuserRGBForm::TuserRGBForm(QWidget* owner) : TForm(owner)
{
    RegisterMainWindowClasses();
    userRGBForm = this;
    InstallColorBalanceDialog(this);
    LoadDefinition(QStringLiteral(":/mainwindow/userrgbform.wdf"));
    KeepDialogTitleButtons(*this, false);
    for (int k = 1; k <= 3; ++k)
        if (QObject* box = FindComponent(QStringLiteral("text%1").arg(k)))
            if (auto* edit = box->findChild<QLineEdit*>())
                connect(edit, &QLineEdit::editingFinished, this, [this, k] { TypedValueTaken(k); });
}

TuserRGBForm::~TuserRGBForm()
{
    InstallColorBalanceDialog(nullptr);
    if (userRGBForm == this)
        userRGBForm = nullptr;
}

TsuiTrackBar* TuserRGBForm::Bar(int k) const
{
    return k >= 1 && k <= 3 ? qobject_cast<TsuiTrackBar*>(FindComponent(QLatin1String(kBars[k - 1]))) : nullptr;
}

bool TuserRGBForm::TakeSourceFrom(TForm* document)
{
    if (!document)
        return false;
    GdipDisposeImage(OriginalImage);
    OriginalImage = nullptr;
    // What floats is part of the picture the user means: the document hands it over where it
    // lies, and it keeps floating.
    ClickComponentByName(document, QStringLiteral("Button5"));
    QImage* pixels = GdipImageData(OriginalImage);
    if (!pixels)
        return false;
    TargetDocument = document;
    source_ = QImageToRGBA(*pixels);
    return true;
}

void TuserRGBForm::LoadBalanceWorkCopy()
{
    hasResult_ = false;
    pushed_ = {};
    for (int k = 1; k <= 3; ++k)
        if (TsuiTrackBar* bar = Bar(k))
            bar->SetPosition(0);
    for (const char* name : kValueLabels)
        if (auto* label = qobject_cast<TLabel*>(FindComponent(QLatin1String(name))))
            label->SetCaption(QStringLiteral("0"));
}

TRGBABuffer TuserRGBForm::Balanced(const TRGBABuffer& source, int red, int green, int blue)
{
    TRGBABuffer out = source;
    const int offset[3] = {red, green, blue};
    for (size_t i = 0; i + 3 < out.Pixels.size(); i += 4) {
        uint8_t* p = out.Pixels.data() + i;
        if (p[3] == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(std::clamp(p[c] + offset[c], 0, 255));
    }
    return out;
}

void TuserRGBForm::RedTrackBarChange(TObject*)
{
    for (int k = 1; k <= 3; ++k) {
        TsuiTrackBar* bar = Bar(k);
        if (!bar)
            continue;
        const int position = bar->Position();
        bar->SetHint(QString::number(position));
        if (auto* edit = qobject_cast<TCustomEdit*>(FindComponent(QStringLiteral("text%1").arg(k))))
            if (edit->Text() != QString::number(position)) {
                writingBox_ = true;
                edit->SetText(QString::number(position));
                writingBox_ = false;
            }
        if (auto* label = qobject_cast<TLabel*>(FindComponent(QLatin1String(kValueLabels[k - 1]))))
            label->SetCaption(position > 0 ? QStringLiteral("+%1").arg(position) : QString::number(position));
    }
}

void TuserRGBForm::ValueTyped(int k)
{
    auto* edit = qobject_cast<TCustomEdit*>(FindComponent(QStringLiteral("text%1").arg(k)));
    TsuiTrackBar* bar = Bar(k);
    // The bar writing its value into the box is no number typed.
    if (!edit || !bar || Loading() || writingBox_)
        return;
    // Not a whole number: the conversion error is shown and the bar stays where it is.
    bar->SetPosition(StrToInt(edit->Text()));
    // A number outside the range shows the value the bar took.
    if (edit->Text() != QString::number(bar->Position()))
        RedTrackBarChange(bar);
    // A number typed is a move of the bar: the document shows its balance at once, as a filter
    // shows a number typed into its box.
    TypedValueTaken(k);
}

void TuserRGBForm::TypedValueTaken(int k)
{
    // The number in the box is the bar's by now (the box's change moved it); one the bar could
    // not take shows the bar's value.
    if (Loading() || !isVisible() || !Bar(k))
        return;
    if (Positions() != pushed_)
        ComputeAndPush();
}

std::array<int, 3> TuserRGBForm::Positions() const
{
    std::array<int, 3> p{};
    for (int k = 1; k <= 3; ++k)
        p[size_t(k - 1)] = Bar(k) ? Bar(k)->Position() : 0;
    return p;
}

void TuserRGBForm::ComputeAndPush()
{
    if (source_.Empty())
        return;
    const std::array<int, 3> p = Positions();
    GdipDisposeImage(ResultBitmap);
    ResultBitmap = GdipImageFromQImage(RGBAToQImage(Balanced(source_, p[0], p[1], p[2])));
    PushBalanceToDocument();
    pushed_ = p;
}

void TuserRGBForm::RedTrackBarMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SliderPressed = true;
}

void TuserRGBForm::RedTrackBarMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!SliderPressed)
        return;
    SliderPressed = false;
    ComputeAndPush();
}

bool TuserRGBForm::RunOnTarget(const QString& control)
{
    if (!TargetDocument)
        return false;
    ClickComponentByName(TargetDocument, control);
    return true;
}

void TuserRGBForm::PushBalanceToDocument()
{
    // Shown over the picture, never written into it: only OK makes it the picture's.
    if (ResultBitmap && RunOnTarget(QStringLiteral("Button6")))
        hasResult_ = true;
}

void TuserRGBForm::suiButton1Click(TObject*)
{
    // A number typed and not yet taken (OK by its key, the box never left) is applied as well.
    if (Positions() != pushed_)
        ComputeAndPush();
    OkPressed = 1;
    if (hasResult_)
        if (auto* doc = qobject_cast<Tnewiconview*>(TargetDocument.data()))
            doc->ApplyDialogPreview();
    hasResult_ = false;
    Close();
}

void TuserRGBForm::suiButton2Click(TObject*)
{
    for (int k = 1; k <= 3; ++k)
        if (TsuiTrackBar* bar = Bar(k))
            bar->SetPosition(0);
    RunOnTarget(QStringLiteral("Button7"));
    hasResult_ = false;
    pushed_ = {};
}

void TuserRGBForm::suiButton3Click(TObject*)
{
    suiButton2Click(this);
    Close();
}

void TuserRGBForm::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void TuserRGBForm::FormClose(TObject*, TCloseAction& Action)
{
    Action = caHide;
    if (!OkPressed)
        RunOnTarget(QStringLiteral("Button7"));
    OkPressed = 0;
    hasResult_ = false;
}

#include "moc_userrgbform.cpp"
