#include "app/xtests/layout_probe.h"

#include "app/start/whole_program.h"
#include "app/xtests/program_session.h"
#include "framework/application.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/grids.h"
#include "framework/testing_forms.h"
#include "mainwindow/iconmain.h"
#include "platform/program_paths.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QWidget>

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
    QCoreApplication::processEvents();
    started_ = true;
}

InProcessProgram::~InProcessProgram()
{
    FreeEveryForm();
    SetProgramFolder(QString());
}

bool InProcessProgram::WhileModal(const char* command, const std::function<void(TForm*)>& look)
{
    bool shown = false;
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
    return r.Width() > 0 ? InWindow(g, QRect(r.Left, r.Top, r.Width(), r.Height())) : QPoint(-1, -1);
}
