/*
 * Tests TIconLibrary's reading and writing of icon libraries. Most tests build a library in memory
 * with TIconLibrary1, filling it with icons loaded from generated .ico files, and write it with
 * SaveToFile or T16BitWriter. They then check words at fixed offsets in the output and read it
 * back with TIconLibrary, T16BitReader or T32BitReader. Damage and budget tests patch single words
 * of a good file and expect the reader to refuse it. Other tests read checked-in 16-bit and 32-bit
 * files, and one lists a written file with an outside tool.
 */
#include "imaging/icons/icon_library.h"

#include "framework/streams.h"
#include "framework/string_list.h"
#include "imaging/icons/icl_icon.h"
#include "imaging/icons/icl_reader.h"
#include "imaging/icons/icl_writer.h"
#include "imaging/icons/icon_image.h"
#include "imaging/icons/icon_image_list.h"
#include "imaging/icons/icon_library1.h"
#include "imaging/icons/icon_test_files.h"
#include "imaging/icons/library_name_text.h"
#include "platform/module.h"
#include "platform/testing_pe_files.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace icontest;

namespace {

// Returns the path even when the open fails; EXPECT_TRUE records the failure but does not stop the
// test.
QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A DIB of side×side at the given depth, so the image size follows DIB rules: 32×32 at 4 bits is
// 40 header + 16×4 palette + 32×16 colour rows + 32×4 mask rows = 744 bytes.
Image Solid(int side, int bits)
{
    Dib d;
    d.Width = d.Height = side;
    d.Bits = bits;
    // Only depths up to 8 get a palette, with 2^bits entries; 24- and 32-bit images carry none.
    if (bits <= 8)
        d.Palette.assign(size_t(1) << bits, 0x00336699);
    // 32-bit pixels are opaque and differ from one position to the next, so a swapped or shifted
    // image shows up; lower depths use palette index 1 everywhere.
    d.Pixel = [=](int x, int y) { return bits == 32 ? 0xFF000000u | uint32_t(x * 256 + y) : 1u; };
    return MakeImage(d);
}

// Each call writes its icon to a new file, numbered by the static serial, so icons built earlier
// in the same directory are never overwritten.
std::unique_ptr<TAdvancedIcon> LoadIcon(const QTemporaryDir& dir, const std::vector<Image>& images)
{
    static int serial = 0;
    auto icon = std::make_unique<TAdvancedIcon>();
    EXPECT_TRUE(icon->LoadFromFile(WriteTemp(dir, QStringLiteral("src%1.ico").arg(++serial), MakeIco(images))));
    return icon;
}

// The bytes of one image exactly as the icon hands them out, for comparison with the source
// image's data.
QByteArray ImageBytes(TMultiIcon* icon, uint16_t index)
{
    TMemoryStream s;
    icon->CopyImageData(&s, index);
    return s.Bytes();
}

TMultiIcon* GroupAt(const TIconLibrary& library, int index)
{
    return dynamic_cast<TMultiIcon*>(library.Icons()->Objects(index));
}

// Little-endian 16-bit read; the shift binds before the OR, so the high byte lands in bits 8 to
// 15.
uint16_t Word(const QByteArray& b, int at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

void PutWord(QByteArray& b, int at, uint16_t v)
{
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}

// Resource table positions of a library written here: G group entries, then N icon entries.
constexpr int kTable = 192;
// The NE header of a written library sits at 128 and its resource table at 128 + 64 = 192. Group
// entries follow the 2-byte shift word and an 8-byte type header, at 12 bytes each:
// GroupEntryAt(0) is 202.
int GroupEntryAt(int g) { return kTable + 2 + 8 + 12 * g; }
// Icon entries come after all group entries and a second 8-byte type header. With one group,
// IconEntryAt(1, 0) is 222, and IconEntryAt(1, 2), one past the last of two entries, is 246.
int IconEntryAt(int groups, int i) { return kTable + 2 + 8 + 12 * groups + 8 + 12 * i; }

} // namespace

// Covers names that are empty, longer than 255 bytes or cut inside a multi-byte character, plus a
// null icon. It then checks that entries, image bytes and handles survive the round trip, and that
// rewriting gives the same file.
TEST(IconLibrary, WritesNamedIconsAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString tooLong(300, QLatin1Char('n'));
    // In UTF-8 the final character takes three bytes, so 254 + 3 passes 255; the cut drops the
    // whole character rather than part of it, and only the 254 'w' come back.
    const QString wide = QString(254, QLatin1Char('w')) + QString::fromUtf8("图");
    const QString chinese = QString::fromUtf8("图标");
    const std::vector<std::vector<Image>> groups = {
        {Solid(16, 32), Solid(32, 4)}, {Solid(48, 8)}, {Solid(16, 1)}, {Solid(24, 24), Solid(32, 32)}, {Solid(16, 4)}};
    const QString names[] = {QStringLiteral("a"), QString(), tooLong, wide, chinese};

    TIconLibrary1 source;
    for (size_t i = 0; i < groups.size(); ++i)
        source.Icons()->AddIcon(names[i], LoadIcon(dir, groups[i]));
    // A null icon is not added: the count stays at the five real groups.
    source.Icons()->AddIcon(QStringLiteral("ignored"), nullptr);
    ASSERT_EQ(source.Icons()->Count(), 5);
    const QString path = dir.filePath(QStringLiteral("lib.icl"));
    source.SaveToFile(path);

    TIconLibrary library;
    library.LoadFromFile(path);
    EXPECT_EQ(library.FileName(), path);
    // The empty name comes back as the position name "Icon 2"; the 300-character name comes back
    // cut to 255.
    const QStringList expected = {QStringLiteral("a"), QStringLiteral("Icon 2"), QString(255, QLatin1Char('n')),
                                  QString(254, QLatin1Char('w')), chinese};
    ASSERT_EQ(library.Icons()->ToStringList(), expected);
    for (int g = 0; g < 5; ++g) {
        SCOPED_TRACE(g);
        TMultiIcon* icon = GroupAt(library, g);
        auto* original = dynamic_cast<TAdvancedIcon*>(source.Icons()->Objects(g))->Images();
        ASSERT_TRUE(icon->Valid());
        ASSERT_EQ(icon->Count(), original->Count());
        for (uint16_t k = 0; k < icon->Count(); ++k) {
            uint8_t entry[IconEntryCommonSize], want[IconEntryCommonSize];
            ASSERT_TRUE(icon->GetEntry(k, entry));
            EntryToBytes(original->GetItem(k)->Entry(), want);
            // Only the first 12 bytes of each entry are compared against the source entry.
            EXPECT_EQ(QByteArray(reinterpret_cast<char*>(entry), 12), QByteArray(reinterpret_cast<char*>(want), 12));
            EXPECT_EQ(ImageBytes(icon, k), original->GetItem(k)->Data());
            EXPECT_NE(icon->GetIconHandle(k), nullptr);
        }
    }

    // Writing what was read gives the same file again.
    const QString again = dir.filePath(QStringLiteral("again.icl"));
    library.SaveToFile(again);
    // Same bytes twice shows that nothing in the file depends on how the list was built, only on
    // its names and images.
    EXPECT_EQ(ReadFile(again), ReadFile(path));
}

TEST(IconLibrary, SmallLibraryIsPackedWithoutPadding)
{
    QTemporaryDir dir;
    const Image big = Solid(32, 4), small = Solid(16, 4);
    // 744 as worked out at Solid; 16×16 at 4 bits is 40 + 64 + 128 + 64 = 296, each mask row being
    // padded to 4 bytes.
    ASSERT_EQ(big.Data.size(), 744);
    ASSERT_EQ(small.Data.size(), 296);
    TIconLibrary1 source;
    source.Icons()->AddIcon(QStringLiteral("one"), LoadIcon(dir, {big, small}));
    TMemoryStream stream;
    T16BitWriter writer(&source);
    writer.WriteStream(&stream);
    const QByteArray f = stream.Bytes();

    // A file this small fits 16-bit byte positions, so the shift is 0 and stored positions and
    // lengths are plain bytes.
    EXPECT_EQ(writer.Shift(), 0);
    EXPECT_EQ(f.left(2), "MZ");
    // The NE header position read by DetectLibraryKind from offset 60; the word at 164 is the
    // resource table's position from it, 128 + 64 = 192 = kTable.
    EXPECT_EQ(ReadLE32(f, 60), 128u);
    EXPECT_EQ(f.mid(126, 4), QByteArray("\x49\x4DNE", 4));
    EXPECT_EQ(Word(f, 162), 64);
    EXPECT_EQ(Word(f, 164), 64);
    EXPECT_EQ(Word(f, 182), 2);
    EXPECT_EQ(f[191], 3);
    // Past the last icon entry comes a zero word that ends the table, then the names: 246 + 2 =
    // 248, stored at 166 as 248 − 128 = 120.
    const int names = IconEntryAt(1, 2) + 2;
    EXPECT_EQ(Word(f, 166), names - 128);
    // Length-prefixed names, first the module name, then one per group, ended by a zero byte: 1 +
    // 3 + 1 + 3 + 1 = 9 bytes.
    EXPECT_EQ(f.mid(names, 9), QByteArray("\x03ICL\x03one\0", 9));
    EXPECT_EQ(Word(f, kTable), 0); // shift
    EXPECT_EQ(Word(f, kTable + 2), 0x800E);
    // Type header of the icon entries: the word 8 bytes before the first entry is the type, and
    // the one 6 bytes before is its count of entries, two images here.
    EXPECT_EQ(Word(f, IconEntryAt(1, 0) - 8), 0x8003);
    EXPECT_EQ(Word(f, IconEntryAt(1, 0) - 6), 2);

    // The group directory follows the names directly, at 257, with a 6-byte header and 14 bytes
    // per image, so the first image starts at 257 + 34 = 291.
    const int directory = names + 9;
    const int firstImage = directory + 6 + 2 * 14;
    const int expectedEntries[3][4] = {
        {GroupEntryAt(0), directory, 6 + 2 * 14, 0x8001},
        {IconEntryAt(1, 0), firstImage, 744, 0x8001},
        {IconEntryAt(1, 1), firstImage + 744, 296, 0x8002},
    };
    for (const auto& e : expectedEntries) {
        EXPECT_EQ(Word(f, e[0]), e[1]);
        EXPECT_EQ(Word(f, e[0] + 2), e[2]);
        EXPECT_EQ(Word(f, e[0] + 4), 0x1C30);
        EXPECT_EQ(Word(f, e[0] + 6), e[3]);
    }
    // The directory names the images by their running numbers.
    EXPECT_EQ(Word(f, directory + 4), 2);
    // Each 14-byte directory entry ends with the image's id at offset 12, here 1 and 2, matching
    // the low bits of the icon entries' 0x8001 and 0x8002.
    EXPECT_EQ(Word(f, directory + 6 + 12), 1);
    EXPECT_EQ(Word(f, directory + 6 + 14 + 12), 2);
    EXPECT_EQ(f.mid(firstImage, 744), big.Data);
    // 291 + 744 + 296 + 2 = 1333: two bytes follow the last image and nothing is padded.
    EXPECT_EQ(f.size(), firstImage + 744 + 296 + 2);
}

TEST(IconLibrary, LargeLibraryGetsAShiftAndPaddedBlocks)
{
    QTemporaryDir dir;
    // 40 + 128×128×4 + 128×16 mask bytes = 67624, so stored byte positions would overflow 16 bits
    // and the writer needs a shift.
    const Image big = Solid(128, 32); // 67624 bytes: more than 16-bit positions reach
    Image odd;
    odd.Data = QByteArray(33, '\x07'); // no bitmap, kept as it is
    TIconLibrary1 source;
    source.Icons()->AddIcon(QStringLiteral("big"), LoadIcon(dir, {big, odd}));
    source.Icons()->AddIcon(QStringLiteral("small"), LoadIcon(dir, {Solid(16, 4)}));
    const QString path = dir.filePath(QStringLiteral("big.icl"));
    source.SaveToFile(path);
    const QByteArray f = ReadFile(path);

    EXPECT_EQ(Word(f, kTable), 1);
    for (int i = 0; i < 3; ++i) {
        const int entry = IconEntryAt(2, i);
        // With shift 1 every stored position and length counts 2-byte units, hence the doubling
        // before the bound check.
        const int position = Word(f, entry) << 1, length = Word(f, entry + 2) << 1;
        EXPECT_LE(position + length, f.size() - 2);
    }
    // Odd lengths round up to whole units: 33 bytes become 17 units, and the padding byte is zero.
    EXPECT_EQ(Word(f, IconEntryAt(2, 1) + 2), 17); // 33 bytes padded to 34
    EXPECT_EQ(f.mid(Word(f, IconEntryAt(2, 1)) << 1, 34), QByteArray(33, '\x07') + QByteArray(1, '\0'));

    TIconLibrary library;
    library.LoadFromFile(path);
    ASSERT_EQ(library.Icons()->Count(), 2);
    EXPECT_EQ(ImageBytes(GroupAt(library, 0), 0), big.Data);
    EXPECT_EQ(ImageBytes(GroupAt(library, 0), 1), odd.Data);
    EXPECT_EQ(library.Icons()->Strings(1), QStringLiteral("small"));
}

TEST(IconLibrary, Reads16BitLibraryOfAnotherWriter)
{
    // Shift 4, three groups (the second named HAPPY in its resource names), and a resource of a
    // named type. The names after the table are not one per group, so the groups get generated
    // names.
    TIconLibrary library;
    library.LoadFromFile(TestDataPath("platform/exe/icons16.icl"));
    ASSERT_EQ(library.Icons()->ToStringList(),
              QStringList({QStringLiteral("icons16 001"), QStringLiteral("icons16 002"), QStringLiteral("icons16 003")}));
    const int counts[] = {2, 1, 1};
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(GroupAt(library, g)->Count(), counts[g]);
    auto* first = dynamic_cast<TICL16Icon*>(GroupAt(library, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), QStringLiteral("icons16 001"));
    EXPECT_EQ(GetLE32(reinterpret_cast<const uint8_t*>(ImageBytes(first, 0).constData()) + 40), 0xFFFF0000u);
    int w = 0, h = 0;
    first->GetImageSize(1, w, h);
    EXPECT_EQ(w, 32);
    EXPECT_TRUE(GetIconSize(first->GetIconHandle(1), &w, &h));
    EXPECT_EQ(w, 32);
}

TEST(IconLibrary, LibraryWithoutNamesUsesGeneratedNames)
{
    QTemporaryDir dir;
    TIconLibrary1 source;
    for (int i = 0; i < 7; ++i)
        source.Icons()->AddIcon(QStringLiteral("g%1").arg(i), LoadIcon(dir, {Solid(16, 4)}));
    TMemoryStream stream;
    T16BitWriter(&source).WriteStream(&stream);
    QByteArray f = stream.Bytes();
    // IconEntryAt(7, 7) is the table's end word; two bytes on is the length byte of the module
    // name, and zeroing it leaves no names at all.
    f[IconEntryAt(7, 7) + 2] = 0; // the names end before they start
    TIconLibrary library;
    library.LoadFromFile(WriteTemp(dir, QStringLiteral("sample.icl"), f));
    ASSERT_EQ(library.Icons()->Count(), 7);
    // Without names, each group gets the file's base name and its position in three digits.
    EXPECT_EQ(library.Icons()->Strings(0), QStringLiteral("sample 001"));
    EXPECT_EQ(library.Icons()->Strings(6), QStringLiteral("sample 007"));
}

// A group named like the library's module name is a group name like any other.
TEST(IconLibrary, FirstGroupNamedIclKeepsTheNames)
{
    QTemporaryDir dir;
    TIconLibrary1 source;
    source.Icons()->AddIcon(QStringLiteral("ICL"), LoadIcon(dir, {Solid(16, 4)}));
    source.Icons()->AddIcon(QStringLiteral("other"), LoadIcon(dir, {Solid(16, 4)}));
    const QString path = dir.filePath(QStringLiteral("icl.icl"));
    source.SaveToFile(path);
    TIconLibrary library;
    library.LoadFromFile(path);
    EXPECT_EQ(library.Icons()->ToStringList(), QStringList({QStringLiteral("ICL"), QStringLiteral("other")}));
}

TEST(IconLibrary, Reads32BitGroupsInDirectoryOrder)
{
    for (const char* file : {"platform/exe/icons32.dll", "platform/exe/icons64.dll"}) {
        SCOPED_TRACE(file);
        TIconLibrary library;
        library.LoadFromFile(TestDataPath(file));
        ASSERT_EQ(library.Icons()->ToStringList(),
                  QStringList({QStringLiteral("APPICON"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("7")}));
        const int counts[] = {1, 2, 1, 1};
        for (int g = 0; g < 4; ++g) {
            TMultiIcon* icon = GroupAt(library, g);
            ASSERT_NE(dynamic_cast<TICL32Icon*>(icon), nullptr);
            ASSERT_EQ(icon->Count(), counts[g]);
            for (uint16_t k = 0; k < icon->Count(); ++k) {
                int w = 0, h = 0;
                icon->GetImageSize(k, w, h);
                EXPECT_EQ(w, h);
                uint8_t entry[IconEntryCommonSize];
                icon->GetEntry(k, entry);
                // Bytes 8 to 11 of a directory entry hold the image's size, which must equal the
                // bytes the icon hands out.
                EXPECT_EQ(GetLE32(entry + 8), uint32_t(ImageBytes(icon, k).size()));
            }
        }
        // Group 5 in the neutral language is blue; the module is gone, the images stay.
        const QByteArray blue = ImageBytes(GroupAt(library, 2), 0);
        EXPECT_EQ(GetLE32(reinterpret_cast<const uint8_t*>(blue.constData()) + 40), 0xFF0000FFu);
        int w = 0, h = 0;
        EXPECT_TRUE(GetIconSize(GroupAt(library, 1)->GetIconHandle(1), &w, &h));
        EXPECT_EQ(w, 32);

        // A 32-bit library written out as a 16-bit one keeps its groups and images.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.icl"));
        // A library read as 32-bit is written as 16-bit; the group names, including APPICON, carry
        // over unchanged.
        library.SaveToFile(path);
        TIconLibrary again;
        again.LoadFromFile(path);
        ASSERT_EQ(again.Icons()->ToStringList(), library.Icons()->ToStringList());
        EXPECT_EQ(ImageBytes(GroupAt(again, 1), 1), ImageBytes(GroupAt(library, 1), 1));
    }
}

TEST(IconLibrary, ResourcesPastTheEndLeaveOutOnlyTheirIcons)
{
    // A library cut short keeps its resource directory; the groups whose bytes went with the cut
    // (the group directories stand last, 40 bytes apart) are neither read nor counted. Every image
    // lies outside the file in the second one.
    QTemporaryDir dir;
    const QByteArray whole = ReadTestData("iconlib/many_groups.dll");
    // Dropping the last 4000 bytes removes the trailing group directories while the resource
    // directory stays readable.
    const QString cut = WriteTemp(dir, "cut.dll", whole.left(whole.size() - 4000));
    const QString outside = TestDataPath("fuzz/pe_resources_fuzz/bad_data.dll");
    for (const QString& path : {cut, outside}) {
        SCOPED_TRACE(path.toStdString());
        TIconLibrary library;
        EXPECT_NO_THROW(library.LoadFromFile(path));
        // The library's count equals the system count, so groups the reader skips are the ones the
        // system count skips, and the counts LoadFromFile compares agree.
        EXPECT_EQ(unsigned(library.Icons()->Count()), ExtractIconCount(path));
    }
    EXPECT_EQ(ExtractIconCount(outside), 0u);
    const unsigned kept = ExtractIconCount(cut);
    EXPECT_EQ(kept, 100u);
}

TEST(IconLibrary, OtherFilesLoadNothing)
{
    QTemporaryDir dir;
    // An .ico without MZ, text under 62 bytes, an empty file and a missing one each stop
    // DetectLibraryKind at a different check.
    const QString files[] = {
        WriteTemp(dir, QStringLiteral("one.ico"), MakeIco({Solid(16, 4)})),
        WriteTemp(dir, QStringLiteral("text.icl"), QByteArray("MZ is not enough for a library")),
        WriteTemp(dir, QStringLiteral("empty.icl"), QByteArray()),
        dir.filePath(QStringLiteral("missing.icl")),
    };
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        TIconLibrary library;
        library.LoadFromFile(file);
        EXPECT_EQ(library.Icons()->Count(), 0);
        EXPECT_TRUE(library.FileName().isEmpty());
        bool is32 = true;
        // is32 starts true to show that DetectLibraryKind clears it even when it fails.
        EXPECT_FALSE(DetectLibraryKind(file, is32));
        EXPECT_FALSE(is32);
    }
    bool is32 = false;
    EXPECT_TRUE(DetectLibraryKind(TestDataPath("platform/exe/icons64.dll"), is32));
    EXPECT_TRUE(is32);
    EXPECT_TRUE(DetectLibraryKind(TestDataPath("platform/exe/icons16.icl"), is32));
    EXPECT_FALSE(is32);
}

// Damaged 16-bit libraries: every error is caught inside the reader, which then lists nothing.
TEST(IconLibrary, Damaged16BitLibrariesAreRefused)
{
    QTemporaryDir dir;
    TIconLibrary1 source;
    source.Icons()->AddIcon(QStringLiteral("a"), LoadIcon(dir, {Solid(16, 4), Solid(32, 4)}));
    source.Icons()->AddIcon(QStringLiteral("b"), LoadIcon(dir, {Solid(16, 32)}));
    TMemoryStream stream;
    T16BitWriter(&source).WriteStream(&stream);
    const QByteArray good = stream.Bytes();
    // The names' file position, recovered from the NE header word the reader uses, so the
    // truncation case can cut inside them.
    const int names = 128 + Word(good, 166);

    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
        const char* message;
    } cases[] = {
        {"no MZ", [](QByteArray& f) { f[0] = 'X'; }, ICLText::NotValid},
        {"NE offset below 60", [](QByteArray& f) { PutWord(f, 60, 10); }, ICLText::InvalidOffset},
        {"no NE", [](QByteArray& f) { f[129] = 'X'; }, ICLText::InvalidHeader},
        {"no resource table", [](QByteArray& f) { PutWord(f, 164, 0); }, ICLText::NoResources},
        {"no names table", [](QByteArray& f) { PutWord(f, 166, 0); }, ICLText::NoNames},
        {"shift above 24", [](QByteArray& f) { PutWord(f, kTable, 25); }, ICLText::TableError},
        {"shift far above 24", [](QByteArray& f) { PutWord(f, kTable, 0xFFFF); }, ICLText::TableError},
        {"shift 24", [](QByteArray& f) { PutWord(f, kTable, 24); }, ICLText::TableError},
        {"group beyond the file", [](QByteArray& f) { PutWord(f, GroupEntryAt(1), 0xFFFF); }, ICLText::TableError},
        {"group longer than the file", [](QByteArray& f) { PutWord(f, GroupEntryAt(0) + 2, 0xFFFF); }, ICLText::TableError},
        {"image beyond the file", [](QByteArray& f) { PutWord(f, IconEntryAt(2, 2), 0xFFFF); }, ICLText::TableError},
        {"entry count beyond the file", [](QByteArray& f) { PutWord(f, kTable + 4, 0x7FFF); }, ICLText::TableError},
        {"no icon table", [](QByteArray& f) { PutWord(f, IconEntryAt(2, 0) - 8, 0x8002); }, ICLText::TableError},
        {"unknown image", [](QByteArray& f) { PutWord(f, IconEntryAt(2, 1) + 6, 0x9000); }, ICLText::IconNotFound},
        {"cut in the names", [=](QByteArray& f) { f.truncate(names + 5); }, FrameworkText::ReadError},
    };
    {
        // The undamaged file must read, so each failure below comes from its one damaged word; the
        // braces end this reader before the loop rewrites a file in the same directory.
        T16BitReader reader(WriteTemp(dir, QStringLiteral("good.icl"), good));
        ASSERT_TRUE(reader.ReadIcons());
        ASSERT_EQ(reader.Names()->Count(), 2);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = good;
        c.damage(bad);
        const QString path = WriteTemp(dir, QStringLiteral("bad.icl"), bad);
        {
            T16BitReader reader(path);
            EXPECT_FALSE(reader.ReadIcons());
            EXPECT_EQ(reader.Names()->Count(), 0);
        }
        // The reader's stages are called in order by hand, and each group is built, so the
        // exception that ReadIcons hides can be caught and its message compared.
        T16BitReader reader(path);
        QString message;
        try {
            reader.ReadHeader();
            reader.ReadResourceTable();
            std::vector<QString> list;
            reader.ReadNames(list);
            for (int g = 0; g < int(reader.GroupTable().size()); ++g)
                TICL16Icon icon(&reader, g);
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, QString::fromLatin1(c.message));

        TIconLibrary library;
        library.LoadFromFile(path);
        EXPECT_EQ(library.Icons()->Count(), 0);
    }
}

