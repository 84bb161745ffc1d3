// The five pieces: each a loop of whole 8-bar sections (A A' B B' ... with a breakdown), its
// own instruments, grooves and room, composed from fixed seeds and mastered as a loop.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Audio.h"
#include "Mastering.h"
#include "Synth.h"

namespace assetgen {

namespace {

// Turns a piece's name into one mastered stereo loop. A table supplies tempo, key, chords, timbres
// and a form string, and a seeded generator writes two 8-bar tunes from the two chord
// progressions. The form is then read letter by letter to decide which instruments play in which
// bars. Drums, bass, chords and tune are each rendered for the whole song into a shared part
// buffer, then flushed into a stereo bus and a mono room send. Drums must be placed first, because
// the later ducking reads their kicks, and the room is added after the last flush, just before
// mastering.
enum class Style { Cartoon, Futuristic, Doodle, Retro, Menu };

// A piece as plain data. progA and progB need at least eight entries, since they are indexed by
// bar 0 to 7 without a check, and form must not be empty, or the loop length is zero and the wrap
// in sampleAt divides by it.
struct Song {
    Style style;
    double bpm;
    int root;  // midi note of the key's tonic, in the lead's octave
    bool minor;
    double swing;                   // how late the off-beat eighths come, as a share of an eighth
    // Degrees count from 0, so 0 is the tonic chord and 4 the one on the fifth note of the scale.
    // With root 72 in major, degree 4 is midi 79.
    std::vector<int> progA, progB;  // chord roots (scale degrees), one a bar, 8 bars
    // One letter an 8-bar section: A / a the first tune sparse / full, B / b the second tune
    // full / fuller, D a breakdown on the first tune, E the first tune with everything.
    std::string form;
    Timbre lead, counter, chords, bass;
    double room, damp, wet;
    // Feeds two separate generators: the tune's is seeded with the value itself, the Arranger's
    // with seed * 7919 + 1 (11 gives 87110). The melody therefore stays the same when the
    // arrangement plays more or fewer notes.
    std::uint64_t seed;
};

// Names are matched exactly, case included. The designated initialisers have to follow the order
// in which Song declares its fields.
Song songFor(const std::string& name) {
    if (name == "Cartoon")
        return {.style = Style::Cartoon,
                .bpm = 132,
                .root = 72,
                .minor = false,
                .swing = 0.16,
                .progA = {0, 3, 4, 0, 5, 3, 1, 4},
                .progB = {3, 4, 2, 5, 1, 4, 0, 4},
                .form = "AaBbDaE",
                .lead = Timbre::Mallet,
                .counter = Timbre::Glock,
                .chords = Timbre::Pizz,
                .bass = Timbre::Tuba,
                .room = 0.72,
                .damp = 0.3,
                .wet = 1.3,
                .seed = 11};
    if (name == "Futuristic")
        return {.style = Style::Futuristic,
                .bpm = 124,
                .root = 69,
                .minor = true,
                .swing = 0,
                .progA = {0, 5, 2, 6, 0, 5, 3, 4},
                .progB = {5, 6, 0, 4, 5, 6, 3, 4},
                .form = "AaBbDBE",
                .lead = Timbre::SynthLead,
                .counter = Timbre::Pulse25,
                .chords = Timbre::Pad,
                .bass = Timbre::SawBass,
                .room = 0.8,
                .damp = 0.25,
                .wet = 1.1,
                .seed = 23};
    if (name == "Doodle")
        return {.style = Style::Doodle,
                .bpm = 104,
                .root = 74,
                .minor = false,
                .swing = 0.2,
                .progA = {0, 4, 5, 3, 0, 4, 3, 4},
                .progB = {3, 0, 3, 4, 5, 1, 3, 4},
                .form = "AaBbDa",
                .lead = Timbre::Whistle,
                .counter = Timbre::Glock,
                .chords = Timbre::Pluck,
                .bass = Timbre::PluckBass,
                .room = 0.7,
                .damp = 0.45,
                .wet = 1.2,
                .seed = 37};
    if (name == "Retro")
        return {.style = Style::Retro,
                .bpm = 150,
                .root = 72,
                .minor = false,
                .swing = 0,
                .progA = {0, 5, 3, 4, 0, 5, 3, 4},
                .progB = {5, 3, 0, 4, 5, 3, 1, 4},
                .form = "AaBbAbDE",
                .lead = Timbre::Pulse,
                .counter = Timbre::Pulse25,
                .chords = Timbre::Pulse25,
                .bass = Timbre::ChipTri,
                .room = 0.55,
                .damp = 0.5,
                .wet = 0.6,
                .seed = 41};
    // The fallback: a name not matched above gets the menu piece and no error. Its five sections
    // make 40 bars, or 160 beats, about 109 seconds at 88 bpm.
    return {.style = Style::Menu,
            .bpm = 88,
            .root = 67,
            .minor = false,
            .swing = 0,
            .progA = {0, 5, 3, 4, 0, 2, 3, 4},
            .progB = {3, 4, 5, 2, 3, 4, 0, 4},
            .form = "AaBDa",
            .lead = Timbre::EPiano,
            .counter = Timbre::Glock,
            .chords = Timbre::SoftPad,
            .bass = Timbre::SineBass,
            .room = 0.82,
            .damp = 0.35,
            .wet = 1.2,
            .seed = 53};
}

// Degrees may be negative or above 6. Flooring keeps the table index within 0 to 6: degree -1
// gives octave -1 and index 6, so with root 72 in major the result is 72 - 12 + 11 = 71. Plain
// integer division would leave the index at -1, outside the table.
int scaleMidi(const Song& s, int degree) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int oct = int(std::floor(degree / 7.0));
    const int d = degree - oct * 7;
    return s.root + oct * 12 + (s.minor ? minor[d] : major[d]);
}

// Compares modulo the octave, so the root, third and fifth count in whatever octave they lie. The
// extra + 7 handles a degree below the chord: degree 1 against chord 4 is -3, which becomes 4, the
// fifth.
bool isChordTone(int degree, int chord) {
    const int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// Looks below before above, so a tie resolves downwards: over chord 0, degree 1 becomes 0. Degree
// 6 becomes 7, because 5 is not a chord tone. Gaps within a triad are at most three degrees, so
// the line moves by one degree at the most.
int nearestChordTone(int degree, int chord) {
    for (int k : {0, -1, 1, -2, 2})
        if (isChordTone(degree + k, chord)) return degree + k;
    return degree;
}

// Times are in beats from the start of the 8-bar tune, 0 to 32, and the pitch is still a scale
// degree. Key, octave and swing are applied when the note is placed, so one tune serves each
// section that uses it.
struct Note {
    double beat, len;
    int degree;
};

// Rhythm cells (onsets in beats within a bar), per style.
std::vector<std::vector<double>> rhythmsFor(Style st) {
    // Onsets must rise, start at 0 and stay below 4, because compose takes a note's length from
    // the gap to the next onset. Each style needs at least one cell, as the pick is a modulo by
    // the number of cells.
    switch (st) {
        case Style::Cartoon:
            return {{0, 0.5, 1, 2, 2.5, 3},
                    {0, 0.75, 1.5, 2, 3},
                    {0, 1, 1.5, 2.5, 3, 3.5},
                    {0, 0.5, 1, 1.5, 2}};
        case Style::Futuristic:
            return {{0, 0.75, 1.5, 2, 2.75, 3.5},
                    {0, 1.5, 2, 3},
                    {0, 0.5, 0.75, 1.5, 2.5, 3},
                    {0, 2, 2.75, 3.5}};
        case Style::Doodle:
            return {{0, 1, 2, 2.5, 3}, {0, 0.5, 1, 2}, {0, 1.5, 2, 3}, {0, 2, 3, 3.5}};
        case Style::Retro:
            return {{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5},
                    {0, 0.25, 0.5, 1, 2, 2.5, 3},
                    {0, 0.75, 1.5, 2, 3},
                    {0, 0.5, 1, 2, 3, 3.5}};
        case Style::Menu:
            return {{0, 1.5, 2, 3}, {0, 2}, {0, 1, 2}, {0, 0.5, 1.5, 3}};
    }
    return {};
}

// An 8-bar tune over `prog`: a 2-bar motif, its answer, the motif a step higher, a cadence.
std::vector<Note> compose(const Song& s, const std::vector<int>& prog, Rng& rng, int lift) {
    // Kept in a local because r1 and r2 refer into it; binding them to a temporary would leave
    // them dangling.
    const auto cells = rhythmsFor(s.style);
    // The order and number of draws is part of the tune: two for the cells, then sixteen for the
    // steps. Both tunes share one generator, so an extra draw here also changes the second tune.
    // The two picks may be the same cell.
    const std::vector<double>& r1 = cells[rng.next() % cells.size()];
    const std::vector<double>& r2 = cells[rng.next() % cells.size()];
    std::vector<int> steps;
    for (int i = 0; i < 16; ++i) {
        // -1 and 1 are listed twice, which favours stepwise motion over leaps.
        static const int choice[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3};
        steps.push_back(choice[rng.next() % 9]);
    }
    std::vector<Note> out;
    int deg = 4 + lift;
    for (int bar = 0; bar < 8; ++bar) {
        const int chord = prog[std::size_t(bar)];
        const bool cadence = bar == 7;
        const int shape = bar / 2;  // which 2-bar phrase
        // Even bars use one rhythm and odd bars the other, so each 2-bar phrase repeats the same
        // rhythmic pair.
        const std::vector<double>& cell = bar % 2 == 0 ? r1 : r2;
        if (cadence) {
            // Land on the tonic chord tone nearest the line, held, with a pick-up after it.
            deg = nearestChordTone(deg, chord);
            // The chord here is the last of the progression, 4 in each table above. A line
            // arriving on degree 5 drops to 4, holds it for 2.5 beats, rests for half a beat, then
            // climbs through 5 and 6 into the next section.
            out.push_back({bar * 4.0, 2.5, deg});
            out.push_back({bar * 4.0 + 3, 0.5, deg + 1});
            out.push_back({bar * 4.0 + 3.5, 0.5, deg + 2});
            deg = 4 + lift;
            continue;
        }
        // Each phrase restarts from a fixed degree, so the random steps cannot drift over the
        // tune. With lift 0, bars 0, 2, 4 and 6 start from 4, 3, 5 and 4; the odd bars carry on
        // from the pitch before them.
        if (bar % 2 == 0) deg = 4 + lift + (shape == 2 ? 1 : 0) + (shape == 1 ? -1 : 0);
        for (std::size_t k = 0; k < cell.size(); ++k) {
            const double on = cell[k];
            // The last onset rings to the end of the bar: cell 0, 1.5, 2, 3 gives lengths 1.5,
            // 0.5, 1 and 1.
            const double next = k + 1 < cell.size() ? cell[k + 1] : 4.0;
            // Even bars read steps 0 to 7 and odd bars 8 to 15, enough for the longest cell of
            // eight onsets. Reusing the same steps in each phrase is what makes the motif
            // recognisable while the chords change under it.
            deg += steps[(k + (bar % 2) * 8) % steps.size()];
            // Notes on the beat are pulled onto the chord, while off-beat notes may pass between
            // its tones. The next step starts from the corrected pitch. The onsets are multiples
            // of a quarter, so the comparison with 0 is exact.
            if (std::fmod(on, 1.0) == 0) deg = nearestChordTone(deg, chord);
            // The range is applied last and so outranks the chord: with lift 0, a snapped degree
            // 10 still comes down to 9. For root 72 in major the limits are midi 71 and 88.
            deg = std::clamp(deg, -1 + lift, 9 + lift);
            out.push_back({bar * 4.0 + on, next - on, deg});
        }
    }
    return out;
}

// Where each drum stands: kick and snare in the middle, the small percussion to the sides.
double drumPan(Drum d) {
    // The results are pan positions for place, negative to the left. Kicks and the clap take the
    // default and stay central.
    switch (d) {
        case Drum::HatClosed:
        case Drum::ChipHat:
            return 0.45;
        case Drum::HatOpen:
            return 0.35;
        case Drum::WoodBlock:
            return 0.55;
        case Drum::Shaker:
            return -0.5;
        case Drum::Rim:
        case Drum::Snap:
            return -0.35;
        case Drum::Tom:
            return -0.2;
        case Drum::Snare:
        case Drum::ChipSnare:
            return 0.08;
        default:
            return 0;
    }
}

// Collects one part at a time. note and drum add sounds to the part buffers, flush mixes them into
// the bus and empties them, and finish ends the object's use. It holds a reference to the Song,
// which must outlive it.
class Arranger {
  public:
    // length_ must stay declared before the buffers, since members are initialised in declaration
    // order and the buffers are sized from it. Cartoon's 56 bars are 224 beats, about 101.8
    // seconds at 132 bpm.
    Arranger(const Song& s, int bars)
        : song_(s),
          beatSec_(60.0 / s.bpm),
          length_(std::size_t(std::llround(bars * 4 * 60.0 / s.bpm * kAudioRate))),
          left_(length_),
          right_(length_),
          send_(length_),
          partL_(length_),
          partR_(length_),
          rng_(s.seed * 7919 + 1) {}

    Rng& rng() { return rng_; }
    double beatSeconds() const { return beatSec_; }

    // Swing touches just the positions halfway between two beats, leaving sixteenths where they
    // are. With swing 0.16 a note at beat 1.5 moves to 1.58, about 36 ms later at 132 bpm. The
    // modulo sends a beat at the loop's end back to its start. The beat must not be negative, as
    // the result is cast to an unsigned index.
    std::size_t sampleAt(double beat) const {
        const double f = beat - std::floor(beat);
        if (std::fabs(f - 0.5) < 1e-9) beat += song_.swing * 0.5;
        return std::size_t(std::llround(beat * beatSec_ * kAudioRate)) % length_;
    }

    // Into the current part, wrapped round the loop, at `pan` (-1 left .. 1 right, equal
    // power) within the part.
    void place(const std::vector<float>& s, double beat, double gain = 1, double pan = 0) {
        // Maps the pan range to a quarter circle, so the squares of the two gains add up to the
        // same power everywhere. At pan 0 both sides get about 0.707.
        const double a = (std::clamp(pan, -1.0, 1.0) + 1) * kTau / 8;
        const float gl = float(std::cos(a) * gain), gr = float(std::sin(a) * gain);
        std::size_t i = sampleAt(beat);
        for (float v : s) {
            partL_[i] += v * gl;
            partR_[i] += v * gr;
            // A sound that runs past the end continues at the beginning, so the tail of the last
            // bar is heard under the first and the loop has no gap at the seam.
            if (++i == length_) i = 0;
        }
    }
    // The length comes in beats and is turned into seconds, never below 0.02. Velocity goes to the
    // synth, and place keeps gain 1 so that it is not applied twice.
    void note(Timbre t, int midi, double beat, double len, double vel, double pan = 0) {
        place(playNote(t, midi, std::max(0.02, len * beatSec_), vel, rng_), beat, 1, pan);
    }
    void drum(Drum d, double beat, double vel) {
        place(playDrum(d, vel, rng_), beat, 1, drumPan(d));
        // Records the same swung and wrapped sample the sound starts on, so the dip lines up with
        // it. SoftKick and ChipKick are not recorded and do not drive ducking.
        if (d == Drum::Kick) kicks_.push_back(sampleAt(beat));
    }

    // Mixes the current part into the stereo bus, moved towards `pan` (a balance: 0 leaves
    // it where its notes were placed), and into the room send.
    void flush(double gain, double pan, double send, bool ducked = false) {
        std::vector<float> duck;
        if (ducked) duck = duckCurve();
        const double a = (std::clamp(pan, -1.0, 1.0) + 1) * kTau / 8;
        // The factor sqrt(2) makes pan 0 a gain of exactly 1 on each side, unlike in place. At pan
        // 0.4 the left is scaled by about 0.64 and the right by 1.26.
        const float gl = float(std::cos(a) * std::sqrt(2.0) * gain);
        const float gr = float(std::sin(a) * std::sqrt(2.0) * gain);
        const float gs = float(gain * send * std::sqrt(0.5));
        for (std::size_t i = 0; i < length_; ++i) {
            float l = partL_[i], r = partR_[i];
            if (ducked) l *= duck[i], r *= duck[i];
            left_[i] += l * gl;
            right_[i] += r * gr;
            // The send takes both sides before the balance, so moving a part does not change what
            // it feeds the room. Ducking and the part's gain do carry over.
            send_[i] += (l + r) * gs;
            // Emptying the buffers here is what lets the next part start from silence; otherwise
            // this part would be mixed in again.
            partL_[i] = partR_[i] = 0;
        }
    }

    // Call once, after the last flush: the room works on the send gathered from the parts, and the
    // bus is then moved out, leaving the Arranger without its buffers.
    void finish(std::vector<float>& left, std::vector<float>& right) {
        addRoomLoop(send_, song_.room, song_.damp, song_.wet, left_, right_);
        left = std::move(left_);
        right = std::move(right_);
    }

  private:
    // The side-chain: parts duck under each kick and swell back within a beat.
    std::vector<float> duckCurve() const {
        std::vector<float> d(length_, 1.f);
        std::vector<std::size_t> k = kicks_;
        std::sort(k.begin(), k.end());
        if (k.empty()) return d;
        const double tau = 0.1 * kAudioRate;
        for (std::size_t j = 0; j < k.size(); ++j) {
            const std::size_t start = k[j];
            const std::size_t span = std::size_t(beatSec_ * kAudioRate);
            for (std::size_t i = 0; i < span; ++i) {
                const std::size_t at = (start + i) % length_;
                // The level falls to 0.4 at the kick, is back at about 0.78 after 0.1 seconds and
                // at 0.995 by the end of a beat at 124 bpm, so the cut at the end of the span is
                // hardly a step.
                const float v = float(1 - 0.6 * std::exp(-double(i) / tau));
                // Where dips overlap the deeper one wins, rather than the two multiplying into
                // near silence.
                d[at] = std::min(d[at], v);
            }
        }
        return d;
    }

    const Song& song_;
    double beatSec_;
    std::size_t length_;
    std::vector<float> left_, right_, send_, partL_, partR_;
    // Not cleared by flush, so parts flushed later can still duck under the drums.
    std::vector<std::size_t> kicks_;
    Rng rng_;
};

// What one letter of the form means to render: tune selects the melody together with its chord
// progression, energy decides which instruments join, and counter adds the second melodic line.
struct Section {
    char tune;   // 'A' or 'B'
    int energy;  // 0 breakdown, 1 sparse, 2 full, 3 everything
    bool counter;
};

// Case matters here. Letters not listed, E among them, get the first tune with everything.
Section sectionFor(char c) {
    switch (c) {
        case 'A':
            return {'A', 1, false};
        case 'a':
            return {'A', 2, true};
        case 'B':
            return {'B', 2, false};
        case 'b':
            return {'B', 3, true};
        case 'D':
            return {'A', 0, false};
        default:
            return {'A', 3, true};
    }
}

// Voice k of n spread evenly over -width .. width.
double spread(std::size_t k, std::size_t n, double width) {
    // Four voices at width 0.6 land at -0.6, -0.2, 0.2 and 0.6. A single voice stays central,
    // which also avoids dividing by zero.
    return n < 2 ? 0 : -width + 2 * width * double(k) / double(n - 1);
}

// The chord's tones as midi notes from `low` upwards.
std::vector<int> voicing(const Song& s, int chord, int low, int count) {
    std::vector<int> v;
    // Climbs the scale from two octaves under the chord's root and keeps the first tones that
    // reach low, so chords come out inverted and stay in one register. For root 72 in major, chord
    // 4, low 58 and count 4, 55 is skipped and the result is 59, 62, 67, 71.
    for (int d = chord - 14; int(v.size()) < count && d < chord + 28; ++d) {
        if (!isChordTone(d, chord)) continue;
        const int m = scaleMidi(s, d);
        if (m >= low) v.push_back(m);
    }
    return v;
}

// Lays one bar of drums from beat b0. Energy 2 and 3 add to or strengthen the sparse pattern. q
// counts from 0, so an odd q means beats 2 and 4 of the bar.
void drums(Arranger& a, Style st, double b0, int energy, bool fill, bool lastBar) {
    using D = Drum;
    for (int q = 0; q < 4; ++q) {
        const double t = b0 + q;
        switch (st) {
            case Style::Cartoon:
                if (q % 2 == 0) a.drum(D::Kick, t, 0.8);
                if (q % 2 == 1) a.drum(energy >= 2 ? D::Snare : D::Rim, t, 0.7);
                a.drum(D::WoodBlock, t + 0.5, q % 2 ? 0.45 : 0.3);
                if (energy >= 2) a.drum(D::HatClosed, t, 0.4), a.drum(D::HatClosed, t + 0.5, 0.3);
                break;
            case Style::Futuristic:
                // A kick on each beat, and of the recorded kind, so it sets the pumping of the
                // bass and chords in this style.
                a.drum(D::Kick, t, 0.9);
                if (energy >= 2 && q % 2 == 1) a.drum(D::Clap, t, 0.7);
                // Sparse sections keep the eighths, e 0 and 2; fuller ones fill in the sixteenths.
                // The accent sits on the off-beat, where e is 2.
                for (int e = 0; e < 4; ++e)
                    if (energy >= 2 || e % 2 == 0)
                        a.drum(D::HatClosed, t + e * 0.25, e == 2 ? 0.45 : 0.25);
                if (energy >= 3) a.drum(D::HatOpen, t + 0.5, 0.25);
                break;
            case Style::Doodle:
                a.drum(D::Shaker, t, 0.45), a.drum(D::Shaker, t + 0.5, 0.3);
                if (q == 0 || (q == 2 && energy >= 2)) a.drum(D::SoftKick, t, 0.8);
                if (q % 2 == 1) a.drum(energy >= 2 ? D::Snap : D::Rim, t, 0.6);
                if (energy >= 3 && q == 3) a.drum(D::WoodBlock, t + 0.5, 0.35);
                break;
            case Style::Retro:
                if (q % 2 == 0) a.drum(D::ChipKick, t, 0.9);
                if (q % 2 == 1) a.drum(D::ChipSnare, t, 0.7);
                a.drum(D::ChipHat, t + 0.5, 0.5);
                if (energy >= 2) a.drum(D::ChipHat, t, 0.3);
                if (energy >= 3 && q == 2) a.drum(D::ChipKick, t + 0.5, 0.6);
                break;
            case Style::Menu:
                a.drum(D::Shaker, t + 0.5, 0.3);
                if (q == 3) a.drum(D::Rim, t, 0.4);
                // The second kick is pushed half a beat late, so the pair falls on 0 and 2.5 of
                // the bar.
                if (energy >= 2 && (q == 0 || q == 2))
                    a.drum(D::SoftKick, t + (q == 2 ? 0.5 : 0), 0.6);
                break;
        }
    }
    if (!fill || !lastBar) return;
    // The section's last two beats: a roll that rises into the next section.
    for (int k = 0; k < 8; ++k) {
        // Eight sixteenths from beat 2 to 3.75, rising from 0.35 to 0.84, laid over the normal
        // pattern rather than replacing it. Doodle and Menu play just the even ones, as eighths.
        const double t = b0 + 2 + k * 0.25, vel = 0.35 + 0.07 * k;
        switch (st) {
            case Style::Cartoon:
                a.drum(k < 4 ? D::Snare : D::Tom, t, vel);
                break;
            case Style::Futuristic:
                a.drum(D::Snare, t, vel);
                break;
            case Style::Doodle:
                if (k % 2 == 0) a.drum(k < 4 ? D::Tom : D::Snap, t, vel);
                break;
            case Style::Retro:
                a.drum(D::ChipSnare, t, vel);
                break;
            case Style::Menu:
                if (k % 2 == 0) a.drum(D::Rim, t, vel * 0.7);
                break;
        }
    }
}

// Each part is placed for the whole song and then flushed once, so a flush's gain, balance and
// send hold for the song's full length. Differences between sections come from which notes are
// placed and how hard.
void render(const std::string& name, std::vector<float>& left, std::vector<float>& right) {
    const Song s = songFor(name);
    const int bars = int(s.form.size()) * 8;
    Arranger a(s, bars);
    Rng tuneRng(s.seed);
    // The first tune must be composed before the second, since both draw from the same generator.
    // The second is lifted by two scale degrees and so starts around 6 instead of 4.
    const std::vector<Note> tuneA = compose(s, s.progA, tuneRng, 0);
    const std::vector<Note> tuneB = compose(s, s.progB, tuneRng, 2);
    std::vector<Section> secs;
    for (char c : s.form) secs.push_back(sectionFor(c));
    const Style st = s.style;

    // Drums first: the kicks they place drive the side-chain of the parts after them.
    for (std::size_t si = 0; si < secs.size(); ++si) {
        const Section& sec = secs[si];
        for (int bar = 0; bar < 8; ++bar) {
            // Beats count from the start of the song: bar 3 of section 2 begins at (16 + 3) * 4 =
            // 76.
            const double b0 = (si * 8 + bar) * 4.0;
            // A breakdown keeps its drums out until a build in its last bars.
            if (sec.energy == 0 && bar < 6) continue;
            drums(a, st, b0, sec.energy == 0 ? 1 : sec.energy, true, bar == 7);
        }
    }
    const double drumGain = st == Style::Menu ? 0.5 : st == Style::Doodle ? 0.7 : 0.8;
    a.flush(drumGain, 0, 0.12);

    // Bass.
    for (std::size_t si = 0; si < secs.size(); ++si) {
        const Section& sec = secs[si];
        const auto& prog = sec.tune == 'A' ? s.progA : s.progB;
        for (int bar = 0; bar < 8; ++bar) {
            // In a breakdown the bass returns at bar 4, two bars ahead of the drums, so the build
            // comes in stages.
            if (sec.energy == 0 && bar < 4) continue;
            const double b0 = (si * 8 + bar) * 4.0;
            const int c = prog[std::size_t(bar)];
            const int root = scaleMidi(s, c) - 36, fifth = scaleMidi(s, c + 4) - 36;
            // Roots that fall below midi 36 after the three-octave drop go up an octave, and the
            // fifth moves with them. Menu's tonic is 67 - 36 = 31 and becomes 43; Cartoon's is
            // exactly 36 and stays.
            const int low = root < 36 ? 12 : 0;
            switch (st) {
                case Style::Cartoon:
                    a.note(s.bass, root + low, b0, 0.6, 0.9);
                    a.note(s.bass, fifth + low, b0 + 2, 0.6, 0.8);
                    if (bar == 7 && sec.energy >= 2)
                        a.note(s.bass, fifth + low - 1, b0 + 3.5, 0.4, 0.7);
                    break;
                case Style::Futuristic:
                    // Below energy 3 the bass plays just the off-beat eighths and leaves the beats
                    // to the kick. The last eighth of the bar jumps an octave.
                    for (int e = 0; e < 8; ++e)
                        if (e % 2 == 1 || sec.energy >= 3)
                            a.note(s.bass, root + low + (e == 7 ? 12 : 0), b0 + e * 0.5, 0.4, 0.85);
                    break;
                case Style::Doodle:
                    a.note(s.bass, root + low, b0, 1.5, 0.9);
                    a.note(s.bass, fifth + low, b0 + 2, 1.0, 0.8);
                    if (sec.energy >= 2)
                        a.note(s.bass, scaleMidi(s, c + 2) - 36 + low, b0 + 3, 0.8, 0.6);
                    break;
                case Style::Retro:
                    for (int e = 0; e < 8; ++e)
                        a.note(s.bass, root + 12 + low + (e % 2 ? 12 : 0), b0 + e * 0.5, 0.4, 0.9);
                    break;
                case Style::Menu:
                    a.note(s.bass, root + low + 12, b0, 2.6, 0.9);
                    a.note(s.bass, fifth + low + 12, b0 + 3, 0.9, 0.7);
                    break;
            }
        }
    }
    // The plucked bass is soft by nature: it gets more of the mix to give the tune a floor.
    const double bassGain = st == Style::Retro ? 0.6 : st == Style::Doodle ? 1.4 : 0.7;
    // The tiny send keeps the bass almost dry, and Futuristic alone ducks it.
    a.flush(bassGain, 0, 0.03, st == Style::Futuristic);

    // Chords.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t si = 0; si < secs.size(); ++si) {
            const Section& sec = secs[si];
            const auto& prog = sec.tune == 'A' ? s.progA : s.progB;
            for (int bar = 0; bar < 8; ++bar) {
                const double b0 = (si * 8 + bar) * 4.0;
                const int c = prog[std::size_t(bar)];
                const auto v = voicing(s, c, s.root - 14, 4);
                switch (st) {
                    case Style::Cartoon:
                        if (pass == 0) {
                            for (int q : {1, 3})
                                for (std::size_t k = 0; k < v.size(); ++k)
                                    a.note(Timbre::Pizz, v[k], b0 + q, 0.4, 0.7,
                                           spread(k, v.size(), 0.6));
                            if (sec.energy >= 1 && sec.energy != 0)
                                for (std::size_t k = 0; k < v.size(); ++k)
                                    a.note(Timbre::Pizz, v[k] + 12, b0 + 3.5, 0.3, 0.4,
                                           spread(k, v.size(), 0.6));
                        } else if (sec.energy >= 2 && (bar % 2 == 0 || bar == 7)) {
                            // Brass stabs on the downbeat and a push before the next section.
                            const double on = bar == 7 ? 2.5 : 0;
                            // Three voices from a higher floor than the plucked chords. The pan
                            // follows the pitch: a remainder of 0, 1 or 2 gives -0.2, 0 or 0.2.
                            for (int m : voicing(s, c, s.root - 5, 3))
                                a.note(Timbre::Brass, m, b0 + on, bar == 7 ? 1.0 : 0.35, 0.9,
                                       0.2 * (m % 3) - 0.2);
                        }
                        break;
                    case Style::Futuristic:
                        if (pass == 0) {
                            for (std::size_t k = 0; k < v.size(); ++k)
                                a.note(Timbre::Pad, v[k], b0, 4, 0.8, spread(k, v.size(), 0.7));
                        } else if (sec.energy >= 2 || (sec.energy == 0 && bar >= 4)) {
                            // The arpeggio: sixteenths up and down two octaves of the chord,
                            // its filter opening through the section.
                            const auto up = voicing(s, c, s.root - 5, 6);
                            for (int e = 0; e < 16; ++e) {
                                // A ten-step cycle over six tones: 0 1 2 3 4 5 4 3 2 1, then 0 to
                                // 5 again to fill the sixteen steps. The end tones are not
                                // repeated at the turns, and each bar starts again from the
                                // lowest.
                                const int i = e % 10 < 6 ? e % 10 : 10 - e % 10;
                                // Rises from 0.25 on the section's first step to about 0.94 on its
                                // last, and is passed as the velocity. In a breakdown the arpeggio
                                // enters at bar 4, already at 0.6.
                                const double bright = 0.25 + 0.7 * (bar + e / 16.0) / 8;
                                a.note(Timbre::SawArp, up[std::size_t(i) % up.size()],
                                       b0 + e * 0.25, 0.22, bright, e % 2 ? 0.5 : -0.5);
                            }
                        }
                        break;
                    case Style::Doodle:
                        if (pass == 0) {
                            // Strummed: down on the beats, up on the off-beats.
                            static const double strums[] = {0, 1, 1.5, 2.5, 3};
                            for (double q : strums) {
                                const bool down = std::fmod(q, 1.0) == 0;
                                for (std::size_t k = 0; k < v.size(); ++k) {
                                    // An up-strum runs through the voices in reverse, each 0.03
                                    // beat after the last, about 17 ms at 104 bpm. The pan uses i
                                    // rather than k, so a voice keeps its place in either
                                    // direction.
                                    const std::size_t i = down ? k : v.size() - 1 - k;
                                    a.note(Timbre::Pluck, v[i], b0 + q + k * 0.03, down ? 0.9 : 0.4,
                                           down ? 0.6 : 0.4, spread(i, v.size(), 0.5));
                                }
                            }
                        }
                        break;
                    case Style::Retro:
                        if (pass == 0 && sec.energy >= 1) {
                            // The chip arpeggio: the triad cycled in thirty-seconds on beats 2, 4.
                            for (int q : {1, 3})
                                for (int e = 0; e < 8; ++e)
                                    a.note(Timbre::Pulse25, v[std::size_t(e % 3)],
                                           b0 + q + e * 0.125, 0.11, 0.7, e % 2 ? 0.5 : -0.5);
                        }
                        break;
                    case Style::Menu:
                        if (pass == 0) {
                            for (std::size_t k = 0; k < v.size(); ++k)
                                a.note(Timbre::SoftPad, v[k], b0, 4, 0.7, spread(k, v.size(), 0.7));
                        } else if (sec.energy >= 1) {
                            // A broken chord over the pad, one voice an eighth. The indices reach
                            // 3, matching the four voices asked for above. It rests in the
                            // breakdown, where the pad carries on alone.
                            static const int order[] = {0, 2, 1, 2, 3, 2, 1, 2};
                            for (int e = 0; e < 8; ++e)
                                a.note(Timbre::EPiano, v[std::size_t(order[e]) % v.size()],
                                       b0 + e * 0.5, 0.5, 0.35, e % 2 ? 0.4 : -0.4);
                        }
                        break;
                }
            }
        }
        switch (st) {
            // The two layers lean to opposite sides, plucked chords right and brass left, to keep
            // them apart.
            case Style::Cartoon:
                a.flush(pass == 0 ? 0.6 : 0.4, pass == 0 ? 0.35 : -0.3, 0.3);
                break;
            case Style::Futuristic:
                a.flush(pass == 0 ? 0.45 : 0.3, 0, 0.45, true);
                break;
            case Style::Doodle:
                a.flush(0.75, 0.4, 0.3);
                break;
            case Style::Retro:
                a.flush(0.55, -0.2, 0.15);
                break;
            case Style::Menu:
                a.flush(0.6, pass == 0 ? 0 : 0.2, 0.45);
                break;
        }
    }

