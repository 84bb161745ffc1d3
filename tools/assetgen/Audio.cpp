#include "Audio.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Mastering.h"
#include "Synth.h"
#include "Theme.h"

namespace assetgen {

namespace {

// WAV fields are little-endian: the low byte goes first whatever the machine's own order, so 44100
// (0xAC44) is stored as 44 AC.
void put16(std::string& s, unsigned v) {
    s.push_back(char(v & 0xff));
    s.push_back(char((v >> 8) & 0xff));
}
void put32(std::string& s, unsigned v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// Clamping first keeps a loud sample from wrapping round to the opposite sign. Scaling by 32767
// keeps the range symmetric: -1 becomes -32767.
std::int16_t toPcm(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return std::int16_t(std::lround(v * 32767.0f));
}

constexpr double R = kAudioRate;

std::vector<float> silence(double seconds) {
    return std::vector<float>(std::size_t(seconds * R), 0.f);
}

void mixInto(std::vector<float>& dst, const std::vector<float>& src, double atSeconds,
             double gain = 1) {
    const std::size_t off = std::size_t(atSeconds * R);
    if (dst.size() < src.size() + off) dst.resize(src.size() + off, 0.f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[i + off] += float(src[i] * gain);
}

// Cuts a sound to `seconds`, fading its last `fade` seconds out.
void trim(std::vector<float>& s, double seconds, double fade) {
    s.resize(std::min(s.size(), std::size_t(seconds * R)));
    const std::size_t n = std::min(s.size(), std::size_t(fade * R));
    for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= float(double(i) / n);
}

// A pitch sweep from f0 to f1 (exponential) with an optional wobble, on a band-limited wave,
// through a low-pass that follows the pitch.
enum class Wave { Sine, Saw, Pulse, Triangle };
std::vector<float> sweep(Wave wave, double f0, double f1, double seconds, double wobble = 0,
                         double wobbleHz = 0, double duty = 0.5, double attack = 0.004) {
    std::vector<float> out = silence(seconds);
    Osc o;
    Biquad lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double u = double(i) / out.size(), t = double(i) / R;
        const double f = f0 * std::pow(f1 / f0, u) * (1 + wobble * std::sin(kTau * wobbleHz * t));
        if (i % 16 == 0) lp.set(Biquad::LowPass, std::min(f * 6, 12000.0), 0.7);
        double x = 0;
        switch (wave) {
            case Wave::Sine:
                x = o.sine(f);
                break;
            case Wave::Saw:
                x = lp(o.saw(f));
                break;
            case Wave::Pulse:
                x = lp(o.pulse(f, duty));
                break;
            case Wave::Triangle:
                x = o.triangle(f);
                break;
        }
        // Full for most of its length and only then away: a short sound carries its loudness
        // without a spiky start.
        const double env = std::min(1.0, t / attack) * (1 - u * u);
        out[i] = float(x * env * 0.5);
    }
    return out;
}

// Filtered noise with a rise and an exponential fall.
std::vector<float> noise(Rng& rng, Biquad filter, double seconds, double t60,
                         double attack = 0.002) {
    std::vector<float> out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / R;
        const double env = std::min(1.0, t / attack) * std::exp(-6.9 * t / t60);
        out[i] = float(filter(rng.range(-1, 1)) * env * 0.5);
    }
    return out;
}

}  // namespace

std::string wavBytes(const std::vector<float>& samples, int rate) {
    std::string s = "RIFF";
    const unsigned dataBytes = unsigned(samples.size() * 2);
    // The size counts what follows this field: 36 header bytes and the data. One second at 22050
    // Hz has 44100 data bytes, so 44136.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, unsigned(rate));
    put32(s, unsigned(rate * 2));
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (float v : samples) put16(s, std::uint16_t(toPcm(v)));
    return s;
}

std::string mp3Bytes(const std::vector<float>& left, const std::vector<float>& right, int rate,
                     int kbps) {
    if (left.size() != right.size()) return {};
    lame_global_flags* gf = lame_init();
    if (!gf) return {};
    lame_set_num_channels(gf, 2);
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, JOINT_STEREO);
    // Average bitrate rather than constant: the library writes its info frame (below) only
    // for the variable-rate modes.
    lame_set_VBR(gf, vbr_abr);
    lame_set_VBR_mean_bitrate_kbps(gf, kbps);
    lame_set_quality(gf, 2);
    // The content is band-limited already; the encoder's own low-pass stays at its default
    // for the rate, so nothing here depends on a tuning table of the library version.
    // The info frame carries the encoder delay and padding, which gapless decoders (mpg123,
    // and so SDL_mixer) trim: without it every loop restarts after ~50 ms of silence.
    lame_set_bWriteVbrTag(gf, 1);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    std::vector<short> l(left.size()), r(right.size());
    for (std::size_t i = 0; i < left.size(); ++i) l[i] = toPcm(left[i]), r[i] = toPcm(right[i]);
    const int chunk = 8192;
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200 + 16384);
    std::string out;
    for (std::size_t i = 0; i < l.size(); i += chunk) {
        const int n = int(std::min<std::size_t>(chunk, l.size() - i));
        const int w = lame_encode_buffer(gf, &l[i], &r[i], n, buf.data(), int(buf.size()));
        if (w < 0) {
            lame_close(gf);
            return {};
        }
        out.append(reinterpret_cast<const char*>(buf.data()), std::size_t(w));
    }
    const int w = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (w > 0) out.append(reinterpret_cast<const char*>(buf.data()), std::size_t(w));
    // The encoder left room for the info frame at the start; fill it in now that the
    // stream's length is known.
    const std::size_t tag = lame_get_lametag_frame(gf, buf.data(), buf.size());
    if (tag > 0 && tag <= out.size())
        out.replace(0, tag, reinterpret_cast<const char*>(buf.data()), tag);
    lame_close(gf);
    return out;
}

