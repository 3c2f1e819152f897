/*
 * Builds an edit box with a button inside its right edge that can drop a popup below the text and
 * take a value back from it. The constructor puts the button in its own container window, and
 * ArrangeButton keeps that container and the text margin in step with the edit's size and border.
 * A click on the button, or the click key, goes to EditButtonClick, which fires OnButtonClick and
 * then calls DropDown or PopupCloseUp. While the popup is down, a PopupWatcher closes it on any
 * press elsewhere. PushPopupValue, PullPopupValue, AcceptPopup and TakePopupValue are the points
 * where a subclass fills the popup and reads its value back. Typing, drops and paste are refused
 * whenever InputBlocked() holds.
 */
#include "controls/combo_edit.h"

#include "controls/control_text.h"
#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/forms.h"
#include "framework/menus.h"
#include "framework/qimage_bridge.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

// Draws three two-by-two black dots on a white strip 4 pixels high, with white as the transparent
// colour. For a button 17 wide: width 11, s = clamp(5/2, 1, 3) = 2, x0 = (11-6-4)/2 = 0, so the
// dots start at columns 0, 4 and 8.
std::unique_ptr<TBitmap> MakeEllipsisGlyph(int buttonWidth)
{
    // Leaves three pixels of the button's face on each side. The floor of 1 keeps the bitmap valid
    // when the button is 6 pixels wide or narrower.
    const int width = std::max(1, buttonWidth - 6);
    auto b = std::make_unique<TBitmap>(width, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < width; ++x)
            b->SetPixelArgb(x, y, 0xFFFFFFFFu);
    // s is both the gap between dots and what widens the spacing as the glyph grows. The clamp
    // keeps the gap between 1 and 3 pixels.
    const int s = std::clamp((width - 6) / 2, 1, 3);
    const int x0 = (width - 6 - 2 * s) / 2;
    for (int dot : {x0, x0 + s + 2, x0 + 2 * s + 4})
        for (int y = 1; y < 3; ++y)
            for (int x = dot; x < dot + 2; ++x)
                if (x >= 0 && x < width)
                    b->SetPixelArgb(x, y, 0xFF000000u);
    b->SetTransparentColor(clWhite);
    return b;
}

namespace {

// The arrow of a drop-down button: a black triangle 7 pixels wide on white.
std::unique_ptr<TBitmap> DropDownArrow()
{
    auto b = std::make_unique<TBitmap>(7, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            b->SetPixelArgb(x, y, x >= y && x <= 6 - y ? 0xFF000000u : 0xFFFFFFFFu);
    b->SetTransparentColor(clWhite);
    return b;
}

int ScrollBarWidth()
{
    // Falls back to 16 pixels when the application has no style.
    return QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

// Walks up the parent chain, so a press on any child of the container counts as a press inside it.
bool IsWithin(QWidget* w, QWidget* container)
{
    for (; w; w = w->parentWidget())
        if (w == container)
            return true;
    return false;
}

} // namespace

// Closes the popup without taking its value when the mouse is pressed anywhere but on the popup
// or the button.
class TCustomComboEdit::PopupWatcher : public QObject {
public:
    // The filter is installed on the whole application, so it sees presses in every window. Its
    // lifetime is the same as the open popup's.
    explicit PopupWatcher(TCustomComboEdit* edit) : edit_(edit) { qApp->installEventFilter(this); }
    ~PopupWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::NonClientAreaMouseButtonPress)
            && edit_->PopupVisible() && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (!IsWithin(w, edit_->Popup()) && !IsWithin(w, edit_->ButtonContainer()))
                edit_->PopupCloseUp(false);
        }
        // Never consumes the event, so the press still reaches the widget it was aimed at.
        return false;
    }

private:
    TCustomComboEdit* edit_;
};

// ---- TEditButton --------------------------------------------------------------------------------

TEditButton::TEditButton(QWidget* parent) : TRxSpeedButton(parent) { SetParentShowHint(true); }

void TEditButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && edit_) {
        // Records that this press is closing an open popup. Click then skips the one click that
        // follows, so the popup is not opened again at once.
        noAction_ = edit_->Popup() && edit_->PopupVisible();
        if (!edit_->PopupVisible()) {
            // Focuses the edit before the click is handled, so a popup that drops down has the
            // edit as its owner of focus.
            if (edit_->TabStop() && edit_->CanFocus() && !edit_->Focused())
                edit_->SetFocus();
        } else {
            // Closing through the button takes the popup's value, unlike a press anywhere else.
            edit_->PopupCloseUp(true);
        }
    }
    TRxSpeedButton::MouseDown(button, shift, x, y);
}

