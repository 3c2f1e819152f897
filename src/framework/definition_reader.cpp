/*
 * Builds a form from a parsed definition tree by creating components by registered class name,
 * setting their properties and wiring event handlers, with every name compared case-insensitively.
 * A process-wide registry maps lower-case class names to factories, "class.property" keys to
 * custom property readers, and identifiers to integers, and the framework's own entries are
 * registered on the first lookup. ReadRoot drives a load: properties and children are read
 * recursively, references to components are queued as fixups and resolved once all objects exist,
 * published component fields are bound, and then each created object gets its end-of-loading call
 * before the form's Loaded. Every failure throws EReadError naming the object, property and
 * definition line being read.
 */
#include "framework/definition_reader.h"

#include "framework/controls.h"
#include "framework/definition_target.h"
#include "framework/exceptions.h"
#include "framework/forms.h"
#include "framework/graphics.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMetaProperty>

void RegisterFrameworkClasses(); // framework_classes.cpp

namespace {

struct ClassRegistry {
    QHash<QString, TComponentFactory> classes; // keyed by lower-case name
    QHash<QString, TPropertyReader> propertyReaders; // "class.property", lower case
    QHash<QString, qint64> idents;             // keyed by lower-case name
    // Set before registering, so lookups made during RegisterFrameworkClasses return without
    // registering a second time.
    bool frameworkDone = false;
};

ClassRegistry& TheClassRegistry()
{
    // A function-local static is built on first use, so registrations made from other static
    // initialisers do not depend on initialisation order.
    static ClassRegistry r;
    return r;
}

void EnsureFrameworkClasses()
{
    ClassRegistry& r = TheClassRegistry();
    if (r.frameworkDone)
        return;
    r.frameworkDone = true;
    RegisterFrameworkClasses();
}

} // namespace

void RegisterComponentClass(const QString& className, TComponentFactory factory)
{
    // Registering the same name again, in any case, replaces the earlier factory.
    TheClassRegistry().classes.insert(className.toLower(), std::move(factory));
}

bool IsComponentClassRegistered(const QString& className)
{
    EnsureFrameworkClasses();
    return TheClassRegistry().classes.contains(className.toLower());
}

QObject* CreateComponentByClassName(const QString& className)
{
    EnsureFrameworkClasses();
    auto it = TheClassRegistry().classes.constFind(className.toLower());
    if (it == TheClassRegistry().classes.constEnd())
        return nullptr;
    // An unknown name gives null, which ReadObject reports as a missing class.
    return (*it)();
}

void RegisterPropertyReader(const QMetaObject* cls, const QString& name, TPropertyReader reader)
{
    // The key uses the exact class given, lower-cased. FindPropertyReader walks base classes, so a
    // reader registered for a base applies to every subclass.
    TheClassRegistry().propertyReaders.insert(QString::fromLatin1(cls->className()).toLower() + QLatin1Char('.') + name.toLower(),
                                         std::move(reader));
}

namespace {

const TPropertyReader* FindPropertyReader(const QMetaObject* mo, const QString& name)
{
    EnsureFrameworkClasses();
    // Walks from the most derived class upward, so a subclass's reader takes precedence over its
    // base's.
    for (; mo; mo = mo->superClass()) {
        auto it = TheClassRegistry().propertyReaders.constFind(QString::fromLatin1(mo->className()).toLower() + QLatin1Char('.') + name.toLower());
        if (it != TheClassRegistry().propertyReaders.constEnd())
            return &*it;
    }
    return nullptr;
}

} // namespace

void RegisterIntegerIdents(std::initializer_list<std::pair<const char*, qint64>> idents)
{
    // A repeated name, ignoring case, keeps the last value.
    for (const auto& [name, value] : idents)
        TheClassRegistry().idents.insert(QString::fromLatin1(name).toLower(), value);
}

