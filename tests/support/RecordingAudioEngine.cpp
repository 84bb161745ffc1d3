/*
 * Logs sound calls in calls_ while the inherited silent engine keeps its own state. Music, volume,
 * pause-all and resume-all calls are recorded first and then forwarded with the same arguments.
 * Preloading, unloading and stopping effects are only recorded. Tests read the log through
 * calls(), count() and effectsPlayed(), and it grows until clear().
 */
#include "support/RecordingAudioEngine.h"

#include <algorithm>

namespace eng {

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // Fields not named here keep the defaults in Call, and the named ones must follow its
    // declaration order.
    calls_.push_back({.op = Op::PlayMusic, .file = file, .loop = loop});
    SilentAudioEngine::playBackgroundMusic(file, loop);
}

void RecordingAudioEngine::stopBackgroundMusic() {
    calls_.push_back({.op = Op::StopMusic});
    SilentAudioEngine::stopBackgroundMusic();
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    calls_.push_back({.op = Op::PauseMusic});
    SilentAudioEngine::pauseBackgroundMusic();
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    calls_.push_back({.op = Op::ResumeMusic});
    SilentAudioEngine::resumeBackgroundMusic();
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    calls_.push_back({.op = Op::SetMusicVolume, .value = volume});
    SilentAudioEngine::setBackgroundMusicVolume(volume);
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    calls_.push_back({.op = Op::PreloadEffect, .file = file});
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    calls_.push_back({.op = Op::UnloadEffect, .file = file});
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch,
                                          float pan, float gain) {
    // The base class runs first here, because the entry needs the id it returns; a test can then
    // match a later StopEffect to this play.
    unsigned id = SilentAudioEngine::playEffect(file, loop, pitch, pan, gain);
    calls_.push_back({.op = Op::PlayEffect,
                      .file = file,
                      .loop = loop,
                      .pitch = pitch,
                      .pan = pan,
                      .gain = gain,
                      .id = id});
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    // The id is logged unchecked, even if no playEffect returned it.
    calls_.push_back({.op = Op::StopEffect, .id = id});
}

void RecordingAudioEngine::stopAllEffects() {
    // Adds one entry, not a StopEffect for each sounding effect.
    calls_.push_back({.op = Op::StopAllEffects});
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    calls_.push_back({.op = Op::SetEffectsVolume, .value = volume});
    SilentAudioEngine::setEffectsVolume(volume);
}

void RecordingAudioEngine::pauseAll() {
    calls_.push_back({.op = Op::PauseAll});
    SilentAudioEngine::pauseAll();
}

void RecordingAudioEngine::resumeAll() {
    calls_.push_back({.op = Op::ResumeAll});
    SilentAudioEngine::resumeAll();
}

std::size_t RecordingAudioEngine::count(Op op) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [op](const Call& c) { return c.op == op; }));
}

std::vector<std::string> RecordingAudioEngine::effectsPlayed() const {
    std::vector<std::string> files;
    // Repeats are kept: playing a, b, a gives three names.
    for (const Call& c : calls_) {
        if (c.op == Op::PlayEffect) files.push_back(c.file);
    }
    return files;
}

}  // namespace eng