void TEditButton::Click()
{
    // The flag is consumed by exactly one click.
    if (noAction_) {
        noAction_ = false;
        return;
    }
    TRxSpeedButton::Click();
}

void TEditButton::Paint()
{
    TRxSpeedButton::Paint();
    // A pressed button keeps its sunken look without the extra edge lines.
    if (State() == StateDown)
        return;
    // The button's left edge continues the edit's face.
    TCanvas* c = Canvas();
    c->Pen()->SetColor(clBtnFace);
    c->MoveTo(0, 0);
    c->LineTo(0, Height() - 1);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(1, 1);
    c->LineTo(1, Height() - 2);
}

// ---- TCustomComboEdit ---------------------------------------------------------------------------

TCustomComboEdit::TCustomComboEdit(QWidget* parent) : TMaskEdit(parent)
{
    // Lets the edit keep receiving mouse moves and the release after a press that started in it.
    SetControlStyle(ControlStyle() | csCaptureMouse);
    buttonWindow_ = new TWinControl(this);
    buttonWindow_->SetParent(this);
    buttonWindow_->SetColor(clBtnFace);
    // The default size of 21 by 17 is what ArrangeButton later replaces with the size that fits
    // the border.
    buttonWindow_->SetBounds(0, 0, 21, 17);
    button_ = new TEditButton(buttonWindow_);
    button_->SetParent(buttonWindow_);
    button_->SetComboEdit(this);
    button_->SetBounds(0, 0, 21, 17);
    // The lambda captures this. The destructor clears it so a late click cannot reach a
    // half-destroyed edit.
    button_->OnClick = [this](TObject*) { EditButtonClick(); };
    button_->Show();
    buttonWindow_->Show();
    buttonWindow_->raise();
    // Routes the line edit's context-menu and input-method events through eventFilter below.
    LineEdit()->installEventFilter(this);
    // Goes through the overridden SetBounds, which raises the height to MinHeight when the font
    // needs more than 21.
    SetBounds(Left(), Top(), Width(), 21);
    ArrangeButton();
}

TCustomComboEdit::~TCustomComboEdit()
{
    // Removes the application-wide filter first, while the edit it points to is still whole.
    watcher_.reset();
    if (button_)
        button_->OnClick = nullptr;
}

bool TCustomComboEdit::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnButtonClick", OnButtonClick, h, "TObject*") || TMaskEdit::BindEvent(name, h);
}

bool TCustomComboEdit::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // A Glyph value is a file path resolved through the reader. The image is converted to a
    // bitmap, and SetGlyph switches the kind to gkCustom.
    if (name.compare(QLatin1String("Glyph"), Qt::CaseInsensitive) == 0) {
        const QString path = reader.AssetPath(reader.StringValue(value));
        const QImage image(path);
        if (image.isNull())
            reader.Error(QStringLiteral("Cannot load picture %1").arg(path));
        TBitmap bitmap;
        QImageToBitmap(image, bitmap);
        SetGlyph(&bitmap);
        return true;
    }
    return TMaskEdit::ReadDefinitionProperty(name, value, reader);
}

void TCustomComboEdit::SetAlignment(TAlignment a)
{
    if (a == alignment_)
        return;
    alignment_ = a;
    // Vertical centring is always added, so only the horizontal part follows the property.
    const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    LineEdit()->setAlignment(h | Qt::AlignVCenter);
}

QString TCustomComboEdit::ButtonHint() const { return button_->Hint(); }
void TCustomComboEdit::SetButtonHint(const QString& hint) { button_->SetHint(hint); }

int TCustomComboEdit::ButtonWidth() const { return buttonWindow_->Width(); }

void TCustomComboEdit::SetButtonWidth(int width)
{
    if (width == ButtonWidth())
        return;
    // Outside loading, a button as wide as the client area or wider is refused. While loading, the
    // width is taken as given because the edit's own width may not be set yet.
    if (!IsLoading() && width >= ClientWidth())
        return;
    // A width of 0 or 1 hides the container but still stores the width.
    buttonWindow_->SetVisible(width > 1);
    buttonWindow_->SetWidth(width);
    button_->SetWidth(width);
    // An explicit width replaces the scroll-bar width that gkDropDown fixes.
    fixedButtonWidth_ = false;
    ArrangeButton();
    // Rebuilds the ellipsis to the new width. The other kinds keep their bitmap.
    RecreateGlyph();
}

