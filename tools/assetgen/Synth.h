#pragma once
// The instruments the music and the sounds are played on. Every oscillator is band-limited
// (PolyBLEP edges, or sine partials kept below the Nyquist frequency), so nothing folds back
// as aliasing; the noise sources are deterministic (seeded Rng) and filtered.

#include <cstdint>
#include <vector>

#include "Theme.h"

namespace assetgen {

inline constexpr int kAudioRate = 44100;
inline constexpr double kTau = 6.283185307179586;

double midiHz(double note);

// Second-order filter sections (RBJ cookbook); state is kept between calls.
class Biquad {
  public:
    enum Kind { LowPass, HighPass, BandPass, Peak };
    Biquad() = default;
    Biquad(Kind kind, double hz, double q, double gainDb = 0) { set(kind, hz, q, gainDb); }
    void set(Kind kind, double hz, double q, double gainDb = 0);
    double operator()(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// A phase accumulator with the band-limited waveforms read from it.
class Osc {
  public:
    explicit Osc(double phase = 0) : ph_(phase) {}
    // Advances by hz / rate and returns the waveform at the new phase.
    double sine(double hz);
    double saw(double hz);
    double pulse(double hz, double duty);
    double triangle(double hz);  // the integral of a band-limited square

  private:
    double step(double hz);
    double ph_ = 0, dt_ = 0, tri_ = 0;
};

// Attack-decay-sustain-release, t in seconds from the note's start, gate = held length.
double adsr(double t, double gate, double a, double d, double s, double r);

enum class Timbre {
    Mallet,     // marimba: struck bar, inharmonic partials, quick decay
    Pizz,       // pizzicato string section: plucked, short, slightly detuned
    Brass,      // brass stab: detuned saws through a filter that opens with the attack
    Tuba,       // round low brass for the oom-pah
    Glock,      // glockenspiel / celesta: bright bell
    SawArp,     // three detuned saws, resonant low-pass
    Pad,        // slow detuned saws, dark
    SawBass,    // saw and sub square, filtered
    SynthLead,  // detuned square lead with vibrato
    Pluck,      // plucked nylon string (Karplus-Strong)
    PluckBass,  // plucked upright bass
    Whistle,    // whistled tune: sine, vibrato, breath
    Pulse,      // chip pulse (duty from the voice)
    Pulse25,    // chip pulse, quarter duty
    ChipTri,    // chip triangle bass
    EPiano,     // electric piano: FM tine
    SoftPad,    // warm pad of triangles
    SineBass,   // sine with a little second harmonic
};

enum class Drum {
    Kick,
    Snare,
    Clap,
    HatClosed,
    HatOpen,
    Shaker,
    WoodBlock,
    Rim,
    Snap,
    Tom,
    SoftKick,
    ChipKick,
    ChipSnare,
    ChipHat,
};

// One note, mono, with its release tail; vel 0..1.
std::vector<float> playNote(Timbre timbre, double note, double seconds, double vel, Rng& rng);
std::vector<float> playDrum(Drum drum, double vel, Rng& rng);

// A short stereo room: mono send in, stereo wet out. Runs over the loop twice and keeps the
// second pass, so the tail of the loop's end rings on into its beginning.
void addRoomLoop(const std::vector<float>& send, double size, double damp, double wet,
                 std::vector<float>& left, std::vector<float>& right);

}  // namespace assetgen
