/*
 * Skins Qt menus through a QProxyStyle that hands item measuring and drawing to a TsuiMenuSkin,
 * which is the popup or main menu that creates and parents the style. For each item the style
 * builds a TsuiMenuItemInfo, from the TMenuItem behind the item's action when one can be found or
 * else from the style option alone, and TsuiMenuSkin::MeasureItem and DrawItem work from that
 * info. SetUIStyle refreshes the skin's sizes and colours from the built-in or file theme.
 * HookMenu puts the style on the Qt submenus again whenever the menu loads, changes or pops up.
 * The main menu also gives itself to a skinned form when it loads, and can add its shortcut
 * actions to a window.
 */
#include "skin/menus.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/forms.h"
#include "framework/graphics.h"
#include "framework/imagelist.h"
#include "skin/theme_lookup.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

// The style our menus give their Qt menus: item sizes and pictures come from the skin; the
// menu's own frame is drawn inside the popup.
class TsuiMenuStyle : public QProxyStyle {
public:
    // The skin is not owned here: each menu passes itself, and the same menu is the style's Qt
    // parent.
    explicit TsuiMenuStyle(TsuiMenuSkin* skin) : skin_(skin) {}
    TsuiMenuSkin* Skin() const { return skin_; }

    // A panel width of 2 reserves the two-pixel ring that DrawMenuFrame paints. Zero margins let
    // items touch that ring, and a negative overlap leaves a two-pixel gap between a submenu and
    // its parent.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 2;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
        case PM_MenuTearoffHeight:
            return 0;
        case PM_SubMenuOverlap:
            return -2;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        // Only menu items are resized; every other contents type keeps the base style's size.
        if (type != CT_MenuItem)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!mi)
            return size;
        // The option alone: looking up the action here would lay the menu out again.
        TsuiMenuItemInfo info = InfoFromOption(*mi, nullptr);
        // Qt adds the widest shortcut text to every row itself.
        info.ShortCutText.clear();
        // MeasureItem adds the icon bar and 40 pixels to the caption width. A 60-pixel caption
        // with the 26-pixel bar gives 126 wide, and 21 high outside MacOS.
        const TSize s = skin_->MeasureItem(info);
        return {s.cx, s.cy};
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The panel is filled in the skin's menu colour, and the frame is drawn over the option's
        // full rectangle. The canvas only borrows Qt's painter, which is detached again before
        // returning.
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, ColorToQColor(skin_->Color()));
            return;
        }
        if (element == PE_FrameMenu) {
            TCanvas canvas;
            canvas.SetPainter(painter);
            skin_->DrawMenuFrame(&canvas, {option->rect.width(), option->rect.height()});
            canvas.SetPainter(nullptr);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuEmptyArea) {
            painter->fillRect(option->rect, ColorToQColor(skin_->Color()));
            return;
        }
        if (element != CE_MenuItem)
            return QProxyStyle::drawControl(element, option, painter, widget);
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!mi)
            return;
        const TsuiMenuItemInfo info = InfoFromOption(*mi, widget);
        TCanvas canvas;
        canvas.SetPainter(painter);
        const QRect r = option->rect;
        // Converts Qt's left/top/width/height into edge coordinates. QRect(0, 20, 120, 21) becomes
        // Rect(0, 20, 120, 41).
        skin_->DrawItem(&canvas, Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()), info);
        canvas.SetPainter(nullptr);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Returning 0 turns off scrolling for tall menus.
        if (hint == SH_Menu_Scrollable)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    // The item behind a style option: the action whose geometry the option's rectangle is.
    static QAction* ActionOf(const QStyleOptionMenuItem& mi, const QWidget* widget)
    {
        // Without a QMenu there is no action to find, so the caller falls back to the option text.
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (!menu)
            return nullptr;
        // Matches by geometry because the option carries no action. The first action whose
        // rectangle equals the option's rectangle wins.
        for (QAction* a : menu->actions())
            if (menu->actionGeometry(a) == mi.rect)
                return a;
        return nullptr;
    }

    TsuiMenuItemInfo InfoFromOption(const QStyleOptionMenuItem& mi, const QWidget* widget) const
    {
        // When an action is found, the TMenuItem's own data is used, including its image index,
        // which the option cannot supply.
        if (QAction* a = widget ? ActionOf(mi, widget) : nullptr)
            return MenuItemInfoOf(a, mi.state & State_Selected);
        TsuiMenuItemInfo info;
        // Qt joins caption and shortcut with a tab. "&New\tCtrl+N" gives the caption "&New" and
        // the shortcut text "Ctrl+N". With no tab, indexOf returns -1 and left(-1) keeps the whole
        // text.
        const qsizetype tab = mi.text.indexOf(QLatin1Char('\t'));
        info.Caption = mi.menuItemType == QStyleOptionMenuItem::Separator ? QStringLiteral("-") : mi.text.left(tab);
        if (tab >= 0)
            info.ShortCutText = mi.text.mid(tab + 1);
        info.Selected = mi.state & State_Selected;
        info.Enabled = mi.state & State_Enabled;
        // Checked only counts for checkable items, so a stale checked flag on a plain item draws
        // no mark.
        info.Checked = mi.checkType != QStyleOptionMenuItem::NotCheckable && mi.checked;
        info.Default = mi.menuItemType == QStyleOptionMenuItem::DefaultItem;
        info.HasSubMenu = mi.menuItemType == QStyleOptionMenuItem::SubMenu;
        return info;
    }

    TsuiMenuSkin* skin_;
};

