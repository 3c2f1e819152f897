/*
 * Keeps framework ownership between QObjects in tables held for the whole process, apart from Qt's
 * parent tree. Owned maps each owner to its components in insertion order, and OwnerOf maps each
 * component back to its owner. Watch ties each side's destroyed signal to clean-up, so both tables
 * forget an object as soon as it dies. Owners that implement TFreeNotify get opInsert and opRemove
 * notices, and TComponent passes them on to its other components. The file also finds published Qt
 * properties by name, ignoring case when no exact match exists, and by "Component.Property" paths.
 */
#include "framework/component.h"

#include "framework/exceptions.h"

#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>

namespace {

struct OwnerEntry {
    QList<QObject*> components;
    // Set while DestroyComponents empties this list, so detaching each component does not notify
    // the dying owner.
    bool destroying = false;
};

// Ownership tables. Entries are removed as soon as either side is destroyed, so a pointer found
// here is always alive.
QHash<const QObject*, OwnerEntry>& Owned()
{
    static QHash<const QObject*, OwnerEntry> table;
    return table;
}

QHash<const QObject*, QObject*>& OwnerOf()
{
    static QHash<const QObject*, QObject*> table;
    return table;
}

QSet<const QObject*>& Watched()
{
    static QSet<const QObject*> set;
    return set;
}

void Notify(QObject* target, QObject* component, TOperation op)
{
    // Objects that do not implement TFreeNotify get no notice.
    if (auto n = dynamic_cast<TFreeNotify*>(target))
        n->Notification(component, op);
}

// Takes component out of its owner's list; tells the owner unless the owner is going away.
void Detach(QObject* component, bool notify)
{
    // A component with no owner entry is not owned, so there is nothing to detach.
    auto it = OwnerOf().find(component);
    if (it == OwnerOf().end())
        return;
    QObject* owner = it.value();
    OwnerOf().erase(it);
    auto entry = Owned().find(owner);
    // The owner's entry can already be gone. Only the back link is dropped then.
    if (entry == Owned().end())
        return;
    entry->components.removeOne(component);
    if (notify && !entry->destroying)
        Notify(owner, component, opRemove);
}

void OwnerGone(QObject* owner)
{
    // Reached for an owner whose destroyed signal fires while it still owns components. Its
    // components are deleted before the entry is removed.
    DestroyComponents(owner);
    Owned().remove(owner);
}

void Watch(QObject* object)
{
    // Each object is connected only once, however many ownerships it takes part in.
    if (Watched().contains(object))
        return;
    Watched().insert(object);
    // Whichever side of an ownership goes first, the tables forget it at once.
    QObject::connect(object, &QObject::destroyed, [object] {
        Watched().remove(object);
        Detach(object, true);
        if (Owned().contains(object))
            OwnerGone(object);
    });
}

} // namespace

// --- ownership ---------------------------------------------------------------------------------

void InsertComponent(QObject* owner, QObject* component)
{
    // A null component or self-ownership is ignored. Inserting into the current owner again is a
    // no-op and sends no second opInsert.
    if (!component || owner == component)
        return;
    if (OwnerOf().value(component) == owner)
        return;
    // A component moves from its old owner, which gets opRemove. A null owner only detaches it.
    RemoveComponent(ComponentOwner(component), component);
    if (!owner)
        return;
    Watch(owner);
    Watch(component);
    Owned()[owner].components.append(component);
    OwnerOf().insert(component, owner);
    // The insert notice comes after both tables are updated, so the owner already finds the
    // component in its list.
    Notify(owner, component, opInsert);
}

void RemoveComponent(QObject* owner, QObject* component)
{
    // Removal happens only when owner really owns component. A mismatched pair is ignored.
    if (owner && component && OwnerOf().value(component) == owner)
        Detach(component, true);
}

QObject* ComponentOwner(const QObject* component)
{
    return OwnerOf().value(component);
}

int ComponentCount(const QObject* owner)
{
    auto it = Owned().constFind(owner);
    return it == Owned().constEnd() ? 0 : int(it->components.size());
}

QObject* ComponentAt(const QObject* owner, int index)
{
    auto it = Owned().constFind(owner);
    if (it == Owned().constEnd() || index < 0 || index >= it->components.size())
        return nullptr;
    return it->components.at(index);
}

QList<QObject*> OwnedComponents(const QObject* owner)
{
    // Returns a copy, so callers can walk it while the real list changes. An unknown owner gives
    // an empty list.
    return Owned().value(owner).components;
}

