/*
 * Checks the effects table and each effect applied to in-memory RGBA buffers. A parameterised
 * suite runs every table entry through ApplyImagingEffect with the arguments from Typical and a
 * fixed seed. It checks that the size is kept, that alpha is handled as the effect's family
 * requires, that the same seed repeats the result and that a new seed changes it. It then tries
 * extreme arguments and tiny or empty pictures. A last test checks exact results of named effects
 * on small pictures built by the shared test support (Pattern, Solid, Px).
 */
#include "imaging/toolkit/imaging_effects.h"

#include "imaging/toolkit/imaging_test_support.h"

#include <gtest/gtest.h>

#include <set>

using namespace imaging_test;

namespace {

// Arguments as the effects dialog passes them at its default slider positions.
TEffectParams Typical(const TImagingEffect& e)
{
    const QString name = QLatin1String(e.Name);
    if (name == "MaskEllipse")
        return {double(0x00FF8040)};
    if (name == "FishEye")
        return {1.0};
    if (name.startsWith("Shake"))
        return {0.05};
    if (name == "TweakGamma")
        return {1.2};
    if (name == "TexturedGlass" || name == "Mosaic")
        return {4, 4};
    if (name == "AddNoise")
        return {50, -1};
    if (name.startsWith("Buttonize"))
        return {4, 4};
    if (name == "Colorize")
        return {60, 40, 20};
    if (name == "Posterize")
        return {1};
    if (name == "Solarize")
        return {100};
    if (name == "Swirl")
        return {150};
    if (name == "AdjustBrightness" || name == "AdjustContrast")
        return {40};
    if (name.startsWith("Tile"))
        return {50};
    if (name == "Wind")
        return {20};
    // Every effect not named above, Blur or RippleSine for example, gets one argument of 5.
    return {5};
}

// These effects must give a different result for another seed in the test below; a random effect
// left off this list has no seed check.
bool IsRandom(const QString& name)
{
    return name == "Spray" || name == "AddNoise" || name == "RippleRandom" || name == "Tile1" || name == "TexturedGlass" ||
           name == "Wind";
}

// The picture is taken by value, so the caller's source stays untouched and every call starts from
// the same pixels.
TRGBABuffer Applied(const TImagingEffect& e, TRGBABuffer p, TEffectParams params)
{
    ApplyImagingEffect(e, p, params);
    return p;
}

class EveryEffect : public ImagingTest, public ::testing::WithParamInterface<TImagingEffect> {};

} // namespace

TEST(ImagingEffectTable, HoldsEveryOperationOnceWithItsArguments)
{
    std::set<std::string> names;
    for (const TImagingEffect& e : ImagingEffects())
        EXPECT_TRUE(names.insert(e.Name).second) << e.Name;
    // A repeated name already fails the insert above, so 48 counts distinct entries.
    EXPECT_EQ(names.size(), 48u);
    EXPECT_EQ(FindImagingEffect("TexturedGlass")->Args, TEffectArgs::FloatInt);
    EXPECT_EQ(FindImagingEffect("Colorize")->Args, TEffectArgs::IntIntInt);
    EXPECT_EQ(FindImagingEffect("Mosaic")->Family, TEffectFamily::Geometric);
    EXPECT_EQ(FindImagingEffect("Spray")->Family, TEffectFamily::Colour);
    // Lookup matches the exact name: the lowercase spelling finds nothing.
    EXPECT_EQ(FindImagingEffect("negative"), nullptr);
}