TsuiMenuItemInfo MenuItemInfoOf(QAction* action, bool selected)
{
    TsuiMenuItemInfo info;
    info.Selected = selected;
    // The TMenuItem is taken to be the action's parent. A bare QAction is read directly. A null
    // action yields info with only Selected set.
    if (auto* item = action ? qobject_cast<TMenuItem*>(action->parent()) : nullptr) {
        info.Caption = item->Caption();
        // A zero shortcut gives empty text, so no shortcut column is drawn for that item.
        info.ShortCutText = item->ShortCut() ? ShortCutToText(item->ShortCut()) : QString();
        info.Enabled = item->Enabled();
        info.Checked = item->Checked();
        info.Default = item->Default();
        // A submenu arrow is shown whenever the item has children.
        info.HasSubMenu = item->Count() > 0;
        info.ImageIndex = item->ImageIndex();
    } else if (action) {
        info.Caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        info.ShortCutText = action->shortcut().toString(QKeySequence::NativeText);
        info.Enabled = action->isEnabled();
        info.Checked = action->isChecked();
        info.HasSubMenu = action->menu() != nullptr;
    }
    return info;
}

TsuiMenuSkin* MenuSkinOf(QMenu* menu)
{
    // A null menu, or one styled by anything other than TsuiMenuStyle, yields nullptr.
    auto* style = menu ? dynamic_cast<TsuiMenuStyle*>(menu->style()) : nullptr;
    return style ? style->Skin() : nullptr;
}

void SetSystemMenuFont(TFont* font)
{
    if (!font)
        return;
    // The desktop's menu font of the system this was made for: 8 points of its sans serif.
    font->SetName(QStringLiteral("Tahoma"));
    font->SetHeight(-11);
    font->SetStyle(0);
    font->SetColor(clMenuText);
}

