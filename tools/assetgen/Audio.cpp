/*
 * Computes the game's sound effects and music as mono float samples and encodes them as WAV or
 * MP3. Effects are built from sweeps, notes, noise and kicks, then brought to a set peak; music
 * plays a chord progression and a seeded motif through the same generators. The add functions sum
 * into a buffer the caller has already sized and drop what falls outside it. Sums may pass 1 while
 * mixing, so the level is set at the end, before toPcm clips. Random numbers come from fixed
 * seeds, so the order of draws is part of the result.
 */
#include "Audio.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Theme.h"

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;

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

// Equal temperament around note 69 at 440 Hz; 12 notes more double the frequency, so 81 gives 880
// Hz.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Oscillators on a phase in cycles.
double osc(int wave, double ph, double duty = 0.5) {
    // Just the fraction of the phase counts, so callers may let it grow: 3.25 reads the wave a
    // quarter of the way through its cycle.
    ph -= std::floor(ph);
    switch (wave) {
        case 0:
            return std::sin(ph * kTau);
        case 1:
            return ph < duty ? 1.0 : -1.0;  // pulse
        case 2:
            return 2.0 * ph - 1.0;  // saw
        default:
            return ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph;  // triangle
    }
}

// One instrument; times are in seconds and sustain is a share of the peak level. Voices are filled
// by position in styleFor and synthSound, so a field moved here changes their sounds without a
// compiler error.
struct Voice {
    int wave = 0;
    double duty = 0.5;
    double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.08;
    double gain = 0.3;
    double vibrato = 0;  // semitones
    double bright = 1;   // one-pole low-pass amount (1 = open)
};

// Adds one note into buf (start/duration in seconds).
void addNote(std::vector<float>& buf, int rate, const Voice& v, double note, double start,
             double dur) {
    const double f = midiHz(note);
    const int s0 = int(start * rate);
    // The release comes after dur: a note of 0.06 s with a release of 0.12 s sounds for 0.18 s.
    // Notes may overlap, which is why samples are added and not set.
    const int n = int((dur + v.release) * rate);
    double ph = 0, lp = 0;
    for (int i = 0; i < n; ++i) {
        const int idx = s0 + i;
        if (idx < 0 || idx >= int(buf.size())) continue;
        const double t = double(i) / rate;
        double env;
        // Attack climbs to 1, decay falls to sustain, then the level holds. With attack 0.002,
        // decay 0.12 and sustain 0.3, the level at 0.062 s is 0.65.
        if (t < v.attack)
            env = t / v.attack;
        else if (t < v.attack + v.decay)
            env = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
        else
            env = v.sustain;
        // The release multiplies the level reached so far, so a note that ends during its decay
        // fades without a jump.
        if (t > dur) env *= std::max(0.0, 1 - (t - dur) / v.release);
        // The phase is summed from the current frequency sample by sample; computed as frequency
        // times t, it would jump as the vibrato moves the frequency.
        const double fm = f * std::pow(2.0, v.vibrato * std::sin(kTau * 5.5 * t) / 12.0);
        ph += fm / rate;
        double x = osc(v.wave, ph, v.duty);
        // The output moves by the share `bright` towards the input: 1 follows it exactly, while
        // 0.06 lags and dulls the sharp edges of a saw.
        lp += (x - lp) * v.bright;
        buf[idx] += float(lp * env * v.gain);
    }
}

void addNoise(std::vector<float>& buf, int rate, Rng& rng, double start, double dur, double gain,
              double tone) {
    const int s0 = int(start * rate), n = int(dur * rate);
    double lp = 0;
    for (int i = 0; i < n; ++i) {
        const int idx = s0 + i;
        if (idx < 0 || idx >= int(buf.size())) continue;
        // Squared decay: halfway through the burst the level is a quarter. Skipped samples draw
        // nothing from rng, so a burst cut off by the buffer's end also takes fewer numbers from
        // the sequence.
        const double env = std::pow(1 - double(i) / n, 2.0);
        lp += (rng.range(-1, 1) - lp) * tone;
        buf[idx] += float(lp * env * gain);
    }
}

