/*
 * Draws and drives skinned check boxes and radio buttons. The state picks one of four frames in
 * the theme's picture strip, and Paint draws that frame, the caption and the focus frame into an
 * off-screen buffer. AutoSizeExtent sizes the control from the same picture and font. Every change
 * of Checked goes through SetChecked, which repaints and calls the virtual CheckedChanged; clicks,
 * Space, Return and the caption's accelerator reach it through Click, BeforeToggle and Toggle,
 * which TsuiRadioButton overrides to keep one checked button per parent and GroupIndex.
 */
#include "skin/controls/check_box.h"

#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"

#include <QFontMetrics>
#include <QKeySequence>
#include <QShortcutEvent>
#include <algorithm>

TsuiCheckBox::TsuiCheckBox(QWidget* parent) : TCustomControl(parent)
{
    InstallSkinFontSubstitutes();
    style_ = StartUIStyle(parent);
    // A double click arrives as two clicks; nothing is placed on a check box.
    SetControlStyle((ControlStyle() & ~TControlStyle(csAcceptsControls) & ~TControlStyle(csDoubleClicks)) | csOpaque);
    SetFillsBackground(false);
    SetBounds(Left(), Top(), 93, 17);
    SetTabStop(true);
    SetParentColor(true);
    SetAutoSize(true);
}

void TsuiCheckBox::SetChecked(bool v)
{
    // Setting the same value again returns here, so OnClick fires once per real change.
    if (v == checked_)
        return;
    checked_ = v;
    update();
    // Runs after checked_ is stored, so an override such as the radio button's already sees the
    // new state when it clears its siblings.
    CheckedChanged();
}

void TsuiCheckBox::CheckedChanged() { Fire(OnClick, this); }

void TsuiCheckBox::SetTransparent(bool v)
{
    transparent_ = v;
    update();
}

void TsuiCheckBox::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    AdjustSize();
    update();
}

void TsuiCheckBox::SetFileTheme(TsuiFileTheme* fileTheme)
{
    if (fileTheme_ != fileTheme) {
        // Free notification moves from the old theme to the new one, so Notification hears only of
        // the theme now in use being freed.
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    // Runs even when the theme is unchanged, so a new or reloaded theme resizes and repaints the
    // control.
    SetUIStyle(style_);
}

void TsuiCheckBox::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The freed theme's pointer would dangle; it is cleared and the style falls back to DeepBlue,
    // which needs no theme.
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        SetUIStyle(DeepBlue);
    }
}

bool TsuiCheckBox::HasFocusFrame() const { return TabStop() && Focused(); }

void TsuiCheckBox::StatePicture(TBitmap* picture)
{
    // Frames of the four-frame strip: 1 checked, 2 unchecked, 3 checked disabled, 4 unchecked
    // disabled.
    const int frame = Enabled() ? (checked_ ? 1 : 2) : (checked_ ? 3 : 4);
    ThemeImageSafe(fileTheme_, style_, GetImageItem(), picture, 4, frame);
}

QSize TsuiCheckBox::AutoSizeExtent() const
{
    // With AutoSize off the current size is kept through any style change.
    if (!AutoSize())
        return size();
    TBitmap picture;
    // StatePicture is not const, hence the cast.
    const_cast<TsuiCheckBox*>(this)->StatePicture(&picture);
    const QFontMetrics fm(Font()->ToQFont());
    const TSize caption = MnemonicTextExtent(Font(), Caption());
    // A 13 x 13 picture with a font 16 high gives height max(18, 13) + 4 = 22; an empty picture
    // leaves the font alone to decide.
    return {picture.Width() + caption.cx + 8, std::max(fm.height() + 2, picture.Height()) + 4};
}

void TsuiCheckBox::Paint()
{
    TBitmap picture;
    StatePicture(&picture);
    picture.SetTransparent(IsPictureTransparent());

    TsuiOffscreen buffer(Width(), Height());
    TCanvas* c = buffer.Canvas();
    c->Font()->Assign(Font());
    // The control is opaque and does not fill its background, so the buffer gets either the
    // parent's pixels or the control's Color.
    if (transparent_) {
        PaintParentUnderControl(c, this);
    } else {
        c->Brush()->SetColor(Color());
        c->FillRect(ClientRect());
    }
    // The picture sits one pixel in, centred vertically: 13 high in a control 22 high gives a top
    // of 4.
    c->Draw(1, (ClientHeight() - picture.Height()) / 2, &picture);

    const int textHeight = QFontMetrics(Font()->ToQFont()).height();
    const int captionTop = (ClientHeight() - textHeight) / 2;
    c->Brush()->SetStyle(bsClear);
    const TSize e = MnemonicTextExtent(Font(), Caption());
    // Beside a 13-wide picture the caption starts at x 17; its rectangle is clipped to the
    // control, so a long caption is cut off.
    const int x = picture.Width() + 4;
    DrawMnemonicText(c, Rect(x, captionTop, std::min(x + e.cx + 1, Width()), std::min(captionTop + e.cy, Height())),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Caption());
    if (HasFocusFrame())
        c->DrawFocusRect(Rect(picture.Width() + 3, captionTop, Width(), captionTop + textHeight + 2));
    buffer.CopyTo(Canvas());
}

void TsuiCheckBox::Click()
{
    // OnClick comes from SetChecked through CheckedChanged, so a Toggle that changes nothing, as
    // on a checked radio button, fires nothing.
    BeforeToggle();
    Toggle();
}

void TsuiCheckBox::TextChanged()
{
    UpdateMnemonic();
    TCustomControl::TextChanged();
}

