/*
 * A tree of TTreeNode objects is mirrored onto a QTreeWidget, and each node holds the Qt item that
 * shows it. Nodes own their children, while TTreeNodes owns the roots and does all creating and
 * deleting, so the node lists and the Qt item order stay in step. Text and image changes go to the
 * item at once through UpdateNode, and selection and expansion state are read from the items
 * themselves. The view's syncing_ flag is set while items are inserted or removed, so that the
 * currentItemChanged handler ignores those structural changes and fires OnChange only for real
 * selection moves.
 */
#include "framework/tree_view.h"

#include "framework/application.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/imagelist.h"

#include <QTreeWidget>
#include <functional>

// ---- TTreeNode

TTreeNode::TTreeNode(TTreeView* view, TTreeNode* parent) : view_(view), parent_(parent) {}

// Deleting a node deletes its whole subtree of nodes but no Qt items; TTreeNodes::Delete removes
// those.
TTreeNode::~TTreeNode()
{
    for (TTreeNode* c : children_)
        delete c;
}

void TTreeNode::SetText(const QString& t)
{
    text_ = t;
    // Every change is pushed to the Qt item at once.
    view_->UpdateNode(this);
}

void TTreeNode::SetImageIndex(int i)
{
    imageIndex_ = i;
    view_->UpdateNode(this);
}

TTreeNode* TTreeNode::Item(int index) const
{
    // An index out of range throws EListError.
    if (index < 0 || index >= children_.size())
        throw EListError(QString::fromLatin1(FrameworkText::ListIndexError).arg(index));
    return children_[index];
}

int TTreeNode::Index() const
{
    // Roots are siblings in the TTreeNodes root list; the result is -1 if the node is in neither
    // list.
    const QList<TTreeNode*>& list = parent_ ? parent_->children_ : view_->nodes_->roots_;
    return int(list.indexOf(const_cast<TTreeNode*>(this)));
}

int TTreeNode::Level() const
{
    int l = 0;
    // Roots are level 0, their children level 1, and so on.
    for (TTreeNode* p = parent_; p; p = p->parent_)
        ++l;
    return l;
}

// A node without a Qt item reads as collapsed, and SetExpanded does nothing for it.
bool TTreeNode::Expanded() const { return item_ && item_->isExpanded(); }
void TTreeNode::SetExpanded(bool v)
{
    if (item_)
        item_->setExpanded(v);
}

void TTreeNode::Expand(bool recurse)
{
    SetExpanded(true);
    if (recurse)
        for (TTreeNode* c : children_)
            c->Expand(true);
}

void TTreeNode::Collapse(bool recurse)
{
    SetExpanded(false);
    if (recurse)
        for (TTreeNode* c : children_)
            c->Collapse(true);
}

bool TTreeNode::Selected() const { return item_ && item_->isSelected(); }

void TTreeNode::SetSelected(bool v)
{
    // Selecting goes through the view, which makes the node's item current and so fires OnChange.
    // Deselecting only clears the item's selected flag and leaves the current item alone.
    if (v)
        view_->SetSelected(this);
    else if (item_)
        item_->setSelected(false);
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    const QList<TTreeNode*>& list = parent_ ? parent_->children_ : view_->nodes_->roots_;
    const int i = int(list.indexOf(const_cast<TTreeNode*>(this)));
    // The last sibling, or a node not found in its list, gives null.
    return i >= 0 && i + 1 < list.size() ? list[i + 1] : nullptr;
}

void TTreeNode::Delete() { view_->nodes_->Delete(this); }

void TTreeNode::DeleteChildren()
{
    // Children are deleted from the end; each Delete removes the child from this list, so the loop
    // ends when the list is empty.
    while (!children_.isEmpty())
        view_->nodes_->Delete(children_.last());
}

void TTreeNode::MakeVisible()
{
    if (item_)
        view_->tree_->scrollToItem(item_);
}

// ---- TTreeNodes

TTreeNodes::~TTreeNodes()
{
    for (TTreeNode* n : roots_)
        delete n;
}