void addKick(std::vector<float>& buf, int rate, double start, double gain) {
    const int s0 = int(start * rate), n = int(0.18 * rate);
    double ph = 0;
    for (int i = 0; i < n; ++i) {
        const int idx = s0 + i;
        if (idx < 0 || idx >= int(buf.size())) continue;
        const double t = double(i) / rate;
        // The pitch drops from 155 Hz towards 45 Hz and is near 50 Hz after 0.1 s, which gives the
        // thump.
        ph += (45 + 110 * std::exp(-t * 30)) / rate;
        buf[idx] += float(std::sin(ph * kTau) * std::exp(-t * 14) * gain);
    }
}

// A sweep: frequency goes from f0 to f1 (exponentially) over dur.
std::vector<float> sweep(int wave, double f0, double f1, double dur, double gain, double duty = 0.5,
                         double vib = 0, double vibRate = 0) {
    const int n = int(dur * kSampleRate);
    std::vector<float> out(n);
    double ph = 0;
    for (int i = 0; i < n; ++i) {
        const double u = double(i) / n;
        // Equal ratios in equal times: 260 to 620 Hz passes about 401 Hz halfway. Both ends must
        // be above zero. `vib` is a share of the frequency, not semitones as in Voice.
        const double f =
            f0 * std::pow(f1 / f0, u) * (1 + vib * std::sin(kTau * vibRate * i / kSampleRate));
        ph += f / kSampleRate;
        const double env = std::min(1.0, u * 40) * std::pow(1 - u, 1.5);
        out[i] = float(osc(wave, ph, duty) * env * gain);
    }
    return out;
}

void mixInto(std::vector<float>& dst, const std::vector<float>& src, int offset = 0) {
    // Grows the target with silence where needed and never shortens it; offset must not be
    // negative.
    if (dst.size() < src.size() + offset) dst.resize(src.size() + offset, 0);
    for (std::size_t i = 0; i < src.size(); ++i) dst[i + offset] += src[i];
}

// ------------------------------------------------------------------ music

struct Style {
    double bpm;
    int root;                      // midi note of the key
    std::vector<int> progression;  // scale degrees (0-based) of the chords, one per bar
    bool minor;
    Voice lead, bass, pad;
    // The value also picks the pad's pattern: 3 turns the held chord into an arpeggio.
    int drums;  // 0 none, 1 soft, 2 full, 3 chip noise
    std::uint64_t seed;
};

// A name without a branch gets the menu style. The progressions all have 8 chords, which makes the
// fourth two-bar phrase in synthMusic the last one of a pass.
Style styleFor(const std::string& name) {
    Voice lead, bass, pad;
    if (name == "Cartoon") {
        lead = {1, 0.25, 0.005, 0.08, 0.5, 0.06, 0.16, 0.1, 0.5};
        bass = {3, 0.5, 0.005, 0.1, 0.7, 0.05, 0.32, 0, 1};
        pad = {3, 0.5, 0.02, 0.2, 0.5, 0.1, 0.06, 0, 0.3};
        return {132, 60, {0, 4, 5, 3, 0, 4, 3, 4}, false, lead, bass, pad, 2, 11};
    }
    if (name == "Futuristic") {
        lead = {2, 0.5, 0.01, 0.15, 0.6, 0.1, 0.12, 0.15, 0.18};
        bass = {2, 0.5, 0.005, 0.12, 0.6, 0.04, 0.22, 0, 0.12};
        pad = {2, 0.5, 0.3, 0.3, 0.8, 0.4, 0.04, 0.08, 0.06};
        return {124, 57, {0, 5, 2, 6, 0, 5, 3, 4}, true, lead, bass, pad, 2, 23};
    }
    if (name == "Doodle") {
        lead = {3, 0.5, 0.003, 0.25, 0.15, 0.12, 0.2, 0, 0.6};
        bass = {0, 0.5, 0.005, 0.2, 0.5, 0.08, 0.3, 0, 1};
        pad = {0, 0.5, 0.05, 0.3, 0.4, 0.2, 0.05, 0, 1};
        return {108, 62, {0, 5, 3, 4, 0, 5, 1, 4}, false, lead, bass, pad, 1, 37};
    }
    if (name == "Retro") {
        lead = {1, 0.125, 0.002, 0.05, 0.7, 0.03, 0.11, 0.12, 1};
        bass = {3, 0.5, 0.002, 0.05, 0.8, 0.02, 0.3, 0, 1};
        pad = {1, 0.5, 0.002, 0.05, 0.5, 0.02, 0.04, 0, 1};
        return {140, 60, {0, 3, 4, 0, 5, 3, 4, 4}, false, lead, bass, pad, 3, 41};
    }
    // Menu: calm, open, a bell-like lead over a slow pad.
    lead = {0, 0.5, 0.005, 0.4, 0.2, 0.3, 0.18, 0, 1};
    bass = {3, 0.5, 0.02, 0.3, 0.6, 0.2, 0.22, 0, 0.5};
    pad = {3, 0.5, 0.4, 0.4, 0.8, 0.5, 0.06, 0, 0.2};
    return {96, 55, {0, 5, 3, 4, 0, 2, 3, 4}, false, lead, bass, pad, 0, 53};
}

