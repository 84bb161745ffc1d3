// Pictures decoded ahead on the texture cache's worker thread: what addImage gives then must
// be what it gives without (pixels, size, scale, path, the warnings for bad files), each file
// decoded once, and a texture made ahead (as the host does between frames) must be the very
// one the next scene takes, even past that scene's removeAllTextures. Also run under
// ThreadSanitizer (./test's tsan stage).

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ResourceTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/TextureCache.h"
#include "support/PictureBytes.h"

namespace {

// The PNG decoder, counting what it is asked for (from either thread).
struct CountingDecoder : eng::ImageDecoder {
    struct Counts {
        std::mutex mutex;
        std::map<std::string, int> byPath;
        int of(const std::string& path) {
            std::lock_guard<std::mutex> lock(mutex);
            return byPath[path];
        }
    };
    explicit CountingDecoder(Counts* c) : counts(c) {}
    eng::Image decode(const std::vector<std::uint8_t>& bytes, const std::string& path) override {
        {
            std::lock_guard<std::mutex> lock(counts->mutex);
            ++counts->byPath[path];
        }
        return eng::decodePng(bytes);
    }
    Counts* counts;
};

class TexturePreload : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        support::writeFile(dir_.file("a.png"), eng::encodePng(rtest::patternImage(64, 32)));
        support::writeFile(dir_.file("b.png"), eng::encodePng(rtest::patternImage(10, 6)));
        support::writeFile(dir_.file("text.png"), std::string("not png"));
        eng::FileUtils::getInstance().addSearchPath(dir_.path());
        cache().setImageDecoder(std::make_unique<CountingDecoder>(&counts_));
    }
    void TearDown() override { reset(); }
    static eng::TextureCache& cache() { return eng::TextureCache::getInstance(); }
    static void reset() {
        auto& c = cache();
        c.setImageDecoder(nullptr);  // also waits for and drops the preloads
        c.removeAllTextures();
        c.setContentScale(1.f);
        eng::FileUtils::getInstance().setSearchPaths({});
        eng::AutoreleasePool::getInstance().clear();
    }
    // Makes the textures of every preloaded picture that decodes, as a host does frame by
    // frame, until `want` are made (bounded, so a fault fails instead of hanging).
    static std::vector<eng::Texture2D*> makeAhead(int want) {
        std::vector<eng::Texture2D*> made;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (static_cast<int>(made.size()) < want && std::chrono::steady_clock::now() < until) {
            if (cache().makePreloadedTextures(1, [&](eng::Texture2D* t) { made.push_back(t); }) ==
                0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return made;
    }
    support::TempDir dir_;
    CountingDecoder::Counts counts_;
};

TEST_F(TexturePreload, GivesWhatAnOrdinaryLoadGivesWithEachFileDecodedOnce) {
    const std::vector<std::string> names{"a.png", "b.png", "text.png", "missing.png"};
    struct Result {
        int wide = -1, high = -1;
        eng::Size size;
        std::string path;
        std::vector<std::uint8_t> rgba;
    };
    // Loaded plainly, then with every name preloaded first: the same textures and warnings.
    auto loadAll = [&](bool preload, std::vector<std::string>& warnings) {
        eng::WarnSink old = eng::setWarnSink([&](const std::string& m) { warnings.push_back(m); });
        cache().setContentScale(2.f);
        if (preload) cache().preloadImages(names);
        std::vector<Result> results;
        for (const std::string& name : names) {
            Result r;
            if (eng::Texture2D* t = cache().addImage(name)) {
                r = {t->getPixelsWide(), t->getPixelsHigh(), t->getContentSize(), t->getPath(),
                     t->getImage().rgba};
            }
            results.push_back(r);
        }
        eng::setWarnSink(std::move(old));
        cache().removeAllTextures();
        return results;
    };
    std::vector<std::string> plainWarnings, preloadWarnings;
    const std::vector<Result> plain = loadAll(false, plainWarnings);
    const std::vector<Result> ahead = loadAll(true, preloadWarnings);
    ASSERT_EQ(plain.size(), ahead.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(ahead[i].wide, plain[i].wide) << names[i];
        EXPECT_EQ(ahead[i].high, plain[i].high) << names[i];
        EXPECT_EQ(ahead[i].size, plain[i].size) << names[i];
        EXPECT_EQ(ahead[i].path, plain[i].path) << names[i];
        EXPECT_TRUE(ahead[i].rgba == plain[i].rgba) << names[i];
    }
    EXPECT_EQ(plain[0].size, eng::Size(32, 16));
    EXPECT_EQ(plain[2].wide, -1);  // not a PNG
    EXPECT_EQ(plain[3].wide, -1);  // missing
    EXPECT_EQ(preloadWarnings, plainWarnings);
    EXPECT_EQ(plainWarnings.size(), 2u);
    EXPECT_EQ(cache().getPreloadCount(), 0u);
    // Once for the plain load, once ahead: addImage decoded nothing a second time.
    for (const char* name : {"a.png", "b.png", "text.png"})
        EXPECT_EQ(counts_.of(dir_.file(name)), 2) << name;
}

TEST_F(TexturePreload, ATextureMadeAheadIsTheOneTheNextSceneTakes) {
    cache().setContentScale(2.f);
    cache().preloadImages({"a.png", "text.png", "b.png"});
    EXPECT_EQ(cache().getPreloadCount(), 3u);
    // The picture that does not decode makes no texture ahead; addImage tells of it later.
    const std::vector<eng::Texture2D*> made = makeAhead(2);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->getPath(), dir_.file("a.png"));
    EXPECT_EQ(made[1]->getPath(), dir_.file("b.png"));
    // Not in the cache yet, and a new scene's clearing of it does not touch them.
    EXPECT_EQ(cache().getTextureForKey("a.png"), nullptr);
    eng::AutoreleasePool::getInstance().clear();
    cache().removeAllTextures();
    EXPECT_EQ(cache().addImage("b.png"), made[1]);
    EXPECT_EQ(cache().addImage("a.png"), made[0]);
    EXPECT_EQ(cache().addImage("text.png"), nullptr);
    EXPECT_EQ(made[0]->getContentSize(), eng::Size(32, 16));
    EXPECT_EQ(cache().getTextureForKey("a.png"), made[0]);
    EXPECT_EQ(cache().getPreloadCount(), 0u);
    EXPECT_EQ(counts_.of(dir_.file("a.png")), 1);
    EXPECT_EQ(counts_.of(dir_.file("b.png")), 1);
    EXPECT_EQ(cache().makePreloadedTextures(5, {}), 0);
}