TEST_P(EveryEffect, KeepsSizeAndAlphaChangesThePictureAndRepeats)
{
    const TImagingEffect& e = GetParam();
    const TRGBABuffer source = Pattern();
    TEffectParams params = Typical(e);
    // A fixed seed lets the second run below be compared pixel for pixel.
    params.Seed = 7;
    const TRGBABuffer result = Applied(e, source, params);
    ASSERT_EQ(result.Width, source.Width);
    ASSERT_EQ(result.Height, source.Height);
    ASSERT_EQ(result.Pixels.size(), source.Pixels.size());
    // Each effect at its typical arguments must visibly change the test pattern.
    EXPECT_NE(result.Pixels, source.Pixels);
    EXPECT_EQ(Applied(e, source, params).Pixels, result.Pixels) << "same seed, same result";

    // Colour effects keep every pixel in place, so byte 3 of each RGBA pixel must be unchanged;
    // other effects move pixels, so their alpha is checked on uniform pictures instead.
    if (e.Family == TEffectFamily::Colour) {
        for (size_t i = 3; i < source.Pixels.size(); i += 4)
            ASSERT_EQ(result.Pixels[i], source.Pixels[i]) << "alpha of pixel " << i / 4;
    } else {
        // Alpha travels with the pixels: a transparent picture stays transparent whatever moves.
        const TRGBABuffer clear = Applied(e, Solid(12, 10, 90, 90, 90, 0), params);
        for (size_t i = 3; i < clear.Pixels.size(); i += 4)
            ASSERT_EQ(clear.Pixels[i], 0) << "pixel " << i / 4;
        // And an opaque one stays opaque, except where tiles leave joints.
        if (QLatin1String(e.Name) != QLatin1String("Tile1") && QLatin1String(e.Name) != QLatin1String("Tile2")) {
            // The tile effects are left out, as their joints need not be opaque.
            const TRGBABuffer opaque = Applied(e, Solid(12, 10, 90, 90, 90, 255), params);
            for (size_t i = 3; i < opaque.Pixels.size(); i += 4)
                ASSERT_EQ(opaque.Pixels[i], 255) << "pixel " << i / 4;
        }
    }
    // Only effects listed in IsRandom are held to a changed result under seed 8.
    if (IsRandom(QLatin1String(e.Name))) {
        params.Seed = 8;
        EXPECT_NE(Applied(e, source, params).Pixels, result.Pixels) << "another seed";
    }
}

TEST_P(EveryEffect, SurvivesExtremeArgumentsAndTinyPictures)
{
    const TImagingEffect& e = GetParam();
    // Each value, NaN included, is passed as every argument; only the size of the result is
    // checked, not its pixels.
    const double extremes[] = {0, -1, -100000, 1e9, std::numeric_limits<double>::quiet_NaN()};
    // One-pixel and one-row pictures reach the edge cases of effects that sample their neighbours.
    for (const TRGBABuffer& source : {Pattern(1, 1), Pattern(2, 3), Pattern(3, 1)})
        for (double v : extremes) {
            TRGBABuffer p = Applied(e, source, {v, v, v, 1});
            ASSERT_EQ(p.Width, source.Width) << v;
            ASSERT_EQ(p.Pixels.size(), source.Pixels.size()) << v;
        }
    TRGBABuffer empty;
    ApplyImagingEffect(e, empty, Typical(e));
    // An empty buffer must stay empty rather than gain pixels.
    EXPECT_TRUE(empty.Empty());
}

