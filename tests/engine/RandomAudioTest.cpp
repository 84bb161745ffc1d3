/*
 * Pins down the random generator's sequence and ranges, and the behaviour of the audio engines
 * reached through Audio::get. The random tests use fixed seeds, so their statistical limits give
 * the same outcome on each run. The audio tests first choose an engine with Audio::install, where
 * null selects the silent default, and then make their calls through the AudioEngine interface.
 * The installed engine and the shared Random instance outlive a single test, so each test sets the
 * one it uses before reading from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Random.h"
#include "support/RecordingAudioEngine.h"

namespace {

TEST(Random, MatchesThePublishedPcg32SequenceAndRepeatsPerSeed) {
    // pcg32_srandom_r(&rng, 42, 54) in the reference implementation gives these.
    eng::Random r(42);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                      0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t e : expected) EXPECT_EQ(r.nextU32(), e);

    // The generator is taken by reference so that drawing advances the caller's copy. Otherwise a
    // would still be at its start below, and reseeding it would prove nothing.
    auto draw = [](eng::Random& g) {
        std::vector<std::uint32_t> v;
        for (int i = 0; i < 50; ++i) v.push_back(g.nextU32());
        return v;
    };
    eng::Random a(7), b(8);
    std::vector<std::uint32_t> first = draw(a);
    EXPECT_NE(first, draw(b));
    // a is 50 draws into its sequence here, so the match needs seed() to reset the whole state.
    a.seed(7);
    EXPECT_EQ(draw(a), first);

    // The shared instance is the same generator.
    eng::Random::getInstance().seed(42);
    EXPECT_EQ(eng::Random::getInstance().nextU32(), expected[0]);
}

TEST(Random, IntsCoverTheirInclusiveRangeEvenly) {
    struct Case {
        int lo, hi;  // as passed
        // The range expected back, which differs from lo and hi when they are passed in reverse:
        // 4, -1 must act as -1 to 4.
        int min, max;
    };
    const Case cases[] = {
        {0, 2, 0, 2},
        {-3, 3, -3, 3},
        {5, 5, 5, 5},
        {4, -1, -1, 4},
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX},
    };
    eng::Random r(2024);
    for (const Case& c : cases) {
        // One counter per possible value: 0 to 2 gives 3 counters and 6000 draws, so about 2000
        // hits are expected in each.
        std::vector<int> counts(static_cast<std::size_t>(c.max - c.min + 1));
        const int draws = 2000 * static_cast<int>(counts.size());
        for (int i = 0; i < draws; ++i) {
            int v = r.nextInt(c.lo, c.hi);
            // These must stop the test on failure, because v is used as an index right after.
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            ++counts[static_cast<std::size_t>(v - c.min)];
        }
        for (int n : counts) {  // within 10 % of even; the seed is fixed, so this is exact
            EXPECT_NEAR(n, 2000, 200) << c.lo << ".." << c.hi;
        }
    }
    // The full int range has 2^32 values, too many to count one by one, and its width overflows an
    // int. Seeing both signs is enough to show that the width did not collapse.
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 100; ++i) {
        int v = r.nextInt(INT_MIN, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, FloatsStayInsideTheirHalfOpenRange) {
    eng::Random r(99);
    float lowest = 1.f, highest = 0.f;
    int trues = 0;
    for (int i = 0; i < 20000; ++i) {
        float f = r.nextFloat();
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
        float g = r.nextFloat(-2.5f, 4.f);
        ASSERT_GE(g, -2.5f);
        ASSERT_LT(g, 4.f);
        // With the bounds reversed, the smaller one is still the included end and 4 the excluded
        // one.
        float h = r.nextFloat(4.f, -2.5f);
        ASSERT_GE(h, -2.5f);
        ASSERT_LT(h, 4.f);
        trues += r.nextBool();
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    // For 20000 fair draws the standard deviation is about 71, so 400 leaves more than five of
    // them on either side.
    EXPECT_NEAR(trues, 10000, 400);
    EXPECT_EQ(r.nextFloat(3.f, 3.f), 3.f);
    // A range a single float wide: only the lower bound fits.
    float lo = 1.f, hi = std::nextafter(1.f, 2.f);
    // A plain lo + f * (hi - lo) would round up to hi for f above one half, so the excluded upper
    // bound needs care here.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(r.nextFloat(lo, hi), lo);
}

using Op = eng::RecordingAudioEngine::Op;

TEST(Audio, TheDefaultEngineIsSilentButRemembersState) {
    eng::Audio::install(nullptr);
    eng::AudioEngine& a = eng::Audio::get();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.playBackgroundMusic("Menu.mp3", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseAll();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());  // paused counts as playing
    a.resumeAll();
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    // An empty name starts nothing, so the engine stays stopped after the call above.
    a.playBackgroundMusic("", true);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());

    struct Case {
        float set, got;
    };
    // Volumes are clamped to 0..1. NaN needs its own row because it fails every ordered comparison
    // and could slip through a simple clamp; it must end up as 0.
    for (Case c : {Case{0.8f, 0.8f}, Case{1.5f, 1.f}, Case{-0.1f, 0.f}, Case{std::nanf(""), 0.f}}) {
        a.setBackgroundMusicVolume(c.set);
        EXPECT_EQ(a.getBackgroundMusicVolume(), c.got) << c.set;
        a.setEffectsVolume(c.set);
        EXPECT_EQ(a.getEffectsVolume(), c.got) << c.set;
    }
    // Playing the same file twice gives two ids, so each playback can be addressed by itself. Id 0
    // is kept for an effect that did not start.
    unsigned id1 = a.playEffect("BallJump.wav");
    unsigned id2 = a.playEffect("BallJump.wav");
    EXPECT_NE(id1, 0u);
    EXPECT_NE(id1, id2);
    EXPECT_EQ(a.playEffect(""), 0u);
}

TEST(Audio, TheRecordingEngineKeepsEveryCallWithItsArguments) {
    auto owned = std::make_unique<eng::RecordingAudioEngine>();
    // Taken before ownership moves into Audio, since owned is null afterwards. The pointer may be
    // followed only while this engine stays installed.
    eng::RecordingAudioEngine* rec = owned.get();
    eng::Audio::install(std::move(owned));
    eng::AudioEngine& a = eng::Audio::get();
    ASSERT_EQ(&a, rec);

    a.preloadEffect("MenuClick.wav");
    a.setEffectsVolume(0.75f);
    a.playBackgroundMusic("Cartoon.mp3", true);
    unsigned id = a.playEffect("BallCollide.wav", false, 1.5f, -0.5f, 0.25f);
    a.playEffect("MenuClick.wav");
    a.stopEffect(id);
    a.setBackgroundMusicVolume(2.f);
    a.pauseAll();
    a.resumeAll();
    a.stopAllEffects();
    a.stopBackgroundMusic();

    // Entries are in call order, and the indexes below rely on it: 0 is the preload, 3 and 4 are
    // the two effects, 5 is the stop.
    const auto& calls = rec->calls();
    std::vector<Op> ops;
    for (const auto& c : calls) ops.push_back(c.op);
    EXPECT_EQ(ops,
              (std::vector<Op>{Op::PreloadEffect, Op::SetEffectsVolume, Op::PlayMusic,
                               Op::PlayEffect, Op::PlayEffect, Op::StopEffect, Op::SetMusicVolume,
                               Op::PauseAll, Op::ResumeAll, Op::StopAllEffects, Op::StopMusic}));
    EXPECT_EQ(calls[0].file, "MenuClick.wav");
    EXPECT_EQ(calls[1].value, 0.75f);
    EXPECT_EQ(calls[2].file, "Cartoon.mp3");
    EXPECT_TRUE(calls[2].loop);
    EXPECT_EQ(calls[3].file, "BallCollide.wav");
    EXPECT_FALSE(calls[3].loop);
    EXPECT_EQ(calls[3].pitch, 1.5f);
    EXPECT_EQ(calls[3].pan, -0.5f);
    EXPECT_EQ(calls[3].gain, 0.25f);
    EXPECT_EQ(calls[3].id, id);
    EXPECT_EQ(calls[4].pitch, 1.f);  // defaults recorded too
    EXPECT_EQ(calls[4].gain, 1.f);
    EXPECT_EQ(calls[5].id, id);
    EXPECT_EQ(calls[6].value, 2.f);  // as passed; the engine itself clamps
    EXPECT_EQ(a.getBackgroundMusicVolume(), 1.f);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(rec->count(Op::PlayEffect), 2u);
    // Only played effects are listed, in order: MenuClick.wav was also preloaded but appears once,
    // and the music is absent.
    EXPECT_EQ(rec->effectsPlayed(), (std::vector<std::string>{"BallCollide.wav", "MenuClick.wav"}));

    rec->clear();
    EXPECT_TRUE(rec->calls().empty());
    eng::Audio::install(nullptr);
    // After the install above, rec serves only as an address to compare and is not followed.
    EXPECT_NE(&eng::Audio::get(), rec);
}

}  // namespace
