// Measures every shipped file under assets/Music and assets/Sound as a player hears it: the
// music decoded as the game's decoder does (gapless, through mpg123), the effects as stored.
// Loudness is measured with libebur128 (EBU R 128), the meter the generator masters with.

#include <ebur128.h>
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kAssets = ROLLVEX_ASSETS;
constexpr int kRate = 44100;

// What each file is mastered to: music on integrated loudness, an effect (shorter than any
// loudness window) on its loudest 400 ms, by the role it plays.
const std::map<std::string, double> kEffectLufs = {
    {"BallJump.wav", -14},        {"BallLongJump.wav", -14},  {"YellowStarCollect.wav", -14},
    {"BlueStarCollect.wav", -14}, {"BallCollide.wav", -11},   {"GravityChange.wav", -11},
    {"BallSpeedUp.wav", -13},     {"BallSpeedDown.wav", -13}, {"DirectionSign.wav", -13},
    {"FireBall.wav", -13},        {"DustBall.wav", -18},      {"MenuClick.wav", -18}};
constexpr double kMusicLufs = -16;

struct Pcm {
    int rate = 0, channels = 0;
    std::vector<float> samples;  // interleaved, -1..1
    std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
    float at(std::size_t frame, int ch) const {
        return samples[frame * std::size_t(channels) + std::size_t(ch)];
    }
};

std::vector<unsigned char> readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The whole stream, with the encoder's delay and padding trimmed as the game's decoder does.
Pcm decodeMp3(const std::vector<unsigned char>& bytes) {
    Pcm pcm;
    static const bool ready = mpg123_init() == MPG123_OK;
    mpg123_handle* h = ready ? mpg123_new(nullptr, nullptr) : nullptr;
    if (!h) return pcm;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    for (long rate : {22050L, 44100L, 48000L})
        mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(h) != MPG123_OK) {
        mpg123_delete(h);
        return pcm;
    }
    std::vector<float> out(1 << 15);
    std::size_t got = 0;
    int rc =
        mpg123_decode(h, bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(out.data()),
                      out.size() * sizeof(float), &got);
    for (;;) {
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int enc = 0;
            mpg123_getformat(h, &rate, &pcm.channels, &enc);
            pcm.rate = int(rate);
        }
        pcm.samples.insert(pcm.samples.end(), out.begin(), out.begin() + std::ptrdiff_t(got / 4));
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
        rc = mpg123_decode(h, nullptr, 0, reinterpret_cast<unsigned char*>(out.data()),
                           out.size() * sizeof(float), &got);
    }
    mpg123_delete(h);
    return pcm;
}

unsigned le(const std::vector<unsigned char>& b, std::size_t o, int n) {
    unsigned v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[o + std::size_t(i)];
    return v;
}

// A 16-bit PCM WAV as the generator writes it (44-byte header); empty when it is not one.
Pcm readWav(const std::vector<unsigned char>& b, int* bits) {
    Pcm pcm;
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || le(b, 20, 2) != 1) return pcm;
    pcm.channels = int(le(b, 22, 2));
    pcm.rate = int(le(b, 24, 4));
    *bits = int(le(b, 34, 2));
    if (*bits != 16) return pcm;
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        pcm.samples.push_back(float(std::int16_t(le(b, i, 2))) / 32768.f);
    return pcm;
}

struct Meter {
    double integrated = -HUGE_VAL, momentaryMax = -HUGE_VAL, truePeakDb = -HUGE_VAL;
};

Meter measure(const Pcm& pcm) {
    Meter m;
    ebur128_state* st = ebur128_init(unsigned(pcm.channels), unsigned(pcm.rate),
                                     EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!st) return m;
    const std::size_t hop = std::size_t(pcm.rate / 100), frames = pcm.frames();
    std::vector<float> tail(std::size_t(pcm.rate) / 2 * std::size_t(pcm.channels), 0.f);
    // The sound, then half a second of silence so the 400 ms window passes over its end.
    for (std::size_t f = 0; f < frames + tail.size() / std::size_t(pcm.channels); f += hop) {
        const bool inSound = f < frames;
        const std::size_t k = inSound ? std::min(hop, frames - f) : hop;
        ebur128_add_frames_float(
            st, inSound ? &pcm.samples[f * std::size_t(pcm.channels)] : tail.data(), k);
        double v = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &v) == EBUR128_SUCCESS)
            m.momentaryMax = std::max(m.momentaryMax, v);
    }
    ebur128_loudness_global(st, &m.integrated);
    for (int c = 0; c < pcm.channels; ++c) {
        double tp = 0;
        if (ebur128_true_peak(st, unsigned(c), &tp) == EBUR128_SUCCESS && tp > 0)
            m.truePeakDb = std::max(m.truePeakDb, 20 * std::log10(tp));
    }
    ebur128_destroy(&st);
    return m;
}

