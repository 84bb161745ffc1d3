#pragma once
// A clean engine per test (support/EngineSandbox.h), on a window of a chosen width and
// content scale, with the shipped SD or HD graphics; the backdrop under test is a child of
// the running scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "background/BackgroundNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/EngineSandbox.h"

namespace bgtest {

inline std::string assetsDir() {
    return ROLLVEX_ASSETS;
}

class BackdropTest : public ::testing::Test {
  protected:
    void SetUp() override { setScreen(480.f, 1.f); }

    static void clearCaches() {
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::TextureCache::getInstance().removeAllTextures();
    }

    // A fresh running scene on a window `width` points wide (320 high) at content scale
    // `scale` (1: SD graphics, 2: HD). `extraPath` is searched before the shipped graphics.
    void setScreen(float width, float scale, const std::string& extraPath = "") {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        clearCaches();
        d->setFrameSize(width * scale, 320.f * scale);
        d->setDesignResolutionSize(width, 320.f);
        d->setContentScaleFactor(scale);
        std::vector<std::string> paths;
        if (!extraPath.empty()) paths.push_back(extraPath);
        if (extraPath != "none")
            paths.push_back(assetsDir() + (scale == 2.f ? "/Graphics/HD/" : "/Graphics/SD/"));
        else
            paths.clear();
        eng::FileUtils::getInstance().setSearchPaths(paths);
        eng::Random::getInstance().seed(20261224);
        scene_ = eng::Scene::create();
        d->runWithScene(scene_);
    }

    BackgroundNode* makeBackdrop() {
        BackgroundNode* bg = BackgroundNode::create();
        scene_->addChild(bg);
        return bg;
    }

    BackgroundNode* prepared(Worlds world, int variant) {
        BackgroundNode* bg = makeBackdrop();
        bg->PrepareBackground(world, variant, 0);
        return bg;
    }

    static void tick(int n = 1) { eng::Director::getInstance()->tick(n); }

    support::EngineSandbox sandbox_;  // first: it outlives the scene
    eng::Scene* scene_ = nullptr;
};

}  // namespace bgtest
