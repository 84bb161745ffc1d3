#pragma once
// The sound interface the game talks to: one background music track and short effects.
// The SDL backend installs a real engine; until then (and in tests) a silent engine stands
// in that plays nothing but keeps the state a caller can ask about (what plays, volumes).

#include <memory>
#include <string>

namespace eng {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    // Music. Playing starts the file from its beginning, replacing any music playing.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True from play until stop or the end of a non-looping track, also while paused.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // clamped to 0..1
    virtual float getBackgroundMusicVolume() const = 0;

    // Effects. pitch 1 is as recorded, pan -1 left .. 1 right, gain 0..1 on top of the
    // effects volume. The id names the playing sound for stopEffect; 0 never names one.
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                                float pan = 0.f, float gain = 1.f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // clamped to 0..1
    virtual float getEffectsVolume() const = 0;

    // The app went to the background / came back: everything that sounds pauses/resumes.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

// Plays nothing; remembers the music state and the volumes.
class SilentAudioEngine : public AudioEngine {
  public:
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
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

    // Not part of the interface: what a test may want to look at.
    const std::string& getBackgroundMusicFile() const { return musicFile_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    bool isBackgroundMusicLooping() const { return musicLoop_; }

  private:
    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
};

// Where the game finds the sound engine.
class Audio {
  public:
    // The installed engine; a SilentAudioEngine until one is installed.
    static AudioEngine& get();
    // nullptr puts a fresh SilentAudioEngine back. The previous engine is destroyed.
    static void install(std::unique_ptr<AudioEngine> engine);
};

// One frame of the fade a scene runs as it leaves: the background music's volume drops by
// 2 x dt (about half a second from full); once it would reach nothing the music stops and
// the volume is put back for the next piece. True when the fade is over.
bool fadeOutMusicStep(float dt);

}  // namespace eng
