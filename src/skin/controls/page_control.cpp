/*
 * Keeps a list of tab sheets in page order and mirrors it in the tab strip it inherits, one tab
 * per page with the page's caption and tab visibility. Each sheet points back to its control
 * through pageControl_ and knows its position through pageIndex_. Every add, remove or move
 * renumbers the pages and rebuilds the tabs. At most one page is active: switching disables the
 * old page and fires its OnHide, then makes the new one visible, enabled and frontmost and fires
 * its OnShow, unless eventsSuppressed_ is set. Sheets join and leave a control by being reparented
 * or destroyed, and after loading a definition the pages are reordered by the stored list of page
 * names.
 */
#include "skin/controls/page_control.h"

#include "framework/definition_reader.h"
#include "framework/forms.h"
#include "framework/string_list.h"
#include "skin/skin_drawing.h"

#include <QRegularExpression>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TsuiPageControl

TsuiPageControl::TsuiPageControl(QWidget* parent)
    : TsuiTab(parent, [](TsuiTab* owner) { return new TsuiPageControlTopPanel(owner); })
{
    // The strip starts with no tabs, so every tab it shows comes from a page through RebuildTabs.
    Strip()->Tabs()->Clear();
}

TsuiPageControl::~TsuiPageControl()
{
    // Sheets destroyed after this control check pageControl_ in their destructor, so clearing it
    // keeps them from calling RemovePage on a control that is already gone.
    for (TsuiTabSheet* page : pages_)
        page->pageControl_ = nullptr;
    pages_.clear();
}

TsuiTabSheet* TsuiPageControl::Pages(int index) const
{
    // An index out of range gives null, which the callers treat as "no page".
    return index >= 0 && index < pages_.size() ? pages_[index] : nullptr;
}

void TsuiPageControl::RenumberPages()
{
    for (int i = 0; i < pages_.size(); ++i)
        pages_[i]->pageIndex_ = i;
}

void TsuiPageControl::RebuildTabs()
{
    QStringList captions;
    for (TsuiTabSheet* page : pages_)
        captions << page->caption_;
    // Setting the tabs replaces the whole set and with it each tab's visibility, which is why
    // CopyTabVisibility runs right after.
    TStringList tabs;
    tabs.SetStrings(captions);
    Strip()->SetTabs(&tabs);
    CopyTabVisibility();
}

void TsuiPageControl::CopyTabVisibility()
{
    for (TsuiTabSheet* page : pages_)
        Strip()->SetTabVisible(page->pageIndex_, page->tabVisible_);
}

// A new page goes last, takes the control's colour and becomes the active page.
void TsuiPageControl::AddPage(TsuiTabSheet* page)
{
    page->pageControl_ = this;
    page->SetColor(Color());
    pages_.append(page);
    RenumberPages();
    RebuildTabs();
    ActivatePage(page);
}

void TsuiPageControl::RemovePage(TsuiTabSheet* page)
{
    const int index = pages_.indexOf(page);
    if (index < 0)
        return;
    pages_.removeAt(index);
    page->pageControl_ = nullptr;
    RenumberPages();
    RebuildTabs();
    if (activePage_ == page)
        activePage_ = nullptr;
    // RenumberPages only touches pages still in the list, so pageIndex_ still holds the removed
    // page's old position and the page before it is selected: removing index 2 selects 1, while
    // removing index 0 asks for -1 and leaves no page active.
    SelectPage(page->pageIndex_ - 1);
    page->pageIndex_ = -1;
}

void TsuiPageControl::MovePage(TsuiTabSheet* page, int index)
{
    pages_.removeAll(page);
    // The page is taken out first, so the clamp is against the shorter list: with three pages,
    // moving one to 5 puts it last at 2.
    pages_.insert(std::clamp(index, 0, int(pages_.size())), page);
    RenumberPages();
    RebuildTabs();
    ActivatePage(page);
}

void TsuiPageControl::HidePage(TsuiTabSheet* page)
{
    // The page is disabled but keeps its visibility; the page shown next is raised over it by
    // BringToFront.
    page->SetEnabled(false);
    if (!eventsSuppressed_)
        page->Fire(page->OnHide, page);
}

