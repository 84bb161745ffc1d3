#include "Mastering.h"

#include <ebur128.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>

#include "Synth.h"

namespace assetgen {

namespace {

double dbToGain(double db) {
    return std::pow(10.0, db / 20);
}

// Second-order Butterworth high-pass at 35 Hz: removes DC and the rumble no speaker plays.
Biquad rumbleFilter() {
    return Biquad(Biquad::HighPass, 35, 0.7071);
}

void scale(std::vector<float>& v, double g) {
    for (float& x : v) x = float(x * g);
}

// Look-ahead peak limiter over one or two channels. The gain reaches each peak's need in a
// 1 ms ramp that ends on the peak, rather than in a step, and recovers over `release`
// seconds (long for music, where pumping would be heard; short for a sound's transients). With
// `loop` the gain runs twice round and the second lap is kept, so it is continuous across the
// seam.
void limit(std::vector<float>* a, std::vector<float>* b, double ceiling, double release,
           bool loop) {
    const std::size_t n = a->size();
    if (n == 0) return;
    const std::size_t total = loop ? 2 * n : n;
    const std::size_t look = kAudioRate / 1000;
    auto need = [&](std::size_t i) -> double {
        if (!loop && i >= n) return 1.0;
        const std::size_t j = i % n;
        double p = std::fabs((*a)[j]);
        if (b) p = std::max(p, double(std::fabs((*b)[j])));
        return p > ceiling ? ceiling / p : 1.0;
    };
    // lowest[i]: the least need over samples i .. i + 2 look. Its mean over i - look .. i is
    // at most the need of sample i, and it moves smoothly.
    std::vector<double> needs(total + 2 * look + 1), lowest(total);
    for (std::size_t i = 0; i < needs.size(); ++i) needs[i] = need(i);
    for (std::size_t i = 0; i < total; ++i) {
        double m = 1.0;
        for (std::size_t k = 0; k <= 2 * look; ++k) m = std::min(m, needs[i + k]);
        lowest[i] = m;
    }
    const double recover = 1 - std::exp(-1.0 / (release * kAudioRate));
    double g = 1, sum = double(look + 1);  // the ramp's window, unity before the start
    for (std::size_t i = 0; i < total; ++i) {
        sum += lowest[i] - (i >= look + 1 ? lowest[i - look - 1] : 1.0);
        g = std::min(sum / double(look + 1), g + (1 - g) * recover);
        if (loop && i < n) continue;
        const std::size_t j = i % n;
        (*a)[j] = float((*a)[j] * g);
        if (b) (*b)[j] = float((*b)[j] * g);
    }
}

}  // namespace

Loudness measureLoudness(const std::vector<float>& samples, int channels, bool momentary) {
    Loudness out;
    const std::size_t frames = samples.size() / std::size_t(channels);
    ebur128_state* st =
        ebur128_init(unsigned(channels), kAudioRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!st) return out;
    const std::size_t hop = momentary ? kAudioRate / 100 : frames + 1;
    for (std::size_t f = 0; f < frames; f += hop) {
        const std::size_t k = std::min(hop, frames - f);
        ebur128_add_frames_float(st, samples.data() + f * std::size_t(channels), k);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS && m > out.momentaryMax)
            out.momentaryMax = m;
    }
    // Silence after the end, so the window also passes over the last 400 ms on its way out.
    const std::vector<float> quiet(std::size_t(kAudioRate / 100 * channels), 0.f);
    for (int i = 0; momentary && i < 40; ++i) {
        ebur128_add_frames_float(st, quiet.data(), kAudioRate / 100);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS && m > out.momentaryMax)
            out.momentaryMax = m;
    }
    double g = -HUGE_VAL;
    if (ebur128_loudness_global(st, &g) == EBUR128_SUCCESS && std::isfinite(g)) out.integrated = g;
    for (int c = 0; c < channels; ++c) {
        double tp = 0;
        if (ebur128_true_peak(st, unsigned(c), &tp) == EBUR128_SUCCESS && tp > 0)
            out.truePeakDb = std::max(out.truePeakDb, 20 * std::log10(tp));
    }
    ebur128_destroy(&st);
    return out;
}

