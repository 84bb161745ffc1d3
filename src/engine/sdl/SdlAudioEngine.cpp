/*
 * Plays one music track and a limited number of simultaneous effects through SDL_mixer, which is
 * loaded at run time so that the program can start without it. open() must succeed before anything
 * else here is used, since the other methods call the library unchecked. An effect goes from file
 * name to full path to a cached chunk to a mixer channel, and channels_ records the id and gain
 * last given to that channel. Pausing by the game and pausing of the whole app are separate flags,
 * and music sounds only when both are clear.
 */
#include "engine/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float clamp01(float v) {
    // NaN is caught first because std::clamp would pass it through and lround has no defined
    // result for it.
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

// MIX_MAX_VOLUME is 128, so 0.75 becomes 96.
int mixVolume(float v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}

// The device runs at the content's rate, so neither music nor effects are resampled.
constexpr int kDeviceRate = 44100;

// ALSA's own error handler prints every failed probe of a missing sound card to stderr
// ("ALSA lib confmisc.c: cannot find card '0'", ...). SDL loads libasound itself, so the
// quiet handler is set through the same shared library, when it is there at all; the
// failure that matters reaches the developer as one warning instead.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    // The static initialiser runs the lambda once per process, however often an engine is opened.
    static const bool done = [] {
        // Kept loaded for good: the handler must outlive SDL's own handle on the library.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return true;
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&ignoreAlsaError);
        return true;
    }();
    (void)done;
}

// Only called once open() has found the library.
const SdlMixer& mix() {
    // Dereferences without a check, so a caller needs sdlMixer() to have returned non-null before.
    return *sdlMixer();
}

}  // namespace

// The outcome is kept in a static, failure included: a failed load is not tried again and warns
// once.
const SdlMixer* sdlMixer() {
    static const SdlMixer* loaded = []() -> const SdlMixer* {
        // Kept loaded for good, as a linked library would be.
        void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            warn("no sound (cannot load SDL_mixer: %s): the game runs silent", dlerror());
            return nullptr;
        }
        static SdlMixer functions;
        bool all = true;
#define ROLLVEX_MIX_LOAD(name)                                                                 \
    functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "Mix_" #name)); \
    all = all && functions.name != nullptr;
        ROLLVEX_MIX_FUNCTIONS(ROLLVEX_MIX_LOAD)
#undef ROLLVEX_MIX_LOAD
        if (!all) warn("no sound (SDL_mixer lacks a function the game uses): the game runs silent");
        // All or nothing: a non-null result means each listed function was found, so callers need
        // not test them one by one.
        return all ? &functions : nullptr;
    }();
    return loaded;
}

// Chunks have to be freed while the mixer is still open, which holds because device_ is declared
// before chunks_ and so is destroyed after it.
void MixChunkDeleter::operator()(Mix_Chunk* chunk) const noexcept {
    if (chunk) mix().FreeChunk(chunk);
}

void MixMusicDeleter::operator()(Mix_Music* music) const noexcept {
    if (music) mix().FreeMusic(music);
}

// Undoes open() in reverse. The audio subsystem is stopped only if open() started it, so another
// user of SDL audio keeps it.
SdlAudioEngine::Device::~Device() {
    mix().CloseAudio();
    mix().Quit();
    if (startedAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open() {
    if (!sdlMixer()) return nullptr;
    quietAlsa();
    bool started = false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            warn("no sound (%s): the game runs silent", SDL_GetError());
            return nullptr;
        }
        started = true;
    }
    mix().Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Stereo with a buffer of 1024 sample frames, about 23 ms at 44100 Hz, which bounds how soon a
    // newly started sound is heard.
    if (mix().OpenAudio(kDeviceRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        warn("no sound device (%s): the game runs silent", SDL_GetError());
        // No Device exists yet to clean up in its destructor, so the steps taken so far are undone
        // by hand.
        mix().Quit();
        if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    engine->device_ = std::make_unique<Device>();
    // Set right after the Device is made; from here on, destroying the engine closes everything.
    engine->device_->startedAudioSubsystem = started;
    // Sized by what the mixer reports it allocated, so an index into channels_ is also a mixer
    // channel number.
    engine->channels_.resize(static_cast<std::size_t>(mix().AllocateChannels(kChannels)));
    mix().VolumeMusic(mixVolume(kMusicMix));
    return engine;
}

SdlAudioEngine::~SdlAudioEngine() {
    // Nothing may still play a chunk or the music while they are freed (members, below).
    mix().HaltChannel(-1);
    mix().HaltMusic();
}

// --- music ---------------------------------------------------------------------------------

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // Frees the previous track and clears the game's own pause before anything can fail, so an
    // empty or unreadable file leaves silence, not the old music.
    stopBackgroundMusic();
    if (file.empty()) return;
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    music_.reset(mix().LoadMUS(path.c_str()));
    if (!music_) {
        warn("missing or unreadable music: %s (%s)", file.c_str(), SDL_GetError());
        return;
    }
    mix().VolumeMusic(mixVolume(musicVolume_ * kMusicMix));
    // Looping is sample-exact: SDL_mixer's MP3 decoder trims the encoder's delay and padding
    // (the LAME info frame) and restarts within the same mixing step.
    if (mix().PlayMusic(music_.get(), loop ? -1 : 1) != 0) {
        // Dropping the track makes the pause and resume calls do nothing and
        // isBackgroundMusicPlaying return false.
        music_.reset();
        return;
    }
    // Started while the app is away: it waits with everything else.
    if (allPaused_) mix().PauseMusic();
}

void SdlAudioEngine::stopBackgroundMusic() {
    mix().HaltMusic();
    music_.reset();
    // Otherwise a pause meant for the old track would keep the next one silent after resumeAll.
    musicPausedByGame_ = false;
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (!music_) return;
    musicPausedByGame_ = true;
    mix().PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (!music_) return;
    musicPausedByGame_ = false;
    // While the app is paused only the flag changes; resumeAll then starts the music.
    if (!allPaused_) mix().ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    // Paused music counts as playing. A track that ran to its end does not, even though music_
    // still holds it.
    return music_ && (mix().PlayingMusic() != 0 || mix().PausedMusic() != 0);
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    // Stored without the kMusicMix share, so the getter returns the value set, once clamped. A
    // volume of 0.5 reaches the mixer as 0.5 * 0.75 * 128 = 48.
    musicVolume_ = clamp01(volume);
    mix().VolumeMusic(mixVolume(musicVolume_ * kMusicMix));
}

// --- effects -------------------------------------------------------------------------------

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& file) {
    if (file.empty()) return nullptr;
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // Looked up by full path, so two names that resolve to the same file share one chunk. The map
    // owns it; the returned pointer lasts until unloadEffect or the engine's end.
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second.get();
    MixChunkPtr chunk(mix().LoadWAV(path.c_str()));
    if (!chunk) {
        // insert reports true only the first time. The failure itself is not cached, so a later
        // call tries the file again without a second warning.
        if (warnedMissing_.insert(path).second)
            warn("missing or unreadable sound: %s (%s)", file.c_str(), SDL_GetError());
        return nullptr;
    }
    return chunks_.emplace(path, std::move(chunk)).first->second.get();
}

