/*
 * Keeps one sound engine for the program and supplies a mute one that only tracks state.
 * installed() owns the current engine, Audio::get() lends it out and Audio::install() swaps it, so
 * a reference from get() must not be kept across an install. In SilentAudioEngine the paused flag
 * is set only while music plays, and play and stop both clear it.
 */
#include "engine/AudioEngine.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float clampVolume(float v) {
    // std::clamp would let NaN through, since comparisons with NaN are false.
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

std::unique_ptr<AudioEngine>& installed() {
    // Never destroyed: sounds may still be asked for during static destruction.
    static auto* engine = new std::unique_ptr<AudioEngine>(std::make_unique<SilentAudioEngine>());
    return *engine;
}
}  // namespace

void SilentAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLoop_ = loop;
    musicPlaying_ = !file.empty();
    musicPaused_ = false;
}

void SilentAudioEngine::stopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
}

void SilentAudioEngine::pauseBackgroundMusic() {
    if (musicPlaying_) musicPaused_ = true;
}

void SilentAudioEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
}

void SilentAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
}

void SilentAudioEngine::preloadEffect(const std::string&) {}
void SilentAudioEngine::unloadEffect(const std::string&) {}

unsigned SilentAudioEngine::playEffect(const std::string& file, bool, float, float, float) {
    if (file.empty()) return 0;
    unsigned id = nextEffectId_++;
    // The counter has wrapped past the largest unsigned value; 0 is skipped because it means no
    // sound.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    return id;
}

void SilentAudioEngine::stopEffect(unsigned) {}
void SilentAudioEngine::stopAllEffects() {}
void SilentAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
}
// Straight to the state, not through the virtual music calls: an engine that records or
// forwards calls sees one pauseAll, not a pauseAll and a pause of the music.
void SilentAudioEngine::pauseAll() {
    if (musicPlaying_) musicPaused_ = true;
}
void SilentAudioEngine::resumeAll() {
    musicPaused_ = false;
}

AudioEngine& Audio::get() {
    return *installed();
}

void Audio::install(std::unique_ptr<AudioEngine> engine) {
    installed() = engine ? std::move(engine) : std::make_unique<SilentAudioEngine>();
}

bool fadeOutMusicStep(float dt) {
    AudioEngine& audio = Audio::get();
    const float volume = audio.getBackgroundMusicVolume();
    // With dt 0.15 the volume goes 1, 0.7, 0.4, 0.1, and the fourth call ends the fade.
    if (volume > 2.f * dt) {
        audio.setBackgroundMusicVolume(volume - 2.f * dt);
        return false;
    }
    // Stopping comes first, so the old track is not heard at full volume.
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(1.f);
    return true;
}

}  // namespace eng
