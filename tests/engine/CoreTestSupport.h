#pragma once
// Helpers shared by the engine-core tests: a clean director per test, a node that logs
// when it is drawn, entered, left and destroyed, and a renderer to visit into.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace coretest {

using Log = std::vector<std::string>;

// Node only passes the renderer through to draw(); the probes log instead of drawing.
inline eng::Renderer& fakeRenderer() {
    static eng::Renderer renderer;
    return renderer;
}

class ProbeNode : public eng::Node {
  public:
    static ProbeNode* create(Log* log, const std::string& name) {
        auto* n = eng::createAutoreleased<ProbeNode>();
        n->log_ = log;
        n->setName(name);
        return n;
    }
    ~ProbeNode() override {
        if (log_) log_->push_back("~" + getName());
    }
    void onEnter() override {
        if (log_) log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        if (log_) log_->push_back("exit " + getName());
        Node::onExit();
    }
    void draw(eng::Renderer&, const eng::AffineTransform&, std::uint8_t opacity) override {
        if (log_) log_->push_back(getName());
        lastOpacity = opacity;
    }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }

    Log* log_ = nullptr;
    int updates = 0;
    float lastDt = 0.f;
    std::uint8_t lastOpacity = 0;
};

class ProbeScene : public eng::Scene {
  public:
    static ProbeScene* create(Log* log, const std::string& name) {
        auto* s = eng::createAutoreleased<ProbeScene>();
        s->log_ = log;
        s->setName(name);
        return s;
    }
    ~ProbeScene() override { log_->push_back("~" + getName()); }
    void onEnter() override {
        log_->push_back("enter " + getName());
        Scene::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        Scene::onExit();
    }
    Log* log_ = nullptr;
};

// Every test starts from, and leaves behind, a director with nothing running.
class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override { director()->reset(); }
    void TearDown() override { director()->reset(); }
    // Outlives TearDown, so probe nodes that die in the reset still have it.
    Log log;
    static eng::Director* director() { return eng::Director::getInstance(); }

    // A running scene to hang nodes on.
    eng::Scene* runScene() {
        auto* scene = eng::Scene::create();
        director()->runWithScene(scene);
        return scene;
    }
};

}  // namespace coretest
