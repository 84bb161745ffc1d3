#pragma once
// Synthesised sound effects (16-bit PCM WAV) and music (MP3 through libmp3lame, fixed
// settings, no tags). All of it is computed from fixed parameters and seeds.

#include <cstdint>
#include <string>
#include <vector>

#include "Output.h"

namespace assetgen {

inline constexpr int kSampleRate = 22050;

// Mono 16-bit PCM WAV bytes of `samples` (clipped to -1..1).
std::string wavBytes(const std::vector<float>& samples, int rate);
// CBR mono MP3 bytes; empty when the encoder fails.
std::string mp3Bytes(const std::vector<float>& samples, int rate, int kbps);

// The sound names of the game and the music names (without extension).
const std::vector<std::string>& soundNames();
const std::vector<std::string>& musicNames();

std::vector<float> synthSound(const std::string& name);
// One loop of a piece: whole bars, its tail already wrapped into its head.
std::vector<float> synthMusic(const std::string& name);

void writeSounds(Output& out);
void writeMusic(Output& out);

}  // namespace assetgen
