#include "platform/atomic_file.h"
#include "platform/testing_file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(AtomicFile, AShortWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.bin");
    ASSERT_TRUE(WriteFileAtomically(file, "old contents"));

    // The file-size limit cuts the write after 64 bytes, as a full disk would.
    bool ok = true;
    {
        TFileSizeLimit limit(64);
        ok = WriteFileAtomically(file, QByteArray(1000, 'x'));
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(LastWriteFailure(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.bin"}));
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("missing/a.bin"), "x"));
}

// A replaced file keeps its mode, and its owner and group where the writer may give them (a
// privileged one); a new file gets the usual mode less the process's mask. A failure says why.
TEST(AtomicFile, AReplacedFileKeepsWhatItWasAndAFailureSaysWhy)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kept.bin");
    const QByteArray path = QFile::encodeName(file);
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat made{};
    ASSERT_EQ(::stat(path.constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0666u & ~mask);

    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    const bool privileged = ::geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(::chown(path.constData(), 4321, 8765), 0);
    }
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_TRUE(LastWriteFailure().isEmpty());
    struct stat after{};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (privileged) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 8765u);
    }
    // Read-only: a privileged writer replaces it and it stays read-only; anyone else is refused.
    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    EXPECT_EQ(WriteFileAtomically(file, "newer"), privileged);
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    if (!privileged) {
        EXPECT_EQ(LastWriteFailure(), QString::fromLocal8Bit(std::strerror(EACCES)));
    }

    EXPECT_FALSE(WriteFileAtomically(dir.filePath("missing/a.bin"), "x"));
    EXPECT_EQ(LastWriteFailure(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(WriteFileAtomically(dir.path(), "x"));
    EXPECT_EQ(LastWriteFailure(), QString::fromLocal8Bit(std::strerror(EISDIR)));
    // A link is followed: the file it names is replaced and the link stays a link.
    const QString link = dir.filePath("link.bin");
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(WriteFileAtomically(link, "through"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("through"));
}