int TTreeNodes::Count() const
{
    int n = 0;
    // Counts every node in the tree, roots and all their descendants, not just the top level.
    std::function<void(const QList<TTreeNode*>&)> count = [&](const QList<TTreeNode*>& list) {
        for (TTreeNode* c : list) {
            ++n;
            count(c->children_);
        }
    };
    count(roots_);
    return n;
}

// Indexes run in depth-first preorder over the whole tree. Example: root A with children A1 and
// A2, then root B, gives 0=A, 1=A1, 2=A2, 3=B. An index with no node throws EListError.
TTreeNode* TTreeNodes::Item(int index) const
{
    int n = 0;
    TTreeNode* found = nullptr;
    std::function<void(const QList<TTreeNode*>&)> walk = [&](const QList<TTreeNode*>& list) {
        for (TTreeNode* c : list) {
            // Stops the remaining siblings once a deeper call has found the node.
            if (found)
                return;
            if (n++ == index) {
                found = c;
                return;
            }
            walk(c->children_);
        }
    };
    walk(roots_);
    if (!found)
        throw EListError(QString::fromLatin1(FrameworkText::ListIndexError).arg(index));
    return found;
}

TTreeNode* TTreeNodes::Create(TTreeNode* parent, int index, const QString& text, void* data)
{
    auto* node = new TTreeNode(view_, parent);
    node->text_ = text;
    node->data_ = data;
    QList<TTreeNode*>& list = parent ? parent->children_ : roots_;
    // A negative index inserts first and one too large inserts last. Both lists use the same
    // index, so node order and item order match.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(index, node);
    node->item_ = new QTreeWidgetItem;
    // Any currentItemChanged raised while the item is inserted is ignored by the view's handler.
    view_->syncing_ = true;
    if (parent)
        parent->item_->insertChild(index, node->item_);
    else
        view_->tree_->insertTopLevelItem(index, node->item_);
    view_->syncing_ = false;
    // text_ was set directly, so the item gets its text and icon only here, after it is in the
    // tree.
    view_->UpdateNode(node);
    return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const QString& text) { return AddObject(sibling, text, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const QString& text, void* data)
{
    // Add appends after the last sibling of the given node; a null sibling makes a new last root.
    TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
    return Create(parent, parent ? parent->Count() : int(roots_.size()), text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const QString& text) { return AddChildObject(parent, text, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const QString& text, void* data)
{
    return Create(parent, parent ? parent->Count() : int(roots_.size()), text, data);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const QString& text)
{
    if (!sibling)
        return Add(nullptr, text);
    // The new node takes the sibling's index, which puts it just before the sibling.
    return Create(sibling->parent_, sibling->Index(), text, nullptr);
}

void TTreeNodes::Delete(TTreeNode* node)
{
    if (!node)
        return;
    // The node leaves its owner's list first, so Index and sibling walks no longer see it.
    QList<TTreeNode*>& list = node->parent_ ? node->parent_->children_ : roots_;
    list.removeAll(node);
    view_->syncing_ = true;
    // Deleting the Qt item deletes its children's items too; the nodes forget theirs first.
    std::function<void(TTreeNode*)> forget = [&](TTreeNode* n) {
        for (TTreeNode* c : n->children_) {
            forget(c);
            c->item_ = nullptr;
        }
    };
    forget(node);
    delete node->item_;
    node->item_ = nullptr;
    view_->syncing_ = false;
    // Deleting the node frees its child nodes through its destructor.
    delete node;
}

void TTreeNodes::Clear()
{
    BeginUpdate();
    // Painting is switched off for the whole clear and switched back on once it ends.
    while (!roots_.isEmpty())
        Delete(roots_.last());
    EndUpdate();
}

// setUpdatesEnabled is a plain switch, not a count: with nested pairs, the first EndUpdate turns
// painting back on.
void TTreeNodes::BeginUpdate() { view_->tree_->setUpdatesEnabled(false); }
void TTreeNodes::EndUpdate() { view_->tree_->setUpdatesEnabled(true); }

// ---- TTreeView

TTreeView::TTreeView(QWidget* parent) : TWinControl(parent), tree_(new QTreeWidget), nodes_(new TTreeNodes(this))
{
    // A single column with no header, which makes it a plain tree.
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    SetInnerWidget(tree_);
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentFont(true);
    SetColor(clWindow);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (syncing_)
            return;
        TTreeNode* node = NodeOf(now);
        // The node passed is the new current item's node, or null when nothing is current.
        Fire(OnChange, this, node);
    });
    connect(tree_, &QTreeWidget::itemClicked, this, [this] { RunGuarded([this] { Click(); }, this); });
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents));
}

