/*
 * Builds the program's windows offscreen in this process and reads back where its controls lie, so
 * a test can click the same spots in the real program through the X server. InProcessProgram
 * starts the whole program on a fresh copy of the program folder in a temporary directory, and
 * frees every form when it goes. The free functions find components by name on the forms it built
 * and map their rectangles into the pixels of their window. Several of them also act on the
 * control as a click would (tabs, menus), so later measurements see the state the real program
 * will reach. A place that cannot be found comes back as (-1, -1), an empty rectangle or an empty
 * list.
 */
#include "app/xtests/layout_probe.h"

#include "app/start/whole_program.h"
#include "app/xtests/program_session.h"
#include "framework/application.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/grids.h"
#include "framework/menus.h"
#include "framework/testing_forms.h"
#include "framework/testing_user_input.h"
#include "mainwindow/iconmain.h"
#include "platform/program_paths.h"
#include "skin/controls/page_control.h"
#include "skin/form_menu_bar.h"
#include "skin/title_bar.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QWidget>

// If the temporary folder cannot be made or filled, or start-up leaves no main window, started_
// stays false and Started() reports it.
InProcessProgram::InProcessProgram(const QStringList& arguments)
{
    if (!folder_.isValid() || !MakeProgramFolder(folder_.path()))
        return;
    SetProgramFolder(folder_.path());
    StartWholeProgram(arguments);
    if (!iconmain)
        return;
    // The start-up timer opens the files named at start, as it does in the real program.
    iconmain->Timer3Timer(nullptr);
    // Lets the events queued by the timer run, so the windows it opens are in place before
    // anything is measured.
    QCoreApplication::processEvents();
    started_ = true;
}

InProcessProgram::~InProcessProgram()
{
    // The forms are freed first; folder_, a member, deletes the temporary copy only after this
    // body has run.
    FreeEveryForm();
    SetProgramFolder(QString());
}

bool InProcessProgram::WhileModal(const char* command, const std::function<void(TForm*)>& look)
{
    bool shown = false;
    // Only form dialogs are taken; for any other kind the answerer returns false and does not
    // handle it. Each form is shown so it lays out, handed to look, then answered with mrCancel.
    TDialogAnswererScope answers([&](TDialogRequest& r) {
        auto* form = qobject_cast<TForm*>(r.Dialog);
        if (r.Kind != TDialogRequest::dkForm || !form)
            return false;
        shown = true;
        form->Show();
        QCoreApplication::processEvents();
        look(form);
        form->Hide();
        r.Result = mrCancel;
        return true;
    });
    // shown becomes true only if a form dialog came up during this click.
    ClickComponentByName(iconmain, QLatin1String(command));
    return shown;
}

QRect WorkArea()
{
    QWidget* area = iconmain ? iconmain->ClientArea() : nullptr;
    return area ? QRect(area->mapTo(area->window(), QPoint(0, 0)), area->size()) : QRect();
}

QWidget* Component(QObject* form, const char* name)
{
    auto* f = qobject_cast<TForm*>(form);
    return f ? qobject_cast<QWidget*>(f->FindComponent(QLatin1String(name))) : nullptr;
}

QPoint InWindow(QWidget* widget, const QRect& rect)
{
    // Takes the rectangle's centre: QRect(0, 0, 32, 32) in a widget placed at (100, 50) in its
    // window gives (115, 65).
    return widget->mapTo(widget->window(), rect.center());
}

QPoint CentreInWindow(QWidget* widget)
{
    return InWindow(widget, widget->rect());
}

QPoint CentreOf(QObject* form, const char* component)
{
    QWidget* widget = Component(form, component);
    return widget ? CentreInWindow(widget) : QPoint(-1, -1);
}

QPoint CellOf(QObject* form, const char* grid, int col, int row)
{
    auto* g = qobject_cast<TCustomGrid*>(Component(form, grid));
    const TRect r = g ? g->CellRect(col, row) : TRect();
    // A cell of zero width is not on screen, for example scrolled away, so the result is (-1, -1).
    return r.Width() > 0 ? InWindow(g, QRect(r.Left, r.Top, r.Width(), r.Height())) : QPoint(-1, -1);
}

