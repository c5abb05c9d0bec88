// Scaled plots and the special modes (displace, jitter, wave, section) against the
// slow reference, on random sprites placed across every edge of the portal; then the
// worked examples of the 16.16 walks and of each special mode.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "game/generic/sintable.h"
#include "tests/engine/sprites/reference.h"
#include "tests/engine/sprites/spritetest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace spritetest;
using namespace spritetest::reference;

struct FamilyCase {
    const char* name;
    SpriteColour colour;
    bool st2;
};
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

const auto kFamilies = ::testing::Values(FamilyCase{"Raw16", SpriteColour::Rgb565, false},
                                         FamilyCase{"St216", SpriteColour::Rgb565, true},
                                         FamilyCase{"RawPal", SpriteColour::Pal8, false},
                                         FamilyCase{"St2Pal", SpriteColour::Pal8, true});

class RandomPlots : public SpriteFixture, public ::testing::WithParamInterface<FamilyCase> {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        rng_.seed(4321 + static_cast<uint32_t>(GetParam().colour == SpriteColour::Pal8) * 2 + GetParam().st2);
        pal_.resize(256);
        for (int32_t i = 0; i < 256; ++i) {
            pal_[static_cast<size_t>(i)] = static_cast<uint16_t>(rng_());
            SetPaletteEntry(i, pal_[static_cast<size_t>(i)]);
        }
        SinTable_SetInitial();
    }
    int32_t Pick(int64_t lo, int64_t hi) { return static_cast<int32_t>(lo + static_cast<int64_t>(rng_() % uint64_t(hi - lo + 1))); }
    std::vector<uint16_t> RandomScreen()
    {
        std::vector<uint16_t> s(static_cast<size_t>(width_ * height_));
        for (auto& v : s)
            v = static_cast<uint16_t>(rng_());
        SetScreen(s);
        return s;
    }
    int32_t RandomPercent()
    {
        static constexpr int32_t kPercents[] = {1, 10, 33, 50, 67, 99, 101, 125, 150, 200, 250, 317, -75, -160};
        return kPercents[rng_() % std::size(kPercents)];
    }
    // A position that puts the rectangle anywhere from wholly off one side to wholly
    // off the other (the reference places it the same way).
    void RandomPosition(const Model& m, int32_t percent, int32_t yHigh, int32_t& x, int32_t& y)
    {
        const int64_t p = percent < 0 ? -int64_t{percent} : percent;
        const int64_t w = m.w * p / 100 + 1, h = m.h * p / 100 + 1;
        x = Pick(-w - 12, width_ + 12);
        y = Pick(-h - 12, yHigh + 12);
    }

    std::mt19937 rng_;
    std::vector<uint16_t> pal_;
};

using ScaledFamily = RandomPlots;

TEST_P(ScaledFamily, EveryModeAndOrientationMatchesTheReference)
{
    for (int32_t mode : {1, 2, 3, 4, 9})
        for (uint32_t orientation = 0; orientation < 4; ++orientation)
            for (int32_t trial = 0; trial < 40; ++trial) {
                const Model m = RandomSprite(rng_, GetParam().colour, GetParam().st2);
                Sprite_RemoveAll();
                const int32_t sprite = AddSprite(m.file);
                const int32_t percent = RandomPercent();
                const uint32_t word = static_cast<uint32_t>(mode) | orientation << 30 |
                                      (rng_() % 4 == 0 ? PlotFlag_IgnoreOrigin : 0u);
                int32_t x, y;
                RandomPosition(m, percent, height_, x, y);
                const int32_t level = Pick(0, 255);
                Sprite_SetShade(level);
                std::vector<uint16_t> expected = RandomScreen();
                const Placed p = PlaceImage(m, x, y, percent, true, word);
                if (p.scaled)
                    ReferenceScaled({expected, width_, height_}, m, p, word, level, pal_);
                else
                    ReferencePlot({expected, width_, height_}, m, x, y, word, level, pal_);
                Sprite_DirectScaled(x, y, percent, sprite, word);
                ASSERT_EQ(Screen(), expected) << "mode " << mode << " orientation " << orientation << " percent "
                                              << percent << " at " << x << "," << y << " size " << m.w << "x" << m.h;
                ASSERT_TRUE(GuardsIntact());
            }
}

