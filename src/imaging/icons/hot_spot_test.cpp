#include "imaging/icons/hot_spot.h"

#include "testsupport/testdata.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

TEST(HotSpotScale, TheFirstAndLastPixelsStayFirstAndLastAtEverySize)
{
    struct Case {
        QPoint at;
        int from, to;
        QPoint expected;
    };
    const Case cases[] = {
        {{47, 47}, 48, 256, {255, 255}},
        {{23, 23}, 24, 64, {63, 63}},
        {{0, 0}, 48, 256, {0, 0}},
        {{63, 0}, 64, 16, {15, 0}},
        {{255, 255}, 256, 32, {31, 31}},
        // Between the ends, the nearest pixel of the same spot.
        {{14, 33}, 48, 64, {19, 44}},
        {{4, 11}, 16, 48, {13, 34}},
        {{201, 99}, 256, 32, {24, 12}},
        // Past the edge of its image a point is taken at the edge.
        {{60, -3}, 48, 32, {31, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleHotSpot(c.at, QSize(c.from, c.from), QSize(c.to, c.to)), c.expected)
            << c.at.x() << "," << c.at.y() << " of " << c.from << " at " << c.to;
    // A side not known only keeps the point inside the other.
    EXPECT_EQ(ScaleHotSpot({40, 5}, QSize(), QSize(32, 32)), QPoint(31, 5));
    EXPECT_EQ(ScaleHotSpot({40, 5}, QSize(48, 48), QSize()), QPoint(40, 5));
}

TEST(HotSpotScale, APointTakenToALargerImageAndBackComesBackWhereItWas)
{
    const int sides[] = {16, 24, 32, 40, 48, 64, 72, 96, 128, 256};
    for (int small : sides)
        for (int large : sides) {
            if (large <= small)
                continue;
            for (int v = 0; v < small; ++v) {
                const QPoint up = ScaleHotSpot({v, small - 1 - v}, QSize(small, small), QSize(large, large));
                ASSERT_EQ(ScaleHotSpot(up, QSize(large, large), QSize(small, small)), QPoint(v, small - 1 - v))
                    << v << " of " << small << " by way of " << large;
                // And every pixel of the larger, taken down and up, lands on the spot it covers.
                ASSERT_TRUE(SameHotSpot(up, QSize(large, large), QPoint(v, small - 1 - v), QSize(small, small)));
            }
        }
}

TEST(HotSpotScale, PointsOnTheSameSpotAreTheSame)
{
    // 46 of 48 and 31 of 32 cover a common part of the picture; 20 and 13 of 48 and 32 are scaled.
    EXPECT_TRUE(SameHotSpot({46, 46}, QSize(48, 48), {31, 31}, QSize(32, 32)));
    EXPECT_TRUE(SameHotSpot({20, 20}, QSize(48, 48), {13, 13}, QSize(32, 32)));
    EXPECT_TRUE(SameHotSpot({21, 21}, QSize(64, 64), {10, 10}, QSize(32, 32)));
    // 129,77 of 256 scaled to 16 and 48 pixels: pixels that cover no common part of the picture,
    // and one point by the rule that made them.
    EXPECT_TRUE(SameHotSpot({8, 5}, QSize(16, 16), {24, 14}, QSize(48, 48)));
    EXPECT_TRUE(SameHotSpot({16, 9}, QSize(32, 32), {24, 14}, QSize(48, 48)));
    // Pixels that cover a common part of the picture and that the rule takes elsewhere.
    EXPECT_FALSE(SameHotSpot({0, 0}, QSize(16, 16), {15, 15}, QSize(256, 256)));
    EXPECT_FALSE(SameHotSpot({24, 14}, QSize(48, 48), {8, 6}, QSize(16, 16)));
    // A cursor whose images click at three places.
    EXPECT_FALSE(SameHotSpot({15, 0}, QSize(16, 16), {0, 31}, QSize(32, 32)));
    EXPECT_FALSE(SameHotSpot({20, 20}, QSize(48, 48), {0, 31}, QSize(32, 32)));
    EXPECT_FALSE(SameHotSpot({20, 20}, QSize(48, 48), {5, 31}, QSize(32, 32)));
}

// A point given at any size and scaled to every other is one point, at every pixel of every size;
// a pixel a step off at any size is not, unless the rule takes a position to both.
TEST(HotSpotScale, APointScaledToEverySizeIsOnePoint)
{
    const int sides[] = {16, 24, 32, 40, 48, 64, 72, 96, 128, 256};
    for (int given : sides)
        for (int v = 0; v < given; ++v) {
            const QPoint at(v, given - 1 - v);
            THotSpotsBySize points;
            for (int side : sides)
                points.push_back({QSize(side, side), ScaleHotSpot(at, QSize(given, given), QSize(side, side))});
            ASSERT_TRUE(OneHotSpot(points)) << v << " of " << given;
        }
    // Images of which two and two stand apart.
    EXPECT_FALSE(OneHotSpot({{QSize(16, 16), {15, 0}}, {QSize(32, 32), {0, 31}}, {QSize(48, 48), {20, 20}}}));
    EXPECT_FALSE(OneHotSpot({{QSize(16, 16), {8, 4}}, {QSize(48, 48), {24, 14}}, {QSize(256, 256), {129, 77}}}));
    EXPECT_TRUE(OneHotSpot({{QSize(16, 16), {8, 5}}, {QSize(48, 48), {24, 14}}, {QSize(256, 256), {129, 77}}}));
}

// Pixels that stand on one spot without being scaled from one point (a cursor another program
// made): a size they do not hold takes a pixel that stands on that spot with all of them.
TEST(HotSpotScale, APlaceOfSeveralPixelsGivesOtherSizesAPixelOnItsSpot)
{
    // 5 of 32 and 9 of 64 share only positions from 9 / 62 to 19 / 126, which neither stands on.
    THotSpotPlace place(QPoint(5, 5), QSize(32, 32));
    place &= THotSpotPlace(QPoint(9, 9), QSize(64, 64));
    ASSERT_FALSE(place.IsEmpty());
    THotSpotsBySize all{{QSize(32, 32), {5, 5}}, {QSize(64, 64), {9, 9}}};
    for (int side : {16, 24, 40, 48, 96, 128, 256})
        all.push_back({QSize(side, side), place.PixelIn(QSize(side, side), QPoint(9, 9), QSize(64, 64))});
    EXPECT_TRUE(OneHotSpot(all));
    // Scaled from 9 of 64, the 256-pixel image would stand apart from 5 of 32: it takes the next
    // pixel, the nearest that stands on the place.
    EXPECT_FALSE(SameHotSpot(ScaleHotSpot({9, 9}, QSize(64, 64), QSize(256, 256)), QSize(256, 256), {5, 5}, QSize(32, 32)));
    EXPECT_EQ(place.PixelIn(QSize(256, 256), QPoint(9, 9), QSize(64, 64)), QPoint(37, 37));
    // The place of one point gives every size the pixel the point is scaled to.
    for (int given : {16, 48, 64, 256})
        for (int v = 0; v < given; ++v) {
            const THotSpotPlace one(QPoint(v, given - 1 - v), QSize(given, given));
            for (int side : {16, 24, 32, 40, 48, 64, 256})
                ASSERT_EQ(one.PixelIn(QSize(side, side), QPoint(v, given - 1 - v), QSize(given, given)),
                          ScaleHotSpot({v, given - 1 - v}, QSize(given, given), QSize(side, side)))
                    << v << " of " << given << " at " << side;
        }
    EXPECT_EQ(HotSpotsInWords({{QSize(16, 16), {8, 5}}, {QSize(32, 32), {16, 9}}, {QSize(48, 48), {24, 14}}}),
              "16 x 16 at 8,5, 32 x 32 at 16,9 and 48 x 48 at 24,14");
}

// A cursor's point outside its image is taken in at the image's edge, entry by entry, at the size
// the image's bytes give; a point inside stays, and nothing but the points changes.
TEST(HotSpotInside, EveryEntrysPointIsTakenInsideItsImage)
{
    auto read = [](const QString& name) {
        QFile file(TestDataPath(QStringLiteral("icons/findings/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto points = [](const QByteArray& file) {
        std::vector<QPoint> at;
        const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
        for (int k = 0; k < (p[4] | p[5] << 8); ++k)
            at.push_back(QPoint(p[6 + 16 * k + 4] | p[6 + 16 * k + 5] << 8, p[6 + 16 * k + 6] | p[6 + 16 * k + 7] << 8));
        return at;
    };
    const struct {
        const char* File;
        std::vector<QPoint> Inside;
    } cases[] = {
        {"cur-hotspot-outside-48.cur", {{47, 47}}},
        {"cur-hotspot-outside-32-16.cur", {{31, 31}, {15, 3}}},
        {"cur-images-agree.cur", {{6, 11}, {13, 22}, {20, 33}}},
    };
    for (const auto& c : cases) {
        const QByteArray before = read(QLatin1String(c.File));
        ASSERT_FALSE(before.isEmpty()) << c.File;
        const QByteArray after = CursorWithHotSpotsInside(before);
        EXPECT_EQ(points(after), c.Inside) << c.File;
        const qsizetype images = 6 + 16 * qsizetype(c.Inside.size());
        EXPECT_EQ(after.mid(images), before.mid(images)) << c.File;
        EXPECT_EQ(after.left(10), before.left(10)) << c.File;
    }
    // A damaged entry whose point reads 19, 32787.
    QByteArray damaged = read(QStringLiteral("cur-hotspot-outside-48.cur"));
    damaged[10] = 19;
    damaged[11] = 0;
    damaged[12] = char(0x13);
    damaged[13] = char(0x80);
    EXPECT_EQ(points(CursorWithHotSpotsInside(damaged)), std::vector<QPoint>{QPoint(19, 47)});
}