// Groups that share one directory, and entries that share one image, must not let a small file
// fill memory with copies.
TEST(IconLibrary, SharedImagesAreCopiedOnlyWithinBudget)
{
    QTemporaryDir dir;
    TIconLibrary1 source;
    source.Icons()->AddIcon(QStringLiteral("big"), LoadIcon(dir, {Solid(256, 32)}));
    // Group 0 holds one 256×256 32-bit image, 270376 bytes; the other 119 groups hold small 1-bit
    // images.
    constexpr int kGroups = 120;
    for (int i = 1; i < kGroups; ++i)
        source.Icons()->AddIcon(QString(), LoadIcon(dir, {Solid(16, 1)}));
    TMemoryStream stream;
    T16BitWriter(&source).WriteStream(&stream);
    QByteArray f = stream.Bytes();
    {
        T16BitReader reader(WriteTemp(dir, QStringLiteral("plain.icl"), f));
        EXPECT_TRUE(reader.ReadIcons());
    }
    for (int g = 1; g < kGroups; ++g) {
        // Every group now points at group 0's directory and length, so reading each group as its
        // own copy would need about 120 × 270376 bytes from a file that holds the big image once.
        PutWord(f, GroupEntryAt(g), Word(f, GroupEntryAt(0)));
        PutWord(f, GroupEntryAt(g) + 2, Word(f, GroupEntryAt(0) + 2));
    }
    T16BitReader reader(WriteTemp(dir, QStringLiteral("shared.icl"), f));
    // The plain file reads and this one is refused, so the refusal comes from the sharing, not
    // from the sizes alone.
    EXPECT_FALSE(reader.ReadIcons());
}

