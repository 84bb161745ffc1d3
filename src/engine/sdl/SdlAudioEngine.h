#pragma once
// The sound engine on SDL_mixer: one music track (MP3, OGG or WAV; looping or once) and
// short effects (WAV), each effect file decoded once and kept until unloaded. Files are
// found through FileUtils' search paths. SDL_mixer cannot change pitch, so pitch is
// ignored; pan and gain are honoured per playing effect.
//
// open() fails when there is no sound device; the host then keeps the silent engine, so the
// game runs on without sound and without errors.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlMixerLibrary.h"

namespace eng {

class SdlAudioEngine : public AudioEngine {
  public:
    static constexpr int kChannels = 16;
    // The music's share of the mix. The content is mastered so that music and effects sit at
    // their intended loudness relative to each other; the game plays every effect at an
    // effects volume of 0.75, so the music is played at the same share and the balance holds
    // (the crash well over the music, the menu click under it).
    static constexpr float kMusicMix = 0.75f;

    // Opens the default sound device (SDL's audio subsystem is started if needed). nullptr
    // when there is none.
    static std::unique_ptr<SdlAudioEngine> open();
    ~SdlAudioEngine() override;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    void pauseAll() override;
    void resumeAll() override;

    // Effect files decoded and kept.
    std::size_t loadedEffectCount() const { return chunks_.size(); }
    bool isEffectPlaying(unsigned id) const;

  private:
    // The open device: closed (and SDL's audio stopped, if we started it) after everything
    // below it is freed.
    struct Device {
        bool startedAudioSubsystem = false;
        ~Device();
    };

    SdlAudioEngine() = default;
    Mix_Chunk* chunkFor(const std::string& file);
    void applyChannelVolume(int channel);

    std::unique_ptr<Device> device_;  // first: torn down last
    MixMusicPtr music_;
    bool musicPausedByGame_ = false;
    bool allPaused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    std::unordered_map<std::string, MixChunkPtr> chunks_;  // by full path
    std::unordered_set<std::string> warnedMissing_;        // warned once each
    struct Channel {
        unsigned id = 0;  // the effect last started here
        float gain = 1.f;
    };
    std::vector<Channel> channels_;
    unsigned nextId_ = 1;
};

}  // namespace eng
