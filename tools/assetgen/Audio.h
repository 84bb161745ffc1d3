#pragma once
// Sound effects (16-bit mono PCM WAV) and music (stereo MP3 through libmp3lame, fixed
// settings, no ID3 tag, the LAME info frame for gapless decoding), all at 44.1 kHz. Everything
// is computed from fixed parameters and seeds and mastered by the rules in Mastering.h.

#include <cstdint>
#include <string>
#include <vector>

#include "Output.h"

namespace assetgen {

// Mono 16-bit PCM WAV bytes of `samples` (clipped to -1..1).
std::string wavBytes(const std::vector<float>& samples, int rate);
// Joint-stereo MP3 bytes at an average `kbps`; empty when the encoder fails.
std::string mp3Bytes(const std::vector<float>& left, const std::vector<float>& right, int rate,
                     int kbps);

// The sound names of the game and the music names (without extension).
const std::vector<std::string>& soundNames();
const std::vector<std::string>& musicNames();

// One effect, mastered.
std::vector<float> synthSound(const std::string& name);
// One loop of a piece, mastered: whole bars, whatever rings past its end already wrapped into
// its beginning, so it repeats without a seam.
void synthMusic(const std::string& name, std::vector<float>& left, std::vector<float>& right);

void writeSounds(Output& out);
void writeMusic(Output& out);

}  // namespace assetgen
