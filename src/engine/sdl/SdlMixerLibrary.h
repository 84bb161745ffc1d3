#pragma once
// SDL_mixer, loaded at run time when a sound device is first opened rather than linked:
// linked, it and the seventy-odd libraries behind it (its decoders, a synthesiser, sound
// servers, D-Bus) would load and initialise with every start, the headless runs and --help
// included, which never play a sound. The functions the sound engine uses, by their
// SDL_mixer names without the Mix_ prefix.

#include <SDL_mixer.h>

#include <memory>

namespace eng {

// clang-format off
#define ROLLVEX_MIX_FUNCTIONS(X) \
    X(AllocateChannels) \
    X(CloseAudio) \
    X(FreeChunk) \
    X(FreeMusic) \
    X(GetChunk) \
    X(HaltChannel) \
    X(HaltMusic) \
    X(Init) \
    X(LoadMUS) \
    X(LoadWAV) \
    X(OpenAudio) \
    X(Pause) \
    X(PauseMusic) \
    X(PausedMusic) \
    X(PlayChannel) \
    X(PlayMusic) \
    X(Playing) \
    X(PlayingMusic) \
    X(Quit) \
    X(Resume) \
    X(ResumeMusic) \
    X(SetPanning) \
    X(Volume) \
    X(VolumeMusic)
// clang-format on

struct SdlMixer {
#define ROLLVEX_MIX_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    ROLLVEX_MIX_FUNCTIONS(ROLLVEX_MIX_POINTER)
#undef ROLLVEX_MIX_POINTER
};

// The library's functions, loaded on the first call (and kept for the process); nullptr
// when libSDL2_mixer cannot be loaded or lacks one of them: the game then runs silent.
const SdlMixer* sdlMixer();

// Owning handles for SDL_mixer's objects (which exist only once it is loaded).
struct MixChunkDeleter {
    void operator()(Mix_Chunk* chunk) const noexcept;
};
struct MixMusicDeleter {
    void operator()(Mix_Music* music) const noexcept;
};
using MixChunkPtr = std::unique_ptr<Mix_Chunk, MixChunkDeleter>;
using MixMusicPtr = std::unique_ptr<Mix_Music, MixMusicDeleter>;

}  // namespace eng