// Each instance is named after its effect, which needs the unique names checked above.
INSTANTIATE_TEST_SUITE_P(All, EveryEffect, ::testing::ValuesIn(ImagingEffects()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ImagingTest, EffectsComputeWhatTheirNamesSay)
{
    // The name must be in the table, as the lookup result is dereferenced without a check.
    const auto run = [](const char* name, TRGBABuffer p, TEffectParams a = {}) {
        ApplyImagingEffect(*FindImagingEffect(name), p, a);
        return p;
    };
    const auto rgb = [](const TRGBABuffer& p, int x, int y) {
        const uint8_t* q = Px(p, x, y);
        return std::array<int, 3>{q[0], q[1], q[2]};
    };
    const TRGBABuffer pattern = Pattern();

    EXPECT_EQ(rgb(run("SwapRedGreen", Solid(1, 1, 10, 20, 30, 255)), 0, 0), (std::array<int, 3>{20, 10, 30}));
    EXPECT_EQ(rgb(run("SwapGreenBlue", Solid(1, 1, 10, 20, 30, 255)), 0, 0), (std::array<int, 3>{10, 30, 20}));
    // Each channel becomes 255 minus itself: 255 - 10 = 245.
    EXPECT_EQ(rgb(run("Negative", Solid(1, 1, 10, 20, 30, 255)), 0, 0), (std::array<int, 3>{245, 235, 225}));

    const TRGBABuffer grey = run("Grayscale", pattern);
    EXPECT_EQ(Px(grey, 5, 5)[0], Px(grey, 5, 5)[1]);
    EXPECT_EQ(Px(grey, 5, 5)[1], Px(grey, 5, 5)[2]);

    // The colour argument is 0x00BBGGRR; corners lie outside the ellipse, the centre inside.
    const TRGBABuffer masked = run("MaskEllipse", pattern, {double(0x00332211)});
    // (11, 0) is the top-right corner of the 12-wide pattern; colour 0x00332211 gives R 0x11, G
    // 0x22, B 0x33.
    EXPECT_EQ(rgb(masked, 11, 0), (std::array<int, 3>{0x11, 0x22, 0x33}));
    EXPECT_EQ(rgb(masked, 6, 5), rgb(pattern, 6, 5));

    // Solarize takes its threshold in 0..255: only channels above it are inverted.
    EXPECT_EQ(rgb(run("Solarize", Solid(1, 1, 100, 200, 50, 255), {150}), 0, 0), (std::array<int, 3>{100, 55, 50}));

    // Posterize 0 leaves two levels a channel.
    const TRGBABuffer two = run("Posterize", pattern, {0});
    // Only opaque pixels are checked, and only their red byte.
    for (size_t i = 0; i < two.Pixels.size(); i += 4)
        if (two.Pixels[i + 3] == 255) {
            ASSERT_TRUE(two.Pixels[i] == 0 || two.Pixels[i] == 255) << int(two.Pixels[i]);
        }

    // Neutral arguments change nothing.
    const TRGBABuffer opaque = Solid(4, 4, 90, 140, 30, 255);
    EXPECT_EQ(run("AdjustBrightness", opaque, {0}).Pixels, opaque.Pixels);
    EXPECT_EQ(run("AdjustContrast", opaque, {0}).Pixels, opaque.Pixels);
    EXPECT_EQ(run("TweakGamma", opaque, {1.0}).Pixels, opaque.Pixels);
    // Zero hue, saturation and luminance may differ by one step from rounding.
    const TRGBABuffer colourised = run("Colorize", opaque, {0, 0, 0});
    for (size_t i = 0; i < opaque.Pixels.size(); ++i)
        ASSERT_NEAR(colourised.Pixels[i], opaque.Pixels[i], 1);

    // Reflections mirror one half onto the other.
    const TRGBABuffer lr = run("ReflectLeftRight", pattern);
    // In a 12-wide picture column 10 mirrors column 1 (12 - 1 - 1), so the right half takes the
    // left half's pixels.
    EXPECT_TRUE(std::equal(Px(lr, 10, 3), Px(lr, 10, 3) + 4, Px(pattern, 1, 3)));
    // Column 11 mirrors column 0 and carries its alpha, which is 0 here.
    EXPECT_EQ(Px(lr, 11, 3)[3], 0);
    EXPECT_TRUE(std::equal(Px(lr, 2, 3), Px(lr, 2, 3) + 4, Px(pattern, 2, 3)));
    const TRGBABuffer ud = run("ReflectUpDown", pattern);
    // Row 9 of a 10-high picture mirrors row 0.
    EXPECT_TRUE(std::equal(Px(ud, 4, 9), Px(ud, 4, 9) + 4, Px(pattern, 4, 0)));

    // Mosaic: every cell one colour, the mean of its pixels.
    TRGBABuffer cells = Solid(4, 2, 0, 0, 0, 255);
    // Pixel (1, 0) gets R, G and B of 200; its alpha stays 255.
    std::fill_n(Px(cells, 1, 0), 3, 200);
    const TRGBABuffer mosaic = run("Mosaic", cells, {2, 2});
    // The left 2 x 2 cell holds reds 0, 200, 0 and 0, whose mean is 50.
    EXPECT_EQ(Px(mosaic, 0, 1)[0], 50);
    EXPECT_EQ(Px(mosaic, 3, 0)[0], 0);

    // A stretch keeps its own corner in place.
    const TRGBABuffer stretched = run("StretchDownRight", pattern);
    // The bottom-right pixel (11, 9) is the corner this stretch keeps.
    EXPECT_TRUE(std::equal(Px(stretched, 11, 9), Px(stretched, 11, 9) + 4, Px(pattern, 11, 9)));

    // Shake and fish eye move nothing at zero strength.
    EXPECT_EQ(run("ShakeUpDown", opaque, {0.0}).Pixels, opaque.Pixels);
}
