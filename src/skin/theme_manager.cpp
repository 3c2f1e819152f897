/*
 * Keeps one UI style and one file theme for its owning form and pushes both into the components
 * named in compList_. It does this through their published UIStyle and FileTheme properties. Free
 * notification keeps fileTheme_ from dangling and prunes compList_ when listed components are
 * removed.
 */
#include "skin/theme_manager.h"

#include "framework/exceptions.h"
#include "skin/file_theme.h"

TsuiThemeManager::TsuiThemeManager(QObject* AOwner) : TComponent(AOwner) {}

TsuiThemeManager::~TsuiThemeManager() = default;

void TsuiThemeManager::SetUIStyle(TsuiUIStyle style)
{
    // The components are re-applied even when the style is unchanged, but OnUIStyleChanged fires
    // only on a real change.
    const TsuiUIStyle old = style_;
    style_ = style;
    ApplyToCompList();
    if (old != style_ && OnUIStyleChanged)
        OnUIStyleChanged(this);
}

void TsuiThemeManager::SetFileTheme(TsuiFileTheme* fileTheme)
{
    // Moves the free-notification registration from the old file theme to the new one.
    if (fileTheme_ != fileTheme) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    // Re-pushes the current style so the components also receive the new file theme.
    SetUIStyle(style_);
}

void TsuiThemeManager::ApplyToCompList()
{
    QObject* form = Owner();
    // Does nothing unless the owner is a form, because names are resolved among its components.
    if (!IsFormObject(form))
        return;
    const QVariant style = QVariant::fromValue(style_);
    const QVariant file = QVariant::fromValue(fileTheme_);
    // Walks a copy, so changes to compList_ made while setting properties do not disturb the loop.
    for (const QString& name : QStringList(compList_)) {
        QObject* c = ::FindComponent(form, name);
        if (!c)
            continue;
        for (const auto& [prop, value] : {std::pair{"UIStyle", style}, std::pair{"FileTheme", file}}) {
            // A listed component lacking either property throws, and the remaining components are
            // then left unchanged.
            if (!HasPublishedProperty(c, QString::fromLatin1(prop)))
                throw EComponentError(QStringLiteral("Property %1 does not exist").arg(QString::fromLatin1(prop)));
            SetPublishedProperty(c, QString::fromLatin1(prop), value);
        }
    }
}

void TsuiThemeManager::Notification(QObject* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent == this)
        return;
    const QString name = AComponent->objectName();
    for (int i = 0; i < compList_.size(); ++i) {
        // Only the first case-insensitive name match is removed.
        if (compList_[i].compare(name, Qt::CaseInsensitive) == 0) {
            compList_.removeAt(i);
            break;
        }
    }
    // Losing the file component leaves the window in the start style, without repainting.
    if (AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        style_ = DeepBlue;
    }
}

#include "moc_theme_manager.cpp"
