/*
 * Skinned message and password boxes. TsuiDialog holds the settings both boxes share: caption,
 * fonts, style, file theme and button cursor. Each ShowModal builds a fresh TfrmMsg or TfrmPass
 * with BuildWindow, skins its suiForm1 layer through SkinWindow, then shows and frees it with
 * ShowAndFree; the password box copies the edited texts back on OK. InstallSkinnedExceptionDisplay
 * routes exception messages to a message box skinned like the main form. RegisterSkinDialogClasses
 * registers both dialog classes on its first call only.
 */
#include "skin/controls/message_dialog.h"

#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/clipboard.h"
#include "framework/definition_reader.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/image.h"
#include "framework/label.h"
#include "framework/picture.h"
#include "skin/controls/button.h"
#include "skin/controls/edit.h"
#include "skin/file_theme.h"
#include "skin/form.h"
#include "skin/skin_forms.h"
#include "skin/theme_lookup.h"
#include "skin/theme_manager.h"
#include "skin/theme_pictures.h"
#include "skin/title_bar.h"

#include <QPointer>
#include <QtGlobal>
#include <functional>

namespace {

// A separator of 27 dashes used in the clipboard text.
const QString DashLine = QString(27, QLatin1Char('-'));

// The skin layer is named suiForm1 and is parent to every control of the dialog window.
TsuiForm* MakeSkinnedForm(TForm* form)
{
    auto* skin = new TsuiForm(form);
    skin->SetName(QStringLiteral("suiForm1"));
    skin->SetParent(form);
    skin->SetUIStyleAutoUpdateSub(true);
    return skin;
}

template <class T>
T* Make(TForm* form, QWidget* parent, const char* name)
{
    // The control is inserted into the form's components so that OwnedComponents finds it. A
    // parent that is not a TWinControl casts to null.
    auto* c = new T(parent);
    c->SetName(QString::fromLatin1(name));
    InsertComponent(form, c);
    c->SetParent(qobject_cast<TWinControl*>(parent));
    return c;
}

// Frames of the button with its modal result: Cancel answers Escape, OK is the default.
void SetButtonRole(TsuiButton* b, int result)
{
    b->SetModalResult(result);
    b->SetCancel(result == mrCancel);
    // For example, mrYes gives a button that is neither cancel nor default.
    b->SetDefault(result != mrCancel && result == mrOk);
}

// The window a box of the component asks for: the shown window the component belongs to, else
// the modal window open or the window in front. The box is that window's own window, so it
// stands above it, not lost behind it.
QWidget* AskingWindow(const QObject* component)
{
    // The loop walks up the component's parent chain and takes the top-level window of the first
    // visible widget it meets. Only if none is found does DialogOwner decide.
    for (const QObject* o = component; o; o = o->parent())
        if (auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible())
            return const_cast<QWidget*>(w)->window();
    return DialogOwner();
}

// Shows the box modally and frees it, also when the window it stands above goes meanwhile.
template <class T>
int ShowAndFree(T* built, const std::function<void(T&, int)>& answered = nullptr)
{
    // The QPointer turns null if the box is deleted during ShowModal. In that case answered is
    // skipped, and deleting the null pointer does nothing.
    QPointer<T> form(built);
    const int result = form->ShowModal();
    if (form && answered)
        answered(*form, result);
    delete form.data();
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Windows

TfrmMsg::TfrmMsg(QWidget* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("frmMsg"));
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 336, 130);
    TSizeConstraints c = Constraints();
    c.MinWidth = 150;
    SetConstraints(c);
    // KeyPreview routes keys to FormKeyDown before the focused button sees them, so Ctrl+C works
    // wherever focus is.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
    suiForm1 = MakeSkinnedForm(this);
    lbl = Make<TLabel>(this, suiForm1, "lbl");
    lbl->SetWordWrap(true);
    lbl->SetTransparent(true);
    lbl->SetBounds(88, 64, 225, 13);
    lbl->SetAutoSize(true);
    Image1 = Make<TImage>(this, suiForm1, "Image1");
    Image1->SetBounds(24, 64, 42, 42);
    Image1->SetAutoSize(true);
    // The icon's picture is keyed by its corner colour, so that it lies on the window's own
    // background in every style; the image hands its setting to every picture it is given.
    Image1->SetTransparent(true);
}

