#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/Codecs.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/sdl/ScreenRules.h"
#include "engine/sdl/SdlAudioEngine.h"
#include "engine/sdl/SdlImageDecoder.h"
#include "support/PeakMemory.h"
#include "support/PictureBytes.h"

namespace {

// --- screen rules ----------------------------------------------------------------------------

TEST(ScreenRules, AspectPicksTheDesignWidthAndWidthPicksTheScreenClass) {
    struct Case {
        int w, h;
        float designWidth;
        float scale;
        const char* folder;
    };
    // The near misses follow from cross-multiplying with 16:9. For 1023x576, 1023 * 9 = 9207 is
    // below 576 * 16 = 9216, so the width is 480; for 1023x575, 575 * 16 = 9200 is below 9207, so
    // it is 568.
    const Case cases[] = {
        {1024, 576, 568, 2, "Graphics/HD"},  // exactly 16:9, and exactly the HD threshold
        {1023, 576, 480, 1, "Graphics/SD"},  // a hair taller than 16:9, a pixel short of HD
        {1023, 575, 568, 1, "Graphics/SD"},  // a hair wider than 16:9
        {1920, 1080, 568, 2, "Graphics/HD"},
        {2436, 1125, 568, 2, "Graphics/HD"},  // wider than 16:9
        {1136, 640, 480, 2, "Graphics/HD"},   // 71:40 is a little taller than 16:9
        {960, 640, 480, 1, "Graphics/SD"},    // 3:2
        {1024, 768, 480, 2, "Graphics/HD"},   // 4:3
        {480, 320, 480, 1, "Graphics/SD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(eng::designSizeForFrame(c.w, c.h), eng::Size(c.designWidth, 320.f));
        eng::ScreenClass sc = eng::screenClassForFrame(c.w);
        EXPECT_EQ(sc.contentScale, c.scale);
        EXPECT_STREQ(sc.graphicsFolder, c.folder);
    }
}

TEST(ScreenRules, AppliedToTheDirectorCachesAndSearchPaths) {
    eng::Director& director = *eng::Director::getInstance();
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::vector<std::string> savedPaths = files.getSearchPaths();
    // Starts from an empty list so that the exact comparison below sees just the path the rules
    // add.
    files.setSearchPaths({});

    eng::applyScreenRules(director, 1136, 640, "/game/assets");
    EXPECT_EQ(director.getFrameSize(), eng::Size(1136, 640));
    EXPECT_EQ(director.getWinSize(), eng::Size(480, 320));
    EXPECT_EQ(director.getContentScaleFactor(), 2.f);
    EXPECT_EQ(eng::TextureCache::getInstance().getContentScale(), 2.f);
    // Show-all: scale 2 from the height, 88-pixel borders left and right.
    EXPECT_FLOAT_EQ(director.getViewScale(), 2.f);
    // The smaller of 1136 / 480 (about 2.37) and 640 / 320 (2) sets the scale. The design width
    // then covers 480 * 2 = 960 pixels, and the 176 left over split into 88 on either side.
    EXPECT_EQ(director.getViewportRect(), eng::Rect(88, 0, 960, 640));
    // The root was passed without a trailing slash; the rules add it, and the search path is built
    // on the result.
    EXPECT_EQ(files.getResourceRoot(), "/game/assets/");
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"/game/assets/Graphics/HD/"}));

    // These objects outlive the test, so a leftover path, root or scale would leak into whichever
    // test runs next in this process.
    files.setSearchPaths(savedPaths);
    files.setResourceRoot("");
    eng::TextureCache::getInstance().setContentScale(1.f);
    director.reset();
}

// --- images through SDL_image ----------------------------------------------------------------

TEST(SdlImageDecoder, DecodesWhatTheEngineEncodesAndRefusesJunk) {
    eng::Image image;
    image.width = 3;
    image.height = 2;
    // The third pixel is blue with alpha 0 and the second green with alpha 128. Decoding to
    // premultiplied alpha would change both, so they show that colour survives under transparency.
    image.rgba = {255, 0,  0,  255, 0,   255, 0,   128, 0, 0, 255, 0,  //
                  10,  20, 30, 40,  250, 240, 230, 220, 1, 2, 3,   4};
    eng::SdlImageDecoder decoder;
    eng::Image back = decoder.decode(eng::encodePng(image), "x.png");
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);  // straight alpha, top row first, untouched

    // Undecodable and zero-length input both come back as an empty image, which callers can test
    // for without catching anything.
    std::vector<std::uint8_t> junk(64, 0x5A);
    EXPECT_TRUE(decoder.decode(junk, "junk.png").empty());
    EXPECT_TRUE(decoder.decode({}, "empty.png").empty());
}

