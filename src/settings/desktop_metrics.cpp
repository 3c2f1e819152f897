/*
 * Reads and writes the current user's large icon size and icon spacings under the window-metrics
 * key, and sends the broadcasts that make the shell reload its icons. The settings page fills an
 * IconSizeSettings through LoadIconSizeSettings and hands it back to ApplyIconSizeSettings, which
 * checks both spacing boxes before anything is written. RebuildIconCache moves "Shell Icon Size"
 * one down and back up, with a setting-change broadcast after each write.
 */
#include "settings/desktop_metrics.h"

#include "framework/sysutils.h"
#include "platform/registry_store.h"
#include "platform/shell_notify.h"

namespace DesktopMetrics {

namespace {

QString Key() { return QString::fromLatin1(kWindowMetricsKey); }

QString Read(const QString& name)
{
    RegistryValue value;
    return RegistryStore::GetValue(HKEY_CURRENT_USER, Key(), name, &value) ? value.Text() : QString();
}

bool Write(const QString& name, const QString& text)
{
    return RegistryStore::SetValue(HKEY_CURRENT_USER, Key(), name, RegistryValue::String(text));
}

// A stored spacing is kept as a negative number. Its magnitude is turned back into the box's form,
// so "-1005" gives (1005 - 480) / 15 = 35.
void LoadSpacing(const QString& name, QString* box)
{
    int v = 0;
    if (!TryStrToInt(Read(name).trimmed(), v))
        return;
    // Taking the magnitude in 64 bits means the most negative int can be negated without overflow.
    const qint64 magnitude = v < 0 ? -qint64(v) : qint64(v);
    *box = QString::number((magnitude - 480) / 15);
}

// The spacing a box asks for, or an error naming the text. The spacing in pixels (n + 32) must
// not be negative, and a huge number must not wrap into a small one.
bool SpacingOf(const QString& box, qint64* stored, QString* error)
{
    int n = 0;
    // Any n in -32..100000 keeps n * 15 + 480 between 0 and about 1.5 million, so it always fits.
    if (!TryStrToInt(box.trimmed(), n) || n < -32 || n > 100000) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid icon spacing").arg(box.trimmed());
        return false;
    }
    *stored = qint64(n) * 15 + 480;
    return true;
}

} // namespace

bool LoadIconSizeSettings(IconSizeSettings* settings)
{
    // CreateKey makes the key when it is missing, so a fresh profile still loads the defaults.
    if (!RegistryStore::CreateKey(HKEY_CURRENT_USER, Key()))
        return false;
    // Without a stored size the shell draws its large icons at 32 pixels.
    RegistryValue size;
    settings->Normal = !RegistryStore::GetValue(HKEY_CURRENT_USER, Key(), QStringLiteral("Shell Icon Size"), &size)
        || size.Text() == QLatin1String("32");
    LoadSpacing(QStringLiteral("IconSpacing"), &settings->Horizontal);
    LoadSpacing(QStringLiteral("IconVerticalspacing"), &settings->Vertical);
    return true;
}

bool ApplyIconSizeSettings(const IconSizeSettings& settings, QString* error)
{
    qint64 horizontal = 0, vertical = 0;
    // Both boxes are checked before the first write, so a bad vertical box also keeps the size and
    // the horizontal spacing from being written.
    if (!SpacingOf(settings.Horizontal, &horizontal, error) || !SpacingOf(settings.Vertical, &vertical, error))
        return false;
    // The values are written only when the key opens. The broadcast and the true result follow
    // either way.
    if (RegistryStore::CreateKey(HKEY_CURRENT_USER, Key())) {
        Write(QStringLiteral("Shell Icon Size"), settings.Normal ? QStringLiteral("32") : QStringLiteral("48"));
        Write(QStringLiteral("IconSpacing"), QLatin1Char('-') + QString::number(horizontal));
        Write(QStringLiteral("IconVerticalspacing"), QLatin1Char('-') + QString::number(vertical));
    }
    NotifyShellIconChange();
    return true;
}

void NotifyShellIconChange()
{
    // Every top-level window gets WM_WININICHANGE first, then the shell gets its
    // association-change flush.
    BroadcastMessage(WM_WININICHANGE, 0, 0);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
}

void BroadcastSettingChange()
{
    // Each window has up to 10000 ms to answer, and windows that hang are skipped.
    BroadcastMessageTimeout(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0, SMTO_ABORTIFHUNG, 10000);
}

bool RebuildIconCache(QString* error)
{
    if (!RegistryStore::KeyExists(HKEY_CURRENT_USER, Key()))
        return false;
    const QString stored = Read(QStringLiteral("Shell Icon Size"));
    if (stored.isEmpty())
        return false;
    // A stored "32" becomes a write of "31", and the original text "32" is what gets written back
    // later.
    const int size = StrToInt(stored);
    if (!Write(QStringLiteral("Shell Icon Size"), QString::number(size - 1))) {
        if (error)
            *error = QStringLiteral("The icon cache could not be rebuilt: the icon size cannot be written.");
        return false;
    }
    // The broadcast between the two writes lets the shell see the changed size before it is
    // restored.
    BroadcastSettingChange();
    // The key is checked again because it can vanish between the two writes.
    if (!RegistryStore::KeyExists(HKEY_CURRENT_USER, Key()) || !Write(QStringLiteral("Shell Icon Size"), stored)) {
        // Left one less, Windows would draw every large icon a pixel small from now on.
        if (error)
            *error = QStringLiteral("The icon cache could not be rebuilt: the icon size is left at %1 instead of %2.")
                         .arg(size - 1)
                         .arg(stored);
        return false;
    }
    BroadcastSettingChange();
    return true;
}

} // namespace DesktopMetrics
