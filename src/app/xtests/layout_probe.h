#pragma once

// Where the program's own layout puts a control. The real window is laid out from its definition
// and skin; the same windows, built in this process through the program's start routine
// (offscreen, on a screen of the X display's size, from a copy of the same program folder), say
// where a control of that layout lies. A scenario so clicks a control by its name, and follows
// the layout when it changes.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QObject;
class QWidget;
class TForm;

class InProcessProgram {
public:
    explicit InProcessProgram(const QStringList& arguments = {});
    ~InProcessProgram();
    InProcessProgram(const InProcessProgram&) = delete;
    InProcessProgram& operator=(const InProcessProgram&) = delete;

    bool Started() const { return started_; }
    // Runs a command of the main window (its component clicked). Every form it shows modally is
    // put on the screen, handed to look and then cancelled; a form look opens modally in turn is
    // handed over the same way. False when the command showed no form.
    bool WhileModal(const char* command, const std::function<void(TForm*)>& look);

private:
    QTemporaryDir folder_;
    bool started_ = false;
};

// The main window's work area, where document windows show, in the main window's pixels.
QRect WorkArea();
// The component of a form by name, as a widget (null when there is none).
QWidget* Component(QObject* form, const char* name);
// The centre of a rectangle of widget (its own pixels), in the pixels of its window.
QPoint InWindow(QWidget* widget, const QRect& rect);
// The centre of a widget in the pixels of its window.
QPoint CentreInWindow(QWidget* widget);
// The centre of a named component in the pixels of its window ((-1, -1) when there is none).
QPoint CentreOf(QObject* form, const char* component);
// The centre of a cell of a named grid, in the pixels of its window ((-1, -1) when not shown).
QPoint CellOf(QObject* form, const char* grid, int col, int row);
// The clicks that choose page index of a skinned page control: on the strip's right scroll button
// as often as it takes to bring the tab into view, then on the tab, in the pixels of its window.
// They are made here too, so that the form stands as the real one will after them.
QList<QPoint> TabClicks(QObject* form, const char* pageControl, int index);

// Where a named item of a form's skinned menu bar lies: its menu's button on the bar, in the
// pixels of the form's window, and the item in the pixels of the menu that drops down.
struct MenuPlace {
    QPoint Button{-1, -1};
    QPoint Item{-1, -1};
};
MenuPlace MenuItemPlace(QObject* form, const char* item);
// Where an item of a popup menu or of a submenu lies, in the pixels of the menu that holds it when
// it drops down ((-1, -1) when there is none).
QPoint ItemInItsMenu(QObject* form, const char* item);
// The centre of the minimise button of a form's skinned title bar, in the pixels of its window
// (the main window's for a document in its work area; (-1, -1) when it has none).
QPoint MinimiseButton(TForm* form);