void TCustomComboEdit::SetDirectInput(bool v)
{
    directInput_ = v;
    ApplyInput();
}

void TCustomComboEdit::SetReadOnly(bool v)
{
    if (v == readOnly_)
        return;
    readOnly_ = v;
    ApplyInput();
}

void TCustomComboEdit::ApplyInput()
{
    // The line edit itself stays editable unless a popup disables it, so that it keeps showing
    // its caret; the keys, drops and menu entries that would change the text are refused here.
    LineEdit()->setReadOnly(editDisabledByPopup_);
    LineEdit()->setAcceptDrops(!InputBlocked());
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind kind)
{
    if (kind == glyphKind_)
        return;
    glyphKind_ = kind;
    // While loading, a switch to gkCustom drops the bitmap so that a Glyph property read later is
    // the only image.
    if (kind == gkCustom && IsLoading())
        button_->SetGlyph(nullptr);
    RecreateGlyph();
}

int TCustomComboEdit::NumGlyphs() const { return button_->NumGlyphs(); }

void TCustomComboEdit::SetNumGlyphs(int n)
{
    // Built-in glyphs are single images, so any requested count is replaced before the clamp to 1
    // to 4.
    if (glyphKind_ == gkDropDown || glyphKind_ == gkEllipsis)
        n = 1;
    else if (glyphKind_ == gkDefault)
        n = defaultNumGlyphs_;
    button_->SetNumGlyphs(std::clamp(n, 1, 4));
}

TBitmap* TCustomComboEdit::Glyph() const { return button_->Glyph(); }

void TCustomComboEdit::SetGlyph(TBitmap* bitmap)
{
    glyphKind_ = gkCustom;
    button_->SetGlyph(bitmap);
}

// Here there is no default image. Callers treat a null result as "keep the button blank".
TBitmap* TCustomComboEdit::DefaultGlyph(bool& ownedByCaller) const
{
    ownedByCaller = false;
    return nullptr;
}

void TCustomComboEdit::RecreateGlyph()
{
    switch (glyphKind_) {
    case gkCustom:
        break;
    case gkDefault: {
        bool owned = false;
        TBitmap* b = DefaultGlyph(owned);
        // Deletes the default bitmap at the end of the case only when DefaultGlyph handed
        // ownership to the caller.
        std::unique_ptr<TBitmap> holder(owned ? b : nullptr);
        button_->SetGlyph(b);
        button_->SetNumGlyphs(defaultNumGlyphs_);
        if (b && !b->Empty()) {
            // Widens the button to one frame of the strip plus 6 pixels, and never narrows it. For
            // example, a 48-pixel strip of 2 frames wants 30, which beats the default 21.
            const int wanted = std::max(b->Width() / defaultNumGlyphs_ + 6, ButtonWidth());
            if (wanted != ButtonWidth()) {
                buttonWindow_->SetWidth(wanted);
                ArrangeButton();
            }
        }
        break;
    }
    case gkDropDown: {
        auto arrow = DropDownArrow();
        button_->SetGlyph(arrow.get());
        button_->SetNumGlyphs(1);
        // A drop-down button is as wide as a scroll bar, matching the look of a combo box's arrow.
        buttonWindow_->SetWidth(ScrollBarWidth());
        fixedButtonWidth_ = true;
        ArrangeButton();
        break;
    }
    case gkEllipsis: {
        // Built from the current width, which is why SetButtonWidth calls RecreateGlyph again.
        auto dots = MakeEllipsisGlyph(ButtonWidth());
        button_->SetGlyph(dots.get());
        button_->SetNumGlyphs(1);
        break;
    }
    }
}

int TCustomComboEdit::MinHeight() const
{
    constexpr int borderHeight = 1;
    const int system = QFontMetrics(QApplication::font()).height();
    const int own = QFontMetrics(Font()->ToQFont()).height();
    // Takes the smaller of the two font heights plus 5 pixels of border. A 13-pixel font gives 18.
    return std::min(system, own) + 4 * borderHeight + 1;
}