// A DLL whose 500 to 20,000 group entries share one name of 65,535 characters stored once is
// read by the library in the memory of its bytes: it holds no icon, and says so without a copy of
// the name for each entry (500 entries took 220 MB and ten seconds).
TEST(IconLibrary, GroupsSharingOneLongNameCostWhatTheFileHolds)
{
    QTemporaryDir dir;
    for (int entries : {500, 2000, 20000}) {
        SCOPED_TRACE(entries);
        const QString path = WriteTemp(dir, QStringLiteral("names%1.dll").arg(entries),
                                       DllOfEntriesSharing(entries, TNamePlaces::One));
        // A peak of zero or less means the measurement is not available, and the memory check
        // below is skipped.
        const long long before = PeakAddressSpace();
        TIconLibrary library;
        library.LoadFromFile(path);
        EXPECT_EQ(library.Icons()->Count(), 0);
        T32BitReader reader(path);
        EXPECT_TRUE(reader.ReadIcons());
        // The one group, of no image.
        EXPECT_EQ(reader.Names()->Count(), 1);
        if (before > 0) {
            EXPECT_LT(PeakAddressSpace() - before, kRoomForSharedNames);
        }
    }
}

TEST(IconLibrary, SavingChecksTheCountsFirst)
{
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, QStringLiteral("keep.icl"), QByteArray("old"));
    const QString fresh = dir.filePath(QStringLiteral("fresh.icl"));
    // Each error is tried against an existing file and a new path; afterwards the old file must be
    // unchanged and the new one must not exist.
    auto expectError = [&](const std::function<void(const QString&)>& save, const char* message) {
        for (const QString& target : {path, fresh}) {
            try {
                save(target);
                ADD_FAILURE() << "no error";
            } catch (const EICLReadError& e) {
                EXPECT_EQ(e.Message(), QString::fromLatin1(message));
            }
        }
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_FALSE(QFile::exists(fresh));
    };

    TIconLibrary emptyLibrary;
    expectError([&](const QString& f) { emptyLibrary.SaveToFile(f); }, ICLText::NoIcons);
    TIconLibrary1 emptyLibrary1;
    expectError([&](const QString& f) { emptyLibrary1.SaveToFile(f); }, ICLText::NoIcons);

    TIconLibrary manyGroups;
    // 32768 null objects: the group count is refused before any object in the list is used.
    for (int i = 0; i < 32768; ++i)
        manyGroups.Icons()->AddObject(QString(), nullptr);
    expectError([&](const QString& f) { manyGroups.SaveToFile(f); }, ICLText::TooMany);

    // Image numbers are 15-bit as well: 32768 images over two icons would wrap the identifiers.
    TIconLibrary1 manyImages;
    for (int i = 0; i < 2; ++i) {
        auto icon = std::make_unique<TAdvancedIcon>();
        for (int k = 0; k < 16384; ++k)
            icon->Images()->Add(std::make_unique<TIconImage>());
        manyImages.Icons()->AddIcon(QString(), std::move(icon));
    }
    // 2 × 16384 = 32768 images is one more than 15-bit ids allow.
    expectError([&](const QString& f) { manyImages.SaveToFile(f); }, ICLText::TooMany);
    // With one big icon deleted and an empty one added, 16384 images remain, so the same library
    // now saves.
    manyImages.Icons()->Delete(1);
    manyImages.Icons()->AddIcon(QString(), std::make_unique<TAdvancedIcon>());
    // The added icon is unnamed and sits at position 2, so it takes the name "Icon 2".
    EXPECT_EQ(manyImages.Icons()->Strings(1), QStringLiteral("Icon 2"));
    manyImages.SaveToFile(fresh);
    EXPECT_TRUE(QFile::exists(fresh));
}