INSTANTIATE_TEST_SUITE_P(Families, ScaledFamily, kFamilies, test::CaseName());

using SpecialFamily = RandomPlots;

TEST_P(SpecialFamily, EveryModeUnscaledAndScaledMatchesTheReference)
{
    MakePortal(44, 110);   // displace and jitter only draw above the last 80 rows
    for (int32_t mode : {7, 8, 11, 13})
        for (bool scaled : {false, true})
            for (int32_t trial = 0; trial < 120; ++trial) {
                const Model m = RandomSprite(rng_, GetParam().colour, GetParam().st2);
                Sprite_RemoveAll();
                const int32_t sprite = AddSprite(m.file);
                const int32_t percent = scaled ? RandomPercent() : 100;
                // Orientation bits move the placement only.
                const uint32_t word = static_cast<uint32_t>(mode) | static_cast<uint32_t>(rng_() % 4) << 30 |
                                      (rng_() % 4 == 0 ? PlotFlag_IgnoreOrigin : 0u);
                int32_t x, y;
                RandomPosition(m, percent, mode == 7 || mode == 8 ? 40 : height_, x, y);
                const int32_t level = Pick(0, 255);
                Sprite_SetShade(level);
                Special sp;
                sp.effectLevel = rng_() % 8 == 0 ? 0 : Pick(-300, 300);
                sp.section[0] = Pick(-1, m.w);
                sp.section[1] = Pick(-1, m.h);
                sp.section[2] = Pick(0, m.w + 1 - std::max(sp.section[0], 0));
                sp.section[3] = Pick(0, m.h + 1 - std::max(sp.section[1], 0));
                sp.sine = SinTable.data();
                // Half the plots from a copy of the image at an address of every residue
                // modulo 4, which sets jitter's row offset.
                const std::vector<uint8_t> bytes = Bytes(sprite);
                std::vector<uint8_t> copy(bytes.size() + 3);
                const bool moved = rng_() % 2 == 0;
                uint8_t* image = Mem_GetAddress(SpriteList[static_cast<size_t>(sprite)].block);
                if (moved) {
                    image = copy.data() + rng_() % 4;
                    std::memcpy(image, bytes.data(), bytes.size());
                }
                sp.imagePhase = static_cast<int32_t>(reinterpret_cast<uintptr_t>(Sprite_GetImage(image)) & 3);
                Plot_EffectLevel = sp.effectLevel;
                Plot_Section = {sp.section[0], sp.section[1], sp.section[2], sp.section[3]};
                std::vector<uint16_t> expected = RandomScreen();
                const Placed p = PlaceImage(m, x, y, percent, scaled, word);
                ReferenceSpecial({expected, width_, height_}, m, p, mode, level, pal_, sp);
                if (moved)
                    Sprite_PlotFrameScaled(x, y, percent, image, static_cast<int64_t>(bytes.size()), word, false);
                else
                    Sprite_DirectScaled(x, y, percent, sprite, word);
                ASSERT_EQ(Screen(), expected) << "mode " << mode << " percent " << percent << " at " << x << "," << y
                                              << " size " << m.w << "x" << m.h << " level " << sp.effectLevel;
                ASSERT_TRUE(GuardsIntact());
                if (mode == 13 && m.st2) {
                    EXPECT_EQ(Plot_Section.x, 0);
                    EXPECT_EQ(Plot_Section.width, m.w);
                }
            }
}

INSTANTIATE_TEST_SUITE_P(Families, SpecialFamily, kFamilies, test::CaseName());

}  // namespace
