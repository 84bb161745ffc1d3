#pragma once
// A fresh writable folder and content folder per test, the news manager as a new process
// has it, and a loopback feed server.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "AppTesting.h"
#include "FeedServer.h"
#include "app/QNewsManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "support/EngineSandbox.h"
#include "support/Hooks.h"

namespace feed_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;  // read by the buffer, not a character at a time
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A w x h PNG of one colour.
inline std::string png(int w, int h, std::uint8_t red = 200) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = red;
    auto bytes = eng::encodePng(img);
    return std::string(bytes.begin(), bytes.end());
}

// Every file under a folder, by relative path, with its content.
inline std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_regular_file())
            files[fs::relative(it->path(), root).string()] = readFile(it->path());
    }
    return files;
}

class FeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(data_);
        writeFile(content_ / QNewsManager::kDefaultAdvertImage, png(12, 8));
        writeFile(content_ / QNewsManager::kPanelTemplate, png(10, 10, 50));
        eng::FileUtils::getInstance().setSearchPaths({content_.string()});
        freshManager();
    }

    // The manager as a new process has it, with time-outs quick enough for tests and slow
    // enough for a loaded machine.
    static void freshManager() {
        QNewsManagerTesting::reset();
        news().setApplicationId("RV3_ANDROID");
        HTTPDownloader::Limits limits;
        limits.connectTimeoutSeconds = 5;
        limits.lowSpeedBytesPerSecond = 2000;
        limits.lowSpeedSeconds = 1;
        limits.totalTimeoutSeconds = 20;
        QNewsManagerTesting::setLimits(limits);
    }

    void TearDown() override { QNewsManagerTesting::reset(); }

    static QNewsManager& news() { return *QNewsManager::getInstance(); }
    fs::path cache() const { return data_ / "Ads"; }
    fs::path cachedFeed() const { return cache() / "Ads.xml"; }
    void writeCachedFeed(const std::string& xml) { writeFile(cachedFeed(), xml); }

    // A launch: a new process's manager reads the cache folder.
    void relaunch() {
        freshManager();
        eng::UserDefaultTesting::restart();
        news().LoadLocalData();
    }

    // Runs one update against the feed at url to its end; false when it does not end. (The
    // callers tell from the server and the files that it ran: a quick worker may be done
    // before Start returns.)
    bool update(const std::string& url) {
        news().setFeedURL(url);
        news().LoadLocalData();
        news().Start();
        return QNewsManagerTesting::waitUntilIdle(30.0);
    }

    support::EngineSandbox sandbox_{"data"};  // first: it outlives everything below
    const fs::path root_{sandbox_.path()};
    const fs::path data_{sandbox_.dataPath()};
    const fs::path content_{root_ / "content"};
};

}  // namespace feed_test