TEST_F(TexturePreload, PicturesNoSceneTookAreDroppedAndCachedOnesAreNotDecodedAgain) {
    eng::Texture2D* cached = cache().addImage("a.png");
    cache().preloadImages({"a.png"});  // cached already: nothing to decode
    EXPECT_EQ(cache().getPreloadCount(), 0u);
    // Held, so that a scene going back to the one before (its clearing of the cache and
    // all) takes the very texture again instead of decoding its picture on the main thread.
    eng::AutoreleasePool::getInstance().clear();
    cache().removeAllTextures();
    EXPECT_EQ(cache().addImage("a.png"), cached);
    EXPECT_EQ(counts_.of(dir_.file("a.png")), 1);

    // A preload replaces the one before: what nobody took goes, what both name stays.
    cache().preloadImages({"b.png", "text.png"});
    cache().preloadImages({"b.png"});
    EXPECT_EQ(cache().getPreloadCount(), 1u);
    EXPECT_NE(cache().addImage("b.png"), nullptr);
    EXPECT_EQ(cache().addImage("text.png"), nullptr);  // decoded here, and still refused
    EXPECT_EQ(cache().getPreloadCount(), 0u);

    // Another decoder, or another content scale, drops what was decoded for the old one.
    cache().removeAllTextures();
    cache().preloadImages({"a.png", "b.png"});
    cache().setContentScale(2.f);
    EXPECT_EQ(cache().getPreloadCount(), 0u);
    cache().preloadImages({"a.png", "b.png"});
    EXPECT_EQ(makeAhead(1).size(), 1u);
    cache().setImageDecoder(nullptr);
    EXPECT_EQ(cache().getPreloadCount(), 0u);
    EXPECT_EQ(cache().addImage("a.png")->getContentSize(), eng::Size(32, 16));
}

}  // namespace