bool IdentToInteger(const QString& ident, qint64& value)
{
    EnsureFrameworkClasses();
    auto it = TheClassRegistry().idents.constFind(ident.toLower());
    if (it == TheClassRegistry().idents.constEnd())
        return false;
    value = *it;
    return true;
}

QStringList DefinitionResources()
{
    QStringList out;
    // Gathers every .wdf file in the compiled-in resources from all subdirectories, sorted by path
    // so the order is stable.
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.wdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// ---------------------------------------------------------------------------------------------

TDefinitionReader::TDefinitionReader(TForm* root) : root_(root) {}
TDefinitionReader::~TDefinitionReader() = default;

void TDefinitionReader::Error(const QString& what) const
{
    QString where = contextObject_;
    if (!contextProperty_.isEmpty())
        where += QLatin1Char('.') + contextProperty_;
    throw EReadError(QStringLiteral("Error reading %1 (line %2): %3").arg(where).arg(contextLine_).arg(what));
}

void TDefinitionReader::ReadRoot(const TDefObject& def)
{
    contextObject_ = def.Name.isEmpty() ? def.ClassName : def.Name;
    contextLine_ = def.Line;
    // The root already exists and is not created; only its name comes from the definition.
    if (!def.Name.isEmpty())
        root_->setObjectName(def.Name);
    for (const TDefProperty& p : def.Properties)
        ReadProperty(root_, p);
    for (const TDefObject& child : def.Children)
        ReadObject(child, root_);
    // Fixups run after every object exists, so a reference may name a component defined later in
    // the file.
    ResolveFixups();
    BindFields();
    // Loaded runs while the form still counts as being built, so no handler fires from it.
    for (const QPointer<QObject>& o : created_) {
        // An object may have been deleted during loading; QPointer lets it be skipped.
        if (!o)
            continue;
        // Components close the BeginLoading started in ReadObject. Other objects get Loaded() only
        // if their class declares that method.
        if (auto comp = qobject_cast<TComponent*>(o))
            comp->EndLoading();
        else if (o->metaObject()->indexOfMethod("Loaded()") >= 0)
            QMetaObject::invokeMethod(o, "Loaded", Qt::DirectConnection);
    }
    root_->Loaded();
}

QObject* TDefinitionReader::ReadObject(const TDefObject& def, QObject* parent)
{
    contextObject_ = def.Name.isEmpty() ? def.ClassName : def.Name;
    contextProperty_.clear();
    contextLine_ = def.Line;
    QObject* obj = nullptr;
    // An inherited entry applies properties and children to a component the form already has;
    // nothing is created.
    if (def.Inherited) {
        obj = root_->FindComponent(def.Name);
        if (!obj)
            Error(QStringLiteral("Ancestor component %1 not found").arg(def.Name));
    } else {
        // A new named object must not clash with an existing component name.
        if (!def.Name.isEmpty() && root_->FindComponent(def.Name))
            Error(QStringLiteral("A component named %1 already exists").arg(def.Name));
        obj = CreateComponentByClassName(def.ClassName);
        if (!obj)
            Error(QStringLiteral("Class %1 not found").arg(def.ClassName));
        // Loading starts before any property is set, so the component can tell definition values
        // from normal changes until EndLoading.
        if (auto comp = qobject_cast<TComponent*>(obj))
            comp->BeginLoading();
        obj->setObjectName(def.Name);
        InsertComponent(root_, obj);
        auto* target = dynamic_cast<TDefinitionTarget*>(parent);
        // A parent implementing TDefinitionTarget may take the child itself. Otherwise controls
        // need a windowed parent, and other objects become plain QObject children.
        if (!(target && target->InsertDefinitionChild(obj))) {
            if (auto c = qobject_cast<TControl*>(obj)) {
                auto pw = qobject_cast<TWinControl*>(parent);
                if (!pw) {
                    delete obj;
                    Error(QStringLiteral("Control %1 has no parent window").arg(def.Name));
                }
                c->SetParent(pw);
            } else {
                obj->setParent(parent);
            }
        }
        // Only newly created objects get the end-of-loading pass in ReadRoot.
        created_.push_back(obj);
    }
    // Properties are read after the object is placed, so property writes see its parent.
    for (const TDefProperty& p : def.Properties)
        ReadProperty(obj, p);
    for (const TDefObject& child : def.Children)
        ReadObject(child, obj);
    return obj;
}

void TDefinitionReader::ReadProperties(QObject* target, const std::vector<TDefProperty>& properties)
{
    // Restores the object context afterwards, so later errors still name the object being read
    // whatever the nested reads changed.
    const QString saveObject = contextObject_;
    for (const TDefProperty& p : properties)
        ReadProperty(target, p);
    contextObject_ = saveObject;
    contextProperty_.clear();
}

namespace {

int FindPropertyIndex(const QMetaObject* mo, const QString& name)
{
    // Tries an exact match first, then a case-insensitive scan, so "caption" finds "Caption".
    const QByteArray n = name.toLatin1();
    int i = mo->indexOfProperty(n.constData());
    if (i >= 0)
        return i;
    for (int k = 0; k < mo->propertyCount(); ++k)
        if (QString::fromLatin1(mo->property(k).name()).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

int FindMethodIndex(const QMetaObject* mo, const QString& name)
{
    // The most derived class wins, as its handler is the one the window means.
    for (int k = mo->methodCount() - 1; k >= 0; --k)
        if (QString::fromLatin1(mo->method(k).name()).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

bool IsEventName(const QString& name)
{
    // An event name is "On" followed by an upper-case letter, with no dot. OnClick qualifies, but
    // Online and Font.OnChange do not.
    return name.size() > 2 && name.startsWith(QLatin1String("On")) && name[2].isUpper() && !name.contains(QLatin1Char('.'));
}

} // namespace

void TDefinitionReader::ReadProperty(QObject* target, const TDefProperty& p)
{
    contextProperty_ = p.Name;
    contextLine_ = p.Line;
    auto* dt = dynamic_cast<TDefinitionTarget*>(target);
    // The identifier names a method of the form's own class, not the target's. The target binds it
    // through BindEvent, and a target that is not a TDefinitionTarget cannot take events.
    if (IsEventName(p.Name) && p.Value.Kind == TDefValue::vkIdent) {
        const int idx = FindMethodIndex(root_->metaObject(), p.Value.Str);
        if (idx < 0)
            Error(QStringLiteral("Method %1 not found in %2").arg(p.Value.Str, QString::fromLatin1(root_->metaObject()->className())));
        try {
            if (!dt || !dt->BindEvent(p.Name, TMethodRef(root_, idx)))
                Error(QStringLiteral("Property %1 does not exist").arg(p.Name));
        } catch (const EReadError& e) {
            // An error that already carries context is rethrown unchanged. A bare message from
            // BindEvent is wrapped with the current object, property and line.
            if (e.Message().startsWith(QLatin1String("Error reading")))
                throw;
            Error(e.Message());
        }
        return;
    }
    const QMetaObject* mo = target->metaObject();
    // Resolution order is a registered reader, then a writable Qt property for plain names, then
    // the target's own handler, then a dotted path into a sub-object.
    if (const TPropertyReader* pr = FindPropertyReader(mo, p.Name)) {
        (*pr)(target, p.Value, *this);
        return;
    }
    if (!p.Name.contains(QLatin1Char('.'))) {
        const int idx = FindPropertyIndex(mo, p.Name);
        if (idx >= 0 && mo->property(idx).isWritable()) {
            WriteQtProperty(target, idx, p);
            return;
        }
    }
    if (dt && dt->ReadDefinitionProperty(p.Name, p.Value, *this))
        return;
    if (const qsizetype dot = p.Name.indexOf(QLatin1Char('.')); dot > 0) {
        // A path through a sub-object published as a QObject pointer (Constraints, ...).
        const int idx = FindPropertyIndex(mo, p.Name.left(dot));
        if (idx >= 0) {
            // Reads the sub-object and recurses with the rest of the path, so Constraints.MaxWidth
            // sets MaxWidth on the Constraints object. The full name is restored for later errors.
            QObject* sub = mo->property(idx).read(target).value<QObject*>();
            if (sub) {
                TDefProperty rest = p;
                rest.Name = p.Name.mid(dot + 1);
                ReadProperty(sub, rest);
                contextProperty_ = p.Name;
                return;
            }
        }
    }
    Error(QStringLiteral("Property %1 does not exist").arg(p.Name));
}

void TDefinitionReader::WriteQtProperty(QObject* target, int index, const TDefProperty& p)
{
    const QMetaProperty mp = target->metaObject()->property(index);
    const TDefValue& v = p.Value;
    QVariant var;
    // Enum keys match case-insensitively. Flags take a set of keys ORed together, a plain enum
    // takes one identifier, and either accepts a raw integer.
    if (mp.isEnumType()) {
        const QMetaEnum e = mp.enumerator();
        int value = 0;
        auto keyValue = [&](const QString& key) {
            for (int k = 0; k < e.keyCount(); ++k)
                if (QString::fromLatin1(e.key(k)).compare(key, Qt::CaseInsensitive) == 0)
                    return e.value(k);
            Error(QStringLiteral("Invalid property value %1").arg(key));
        };
        if (mp.isFlagType() && v.Kind == TDefValue::vkSet) {
            for (const QString& item : v.SetItems)
                value |= keyValue(item);
        } else if (!mp.isFlagType() && v.Kind == TDefValue::vkIdent) {
            value = keyValue(v.Str);
        } else if (v.Kind == TDefValue::vkInteger) {
            value = int(v.Int);
        } else {
            Error(QStringLiteral("Invalid property value"));
        }
        // Wraps the int as a variant of the property's own enum type so the write below accepts
        // it.
        var = QVariant(mp.metaType(), &value);
    } else {
        const QMetaType t = mp.metaType();
        switch (t.id()) {
        case QMetaType::Bool:
            var = BoolValue(v);
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
            // All signed kinds go through qint64, and the convert below narrows the value to the
            // property's exact type.
            var = QVariant::fromValue(IntegerValue(v));
            break;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // The integer is cast to quint64 and then converted to the property's unsigned type.
            var = QVariant::fromValue(quint64(IntegerValue(v)));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            var = FloatValue(v);
            break;
        case QMetaType::QString:
            var = StringValue(v);
            break;
        case QMetaType::QStringList:
            var = StringListValue(v);
            break;
        default:
            // The target object may not exist yet, so the write is queued and done in
            // ResolveFixups, where the found object must inherit the property's class.
            if (t.flags() & QMetaType::PointerToQObject) {
                const QMetaObject* wanted = t.metaObject();
                // QPointer lets the queued write be skipped if the target is deleted before fixups
                // run.
                QPointer<QObject> tgt(target);
                ResolveReference(v, target, [tgt, mp, wanted](QObject* found) {
                    if (!tgt || (wanted && !found->metaObject()->inherits(wanted)))
                        return false;
                    QVariant ref(mp.metaType(), &found);
                    return mp.write(tgt, ref);
                });
                return;
            }
            Error(QStringLiteral("Invalid property value"));
        }
        // A failed conversion to the property's type is reported as an invalid value.
        if (!var.convert(t))
            Error(QStringLiteral("Invalid property value"));
    }
    if (!mp.write(target, var))
        Error(QStringLiteral("Invalid property value"));
}

qint64 TDefinitionReader::IntegerValue(const TDefValue& v) const
{
    if (v.Kind == TDefValue::vkInteger)
        return v.Int;
    qint64 value = 0;
    // Identifiers registered with RegisterIntegerIdents stand in where a number is expected.
    if (v.Kind == TDefValue::vkIdent && IdentToInteger(v.Str, value))
        return value;
    Error(QStringLiteral("Invalid property value %1").arg(v.ToText()));
}

double TDefinitionReader::FloatValue(const TDefValue& v) const
{
    if (v.Kind == TDefValue::vkFloat)
        return v.Float;
    if (v.Kind == TDefValue::vkInteger)
        return double(v.Int);
    Error(QStringLiteral("Invalid property value %1").arg(v.ToText()));
}

QString TDefinitionReader::StringValue(const TDefValue& v) const
{
    if (v.Kind == TDefValue::vkString)
        return v.Str;
    Error(QStringLiteral("String expected"));
}

bool TDefinitionReader::BoolValue(const TDefValue& v) const
{
    if (v.IsIdent("True"))
        return true;
    if (v.IsIdent("False"))
        return false;
    // Besides True and False, only 0 and 1 are accepted, so 2 is an error.
    if (v.Kind == TDefValue::vkInteger && (v.Int == 0 || v.Int == 1))
        return v.Int == 1;
    Error(QStringLiteral("Invalid property value %1").arg(v.ToText()));
}

QStringList TDefinitionReader::StringListValue(const TDefValue& v) const
{
    if (v.Kind != TDefValue::vkList)
        Error(QStringLiteral("List expected"));
    QStringList out;
    // Each item must be a string; one non-string item fails the whole list.
    for (const TDefValue& item : v.Items)
        out << StringValue(item);
    return out;
}

void TDefinitionReader::ResolveReference(const TDefValue& v, QObject* from, std::function<bool(QObject*)> apply)
{
    if (v.Kind != TDefValue::vkIdent)
        Error(QStringLiteral("Identifier expected"));
    // nil leaves the property unchanged, and no fixup is queued.
    if (v.IsIdent("nil"))
        return;
    // The context is captured now because ResolveFixups runs later, after the reader has moved on
    // to other objects.
    fixups_.push_back({from, v.Str, contextObject_ + QLatin1Char('.') + contextProperty_, contextLine_, std::move(apply)});
}

void TDefinitionReader::ResolveFixups()
{
    for (Fixup& f : fixups_) {
        // Restores the saved context so errors name the property that made the reference.
        contextObject_ = f.property.section(QLatin1Char('.'), 0, 0);
        contextProperty_ = f.property.section(QLatin1Char('.'), 1);
        contextLine_ = f.line;
        // The referring object was deleted during loading, so its reference is dropped.
        if (!f.from)
            continue;
        // "Form.Component" names a component of this window; other windows are not reachable
        // while one is built.
        QString name = f.name;
        // A qualified name "Form1.Button1" must name this form; Button1 is then looked up in it.
        if (name.contains(QLatin1Char('.'))) {
            const QString owner = name.section(QLatin1Char('.'), 0, 0);
            if (owner.compare(root_->objectName(), Qt::CaseInsensitive) != 0)
                Error(QStringLiteral("Unresolved reference to %1").arg(name));
            name = name.section(QLatin1Char('.'), 1);
        }
        // The form's own name refers to the form itself; any other name must be one of its
        // components.
        QObject* found = name.compare(root_->objectName(), Qt::CaseInsensitive) == 0 ? root_ : root_->FindComponent(name);
        if (!found)
            Error(QStringLiteral("Unresolved reference to %1").arg(name));
        // apply reports false when the found object's class does not fit the property or the write
        // fails.
        if (!f.apply(found))
            Error(QStringLiteral("Invalid property value %1").arg(name));
    }
    fixups_.clear();
}

void TDefinitionReader::BindFields()
{
    // Published fields: a window class may declare `Q_PROPERTY(TButton* Button1 MEMBER Button1)`
    // and gets the component of that name.
    const QMetaObject* mo = root_->metaObject();
    // Starts after TForm's own properties, so only properties declared by the form's subclasses
    // are bound.
    for (int k = TForm::staticMetaObject.propertyCount(); k < mo->propertyCount(); ++k) {
        const QMetaProperty mp = mo->property(k);
        if (!(mp.metaType().flags() & QMetaType::PointerToQObject) || !mp.isWritable())
            continue;
        QObject* found = root_->FindComponent(QString::fromLatin1(mp.name()));
        // A property with no component of the same name is left as it is.
        if (!found)
            continue;
        contextObject_ = root_->objectName();
        contextProperty_ = QString::fromLatin1(mp.name());
        const QMetaObject* wanted = mp.metaType().metaObject();
        if (wanted && !found->metaObject()->inherits(wanted))
            Error(QStringLiteral("Component %1 is a %2, not a %3")
                      .arg(found->objectName(), QString::fromLatin1(found->metaObject()->className()),
                           QString::fromLatin1(wanted->className())));
        QVariant ref(mp.metaType(), &found);
        mp.write(root_, ref);
    }
}

QString TDefinitionReader::AssetPath(const QString& path) const
{
    // Resource and absolute paths pass through. Other paths are normalised, so "\\img\\logo.png"
    // becomes "img/logo.png" and is tried as ":/img/logo.png", then beside the executable.
    if (path.startsWith(QLatin1Char(':')) || QDir::isAbsolutePath(path))
        return path;
    QString rel = path;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    const QString res = QStringLiteral(":/") + rel;
    if (QFile::exists(res))
        return res;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + rel;
}

bool TDefinitionReader::ApplyFontProperty(const QString& field, const TDefValue& v, TFont* font)
{
    // Field names ignore case. Returning false, for an unknown field or a value of the wrong kind,
    // leaves reporting to the caller.
    const QString f = field.toLower();
    if (f == QLatin1String("name")) {
        if (v.Kind != TDefValue::vkString)
            return false;
        font->SetName(v.Str);
    } else if (f == QLatin1String("height") || f == QLatin1String("size")) {
        // Zero and magnitudes above 1000 are rejected, while negative values such as -11 are
        // accepted.
        if (v.Kind != TDefValue::vkInteger || v.Int == 0 || v.Int < -1000 || v.Int > 1000)
            return false;
        if (f == QLatin1String("height"))
            font->SetHeight(int(v.Int));
        else
            font->SetSize(int(v.Int));
    } else if (f == QLatin1String("style")) {
        if (v.Kind != TDefValue::vkSet)
            return false;
        TFontStyles style = 0;
        // Items match case-insensitively. One unknown item rejects the whole set and leaves the
        // font's style unchanged.
        for (const QString& s : v.SetItems) {
            if (s.compare(QLatin1String("fsBold"), Qt::CaseInsensitive) == 0)
                style |= fsBold;
            else if (s.compare(QLatin1String("fsItalic"), Qt::CaseInsensitive) == 0)
                style |= fsItalic;
            else if (s.compare(QLatin1String("fsUnderline"), Qt::CaseInsensitive) == 0)
                style |= fsUnderline;
            else if (s.compare(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive) == 0)
                style |= fsStrikeOut;
            else
                return false;
        }
        font->SetStyle(style);
    } else if (f == QLatin1String("color")) {
        // A colour is either a number or an identifier registered with RegisterIntegerIdents.
        qint64 c = 0;
        if (v.Kind == TDefValue::vkInteger)
            c = v.Int;
        else if (!(v.Kind == TDefValue::vkIdent && IdentToInteger(v.Str, c)))
            return false;
        font->SetColor(TColor(c));
    } else if (f == QLatin1String("charset") || f == QLatin1String("pitch")) {
        // Character sets and pitch have no meaning for the fonts of this platform.
    } else {
        return false;
    }
    return true;
}