QList<TsuiButton*> TfrmMsg::Buttons() const
{
    QList<TsuiButton*> out;
    for (QObject* o : OwnedComponents(this))
        if (auto* b = qobject_cast<TsuiButton*>(o))
            out << b;
    return out;
}

QString TfrmMsg::ClipboardText() const
{
    QStringList captions;
    for (TsuiButton* b : Buttons())
        captions << b->Caption();
    const QString text = lbl->Caption();
    const QString crlf = QStringLiteral("\r\n");
    // The text runs dash line, caption, dash line, message, dash line, button captions three
    // spaces apart, dash line, with CRLF between lines.
    return DashLine + crlf + suiForm1->Caption() + crlf + DashLine + crlf + text + crlf + DashLine + crlf
         + captions.join(QStringLiteral("   ")) + crlf + DashLine;
}

void TfrmMsg::FormKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // Only the Ctrl bit is tested, so Ctrl+Shift+C also copies.
    if (Key != 'C' || !(Shift & ssCtrl))
        return;
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    try {
        clipboard->SetAsText(ClipboardText());
    } catch (...) {
        // The clipboard is closed before the exception goes on, so it is not left open.
        clipboard->Close();
        throw;
    }
    clipboard->Close();
}

TfrmPass::TfrmPass(QWidget* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("frmPass"));
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 241, 194);
    TSizeConstraints c = Constraints();
    c.MinWidth = 150;
    SetConstraints(c);
    suiForm1 = MakeSkinnedForm(this);
    lbl1 = Make<TLabel>(this, suiForm1, "lbl1");
    lbl1->SetBounds(24, 64, 60, 13);
    lbl1->SetAutoSize(true);
    lbl2 = Make<TLabel>(this, suiForm1, "lbl2");
    lbl2->SetBounds(24, 96, 60, 13);
    lbl2->SetAutoSize(true);
    edt1 = Make<TsuiEdit>(this, suiForm1, "edt1");
    edt1->SetBounds(88, 62, 121, 19);
    edt2 = Make<TsuiEdit>(this, suiForm1, "edt2");
    edt2->SetBounds(88, 96, 121, 19);
    btn1 = Make<TsuiButton>(this, suiForm1, "btn1");
    btn1->SetBounds(40, 144, 73, 25);
    btn1->SetModalResult(mrOk);
    btn2 = Make<TsuiButton>(this, suiForm1, "btn2");
    btn2->SetBounds(129, 144, 73, 25);
    btn2->SetModalResult(mrCancel);
    // Tab order runs through both edits and then OK and Cancel.
    edt1->SetTabOrder(0);
    edt2->SetTabOrder(1);
    btn1->SetTabOrder(2);
    btn2->SetTabOrder(3);
}

// ---------------------------------------------------------------------------------------------
// TsuiDialog

TsuiDialog::TsuiDialog(QObject* AOwner)
    : TComponent(AOwner), font_(std::make_unique<TFont>()), captionFont_(std::make_unique<TFont>()),
      buttonCursor_(crHandPoint)
{
    // The caption font starts as white bold Tahoma; SetUIStyle switches it to black for MacOS.
    captionFont_->SetName(QStringLiteral("Tahoma"));
    captionFont_->SetColor(clWhite);
    captionFont_->SetStyle(fsBold);
    style_ = GetOwnerFormUIStyle(AOwner);
    SetUIStyle(style_);
}

TsuiDialog::~TsuiDialog() = default;

void TsuiDialog::SetFileTheme(TsuiFileTheme* fileTheme)
{
    if (fileTheme_ != fileTheme) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    SetUIStyle(style_);
}

void TsuiDialog::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    // Other styles leave the caption colour as it is.
    if (style == MacOS)
        captionFont_->SetColor(clBlack);
}

void TsuiDialog::SetFont(TFont* font)
{
    // A null font is ignored; otherwise its settings are copied into the dialog's own font.
    if (font)
        font_->Assign(font);
}

void TsuiDialog::SetCaptionFont(TFont* font)
{
    if (font)
        captionFont_->Assign(font);
}

void TsuiDialog::Notification(QObject* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        // Only the style field is reset here; the caption font is not touched.
        style_ = DeepBlue;
    }
}

