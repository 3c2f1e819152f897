#include "document/scratch_folder.h"
#include "platform/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The number of a process that has ended.
qint64 DeadPid()
{
    QProcess p;
    p.start("true", {});
    p.waitForFinished();
    return p.processId() ? p.processId() : 999999;
}

} // namespace

TEST(ScratchFolder, EachInstanceWorksInItsOwnFolderUnderUndoTemp)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    const QString mine = QDir(dir.path()).filePath("UndoTemp/" + QString::number(QCoreApplication::applicationPid()) + "/");
    EXPECT_EQ(ScratchFolder(), mine);
    EXPECT_TRUE(QDir(mine).exists());
    EXPECT_EQ(ScratchPath("newicon\\"), mine + "newicon/");
    EXPECT_EQ(ScratchPath("\\iconview1\\2_5.png"), mine + "iconview1/2_5.png");

    // A read-only installation keeps its scratch files in the user's data folder.
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    SetProgramFolder(dir.path(), true);
    EXPECT_TRUE(ScratchFolder().startsWith(UserDataFolder() + "UndoTemp/"));
    qputenv("XDG_DATA_HOME", oldData);
    SetProgramFolder(QString());
}

TEST(ScratchFolder, StaleFoldersGoAndLiveOnesStay)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    const QString root = dir.path() + "/UndoTemp/";
    Touch(ScratchPath("iconview1/1_1.png"));

    // Another instance that still runs holds its lock; one that has gone left its lock behind.
    QLockFile live(root + "77777.lock");
    ASSERT_TRUE(live.tryLock(0));
    Touch(root + "77777/iconview1/1_1.png");
    const QString dead = QString::number(DeadPid());
    Touch(root + dead + "/iconview3/1_1.png");
    {
        QFile lock(root + dead + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write((dead + "\n" + QCoreApplication::applicationName() + "\n" + QSysInfo::machineHostName() + "\n").toUtf8());
    }
    Touch(root + "newicon/keep.txt"); // not an instance folder

    RemoveStaleScratchFolders();
    EXPECT_FALSE(QDir(root + dead).exists());
    EXPECT_TRUE(QFile::exists(root + "77777/iconview1/1_1.png"));
    EXPECT_TRUE(QFile::exists(ScratchPath("iconview1/1_1.png")));
    EXPECT_TRUE(QFile::exists(root + "newicon/keep.txt"));

    // Emptying takes this instance's folder only; the files beside the folders stay while
    // another instance runs.
    const QString mine = ScratchFolder();
    Touch(root + "sethot.cur");
    EXPECT_TRUE(EmptyScratchFolder().isEmpty());
    EXPECT_FALSE(QDir(mine).exists());
    EXPECT_TRUE(QFile::exists(root + "77777/iconview1/1_1.png"));
    EXPECT_TRUE(QFile::exists(root + "sethot.cur"));
    SetProgramFolder(QString());
}

// At shutdown the instance's folder goes whole, with its subfolders, hidden files and links (never
// what a link points to); the last instance to close takes the files beside the folders (the
// test cursor, the print picture) too, and only the claims of running instances stay.
TEST(ScratchFolder, ClosingRemovesTheInstancesFolderAndLastlyTheLooseFiles)
{
    QTemporaryDir dir, outside;
    SetProgramFolder(dir.path());
    const QString root = dir.path() + "/UndoTemp/";
    const QString mine = ScratchFolder();
    Touch(ScratchPath("iconview1/1_1.png"));
    Touch(ScratchPath("newicon/.hidden"));
    Touch(ScratchPath("gif.bmp"));
    QFile::setPermissions(ScratchPath("gif.bmp"), QFile::ReadOwner);
    QDir(mine).mkpath("empty/deeper");
    Touch(outside.path() + "/keep/precious.txt");
    ASSERT_TRUE(QFile::link(outside.path() + "/keep", ScratchPath("iconview1/link")));
    Touch(root + "sethot.cur");
    Touch(root + "print.bmp");
    const QString dead = QString::number(DeadPid());
    {
        QFile lock(root + dead + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write((dead + "\n" + QCoreApplication::applicationName() + "\n" + QSysInfo::machineHostName() + "\n").toUtf8());
    }

    EXPECT_TRUE(EmptyScratchFolder().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFile::exists(outside.path() + "/keep/precious.txt"));
    EXPECT_FALSE(QFile::exists(root + "sethot.cur"));
    EXPECT_FALSE(QFile::exists(root + "print.bmp"));
    EXPECT_FALSE(QFile::exists(root + dead + ".lock"));
    EXPECT_TRUE(QFile::exists(root + QString::number(QCoreApplication::applicationPid()) + ".lock"));
    EXPECT_TRUE(QDir(root).exists());
    SetProgramFolder(QString());
}

TEST(ScratchFolder, AnEarlierRunsFoldersGoWithoutFollowingLinks)
{
    QTemporaryDir dir, outside;
    const QString root = dir.path() + "/UndoTemp/";
    const QString mine = root + QString::number(QCoreApplication::applicationPid());
    // An earlier run that had this process's id left its undo steps and its lock.
    Touch(mine + "/iconview1/1_1.png");
    {
        QFile lock(mine + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write((QString::number(QCoreApplication::applicationPid()) + "\n" + QCoreApplication::applicationName() +
                    "\n" + QSysInfo::machineHostName() + "\n")
                       .toUtf8());
    }
    // A gone instance's folder holding a link to files elsewhere, and a link in an instance's place.
    Touch(outside.path() + "/keep/precious.txt");
    const QString dead = QString::number(DeadPid());
    Touch(root + dead + "/iconview2/1_1.png");
    ASSERT_TRUE(QFile::link(outside.path() + "/keep", root + dead + "/iconview2/link"));
    ASSERT_TRUE(QFile::link(outside.path() + "/keep", root + "424242"));

    SetProgramFolder(dir.path());
    EXPECT_FALSE(QFile::exists(ScratchPath("iconview1/1_1.png")));
    RemoveStaleScratchFolders();
    EXPECT_FALSE(QDir(root + dead).exists());
    EXPECT_TRUE(QFile::exists(outside.path() + "/keep/precious.txt"));
    EXPECT_TRUE(QFileInfo(root + "424242").isSymLink());
    SetProgramFolder(QString());
}

TEST(ScratchFolder, TellsWhatLiesInIt)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    const QString scratch = ScratchFolder();
    const QString root = QDir(dir.path()).filePath("UndoTemp");
    QDir(dir.path()).mkpath("mine");
    ASSERT_TRUE(QFile::link(scratch, QDir(dir.path()).filePath("mine/link")));
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {scratch + "a.gif", true},
        {scratch + "not/made/yet.gif", true},
        {root + "/999999/b.ani", true}, // another instance's
        {root, true},
        {QDir(dir.path()).filePath("mine/link/c.gif"), true}, // reached through a link
        {QDir(dir.path()).filePath("mine/../UndoTemp/d.gif"), true},
        {QDir(dir.path()).filePath("UndoTempX/e.gif"), false},
        {QDir(dir.path()).filePath("mine/f.gif"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InScratchFolder(c.path), c.inside) << c.path.toStdString();
    SetProgramFolder(QString());
}