namespace {

// The check mark of the items, white transparent, for all menus of the process.
TImageList& CheckMarkList()
{
    // Built once on first use and shared by all menus for the rest of the process.
    static TImageList* list = [] {
        auto* l = new TImageList(16, 16);
        TBitmap mark;
        mark.Assign(const_cast<TBitmap*>(&SkinPicture(QStringLiteral("MENU_CHECKED"))));
        // White becomes the transparent colour of the mark.
        if (!mark.Empty())
            l->AddMasked(&mark, clWhite);
        return l;
    }();
    return *list;
}

// A MacOS menu picture cut to the given height and stretched over r.
void DrawMacPicture(TCanvas* canvas, const char* name, int height, const TRect& r)
{
    // The named picture is assigned into a local bitmap, so SetHeight cuts only that local one to
    // the requested height before it is stretched over r.
    TBitmap picture;
    picture.Assign(const_cast<TBitmap*>(&SkinPicture(QString::fromLatin1(name))));
    if (picture.Empty())
        return;
    picture.SetHeight(height);
    canvas->StretchDraw(r, &picture);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TsuiMenuSkin

TsuiMenuSkin::TsuiMenuSkin()
    : barColor_(clBtnFace), color_(clWhite), selectedBorderColor_(clHighlight), selectedColor_(clHighlight),
      selectedFontColor_(clWhite), fontColor_(clWhite)
{
    // The colours above hold only until SetUIStyle reads the theme's colours.
    InstallSkinFontSubstitutes();
}

TsuiMenuSkin::~TsuiMenuSkin() = default;

void TsuiMenuSkin::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    // MacOS heights of 20 and 12 match the heights DrawMacPicture cuts its pictures to. The two
    // setters below refuse other heights while the style is MacOS.
    barWidth_ = 26;
    if (style == MacOS) {
        menuItemHeight_ = 20;
        separatorHeight_ = 12;
        separatorColor_ = 0;
    } else {
        menuItemHeight_ = 21;
        separatorHeight_ = 5;
        separatorColor_ = 0x848284;
    }
    // All six colours are re-read from the theme on each call, replacing any that were set by
    // hand.
    barColor_ = ThemeColor(fileTheme_, style, ThemeItem::MenuBarColor);
    color_ = ThemeColor(fileTheme_, style, ThemeItem::MenuBackgroundColor);
    fontColor_ = ThemeColor(fileTheme_, style, ThemeItem::MenuFontColor);
    selectedBorderColor_ = ThemeColor(fileTheme_, style, ThemeItem::MenuSelectedBorderColor);
    selectedColor_ = ThemeColor(fileTheme_, style, ThemeItem::MenuSelectedBackgroundColor);
    selectedFontColor_ = ThemeColor(fileTheme_, style, ThemeItem::MenuSelectedFontColor);
}

void TsuiMenuSkin::SetFileTheme(TsuiFileTheme* fileTheme)
{
    // Only a change of theme moves the free notification, but the style is always reapplied, so
    // setting the same theme again reloads its colours.
    if (fileTheme != fileTheme_) {
        WatchFileTheme(fileTheme_, fileTheme);
        fileTheme_ = fileTheme;
    }
    SetUIStyle(style_);
}

void TsuiMenuSkin::FileThemeRemoved(QObject* component)
{
    // Notifications about other components are ignored. Losing the theme in use falls back to
    // DeepBlue.
    if (!component || component != fileTheme_)
        return;
    fileTheme_ = nullptr;
    SetUIStyle(DeepBlue);
}

void TsuiMenuSkin::SetMenuItemHeight(int v)
{
    if (style_ != MacOS)
        menuItemHeight_ = v;
}

void TsuiMenuSkin::SetSeparatorHeight(int v)
{
    if (style_ != MacOS)
        separatorHeight_ = v;
}

void TsuiMenuSkin::ItemFont(TFont* font) const
{
    // The system font, or the skin's own name, size and charset. Either way the font starts plain.
    if (useSystemFont_) {
        SetSystemMenuFont(font);
        return;
    }
    font->SetName(fontName_);
    font->SetSize(fontSize_);
    font->SetCharset(uint8_t(fontCharset_));
    font->SetStyle(0);
}

TSize TsuiMenuSkin::MeasureItem(const TsuiMenuItemInfo& item) const
{
    TFont font;
    ItemFont(&font);
    // Default items are measured bold, matching how DrawItem draws them.
    if (item.Default)
        font.SetStyle(fsBold);
    const QFontMetrics fm(font.ToQFont());
    const int height = item.IsSeparator() ? separatorHeight_ : menuItemHeight_;
    // TextShowMnemonic keeps the '&' out of the width: "&File" is measured as "File".
    const int captionWidth = fm.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, item.Caption).width();
    const int width = captionWidth + (item.ShortCutText.isEmpty() ? 0 : fm.horizontalAdvance(item.ShortCutText)) + barWidth_ + 40;
    return {width, height};
}

