/*
 * Carries out the icon customiser's actions on registry items: writing a picked icon, undoing a
 * row, and resetting one row or a whole page to defaults. Each row of a page maps either to a
 * class item (Desktop rows and the class rows of System) or to a Shell Icons number, and
 * ClassRowOf is tried before ShellNumber. Writes of Start Menu, shell and Desktop picks pass the
 * previous value to CustomisationUndo, in the section that SectionOf chooses. After a change the
 * icon cache is rebuilt, and a failed rebuild is reported apart from the change.
 */
#include "settings/customiser_items.h"

#include "framework/exceptions.h"
#include "settings/customisation_undo.h"
#include "settings/desktop_metrics.h"
#include "settings/icon_locations.h"

using namespace IconLocations;

namespace CustomiserItems {

namespace {

// The Shell Icons number of a row whose item lives in the Shell Icons key; 0 for any other.
int ShellNumber(Page page, int row)
{
    const ShellRow* item = nullptr;
    switch (page) {
    case Page::StartMenu: item = StartMenuRow(row); break;
    case Page::System: item = SystemShellRow(row); break;
    case Page::Drives: item = DriveRow(row); break;
    case Page::Desktop: break;
    }
    return item ? item->Number : 0;
}

// Desktop rows and the class rows of System are class items. Start Menu and Drives have none, so
// their rows fall through to ShellNumber.
const ClassRow* ClassRowOf(Page page, int row)
{
    if (page == Page::Desktop)
        return DesktopRow(row);
    if (page == Page::System)
        return SystemClassRow(row);
    return nullptr;
}

// The change itself is made by now; a rebuild that fails is told, not taken for a failed change.
void Rebuild(QString* rebuildError)
{
    QString error;
    RebuildIconCache(&error);
    if (rebuildError)
        *rebuildError = error;
}

} // namespace

// Turns an Exception from the rebuild into false with its message, so callers only need to look at
// the return value.
bool RebuildIconCache(QString* error)
{
    try {
        return DesktopMetrics::RebuildIconCache(error);
    } catch (const Exception& e) {
        if (error)
            *error = e.Message();
        return false;
    }
}

QString SectionOf(Page page)
{
    switch (page) {
    case Page::StartMenu: return QString::fromLatin1(CustomisationUndo::kStartMenuSection);
    case Page::Desktop: return QString::fromLatin1(CustomisationUndo::kDesktopSection);
    case Page::System: return QString::fromLatin1(CustomisationUndo::kSystemSection);
    case Page::Drives: return QString::fromLatin1(CustomisationUndo::kDrivesSection);
    }
    return {};
}

int RowCount(Page page)
{
    switch (page) {
    case Page::StartMenu: return kStartMenuRows;
    case Page::Desktop: return kDesktopRows;
    case Page::System: return kSystemRows;
    case Page::Drives: return kDriveRows;
    }
    return 0;
}

bool UndoAvailable(Page page, int row)
{
    // Rows count from 1. System rows up to kSystemClassRows are class items whose writes are never
    // marked, so they never offer Undo.
    if (row < 1 || row > RowCount(page) || (page == Page::System && row <= kSystemClassRows))
        return false;
    return CustomisationUndo::UndoAvailable(SectionOf(page), row);
}

bool UndoRow(Page page, int row, QString* rebuildError)
{
    if (!UndoAvailable(page, row))
        return false;
    const QString recorded = CustomisationUndo::RecordedValue(SectionOf(page), row);
    if (const ClassRow* c = ClassRowOf(page, row)) {
        const IconItemRecord record = MakeRecord(*c);
        // "true" means the item had no value of its own, so it gets its default data back.
        WriteClassValue(record, recorded == QLatin1String("true") ? record.DefaultData : recorded);
    } else if (const int number = ShellNumber(page, row)) {
        // For a shell item, the same "true" case deletes the number's value instead of writing
        // one.
        if (recorded == QLatin1String("true"))
            DeleteShellValue(number);
        else
            WriteShellValue(number, recorded);
    }
    // The mark is cleared here, so UndoAvailable stays false until the next change.
    CustomisationUndo::MarkUndone(SectionOf(page), row);
    Rebuild(rebuildError);
    return true;
}

bool DefaultRow(Page page, int row, QString* rebuildError)
{
    if (const ClassRow* c = ClassRowOf(page, row)) {
        const IconItemRecord record = MakeRecord(*c);
        WriteClassValue(record, record.DefaultData);
    } else if (const int number = ShellNumber(page, row)) {
        DeleteShellValue(number);
    } else {
        return false;
    }
    // Desktop items only notify the shell; the other pages rebuild the cache.
    if (page == Page::Desktop)
        DesktopMetrics::NotifyShellIconChange();
    else
        Rebuild(rebuildError);
    return true;
}

void RestoreAll(Page page, QString* rebuildError)
{
    // Every item of the page, the ones a Windows version does not list included.
    for (int row = 1; row <= RowCount(page); ++row) {
        if (const ClassRow* c = ClassRowOf(page, row)) {
            const IconItemRecord record = MakeRecord(*c);
            WriteClassValue(record, record.DefaultData);
        } else if (const int number = ShellNumber(page, row)) {
            DeleteShellValue(number);
        }
    }
    Rebuild(rebuildError);
}

QString PickedValue(const PickedIcon& pick)
{
    const QString path = pick.File.trimmed();
    // A Start Menu pick whose path ends in "ico" or "ICO" gets index 0 whatever cell was chosen.
    // Otherwise cells count from 1, so cell 3 gives "file,2".
    if (pick.Mode == ModeStartMenu && (path.endsWith(QLatin1String("ico")) || path.endsWith(QLatin1String("ICO"))))
        return path + QStringLiteral(",0");
    return path + QLatin1Char(',') + QString::number(pick.SelectedCell - 1);
}

bool WritePickedIcon(const PickedIcon& pick, QString* error, QString* rebuildError)
{
    const QString value = PickedValue(pick);
    bool written = false;
    switch (pick.Mode) {
    case ModeStartMenu:
    case ModeShellIcon: {
        // Read before the write so the value being replaced can be recorded for Undo.
        const QString previous = ReadShellValue(pick.ShellIconNumber);
        written = WriteShellValue(pick.ShellIconNumber, value);
        if (written) {
            // Start Menu picks always use the Start Menu section. A shell pick uses the section of
            // the page it came from, System or Drives.
            const QString section = pick.Mode == ModeStartMenu ? SectionOf(Page::StartMenu) : SectionOf(pick.FromPage);
            CustomisationUndo::MarkChanged(section, pick.ItemRow, previous);
        }
        break;
    }
    case ModeDesktop:
    case ModeSystemClass: {
        const ClassRow* row = pick.Mode == ModeDesktop ? DesktopRow(pick.ItemRow) : SystemClassRow(pick.ItemRow);
        // An unknown row leaves written false, which ends in the generic error below.
        if (!row)
            break;
        const IconItemRecord record = MakeRecord(*row);
        const QString previous = ReadClassValue(record);
        written = WriteClassValue(record, value);
        // Only Desktop class changes are recorded; System class writes get no Undo.
        if (written && pick.Mode == ModeDesktop)
            CustomisationUndo::MarkChanged(SectionOf(Page::Desktop), pick.ItemRow, previous);
        break;
    }
    case ModeFolder: {
        const QString folder = pick.FolderBox.trimmed();
        // Folder mode needs a folder that is not a drive root, because drive roots have their own
        // mode.
        if (folder.isEmpty() || IsDriveRoot(folder)) {
            if (error)
                *error = QStringLiteral("No folder is named.");
            return false;
        }
        written = WriteFolderIcon(folder, pick.File.trimmed(), pick.SelectedCell - 1, error);
        break;
    }
    case ModeDriveRoot: {
        const QString root = pick.FolderBox.trimmed();
        if (!IsDriveRoot(root)) {
            if (error)
                *error = QStringLiteral("No drive is named.");
            return false;
        }
        // The root's first character is its drive letter.
        written = WriteDriveRootValue(root[0], value);
        break;
    }
    default:
        break;
    }
    if (!written) {
        // A message the callee already set is kept; the generic message only fills an empty error.
        if (error && error->isEmpty())
            *error = QStringLiteral("The icon could not be written.");
        return false;
    }
    // A rebuild failure goes to rebuildError, not error, and the result stays true.
    Rebuild(rebuildError);
    return true;
}

// Resets only Start Menu and Desktop picks. Every mode still notifies the shell, and no cache
// rebuild follows.
void PickerDefault(const PickedIcon& pick)
{
    if (pick.Mode == ModeStartMenu) {
        DeleteShellValue(pick.ShellIconNumber);
    } else if (pick.Mode == ModeDesktop) {
        if (const ClassRow* row = DesktopRow(pick.ItemRow)) {
            const IconItemRecord record = MakeRecord(*row);
            WriteClassValue(record, record.DefaultData);
        }
    }
    DesktopMetrics::NotifyShellIconChange();
}

} // namespace CustomiserItems