bool TsuiDialog::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // "Font." is 5 characters and "CaptionFont." is 12, so mid strips the prefix. For example,
    // "CaptionFont.Size" reaches the caption font as "Size". Matching ignores case.
    if (name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive))
        return TDefinitionReader::ApplyFontProperty(name.mid(5), value, font_.get());
    if (name.startsWith(QLatin1String("CaptionFont."), Qt::CaseInsensitive))
        return TDefinitionReader::ApplyFontProperty(name.mid(12), value, captionFont_.get());
    return TDefinitionTarget::ReadDefinitionProperty(name, value, reader);
}

void TsuiDialog::SkinWindow(TsuiForm* skin) const
{
    // The skin gets the caption, then the style, then the file theme. The title bar font, when
    // there is one, is copied from the caption font after that.
    skin->RemoveCaptionStyle();
    skin->SetCaption(caption_);
    skin->SetUIStyle(style_);
    skin->SetFileTheme(fileTheme_);
    if (TFont* f = skin->TitleBarFont())
        f->Assign(captionFont_.get());
}

// ---------------------------------------------------------------------------------------------
// TsuiMessageDialog

TsuiMessageDialog::TsuiMessageDialog(QObject* AOwner) : TsuiDialog(AOwner) {}

void TsuiMessageDialog::SetButtonCount(int n)
{
    // Counts outside 1 to 3 are ignored.
    if (n >= 1 && n <= 3)
        buttonCount_ = n;
}

void TsuiMessageDialog::SetIconType(TsuiIconType t)
{
    // Values outside suiNone to suiHelp are ignored.
    if (t >= SkinDialogTypes::suiNone && t <= SkinDialogTypes::suiHelp)
        iconType_ = t;
}

TfrmMsg* TsuiMessageDialog::BuildWindow() const
{
    auto* form = new TfrmMsg(AskingWindow(this));
    form->Font()->Assign(Font());
    form->lbl->SetCaption(text_);
    // The buttons go below whichever ends lower, icon or label. The icon ends at 64 + 42 = 106,
    // which a 13-pixel one-line label (ending at 77) does not pass.
    const int bottom = std::max(form->Image1->Top() + form->Image1->Height(), form->lbl->Top() + form->lbl->Height());
    if (iconType_ != suiNone) {
        form->lbl->SetLeft(88);
        TBitmap frame;
        // Cuts the frame for the icon type out of the MSGDLG strip picture and shows it in Image1.
        CutStripFrame(const_cast<TBitmap*>(&SkinPicture(QStringLiteral("MSGDLG"))), &frame, 4, int(iconType_));
        form->Image1->Picture()->SetGraphic(&frame);
    } else {
        form->lbl->SetLeft(24);
        form->Image1->SetVisible(false);
        // With no icon and fewer than three buttons, the window shrinks by 64 pixels, from 336 to
        // 272.
        if (buttonCount_ < 3)
            form->SetWidth(form->Width() - 64);
    }
    const int W = form->Width();
    for (int i = 0; i < buttonCount_; ++i) {
        auto* b = new TsuiButton(form->suiForm1);
        InsertComponent(form, b);
        b->SetParent(form->suiForm1);
        // Buttons are laid right to left, 93 pixels apart. With W = 336 their lefts are 239, 146
        // and 53, each 73 wide, on a row 20 pixels below bottom.
        b->SetBounds(W - 97 - 93 * i, bottom + 20, 73, 25);
        b->SetCursor(ButtonCursor());
        b->SetTabStop(true);
        // The rightmost button gets the last caption and result. With three buttons, i = 0 uses
        // index 2 and i = 2 uses index 0.
        const int number = buttonCount_ - i;
        b->SetCaption(captions_[number - 1]);
        SetButtonRole(b, results_[number - 1]);
        // Each pass makes the new button active, so the last one built, the leftmost, ends up
        // focused.
        form->SetActiveControl(b);
    }
    // For example, a bottom of 106 gives a height of 171, leaving 20 pixels under the 25-pixel
    // buttons.
    form->SetHeight(bottom + 65);
    form->SetPosition(Position());
    SkinWindow(form->suiForm1);
    return form;
}

int TsuiMessageDialog::ShowModal()
{
    return ShowAndFree<TfrmMsg>(BuildWindow());
}

