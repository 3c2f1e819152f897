#include "imaging/icons/hot_spot.h"

#include <gtest/gtest.h>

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