double dcOf(const Pcm& pcm, int ch) {
    double s = 0;
    for (std::size_t f = 0; f < pcm.frames(); ++f) s += pcm.at(f, ch);
    return pcm.frames() ? s / double(pcm.frames()) : 0;
}

float peakOf(const Pcm& pcm) {
    float p = 0;
    for (float v : pcm.samples) p = std::max(p, std::fabs(v));
    return p;
}

// In-place radix-2 FFT.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> x = 1;
            for (std::size_t k = 0; k < len / 2; ++k, x *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * x;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

constexpr std::size_t kWindow = 1024;

// Power spectrum of kWindow frames of the channels' mean, from frame `start` round the loop.
std::vector<double> powerSpectrum(const Pcm& pcm, std::size_t start) {
    std::vector<std::complex<double>> a(kWindow);
    for (std::size_t i = 0; i < kWindow; ++i) {
        const std::size_t f = (start + i) % pcm.frames();
        double v = 0;
        for (int c = 0; c < pcm.channels; ++c) v += pcm.at(f, c);
        a[i] = v / pcm.channels * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kWindow));
    }
    fft(a);
    std::vector<double> p(kWindow / 2);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = std::norm(a[i]);
    return p;
}

// Octave-band levels (dB) of a spectrum: what a click or a gap changes at once.
std::vector<double> octaves(const std::vector<double>& p) {
    std::vector<double> out;
    for (std::size_t lo = 1; lo < p.size(); lo *= 2) {
        double e = 1e-12;
        for (std::size_t i = lo; i < std::min(p.size(), 2 * lo); ++i) e += p[i];
        out.push_back(10 * std::log10(e));
    }
    return out;
}

// How much the sound changes from the window before `frame` to the window from it on.
double spectralChange(const Pcm& pcm, std::size_t frame) {
    const std::size_t n = pcm.frames();
    const auto before = octaves(powerSpectrum(pcm, (frame + n - kWindow) % n));
    const auto after = octaves(powerSpectrum(pcm, frame));
    double d = 0;
    for (std::size_t i = 0; i < before.size(); ++i) d += std::fabs(before[i] - after[i]);
    return d / double(before.size());
}

std::vector<fs::path> filesIn(const std::string& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kAssets + "/" + folder))
        if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string testName(const testing::TestParamInfo<fs::path>& info) {
    std::string s = info.param.stem().string();
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

class ShippedMusic : public testing::TestWithParam<fs::path> {};

TEST_P(ShippedMusic, IsStereo44kOfMinutesMasteredAndLoopsWithoutASeam) {
    const fs::path& file = GetParam();
    ASSERT_EQ(file.extension(), ".mp3") << file;
    const Pcm pcm = decodeMp3(readFile(file));
    ASSERT_GT(pcm.frames(), 0u) << file << " does not decode";
    EXPECT_EQ(pcm.rate, kRate);
    ASSERT_EQ(pcm.channels, 2);
    const double seconds = double(pcm.frames()) / pcm.rate;
    EXPECT_GE(seconds, 90);
    EXPECT_LE(seconds, 180);

    const Meter m = measure(pcm);
    EXPECT_NEAR(m.integrated, kMusicLufs, 1.0);
    EXPECT_LE(m.truePeakDb, -1.0);
    EXPECT_LT(peakOf(pcm), 0.999f) << "clipped";
    for (int c = 0; c < 2; ++c) EXPECT_LT(std::fabs(dcOf(pcm, c)), 0.001) << "channel " << c;

    // The seam: the step from the last frame to the first is one the track takes inside
    // itself too (a click or a dropped frame is far larger) ...
    std::vector<float> steps;
    for (std::size_t f = 1; f < pcm.frames(); ++f)
        for (int c = 0; c < 2; ++c) steps.push_back(std::fabs(pcm.at(f, c) - pcm.at(f - 1, c)));
    std::sort(steps.begin(), steps.end());
    const float usual = steps[steps.size() * 9999 / 10000];
    for (int c = 0; c < 2; ++c)
        EXPECT_LE(std::fabs(pcm.at(0, c) - pcm.at(pcm.frames() - 1, c)), usual) << "channel " << c;
    // ... and the sound changes across it no more than it does somewhere inside: a gap of
    // silence or a click shows up in every octave at once.
    double inside = 0;
    for (std::size_t f = kWindow; f + kWindow < pcm.frames(); f += std::size_t(pcm.rate / 20))
        inside = std::max(inside, spectralChange(pcm, f));
    EXPECT_LE(spectralChange(pcm, 0), inside);

    // The tune carries on a small speaker: enough of the energy lies above 300 Hz.
    std::vector<double> sum(kWindow / 2, 0.0);
    for (std::size_t f = 0; f + kWindow < pcm.frames(); f += 8 * kWindow) {
        const auto p = powerSpectrum(pcm, f);
        for (std::size_t i = 0; i < p.size(); ++i) sum[i] += p[i];
    }
    double total = 0, high = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        total += sum[i];
        if (double(i) * pcm.rate / kWindow >= 300) high += sum[i];
    }
    EXPECT_GT(high / total, 0.35) << "share of the energy above 300 Hz";
}

