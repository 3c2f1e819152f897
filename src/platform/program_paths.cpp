/*
 * Works out where the program and its data live on Linux: the executable's folder or an override
 * set by SetProgramFolder, per-user XDG data and config folders with a "brelnova-studio"
 * subfolder, and local places for Windows-style paths with drive letters, backslashes or network
 * names. When the program folder is not writable, or is forced read-only, reads take a user copy
 * only if it exists, while writes go to the user data folder after the installed file is copied
 * there. The override and the read-only flag are shared under one mutex; everything else is read
 * from the environment and file system on each call.
 */
#include "platform/program_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <unistd.h>

namespace {

// Guards the two globals below, which ProgramFolder and ProgramFolderWritable read under it.
QMutex g_mutex;
// Empty means no override; when set it ends with "/".
QString g_programFolderOverride;
bool g_forceReadOnly = false;

QString WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString ExecutablePath()
{
    // /proc/self/exe works before (and without) an application object.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe;
}

QString XdgFolder(const char* variable, const QString& fallbackUnderHome)
{
    QString base = qEnvironmentVariable(variable);
    // An unset or relative variable falls back to a folder under home, e.g. unset XDG_DATA_HOME
    // gives "~/.local/share/brelnova-studio/".
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
    return WithSlash(base) + QStringLiteral("brelnova-studio/");
}

// Backslashes to "/", runs of separators collapsed (a leading "//" of a network path kept).
QString Normalised(const QString& path)
{
    QString s = path;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Checked before collapsing, because the loop turns "//srv" into "/srv"; the lost slash is put
    // back after, so "\\srv\a" becomes "//srv/a".
    const bool network = s.startsWith(QLatin1String("//"));
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == QLatin1Char('/') && out.endsWith(QLatin1Char('/')))
            continue;
        out += c;
    }
    if (network)
        out.prepend(QLatin1Char('/'));
    return out;
}

// A program-relative name without leading separators.
QString Relative(const QString& relative)
{
    QString rel = Normalised(relative);
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return rel;
}

bool IsDrivePath(const QString& s)
{
    // An ASCII letter and colon, alone or followed by a separator: "C:" and "c:\x" match, "C:x"
    // does not.
    return s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].isLetter() && s[0].unicode() < 128
        && (s.size() == 2 || s[2] == QLatin1Char('\\') || s[2] == QLatin1Char('/'));
}

} // namespace

QString ProgramFileName()
{
    return ExecutablePath();
}

QString ProgramFolder()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_programFolderOverride.isEmpty())
            return g_programFolderOverride;
    }
    // The executable's folder is looked up again on each call.
    return WithSlash(QFileInfo(ExecutablePath()).absolutePath());
}

void SetProgramFolder(const QString& folder, bool forceReadOnly)
{
    QMutexLocker lock(&g_mutex);
    g_programFolderOverride = folder.isEmpty() ? QString() : WithSlash(Normalised(folder));
    g_forceReadOnly = forceReadOnly;
}

bool ProgramFolderWritable()
{
    {
        QMutexLocker lock(&g_mutex);
        // A forced read-only folder skips the permission check.
        if (g_forceReadOnly)
            return false;
    }
    // access checks write permission on the folder itself.
    return ::access(QFile::encodeName(ProgramFolder()).constData(), W_OK) == 0;
}

QString UserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString UserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString ProgramPath(const QString& relative)
{
    const QString rel = Relative(relative);
    const QString installed = ProgramFolder() + rel;
    if (ProgramFolderWritable())
        return installed;
    const QString user = UserDataFolder() + rel;
    // The user copy wins only when it exists, so installed files stay readable until a write
    // copies them.
    return QFileInfo::exists(user) ? user : installed;
}

QString WritablePath(const QString& relative)
{
    const QString rel = Relative(relative);
    if (ProgramFolderWritable())
        return ProgramFolder() + rel;

    const QString user = UserDataFolder() + rel;
    // An empty or slash-ended name is a folder, which is created and returned.
    if (rel.isEmpty() || rel.endsWith(QLatin1Char('/'))) {
        QDir().mkpath(user);
        return user;
    }
    const QFileInfo info(user);
    // On the first write, the installed file or folder of that name is copied over; an existing
    // user copy is left as it is.
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        const QFileInfo installed(ProgramFolder() + rel);
        if (installed.isDir())
            QDir().mkpath(user);
        else if (installed.isFile())
            QFile::copy(installed.filePath(), user);
    }
    return user;
}

QString DriveFolder(QChar drive)
{
    const QString folder = UserDataFolder() + QStringLiteral("drives/") + drive.toLower() + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

QString LocalPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    if (IsDrivePath(path)) {
        // "C:\Data\x.ini" becomes the user data folder plus "drives/c/Data/x.ini".
        QString rest = Relative(path.mid(2));
        return DriveFolder(path[0]) + rest;
    }
    // A network path such as "\\srv\share\f" becomes "//srv/share/f".
    if (path.startsWith(QLatin1String("\\\\")))
        return Normalised(path);
    if (path.startsWith(QLatin1Char('/'))) {
        // A Linux file may carry a backslash in its name; an existing path is taken as it is.
        if (!path.contains(QLatin1Char('\\')) || QFileInfo::exists(path))
            return path;
        return Normalised(path);
    }
    // Any other name is taken as program-relative.
    return ProgramPath(path);
}

QString PathIgnoringCase(const QString& folder, const QString& relative)
{
    QString at = folder;
    while (at.size() > 1 && at.endsWith(QLatin1Char('/')))
        at.chop(1);
    const QString rel = Normalised(relative);
    bool found = true;
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString parent = at.endsWith(QLatin1Char('/')) ? at : at + QLatin1Char('/');
        QString next = parent + part;
        // Once one part matches in no case, later parts are appended as given without listing.
        // Example: folder "/data", relative "Sub/FILE.txt", with only "/data/sub/file.txt" on
        // disk: "Sub" becomes "sub", then "FILE.txt" becomes "file.txt".
        if (found && !QFileInfo::exists(next)) {
            found = false;
            const QStringList entries =
                QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = parent + entry;
                    found = true;
                    break;
                }
            }
        }
        at = next;
    }
    // Keeps the trailing slash the relative name had.
    if (rel.endsWith(QLatin1Char('/')) && !at.endsWith(QLatin1Char('/')))
        at += QLatin1Char('/');
    return at;
}

QString WindowsFolder()
{
    // Profile files named without a folder are written there, so it must exist as the original's
    // Windows folder always does.
    const QString folder = UserConfigFolder();
    QDir().mkpath(folder);
    return folder;
}

QString SystemFolder()
{
    return QStringLiteral("/usr/lib/");
}

QString DesktopFolder()
{
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        desktop = QDir::homePath() + QStringLiteral("/Desktop");
    // Unlike the other folders here, trailing slashes are removed, keeping a lone "/".
    while (desktop.size() > 1 && desktop.endsWith(QLatin1Char('/')))
        desktop.chop(1);
    return desktop;
}