int scaleNote(const Style& st, int degree) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    // Rounding down keeps degrees below the root right: -1 gives octave -1 and step 6, in major
    // root - 12 + 11, a semitone under the root.
    const int oct = int(std::floor(degree / 7.0));
    const int d = degree - oct * 7;
    return st.root + oct * 12 + (st.minor ? minor[d] : major[d]);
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

std::string mp3Bytes(const std::vector<float>& samples, int rate, int kbps) {
    lame_global_flags* gf = lame_init();
    if (!gf) return {};
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_VBR(gf, vbr_off);
    lame_set_quality(gf, 2);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    std::vector<short> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) pcm[i] = toPcm(samples[i]);
    // LAME's worst case is 1.25 bytes per sample plus 7200. The buffer is sized for the whole
    // piece, though one call gets at most 8192 samples.
    std::vector<unsigned char> buf(pcm.size() * 5 / 4 + 7200 + 16384);
    std::string out;
    const int chunk = 8192;
    for (std::size_t i = 0; i < pcm.size(); i += chunk) {
        const int n = int(std::min<std::size_t>(chunk, pcm.size() - i));
        const int w = lame_encode_buffer(gf, &pcm[i], &pcm[i], n, buf.data(), int(buf.size()));
        if (w < 0) {
            lame_close(gf);
            return {};
        }
        out.append(reinterpret_cast<const char*>(buf.data()), std::size_t(w));
    }
    // The encoder holds samples back until it has whole frames; without the flush the end of the
    // music would be lost.
    const int w = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (w > 0) out.append(reinterpret_cast<const char*>(buf.data()), std::size_t(w));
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
    const int R = kSampleRate;
    std::vector<float> s;
    // Seeding from the name lets an effect keep its noise when others are added or reordered.
    std::uint64_t seed = 1469598103934665603ull;  // FNV-1a of the name
    for (char c : name) seed = (seed ^ std::uint8_t(c)) * 1099511628211ull;
    Rng rng(seed);
    Voice bell{3, 0.5, 0.002, 0.12, 0.3, 0.12, 0.35, 0, 1};
    if (name == "BallJump") {
        s = sweep(1, 260, 620, 0.14, 0.3, 0.3);
    } else if (name == "YellowStarCollect") {
        // addNote does not grow the buffer, so it is sized to the last release: 0.06 + 0.14 + 0.12
        // = 0.32 s.
        s.assign(std::size_t(0.32 * R), 0);
        addNote(s, R, bell, 88, 0, 0.06);
        addNote(s, R, bell, 95, 0.06, 0.14);
    } else if (name == "BlueStarCollect") {
        s.assign(std::size_t(0.55 * R), 0);
        const int notes[] = {84, 88, 91, 96, 100};
        for (int i = 0; i < 5; ++i) addNote(s, R, bell, notes[i], i * 0.055, 0.08 + (i == 4) * 0.2);
    } else if (name == "BallSpeedUp") {
        s = sweep(2, 180, 900, 0.36, 0.22, 0.5, 0.04, 18);
    } else if (name == "BallSpeedDown") {
        s = sweep(2, 900, 170, 0.36, 0.22, 0.5, 0.04, 18);
    } else if (name == "DirectionSign") {
        s.assign(std::size_t(0.2 * R), 0);
        Voice blip{1, 0.5, 0.002, 0.03, 0.6, 0.03, 0.18, 0, 0.5};
        addNote(s, R, blip, 81, 0, 0.05);
        addNote(s, R, blip, 76, 0.075, 0.05);
    } else if (name == "BallCollide") {
        s.assign(std::size_t(0.5 * R), 0);
        addKick(s, R, 0, 0.9);
        addNoise(s, R, rng, 0, 0.42, 0.6, 0.35);
        mixInto(s, sweep(2, 300, 60, 0.3, 0.2));
    } else if (name == "BallLongJump") {
        s = sweep(0, 160, 720, 0.42, 0.45, 0.5, 0.12, 14);
    } else if (name == "GravityChange") {
        s.assign(std::size_t(0.45 * R), 0);
        mixInto(s, sweep(0, 300, 1300, 0.22, 0.3, 0.5, 0.05, 30));
        // The falling sweep starts where the rising one ends.
        mixInto(s, sweep(0, 1300, 500, 0.23, 0.3, 0.5, 0.05, 30), int(0.22 * R));
    } else if (name == "FireBall") {
        s.assign(std::size_t(0.55 * R), 0);
        addNoise(s, R, rng, 0, 0.55, 0.7, 0.08);
        mixInto(s, sweep(2, 120, 70, 0.5, 0.15));
    } else if (name == "DustBall") {
        s.assign(std::size_t(0.25 * R), 0);
        addNoise(s, R, rng, 0, 0.25, 0.45, 0.05);
    } else if (name == "MenuClick") {
        s = sweep(0, 1400, 900, 0.05, 0.45);
    }
    // Even loudness: the same peak for every effect, a little less for the quiet ones.
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    const float target = (name == "DustBall" || name == "MenuClick") ? 0.55f : 0.75f;
    // A name without a branch leaves s empty, and it stays empty. Otherwise a peak of 0.3 is
    // multiplied by 2.5 to reach 0.75.
    if (peak > 0)
        for (float& v : s) v *= target / peak;
    // A short fade-out so no sound ends on a click.
    const int fade = std::min<int>(int(s.size()), R / 100);
    // i counts back from the end, so the last sample becomes 0 and the gain climbs over 220
    // samples, about 10 ms.
    for (int i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / fade;
    return s;
}

