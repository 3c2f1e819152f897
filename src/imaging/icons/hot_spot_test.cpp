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
    // A cursor whose images click at three places.
    EXPECT_FALSE(SameHotSpot({15, 0}, QSize(16, 16), {0, 31}, QSize(32, 32)));
    EXPECT_FALSE(SameHotSpot({20, 20}, QSize(48, 48), {0, 31}, QSize(32, 32)));
    EXPECT_FALSE(SameHotSpot({20, 20}, QSize(48, 48), {5, 31}, QSize(32, 32)));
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
