#include "platform/module.h"
#include "platform/testing_pe_files.h"
#include "testsupport/peak_memory.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

// Fixtures: testdata/platform/exe/ and the damaged copies among the fuzz seeds, both made by
// tools/make_exe_fixtures.py (which lists what each holds).

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(BRELNOVA_TESTDATA "/platform/exe/") + QLatin1String(name);
}

QString Damaged(const char* name)
{
    return QStringLiteral(BRELNOVA_TESTDATA "/fuzz/pe_resources_fuzz/") + QLatin1String(name);
}

HMODULE Load(const QString& path)
{
    return LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

std::vector<QString> GroupNames(HMODULE module)
{
    std::vector<QString> names;
    EnumResourceNames(module, RT_GROUP_ICON, [&](HMODULE, const TResourceId&, const TResourceId& name) {
        names.push_back(name.ToString());
        return true;
    });
    return names;
}

QByteArray Resource(HMODULE module, const TResourceId& name, const TResourceId& type, int language = -1)
{
    HRSRC found = language < 0 ? FindResource(module, name, type) : FindResourceEx(module, type, name, uint16_t(language));
    if (!found)
        return {};
    const void* data = LockResource(LoadResource(module, found));
    if (!data)
        return {};
    return QByteArray(static_cast<const char*>(data), qsizetype(SizeofResource(module, found)));
}

// The colour of the centre pixel and the size of an icon handle, which it destroys.
struct TSeen {
    QRgb Centre = 0;
    int Width = 0;
    friend bool operator==(const TSeen&, const TSeen&) = default;
};
TSeen Look(HICON icon)
{
    const QImage image = IconToImage(icon);
    DestroyIcon(icon);
    if (image.isNull())
        return {};
    return {image.pixel(image.width() * 3 / 4, image.height() / 2), image.width()};
}

// Each image of a group resource, made into an icon from its RT_ICON resource.
std::vector<TSeen> GroupImages(HMODULE module, const TResourceId& group, int language = -1)
{
    const QByteArray dir = Resource(module, group, RT_GROUP_ICON, language);
    std::vector<TSeen> out;
    const auto* p = reinterpret_cast<const uint8_t*>(dir.constData());
    for (int i = 0; dir.size() >= 6 && i < (p[4] | (p[5] << 8)) && 6 + 14 * (i + 1) <= dir.size(); ++i) {
        const uint8_t* e = p + 6 + 14 * i;
        const QByteArray image = Resource(module, int(e[12] | (e[13] << 8)), RT_ICON);
        out.push_back(Look(CreateIconFromResourceEx(reinterpret_cast<const uint8_t*>(image.constData()),
                                                    uint32_t(image.size()), true, kIconResourceVersion, 0, 0, 0)));
    }
    return out;
}

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00, kCyan = 0xFF00FFFF;
constexpr QRgb kModuleWhite = 0xFFFFFFFF;

TEST(Module, PortableExecutablesOfBothWidths)
{
    for (const char* name : {"icons32.dll", "icons64.dll"}) {
        SCOPED_TRACE(name);
        HMODULE m = Load(Fixture(name));
        ASSERT_NE(m, nullptr) << LastModuleError().toStdString();
        EXPECT_EQ(ModuleResources(m)->Kind(), QByteArray(name) == "icons32.dll" ? TExeKind::PE32 : TExeKind::PE32Plus);
        // Directory order: named entries first, then identifiers; a group in two languages once.
        EXPECT_EQ(GroupNames(m), (std::vector<QString>{"APPICON", "1", "5", "7"}));
        EXPECT_EQ(GroupImages(m, 1), (std::vector<TSeen>{{kRed, 16}, {kGreen, 32}}));
        EXPECT_EQ(GroupImages(m, "appicon"), (std::vector<TSeen>{{kYellow, 16}}));
        EXPECT_EQ(GroupImages(m, "#5"), (std::vector<TSeen>{{kBlue, 32}})); // US English first
        EXPECT_EQ(GroupImages(m, 5, 0x0407), (std::vector<TSeen>{{kCyan, 32}}));
        EXPECT_EQ(GroupImages(m, 7), (std::vector<TSeen>{{kModuleWhite, 32}}));
        EXPECT_EQ(Resource(m, "HELLO", "mytype"), QByteArray("hello from a named type"));
        EXPECT_EQ(Resource(m, "CONFIG", RT_RCDATA), QByteArray("configuration bytes"));
        EXPECT_EQ(FindResource(m, 2, RT_GROUP_ICON), nullptr);
        EXPECT_EQ(FindResourceEx(m, RT_GROUP_ICON, 1, 0x0407), nullptr);

        std::vector<QString> types;
        EnumResourceTypes(m, [&](HMODULE, const TResourceId& type) {
            types.push_back(type.ToString());
            return true;
        });
        EXPECT_EQ(types, (std::vector<QString>{"MYTYPE", "3", "10", "14"}));
        EXPECT_TRUE(FreeLibrary(m));
    }
}

TEST(Module, SixteenBitIconLibrary)
{
    HMODULE m = Load(Fixture("icons16.icl"));
    ASSERT_NE(m, nullptr) << LastModuleError().toStdString();
    EXPECT_EQ(ModuleResources(m)->Kind(), TExeKind::NE);
    EXPECT_EQ(GroupNames(m), (std::vector<QString>{"1", "HAPPY", "2"}));
    EXPECT_EQ(GroupImages(m, 1), (std::vector<TSeen>{{kRed, 16}, {kGreen, 32}}));
    EXPECT_EQ(GroupImages(m, "happy"), (std::vector<TSeen>{{kBlue, 32}}));
    EXPECT_EQ(GroupImages(m, 2), (std::vector<TSeen>{{kModuleWhite, 32}}));
    // Sizes count whole alignment units (shift 4).
    EXPECT_EQ(SizeofResource(m, FindResource(m, 1, RT_GROUP_ICON)), 48u);
    EXPECT_TRUE(Resource(m, 1, "MYTYPE").startsWith("hello from a 16-bit library"));
    EXPECT_TRUE(FreeLibrary(m));
}

TEST(Module, ExtractIconCountsAndPicks)
{
    struct Case {
        QString file;
        unsigned count;
        std::vector<TSeen> icons; // ExtractIcon at index 0, 1, ...
    };
    const std::vector<Case> cases = {
        {Fixture("icons32.dll"), 4, {{kYellow, 32}, {kGreen, 32}, {kBlue, 32}, {kModuleWhite, 32}}},
        {Fixture("icons64.dll"), 4, {{kYellow, 32}, {kGreen, 32}, {kBlue, 32}, {kModuleWhite, 32}}},
        {Fixture("icons16.icl"), 3, {{kGreen, 32}, {kBlue, 32}, {kModuleWhite, 32}}},
        {QStringLiteral(BRELNOVA_TESTDATA "/platform/python.ico"), 1, {{0, 32}}},
        {QStringLiteral(BRELNOVA_TESTDATA "/platform/README.txt"), 0, {}},
        {QStringLiteral(BRELNOVA_TESTDATA "/platform/no such file.dll"), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(ExtractIconCount(c.file), c.count);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ExtractIcon(nullptr, c.file, -1)), c.count);
        for (size_t i = 0; i < c.icons.size(); ++i) {
            const TSeen seen = Look(ExtractIcon(nullptr, c.file, int(i)));
            EXPECT_EQ(seen.Width, c.icons[i].Width) << i;
            if (c.icons[i].Centre) {
                EXPECT_EQ(seen.Centre, c.icons[i].Centre) << i;
            }
        }
        EXPECT_EQ(ExtractIcon(nullptr, c.file, int(c.icons.size())), nullptr);
    }
    // A negative index names a group by its identifier.
    EXPECT_EQ(Look(ExtractIcon(nullptr, Fixture("icons32.dll"), -7)).Centre, kModuleWhite);
    EXPECT_EQ(ExtractIcon(nullptr, Fixture("icons32.dll"), -2), nullptr);
}