// A whole 8200 x 8200 PNG of one bit a pixel is 12 kB on disk and just over the pixel
// limit: SDL_image would spend 67 MB on it before anything could refuse it. The header is
// read first, so it costs nothing; a picture within the limit still decodes.
TEST(SdlImageDecoder, APictureTooLargeIsRefusedBeforeItIsDecoded) {
    eng::SdlImageDecoder decoder;
    const std::vector<std::uint8_t> huge = support::zeroPng(8200, 8200, 0, 1);
    ASSERT_LT(huge.size(), std::size_t{64} << 10);
    eng::Image out;
    const long long growth = support::peakGrowth([&] { out = decoder.decode(huge, "huge.png"); });
    EXPECT_TRUE(out.empty());
    if (growth >= 0) {
        EXPECT_LT(growth, 16ll << 20) << "peak memory rose by " << growth;
    }
    for (const auto& declared :
         {support::zeroPng(65535, 65535, 6, 16, false), support::jpegHeader(65535, 65535),
          support::gifHeader(16, 16, 65535, 65535), support::bmpHeader(65535, 65535)})
        EXPECT_TRUE(decoder.decode(declared, "declared").empty());

    const eng::Image small = decoder.decode(support::zeroPng(300, 200, 3, 4), "small.png");
    EXPECT_EQ(small.width, 300);
    EXPECT_EQ(small.height, 200);
}

// Found by fuzz_png: a 9 x 7 palette PNG whose transparency chunk runs past the end of the
// file made the system's SDL_image loop for ever. It is refused, and at once.
TEST(SdlImageDecoder, ADamagedTransparencyChunkEndsTheDecode) {
    const std::string text =
        "iVBORw0KGgoAAAANSUhEUgAAAAkAAAAHAQMAAADgVfUjAAAABlBMVEUAW7YlgNvGuUFPALoAAnRSTlP/"
        "AOW3MEoAAAAd"
        "SURBVHjaYwhlYFzVwBTKwLyqgSWUgWFVA2MoAwA0FgTeDijAyAAAAABJRU5ErkJggg==";
    const std::vector<std::uint8_t> damaged = eng::base64Decode(text);
    ASSERT_EQ(damaged.size(), 118u);
    eng::SdlImageDecoder decoder;
    EXPECT_TRUE(decoder.decode(damaged, "damaged.png").empty());
}

// --- sound through SDL_mixer -----------------------------------------------------------------

// A mono 16-bit WAV of a quiet tone.
std::string toneWav(double seconds) {
    const int rate = 22050;
    const int samples = static_cast<int>(rate * seconds);
    std::string pcm;
    for (int i = 0; i < samples; ++i) {
        // A peak of 3000 stays far inside the 16-bit range of 32767, so the cast cannot overflow.
        auto v = static_cast<std::int16_t>(3000 * std::sin(i * 2 * std::numbers::pi * 440 / rate));
        pcm.push_back(static_cast<char>(v & 0xFF));
        pcm.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    // WAV numbers are stored lowest byte first; shifting the value gives that order whatever the
    // byte order of the machine.
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples. One second is 22050 samples or 44100 bytes, so
    // the field holds 44136. The fmt fields are PCM, one channel, the rate, bytes per second,
    // bytes per frame and bits per sample.
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(pcm.size())) + "WAVEfmt " + u32(16) +
           u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(pcm.size())) + pcm;
}

class SdlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // Override priority wins over an SDL_AUDIODRIVER set in the environment, so the tests need
        // no sound card.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        saved_ = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({dir_.path()});
        dir_.write("Tone.wav", toneWav(0.3));
        dir_.write("Music.wav", toneWav(1.0));
    }
    void TearDown() override {
        eng::FileUtils::getInstance().setSearchPaths(saved_);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, nullptr, SDL_HINT_OVERRIDE);
    }
    TempDir dir_;
    std::vector<std::string> saved_;
};