// A name selects its branch in synthSound and becomes the file name, so a new effect needs an
// entry in both places.
const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names = {
        "BallJump",      "YellowStarCollect", "BlueStarCollect", "BallSpeedUp",
        "BallSpeedDown", "DirectionSign",     "BallCollide",     "BallLongJump",
        "GravityChange", "FireBall",          "DustBall",        "MenuClick"};
    return names;
}

const std::vector<std::string>& musicNames() {
    static const std::vector<std::string> names = {"Cartoon", "Futuristic", "Doodle", "Retro",
                                                   "Menu"};
    return names;
}

std::vector<float> synthSound(const std::string& name) {
    std::uint64_t seed = 1469598103934665603ull;  // FNV-1a of the name
    for (char c : name) seed = (seed ^ std::uint8_t(c)) * 1099511628211ull;
    Rng rng(seed);
    std::vector<float> s;
    if (name == "BallJump") {
        // A quick rising "bwip": a narrow pulse under a sine an octave up.
        s = sweep(Wave::Pulse, 290, 640, 0.15, 0, 0, 0.3);
        mixInto(s, sweep(Wave::Sine, 580, 1280, 0.12), 0, 0.5);
    } else if (name == "BallLongJump") {
        // A spring: a wide upward sweep that wobbles as it goes.
        s = sweep(Wave::Triangle, 170, 760, 0.45, 0.1, 13);
        mixInto(s, sweep(Wave::Pulse, 340, 1520, 0.4, 0.1, 13, 0.25), 0, 0.35);
    } else if (name == "YellowStarCollect") {
        s = silence(0.42);
        mixInto(s, playNote(Timbre::Glock, 88, 0.06, 1, rng), 0);
        mixInto(s, playNote(Timbre::Glock, 95, 0.2, 1, rng), 0.065);
        trim(s, 0.42, 0.12);
    } else if (name == "BlueStarCollect") {
        s = silence(0.75);
        const int notes[] = {84, 88, 91, 96, 100};
        for (int i = 0; i < 5; ++i)
            mixInto(s, playNote(Timbre::Glock, notes[i], 0.1, 1, rng), i * 0.055);
        mixInto(s, noise(rng, Biquad(Biquad::BandPass, 9000, 2), 0.5, 0.4, 0.08), 0.1, 0.25);
        trim(s, 0.75, 0.2);
    } else if (name == "BallSpeedUp") {
        s = sweep(Wave::Saw, 180, 900, 0.36, 0.04, 18);
    } else if (name == "BallSpeedDown") {
        s = sweep(Wave::Saw, 900, 170, 0.36, 0.04, 18);
    } else if (name == "DirectionSign") {
        s = silence(0.2);
        mixInto(s, sweep(Wave::Pulse, midiHz(81), midiHz(81), 0.07), 0);
        mixInto(s, sweep(Wave::Pulse, midiHz(76), midiHz(76), 0.1), 0.08);
    } else if (name == "BallCollide") {
        // The crash: a thump, a burst of grit and a falling growl under it.
        s = playDrum(Drum::Kick, 0.7, rng);
        mixInto(s, noise(rng, Biquad(Biquad::LowPass, 5000, 0.7), 0.45, 0.6), 0, 0.9);
        mixInto(s, noise(rng, Biquad(Biquad::BandPass, 1200, 1.2), 0.3, 0.18), 0.01, 0.8);
        mixInto(s, sweep(Wave::Saw, 320, 60, 0.35), 0, 0.6);
        trim(s, 0.5, 0.08);
    } else if (name == "GravityChange") {
        s = silence(0.46);
        mixInto(s, sweep(Wave::Sine, 300, 1300, 0.23, 0.05, 30), 0);
        mixInto(s, sweep(Wave::Sine, 1300, 500, 0.23, 0.05, 30, 0.5, 0.02), 0.22);
        mixInto(s, noise(rng, Biquad(Biquad::BandPass, 2500, 1.5), 0.45, 0.5, 0.15), 0, 0.4);
    } else if (name == "FireBall") {
        s = noise(rng, Biquad(Biquad::LowPass, 1400, 0.8), 0.55, 0.6, 0.06);
        mixInto(s, sweep(Wave::Saw, 140, 70, 0.5), 0, 0.3);
        for (int i = 0; i < 6; ++i)
            mixInto(s, noise(rng, Biquad(Biquad::BandPass, 3000 + 500 * i, 4), 0.03, 0.02),
                    0.04 + 0.075 * i, 0.6);
    } else if (name == "DustBall") {
        s = noise(rng, Biquad(Biquad::BandPass, 800, 0.9), 0.25, 0.25, 0.02);
    } else if (name == "MenuClick") {
        s = sweep(Wave::Sine, 1500, 950, 0.05, 0, 0, 0.5, 0.001);
        mixInto(s, noise(rng, Biquad(Biquad::BandPass, 3500, 2), 0.02, 0.01, 0.0005), 0, 0.3);
    }
    masterEffect(s, effectLufs(name));
    return s;
}