TEST(IconLibrary, IconListNamesUnnamedIconsByPosition)
{
    TIconLibrary1 library;
    library.Icons()->AddIcon(QStringLiteral("first"), std::make_unique<TAdvancedIcon>());
    library.Icons()->AddIcon(QString(), std::make_unique<TAdvancedIcon>());
    library.Icons()->AddIcon(QString(), std::make_unique<TAdvancedIcon>());
    EXPECT_EQ(library.Icons()->ToStringList(),
              QStringList({QStringLiteral("first"), QStringLiteral("Icon 2"), QStringLiteral("Icon 3")}));
    library.Icons()->Delete(0);
    library.Icons()->Clear();
    EXPECT_EQ(library.Icons()->Count(), 0);
}
// Names that fit the Western code page are stored in it, one byte a character, so other programs
// show them; the rest go as UTF-8. Both read back as written.
TEST(IconLibrary, GroupNamesUseTheWesternCodePageWhenTheyFit)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"Café", QByteArray("Caf\xE9")},
        {"€ „x“ Ÿ", QByteArray("\x80 \x84x\x93 \x9F")},
        {"Ω Café", QByteArray("\xCE\xA9 Caf\xC3\xA9")},
        {"plain", QByteArray("plain")},
    };
    QTemporaryDir dir;
    TIconLibrary1 source;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "Café" fits the code page as one byte a character; "Ω Café" does not, so the whole name
        // goes as UTF-8, é included as C3 A9.
        EXPECT_EQ(EncodeLibraryName(QString::fromUtf8(c.name)), c.bytes);
        EXPECT_EQ(DecodeLibraryName(c.bytes), QString::fromUtf8(c.name));
        source.Icons()->AddIcon(QString::fromUtf8(c.name), LoadIcon(dir, {Solid(16, 4)}));
    }
    // Another writer's bytes that are no UTF-8 are its code page; a long Western name is cut at
    // 255 characters.
    EXPECT_EQ(DecodeLibraryName(QByteArray("\xC3(\x81")), QString::fromUtf8("Ã(\u0081"));
    EXPECT_EQ(EncodeLibraryName(QString(300, QChar(0xE9))), QByteArray(255, '\xE9'));

    const QString path = dir.filePath(QStringLiteral("names.icl"));
    source.SaveToFile(path);
    // The first two names are stored as length-prefixed code-page bytes: 4 for "Café" and 7 for
    // the second.
    EXPECT_TRUE(ReadFile(path).contains(QByteArray("\x04" "Caf\xE9\x07\x80 \x84x\x93 \x9F")));
    TIconLibrary library;
    library.LoadFromFile(path);
    EXPECT_EQ(library.Icons()->ToStringList(),
              QStringList({QString::fromUtf8("Café"), QString::fromUtf8("€ „x“ Ÿ"), QString::fromUtf8("Ω Café"),
                           QStringLiteral("plain")}));
}