TEST_F(SdlAudio, EffectsAreDecodedOnceAndStoppedById) {
    auto audio = eng::SdlAudioEngine::open();
    ASSERT_TRUE(audio) << SDL_GetError();
    audio->preloadEffect("Tone.wav");
    audio->preloadEffect(dir_.path() + "/Tone.wav");  // the same file by its full path
    EXPECT_EQ(audio->loadedEffectCount(), 1u);
    // An id of 0 means nothing was started, which is why the ids below are first checked against
    // 0.
    EXPECT_EQ(audio->playEffect("Missing.wav"), 0u);
    audio->preloadEffect("Missing.wav");
    EXPECT_EQ(audio->loadedEffectCount(), 1u);

    const unsigned a = audio->playEffect("Tone.wav", true, 1.f, -1.f, 0.5f);
    const unsigned b = audio->playEffect("Tone.wav", true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    // Both ids play the same decoded file, so stopping must go by id and leave the other one
    // sounding.
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));

    // Volumes are clamped to 0..1: 2 becomes 1 and -1 becomes 0.
    audio->setEffectsVolume(2.f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.f);
    audio->setEffectsVolume(-1.f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.f);

    // Unloading also ends playback that still uses the effect, here the one under id b.
    audio->unloadEffect("Tone.wav");
    EXPECT_EQ(audio->loadedEffectCount(), 0u);
    EXPECT_FALSE(audio->isEffectPlaying(b));
}

TEST_F(SdlAudio, MusicStateAndTheBackgroundPauseKeepTheGamesOwnPause) {
    auto audio = eng::SdlAudioEngine::open();
    ASSERT_TRUE(audio) << SDL_GetError();
    audio->playBackgroundMusic("Missing.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->setBackgroundMusicVolume(0.8f);
    audio->playBackgroundMusic("Music.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.8f);
    // The game's volume, on top of the music's share of the mix.
    EXPECT_EQ(Mix_VolumeMusic(-1),
              static_cast<int>(std::lround(0.8 * eng::SdlAudioEngine::kMusicMix * MIX_MAX_VOLUME)));

    // The app leaves and comes back: the music pauses and plays on.
    audio->pauseAll();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio->resumeAll();
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // Paused by the game, then away and back: still paused, still "playing".
    audio->pauseBackgroundMusic();
    audio->pauseAll();
    audio->resumeAll();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // An effect started while away waits for the return. (SDL_mixer marks a paused channel
    // with the tick count, so a pause in SDL's very first millisecond would read as none.)
    while (SDL_GetTicks64() == 0) SDL_Delay(1);
    audio->pauseAll();
    unsigned id = audio->playEffect("Tone.wav", true);
    EXPECT_EQ(Mix_Paused(-1), 1);
    audio->resumeAll();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio->isEffectPlaying(id));

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudio, NoDeviceMeansNoEngine) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    EXPECT_EQ(eng::SdlAudioEngine::open(), nullptr);
}

// The length of the music an MP3 holds by its encoder's info frame (the Xing/Info header and
// LAME's tag behind it): its frames of 1152 samples less the encoder's delay and padding. 0
// when there is no such frame.
std::size_t gaplessFrames(const std::string& mp3) {
    auto u32 = [&](std::size_t o) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(mp3[o + i]);
        return v;
    };
    std::size_t at = mp3.find("Info");
    if (at == std::string::npos || at > 64) at = mp3.find("Xing");
    if (at == std::string::npos || at > 64 || mp3.size() < at + 160) return 0;
    const std::uint32_t flags = u32(at + 4);
    if (!(flags & 1)) return 0;
    const std::size_t frames = u32(at + 8);
    std::size_t o =
        at + 12 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    if (mp3.compare(o, 4, "LAME") != 0) return 0;
    o += 21;  // version, revision, low-pass, replay gain, flags, bitrate
    const unsigned a = static_cast<unsigned char>(mp3[o]),
                   b = static_cast<unsigned char>(mp3[o + 1]),
                   c = static_cast<unsigned char>(mp3[o + 2]);
    const std::size_t delay = a << 4 | b >> 4, padding = (b & 0xF) << 8 | c;
    return frames * 1152 - delay - padding;
}