// ---------------------------------------------------------------------------------------------
// TsuiPasswordDialog

TsuiPasswordDialog::TsuiPasswordDialog(QObject* AOwner) : TsuiDialog(AOwner) {}

TfrmPass* TsuiPasswordDialog::BuildWindow() const
{
    auto* form = new TfrmPass(AskingWindow(this));
    form->Font()->Assign(Font());
    form->lbl1->SetCaption(item1Caption_);
    form->lbl2->SetCaption(item2Caption_);
    form->edt1->SetText(item1Text_);
    form->edt2->SetText(item2Text_);
    // Both edits start 5 pixels right of the wider label. For example, labels 60 and 80 wide at
    // left 24 put the edits at 109.
    const int left = std::max(form->lbl1->Width(), form->lbl2->Width()) + form->lbl1->Left() + 5;
    form->edt1->SetLeft(left);
    form->edt2->SetLeft(left);
    form->edt1->SetPasswordChar(item1Password_);
    form->edt2->SetPasswordChar(item2Password_);
    form->btn1->SetCaption(okCaption_);
    form->btn1->SetDefault(true);
    form->btn2->SetCaption(cancelCaption_);
    form->btn2->SetCancel(true);
    // The window is made 24 pixels wider than the edits' right edge.
    form->SetWidth(form->edt1->Left() + form->edt1->Width() + 24);
    form->SetPosition(Position());
    form->suiForm1->RemoveCaptionStyle();
    const int W = form->Width();
    // OK and Cancel sit 16 pixels apart around the middle. For example, W = 254 puts OK at 46 and
    // Cancel at 135.
    form->btn1->SetLeft(W / 2 - form->btn1->Width() - 8);
    form->btn2->SetLeft(W / 2 + 8);
    form->btn1->SetCursor(ButtonCursor());
    form->btn2->SetCursor(ButtonCursor());
    SkinWindow(form->suiForm1);
    form->SetActiveControl(form->edt1);
    return form;
}

int TsuiPasswordDialog::ShowModal()
{
    // The texts are read back only on OK and only while the window still exists.
    return ShowAndFree<TfrmPass>(BuildWindow(), [this](TfrmPass& form, int result) {
        if (result == mrOk) {
            item1Text_ = form.edt1->Text();
            item2Text_ = form.edt2->Text();
        }
    });
}

// ---------------------------------------------------------------------------------------------

void InstallSkinnedExceptionDisplay()
{
    // Each error builds its own box on the stack. The box has no owner, so the main form's theme
    // and style are set on it explicitly.
    SetExceptionDisplay([](const QString& title, const QString& text) {
        TsuiMessageDialog dialog(nullptr);
        dialog.SetCaption(title);
        dialog.SetText(text);
        dialog.SetIconType(suiStop);
        // The box wears the main window's skin.
        if (TForm* main = Application->MainForm()) {
            // The theme and manager are found by their fixed component names on the main form;
            // either may be absent.
            if (auto* file = qobject_cast<TsuiFileTheme*>(main->FindComponent(QStringLiteral("suiFileTheme1"))))
                dialog.SetFileTheme(file);
            if (auto* manager = qobject_cast<TsuiThemeManager*>(main->FindComponent(QStringLiteral("suiThemeManager1"))))
                dialog.SetUIStyle(manager->UIStyle());
        }
        // The window is owned by the unique_ptr and freed when the handler returns.
        std::unique_ptr<TfrmMsg> form(dialog.BuildWindow());
        if (HeadlessPlatform()) {
            // Nobody could answer a window here: only an installed answerer may.
            int result = 0;
            // Returns without showing the box; a warning is logged when no answerer took it.
            if (!AnswerModalForm(form.get(), result))
                qWarning("Unanswered error box \"%s\": %s", qPrintable(title), qPrintable(text));
            return;
        }
        form->ShowModal();
    });
}

void RegisterSkinDialogClasses()
{
    // The static flag makes every call after the first return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The skin form classes are registered before the dialog classes.
    RegisterSkinFormClasses();
    RegisterComponentClass<TsuiMessageDialog>("TsuiMessageDialog");
    RegisterComponentClass<TsuiPasswordDialog>("TsuiPasswordDialog");
}

#include "moc_message_dialog.cpp"