QObject* FindComponent(const QObject* owner, const QString& name)
{
    // An empty name never matches, even among unnamed components. Otherwise the first component
    // whose name matches without regard to case is returned.
    if (name.isEmpty())
        return nullptr;
    auto it = Owned().constFind(owner);
    if (it == Owned().constEnd())
        return nullptr;
    for (QObject* c : it->components)
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void DestroyComponents(QObject* owner)
{
    auto it = Owned().find(owner);
    if (it == Owned().end())
        return;
    it->destroying = true;
    for (;;) {
        // The entry is looked up again on each pass, because deleting a component can change the
        // table and invalidate the earlier iterator.
        it = Owned().find(owner);
        if (it == Owned().end() || it->components.isEmpty())
            break;
        // Components are deleted from last to first. Each one is detached without notice, since
        // the owner is going away.
        QObject* c = it->components.last();
        Detach(c, false);
        // A component still parented inside the owner would go with it anyway; deleting it now
        // keeps the framework's order (last owned first) for every component.
        delete c;
    }
}

bool IsValidIdent(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Only ASCII letters, underscore and digits are allowed, and a digit may not come first.
    // Example: "_a1" is valid, while "1a" and "é" are not.
    for (int i = 0; i < name.size(); ++i) {
        const ushort c = name[i].unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}

void SetComponentName(QObject* component, const QString& name)
{
    if (component->objectName() == name)
        return;
    // An empty name clears the name and skips the identifier check. It also never collides,
    // because FindComponent returns null for it.
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EComponentError(QString::fromLatin1(FrameworkText::InvalidName).arg(name));
    if (QObject* owner = ComponentOwner(component)) {
        QObject* other = FindComponent(owner, name);
        // A duplicate is a sibling under the same owner whose name differs only in case, for
        // example "Button1" against "button1".
        if (other && other != component)
            throw EComponentError(QString::fromLatin1(FrameworkText::DuplicateName).arg(name));
    }
    component->setObjectName(name);
}

// --- TComponent --------------------------------------------------------------------------------

TComponent::TComponent(QObject* AOwner) : QObject(AOwner)
{
    // Registers with the framework owner, which here is also the Qt parent.
    InsertComponent(AOwner, this);
}

TComponent::~TComponent()
{
    // Marked as destroying first, so the notices raised while its own components die are not
    // passed on.
    state_ |= csDestroying;
    DestroyComponents(this);
    Owned().remove(this);
    // Tell the owner while this object is still a component.
    Detach(this, true);
}

void TComponent::SetName(const QString& name)
{
    SetComponentName(this, name);
}

QObject* TComponent::Owner() const
{
    return ComponentOwner(this);
}

int TComponent::ComponentCount() const
{
    return ::ComponentCount(this);
}

QObject* TComponent::Components(int index) const
{
    return ComponentAt(this, index);
}

QObject* TComponent::FindComponent(const QString& name) const
{
    return ::FindComponent(this, name);
}

void TComponent::FreeNotification(QObject* AComponent)
{
    // A null object, this object itself, or an object already watched is ignored, so each object
    // has one connection.
    if (!AComponent || AComponent == this || watched_.contains(AComponent))
        return;
    watched_.append(AComponent);
    // Using this as the context ends the connection when this component dies first.
    connect(AComponent, &QObject::destroyed, this, [this, AComponent] {
        watched_.removeOne(AComponent);
        Notification(AComponent, opRemove);
    });
}

void TComponent::RemoveFreeNotification(QObject* AComponent)
{
    // The connection is broken only for an object that was watched.
    if (watched_.removeOne(AComponent))
        disconnect(AComponent, &QObject::destroyed, this, nullptr);
}

void TComponent::EndLoading()
{
    // The loading flags are cleared before Loaded, so Loaded and anything it calls see loading as
    // finished.
    state_ &= ~(csLoading | csReading);
    Loaded();
}

void TComponent::Loaded()
{
}

void TComponent::Notification(QObject* AComponent, TOperation Operation)
{
    // An object being removed leaves the watch list either way. Passing the notice on to the other
    // owned components stops while this owner is being destroyed.
    if (Operation == opRemove)
        RemoveFreeNotification(AComponent);
    if (state_ & csDestroying)
        return;
    // The component named in the notice is skipped, so it is never told about itself.
    for (QObject* c : OwnedComponents(this))
        if (c != AComponent)
            Notify(c, AComponent, Operation);
}

// --- published properties ----------------------------------------------------------------------

int FindPublishedProperty(const QObject* object, const QString& name)
{
    if (!object || name.isEmpty())
        return -1;
    const QMetaObject* mo = object->metaObject();
    const QByteArray latin = name.toLatin1();
    // The exact name is tried first. The case-insensitive scan then covers inherited properties
    // too, and returns an index that counts from the first class.
    const int exact = mo->indexOfProperty(latin.constData());
    if (exact >= 0)
        return exact;
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QString::fromLatin1(mo->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool GetPublishedProperty(const QObject* object, const QString& name, QVariant* value)
{
    const int i = FindPublishedProperty(object, name);
    if (i < 0)
        return false;
    const QMetaProperty p = object->metaObject()->property(i);
    if (!p.isReadable())
        return false;
    if (value)
        *value = p.read(object);
    return true;
}

bool SetPublishedProperty(QObject* object, const QString& name, const QVariant& value)
{
    const int i = FindPublishedProperty(object, name);
    if (i < 0)
        return false;
    const QMetaProperty p = object->metaObject()->property(i);
    if (!p.isWritable())
        return false;
    QVariant v = value;
    // The value is converted to the property's type unless the property is an enumeration or a
    // QVariant. A conversion that fails makes the call return false without writing.
    if (v.metaType() != p.metaType() && !p.metaType().flags().testFlag(QMetaType::IsEnumeration)
        && p.metaType().id() != QMetaType::QVariant && !v.convert(p.metaType()))
        return false;
    return p.write(object, v);
}

namespace {

// Splits "Component.Property"; the object is root itself for a path without ".".
QObject* ResolvePath(const QObject* root, const QString& path, QString* property)
{
    // Only the first dot splits the path, and the component is looked up only among root's own
    // components. Example: "Edit1.Font.Size" looks up "Font.Size" as one property of Edit1. A
    // missing component gives null.
    const int dot = int(path.indexOf(QLatin1Char('.')));
    if (dot < 0) {
        *property = path;
        return const_cast<QObject*>(root);
    }
    *property = path.mid(dot + 1);
    return FindComponent(root, path.left(dot));
}

} // namespace

bool GetPropertyByPath(const QObject* root, const QString& path, QVariant* value)
{
    QString property;
    QObject* target = ResolvePath(root, path, &property);
    return target && GetPublishedProperty(target, property, value);
}

bool SetPropertyByPath(QObject* root, const QString& path, const QVariant& value)
{
    QString property;
    QObject* target = ResolvePath(root, path, &property);
    return target && SetPublishedProperty(target, property, value);
}

#include "moc_component.cpp"