void SdlAudioEngine::preloadEffect(const std::string& file) {
    chunkFor(file);
}

void SdlAudioEngine::unloadEffect(const std::string& file) {
    auto it = chunks_.find(FileUtils::getInstance().fullPathForFilename(file));
    if (it == chunks_.end()) return;
    // Stops the channels using this chunk before it is freed. GetChunk also reports the last chunk
    // of a channel that has finished, hence the test for Playing.
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
        if (mix().GetChunk(ch) == it->second.get() && mix().Playing(ch)) mix().HaltChannel(ch);
    chunks_.erase(it);
}

// Combines the shared volume with the channel's own gain: 0.75 and 0.5 give 0.375 * 128 = 48.
void SdlAudioEngine::applyChannelVolume(int channel) {
    mix().Volume(channel,
                 mixVolume(effectsVolume_ * channels_[static_cast<std::size_t>(channel)].gain));
}

// Returns an id for stopEffect and isEffectPlaying, or 0 when nothing was started.
unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                    float gain) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    // Channel -1 asks for any free one. When all are busy the call fails and the new effect is
    // dropped; sounds already playing are not cut off.
    int channel = mix().PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return 0;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Replaces the id of the effect that used this channel before, so that old id no longer
    // matches anything.
    c.id = nextId_++;
    // The counter wraps to 0 after the largest unsigned value, and 0 is reserved for "not
    // started".
    if (nextId_ == 0) nextId_ = 1;
    c.gain = clamp01(gain);
    applyChannelVolume(channel);
    // Equal-power pan: centre plays both sides at about 71 %.
    float p = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    // Maps -1..1 to 0..pi/2. Full left gives 255 and 0; the centre gives cos and sin of pi/4, so
    // 180 on both sides.
    float angle = (p + 1.f) * 0.25f * kPi;
    mix().SetPanning(channel, static_cast<Uint8>(std::lround(std::cos(angle) * 255.f)),
                     static_cast<Uint8>(std::lround(std::sin(angle) * 255.f)));
    // An effect started while the app is away waits for resumeAll.
    if (allPaused_) mix().Pause(channel);
    return c.id;
}

bool SdlAudioEngine::isEffectPlaying(unsigned id) const {
    if (id == 0) return false;
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
        if (channels_[static_cast<std::size_t>(ch)].id == id) return mix().Playing(ch) != 0;
    return false;
}

void SdlAudioEngine::stopEffect(unsigned id) {
    if (id == 0) return;
    // An id whose channel has since been reused matches nothing here, so the newer effect plays
    // on.
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
        if (channels_[static_cast<std::size_t>(ch)].id == id) mix().HaltChannel(ch);
}

void SdlAudioEngine::stopAllEffects() {
    mix().HaltChannel(-1);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    // Reaches sounds already playing too, each keeping its own gain.
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) applyChannelVolume(ch);
}

// --- background ----------------------------------------------------------------------------

void SdlAudioEngine::pauseAll() {
    // Pauses do not nest: after several calls, one resumeAll is enough.
    if (allPaused_) return;
    allPaused_ = true;
    mix().Pause(-1);
    if (music_) mix().PauseMusic();
}

void SdlAudioEngine::resumeAll() {
    if (!allPaused_) return;
    allPaused_ = false;
    mix().Resume(-1);
    // Music the game paused itself stays paused until resumeBackgroundMusic.
    if (music_ && !musicPausedByGame_) mix().ResumeMusic();
}

}  // namespace eng
