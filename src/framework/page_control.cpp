/*
 * Builds two tab controls on a QTabBar. TPageControl keeps an ordered list of TTabSheet pages, and
 * only pages whose tabVisible_ is set get a tab, so a page's place in the list and its tab index
 * can differ. active_ is the one page shown. updating_ is set around every change the code makes
 * to the tab bar, so the currentChanged handler reacts only to the user. TTabControl has no pages:
 * its tabs come from a string list, a click asks OnChanging before the bar switches, and a refusal
 * undoes the switch.
 */
#include "framework/page_control.h"

#include "framework/application.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/string_list.h"

#include <QTabBar>

// ---- TTabSheet

TTabSheet::TTabSheet(QWidget* parent) : TWinControl(parent)
{
    // A new sheet starts hidden, both its flag and its widget, so it shows only once it becomes
    // the active page.
    SetAlign(alNone);
    SetParentFont(true);
    SetParentColor(true);
    visibleFlag_ = false;
    QWidget::setVisible(false);
}

TTabSheet::~TTabSheet()
{
    // Leaving the page control keeps its list free of a destroyed page and lets another page
    // become active.
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc)
{
    if (pc == pageControl_)
        return;
    // The sheet leaves its old control before it is reparented and appended to the new one; a null
    // control only detaches it.
    if (pageControl_)
        pageControl_->RemovePage(this);
    if (pc) {
        SetParent(pc);
        pc->InsertPage(this);
    }
}

void TTabSheet::SetTabVisible(bool v)
{
    tabVisible_ = v;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

// The position among all pages, counting those whose tab is hidden.
int TTabSheet::PageIndex() const { return pageControl_ ? int(pageControl_->pages_.indexOf(const_cast<TTabSheet*>(this))) : -1; }

void TTabSheet::SetPageIndex(int i)
{
    if (pageControl_)
        pageControl_->MovePage(this, i);
}

// Counts only the visible tabs before this page, e.g. with pages A shown, B hidden and C shown, C
// gives 1 and B gives -1.
int TTabSheet::TabIndex() const
{
    if (!pageControl_ || !tabVisible_)
        return -1;
    int n = 0;
    for (TTabSheet* p : pageControl_->pages_) {
        if (p == this)
            return n;
        if (p->tabVisible_)
            ++n;
    }
    return -1;
}

// A caption change rebuilds every tab.
void TTabSheet::TextChanged()
{
    if (pageControl_)
        pageControl_->UpdateTabs();
}

bool TTabSheet::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnShow", OnShow, h, "TObject*") || BindEventTo(name, "OnHide", OnHide, h, "TObject*")
        || TWinControl::BindEvent(name, h);
}

// ---- TPageControl

TPageControl::TPageControl(QWidget* parent) : TWinControl(parent), tabs_(new QTabBar(this))
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetParentFont(true);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (updating_)
            return;
        RunGuarded(
            [this, tab] {
                bool allow = true;
                Fire(OnChanging, this, allow);
                // The chosen tab is mapped back to a page through each page's TabIndex; OnChanging
                // has already answered before the target is known.
                TTabSheet* target = nullptr;
                for (TTabSheet* p : pages_)
                    if (p->TabIndex() == tab)
                        target = p;
                if (!allow || !target) {
                    // Refused: the old tab stays selected.
                    updating_ = true;
                    // updating_ keeps the restore from re-entering this handler.
                    tabs_->setCurrentIndex(active_ ? active_->TabIndex() : -1);
                    updating_ = false;
                    return;
                }
                active_ = target;
                ShowActive();
                Fire(OnChange, this);
            },
            this);
    });
}

TTabSheet* TPageControl::Pages(int index) const
{
    return index >= 0 && index < pages_.size() ? pages_[index] : nullptr;
}

void TPageControl::InsertPage(TTabSheet* page)
{
    // A page already present is ignored. The first page inserted becomes active, except while
    // loading, when Loaded chooses.
    if (pages_.contains(page))
        return;
    page->pageControl_ = this;
    pages_ << page;
    UpdateTabs();
    if (!active_ && !IsLoading())
        SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page)
{
    pages_.removeAll(page);
    page->pageControl_ = nullptr;
    // Removing the active page activates the first page with a visible tab, or none if there is no
    // such page.
    if (active_ == page) {
        active_ = nullptr;
        for (TTabSheet* p : pages_)
            if (p->tabVisible_) {
                active_ = p;
                break;
            }
    }
    UpdateTabs();
    ShowActive();
}

void TPageControl::MovePage(TTabSheet* page, int index)
{
    const int from = int(pages_.indexOf(page));
    if (from < 0)
        return;
    // The index is clamped, e.g. 10 on three pages moves the page to the last place.
    index = std::clamp(index, 0, int(pages_.size()) - 1);
    pages_.move(from, index);
    UpdateTabs();
}