void TsuiMenuSkin::DrawItem(TCanvas* canvas, const TRect& r, const TsuiMenuItemInfo& item) const
{
    // Fills the left icon bar in the bar colour and the rest of the row in the menu colour.
    // std::max keeps a negative bar width from moving the fill left of r.
    auto fillBarAndRest = [&] {
        canvas->Brush()->SetStyle(bsSolid);
        if (barWidth_ > 0) {
            canvas->Brush()->SetColor(barColor_);
            canvas->FillRect(Rect(r.Left, r.Top, r.Left + barWidth_, r.Bottom));
        }
        canvas->Brush()->SetColor(color_);
        canvas->FillRect(Rect(r.Left + std::max(barWidth_, 0), r.Top, r.Right, r.Bottom));
    };

    // On MacOS a separator is a picture 12 pixels high. Elsewhere it is a one-pixel line two
    // pixels down, from 4 pixels past the bar to 2 pixels short of the right edge.
    if (item.IsSeparator()) {
        if (style_ == MacOS) {
            DrawMacPicture(canvas, "MACOS_MENU_BAR", 12, r);
            return;
        }
        fillBarAndRest();
        canvas->Pen()->SetColor(separatorColor_);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(1);
        canvas->MoveTo(r.Left + barWidth_ + 4, r.Top + 2);
        canvas->LineTo(r.Right - 2, r.Top + 2);
        return;
    }

    // A selected but disabled item is drawn like an unselected one.
    if (item.Selected && item.Enabled) {
        if (style_ == MacOS) {
            DrawMacPicture(canvas, "MACOS_MENU_SELECT", 20, r);
        } else {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(selectedColor_);
            canvas->FillRect(r);
            canvas->Brush()->SetColor(selectedBorderColor_);
            canvas->FrameRect(r);
        }
    } else if (style_ == MacOS) {
        DrawMacPicture(canvas, "MACOS_MENU_BAR", 20, r);
    } else {
        fillBarAndRest();
    }

    ItemFont(canvas->Font());
    if (item.Default)
        canvas->Font()->SetStyle(canvas->Font()->Style() | fsBold);
    // Disabled text is always grey, whether selected or not.
    const TColor textColor = !item.Enabled ? TColor(0x808080) : item.Selected ? selectedFontColor_ : fontColor_;
    canvas->Font()->SetColor(textColor);
    canvas->Brush()->SetStyle(bsClear);
    // The caption starts 4 pixels past the icon bar. The shortcut's left edge sits w + 16 in from
    // the right edge: with r.Right 150 and a 40-pixel shortcut it starts at 94.
    DrawMnemonicText(canvas, Rect(r.Left + barWidth_ + 4, r.Top + 4, r.Right, r.Bottom),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.Caption);
    if (!item.ShortCutText.isEmpty()) {
        const int w = canvas->TextWidth(item.ShortCutText);
        DrawMnemonicText(canvas, Rect(r.Right - w - 16, r.Top + 4, r.Right, r.Bottom),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.ShortCutText);
    }
    if (item.HasSubMenu) {
        // The arrow the system draws beside owner-drawn items with a submenu.
        const int cx = r.Right - 9, cy = r.Top + (r.Bottom - r.Top) / 2;
        canvas->Pen()->SetColor(textColor);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(textColor);
        canvas->Polygon({{cx, cy - 3}, {cx + 3, cy}, {cx, cy + 3}});
    }

    TImageList* images = ItemImages();
    // An image is drawn only with a list and an index inside it; -1 means none.
    const bool hasImage = images && item.ImageIndex != -1 && item.ImageIndex >= 0 && item.ImageIndex < images->Count();
    // A checked item with an image gets a black 19-pixel box filled in the selected colour, with
    // the image drawn over it. Without an image it gets the shared check mark.
    if (item.Checked) {
        if (hasImage) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(clBlack);
            canvas->FrameRect(Rect(r.Left + 2, r.Top + 1, r.Left + 21, r.Top + 20));
            canvas->Brush()->SetColor(selectedColor_);
            canvas->FillRect(Rect(r.Left + 3, r.Top + 2, r.Left + 20, r.Top + 19));
        } else {
            CheckMarkList().Draw(canvas, r.Left + 4, r.Top + 3, 0, item.Enabled);
        }
    }
    if (hasImage)
        images->Draw(canvas, r.Left + 4, r.Top + 3, item.ImageIndex, item.Enabled);
}

