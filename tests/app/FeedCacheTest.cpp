// Where the feed's cache lives: under the cache folder (XDG_CACHE_HOME), apart from the saves,
// and what becomes of a cache that an earlier version left in the save folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "FeedFixture.h"

namespace feed_test {
namespace {

// The environment of a player's process: no ROLLVEX_DATA_DIR, the XDG folders and HOME as
// each case sets them. What was there before is put back.
class FeedCacheTest : public FeedTest {
  protected:
    void SetUp() override {
        FeedTest::SetUp();
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        ::unsetenv("ROLLVEX_DATA_DIR");
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
        FeedTest::TearDown();
    }
    // Sets the variable, or unsets it for an empty value.
    static void env(const char* name, const std::string& value) {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }

    static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    std::vector<std::optional<std::string>> saved_;
};

const std::string kFeed =
    "<Ads UpdateInterval=\"12\">\n  <Ad AppId=\"Other\" Id=\"1\" File=\"a.png\" URL=\"x\" "
    "DownloadURL=\"http://a\"/>\n</Ads>\n";

TEST_F(FeedCacheTest, TheCacheGoesUnderTheCacheFolderAndTheSavesStayPut) {
    struct Case {
        const char* what;
        std::string home, dataHome, cacheHome;
        fs::path saves, cache;
    };
    const Case cases[] = {
        {"XDG folders set", "", (root_ / "share").string(), (root_ / "cache").string(),
         root_ / "share/rollvex3", root_ / "cache/rollvex3/Ads"},
        {"only HOME", (root_ / "home").string(), "", "", root_ / "home/.local/share/rollvex3",
         root_ / "home/.cache/rollvex3/Ads"},
        {"cache folder set, data by HOME", (root_ / "home2").string(), "",
         (root_ / "cache2").string(), root_ / "home2/.local/share/rollvex3",
         root_ / "cache2/rollvex3/Ads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env("HOME", c.home);
        env("XDG_DATA_HOME", c.dataHome);
        env("XDG_CACHE_HOME", c.cacheHome);
        relaunch();
        EXPECT_EQ(news().getCacheFolder(), c.cache.string());
        EXPECT_TRUE(fs::is_directory(c.cache));
        EXPECT_EQ(eng::FileUtils::getInstance().getWritablePath(), c.saves.string() + "/");
        EXPECT_FALSE(fs::exists(c.saves / "Ads")) << "no cache among the saves";
    }
}

TEST_F(FeedCacheTest, AnOldCacheAmongTheSavesIsMovedOverOnceOrDropped) {
    env("XDG_DATA_HOME", (root_ / "share").string());
    env("XDG_CACHE_HOME", (root_ / "cache").string());
    const fs::path old = root_ / "share/rollvex3/Ads";
    const fs::path now = root_ / "cache/rollvex3/Ads";
    writeFile(root_ / "share/rollvex3/GameService.txt", "kept\n");

    // Moved over, whole: the next launch reads the feed from its new place.
    writeFile(old / "Ads.xml", kFeed);
    writeFile(old / "a.png", png(4, 4));
    relaunch();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(readFile(now / "Ads.xml"), kFeed);
    EXPECT_TRUE(fs::exists(now / "a.png"));
    EXPECT_EQ(news().getUpdateInterval(), 12);
    EXPECT_EQ(news().getNewsList().size(), 1u);
    EXPECT_EQ(readFile(root_ / "share/rollvex3/GameService.txt"), "kept\n") << "saves stay";

    // An old folder beside a cache already there is stale: it goes, the cache stays.
    writeFile(old / "Ads.xml", "<Ads UpdateInterval=\"99\"/>\n");
    relaunch();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(readFile(now / "Ads.xml"), kFeed);
    EXPECT_EQ(news().getUpdateInterval(), 12);
}

}  // namespace
}  // namespace feed_test