// An outside resource lister sees the groups and images of a written library.
TEST(IconLibrary, WrittenLibraryListsWithResourceTool)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("wrestool"));
    if (tool.isEmpty())
        GTEST_SKIP() << "wrestool is not installed";
    QTemporaryDir dir;
    TIconLibrary1 source;
    source.Icons()->AddIcon(QStringLiteral("one"), LoadIcon(dir, {Solid(16, 4), Solid(32, 32)}));
    source.Icons()->AddIcon(QStringLiteral("two"), LoadIcon(dir, {Solid(48, 8)}));
    source.Icons()->AddIcon(QStringLiteral("three"), LoadIcon(dir, {Solid(16, 1)}));
    const QString path = dir.filePath(QStringLiteral("tool.icl"));
    source.SaveToFile(path);

    QProcess p;
    p.start(tool, {QStringLiteral("-l"), path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList groups, icons;
    // The second space-separated field of each listed line is the name, kept for group lines (type
    // 14) and image lines (type 3).
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char(' '), 1, 1);
        if (line.startsWith(QStringLiteral("--type=14 ")))
            groups << name;
        else if (line.startsWith(QStringLiteral("--type=3 ")))
            icons << name;
    }
    // The tool sees the groups by numeric id, 1 to 3 in order, not by their text names.
    EXPECT_EQ(groups, QStringList({QStringLiteral("--name=1"), QStringLiteral("--name=2"), QStringLiteral("--name=3")}));
    // 2 + 1 + 1 images across the three groups.
    EXPECT_EQ(icons.size(), 4);
}