void TsuiMenuSkin::DrawMenuFrame(TCanvas* canvas, const TSize& size) const
{
    const int L = 0, T = 0, R = size.cx, B = size.cy;
    canvas->Brush()->SetStyle(bsSolid);
    // The non-flat frame is two nested 3D rings: light and highlight on top, dark shadow and
    // shadow along the bottom and right.
    if (!flatMenu_) {
        canvas->Brush()->SetColor(cl3DLight);
        canvas->FrameRect(Rect(L, T, R, B));
        canvas->Pen()->SetColor(cl3DDkShadow);
        canvas->MoveTo(L, B - 1);
        canvas->LineTo(R - 1, B - 1);
        canvas->LineTo(R - 1, T - 1);
        canvas->Brush()->SetColor(clBtnHighlight);
        canvas->FrameRect(Rect(L + 1, T + 1, R - 1, B - 1));
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(L + 1, B - 2);
        canvas->LineTo(R - 2, B - 2);
        canvas->LineTo(R - 2, T);
        return;
    }
    // The flat frame uses black and white rings and a line in the theme's form background colour
    // along the bottom, right and top edges.
    canvas->Brush()->SetColor(clBlack);
    canvas->FrameRect(Rect(L, T + 1, R - 1, B - 1));
    canvas->Brush()->SetColor(clWhite);
    canvas->FrameRect(Rect(L + 1, T + 2, R - 2, B - 2));
    canvas->Pen()->SetColor(ThemeColor(fileTheme_, style_, ThemeItem::FormBackgroundColor));
    canvas->Pen()->SetStyle(psSolid);
    canvas->MoveTo(L, B - 1);
    canvas->LineTo(R - 1, B - 1);
    canvas->LineTo(R - 1, T);
    canvas->LineTo(R, T);
    canvas->MoveTo(R, T);
    canvas->LineTo(L - 1, T);
}

void TsuiMenuSkin::HookMenu(TMenuItem* root, bool withRoot)
{
    // Nothing happens without a root or a style object.
    if (!root || !menuStyle_)
        return;
    // Recurses through every item with children, setting the style on its submenu where it is not
    // already set.
    std::function<void(TMenuItem*)> hook = [&](TMenuItem* item) {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* child = item->Items(i);
            if (child->Count() > 0) {
                QMenu* sub = child->SubMenu();
                if (sub->style() != menuStyle_)
                    sub->setStyle(menuStyle_);
                hook(child);
            }
        }
    };
    // The popup passes true because its root is itself a popup. The main menu passes false because
    // its top level is a bar.
    if (withRoot) {
        QMenu* menu = root->SubMenu();
        if (menu->style() != menuStyle_)
            menu->setStyle(menuStyle_);
    }
    hook(root);
}

// ---------------------------------------------------------------------------------------------
// TsuiPopupMenu

TsuiPopupMenu::TsuiPopupMenu(QObject* owner) : TPopupMenu(owner)
{
    // A child made after the items, so the style outlives their Qt menus.
    auto* style = new TsuiMenuStyle(this);
    style->setParent(this);
    SetMenuStyleObject(style);
    StoreStyle(StartUIStyle(owner));
}

TsuiPopupMenu::~TsuiPopupMenu() = default;

void TsuiPopupMenu::HookItems() { HookMenu(Items(), true); }

