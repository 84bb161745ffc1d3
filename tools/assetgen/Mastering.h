#pragma once
// The mastering rules every shipped sound and track goes through, in one place: DC and rumble
// removed (a 35 Hz high-pass), loudness set by measurement (libebur128, the EBU R 128 meter)
// rather than by peak, and the true peak held under a ceiling by a look-ahead limiter.
//
// Music is normalised on its integrated loudness. An effect is shorter than any loudness
// window, so it is set by its loudest 400 ms (the momentary loudness), which is what a
// listener hears of a short sound; a mono effect counts as one channel, as the game's
// centred equal-power pan plays it.

#include <string>
#include <vector>

namespace assetgen {

inline constexpr double kMusicLufs = -16.0;
inline constexpr double kTruePeakDb = -1.0;
// Below the ceiling, so the MP3 encoder's ripple stays under it too.
inline constexpr double kMasterPeakDb = -1.6;

struct Loudness {
    double integrated = -100;    // LUFS
    double momentaryMax = -100;  // LUFS, loudest 400 ms
    double truePeakDb = -100;    // dBTP
};

// `samples` interleaved with `channels` channels at 44.1 kHz. The loudest 400 ms is only
// looked for when `momentary` is set (it is what costs the time on a long track).
Loudness measureLoudness(const std::vector<float>& samples, int channels, bool momentary = true);

// A music loop (44.1 kHz stereo) to kMusicLufs integrated, true peak under kTruePeakDb. The
// filters and the limiter run round the loop, so its end still joins its beginning.
void masterMusicLoop(std::vector<float>& left, std::vector<float>& right);

// Integrated loudness (LUFS) of an MP3 as a decoder plays it; -100 when it does not decode.
// The encoder does not keep the level exactly, so the music is measured again after it.
double decodedLufs(const std::string& mp3);

// One effect (44.1 kHz mono) to `lufs` momentary, with short fades against clicks.
void masterEffect(std::vector<float>& mono, double lufs);

// The loudness each effect is mastered to, by the role it plays in the game.
double effectLufs(const std::string& name);

}  // namespace assetgen
