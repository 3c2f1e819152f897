/*
 * Keeps the icon customiser's Undo record as an INI file in the scratch folder. When the window
 * opens, the two Snapshot functions append whole sections holding each item's current value, each
 * with a change mark of false. MarkChanged then records a value only where none is recorded yet,
 * and sets the mark. MarkUndone clears the mark but keeps the value. UndoAvailable and
 * RecordedValue read the same keys, so a row undoes to the value recorded for it first in this
 * run.
 */
#include "settings/customisation_undo.h"

#include "document/scratch_folder.h"
#include "framework/ini_file.h"
#include "platform/registry_store.h"
#include "settings/icon_locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CustomisationUndo {

namespace {

QString RowKey(int row) { return QStringLiteral("icon") + QString::number(row); }
QString MarkKey(int row) { return QStringLiteral("icon_") + QString::number(row); }

// A value stays on its one line, whatever it holds.
QString SingleLine(QString value) { return value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

// Appends raw lines instead of going through TIniFile, so each snapshot adds its section after
// whatever the file already holds. The folder is made first because the scratch folder may have
// been emptied. A short write counts as a failure, just as a failed open does.
bool AppendLines(const QByteArray& lines, QString* error)
{
    const QString path = FileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(lines) != lines.size()) {
        if (error)
            *error = QStringLiteral("Cannot write %1").arg(path);
        return false;
    }
    return true;
}

// An item with no value after trimming gets no row, so its first MarkChanged records its value
// then, as "true". A recorded row starts with its mark false: it is recorded but offers no Undo
// until it is changed.
void AddRow(QByteArray& out, int row, const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return;
    out += ("Icon" + QString::number(row) + "=" + SingleLine(v)).toUtf8() + "\r\n";
    out += "Icon_" + QByteArray::number(row) + "=false\r\n";
}

} // namespace

// In this instance's own scratch folder, which its close empties: what one run recorded never
// turns up in the next, and two instances never share it.
QString FileName() { return ScratchPath(QStringLiteral("copy_icon_set.ini")); }

bool SnapshotStartMenuIcons(QString* error)
{
    using namespace IconLocations;
    // When CreateKey reports failure, nothing is recorded and the call still succeeds.
    if (!RegistryStore::CreateKey(HKEY_LOCAL_MACHINE, QString::fromLatin1(kShellIconsKey)))
        return true;
    QByteArray out = "[" + QByteArray(kStartMenuSection) + "]\r\n";
    for (int row = 1; row <= kStartMenuRows; ++row)
        AddRow(out, row, ReadShellValue(StartMenuRow(row)->Number));
    return AppendLines(out, error);
}

bool SnapshotDesktopIcons(QString* error)
{
    using namespace IconLocations;
    if (!RegistryStore::CreateKey(HKEY_CURRENT_USER, QString::fromLatin1(kUserClassRoot)))
        return true;
    QByteArray out = "[" + QByteArray(kDesktopSection) + "]\r\n";
    for (int row = 1; row <= kDesktopRows; ++row) {
        const IconItemRecord record = MakeRecord(*DesktopRow(row));
        // Only desktop items whose own key CreateKey reports are recorded; the others are left to
        // MarkChanged.
        if (RegistryStore::CreateKey(HKEY_CURRENT_USER, record.Key))
            AddRow(out, row, ReadClassValue(record));
    }
    return AppendLines(out, error);
}

void MarkChanged(const QString& section, int row, const QString& previousValue)
{
    const QString path = FileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    TIniFile ini(path);
    // The first change keeps the value from before it, and later changes find a value already
    // there and leave it alone. For example, a snapshot row "old.dll,4" outlives every later
    // change of that row.
    const QString recorded = ini.ReadString(section, RowKey(row), QStringLiteral("no")).trimmed();
    if (recorded.isEmpty() || recorded == QLatin1String("no")) {
        const QString previous = SingleLine(previousValue).trimmed();
        ini.WriteString(section, RowKey(row), previous.isEmpty() ? QStringLiteral("true") : previous);
    }
    ini.WriteString(section, MarkKey(row), QStringLiteral("true"));
}

void MarkUndone(const QString& section, int row)
{
    // Only the mark goes back to false. The recorded value stays, so a later change undoes to it
    // again.
    TIniFile(FileName()).WriteString(section, MarkKey(row), QStringLiteral("false"));
}

QString RecordedValue(const QString& section, int row)
{
    TIniFile ini(FileName());
    const QString v = ini.ReadString(section, RowKey(row), QStringLiteral("no")).trimmed();
    return v.isEmpty() ? QStringLiteral("no") : v;
}

bool UndoAvailable(const QString& section, int row)
{
    TIniFile ini(FileName());
    const QString recorded = ini.ReadString(section, RowKey(row), QStringLiteral("no")).trimmed();
    const QString mark = ini.ReadString(section, MarkKey(row), QStringLiteral("no")).trimmed();
    // A snapshot row alone (mark false) offers no Undo, and neither does a mark with nothing
    // recorded.
    return !recorded.isEmpty() && recorded != QLatin1String("no") && mark == QLatin1String("true");
}

} // namespace CustomisationUndo
