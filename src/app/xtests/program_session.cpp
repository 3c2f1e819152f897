/*
 * Builds a throwaway run of the program. The session's temporary folder gets a fresh home, a
 * runtime folder, a files folder, and a program folder made from the source assets plus a link of
 * the built executable. Environment, Start, Log and Registry all point into that one folder. Start
 * therefore needs a construction whose Error is empty, and Log and Registry read what the started
 * program left there.
 */
#include "app/xtests/program_session.h"

#include "framework/ini_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

bool MakeProgramFolder(const QString& folder)
{
    // The program's folder holds its executable and the assets the build copies beside it. They
    // are taken from the sources, not from the build's folder, where earlier runs of the program
    // leave their configuration, history and scratch files.
    const QDir assets(QStringLiteral(BRELNOVA_ASSETS));
    // The first two checks fail before the program folder is made, so a missing build or assets
    // folder leaves nothing half filled.
    if (!QFileInfo::exists(QStringLiteral(BRELNOVA_PROGRAM)) || !assets.exists() || !QDir().mkpath(folder))
        return false;
    QDirIterator entries(assets.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString target = folder + QLatin1Char('/') + assets.relativeFilePath(entry.filePath());
        // QFile::copy does not overwrite an existing file, so a target already present makes the
        // whole step fail.
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    // The program finds its folder from its own executable: a link of the file (not a symbolic
    // one, which it would follow back) makes this folder its folder.
    const QByteArray program = QFile::encodeName(QStringLiteral(BRELNOVA_PROGRAM));
    const QString target = folder + QStringLiteral("/brelnova-studio");
    // A hard link cannot cross file systems, so when the temporary folder lies on another one the
    // link fails and a plain copy takes its place.
    if (::link(program.constData(), QFile::encodeName(target).constData()) != 0
        && !QFile::copy(QStringLiteral(BRELNOVA_PROGRAM), target))
        return false;
    // Written only after the assets are copied, so it edits the copied settings file rather than
    // creating a file that QFile::copy would then refuse to replace.
    TIniFile(folder + QStringLiteral("/data/rozazuvidodiro.ini"))
        .WriteString(QStringLiteral("liveupdate"), QStringLiteral("openorclose"), QStringLiteral("close"));
    return true;
}

// QTemporaryDir replaces the XXXXXX with a unique name and removes the folder, with everything in
// it, when the session is destroyed.
ProgramSession::ProgramSession() : dir_(QDir::tempPath() + QStringLiteral("/xtests-XXXXXX"))
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    for (const char* sub : {"home/.config", "home/.local/share", "home/.cache", "runtime", "files"})
        QDir().mkpath(Path(QLatin1String(sub)));
    // The XDG base directory rules want the runtime folder readable and writable by its owner
    // only.
    QFile::setPermissions(Path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // error_ stays empty only when the temporary folder was made and the program folder was
    // filled.
    if (!MakeProgramFolder(ProgramFolder()))
        error_ = QStringLiteral("cannot copy the built program from %1 into %2")
                     .arg(QStringLiteral(BRELNOVA_PROGRAM), ProgramFolder());
}

std::vector<std::string> ProgramSession::Environment() const
{
    const auto at = [this](const char* relative) { return QFile::encodeName(Path(QLatin1String(relative))).toStdString(); };
    // PATH is the one variable taken from the test's own environment, with /usr/bin:/bin when it
    // is unset. DISPLAY is left out here and added by Start.
    return {"PATH=" + qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")).toStdString(),
            "LANG=C.UTF-8",
            "HOME=" + at("home"),
            "XDG_CONFIG_HOME=" + at("home/.config"),
            "XDG_DATA_HOME=" + at("home/.local/share"),
            "XDG_CACHE_HOME=" + at("home/.cache"),
            "XDG_RUNTIME_DIR=" + at("runtime")};
}

bool ProgramSession::Start(const std::string& display, const QStringList& arguments)
{
    // argv[0] names the linked executable inside the program folder, not the build's, so the
    // program treats this folder as its own.
    std::vector<std::string> argv{QFile::encodeName(ProgramFolder() + QStringLiteral("/brelnova-studio")).toStdString()};
    for (const QString& a : arguments)
        argv.push_back(QFile::encodeName(a).toStdString());
    std::vector<std::string> environment = Environment();
    environment.push_back("DISPLAY=" + display);
    // The program's output goes to program.log in the session folder, the file Log reads back.
    return program_.Start(argv, environment, QFile::encodeName(Path(QStringLiteral("program.log"))).toStdString());
}

QString ProgramSession::Log() const
{
    QFile log(Path(QStringLiteral("program.log")));
    // An empty string both when nothing was started yet and when the log cannot be opened.
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QByteArray ProgramSession::Registry() const
{
    QFile registry(Path(QStringLiteral("home/.config/brelnova-studio/registry.txt")));
    return registry.open(QIODevice::ReadOnly) ? registry.readAll() : QByteArray();
}