// Names stored in the code page whose bytes are valid UTF-8 as well read back as they were
// written, and so do those written as UTF-8.
TEST(IconLibrary, GroupNamesThatAreAlsoUtf8ReadBackAsWritten)
{
    // The first names, stored in the code page, give bytes that also read as valid UTF-8; the last
    // ones do not fit the code page and are stored as UTF-8.
    const QStringList names = {QString::fromUtf8("Ã©"), QString::fromUtf8("Ã¼ber"), QString::fromUtf8("CafÃ©"),
                               QString::fromUtf8("über"), QString::fromUtf8("Ä€"), QString::fromUtf8("ï»¿mark"),
                               QString::fromUtf8("Ω Café"), QString::fromUtf8("Ā")};
    QTemporaryDir dir;
    TIconLibrary1 source;
    for (const QString& name : names)
        source.Icons()->AddIcon(name, LoadIcon(dir, {Solid(16, 4)}));
    const QString path = dir.filePath(QStringLiteral("names.icl"));
    source.SaveToFile(path);
    // The code page's bytes stay what other programs show.
    EXPECT_TRUE(ReadFile(path).contains(QByteArray("\x02\xC3\xA9\x05\xC3\xBC" "ber")));
    TIconLibrary library;
    library.LoadFromFile(path);
    EXPECT_EQ(library.Icons()->ToStringList(), names);

    // A name cut to fit reads back as the part that was written, and writes the same bytes again.
    for (const QString& name : {QString(200, QChar(0x3A9)), QString::fromUtf8("Ä€") + QString(300, QChar('x'))}) {
        // 200 Ω need 400 bytes of UTF-8, so the name is cut. The decoded part must start the
        // original and encode to the same bytes, so a second save changes nothing.
        const QByteArray bytes = EncodeLibraryName(name);
        EXPECT_LE(bytes.size(), 255);
        const QString back = DecodeLibraryName(bytes);
        EXPECT_TRUE(name.startsWith(back));
        EXPECT_EQ(EncodeLibraryName(back), bytes);
    }
}