void masterMusicLoop(std::vector<float>& left, std::vector<float>& right) {
    const std::size_t n = left.size();
    for (std::vector<float>* ch : {&left, &right}) {
        Biquad hp = rumbleFilter();
        std::vector<float> out(n);
        for (std::size_t i = 0; i < 2 * n; ++i) {
            const double y = hp((*ch)[i % n]);
            if (i >= n) out[i - n] = float(y);
        }
        *ch = std::move(out);
    }
    double ceiling = dbToGain(kMasterPeakDb);
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<float> both(2 * n);
        for (std::size_t i = 0; i < n; ++i) both[2 * i] = left[i], both[2 * i + 1] = right[i];
        const Loudness m = measureLoudness(both, 2, false);
        const double err = kMusicLufs - m.integrated;
        if (std::fabs(err) < 0.05 && m.truePeakDb <= kMasterPeakDb + 0.05) break;
        // Once limited, a true peak still over the ceiling (between samples) lowers it.
        if (pass > 0 && m.truePeakDb > kMasterPeakDb)
            ceiling *= dbToGain(kMasterPeakDb - m.truePeakDb);
        scale(left, dbToGain(err));
        scale(right, dbToGain(err));
        limit(&left, &right, ceiling, 0.08, true);
    }
}

void masterEffect(std::vector<float>& mono, double lufs) {
    Biquad hp = rumbleFilter();
    for (float& x : mono) x = float(hp(x));
    // Fades against clicks: 2 ms in, 8 ms out. The same shape takes out what the high-pass
    // leaves of the mean (a short sound is over before the filter settles), so the ends stay
    // silent.
    const std::size_t n = mono.size();
    const std::size_t fadeIn = std::min(n, std::size_t(kAudioRate / 500));
    const std::size_t fadeOut = std::min(n, std::size_t(kAudioRate / 125));
    std::vector<double> shape(n, 1.0);
    for (std::size_t i = 0; i < fadeIn; ++i) shape[i] = double(i) / double(fadeIn);
    for (std::size_t i = 0; i < fadeOut; ++i)
        shape[n - 1 - i] = std::min(shape[n - 1 - i], double(i) / double(fadeOut));
    double shapeSum = 0;
    for (double w : shape) shapeSum += w;
    auto removeMean = [&] {
        double sum = 0;
        for (float x : mono) sum += x;
        if (shapeSum > 0)
            for (std::size_t i = 0; i < n; ++i)
                mono[i] = float(mono[i] - sum / shapeSum * shape[i]);
    };
    for (std::size_t i = 0; i < n; ++i) mono[i] = float(mono[i] * shape[i]);
    removeMean();
    double ceiling = dbToGain(kMasterPeakDb);
    for (int pass = 0; pass < 12; ++pass) {
        const Loudness m = measureLoudness(mono, 1);
        const double err = lufs - m.momentaryMax;
        if (std::fabs(err) < 0.05 && m.truePeakDb <= kMasterPeakDb + 0.05) break;
        if (pass > 0 && m.truePeakDb > kMasterPeakDb)
            ceiling *= dbToGain(kMasterPeakDb - m.truePeakDb);
        scale(mono, dbToGain(err));
        limit(&mono, nullptr, ceiling, 0.01, false);
        removeMean();
    }
}

double decodedLufs(const std::string& mp3) {
    static const bool ready = mpg123_init() == MPG123_OK;
    mpg123_handle* h = ready ? mpg123_new(nullptr, nullptr) : nullptr;
    if (!h) return -100;
    mpg123_format_none(h);
    mpg123_format(h, kAudioRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    std::vector<float> pcm;
    if (mpg123_open_feed(h) == MPG123_OK) {
        std::vector<float> out(1 << 15);
        std::size_t got = 0;
        int rc = mpg123_decode(h, reinterpret_cast<const unsigned char*>(mp3.data()), mp3.size(),
                               reinterpret_cast<unsigned char*>(out.data()), out.size() * 4, &got);
        while (rc == MPG123_OK || rc == MPG123_NEW_FORMAT) {
            pcm.insert(pcm.end(), out.begin(), out.begin() + std::ptrdiff_t(got / 4));
            rc = mpg123_decode(h, nullptr, 0, reinterpret_cast<unsigned char*>(out.data()),
                               out.size() * 4, &got);
        }
        pcm.insert(pcm.end(), out.begin(), out.begin() + std::ptrdiff_t(got / 4));
    }
    mpg123_delete(h);
    if (pcm.empty()) return -100;
    return measureLoudness(pcm, 2, false).integrated;
}

double effectLufs(const std::string& name) {
    // The crash and the gravity flip must cut through the music; the jump and the stars come
    // often and sit just above it; the menu click is a quiet confirmation.
    if (name == "BallCollide" || name == "GravityChange") return -11;
    if (name == "BallSpeedUp" || name == "BallSpeedDown" || name == "DirectionSign" ||
        name == "FireBall")
        return -13;
    if (name == "MenuClick" || name == "DustBall") return -18;
    return -14;  // BallJump, BallLongJump, YellowStarCollect, BlueStarCollect
}

}  // namespace assetgen