TTreeView::~TTreeView()
{
    // Setting syncing_ before the nodes go keeps item deletions during teardown from firing
    // OnChange.
    syncing_ = true;
    nodes_.reset();
}

// A depth-first search over all nodes comparing item pointers, so its cost grows with the tree; a
// null item or one from no node gives null.
TTreeNode* TTreeView::NodeOf(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    TTreeNode* found = nullptr;
    std::function<void(const QList<TTreeNode*>&)> walk = [&](const QList<TTreeNode*>& list) {
        for (TTreeNode* c : list) {
            if (found)
                return;
            if (c->item_ == item) {
                found = c;
                return;
            }
            walk(c->children_);
        }
    };
    walk(nodes_->roots_);
    return found;
}

void TTreeView::UpdateNode(TTreeNode* node)
{
    if (!node->item_)
        return;
    node->item_->setText(0, node->text_);
    auto list = qobject_cast<TImageList*>(images_);
    // An icon is shown only when an image list is set and the index lies within it; otherwise the
    // icon is cleared.
    if (list && node->imageIndex_ >= 0 && node->imageIndex_ < list->Count())
        node->item_->setIcon(0, QIcon(QPixmap::fromImage(list->Image(node->imageIndex_))));
    else
        node->item_->setIcon(0, QIcon());
}

TTreeNode* TTreeView::Selected() const { return NodeOf(tree_->currentItem()); }

void TTreeView::SetSelected(TTreeNode* node)
{
    tree_->setCurrentItem(node ? node->item_ : nullptr);
}

void TTreeView::SetShowRoot(bool v)
{
    showRoot_ = v;
    tree_->setRootIsDecorated(v);
}

int TTreeView::Indent() const { return tree_->indentation(); }
void TTreeView::SetIndent(int v) { tree_->setIndentation(v); }
TImageList* TTreeView::Images() const { return qobject_cast<TImageList*>(images_); }

void TTreeView::SetImages(TImageList* list)
{
    images_ = list;
    // The icon size follows the list's image size; a null list leaves the icon size as it was.
    if (list)
        tree_->setIconSize(QSize(list->Width(), list->Height()));
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const
{
    // The point comes in control coordinates and is mapped into the viewport, which is where
    // QTreeWidget::itemAt looks; empty space gives null.
    return NodeOf(tree_->itemAt(tree_->viewport()->mapFrom(this, QPoint(x, y))));
}

void TTreeView::FullExpand() { tree_->expandAll(); }
void TTreeView::FullCollapse() { tree_->collapseAll(); }

bool TTreeView::BindEvent(const QString& name, const TMethodRef& h)
{
    // OnChange handlers take the sender and the new current node.
    return BindEventTo(name, "OnChange", OnChange, h, "TObject*,TTreeNode*") || TWinControl::BindEvent(name, h);
}

bool TTreeView::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("Images"), Qt::CaseInsensitive) == 0) {
        reader.ResolveReference(value, this, [this](QObject* t) {
            auto list = qobject_cast<TImageList*>(t);
            if (list)
                SetImages(list);
            return list != nullptr;
        });
        return true;
    }
    return TWinControl::ReadDefinitionProperty(name, value, reader);
}

#include "moc_tree_view.cpp"
