/*
 * An owner-drawn list box that watches mouse releases on its inner QListWidget's viewport. After
 * each release it queues a step that makes the current row the only selected one. DrawItem sets
 * white brush and font colours for a selected entry before the base class draws it.
 */
#include "document/my_list_box.h"

#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/string_list.h"

#include <QEvent>
#include <QListWidget>
#include <QMetaObject>

TMyListBox::TMyListBox(QWidget* parent) : TCustomListBox(parent)
{
    SetStyle(lbOwnerDrawFixed);
    // The filter is installed only when the inner list exists at construction; without it,
    // releases go unseen.
    if (auto* list = findChild<QListWidget*>())
        list->viewport()->installEventFilter(this);
}

bool TMyListBox::eventFilter(QObject* watched, QEvent* e)
{
    // The base filter runs first and its result is returned unchanged, so the release is never
    // consumed here.
    const bool handled = TCustomListBox::eventFilter(watched, e);
    auto* list = findChild<QListWidget*>();
    if (e->type() == QEvent::MouseButtonRelease && list && watched == list->viewport())
        // After the list has handled the release itself.
        QMetaObject::invokeMethod(this, [this] { ChooseCurrentEntry(); }, Qt::QueuedConnection);
    return handled;
}

void TMyListBox::ChooseCurrentEntry()
{
    auto* list = findChild<QListWidget*>();
    if (!list)
        return;
    const int current = list->currentRow();
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    // Nothing is done when there is no current row or it is already the single selection, which
    // avoids selecting it a second time.
    if (current < 0 || (chosen.size() == 1 && list->row(chosen.front()) == current))
        return;
    // Selecting it tells the document, as a click on it does.
    list->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
}

void TMyListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    if (state & odSelected) {
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->Font()->SetColor(clWhite);
    }
    // Indexes outside the list are ignored.
    if (index >= 0 && index < Count())
        TCustomListBox::DrawItem(index, rect, state);
}

void RegisterMyListBoxClass()
{
    RegisterComponentClass<TMyListBox>("TMyListBox");
}

#include "moc_my_list_box.cpp"