void TPageControl::UpdateTabs()
{
    // Removing and adding tabs moves the bar's current index; updating_ stops those moves from
    // firing OnChanging or OnChange.
    updating_ = true;
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    for (TTabSheet* p : pages_)
        if (p->tabVisible_)
            tabs_->addTab(p->Caption());
    tabs_->setCurrentIndex(active_ ? active_->TabIndex() : -1);
    updating_ = false;
    Realign();
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A page of another control is ignored and null clears the selection; this path fires neither
    // OnChanging nor OnChange.
    if (page && page->pageControl_ != this)
        return;
    active_ = page;
    updating_ = true;
    tabs_->setCurrentIndex(page ? page->TabIndex() : -1);
    updating_ = false;
    ShowActive();
}

int TPageControl::ActivePageIndex() const { return active_ ? int(pages_.indexOf(active_)) : -1; }

void TPageControl::SetActivePageIndex(int i) { SetActivePage(Pages(i)); }

void TPageControl::SelectNextPage(bool goForward)
{
    if (pages_.isEmpty())
        return;
    int i = ActivePageIndex();
    for (int n = 0; n < pages_.size(); ++n) {
        // Steps with wrap-around, and adding the size keeps the left side non-negative, e.g. three
        // pages with index 0 going back give (0 - 1 + 3) % 3 = 2. The loop takes at most one
        // round, so if no tab is visible nothing happens.
        i = (i + (goForward ? 1 : -1) + int(pages_.size())) % int(pages_.size());
        if (pages_[i]->tabVisible_) {
            bool allow = true;
            Fire(OnChanging, this, allow);
            if (!allow)
                return;
            SetActivePage(pages_[i]);
            Fire(OnChange, this);
            return;
        }
    }
}

void TPageControl::ShowActive()
{
    // Nothing is shown or hidden while loading; Loaded sets the sheets' visibility instead.
    if (IsLoading())
        return;
    for (TTabSheet* p : pages_) {
        const bool show = p == active_;
        // Only a page whose visibility actually changes is shown or hidden and gets its OnShow or
        // OnHide.
        if (show == p->Visible())
            continue;
        p->SetVisible(show);
        p->Fire(show ? p->OnShow : p->OnHide, p);
    }
    Realign();
}

void TPageControl::SetTabPosition(TTabPosition p)
{
    tabPosition_ = p;
    tabs_->setShape(p == tpBottom ? QTabBar::RoundedSouth : p == tpLeft ? QTabBar::RoundedWest
                                                        : p == tpRight ? QTabBar::RoundedEast
                                                                       : QTabBar::RoundedNorth);
    Realign();
}

void TPageControl::SetTabHeight(int h)
{
    // A negative height is clamped to 0, and 0 means the tab bar's own size hint.
    tabHeight_ = std::max(0, h);
    Realign();
}

void TPageControl::AdjustClientRect(TRect& rect) const
{
    TWinControl::AdjustClientRect(rect);
    // Top and bottom tabs take their height from the edge, left and right tabs their hinted width;
    // a 4-pixel margin follows on every side.
    const int h = tabHeight_ > 0 ? tabHeight_ : tabs_->sizeHint().height();
    switch (tabPosition_) {
    case tpBottom: rect.Bottom -= h; break;
    case tpLeft: rect.Left += tabs_->sizeHint().width(); break;
    case tpRight: rect.Right -= tabs_->sizeHint().width(); break;
    default: rect.Top += h; break;
    }
    InflateRect(rect, -4, -4);
}

void TPageControl::AlignControls(TControl* control, TRect& rect)
{
    const int h = tabHeight_ > 0 ? tabHeight_ : tabs_->sizeHint().height();
    // Places the tab bar along the chosen edge before the page area is laid out.
    const int tw = tabs_->sizeHint().width();
    switch (tabPosition_) {
    case tpBottom: tabs_->setGeometry(0, Height() - h, Width(), h); break;
    case tpLeft: tabs_->setGeometry(0, 0, tw, Height()); break;
    case tpRight: tabs_->setGeometry(Width() - tw, 0, tw, Height()); break;
    default: tabs_->setGeometry(0, 0, Width(), h); break;
    }
    // Every sheet fills the page area, whatever its own alignment and anchors say; only the
    // active one shows.
    const TRect pageRect = rect;
    TWinControl::AlignControls(control, rect);
    for (TTabSheet* p : pages_) {
        p->settingBounds_ = true;
        p->SetBounds(pageRect.Left, pageRect.Top, pageRect.Width(), pageRect.Height());
        p->settingBounds_ = false;
    }
}

bool TPageControl::InsertDefinitionChild(QObject* child)
{
    auto sheet = qobject_cast<TTabSheet*>(child);
    if (!sheet)
        return false;
    sheet->SetParent(this);
    InsertPage(sheet);
    return true;
}