void TsuiPopupMenu::Popup(int x, int y)
{
    // Hooking just before showing catches items added since the last hook.
    HookItems();
    TPopupMenu::Popup(x, y);
}

// The popup hooks before the base MenuChanged; the main menu, further down, hooks after it.
void TsuiPopupMenu::MenuChanged()
{
    HookItems();
    TPopupMenu::MenuChanged();
}

void TsuiPopupMenu::Loaded()
{
    TPopupMenu::Loaded();
    HookItems();
}

TImageList* TsuiPopupMenu::ItemImages() const { return qobject_cast<TImageList*>(Images()); }

void TsuiPopupMenu::WatchFileTheme(TsuiFileTheme* oldTheme, TsuiFileTheme* newTheme)
{
    // The free notification makes Notification receive opRemove when the theme is destroyed.
    if (oldTheme)
        RemoveFreeNotification(oldTheme);
    if (newTheme)
        FreeNotification(newTheme);
}

void TsuiPopupMenu::Notification(QObject* AComponent, TOperation Operation)
{
    TPopupMenu::Notification(AComponent, Operation);
    // Every removed component is passed on; FileThemeRemoved ignores all but the current theme.
    if (Operation == opRemove)
        FileThemeRemoved(AComponent);
}

// ---------------------------------------------------------------------------------------------
// TsuiMainMenu

TsuiMainMenu::TsuiMainMenu(QObject* owner) : TMainMenu(owner)
{
    auto* style = new TsuiMenuStyle(this);
    style->setParent(this);
    SetMenuStyleObject(style);
    StoreStyle(StartUIStyle(owner));
}

TsuiMainMenu::~TsuiMainMenu() = default;

void TsuiMainMenu::HookItems()
{
    // ItemsRebuilt is emitted on every hook, including the one at load.
    HookMenu(Items(), false);
    emit ItemsRebuilt();
}

void TsuiMainMenu::MenuChanged()
{
    // ItemsChanged is emitted only after the submenus have the style again.
    TMainMenu::MenuChanged();
    HookMenu(Items(), false);
    emit ItemsChanged();
}

void TsuiMainMenu::Loaded()
{
    TMainMenu::Loaded();
    // A skinned form shows the menu itself: the window's own menu bar gives it up.
    if (auto* form = qobject_cast<TForm*>(Owner())) {
        if (form->Menu() == this)
            form->SetMenu(nullptr);
        // Only the first TsuiForm among the form's controls receives the menu.
        for (TControl* c : form->ControlList())
            if (c->inherits("TsuiForm")) {
                c->setProperty("Menu", QVariant::fromValue(this));
                break;
            }
    }
    HookItems();
}

void TsuiMainMenu::SetUseSystemFont(bool v)
{
    // UseSystemFontChanged follows the base setter, so listeners read the new setting.
    TsuiMenuSkin::SetUseSystemFont(v);
    emit UseSystemFontChanged();
}

void TsuiMainMenu::AddShortcutsTo(QWidget* window)
{
    if (!window)
        return;
    // Walks the whole tree, adding the action of each item with a nonzero shortcut to the window.
    // The contains check stops repeat calls from adding an action twice. Items without a shortcut
    // are still descended into.
    std::function<void(TMenuItem*)> add = [&](TMenuItem* item) {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* child = item->Items(i);
            if (child->ShortCut() != 0 && !window->actions().contains(child->Action()))
                window->addAction(child->Action());
            add(child);
        }
    };
    add(Items());
}

TImageList* TsuiMainMenu::ItemImages() const { return qobject_cast<TImageList*>(Images()); }

void TsuiMainMenu::WatchFileTheme(TsuiFileTheme* oldTheme, TsuiFileTheme* newTheme)
{
    if (oldTheme)
        RemoveFreeNotification(oldTheme);
    if (newTheme)
        FreeNotification(newTheme);
}

void TsuiMainMenu::Notification(QObject* AComponent, TOperation Operation)
{
    TMainMenu::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FileThemeRemoved(AComponent);
}

#include "moc_menus.cpp"