void TCustomComboEdit::SetBounds(int left, int top, int width, int height)
{
    // While loading, heights are taken unchanged because the font may not be read yet.
    if (!IsLoading() && height < MinHeight())
        height = MinHeight();
    TMaskEdit::SetBounds(left, top, width, height);
}

void TCustomComboEdit::ArrangeButton()
{
    // Returns quietly if a resize or font change arrives before the constructor has built the
    // button.
    if (!buttonWindow_ || !button_)
        return;
    const int w = Width(), h = Height(), b = ButtonWidth();
    // With a single border the button sits inside the 2-pixel frame. For an edit 120 wide and 21
    // high with a 21-wide button, the container gets (97, 2, 21, 17).
    const int frame = BorderStyle() == bsSingle ? 2 : 0;
    if (BorderStyle() == bsSingle)
        buttonWindow_->SetBounds(w - b - 4 + frame, frame, b, h - 4);
    else
        buttonWindow_->SetBounds(w - b, 0, b, h);
    button_->SetBounds(0, 0, b, buttonWindow_->Height());
    // The text never runs under the button.
    LineEdit()->setTextMargins(0, 0, (buttonWindow_->Visible() ? b : 0) + 2 - frame, 0);
}

void TCustomComboEdit::Resize()
{
    ArrangeButton();
    TMaskEdit::Resize();
}

void TCustomComboEdit::FontChanged()
{
    TMaskEdit::FontChanged();
    ArrangeButton();
}

void TCustomComboEdit::EnabledChanged()
{
    TMaskEdit::EnabledChanged();
    button_->SetEnabled(Enabled());
}

void TCustomComboEdit::EditButtonClick()
{
    // A read-only edit ignores the button unless alwaysEnable_ is set.
    if (readOnly_ && !alwaysEnable_)
        return;
    // The event fires before the popup toggles, so a handler can still change the popup or the
    // text first.
    Fire(OnButtonClick, this);
    if (popup_) {
        if (popupVisible_)
            PopupCloseUp(true);
        else
            DropDown(true);
    }
}

void TCustomComboEdit::CutToClipboard()
{
    if (directInput_ && !readOnly_)
        TMaskEdit::CutToClipboard();
}

void TCustomComboEdit::PasteFromClipboard()
{
    if (directInput_ && !readOnly_)
        TMaskEdit::PasteFromClipboard();
}

void TCustomComboEdit::KeyDown(WORD& key, TShiftState shift)
{
    // The base class sees the key first. A key it zeroes is finished.
    TMaskEdit::KeyDown(key, shift);
    if (key == 0)
        return;
    // The click key only acts when there is a button width at all.
    if (ButtonWidth() > 0 && ShortCut(key, shift) == clickKey_) {
        EditButtonClick();
        key = 0;
        return;
    }
    // Refuses keys that change text without typing a character, such as Delete, Ctrl+V or
    // Shift+Insert, while input is blocked.
    if (InputBlocked() && EditsTextWithoutCharacter(key, shift))
        key = 0;
}

void TCustomComboEdit::KeyPress(QChar& key)
{
    // Enter and Escape first close an open popup, with Enter taking its value.
    if (key == QLatin1Char('\r') || key == QChar(27)) {
        if (popupVisible_) {
            PopupCloseUp(key == QLatin1Char('\r'));
            key = QChar();
            return;
        }
        TMaskEdit::KeyPress(key);
        // A key the base class consumed is not turned into a dialog key.
        if (key.isNull())
            return;
        // Otherwise the form gets Enter or Escape, so a default or cancel button reacts even
        // though the edit has focus.
        const WORD dialogKey = key == QLatin1Char('\r') ? VK_RETURN : VK_ESCAPE;
        // Handled here, so the edit passes neither key on a second time.
        key = QChar();
        if (TForm* form = ParentForm())
            form->DialogKey(dialogKey);
        return;
    }
    TMaskEdit::KeyPress(key);
    // Blocks printable characters and backspace (8). Other control characters still pass.
    if (!key.isNull() && InputBlocked() && (key.unicode() >= 32 || key.unicode() == 8))
        key = QChar();
}

void TCustomComboEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A press inside the edit closes the popup without taking its value.
    if (popupVisible_)
        PopupCloseUp(false);
    TMaskEdit::MouseDown(button, shift, x, y);
}

