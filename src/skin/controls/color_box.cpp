/*
 * Lists named colours in an owner-drawn combo box, each with a painted swatch, and keeps a colors_
 * vector whose index matches the item index. PopulateList rebuilds both from ColorNameTable
 * whenever the style changes, trimming colour groups by style bits and optionally putting a
 * "Custom..." entry first. Until the window is ready it only sets needsFilling_, and Loaded does
 * the filling later. SetSelected and Selected fall back to selected_ while the list cannot be
 * used. Picking the custom entry from the list, or pressing Enter on it, opens a colour dialog,
 * and Select and Change share closedByUser_ and swallowChange_ to drop a cancelled pick.
 */
#include "skin/controls/color_box.h"

#include "framework/canvas.h"
#include "framework/common_dialogs.h"
#include "framework/string_list.h"

#include <QComboBox>

// PopulateList relies on this order: entries 0–15 are the standard group, 16–19 the extended
// group, and everything from 20 on the system group, which includes clNone and clDefault.
const QVector<TColorName>& ColorNameTable()
{
    static const QVector<TColorName> table = {
        {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
        {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
        {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
        {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
        {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue}, {"clCream", clCream}, {"clMedGray", clMedGray},
        // System colours take this program's encoding (0xFF0000nn), the same as everywhere else.
        {"clActiveBorder", clActiveBorder}, {"clActiveCaption", clActiveCaption},
        {"clAppWorkSpace", clAppWorkSpace}, {"clBackground", clBackground}, {"clBtnFace", clBtnFace},
        {"clBtnHighlight", clBtnHighlight}, {"clBtnShadow", clBtnShadow}, {"clBtnText", clBtnText},
        {"clCaptionText", clCaptionText}, {"clDefault", clDefault},
        {"clGradientActiveCaption", clGradientActiveCaption}, {"clGradientInactiveCaption", clGradientInactiveCaption},
        {"clGrayText", clGrayText}, {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
        {"clHotLight", clHotLight}, {"clInactiveBorder", clInactiveBorder}, {"clInactiveCaption", clInactiveCaption},
        {"clInactiveCaptionText", clInactiveCaptionText}, {"clInfoBk", clInfoBk}, {"clInfoText", clInfoText},
        {"clMenu", clMenu}, {"clMenuBar", clMenuBar}, {"clMenuHighlight", clMenuHighlight},
        {"clMenuText", clMenuText}, {"clNone", clNone}, {"clScrollBar", clScrollBar},
        {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight}, {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame}, {"clWindowText", clWindowText},
    };
    return table;
}

TsuiCustomColorBox::TsuiCustomColorBox(QWidget* parent) : TsuiCustomComboBox(parent)
{
    // Owner-drawn with a fixed height so that DrawItem paints every row; the call goes to the base
    // class because this class's own SetStyle takes a colour-box style.
    TsuiCustomComboBox::SetStyle(csOwnerDrawFixed);
    SetItemHeight(15);
    // If the window is not ready yet, this only sets needsFilling_, and Loaded fills the list.
    PopulateList();
}

void TsuiCustomColorBox::Loaded()
{
    loaded_ = true;
    // Filled first: the selection it makes waits, like any index set while loading, for the
    // combo box's own Loaded.
    if (needsFilling_)
        PopulateList();
    TsuiCustomComboBox::Loaded();
}

QString TsuiCustomColorBox::ColorNames(int index) const
{
    // Any index out of range, negative ones included, gives an empty string.
    return index >= 0 && index < Items()->Count() ? Items()->Get(index) : QString();
}

void TsuiCustomColorBox::SetStyle(TColorBoxStyle s)
{
    if (s == style_)
        return;
    style_ = s;
    // The control is enabled only when a colour group or the custom entry is asked for;
    // cbPrettyNames, cbIncludeNone or cbIncludeDefault alone leave it empty and disabled.
    SetEnabled(bool(s & (cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor)));
    PopulateList();
    // PopulateList leaves the index at -1 when nothing was selected; a rebuilt, non-empty list
    // then starts on its first entry instead.
    if (WindowReady() && Items()->Count() > 0 && ItemIndex() < 0)
        SetItemIndex(0);
}

TColor TsuiCustomColorBox::Selected() const
{
    // Before the window is ready, the stored value is the answer, including one written by
    // SetSelected while the list waited.
    if (!WindowReady())
        return selected_;
    const int i = ItemIndex();
    return i >= 0 && i < colors_.size() ? colors_[i] : NoColorSelected;
}

void TsuiCustomColorBox::SetSelected(TColor c)
{
    if (WindowReady()) {
        const int at = int(colors_.indexOf(c));
        // An exact match wins over the custom entry, so clRed under cbStandardColors |
        // cbCustomColor lands on index 10 (table index 9 plus the custom row).
        if (at >= 0) {
            SetItemIndex(at);
        } else if ((style_ & cbCustomColor) && c != NoColorSelected && !colors_.isEmpty()) {
            colors_[0] = c;
            SetItemIndex(0);
            ComboWidget()->update();
        } else {
            SetItemIndex(-1);
        }
    } else {
        // The next PopulateList reads selected_ and applies it as the selection.
        selectedPending_ = true;
    }
    // Stored in every branch, so Selected can report the colour before the window exists.
    selected_ = c;
}

void TsuiCustomColorBox::SetDefaultColorColor(TColor c)
{
    if (c == defaultColorColor_)
        return;
    defaultColorColor_ = c;
    ComboWidget()->update();
}

void TsuiCustomColorBox::SetNoneColorColor(TColor c)
{
    if (c == noneColorColor_)
        return;
    noneColorColor_ = c;
    ComboWidget()->update();
}

void TsuiCustomColorBox::AddColorItem(const TColorName& entry)
{
    // Pretty form: a leading "cl" is dropped and a space goes before each capital after the first
    // character, so "clMoneyGreen" gives "Money Green" and "clBtnFace" gives "Btn Face".
    QString name = QString::fromLatin1(entry.Name);
    if (style_ & cbPrettyNames) {
        if (name.startsWith(QLatin1String("cl")))
            name = name.mid(2);
        QString pretty;
        for (int i = 0; i < name.size(); ++i) {
            if (i > 0 && name[i].isUpper())
                pretty += QLatin1Char(' ');
            pretty += name[i];
        }
        name = pretty;
    }
    Items()->Add(name);
    // Item and colour are appended together, so an item's index is also its index in colors_.
    colors_.append(entry.Value);
}

void TsuiCustomColorBox::PopulateList()
{
    if (!WindowReady()) {
        needsFilling_ = true;
        return;
    }
    Items()->BeginUpdate();
    // The custom entry keeps whatever colour stood first before the rebuild, even if that list had
    // no custom entry; otherwise it starts as clBlack.
    const bool haveCustom = (style_ & cbCustomColor) && !colors_.isEmpty();
    const TColor custom = haveCustom ? colors_[0] : clBlack;
    // "Nothing selected" reads as 0xFF000000, which is also clScrollBar: keep it as nothing.
    // A colour written while the list waited is the one to select.
    const bool noneSelected = !selectedPending_ && !colors_.isEmpty() && ItemIndex() < 0;
    const TColor selected = selectedPending_ || colors_.isEmpty() ? selected_ : Selected();
    selectedPending_ = false;
    Items()->Clear();
    colors_.clear();
    for (const TColorName& entry : ColorNameTable())
        AddColorItem(entry);
    auto removeValue = [this](TColor v) {
        const int at = int(colors_.indexOf(v));
        if (at >= 0) {
            Items()->Delete(at);
            colors_.removeAt(at);
        }
    };
    // clNone and clDefault sit inside the system group, so they are removed by value first; the
    // ranges below still count on the standard and extended groups being at 0–19.
    if (!(style_ & cbIncludeNone))
        removeValue(clNone);
    if (!(style_ & cbIncludeDefault))
        removeValue(clDefault);
    // removeRange deletes from the top down and clamps its end to the list size, so a range past
    // the end removes nothing.
    auto removeRange = [this](int from, int to) {
        for (int i = std::min(to, int(colors_.size()) - 1); i >= from; --i) {
            Items()->Delete(i);
            colors_.removeAt(i);
        }
    };
    // Groups are removed from the highest indices down, so the lower ranges are still in place
    // when their turn comes.
    if (!(style_ & cbSystemColors))
        removeRange(20, int(colors_.size()) - 1);
    if (!(style_ & cbExtendedColors))
        removeRange(16, 19);
    if (!(style_ & cbStandardColors))
        removeRange(0, 15);
    // The custom entry is inserted only after trimming, so it does not shift the ranges above.
    if (style_ & cbCustomColor) {
        Items()->Insert(0, QStringLiteral("Custom..."));
        colors_.insert(0, custom);
    }
    Items()->EndUpdate();
    if (noneSelected)
        SetItemIndex(-1);
    else
        SetSelected(selected);
    needsFilling_ = false;
}

TColor TsuiCustomColorBox::SwatchFrameColor(TColor swatch, bool selected)
{
    const TColor rgb = ColorToRGB(swatch);
    // A light swatch, with any channel above 192, gets a black frame so it stands out. Darker ones
    // are framed in white when selected and in their own colour otherwise, which leaves no visible
    // frame: clNavy is framed in clNavy, or in clWhite when selected. ColorToRGB lets system
    // colours be judged by the colour they resolve to.
    if (GetRValue(rgb) > 192 || GetGValue(rgb) > 192 || GetBValue(rgb) > 192)
        return clBlack;
    return selected ? clWhite : swatch;
}

void TsuiCustomColorBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    // The row background is filled with the brush the canvas holds on entry, and that colour is
    // kept to restore before the text is drawn.
    c->FillRect(rect);
    const TColor brush = c->Brush()->Color();
    if (index < 0 || index >= colors_.size())
        return;
    TColor swatch = colors_[index];
    // clDefault and clNone have no colour of their own, so they are shown in the colours set by
    // SetDefaultColorColor and SetNoneColorColor.
    if (swatch == clDefault)
        swatch = defaultColorColor_;
    else if (swatch == clNone)
        swatch = noneColorColor_;
    const int h = rect.Height();
    // A square swatch inset by 1 pixel; for a 15-pixel row it runs from left+1 to left+14 and from
    // top+1 to bottom-1.
    const TRect box = Rect(rect.Left + 1, rect.Top + 1, rect.Left + h - 1, rect.Bottom - 1);
    c->Brush()->SetColor(swatch);
    c->FillRect(box);
    c->Brush()->SetColor(SwatchFrameColor(swatch, bool(state & odSelected)));
    c->FrameRect(box);
    c->Brush()->SetColor(brush);
    // A clear brush lets the text sit on the filled row; a solid brush is restored afterwards for
    // the next draw.
    c->Brush()->SetStyle(bsClear);
    const QString text = Items()->Get(index);
    const TRect textRect = Rect(box.Right + 5, rect.Top, rect.Right, rect.Bottom);
    // The text starts 5 pixels right of the swatch and is centred vertically in the row.
    c->TextRect(textRect, textRect.Left, rect.Top + (h - c->TextHeight(text)) / 2, text);
    c->Brush()->SetStyle(bsSolid);
}

bool TsuiCustomColorBox::PickCustomColor()
{
    TColorDialog dialog;
    // The dialog starts from the custom entry's colour, which also goes into its custom-colour
    // list as "ColorA=" plus eight hex digits, e.g. "ColorA=00000000" for clBlack.
    const TColor start = colors_.isEmpty() ? clBlack : colors_[0];
    dialog.SetColor(start);
    TStringList custom;
    custom.Add(QString::asprintf("ColorA=%.8x", unsigned(start)));
    dialog.CustomColors()->Assign(&custom);
    // On cancel nothing changes, and false tells Select to end the notification.
    if (!dialog.Execute())
        return false;
    // Only entry 0 takes the new colour; the item index stays where it is.
    if (!colors_.isEmpty())
        colors_[0] = dialog.Color();
    ComboWidget()->update();
    Invalidate();
    return true;
}

void TsuiCustomColorBox::ListClosed()
{
    TsuiCustomComboBox::ListClosed();
    // Marks that the next Select comes from a pick in the dropped-down list; the mark is set after
    // the base handling.
    closedByUser_ = true;
}

void TsuiCustomColorBox::KeyDown(WORD& key, TShiftState shift)
{
    // Keys clear the mark, so a selection moved by the keyboard does not open the dialog in
    // Select; only Enter on the custom entry does, and the key is then consumed.
    closedByUser_ = false;
    if (key == VK_RETURN && (style_ & cbCustomColor) && ItemIndex() == 0) {
        PickCustomColor();
        key = 0;
        return;
    }
    TsuiCustomComboBox::KeyDown(key, shift);
}

void TsuiCustomColorBox::Select()
{
    // The mark is cleared here so that it is used up by one selection.
    if (closedByUser_) {
        closedByUser_ = false;
        if ((style_ & cbCustomColor) && ItemIndex() == 0 && !PickCustomColor()) {
            // Cancelled: the notification ends here, so neither OnSelect nor OnChange runs.
            swallowChange_ = true;
            return;
        }
    }
    TsuiCustomComboBox::Select();
}

void TsuiCustomColorBox::Change()
{
    // Exactly one Change is eaten after a cancelled pick, and then the flag is clear again.
    if (swallowChange_) {
        swallowChange_ = false;
        return;
    }
    TsuiCustomComboBox::Change();
}

#include "moc_color_box.cpp"
