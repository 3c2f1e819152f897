/*
 * Walks a folder tree on the file system looking for files of one kind. SearchExtensions gives
 * each kind its list of extensions. ScanFolder turns the fragment into a case-blind fnmatch
 * pattern, records the root's device, opens the root and hands it to TWalk::Scan. Scan recurses
 * through folders by descriptor with openat, skipping links and other devices. Each regular file
 * whose name fits the pattern and whose extension belongs to the kind goes to the sink with its
 * folder path, and the count of files found is returned.
 */
#include "import/disk_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

const QStringList& SearchExtensions(TSearchKind kind)
{
    static const QStringList icons{".icl", ".ico"};
    static const QStringList pictures{".bmp", ".jpg", ".emf", ".wmf", ".jpeg", ".png", ".gif", ".tiff", ".tif", ".ico"};
    static const QStringList all{".vda", ".sgi", ".rle", ".psp", ".psd", ".pgm", ".pcd", ".tga",
                                 ".exe", ".dll", ".icl", ".cur", ".bmp", ".jpg", ".emf", ".wmf",
                                 ".jpeg", ".png", ".gif", ".tiff", ".tif", ".ico"};
    switch (kind) {
    case TSearchKind::Icons:
        return icons;
    case TSearchKind::Pictures:
        return pictures;
    case TSearchKind::AllFiles:
        break;
    }
    // AllFiles, and any value outside the enumeration, falls through to the full list.
    return all;
}

namespace {

struct TWalk {
    std::string Pattern; // empty: every name
    std::vector<std::string> Extensions;
    // Held by reference, so the walk lives only inside ScanFolder's call.
    const std::atomic<bool>& Stop;
    const TSearchSink& Sink;
    const TFolderHook& Entered;
    // The root's device; folders on any other device are passed over.
    dev_t Device = 0;
    int64_t Found = 0;

    bool NameMatches(const char* name) const
    {
        return Pattern.empty() || fnmatch(Pattern.c_str(), name, FNM_CASEFOLD) == 0;
    }

    // The lower-cased extension with its dot when it is one of the kind's, else empty.
    std::string KindExtension(const char* name) const
    {
        const char* dot = strrchr(name, '.');
        // Only the last dot counts, so "a.tar.gz" yields ".gz"; a tail longer than six characters
        // can't be any listed extension. Only ASCII letters are lowered.
        if (!dot || strlen(dot) > 6)
            return {};
        std::string ext(dot);
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        for (const std::string& e : Extensions)
            if (e == ext)
                return ext;
        return {};
    }

    void Scan(int parentFd, const char* name, std::string path)
    {
        if (Stop.load(std::memory_order_relaxed))
            return;
        // O_NOFOLLOW makes the open fail on a link and O_DIRECTORY on anything but a folder; the
        // descriptor then belongs to dir, and closedir closes it.
        const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }
        // The trailing slash lets the folder string be joined with a file name to form the
        // address.
        if (path.empty() || path.back() != '/')
            path += '/';
        if (Entered)
            Entered();
        QString folder; // made once per folder, only when something is found there
        while (!Stop.load(std::memory_order_relaxed)) {
            const dirent* entry = readdir(dir);
            if (!entry)
                break;
            const char* entryName = entry->d_name;
            if (entryName[0] == '.' && (entryName[1] == 0 || (entryName[1] == '.' && entryName[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            struct stat st {};
            bool haveStat = false;
            // Some file systems leave d_type unknown; the entry is then stat'ed without following
            // links, and anything that is neither a folder nor a regular file is treated as a link
            // and skipped.
            if (type == DT_UNKNOWN) {
                if (fstatat(fd, entryName, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                haveStat = true;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
            }
            if (type == DT_DIR) {
                if (!haveStat && fstatat(fd, entryName, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                // The stat of a folder is always needed here, for its device.
                if (st.st_dev != Device)
                    continue;
                // Each level of recursion keeps its folder's descriptor open until the level ends.
                Scan(fd, entryName, path + entryName);
                continue;
            }
            // The name selects files; every folder is entered, whatever it is called.
            if (type != DT_REG || !NameMatches(entryName))
                continue;
            const std::string ext = KindExtension(entryName);
            if (ext.empty())
                continue;
            if (!haveStat && fstatat(fd, entryName, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Built on the first match only, so folders without matches cost no QString.
            if (folder.isEmpty())
                folder = QString::fromStdString(path);
            TSearchResult r;
            r.FileName = QString::fromUtf8(entryName);
            r.Extension = QString::fromStdString(ext);
            r.Size = st.st_size;
            r.ChangeTime = st.st_mtim.tv_sec;
            r.Address = folder + r.FileName;
            ++Found;
            // The sink runs on the walking thread before the next entry is read.
            Sink(r, folder);
        }
        closedir(dir);
    }
};

// fnmatch reads "[" and "\" as its own; the user means them as letters.
std::string FragmentPattern(const QString& fragment)
{
    if (fragment.isEmpty())
        return {};
    // Wrapping in "*" makes the fragment match anywhere in the name; e.g. "ab[1" becomes
    // "*ab\[1*". The text is converted as UTF-8, byte by byte.
    std::string p = "*";
    for (char c : fragment.toStdString()) {
        if (c == '[' || c == ']' || c == '\\')
            p += '\\';
        p += c;
    }
    p += '*';
    return p;
}

} // namespace

int64_t ScanFolder(const QString& root, const QString& fragment, TSearchKind kind, const std::atomic<bool>& stop,
                   const TSearchSink& sink, const TFolderHook& entered)
{
    // Device stays 0 until the root has been stat'ed below.
    TWalk walk{FragmentPattern(fragment), {}, stop, sink, entered};
    for (const QString& e : SearchExtensions(kind))
        walk.Extensions.push_back(e.toStdString());
    const std::string path = root.toStdString();
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    walk.Device = st.st_dev;
    // The root itself may be a link the user chose (a mount point, a folder of the list); only
    // the links found under it are left alone.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // The root is entered again as "." under its own descriptor, so the first level goes through
    // the same open and checks as every other.
    walk.Scan(fd, ".", path);
    close(fd);
    return walk.Found;
}