void TsuiPageControl::ShowPage(TsuiTabSheet* page)
{
    page->SetVisible(true);
    page->SetEnabled(true);
    page->BringToFront();
    page->update();
    if (!eventsSuppressed_)
        page->Fire(page->OnShow, page);
}

void TsuiPageControl::ActivatePage(TsuiTabSheet* page)
{
    if (activePage_ && activePage_ != page)
        HidePage(activePage_);
    activePage_ = page;
    if (!page)
        return;
    SetTabIndex(page->pageIndex_);
    ShowPage(page);
}

// Does the same switch as ActivatePage, then gives focus to the page's first child when it is a
// visible, focusable window control and the form is not loading. An exception from setting focus
// is swallowed so the switch and the OnShow event still happen.
void TsuiPageControl::TabActivated(int index)
{
    TsuiTabSheet* page = Pages(index);
    if (activePage_ && activePage_->pageIndex_ != index)
        HidePage(activePage_);
    activePage_ = page;
    if (page) {
        page->SetVisible(true);
        page->SetEnabled(true);
        page->BringToFront();
        page->update();
        TForm* form = ParentForm();
        if (form && !IsLoading()) {
            const QList<TControl*> children = page->ControlList();
            TControl* first = children.isEmpty() ? nullptr : children.first();
            if (first && qobject_cast<TWinControl*>(first) && first->Visible() && first->CanFocus()) {
                try {
                    form->SetActiveControl(first);
                } catch (const std::exception&) {
                }
            }
        }
        if (!eventsSuppressed_)
            page->Fire(page->OnShow, page);
    }
    TsuiTab::TabActivated(index);
}

void TsuiPageControl::SelectPage(int index)
{
    if (activePage_ && activePage_->pageIndex_ != index)
        HidePage(activePage_);
    // The index is checked against the strip's tab count; out of range leaves no page active.
    if (index < 0 || index >= Strip()->Tabs()->Count()) {
        activePage_ = nullptr;
        return;
    }
    SetTabIndex(index);
    TsuiTabSheet* page = Pages(index);
    activePage_ = page;
    if (page)
        ShowPage(page);
}

void TsuiPageControl::ActivateNearestVisiblePage(int index)
{
    // Looks to the left first, then to the right, skipping the page at index itself; if no other
    // tab is visible the active page stays as it is.
    for (int i = index - 1; i >= 0; --i)
        if (pages_[i]->tabVisible_) {
            SelectPage(i);
            return;
        }
    for (int i = index + 1; i < pages_.size(); ++i)
        if (pages_[i]->tabVisible_) {
            SelectPage(i);
            return;
        }
}

void TsuiPageControl::BorderColorChanged()
{
    if (activePage_)
        activePage_->update();
}

void TsuiPageControl::ApplyStyleToChildren(TsuiUIStyle style, TsuiFileTheme* fileTheme)
{
    for (TsuiTabSheet* page : pages_) {
        ContainerApplyUIStyle(page, style, fileTheme);
        page->SetColor(Color());
        page->SetAlign(alClient);
    }
}

void TsuiPageControl::ColorChanged()
{
    TsuiTab::ColorChanged();
    for (TsuiTabSheet* page : pages_)
        page->SetColor(Color());
}

