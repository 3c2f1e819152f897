/*
 * Provides a numeric edit with a pair of arrow buttons at its right edge. TsuiSpinButtons owns an
 * up and a down arrow button and splits its height between them. It turns their clicks,
 * held-button repeats and the Up/Down keys into OnUpClick and OnDownClick. TsuiSpinEdit creates
 * one such pair and steps its value by the increment on those events or on arrow keys. It keeps
 * the text within MinValue and MaxValue when focus leaves. Typed characters are limited to digits,
 * minus and control codes, and an event filter on the Qt line editor blocks cut and paste while
 * the editor is disabled or read-only.
 */
#include "skin/controls/spin_edit.h"

#include "framework/beep.h"
#include "framework/forms.h"
#include "skin/controls/button.h"
#include "skin/file_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TsuiSpinButtons

TsuiSpinButtons::TsuiSpinButtons(QWidget* parent) : TWinControl(parent)
{
    // Dropping csAcceptsControls keeps the pair holding only its own two buttons.
    SetControlStyle((ControlStyle() & ~TControlStyle(csAcceptsControls)) | csOpaque);
    SetText(QString());
    auto make = [this](TsuiArrowButtonType arrow) {
        auto* b = new TsuiArrowButton(this);
        b->SetParent(this);
        b->SetTabStop(false);
        b->OnClick = [this](TObject* s) { ButtonClick(s); };
        // The same handler serves a single click and each repeat while the button is held, so
        // holding it steps every 400 ms.
        b->OnMouseContinuouslyDown = [this](TObject* s) { ButtonClick(s); };
        b->SetMouseContinuouslyDownInterval(400);
        b->SetArrow(arrow);
        return b;
    };
    up_ = make(suiUp);
    down_ = make(suiDown);
    // The default size goes through the SetBounds override, which lays out the two buttons.
    SetBounds(Left(), Top(), 20, 25);
}

bool TsuiSpinButtons::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnUpClick", OnUpClick, h, "TObject*") || BindEventTo(name, "OnDownClick", OnDownClick, h, "TObject*")
        || TWinControl::BindEvent(name, h);
}

// Style and theme are read back from the up button, because the setters keep both buttons in step;
// DeepBlue is returned before the buttons exist.
TsuiUIStyle TsuiSpinButtons::UIStyle() const { return up_ ? up_->UIStyle() : DeepBlue; }

void TsuiSpinButtons::SetUIStyle(TsuiUIStyle style)
{
    up_->SetUIStyle(style);
    down_->SetUIStyle(style);
}

TsuiFileTheme* TsuiSpinButtons::FileTheme() const { return up_ ? up_->FileTheme() : nullptr; }

void TsuiSpinButtons::SetFileTheme(TsuiFileTheme* fileTheme)
{
    up_->SetFileTheme(fileTheme);
    down_->SetFileTheme(fileTheme);
    // The current style is applied again after the theme change, so both buttons get it with the
    // new theme in place.
    SetUIStyle(UIStyle());
}

void TsuiSpinButtons::AdjustButtons(int& width, int& height)
{
    // Layout is skipped while loading; Loaded calls SetBounds again once loading ends.
    if (!up_ || !down_ || IsLoading())
        return;
    width = std::max(width, 15);
    // The up half gets one pixel more than half, and the down half starts one pixel higher, so the
    // halves overlap by a row. For a height of 17: up is 0..9 and down starts at 8 with height 9.
    const int upHeight = height / 2 + 1;
    up_->SetBounds(0, 0, width, upHeight);
    down_->SetBounds(0, upHeight - 1, width, height - upHeight + 1);
}

void TsuiSpinButtons::SetBounds(int left, int top, int width, int height)
{
    // Width and height are passed by reference so the clamped width reaches the base SetBounds;
    // for example, a width of 5 becomes 15.
    AdjustButtons(width, height);
    TWinControl::SetBounds(left, top, width, height);
}

void TsuiSpinButtons::Loaded()
{
    TWinControl::Loaded();
    SetBounds(Left(), Top(), Width(), Height());
}

void TsuiSpinButtons::Resize()
{
    TWinControl::Resize();
    int w = Width(), h = Height();
    AdjustButtons(w, h);
    // The base SetBounds is called directly, and only when AdjustButtons changed the size, so the
    // override is not entered again.
    if (w != Width() || h != Height())
        TWinControl::SetBounds(Left(), Top(), w, h);
}

void TsuiSpinButtons::KeyDown(WORD& key, TShiftState shift)
{
    TWinControl::KeyDown(key, shift);
    // The keys go through Click on the button, which reaches ButtonClick just as a mouse click
    // does.
    if (key == VK_UP)
        up_->Click();
    else if (key == VK_DOWN)
        down_->Click();
}

void TsuiSpinButtons::ButtonClick(TObject* sender)
{
    // The sender's identity decides which event fires; any other sender fires nothing.
    if (sender == up_)
        Fire(OnUpClick, this);
    else if (sender == down_)
        Fire(OnDownClick, this);
}

// ---------------------------------------------------------------------------------------------
// TsuiSpinEdit

TsuiSpinEdit::TsuiSpinEdit(QWidget* parent) : TsuiEdit(parent)
{
    buttons_ = new TsuiSpinButtons(this);
    buttons_->SetParent(this);
    // This is only a starting size; Resize later places the pair at the right edge.
    buttons_->SetBounds(0, 0, 15, 20);
    buttons_->OnUpClick = [this](TObject* s) { UpClick(s); };
    buttons_->OnDownClick = [this](TObject* s) { DownClick(s); };
    SetText(QStringLiteral("0"));
    // Cut and paste keys are checked here before the Qt editor carries them out.
    Editor()->installEventFilter(this);
    // The buttons take the edit's style and theme first, and then Resize lays them out and sets
    // the text margin.
    UIStyleChanged();
    Resize();
}