void TCustomComboEdit::DoEnter()
{
    // Skips select-all while the left button is held, so entering by a click keeps the caret where
    // the click put it.
    if (AutoSelect() && directInput_ && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomComboEdit::DoExit()
{
    if (popupVisible_)
        PopupCloseUp(false);
    TMaskEdit::DoExit();
}

bool TCustomComboEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == LineEdit() && InputBlocked()) {
        // An assigned PopupMenu still shows. Otherwise a menu offering only copy replaces the line
        // edit's own menu.
        if (e->type() == QEvent::ContextMenu && !PopupMenu()) {
            ShowCopyOnlyContextMenu(LineEdit(), static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        // Swallows input-method events so composed text cannot reach a blocked edit.
        if (e->type() == QEvent::InputMethod)
            return true;
    }
    return TMaskEdit::eventFilter(watched, e);
}

// ---- Popup protocol -----------------------------------------------------------------------------

void TCustomComboEdit::ShowPopup(const QPoint& origin)
{
    // The popup is shown without taking activation, so the edit keeps keyboard focus and its Enter
    // and Escape handling.
    popup_->setAttribute(Qt::WA_ShowWithoutActivating);
    popup_->move(origin);
    popup_->SetVisible(true);
    popup_->show();
    popup_->raise();
}

void TCustomComboEdit::HidePopup() { popup_->SetVisible(false); }

bool TCustomComboEdit::AcceptPopup(QVariant&) { return true; }

void TCustomComboEdit::TakePopupValue(const QVariant& value)
{
    const QString text = value.toString();
    // The same text leaves Modified and OnChange untouched.
    if (text == Text())
        return;
    SetText(text);
    SetModified(true);
}

void TCustomComboEdit::PushPopupValue(const QVariant&) {}
void TCustomComboEdit::PullPopupValue(QVariant& value) { value = QVariant(); }

void TCustomComboEdit::DropDown(bool disableEdit)
{
    // Does nothing without a popup, on a read-only edit, or when the popup is already down.
    if (!popup_ || readOnly_ || popupVisible_)
        return;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int pw = popup_->Width(), ph = popup_->Height();
    const int screenW = Screen->Width(), screenH = Screen->Height();
    int y = origin.y() + Height();
    // Opens above the edit when the popup would pass the bottom of the screen.
    if (y + ph > screenH)
        y = origin.y() - ph;
    int x;
    // Right alignment lines up the right edges. A 150-wide popup under a 120-wide edit starts 30
    // pixels left of it, and falls back to the left edge if that is off screen.
    if (popupAlign_ == epaRight) {
        x = origin.x() + Width() - pw;
        if (x < 0)
            x = origin.x();
    } else {
        x = origin.x();
        if (x + pw > screenW)
            x = origin.x() + Width() - pw;
    }
    // The final clamps keep the whole popup on screen even after the alignment fallbacks.
    if (x + pw > screenW)
        x = screenW - pw;
    if (x < 0)
        x = 0;
    // An empty text is pushed as a null variant rather than an empty string.
    PushPopupValue(Text().isEmpty() ? QVariant() : QVariant(Text()));
    if (!Focused())
        SetFocus();
    ShowPopup(QPoint(x, y));
    popupVisible_ = true;
    if (!watcher_)
        watcher_ = std::make_unique<PopupWatcher>(this);
    // Sets the line edit read-only until PopupCloseUp. The flag is cleared there in every case.
    if (disableEdit) {
        editDisabledByPopup_ = true;
        ApplyInput();
    }
}

void TCustomComboEdit::PopupCloseUp(bool accept)
{
    if (!popup_ || !popupVisible_)
        return;
    // Releases any mouse grab the popup holds, so presses after closing go to their normal
    // targets.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QVariant value;
    // The value is read before the popup hides.
    PullPopupValue(value);
    HidePopup();
    popupVisible_ = false;
    watcher_.reset();
    SetFocus();
    // Re-enables typing before the value is taken, so EditCanModify and SetText see the usual
    // state.
    editDisabledByPopup_ = false;
    ApplyInput();
    Invalidate();
    // The value is applied only when the caller accepts, the subclass agrees and the edit may be
    // modified.
    if (accept && AcceptPopup(value) && EditCanModify()) {
        const QString before = Text();
        TakePopupValue(value);
        // PopupTextChanged fires only on a real change of text.
        if (Text() != before)
            PopupTextChanged();
        if (AutoSelect())
            SelectAll();
    }
}

#include "moc_combo_edit.cpp"