TEST(Module, DamagedFilesLoseOnlyWhatIsDamaged)
{
    struct Case {
        const char* file;
        bool refused;
        std::vector<QString> groups;
    };
    const std::vector<Case> cases = {
        {"bad_loop.dll", false, {"APPICON", "1", "5", "7"}}, // the looping type (MYTYPE) is left out
        {"bad_deep_loop.dll", false, {"1", "5", "7"}},
        {"bad_name.dll", false, {"1", "5", "7"}},
        {"bad_data.dll", false, {"APPICON", "1", "5", "7"}},
        {"bad_count.dll", true, {}},
        {"bad_truncated.dll", true, {}},
        {"bad_shift.icl", true, {}},
        {"bad_name.icl", false, {"1", "2"}},
        {"bad_data.icl", false, {"1", "HAPPY", "2"}},
        {"bad_truncated.icl", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        HMODULE m = Load(Damaged(c.file));
        EXPECT_EQ(m == nullptr, c.refused);
        if (!m) {
            EXPECT_FALSE(LastModuleError().isEmpty());
            EXPECT_EQ(ExtractIconCount(Damaged(c.file)), 0u);
            continue;
        }
        EXPECT_EQ(GroupNames(m), c.groups);
        FreeLibrary(m);
        // The count is that of the icons that can be extracted.
        const unsigned count = ExtractIconCount(Damaged(c.file));
        for (unsigned i = 0; i <= count; ++i) {
            HICON icon = ExtractIcon(nullptr, Damaged(c.file), int(i));
            EXPECT_EQ(icon != nullptr, i < count) << i;
            if (icon)
                DestroyIcon(icon);
        }
    }
    EXPECT_EQ(ExtractIconCount(Damaged("bad_data.dll")), 0u);

    // Images whose data lies outside the file are listed but cannot be loaded.
    HMODULE m = Load(Damaged("bad_data.dll"));
    HRSRC image = FindResource(m, 1, RT_ICON);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(LoadResource(m, image), nullptr);
    EXPECT_EQ(ExtractIcon(nullptr, Damaged("bad_data.dll"), 0), nullptr);
    FreeLibrary(m);
    m = Load(Damaged("bad_data.icl"));
    EXPECT_EQ(LoadResource(m, FindResource(m, 1, RT_ICON)), nullptr);
    EXPECT_NE(LoadResource(m, FindResource(m, 2, RT_ICON)), nullptr);
    FreeLibrary(m);
}

// many_groups.dll with 138 bytes duplicated, so that its group-icon directory claims 25,568 names
// whose directories overlap: more entries than the resource section's bytes can hold. Every
// reader refuses it as the directory is read, before it has taken more than the file's bytes
// could give it, where a walk to the cap of entries took a million of them first.
TEST(Module, ADirectoryClaimingMoreThanItsSectionHoldsIsRefusedByEveryReaderAsItIsRead)
{
    const QString path = QStringLiteral(BRELNOVA_TESTDATA "/iconlib/resource_names_25568.dll");
    const QString words = QStringLiteral("The file lists too many resources");
    const long long before = PeakAddressSpace();
    QString error;
    EXPECT_EQ(TExeResources::FromFile(path, &error), nullptr);
    EXPECT_EQ(error, words);
    if (before > 0) {
        EXPECT_LT(PeakAddressSpace() - before, 16LL << 20);
    }
    EXPECT_EQ(Load(path), nullptr);
    EXPECT_EQ(LastModuleError(), words);
    EXPECT_EQ(ExtractIconCount(path), 0u);
    EXPECT_EQ(ExtractIcon(nullptr, path, 0), nullptr);
    // The file it was made from is sound.
    EXPECT_EQ(ExtractIconCount(QStringLiteral(BRELNOVA_TESTDATA "/iconlib/many_groups.dll")), 200u);
}

// Entries that share one name of 65,535 characters, stored once: each reader of the file (the
// directory, the icon count, the extraction, the names listed) holds and weighs the one name, as
// the file's bytes do, where each entry read its own copy (500 entries took 217 MB and seconds,
// 20,000 would take gigabytes). Names that overlap so as to claim more than the section holds,
// and entries that claim the same data many times over, are refused in their own words.
TEST(Module, EntriesSharingWhatTheyPointAtCostWhatTheFileHolds)
{
    QTemporaryDir dir;
    const auto write = [&](const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("shared%1.dll").arg(bytes.size()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    };
    for (int entries : {500, 2000, 20000}) {
        SCOPED_TRACE(entries);
        const QString path = write(DllOfEntriesSharing(entries, TNamePlaces::One));
        const long long before = PeakAddressSpace();
        QString error;
        const auto res = TExeResources::FromFile(path, &error);
        ASSERT_NE(res, nullptr) << error.toStdString();
        ASSERT_EQ(res->Entries().size(), size_t(entries));
        const std::vector<TResourceId> names = res->Names(RT_GROUP_ICON);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].Name().size(), 65535);
        EXPECT_NE(res->Find(RT_GROUP_ICON, names[0]), nullptr);
        EXPECT_NE(res->Find(RT_GROUP_ICON, TResourceId(names[0].Name().toLower())), nullptr);
        // The group holds no image: no icon to count or extract.
        EXPECT_EQ(ExtractIconCount(path), 0u);
        EXPECT_EQ(ExtractIcon(nullptr, path, 0), nullptr);
        HMODULE m = Load(path);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(GroupNames(m).size(), 1u);
        FreeLibrary(m);
        if (before > 0) {
            EXPECT_LT(PeakAddressSpace() - before, kRoomForSharedNames);
        }
    }
    const struct {
        QByteArray Bytes;
        const char* Words;
    } refused[] = {
        {DllOfEntriesSharing(500, TNamePlaces::Overlapping),
         "The resource names of the file claim more bytes than its resource section holds"},
        {DllOfEntriesSharing(500, TNamePlaces::One, 8, 4096), "The resources of the file claim more bytes than the file holds"},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.Words);
        const QString path = write(file.Bytes);
        const long long before = PeakAddressSpace();
        QString error;
        EXPECT_EQ(TExeResources::FromFile(path, &error), nullptr);
        EXPECT_EQ(error, QLatin1String(file.Words));
        EXPECT_EQ(Load(path), nullptr);
        EXPECT_EQ(LastModuleError(), QLatin1String(file.Words));
        EXPECT_EQ(ExtractIconCount(path), 0u);
        if (before > 0) {
            EXPECT_LT(PeakAddressSpace() - before, kRoomForSharedNames);
        }
    }
}