TsuiSpinEdit::~TsuiSpinEdit() = default;

void TsuiSpinEdit::UIStyleChanged()
{
    // Does nothing until the button pair exists.
    if (buttons_) {
        buttons_->SetFileTheme(FileTheme());
        buttons_->SetUIStyle(UIStyle());
    }
}

void TsuiSpinEdit::SetEditorEnabled(bool v)
{
    editorEnabled_ = v;
    // With the editor disabled, its context menu is removed as well, and eventFilter blocks the
    // cut and paste keys.
    Editor()->setContextMenuPolicy(v ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

bool TsuiSpinEdit::ParsedValue(int& v) const
{
    bool ok = false;
    // Surrounding spaces are ignored; empty text, non-digits or a number outside the int range
    // make the parse fail.
    v = Text().trimmed().toInt(&ok);
    return ok;
}

int TsuiSpinEdit::Value() const
{
    int v = 0;
    // Text that does not parse yields MinValue rather than 0; for example, "abc" with a minimum of
    // 1 gives 1.
    return ParsedValue(v) ? v : minValue_;
}

int TsuiSpinEdit::CheckValue(int v) const
{
    // Equal limits mean no limits: with 0 and 0, a value of 9999 stays. Swapped limits are put in
    // order, so a minimum of 10 and a maximum of 5 clamp to 5..10.
    if (minValue_ == maxValue_)
        return v;
    return std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void TsuiSpinEdit::SetValue(int v)
{
    SetText(QString::number(CheckValue(v)));
}

bool TsuiSpinEdit::IsValidChar(QChar key) const
{
    const ushort c = key.unicode();
    // Minus is accepted at any position. Control codes below 32 pass, except carriage return (13),
    // so tab and backspace are accepted here.
    bool valid = key == QLatin1Char('-') || (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || (c < 32 && c != 13);
    // Without the editor only keys that change no text get through.
    if (!editorEnabled_ && valid && (c >= 32 || c == 8))
        valid = false;
    return valid;
}

void TsuiSpinEdit::UpClick(TObject*)
{
    // A read-only edit beeps instead of stepping.
    if (ReadOnly())
        MessageBeep(MB_OK);
    else
        SetValue(int(std::clamp<int64_t>(int64_t(Value()) + increment_, INT32_MIN, INT32_MAX)));
}

void TsuiSpinEdit::DownClick(TObject*)
{
    if (ReadOnly())
        MessageBeep(MB_OK);
    else
        SetValue(int(std::clamp<int64_t>(int64_t(Value()) - increment_, INT32_MIN, INT32_MAX)));
}

void TsuiSpinEdit::KeyDown(WORD& key, TShiftState shift)
{
    // The arrow keys step first, and then the base handler still receives the key.
    if (key == VK_UP)
        UpClick(this);
    else if (key == VK_DOWN)
        DownClick(this);
    TsuiEdit::KeyDown(key, shift);
}

void TsuiSpinEdit::KeyPress(QChar& key)
{
    // Enter is the form's before it is a character the edit refuses: a default button takes it.
    if (key == QLatin1Char('\r'))
        if (TForm* form = ParentForm(); form && form->DialogKey(VK_RETURN)) {
            key = QChar();
            return;
        }
    // A refused character is cleared, so the base KeyPress sees an empty key, and the edit beeps.
    if (!IsValidChar(key)) {
        key = QChar();
        MessageBeep(MB_OK);
        return;
    }
    TsuiEdit::KeyPress(key);
}

bool TsuiSpinEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Editor() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Returning true swallows the key before the line editor cuts or pastes.
        if ((k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste)) && (!editorEnabled_ || ReadOnly()))
            return true;
    }
    return TsuiEdit::eventFilter(watched, e);
}

void TsuiSpinEdit::DoEnter()
{
    // A click places the caret; only keyboard focus selects the whole number.
    if (AutoSelect() && !(QApplication::mouseButtons() & Qt::LeftButton))
        SelectAll();
    TWinControl::DoEnter();
}

void TsuiSpinEdit::DoExit()
{
    TsuiEdit::DoExit();
    // Out-of-range text is replaced by the held value, and text that is no number by MinValue.
    int v = 0;
    const bool parsed = ParsedValue(v);
    // Text that parses and is already in range is left untouched. With limits 1..255, "300"
    // becomes "255", and "abc" becomes "1".
    if (!parsed || CheckValue(v) != v)
        SetValue(parsed ? v : minValue_);
}

void TsuiSpinEdit::Resize()
{
    TsuiEdit::Resize();
    if (!buttons_)
        return;
    if (Height() < 0)
        SetHeight(0);
    // The buttons sit 2 pixels inside the right, top and bottom edges. For an edit 80x21 with
    // 15-wide buttons, they are placed at x 63, y 2, with height 17.
    buttons_->SetBounds(Width() - buttons_->Width() - 2, 2, buttons_->Width(), std::max(Height() - 4, 0));
    // Raising keeps the buttons above the line editor that shares the area.
    buttons_->raise();
    SetEditRect();
}

void TsuiSpinEdit::SetEditRect()
{
    // Typed text never runs under the buttons.
    Editor()->setTextMargins(0, 0, buttons_->Width() + 2, 0);
}

#include "moc_spin_edit.cpp"
