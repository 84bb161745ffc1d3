/*
 * Renders single notes and drum hits as mono sample buffers, and adds a stereo reverb to a loop.
 * playNote and playDrum pick a zeroed buffer length for the sound, then either layer partials,
 * noise, pitch drops and plucked strings into it, or fill it sample by sample from oscillators
 * shaped by an envelope and often a filter. Oscillators and filters carry state from one sample to
 * the next, so they live for one sound and must be run in sample order. Noise is drawn from the
 * caller's generator, so the order in which sounds are rendered changes their noise. addRoomLoop
 * is a separate step that works on a finished send buffer.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

namespace {

constexpr double R = kAudioRate;

// The correction that turns a naive step into a band-limited one (two-sample PolyBLEP).
double blep(double t, double dt) {
    // t is the phase since the last step and dt the phase advance per sample. Just after the step
    // the result climbs from -1 to 0, and just before it from 0 to 1. The two zones cannot overlap
    // while dt stays below 0.5, which the clamp in Osc::step guarantees.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Frequency ratio for a detune in hundredths of a semitone: 1200 gives 2, 8 gives about 1.0046,
// and negative values give ratios below 1.
double cents(double c) {
    return std::pow(2.0, c / 1200.0);
}

// Holds at least one sample even for a zero or negative length. The helpers add into the buffer,
// so it has to start at zero.
std::vector<float> buffer(double seconds) {
    return std::vector<float>(std::size_t(std::max(1.0, seconds * R)), 0.f);
}

// Exponential decay to -60 dB in t60 seconds.
double decay(double t, double t60) {
    // 6.907755 is ln(1000), so the result is 0.001 at t = t60 and about 0.032 halfway there.
    return std::exp(-6.907755 * t / t60);
}

// Sine partials (frequency ratio, level, t60) struck at once; partials at or above 0.45 of
// the sample rate are left out, so nothing aliases.
struct Partial {
    double ratio, level, t60;
};
// Past `gate` a linear fade multiplies the decay and reaches zero `release` seconds later. Callers
// size the buffer to hold gate + release, otherwise the sound would be cut off while still
// audible.
void addPartials(std::vector<float>& out, double hz, const Partial* p, int count, double gain,
                 double release, double gate) {
    for (int k = 0; k < count; ++k) {
        const double f = hz * p[k].ratio;
        if (f >= 0.45 * R) continue;
        double ph = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / R;
            double env = decay(t, p[k].t60);
            if (t > gate) env *= std::max(0.0, 1 - (t - gate) / release);
            ph += f / R;
            // One subtraction is enough because f / R is below 0.45 here.
            if (ph >= 1) ph -= 1;
            out[i] += float(std::sin(ph * kTau) * env * p[k].level * gain);
        }
    }
}

// Filtered white noise burst with its own envelope.
void addNoise(std::vector<float>& out, Rng& rng, Biquad filter, double gain, double t60,
              double start = 0, double attack = 0.0005) {
    // t counts from `start`, so the envelope begins with the burst and not with the buffer. A
    // start beyond the end adds nothing.
    for (std::size_t i = std::size_t(start * R); i < out.size(); ++i) {
        const double t = double(i) / R - start;
        // The decay already runs during the attack ramp, so a long attack also lowers the peak.
        const double env = std::min(1.0, t / attack) * decay(t, t60);
        out[i] += float(filter(rng.range(-1, 1)) * env * gain);
    }
}

// A sine whose pitch falls exponentially from f0 to f1 at `rate` per second.
void addDrop(std::vector<float>& out, double f0, double f1, double rate, double gain, double t60) {
    double ph = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / R;
        // The momentary frequency is summed into the phase. Multiplying it by t instead would bend
        // the pitch wrongly while it moves. With 160 to 48 Hz at rate 32, the pitch is about 89 Hz
        // after 1/32 s.
        ph += (f1 + (f0 - f1) * std::exp(-rate * t)) / R;
        out[i] += float(std::sin(ph * kTau) * decay(t, t60) * gain);
    }
}

// Karplus-Strong string: a noise burst circulating in a tuned, damped delay line. The delay
// is split into whole samples and an all-pass fraction, so the pitch is exact.
void addString(std::vector<float>& out, double hz, double gate, double bright, double feedback,
               double gain, Rng& rng) {
    const double d = R / hz - 0.5;  // the averaging filter delays by half a sample
    // For a period of 100.3 samples d is 99.8, giving n = 99, frac = 0.8 and c of about 0.11. For
    // d = 99.05 the fraction is too small, so it becomes n = 98 and frac = 1.05. A fraction near 0
    // would put c near 1, where the all-pass rings.
    int n = int(std::floor(d));
    double frac = d - n;
    if (frac < 0.1) {
        n -= 1;
        frac += 1;
    }
    const double c = (1 - frac) / (1 + frac);
    // Very high notes can bring n to zero or below. Two cells keep the size valid and the modulo
    // below defined, though such a note no longer follows hz.
    std::vector<double> line(std::size_t(std::max(n, 2)));
    // Softening the initial noise sets how bright the pluck is: bright = 0.35 puts the cutoff at
    // 6.9 times the pitch.
    Biquad tone(Biquad::LowPass, std::min(0.4 * R, hz * (2 + 14 * bright)), 0.7);
    // One random number is drawn per cell, so low notes consume more of the generator than high
    // ones.
    for (auto& v : line) v = tone(rng.range(-1, 1));
    double prev = 0, ax = 0, ay = 0;
    std::size_t idx = 0;
    const double release = 0.06;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / R;
        const double y = line[idx];
        // Averaging neighbours dulls the string a little on each trip, and feedback makes it fade:
        // 0.985 leaves about 22% after 100 trips. High notes make more trips per second, so they
        // die sooner at the same feedback.
        const double avg = 0.5 * (y + prev) * feedback;
        prev = y;
        const double ap = c * avg + ax - c * ay;
        ax = avg;
        ay = ap;
        // The cell just read is overwritten, which makes the delay exactly line.size() samples.
        line[idx] = ap;
        idx = (idx + 1) % line.size();
        double env = 1;
        // The fade scales the output only; the string keeps circulating at its own level.
        if (t > gate) env = std::max(0.0, 1 - (t - gate) / release);
        out[i] += float(y * env * gain);
    }
}

}  // namespace

// Note 69 is 440 Hz and 12 notes make an octave, so 60 gives about 261.6 Hz. Fractional notes work
// too.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Replaces the coefficients and leaves the running state alone, so a sweep can call it in the
// middle of a note. q must not be zero, and gainDb matters only in the default case.
void Biquad::set(Kind kind, double hz, double q, double gainDb) {
    // Keeps the angle w between 0 and pi, so sw, and with it alpha for a positive q, stays above
    // zero.
    hz = std::clamp(hz, 10.0, 0.45 * R);
    const double w = kTau * hz / R, cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2 * q);
    double b0, b1, b2, a0, a1, a2;
    switch (kind) {
        case LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case BandPass:
            // This form has a gain of 1 at the centre frequency whatever q is, so q changes the
            // width and not the peak.
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        default: {
            // The divisor is 40 because a acts in both numerator and denominator, giving a squared
            // at the centre: 6 dB makes a about 1.41 and the gain about 2.
            const double a = std::pow(10.0, gainDb / 40);
            b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
            a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
        }
    }
    // Dividing by a0 here saves the filter a division per sample.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

// Advances first and then returns the phase, always in [0, 1). It also stores dt_, which the
// waveforms need for their edge correction, so they call step before reading it. The lower clamp
// keeps the phase moving even for a zero or negative hz.
double Osc::step(double hz) {
    dt_ = std::clamp(hz / R, 1e-7, 0.45);
    ph_ += dt_;
    if (ph_ >= 1) ph_ -= std::floor(ph_);
    return ph_;
}

double Osc::sine(double hz) {
    return std::sin(step(hz) * kTau);
}

double Osc::saw(double hz) {
    const double p = step(hz);
    // The saw falls at the wrap, so the correction is subtracted: at p = 0 the naive -1 becomes 0,
    // the middle of the jump.
    return 2 * p - 1 - blep(p, dt_);
}

double Osc::pulse(double hz, double duty) {
    const double p = step(hz);
    double v = p < duty ? 1 : -1;
    // The rising edge sits at phase 0, so its correction is added.
    v += blep(p, dt_);
    // Shifts the phase so that the falling edge lands on 0, where blep expects a step. With duty
    // 0.25, p = 0.3 becomes 0.05.
    double q = p + 1 - duty;
    q -= std::floor(q);
    v -= blep(q, dt_);
    return v;
}

double Osc::triangle(double hz) {
    // Must come before dt_ is used, since pulse advances the phase and refreshes it. A half cycle
    // lasts 0.5 / dt_ samples, so steps of 4 * dt_ travel 2 in total, the full swing from -1 to 1.
    const double sq = pulse(hz, 0.5);
    // Leaky, so rounding never lets the integral wander off.
    tri_ = tri_ * (1 - 2e-4) + 4 * dt_ * sq;
    return tri_;
}

// a, d and r are times in seconds and s is a level. The release starts from the level reached at
// the gate, so a note shorter than its attack fades from there without a jump: gate 0.175 with a =
// 0.35 releases from 0.5.
double adsr(double t, double gate, double a, double d, double s, double r) {
    auto held = [&](double u) {
        if (u < a) return u / a;
        if (u < a + d) return 1 - (1 - s) * (u - a) / d;
        return s;
    };
    if (t < 0) return 0;
    if (t <= gate) return held(t);
    return held(gate) * std::max(0.0, 1 - (t - gate) / r);
}

// `seconds` is how long the note is held. The buffer usually runs longer to fit the release, so
// the caller must expect tails that overlap the next note. Glock and Pizz ignore `seconds` and
// have fixed lengths.
std::vector<float> playNote(Timbre timbre, double note, double seconds, double vel, Rng& rng) {
    const double hz = midiHz(note);
    std::vector<float> out;
    switch (timbre) {
        case Timbre::Mallet: {
            out = buffer(std::min(seconds, 0.5) + 0.6);
            // Higher bars ring shorter: 1.4 s at note 60, 1.04 s at 72, and the 0.35 s floor from
            // 95 up.
            const double t60 = std::clamp(1.4 - (note - 60) * 0.03, 0.35, 1.6);
            const Partial p[] = {{1, 1, t60}, {3.93, 0.32, t60 * 0.3}, {9.54, 0.12, 0.08}};
            addPartials(out, hz, p, 3, vel * 0.5, 0.08, std::min(seconds, 0.5) + 0.5);
            // A 10 ms click around four times the pitch, for the stroke of the mallet.
            addNoise(out, rng, Biquad(Biquad::BandPass, hz * 4, 1.5), vel * 0.08, 0.01);
            break;
        }
        case Timbre::Pizz: {
            out = buffer(0.45);
            // Two strings 11 cents apart, each with its own noise, beat slowly against each other,
            // about 2.8 times a second at 440 Hz.
            for (double detune : {-6.0, 5.0})
                addString(out, hz * cents(detune), 0.38, 0.35, 0.985, vel * 0.45, rng);
            break;
        }
        case Timbre::Brass: {
            out = buffer(seconds + 0.1);
            Osc o[3] = {Osc(0), Osc(0.31), Osc(0.67)};
            const double det[3] = {1, cents(8), cents(-7)};
            Biquad f;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                // Updating the cutoff every 16 samples spares the trigonometry on the others.
                // Sample 0 has to be included, because f has not been given a kind or cutoff
                // before it.
                if (i % 16 == 0) {
                    // Cutoff as a multiple of the pitch. At vel = 1 it starts at 9, is about 9.3
                    // at 30 ms and settles at 4; a softer note opens less at the start.
                    const double open =
                        2 + 7 * std::exp(-t * 9) * vel + 2 * (t < 0.03 ? t / 0.03 : 1);
                    f.set(Biquad::LowPass, hz * open, 1.1);
                }
                double x = 0;
                for (int k = 0; k < 3; ++k) x += o[k].saw(hz * det[k]);
                out[i] = float(f(x / 3) * adsr(t, seconds, 0.02, 0.12, 0.55, 0.09) * vel * 0.6);
            }
            break;
        }
        case Timbre::Tuba: {
            out = buffer(seconds + 0.08);
            Osc a, b;
            Biquad f(Biquad::LowPass, hz * 4.5, 0.8);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                const double x = 0.7 * a.saw(hz) + 0.5 * b.pulse(hz, 0.5);
                out[i] = float(f(x) * adsr(t, seconds, 0.012, 0.1, 0.7, 0.07) * vel * 0.55);
            }
            break;
        }
        case Timbre::Glock: {
            out = buffer(1.4);
            const Partial p[] = {
                {1, 1, 1.3}, {2.76, 0.35, 0.5}, {5.40, 0.18, 0.22}, {8.93, 0.08, 0.1}};
            // The fade from 1.1 s over 0.3 s ends exactly with the 1.4 s buffer.
            addPartials(out, hz, p, 4, vel * 0.4, 0.3, 1.1);
            break;
        }
        case Timbre::SawArp: {
            out = buffer(seconds + 0.06);
            Osc o[3] = {Osc(0), Osc(0.4), Osc(0.8)};
            const double det[3] = {1, cents(11), cents(-10)};
            // Here vel opens the filter and does not scale the level: 0.5 gives five times the
            // pitch, capped at 9000 Hz.
            Biquad f(Biquad::LowPass, std::min(hz * (1.5 + 7 * vel), 9000.0), 2.2);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                double x = 0;
                for (int k = 0; k < 3; ++k) x += o[k].saw(hz * det[k]);
                out[i] = float(f(x / 3) * adsr(t, seconds, 0.003, 0.1, 0.35, 0.05) * 0.5);
            }
            break;
        }
        case Timbre::Pad: {
            out = buffer(seconds + 0.6);
            Osc o[4] = {Osc(0), Osc(0.25), Osc(0.5), Osc(0.75)};
            const double det[4] = {cents(-12), cents(-4), cents(5), cents(13)};
            Biquad f(Biquad::LowPass, std::min(hz * 3 + 600, 5000.0), 0.8);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                double x = 0;
                for (int k = 0; k < 4; ++k) x += o[k].saw(hz * det[k]);
                // With a 0.35 s attack, short notes never reach full level. The 0.55 s release
                // fits in the 0.6 s added to the buffer.
                out[i] = float(f(x / 4) * adsr(t, seconds, 0.35, 0.4, 0.8, 0.55) * vel * 0.5);
            }
            break;
        }
        case Timbre::SawBass: {
            out = buffer(seconds + 0.05);
            Osc a, b;
            Biquad f;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                // The cutoff falls from 2500 Hz to 300 Hz above twice the pitch, with a time
                // constant of about 71 ms, which gives each note its bite.
                if (i % 16 == 0)
                    f.set(Biquad::LowPass, hz * 2 + 300 + 2200 * std::exp(-t * 14), 1.4);
                // The pulse runs an octave below the saw.
                const double x = 0.8 * a.saw(hz) + 0.4 * b.pulse(hz * 0.5, 0.5);
                out[i] = float(f(x) * adsr(t, seconds, 0.003, 0.12, 0.55, 0.04) * vel * 0.6);
            }
            break;
        }
        case Timbre::SynthLead: {
            out = buffer(seconds + 0.15);
            Osc a, b(0.3);
            Biquad f(Biquad::LowPass, std::min(hz * 5, 9000.0), 0.9);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                // Vibrato of 0.18 semitone waits until 0.18 s. At 5.5 Hz that is 0.99 of a cycle,
                // so the sine is near zero and the pitch does not jump. Changing the rate or the
                // delay alone would lose this.
                const double vib = t > 0.18 ? 0.18 * std::sin(kTau * 5.5 * t) : 0;
                const double f0 = hz * std::pow(2.0, vib / 12);
                const double x =
                    0.5 * a.pulse(f0 * cents(-7), 0.5) + 0.5 * b.pulse(f0 * cents(7), 0.42);
                out[i] = float(f(x) * adsr(t, seconds, 0.01, 0.2, 0.7, 0.12) * vel * 0.45);
            }
            break;
        }
        case Timbre::Pluck: {
            out = buffer(std::min(seconds + 0.4, 2.5));
            // Harder notes are brighter as well as louder: the noise cutoff is 9 times the pitch
            // at vel 0.5 and 12.5 times at 1.
            addString(out, hz, seconds + 0.3, 0.25 + 0.5 * vel, 0.996, vel * 0.6, rng);
            break;
        }
        case Timbre::PluckBass: {
            out = buffer(std::min(seconds + 0.2, 2.0));
            addString(out, hz, seconds + 0.1, 0.12, 0.994, vel * 0.7, rng);
            // A sine starting 2% sharp adds weight to the fundamental under the string.
            addDrop(out, hz * 1.02, hz, 30, vel * 0.25, 0.5);
            break;
        }
        case Timbre::Whistle: {
            out = buffer(seconds + 0.1);
            Osc a, b;
            Biquad breath(Biquad::BandPass, hz, 6);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                double semis = -0.6 * std::exp(-t * 40);  // the scoop up into the note
                // Counting from 0.15 s starts the vibrato at zero, so the pitch moves off
                // smoothly.
                if (t > 0.15) semis += 0.22 * std::sin(kTau * 5.2 * (t - 0.15));
                const double f0 = hz * std::pow(2.0, semis / 12);
                const double env = adsr(t, seconds, 0.03, 0.1, 0.85, 0.07);
                const double x =
                    a.sine(f0) + 0.06 * b.sine(2 * f0) + 0.5 * breath(rng.range(-1, 1));
                out[i] = float(x * env * vel * 0.42);
            }
            break;
        }
        case Timbre::Pulse:
        case Timbre::Pulse25: {
            // The two timbres share the loop: Pulse has a 12.5% duty, vibrato and a longer
            // envelope, Pulse25 a 25% duty and a steady pitch.
            const bool lead = timbre == Timbre::Pulse;
            out = buffer(seconds + 0.04);
            Osc a;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                const double vib = lead && t > 0.14 ? 0.2 * std::sin(kTau * 6 * t) : 0;
                const double env = lead ? adsr(t, seconds, 0.002, 0.12, 0.7, 0.03)
                                        : adsr(t, seconds, 0.002, 0.06, 0.45, 0.02);
                out[i] = float(a.pulse(hz * std::pow(2.0, vib / 12), lead ? 0.125 : 0.25) * env *
                               vel * 0.3);
            }
            break;
        }
        case Timbre::ChipTri: {
            out = buffer(seconds + 0.02);
            Osc a;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                // With a sustain of 1 the decay stage is flat. The short attack and release only
                // soften the edges.
                out[i] =
                    float(a.triangle(hz) * adsr(t, seconds, 0.002, 0.01, 1, 0.015) * vel * 0.55);
            }
            break;
        }
        case Timbre::EPiano: {
            // Capping the held part at 2 s loses little, since the 2.2 s decay has passed -60 dB
            // by the end of the buffer.
            out = buffer(std::min(seconds, 2.0) + 0.3);
            Osc mod, tine;
            double pc = 0;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                // Phase modulation: a tine an octave-and-more up gives the bell of the attack.
                const double index = 0.3 + 1.4 * vel * std::exp(-t * 5);
                // The modulator has the note's own frequency, so its falling index takes the tone
                // from bright towards nearly pure. m is in radians and is added to the carrier's
                // phase below.
                const double m =
                    mod.sine(hz) * index + tine.sine(hz * 7) * 0.35 * std::exp(-t * 30);
                pc += hz / R;
                if (pc >= 1) pc -= 1;
                double env = decay(t, 2.2) * std::min(1.0, t / 0.002);
                if (t > seconds) env *= std::max(0.0, 1 - (t - seconds) / 0.25);
                out[i] = float(std::sin(kTau * pc + m) * env * vel * 0.5);
            }
            break;
        }
        case Timbre::SoftPad: {
            out = buffer(seconds + 0.8);
            Osc a, b(0.5), c;
            Biquad f(Biquad::LowPass, std::min(hz * 4, 6000.0), 0.7);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                const double x =
                    a.triangle(hz * cents(-7)) + b.triangle(hz * cents(7)) + 0.25 * c.sine(hz * 2);
                out[i] = float(f(x) * adsr(t, seconds, 0.6, 0.5, 0.85, 0.75) * vel * 0.3);
            }
            break;
        }
        case Timbre::SineBass: {
            out = buffer(seconds + 0.1);
            Osc a, b, c;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                const double x = a.sine(hz) + 0.35 * b.sine(2 * hz) + 0.15 * c.sine(3 * hz);
                out[i] = float(x * adsr(t, seconds, 0.01, 0.3, 0.7, 0.09) * vel * 0.5);
            }
            break;
        }
    }
    return out;
}

// Lengths and pitches are fixed per drum, and vel scales the level. SoftKick, WoodBlock and
// ChipKick draw no random numbers, so swapping one for another drum shifts the noise of later
// sounds.
std::vector<float> playDrum(Drum drum, double vel, Rng& rng) {
    std::vector<float> out;
    switch (drum) {
        case Drum::Kick:
            out = buffer(0.4);
            addDrop(out, 160, 48, 32, vel * 0.9, 0.35);
            addNoise(out, rng, Biquad(Biquad::LowPass, 3500, 0.7), vel * 0.25, 0.012);
            break;
        case Drum::SoftKick:
            out = buffer(0.3);
            addDrop(out, 120, 55, 25, vel * 0.7, 0.22);
            break;
        case Drum::Snare:
            out = buffer(0.3);
            addDrop(out, 230, 185, 30, vel * 0.35, 0.12);
            addNoise(out, rng, Biquad(Biquad::BandPass, 3200, 0.6), vel * 0.7, 0.2);
            break;
        case Drum::Clap:
            out = buffer(0.3);
            // Three bursts 11 ms apart imitate hands that do not meet at once; the longer tail
            // follows at 30 ms.
            for (double s : {0.0, 0.011, 0.022})
                addNoise(out, rng, Biquad(Biquad::BandPass, 1300, 1.6), vel * 0.6, 0.02, s);
            addNoise(out, rng, Biquad(Biquad::BandPass, 1300, 1.4), vel * 0.45, 0.2, 0.03);
            break;
        case Drum::HatClosed:
            out = buffer(0.08);
            addNoise(out, rng, Biquad(Biquad::HighPass, 7500, 0.8), vel * 0.4, 0.05);
            break;
        case Drum::HatOpen:
            out = buffer(0.4);
            addNoise(out, rng, Biquad(Biquad::HighPass, 6500, 0.8), vel * 0.35, 0.35);
            break;
        case Drum::Shaker:
            out = buffer(0.12);
            // The 12 ms attack makes a soft swish where the default 0.5 ms would click.
            addNoise(out, rng, Biquad(Biquad::BandPass, 6500, 1.2), vel * 0.5, 0.07, 0, 0.012);
            break;
        case Drum::WoodBlock: {
            out = buffer(0.12);
            const Partial p[] = {{1, 1, 0.07}, {1.62, 0.45, 0.05}};
            addPartials(out, 1100, p, 2, vel * 0.5, 0.02, 0.1);
            break;
        }
        case Drum::Rim: {
            out = buffer(0.08);
            const Partial p[] = {{1, 1, 0.04}};
            addPartials(out, 1750, p, 1, vel * 0.35, 0.02, 0.06);
            addNoise(out, rng, Biquad(Biquad::BandPass, 2500, 1.2), vel * 0.4, 0.03);
            break;
        }
        case Drum::Snap:
            out = buffer(0.1);
            addNoise(out, rng, Biquad(Biquad::BandPass, 2100, 3), vel * 0.9, 0.05);
            break;
        case Drum::Tom:
            out = buffer(0.4);
            addDrop(out, 190, 110, 14, vel * 0.7, 0.3);
            addNoise(out, rng, Biquad(Biquad::BandPass, 900, 1), vel * 0.12, 0.06);
            break;
        case Drum::ChipKick: {
            out = buffer(0.14);
            Osc o;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) / R;
                // The pitch falls from 245 Hz towards 45 Hz, and is passed per sample so that the
                // oscillator integrates it.
                out[i] =
                    float(o.triangle(45 + 200 * std::exp(-t * 45)) * decay(t, 0.14) * vel * 0.9);
            }
            break;
        }
        case Drum::ChipSnare:
            out = buffer(0.18);
            addNoise(out, rng, Biquad(Biquad::LowPass, 9000, 0.7), vel * 0.55, 0.16);
            break;
        case Drum::ChipHat:
            out = buffer(0.05);
            addNoise(out, rng, Biquad(Biquad::HighPass, 8000, 0.7), vel * 0.3, 0.04);
            break;
    }
    return out;
}

// Adds only the wet sound to left and right, which must hold at least send.size() samples. `size`
// is the comb feedback and must stay below 1 or the room builds up without end; `damp` from 0 to 1
// dulls the tail. An empty send does nothing.
void addRoomLoop(const std::vector<float>& send, double size, double damp, double wet,
                 std::vector<float>& left, std::vector<float>& right) {
    // Eight damped combs into four all-passes per side (the right side's delays are a
    // little longer, which spreads the room across the stereo field).
    static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    // Delays are in samples, so another audio rate would change the size of the room.
    static const int passes[4] = {556, 441, 341, 225};
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0;
    };
    struct Pass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    std::array<std::array<Comb, 8>, 2> c;
    std::array<std::array<Pass, 4>, 2> p;
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < 8; ++k) c[s][k].buf.assign(std::size_t(combs[k] + 23 * s), 0.f);
        for (int k = 0; k < 4; ++k) p[s][k].buf.assign(std::size_t(passes[k] + 23 * s), 0.f);
    }
    const float fb = float(size), d = float(damp);
    const std::size_t n = send.size();
    // The loop is played twice and only the second pass is kept. By then the combs hold the tail
    // from the loop's end, so it rings on over the start and the seam is not heard.
    for (std::size_t i = 0; i < 2 * n; ++i) {
        // Scales down for the build-up in the combs: at feedback 0.84 a steady input grows 6.25
        // times in each, and eight of them times 0.015 make 0.75.
        const float x = send[i % n] * 0.015f;
        for (int s = 0; s < 2; ++s) {
            float y = 0;
            for (auto& cb : c[s]) {
                const float o = cb.buf[cb.i];
                // A one-pole low-pass inside the feedback, so high tones fade faster than low
                // ones. At damp 1 nothing is fed back and one echo per comb remains.
                cb.store = o * (1 - d) + cb.store * d;
                cb.buf[cb.i] = x + cb.store * fb;
                if (++cb.i == cb.buf.size()) cb.i = 0;
                y += o;
            }
            for (auto& ap : p[s]) {
                const float b = ap.buf[ap.i];
                // The cell must be written before y is replaced, because it stores the stage's
                // input and not its output.
                ap.buf[ap.i] = y + b * 0.5f;
                y = b - y;
                if (++ap.i == ap.buf.size()) ap.i = 0;
            }
            if (i >= n) (s == 0 ? left : right)[i - n] += float(y * wet);
        }
    }
}

}  // namespace assetgen