void TPageControl::Loaded()
{
    TWinControl::Loaded();
    if (!active_)
        for (TTabSheet* p : pages_)
            if (p->tabVisible_) {
                active_ = p;
                break;
            }
    // If no page was made active during loading, the first page with a visible tab is chosen.
    updating_ = true;
    tabs_->setCurrentIndex(active_ ? active_->TabIndex() : -1);
    updating_ = false;
    // Sheets show or hide once the window is built (quietly: handlers wait until then).
    for (TTabSheet* p : pages_) {
        p->visibleFlag_ = p == active_;
        p->QWidget::setVisible(p == active_);
    }
    Realign();
}

bool TPageControl::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnChange", OnChange, h, "TObject*")
        || BindEventTo(name, "OnChanging", OnChanging, h, "TObject*,bool&")
        || TWinControl::BindEvent(name, h);
}

// ---- TTabControl

TTabControl::TTabControl(QWidget* parent)
    : TWinControl(parent), tabs_(new QTabBar(this)), tabList_(std::make_unique<TStringList>())
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetParentFont(true);
    tabs_->setExpanding(false);
    tabList_->OnChange = [this](TObject*) { TabsChanged(); };
    // OnChanging is asked on the click, before the bar switches; a click on the current tab asks
    // nothing. refuseNext_ carries the answer to currentChanged.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (updating_ || index == tabs_->currentIndex())
            return;
        bool allow = true;
        Fire(OnChanging, this, allow);
        refuseNext_ = !allow;
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (updating_)
            return;
        if (refuseNext_) {
            // OnChanging said no: the old tab stays.
            refuseNext_ = false;
            updating_ = true;
            // lastIndex_ holds the last accepted tab, so a refusal returns to it.
            tabs_->setCurrentIndex(lastIndex_);
            updating_ = false;
            return;
        }
        lastIndex_ = index;
        RunGuarded([this] { Fire(OnChange, this); }, this);
    });
}

TTabControl::~TTabControl() { tabList_->OnChange = nullptr; }

TStrings* TTabControl::Tabs() const { return tabList_.get(); }

void TTabControl::TabsChanged()
{
    const int index = tabs_->currentIndex();
    updating_ = true;
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    for (int i = 0; i < tabList_->Count(); ++i)
        tabs_->addTab(tabList_->Strings(i));
    // The old index is kept while it is still in range, otherwise the last tab is selected; an
    // empty list gives -1.
    tabs_->setCurrentIndex(index < tabs_->count() ? index : tabs_->count() - 1);
    lastIndex_ = tabs_->currentIndex();
    updating_ = false;
    Realign();
}

int TTabControl::TabIndex() const { return tabs_->currentIndex(); }

void TTabControl::SetTabIndex(int i)
{
    // While loading, the index waits in pendingIndex_, where -2 means nothing is waiting, because
    // the tabs may not be read yet.
    if (IsLoading()) {
        pendingIndex_ = i;
        return;
    }
    updating_ = true;
    tabs_->setCurrentIndex(i >= 0 && i < tabs_->count() ? i : -1);
    lastIndex_ = tabs_->currentIndex();
    updating_ = false;
}

void TTabControl::Loaded()
{
    TWinControl::Loaded();
    const int i = pendingIndex_;
    pendingIndex_ = -2;
    if (i != -2) {
        updating_ = true;
        // Applied after loading; an index out of range leaves no tab selected.
        tabs_->setCurrentIndex(i >= 0 && i < tabs_->count() ? i : -1);
        lastIndex_ = tabs_->currentIndex();
        updating_ = false;
    }
}

void TTabControl::SetTabPosition(TTabPosition p)
{
    tabPosition_ = p;
    // Only the bottom position gets its own shape; every other position draws the tabs on top, as
    // AdjustClientRect and AlignControls also assume.
    tabs_->setShape(p == tpBottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    Realign();
}

void TTabControl::AdjustClientRect(TRect& rect) const
{
    TWinControl::AdjustClientRect(rect);
    const int h = tabs_->sizeHint().height();
    if (tabPosition_ == tpBottom)
        rect.Bottom -= h;
    else
        rect.Top += h;
    InflateRect(rect, -4, -4);
}

void TTabControl::AlignControls(TControl* control, TRect& rect)
{
    const int h = tabs_->sizeHint().height();
    tabs_->setGeometry(0, tabPosition_ == tpBottom ? Height() - h : 0, Width(), h);
    TWinControl::AlignControls(control, rect);
}

bool TTabControl::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnChange", OnChange, h, "TObject*")
        || BindEventTo(name, "OnChanging", OnChanging, h, "TObject*,bool&")
        || TWinControl::BindEvent(name, h);
}

bool TTabControl::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // Filling the list rebuilds the bar through the list's OnChange.
    if (name.compare(QLatin1String("Tabs.Strings"), Qt::CaseInsensitive) == 0) {
        tabList_->SetStrings(reader.StringListValue(value));
        return true;
    }
    return TWinControl::ReadDefinitionProperty(name, value, reader);
}

#include "moc_page_control.cpp"