void TsuiCheckBox::UpdateMnemonic()
{
    // The old caption's shortcut is released first; a caption without an ampersand letter leaves
    // mnemonicId_ at 0.
    if (mnemonicId_)
        releaseShortcut(mnemonicId_);
    mnemonicId_ = 0;
    const QKeySequence seq = QKeySequence::mnemonic(Caption());
    if (!seq.isEmpty())
        mnemonicId_ = grabShortcut(seq);
}

void TsuiCheckBox::EnabledChanged()
{
    TCustomControl::EnabledChanged();
    update();
}

void TsuiCheckBox::KeyUp(WORD& key, TShiftState shift)
{
    TCustomControl::KeyUp(key, shift);
    // Space and Return act on release, only when focused and enabled; the radio button's
    // ClickOnKeyUp is false, so Space leaves it unchecked.
    if ((key == VK_SPACE || key == VK_RETURN) && Focused() && Enabled()) {
        update();
        if (ClickOnKeyUp())
            Click();
    }
}

bool TsuiCheckBox::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == mnemonicId_) {
        if (Enabled()) {
            // Focus moves only to a control Tab can reach; the event is taken even when disabled,
            // so it goes no further.
            if (CanFocus() && TabStop())
                SetFocus();
            RunGuarded([this] { Click(); }, this);
        }
        return true;
    }
    return TCustomControl::event(e);
}

void TsuiCheckBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Without csDoubleClicks the second click of a quick pair arrives as a double click; replaying
    // it as a press makes each click toggle.
    mousePressEvent(e);
}

void TsuiCheckBox::focusInEvent(QFocusEvent* e)
{
    TCustomControl::focusInEvent(e);
    // Repaints to add or remove the focus frame.
    update();
}

void TsuiCheckBox::focusOutEvent(QFocusEvent* e)
{
    TCustomControl::focusOutEvent(e);
    update();
}

// ---------------------------------------------------------------------------------------------

TsuiRadioButton::TsuiRadioButton(QWidget* parent) : TsuiCheckBox(parent)
{
    SetControlStyle(ControlStyle() | csDoubleClicks);
}

void TsuiRadioButton::Toggle()
{
    // Clicking only ever checks; a radio button is unchecked only from code or when another of its
    // group is checked.
    if (!Checked())
        SetChecked(true);
}

void TsuiRadioButton::CheckedChanged()
{
    // An unchecked button fires no OnClick; it only moves the group's Tab stop.
    if (!Checked()) {
        UpdateGroupTabStop();
        return;
    }
    // Only direct children of the same parent with the same GroupIndex are cleared; each runs this
    // method unchecked and so fires nothing.
    if (QWidget* parent = parentWidget())
        for (QObject* o : parent->children())
            if (auto* other = qobject_cast<TsuiRadioButton*>(o); other && other != this && other->groupIndex_ == groupIndex_)
                other->SetChecked(false);
    UpdateGroupTabStop();
    Fire(OnClick, this);
}

QList<TsuiRadioButton*> TsuiRadioButton::Group()
{
    QList<TsuiRadioButton*> group;
    QWidget* parent = parentWidget();
    if (!parent)
        return {this};
    // Walks the focus chain until it comes back to the parent, so the group is in Tab order;
    // buttons nested deeper are not taken.
    for (QWidget* w = parent->nextInFocusChain(); w && w != parent; w = w->nextInFocusChain())
        if (auto* r = qobject_cast<TsuiRadioButton*>(w); r && r->parentWidget() == parent && r->groupIndex_ == groupIndex_)
            group << r;
    // A button outside the focus chain is added at the end, so the group always holds this button
    // and is never empty.
    if (!group.contains(this))
        group << this;
    return group;
}

void TsuiRadioButton::UpdateGroupTabStop()
{
    // Tab reaches a group at its checked button, or at its first one while none is checked; a
    // click still gives any of them the focus.
    const QList<TsuiRadioButton*> group = Group();
    auto stop = std::find_if(group.begin(), group.end(), [](TsuiRadioButton* r) { return r->Checked(); });
    if (stop == group.end())
        stop = group.begin();
    for (TsuiRadioButton* r : group)
        if (r->TabStop())
            r->setFocusPolicy(r == *stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TsuiRadioButton::Loaded()
{
    TsuiCheckBox::Loaded();
    // Chooses the Tab stop again once loading ends, when every button of the group exists.
    UpdateGroupTabStop();
}

void TsuiRadioButton::KeyDown(WORD& key, TShiftState shift)
{
    TsuiCheckBox::KeyDown(key, shift);
    const bool forward = key == VK_DOWN || key == VK_RIGHT;
    if ((!forward && key != VK_UP && key != VK_LEFT) || (shift & (ssCtrl | ssAlt)))
        return;
    // The arrow is consumed even when no other button can take the focus.
    key = 0;
    // From this button on round the group, in the direction of the arrow.
    QList<TsuiRadioButton*> group = Group();
    // Buttons s16, s32, s48, s64, s72 focused at s64 rotate to s64, s72, s16, s32, s48; Down skips
    // a disabled s72 and checks s16. For Up from s16 the tail reverses to s16, s72, s64, s48, s32,
    // reaching s64.
    std::rotate(group.begin(), group.begin() + group.indexOf(this), group.end());
    if (!forward)
        std::reverse(group.begin() + 1, group.end());
    for (qsizetype i = 1; i < group.size(); ++i) {
        TsuiRadioButton* next = group[i];
        if (!next->CanFocus() || !next->isVisible())
            continue;
        // Focus moves first; SetChecked then clears the previous button, moves the Tab stop and
        // fires OnClick.
        next->SetFocus();
        next->SetChecked(true);
        return;
    }
}

void TsuiRadioButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Skips the check box's press replay.
    TCustomControl::mouseDoubleClickEvent(e);
}

#include "moc_check_box.cpp"