// Read, written, read again and written again, a library gives the same groups and bytes; a group
// that holds no image (here: a damaged directory header) is no icon and is left out.
TEST(IconLibrary, LibrariesReadAndWrittenTwiceGiveTheSameGroupsAndBytes)
{
    QTemporaryDir dir;
    const QByteArray found = ReadFile(TestDataPath("iconlib/roundtrip_unstable.icl"));
    ASSERT_FALSE(found.isEmpty());
    TIconLibrary damaged;
    damaged.LoadFromFile(WriteTemp(dir, QStringLiteral("damaged.icl"), found));
    // The damaged header leaves the one group without an image, so nothing is loaded.
    EXPECT_EQ(damaged.Icons()->Count(), 0);

    // The same library with the header of group 7 mended.
    QByteArray mended = found;
    // Finds group 7's directory header by its bytes; clearing the second byte below mends it.
    const qsizetype group7 = mended.indexOf(QByteArray::fromHex("00ff010001002020"));
    ASSERT_GT(group7, 0);
    mended[group7 + 1] = 0;
    int written = 0;
    // Loads a path, records the names, writes what was loaded to a new numbered file and returns
    // that file's path for the next round.
    const auto roundTrip = [&](const QString& path, QStringList& names) {
        TIconLibrary library;
        library.LoadFromFile(path);
        names = library.Icons()->ToStringList();
        TMemoryStream stream;
        T16BitWriter(&library).WriteStream(&stream);
        return WriteTemp(dir, QStringLiteral("written%1.icl").arg(++written), stream.Bytes());
    };
    QStringList first, second, third;
    const QString once = roundTrip(WriteTemp(dir, QStringLiteral("mended.icl"), mended), first);
    EXPECT_EQ(first, QStringList({QStringLiteral("7")}));
    const QString twice = roundTrip(once, second);
    roundTrip(twice, third);
    EXPECT_EQ(second, third);
    // The first written file and its rewrite match byte for byte, and the second and third reads
    // give the same names.
    EXPECT_EQ(ReadFile(once), ReadFile(twice));
}
