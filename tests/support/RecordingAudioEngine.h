#pragma once
// A sound engine for tests: behaves like SilentAudioEngine and records every call in
// order, with its arguments.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"

namespace eng {

class RecordingAudioEngine : public SilentAudioEngine {
  public:
    enum class Op {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PreloadEffect,
        UnloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        SetEffectsVolume,
        PauseAll,
        ResumeAll,
    };
    struct Call {
        Op op = Op::PlayMusic;
        std::string file{};  // PlayMusic, PreloadEffect, UnloadEffect, PlayEffect
        bool loop = false;   // PlayMusic, PlayEffect
        float value = 0.f;   // the volume of SetMusicVolume / SetEffectsVolume as passed
        float pitch = 1.f, pan = 0.f, gain = 1.f;  // PlayEffect
        unsigned id = 0;                           // PlayEffect (the id returned), StopEffect
    };

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void pauseAll() override;
    void resumeAll() override;

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t count(Op op) const;
    // The files passed to playEffect, in order.
    std::vector<std::string> effectsPlayed() const;
    void clear() { calls_.clear(); }

  private:
    std::vector<Call> calls_;
};

}  // namespace eng