QList<QPoint> TabClicks(QObject* form, const char* pageControl, int index)
{
    auto* pages = qobject_cast<TsuiPageControl*>(Component(form, pageControl));
    if (!pages)
        return {};
    TsuiTabControlTopPanel* strip = pages->Strip();
    QList<QPoint> clicks;
    const auto click = [&](const TRect& r) {
        const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        clicks << strip->mapTo(strip->window(), at);
        ClickAt(strip, at);
    };
    // Clicks the right scroll button at most 8 times, here as well as in the recorded list, until
    // the tab gets a width or the scroll buttons disappear.
    for (int i = 0; i < 8 && strip->TabRect(index).Width() <= 0 && strip->ScrollButtonsShown(); ++i)
        click(strip->RightScrollButtonRect());
    if (strip->TabRect(index).Width() <= 0)
        return {};
    click(strip->TabRect(index));
    return clicks;
}

MenuPlace MenuItemPlace(QObject* form, const char* item)
{
    MenuPlace place;
    auto* bar = form->findChild<TsuiFormMenuBar*>();
    auto* f = qobject_cast<TForm*>(form);
    auto* menuItem = f ? qobject_cast<TMenuItem*>(f->FindComponent(QLatin1String(item))) : nullptr;
    if (!bar || !menuItem)
        return place;
    // The item's menu is the one of the bar's buttons whose item holds it.
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        // Only an item whose parent is one of the bar's own button items matches; an item deeper
        // in a submenu leaves place at (-1, -1).
        if (!menuItem->Parent() || menuItem->Parent() != bar->ButtonItem(i))
            continue;
        place.Button = InWindow(bar, bar->ButtonRect(i));
        // The menu has to be open for actionGeometry to give the item's place; it is hidden again
        // at once.
        bar->OpenButton(i);
        QMenu* menu = bar->OpenMenu();
        if (menu) {
            place.Item = menu->actionGeometry(menuItem->Action()).center();
            menu->hide();
        }
    }
    return place;
}

QPoint ItemInItsMenu(QObject* form, const char* item)
{
    auto* f = qobject_cast<TForm*>(form);
    auto* menuItem = f ? qobject_cast<TMenuItem*>(f->FindComponent(QLatin1String(item))) : nullptr;
    TMenuItem* parent = menuItem ? menuItem->Parent() : nullptr;
    if (!parent)
        return {-1, -1};
    // A popup menu is shown as its owner shows it: its items may change before it drops down.
    auto* popup = qobject_cast<TPopupMenu*>(menuItem->GetParentMenu());
    // An item at the top of a popup menu goes through the popup's own Popup, so its items are set
    // up as they are for the user. Any other item's submenu is simply popped up at the origin.
    if (popup && parent == popup->Items())
        popup->Popup(0, 0);
    else
        parent->SubMenu()->popup(QPoint(0, 0));
    QMenu* menu = parent->SubMenu();
    // Lets the menu lay out before its item geometry is read.
    QCoreApplication::processEvents();
    const QPoint place = menu->actionGeometry(menuItem->Action()).center();
    menu->hide();
    return place;
}

QPoint MinimiseButton(TForm* form)
{
    QCoreApplication::processEvents();
    auto* bar = form->findChild<TsuiTitleBar*>();
    if (!bar || !bar->isVisible())
        return QPoint(-1, -1);
    int index = -1;
    // If several minimise buttons are visible, the last one is kept.
    for (int i = 0; i < bar->Buttons()->Count(); ++i)
        if (bar->Button(i)->Visible() && bar->Button(i)->ButtonType() == suiMin)
            index = i;
    QRect found;
    // Asks ButtonAt about every pixel of the bar and joins the pixels that hit the button; the
    // centre of that union is the click point.
    for (int y = 0; y < bar->height(); ++y)
        for (int x = 0; x < bar->width(); ++x)
            if (bar->ButtonAt(x, y) == index)
                found |= QRect(x, y, 1, 1);
    return index < 0 || found.isEmpty() ? QPoint(-1, -1) : bar->mapTo(bar->window(), found.center());
}