// The shipped music loops sample-exact through the engine: SDL's disk driver records what the
// device would play (as fast as it can be mixed), and one loop's length after the music starts
// the recording repeats itself frame for frame. A gap (the encoder's padding played out, or a
// restart that drops a buffer) shifts everything after the seam; a decoder that plays the
// padding every time round repeats too, so the loop's length is held to the one the file says.
TEST_F(SdlAudio, ShippedMusicLoopsSampleExactOnTheDevice) {
    const std::string recording = dir_.path() + "/device.raw";
    ::setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    eng::FileUtils::getInstance().setSearchPaths({std::string(ROLLVEX_ASSETS_DIR) + "/Music"});
    auto audio = eng::SdlAudioEngine::open();
    ASSERT_TRUE(audio) << SDL_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
    // The loop's length in device frames, from the same decoder.
    const std::string track = eng::FileUtils::getInstance().fullPathForFilename("Menu.mp3");
    Mix_Chunk* decoded = Mix_LoadWAV(track.c_str());
    ASSERT_NE(decoded, nullptr) << Mix_GetError();
    const std::size_t loop = decoded->alen / 4;
    Mix_FreeChunk(decoded);
    EXPECT_EQ(loop, gaplessFrames(support::readFile(track)))
        << "the decoder plays the encoder's delay or padding";

    auto recorded = [&] {
        FILE* f = std::fopen(recording.c_str(), "rb");
        long size = 0;
        if (f) {
            std::fseek(f, 0, SEEK_END);
            size = std::ftell(f);
            std::fclose(f);
        }
        return static_cast<std::size_t>(std::max(size, 0L));
    };
    // The device has been recording silence all along; the music starts after what is there.
    const std::size_t before = recorded();
    audio->playBackgroundMusic("Menu.mp3", true);
    const std::size_t wanted = before + (loop + 3 * 44100) * 4;  // a loop and three seconds
    for (int i = 0; i < 6000 && recorded() < wanted; ++i) SDL_Delay(10);
    audio.reset();
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");

    const std::string bytes = support::readFile(recording);
    ASSERT_GE(bytes.size(), wanted);
    std::vector<std::int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    std::size_t start = 0;  // the first sounding frame: the music has begun by then
    while (start < pcm.size() && pcm[start] == 0) ++start;
    start /= 2;
    const std::size_t frames = pcm.size() / 2;
    ASSERT_LT(start + loop + 44100, frames);
    std::size_t differing = 0;
    for (std::size_t f = start; f < start + 44100; ++f)
        for (std::size_t c = 0; c < 2; ++c)
            if (pcm[2 * f + c] != pcm[2 * (f + loop) + c]) ++differing;
    EXPECT_EQ(differing, 0u) << "the second time round is not the first, frame for frame";
}

// Without a sound card the sound library's own complaints stay off the terminal; the
// developer gets one warning through the sink instead.
TEST_F(SdlAudio, NoSoundCardPrintsNothingAndWarnsOnce) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
    std::vector<std::string> warnings;
    // The sink holds a reference to the local vector, so the previous one must be back before this
    // test returns.
    eng::WarnSink previous =
        eng::setWarnSink([&](const std::string& line) { warnings.push_back(line); });
    const std::string errFile = dir_.path() + "/stderr.txt";
    // Text already buffered must reach the real stderr before descriptor 2 is redirected. The swap
    // is made on the descriptor because a C library writes there, past any C++ stream.
    std::fflush(stderr);
    const int savedErr = ::dup(2);
    const int capture = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(capture, 0);
    ::dup2(capture, 2);
    std::unique_ptr<eng::SdlAudioEngine> audio = eng::SdlAudioEngine::open();
    // Flushed while descriptor 2 still points at the file, or late output would escape the check.
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(capture);
    ::close(savedErr);
    eng::setWarnSink(std::move(previous));
    // Skipping returns from the test, so stderr and the sink are restored above this line.
    if (audio) GTEST_SKIP() << "this machine has a sound card";

    EXPECT_EQ(support::readFile(errFile), "");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the game runs silent"), std::string::npos) << warnings[0];
}

}  // namespace