    // The tune, and in the fuller sections a counter line a third above its strong notes.
    for (int layer = 0; layer < 2; ++layer) {
        for (std::size_t si = 0; si < secs.size(); ++si) {
            const Section& sec = secs[si];
            if (layer == 1 && !sec.counter) continue;
            const auto& tune = sec.tune == 'A' ? tuneA : tuneB;
            // A section is 8 bars of 4 beats, so a tune's own beat numbers need just this offset.
            const double b0 = si * 32.0;
            for (const Note& n : tune) {
                if (layer == 0) {
                    // The tune steps back in the sparse sections, so they are heard as such.
                    const double vel = sec.energy == 0 ? 0.55 : sec.energy == 1 ? 0.7 : 0.85;
                    // Sounding for nine tenths of the written length leaves a small gap, so
                    // repeated notes are heard as separate.
                    a.note(s.lead, scaleMidi(s, n.degree), b0 + n.beat, n.len * 0.9, vel);
                    if (sec.energy >= 3 && st != Style::Doodle)
                        a.note(s.lead, scaleMidi(s, n.degree) + 12, b0 + n.beat, n.len * 0.9, 0.35,
                               -0.35);
                } else if (std::fmod(n.beat, 2.0) == 0) {
                    const double len = st == Style::Retro ? n.len : std::max(n.len, 1.0);
                    // Two degrees up is a third within the scale, so it is major or minor as the
                    // key requires. Menu's degree 4 becomes 6, midi 78, and 90 with the octave
                    // added. Retro stays in the tune's octave and enters a quarter beat late, 0.1
                    // seconds at 150 bpm, like an echo.
                    a.note(s.counter, scaleMidi(s, n.degree + 2) + (st == Style::Retro ? 0 : 12),
                           b0 + n.beat + (st == Style::Retro ? 0.25 : 0), len * 0.9, 0.6);
                }
            }
        }
        if (layer == 0)
            a.flush(1.0, 0.08, 0.3);
        else
            a.flush(0.5, -0.4, 0.4);
    }
    a.finish(left, right);
}

}  // namespace

// Both vectors are replaced with buffers of the loop's full length. Mastering comes last so that
// it works on the finished mix, room included.
void synthMusic(const std::string& name, std::vector<float>& left, std::vector<float>& right) {
    render(name, left, right);
    masterMusicLoop(left, right);
}

}  // namespace assetgen
