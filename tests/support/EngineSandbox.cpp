/*
 * Gives a test an engine emptied of earlier state and afterwards returns the process settings it
 * changed. The constructor saves the data-folder variable, resource root and search paths before
 * resetting, because the reset clears the paths. The destructor resets first and restores second,
 * for the same reason.
 */
#include "support/EngineSandbox.h"

#include <stdlib.h>

#include "engine/AudioEngine.h"
#include "engine/BMFont.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/Hooks.h"

namespace support {

EngineSandbox::EngineSandbox(const std::string& dataFolder)
    : dataPath_(dataFolder.empty() ? path() : file(dataFolder)) {
    // Stays empty when the variable was unset, so the destructor can unset it again instead of
    // leaving an empty value.
    if (const char* was = ::getenv("ROLLVEX_DATA_DIR")) savedDataDir_ = was;
    ::setenv("ROLLVEX_DATA_DIR", dataPath_.c_str(), 1);
    const eng::FileUtils& files = eng::FileUtils::getInstance();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    // Runs after setenv, so the restarted settings store resolves its path to this test's folder.
    resetEngine();
}

EngineSandbox::~EngineSandbox() {
    resetEngine();
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.setResourceRoot(savedRoot_);
    files.setSearchPaths(savedPaths_);
    if (savedDataDir_)
        ::setenv("ROLLVEX_DATA_DIR", savedDataDir_->c_str(), 1);
    else
        ::unsetenv("ROLLVEX_DATA_DIR");
    // The settings store forgets this folder before it goes.
    eng::UserDefaultTesting::restart();
}

void EngineSandbox::resetEngine() {
    eng::Director::getInstance()->reset();
    // What the scenes autoreleased last goes before the caches, which it may hold.
    eng::AutoreleasePool::getInstance().clear();
    eng::SpriteFrameCache::getInstance().removeSpriteFrames();
    eng::TextureCache::getInstance().removeAllTextures();
    eng::BMFontCache::getInstance().clear();
    eng::FileUtils::getInstance().setSearchPaths({});
    eng::Audio::install(nullptr);
    eng::UserDefaultTesting::restart();
}

}  // namespace support