INSTANTIATE_TEST_SUITE_P(Music, ShippedMusic, testing::ValuesIn(filesIn("Music")), testName);

class ShippedSound : public testing::TestWithParam<fs::path> {};

TEST_P(ShippedSound, IsMono44kAtItsRolesLoudnessWithoutDcOrClicks) {
    const fs::path& file = GetParam();
    const auto target = kEffectLufs.find(file.filename().string());
    ASSERT_NE(target, kEffectLufs.end()) << file << " has no loudness role";
    int bits = 0;
    const Pcm pcm = readWav(readFile(file), &bits);
    ASSERT_GT(pcm.frames(), 0u) << file << " is not a PCM WAV";
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(pcm.rate, kRate);
    EXPECT_EQ(pcm.channels, 1);

    const Meter m = measure(pcm);
    EXPECT_NEAR(m.momentaryMax, target->second, 1.0);
    EXPECT_LE(m.truePeakDb, -1.0);
    EXPECT_LT(peakOf(pcm), 32767.f / 32768.f) << "clipped";
    EXPECT_LT(std::fabs(dcOf(pcm, 0)), 0.001);
    // Faded in and out: no click where it starts or stops.
    EXPECT_LT(std::fabs(pcm.samples.front()), 0.002f);
    EXPECT_LT(std::fabs(pcm.samples.back()), 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Sound, ShippedSound, testing::ValuesIn(filesIn("Sound")), testName);

// The themes sound apart: their average spectra (to 8 kHz) are not alike.
TEST(ShippedMusicThemes, HaveSpectraOfTheirOwn) {
    std::vector<std::pair<std::string, std::vector<double>>> spectra;
    for (const auto& file : filesIn("Music")) {
        const Pcm pcm = decodeMp3(readFile(file));
        ASSERT_GT(pcm.frames(), kWindow) << file;
        std::vector<double> sum(kWindow * 8000 / std::size_t(pcm.rate), 0.0);
        for (std::size_t f = 0; f + kWindow < pcm.frames(); f += 8 * kWindow) {
            const auto p = powerSpectrum(pcm, f);
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += p[i];
        }
        spectra.emplace_back(file.stem().string(), sum);
    }
    auto correlation = [](const std::vector<double>& a, const std::vector<double>& b) {
        double ma = 0, mb = 0;
        for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
        ma /= double(a.size()), mb /= double(b.size());
        double ab = 0, aa = 0, bb = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ab += (a[i] - ma) * (b[i] - mb);
            aa += (a[i] - ma) * (a[i] - ma);
            bb += (b[i] - mb) * (b[i] - mb);
        }
        return ab / std::sqrt(aa * bb);
    };
    for (std::size_t i = 0; i < spectra.size(); ++i)
        for (std::size_t j = i + 1; j < spectra.size(); ++j)
            EXPECT_LT(correlation(spectra[i].second, spectra[j].second), 0.95)
                << spectra[i].first << " and " << spectra[j].first << " sound alike";
}

}  // namespace