std::vector<float> synthMusic(const std::string& name) {
    const Style st = styleFor(name);
    const int R = kSampleRate;
    const double beat = 60.0 / st.bpm;
    const int bars = int(st.progression.size()) * 2;  // two passes of the progression
    const double bar = 4 * beat;
    const double loop = bars * bar;
    // Eight chords twice make 16 bars; at 96 bpm a bar lasts 2.5 s, the loop 40 s, and L is
    // 882000.
    const int L = int(std::lround(loop * R));
    // Render two loops back to back and keep the second: whatever rings past the end of a
    // loop is then already inside its beginning, so the file repeats without a seam.
    std::vector<float> buf(std::size_t(2 * L), 0);
    Rng rng(st.seed);
    // The melody: a 2-bar motif varied per phrase, chord tones on the beats.
    std::vector<std::pair<double, int>> motif;  // (beat offset, degree offset), 8 beats
    {
        static const double rhythms[4][6] = {{0, 1, 1.5, 2, 3, 3.5},
                                             {0, 0.5, 1, 2, 2.5, 3},
                                             {0, 1, 2, 2.5, 3, 3.5},
                                             {0, 1.5, 2, 3, 3.5, 3.75}};
        for (int half = 0; half < 2; ++half) {
            const auto& r = rhythms[rng.next() % 4];
            // Offsets run from -1 to 3. The motif is drawn once, before the two copies, so both
            // play the same melody.
            for (double b : r) motif.emplace_back(half * 4 + b, int(rng.next() % 5) - 1);
        }
    }
    for (int copy = 0; copy < 2; ++copy) {
        const double base = copy * loop;
        for (int b = 0; b < bars; ++b) {
            const int chord = st.progression[b % st.progression.size()];
            const double t0 = base + b * bar;
            // Bass: root on 1 and 3, fifth on the offbeats for the busier styles.
            for (int q = 0; q < 4; ++q) {
                const int deg = (q % 2 == 0) ? chord : chord + 4;
                addNote(buf, R, st.bass, scaleNote(st, deg) - 24, t0 + q * beat, beat * 0.8);
            }
            // Pad: the triad held through the bar (retro: quick arpeggio instead).
            for (int k = 0; k < 3; ++k) {
                if (st.drums == 3) {
                    // Eight half-beat notes step through root, third and fifth in turn; the break
                    // leaves k at 0.
                    for (int e = 0; e < 8; ++e)
                        addNote(buf, R, st.pad, scaleNote(st, chord + 2 * ((e + k) % 3)),
                                t0 + (e + k / 3.0 * 0) * beat / 2, beat / 2 * 0.5);
                    break;
                }
                addNote(buf, R, st.pad, scaleNote(st, chord + 2 * k), t0, bar * 0.95);
            }
            // Melody: phrases of two bars; the last phrase of each pass answers the first.
            if (b % 2 == 0) {
                const int phrase = (b / 2) % 4;
                const int shift = phrase == 2 ? 2 : phrase == 3 ? -1 : 0;
                for (std::size_t m = 0; m < motif.size(); ++m) {
                    const double on = motif[m].first;
                    const double next = m + 1 < motif.size() ? motif[m + 1].first : 8;
                    const int bb = b + (on >= 4 ? 1 : 0);
                    const int ch = st.progression[bb % st.progression.size()];
                    // On the beat the offset folds to 0, 2 or 4 degrees above the chord, a note of
                    // its triad; off the beat it is added once more as a passing tone. Chord 3
                    // with offset 1 gives degree 5 on the beat and 6 off it, before the shift.
                    int deg = ch + 2 * ((motif[m].second + 3) % 3) +
                              (std::fmod(on, 1.0) != 0 ? motif[m].second : 0) + shift;
                    if (phrase == 3 && m + 1 == motif.size()) deg = 7;  // land on the tonic
                    addNote(buf, R, st.lead, scaleNote(st, deg) + 12, t0 + on * beat,
                            (next - on) * beat * 0.85);
                }
            }
            // Drums.
            for (int q = 0; q < 4; ++q) {
                const double t = t0 + q * beat;
                if (st.drums == 0) continue;
                if (st.drums == 3) {
                    if (q % 2 == 0)
                        addNoise(buf, R, rng, t, 0.05, 0.25, 0.9);
                    else
                        addNoise(buf, R, rng, t, 0.12, 0.22, 0.6);
                    addNoise(buf, R, rng, t + beat / 2, 0.02, 0.08, 1.0);
                    continue;
                }
                if (q % 2 == 0)
                    addKick(buf, R, t, st.drums == 2 ? 0.55 : 0.35);
                else
                    addNoise(buf, R, rng, t, 0.14, st.drums == 2 ? 0.25 : 0.12, 0.5);
                addNoise(buf, R, rng, t + beat / 2, 0.03, 0.06, 0.95);
            }
        }
    }
    std::vector<float> out(buf.begin() + L, buf.end());
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // The peak is taken from the kept loop alone; silence gets gain 1 and no division by zero.
    const float g = peak > 0 ? 0.85f / peak : 1.0f;
    for (float& v : out) v *= g;
    return out;
}

void writeSounds(Output& out) {
    for (const auto& n : soundNames())
        out.text("Sound/" + n + ".wav", wavBytes(synthSound(n), kSampleRate));
}

void writeMusic(Output& out) {
    for (const auto& n : musicNames()) {
        const std::string mp3 = mp3Bytes(synthMusic(n), kSampleRate, 32);
        // Empty means the encoder failed. The loop goes on, so the other pieces are still written.
        if (mp3.empty()) {
            std::fprintf(stderr, "assetgen: the MP3 encoder failed on %s\n", n.c_str());
            out.fail();
            continue;
        }
        out.text("Music/" + n + ".mp3", mp3);
    }
}

}  // namespace assetgen