// The readers of one file (its icon count, its icons, the library made of them) are given the
// directory read once, while the file stays as it was; a file written again is read again.
TEST(Module, AFilesDirectoryIsReadOnceForAllItsReaders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.dll");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/iconlib/many_groups.dll"), path));
    const auto age = [&](const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    };
    age(path);
    const auto first = TExeResources::Shared(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TExeResources::Shared(path), first);
    HMODULE m = Load(path);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ModuleResources(m), first.get());
    FreeLibrary(m);
    EXPECT_EQ(ExtractIconCount(path), 200u);
    // Refused, the refusal is shared too, in the same words.
    const QString refused = dir.filePath("names.dll");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/iconlib/resource_names_25568.dll"), refused));
    age(refused);
    QString error;
    EXPECT_EQ(TExeResources::Shared(refused, &error), nullptr);
    EXPECT_EQ(error, "The file lists too many resources");
    error.clear();
    EXPECT_EQ(TExeResources::Shared(refused, &error), nullptr);
    EXPECT_EQ(error, "The file lists too many resources");
    // Written again, with other bytes: read again.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(Fixture("icons32.dll"), path));
    const auto again = TExeResources::Shared(path);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_NE(again->Entries().size(), first->Entries().size());
}

TEST(Module, OtherFilesAndStaleHandles)
{
    const QString ico = QStringLiteral(BRELNOVA_TESTDATA "/platform/python.ico");
    EXPECT_EQ(Load(ico), nullptr);
    EXPECT_EQ(LastModuleError(), QStringLiteral("The file is not a Windows executable"));
    EXPECT_EQ(Load(Fixture("missing.dll")), nullptr);
    EXPECT_EQ(LoadLibraryEx(Fixture("icons32.dll"), nullptr, 0), nullptr); // would have to run code

    HMODULE m = Load(Fixture("icons32.dll"));
    HMODULE other = Load(Fixture("icons16.icl"));
    HRSRC last = FindResource(m, 7, RT_GROUP_ICON);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(LoadResource(other, last), nullptr); // not a resource of the other module
    EXPECT_EQ(SizeofResource(other, last), 0u);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_FALSE(FreeLibrary(m));
    EXPECT_EQ(FindResource(m, 1, RT_GROUP_ICON), nullptr);
    EXPECT_FALSE(EnumResourceNames(m, RT_GROUP_ICON, [](HMODULE, const TResourceId&, const TResourceId&) { return true; }));
    EXPECT_EQ(ModuleResources(m), nullptr);
    FreeLibrary(other);
}

} // namespace
