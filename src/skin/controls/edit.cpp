/*
 * A borderless single-line edit that draws its own skin frame in the theme's border colour. It
 * keeps the style and the optional file theme, and drops back to DeepBlue when that theme is
 * freed.
 */
#include "skin/controls/edit.h"

#include "skin/file_theme.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"

#include <QLineEdit>

TsuiEdit::TsuiEdit(QWidget* parent) : TCustomEdit(parent)
{
    // The starting style is taken from the parent through StartUIStyle.
    style_ = StartUIStyle(parent);
    SetControlStyle(ControlStyle() | csOpaque);
    SetBorderStyle(bsNone);
    // The client area is inset two pixels on every side: the skin frame goes there.
    SetBorderWidth(2);
    SetInnerBorder(2);
    SetUIStyle(style_);
}

void TsuiEdit::SetBorderColor(TColor c)
{
    borderColor_ = c;
    update();
}

void TsuiEdit::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    SetBorderColor(ThemeColor(fileTheme_, style_, ThemeItem::ControlBorderColor));
    UIStyleChanged();
    update();
}

void TsuiEdit::SetFileTheme(TsuiFileTheme* fileTheme)
{
    // The free notification lets Notification clear the pointer when the theme is destroyed. The
    // style is reapplied even when the theme is unchanged.
    if (fileTheme_ != fileTheme) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    SetUIStyle(style_);
}

void TsuiEdit::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomEdit::Notification(AComponent, Operation);
    // Only the removal of this control's own file theme resets it, and the reset is to DeepBlue.
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        SetUIStyle(DeepBlue);
    }
}

void TsuiEdit::PaintControl()
{
    DrawWindowFrame(Canvas(), TSize{Width(), Height()}, borderColor_, Color(), true);
}

#include "moc_edit.cpp"