bool TsuiPageControl::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // Both the plain and the ".Strings" spelling of the property fill the same list of names.
    if (name.compare(QLatin1String("Pages"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Pages.Strings"), Qt::CaseInsensitive) == 0) {
        pageNames_ = reader.StringListValue(value);
        return true;
    }
    return TsuiTab::ReadDefinitionProperty(name, value, reader);
}

void TsuiPageControl::SortPagesByNames()
{
    for (TsuiTabSheet* page : pages_) {
        // QStringList::indexOf with a regular expression needs the whole entry to match, so this
        // is a case-insensitive exact lookup of the page's object name.
        const int at = pageNames_.indexOf(QRegularExpression(QRegularExpression::escape(page->objectName()),
                                                             QRegularExpression::CaseInsensitiveOption));
        // Pages not in the list get the list's size and sort after all named ones, and the stable
        // sort keeps them in creation order. Example: names {B, A} with pages made as A, B give A
        // 1 and B 0, so the order becomes B, A.
        page->pageIndex_ = at < 0 ? int(pageNames_.size()) : at;
    }
    std::stable_sort(pages_.begin(), pages_.end(),
                     [](const TsuiTabSheet* a, const TsuiTabSheet* b) { return a->pageIndex_ < b->pageIndex_; });
    RenumberPages();
    RebuildTabs();
}

void TsuiPageControl::Loaded()
{
    TsuiTab::Loaded();
    // The page order is the order of the stored names, not the order the pages were made in.
    if (!pageNames_.isEmpty() && pageNames_.size() == pages_.size()) {
        // The active page is remembered by pointer because sorting changes its index; the strip is
        // then pointed at its new position.
        TsuiTabSheet* active = activePage_;
        SortPagesByNames();
        CopyTabVisibility();
        if (active)
            Strip()->SetTabIndex(active->pageIndex_);
    }
}

// ---------------------------------------------------------------------------------------------
// TsuiTabSheet

TsuiTabSheet::TsuiTabSheet(QWidget* parent) : TCustomPanel(parent)
{
    // The panel's own caption is a single blank, while the tab text comes from caption_, which
    // SetCaption below keeps.
    TCustomPanel::SetCaption(QStringLiteral(" "));
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    SetBorderWidth(0);
    SetAlign(alClient);
}

TsuiTabSheet::~TsuiTabSheet()
{
    // A page that goes leaves its page control first. Its window may be going too, so none of
    // the window's handlers runs on the way.
    if (TsuiPageControl* pc = pageControl_) {
        // The earlier flag is restored rather than cleared, so a page destroyed while events are
        // already suppressed leaves them suppressed.
        const bool saved = pc->eventsSuppressed_;
        pc->eventsSuppressed_ = true;
        pc->RemovePage(this);
        pc->eventsSuppressed_ = saved;
    }
}

bool TsuiTabSheet::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnShow", OnShow, h, "TObject*") || BindEventTo(name, "OnHide", OnHide, h, "TObject*")
        || TCustomPanel::BindEvent(name, h);
}

// Leaves the old page control before the reparenting and joins the new one after it. Reparenting
// within the same control changes nothing, and a parent that is not a page control only makes the
// sheet leave.
void TsuiTabSheet::SetParent(TWinControl* parent)
{
    auto* pc = qobject_cast<TsuiPageControl*>(parent);
    if (pageControl_ && pageControl_ != pc)
        pageControl_->RemovePage(this);
    TCustomPanel::SetParent(parent);
    if (pc && pageControl_ != pc)
        pc->AddPage(this);
}

void TsuiTabSheet::SetPageControl(TsuiPageControl* pageControl)
{
    SetParent(pageControl);
}

void TsuiTabSheet::SetPageIndex(int index)
{
    // Without a page control, or with an index outside 0..PageCount()-1, the call does nothing.
    if (!pageControl_ || index < 0 || index >= pageControl_->PageCount())
        return;
    pageControl_->MovePage(this, index);
}

void TsuiTabSheet::SetCaption(const QString& caption)
{
    caption_ = caption;
    if (pageControl_)
        pageControl_->RebuildTabs();
}

void TsuiTabSheet::SetTabVisible(bool visible)
{
    tabVisible_ = visible;
    if (!pageControl_)
        return;
    pageControl_->Strip()->SetTabVisible(pageIndex_, visible);
    // Hiding the tab of the active page moves activation to the nearest visible tab.
    if (!visible && pageControl_->ActivePage() == this)
        pageControl_->ActivateNearestVisiblePage(pageIndex_);
}

bool TsuiTabSheet::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("PageControl"), Qt::CaseInsensitive) == 0) {
        // The callback returns false when the referenced object is not a page control, and does
        // not reparent when the sheet already belongs to it.
        reader.ResolveReference(value, this, [this](QObject* o) {
            auto* pc = qobject_cast<TsuiPageControl*>(o);
            if (!pc)
                return false;
            if (pageControl_ != pc)
                SetPageControl(pc);
            return true;
        });
        return true;
    }
    return TCustomPanel::ReadDefinitionProperty(name, value, reader);
}

#include "moc_page_control.cpp"