void writeSounds(Output& out) {
    for (const auto& n : soundNames())
        out.text("Sound/" + n + ".wav", wavBytes(synthSound(n), kAudioRate));
}

void writeMusic(Output& out) {
    for (const auto& n : musicNames()) {
        std::vector<float> left, right;
        synthMusic(n, left, right);
        // An average of 144 asked for lands at 135-140 kbps on these pieces.
        std::string mp3 = mp3Bytes(left, right, kAudioRate, 144);
        // The encoder lowers the level a little (about half a decibel, evenly): measure what
        // a decoder gives and encode again with the difference made up. The true peak comes
        // out of the decoder where the mastering put it.
        const double shift = decodedLufs(mp3) - kMusicLufs;
        if (!mp3.empty() && std::fabs(shift) > 0.05 && std::fabs(shift) < 3) {
            const float g = float(std::pow(10.0, -shift / 20));
            for (float& v : left) v *= g;
            for (float& v : right) v *= g;
            mp3 = mp3Bytes(left, right, kAudioRate, 144);
        }
        if (mp3.empty()) {
            std::fprintf(stderr, "assetgen: the MP3 encoder failed on %s\n", n.c_str());
            out.fail();
            continue;
        }
        out.text("Music/" + n + ".mp3", mp3);
    }
}

}  // namespace assetgen
