// The news feed: reading the cached copy, the advert draw, the update schedule, and the
// update worker against a loopback server that also misbehaves.

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "FeedFixture.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace feed_test {
namespace {

// The attributes go in as written, without escaping, so the caller must pass well-formed XML
// attributes. The two-space indent matters: the update test later looks for four spaces to tell a
// copy the worker rewrote from the text the server sent.
std::string entry(const std::string& attrs) {
    return "  <Ad " + attrs + "/>\n";
}

// The root attributes land inside the opening tag; an empty string leaves "<Ads >", which is still
// valid XML, and the manager then falls back to its default interval.
std::string feed(const std::string& entries, const std::string& rootAttrs = "") {
    return "<?xml version=\"1.0\"?>\n<Ads " + rootAttrs + ">\n" + entries + "</Ads>\n";
}

// Feeds name their pictures by "$/path": the server's address goes in for the "$".
std::string served(std::string xml, const FeedServer& server) {
    // The search resumes where the address was just put in, not behind it. That ends only because
    // the address holds no "$" of its own.
    for (std::size_t at = xml.find('$'); at != std::string::npos; at = xml.find('$', at))
        xml.replace(at, 1, server.base());
    return xml;
}

// A missing sprite or one without a texture gives an empty path, so a comparison with a real path
// fails as an ordinary expectation instead of crashing the test run.
std::string texturePath(eng::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
}

// --- the cached copy --------------------------------------------------------------------------

TEST_F(FeedTest, WithoutACachedFeedThereAreNoAdvertsAndNoNewsAndTheFolderIsMade) {
    // The fixture makes the data folder but not "Ads" inside it, so the folder found below can
    // only have come from this call.
    news().LoadLocalData();
    EXPECT_TRUE(fs::is_directory(cache()));
    EXPECT_EQ(news().getCacheFolder(), (data_ / "Ads").string());
    EXPECT_EQ(news().getOtherAppCount(), 0);
    EXPECT_TRUE(news().getNewsList().empty());
    EXPECT_FALSE(news().hasUnseenNews());
    EXPECT_EQ(news().getUpdateInterval(), 96);
    // With no adverts every draw gives the game's own image, so the result is certain without
    // seeding the random source.
    EXPECT_EQ(texturePath(news().GetAdSprite()), (content_ / "AdvertImage_Android.png").string());
}

// The own entry is known by its AppId, which must equal the application id the fixture sets. Of
// the other two, both count as adverts, but only "Third" has a DownloadURL and so becomes news.
TEST_F(FeedTest, OwnEntriesAreIgnoredAndEntriesWithoutALinkAreAdvertsButNotNews) {
    writeCachedFeed(feed(
        entry(R"(AppId="RV3_ANDROID" Id="9" File="own.png" URL="$/own" DownloadURL="http://own")") +
            entry(R"(AppId="Other" Id="1" File="a.png" URL="$/a")") +
            entry(
                R"(AppId="Third" Id="2" File="b.png" URL="$/b" DownloadURL="http://b" NewsFile="bn.png")"),
        R"(UpdateInterval="24")"));
    news().LoadLocalData();
    EXPECT_EQ(news().getUpdateInterval(), 24);
    EXPECT_EQ(news().getOtherAppCount(), 2);
    ASSERT_EQ(news().getNewsList().size(), 1u);
    EXPECT_EQ(news().getNewsList()[0].link, "http://b");
    // The news item takes its picture from NewsFile, not from File, which would be b.png.
    EXPECT_EQ(news().getNewsList()[0].fileName, "bn.png");

    writeCachedFeed(
        feed(entry(R"(AppId="RV3_ANDROID" File="own.png" URL="$/own" DownloadURL="http://own")")));
    // The manager is made anew, so the two adverts read above cannot linger in the counts that
    // follow.
    relaunch();
    EXPECT_EQ(news().getOtherAppCount(), 0);
    EXPECT_TRUE(news().getNewsList().empty());
    EXPECT_EQ(texturePath(news().GetAdSprite()), (content_ / "AdvertImage_Android.png").string());
}

// Each launch moves the stored id up to the next unseen entry, not to the highest one. From 5 the
// first launch reports and stores 6, the second 8, and the third finds nothing above 8.
TEST_F(FeedTest, UnseenNewsIsToldOneEntryPerLaunch) {
    eng::UserDefault::getInstance().setIntegerForKey("MaxNewsId", 5);
    // The relaunch below restarts the settings, and only what was flushed survives that, so the
    // starting value has to reach the disk first.
    eng::UserDefault::getInstance().flush();
    writeCachedFeed(feed(entry(R"(AppId="A" Id="6" DownloadURL="http://a")") +
                         entry(R"(AppId="B" Id="8" DownloadURL="http://b")")));
    const struct {
        bool unseen;
        int stored;
    } launches[] = {{true, 6}, {true, 8}, {false, 8}};
    for (const auto& launch : launches) {
        relaunch();
        EXPECT_EQ(news().hasUnseenNews(), launch.unseen);
        eng::UserDefaultTesting::restart();  // what reached the disk
        EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("MaxNewsId"), launch.stored);
    }
}

// The "$" in these feeds is left unreplaced, as nothing is downloaded here: reading the cached
// copy only needs a URL that is not empty. In the last case one bad name, even just the NewsFile,
// drops the whole entry from both adverts and news, which leaves the fourth entry alone.
TEST_F(FeedTest, CachedFeedsThatAreBrokenOrHostileGiveOnlyTheirSoundEntries) {
    const struct {
        const char* name;
        std::string xml;
        int adverts;
        std::size_t news;
    } cases[] = {
        {"empty file", "", 0, 0},
        {"garbage", "<<<not xml", 0, 0},
        {"no root element", "<?xml version=\"1.0\"?>", 0, 0},
        {"root without entries", feed(""), 0, 0},
        {"entries lacking AppId, File or URL",
         feed(entry(R"(File="a.png" URL="$/a")") + entry(R"(AppId="A" URL="$/a")") +
              entry(R"(AppId="A" File="a.png")") + entry(R"(AppId="A" File="a.png" URL="")")),
         0, 0},
        {"an entry without AppId may still be news", feed(entry(R"(DownloadURL="http://x")")), 0,
         1},
        {"hostile file names",
         feed(
             entry(R"(AppId="A" File="../x.png" URL="$/a" DownloadURL="http://a")") +
             entry(
                 R"(AppId="A" File="ok.png" URL="$/a" NewsFile="/etc/passwd" DownloadURL="http://a")") +
             entry(R"(AppId="A" File="Ads.xml" URL="$/a")") +
             entry(R"(AppId="A" File="ok.png" URL="$/a" DownloadURL="http://ok")")),
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCachedFeed(c.xml);
        // A new manager for each case, so that entries read in the case before cannot satisfy this
        // one's counts.
        relaunch();
        EXPECT_EQ(news().getOtherAppCount(), c.adverts);
        EXPECT_EQ(news().getNewsList().size(), c.news);
        // Even a feed that cannot be parsed must leave a picture to show, since the own image
        // stands in when there are no adverts.
        ASSERT_NE(news().GetAdSprite(), nullptr);
    }
}

// A plain name has 1 to 64 characters, no leading dot, and no separators, spaces, backslashes or
// non-ASCII bytes. The feed's own file name is refused in either case of letters, but only as the
// whole name, so "Ads.xml.png" passes. The worker's temporary files begin with a dot, so no entry
// can name one of them.
TEST_F(FeedTest, PlainFileNames) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"Advert_1.png", true},
        {"a-b.c.jpg", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {".hidden", false},
        {"Ads.xml", false},
        {"ADS.XML", false},
        {"Ads.xml.png", true},
        {"../x.png", false},
        {"a/b.png", false},
        {"/abs.png", false},
        {"a b.png", false},
        {"a\\b.png", false},
        {"na\xc3\xafve.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(QNewsManager::IsPlainFileName(c.name), c.plain) << c.name;
}

// --- the advert draw -------------------------------------------------------------------------

TEST_F(FeedTest, AdvertDrawOfAHundred) {
    // Runs through all hundred possible draws, so the counts are exact percentages and no random
    // source is involved. Index -1 stands for the game's own image.
    auto histogram = [](int count) {
        std::map<int, int> h;
        for (int u = 0; u < 100; ++u) ++h[QNewsManager::AdvertIndexForDraw(u, count)];
        return h;
    };
    // The own image gets as many draws as there are adverts, here 3. The other 97 are shared out
    // as evenly as they go, 33, 32 and 32, with the odd one falling to the first advert.
    EXPECT_EQ(histogram(3), (std::map<int, int>{{-1, 3}, {0, 33}, {1, 32}, {2, 32}}));
    EXPECT_EQ(histogram(1), (std::map<int, int>{{-1, 1}, {0, 99}}));
    // At a hundred adverts the own image's share takes up every draw and none is left for the
    // adverts; the test with thousands of entries relies on this.
    EXPECT_EQ(histogram(100), (std::map<int, int>{{-1, 100}}));
    EXPECT_EQ(histogram(0), (std::map<int, int>{{-1, 100}}));
}

// Two generators with the same seed run side by side, one inside the manager and one here. They
// stay in step only while GetAdSprite takes exactly one number from 0 to 99 per call, so a further
// draw added there would break this test.
TEST_F(FeedTest, TheAdvertShownIsTheOneTheSeededSourceDraws) {
    std::string entries;
    for (int i = 0; i < 3; ++i) {
        const std::string file = "ad" + std::to_string(i) + ".png";
        // The pictures must really exist in the cache, because a missing one is replaced by the
        // default image and the paths below would no longer match the draw.
        writeFile(cache() / file, png(16, 8, static_cast<std::uint8_t>(i * 60)));
        entries +=
            entry("AppId=\"App" + std::to_string(i) + "\" File=\"" + file + "\" URL=\"$/x\"");
    }
    writeCachedFeed(feed(entries));
    news().LoadLocalData();
    eng::Random::getInstance().seed(1234);
    eng::Random copy(1234);
    std::set<std::string> seen;
    for (int n = 0; n < 40; ++n) {
        const int k = QNewsManager::AdvertIndexForDraw(copy.nextInt(0, 99), 3);
        const fs::path expected = k < 0 ? content_ / "AdvertImage_Android.png"
                                        : cache() / ("ad" + std::to_string(k) + ".png");
        const std::string got = texturePath(news().GetAdSprite());
        EXPECT_EQ(got, expected.string());
        seen.insert(got);
    }
    // Four pictures are possible, but the own image comes up in only 3 draws of 100 and may well
    // be absent from 40, so three different ones are enough.
    EXPECT_GE(seen.size(), 3u) << "the draw should vary";
}

// The same file is used as the advert and as the news picture, since the two fall back
// differently: an advert to the game's own image, a news panel to the background template. A side
// of 2048 pixels is still accepted and 2049 is not, whichever side it is.
TEST_F(FeedTest, PicturesThatCannotBeShownGiveTheDefaultOrTheTemplate) {
    const struct {
        const char* name;
        std::string bytes;  // empty: no file
        bool shown;
    } cases[] = {
        {"missing", "", false},
        {"not a picture", "GIF89a? no, just bytes", false},
        {"damaged PNG", png(8, 8).substr(0, 40), false},
        {"too wide", png(2049, 1), false},
        {"too tall", png(1, 2049), false},
        {"largest allowed side", png(2048, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the picture written for the case before would still be there for the
        // "missing" kind of case.
        fs::remove_all(cache());
        if (!c.bytes.empty()) writeFile(cache() / "pic.png", c.bytes);
        writeCachedFeed(feed(entry(
            R"(AppId="A" File="pic.png" URL="$/x" DownloadURL="http://a" NewsFile="pic.png")")));
        relaunch();
        // Every case uses the same path, so a texture kept from an earlier case could be handed
        // out in place of the new file.
        eng::TextureCache::getInstance().removeAllTextures();
        const std::string picture = (cache() / "pic.png").string();
        eng::Random::getInstance().seed(7);
        // With one advert, 99 draws of 100 pick it. A picture that cannot be shown must give the
        // default on every draw; for one that can, either result is possible, so nothing is
        // checked here and the panel below decides.
        for (int n = 0; n < 5; ++n) {
            const std::string got = texturePath(news().GetAdSprite());
            if (!c.shown) {
                EXPECT_EQ(got, (content_ / "AdvertImage_Android.png").string());
            }
        }
        // The news panel is asked for by file name, without a draw, so its result is certain in
        // both kinds of case.
        eng::Sprite* panel = news().GetImageFileSprite("pic.png");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(texturePath(panel),
                  c.shown ? picture : (content_ / "Menu_BackgroundTemplate.png").string());
    }
    EXPECT_EQ(texturePath(news().GetImageFileSprite("../content/AdvertImage_Android.png")),
              (content_ / "Menu_BackgroundTemplate.png").string());
}

// Counts what reaches the decoder, and decodes PNGs.
class CountingDecoder : public eng::ImageDecoder {
  public:
    // The counter is held by reference and belongs to the test, so this decoder must be replaced
    // before that variable goes out of scope.
    explicit CountingDecoder(int& calls) : calls_(calls) {}
    eng::Image decode(const std::vector<std::uint8_t>& bytes, const std::string&) override {
        // Counted before decoding, so a call that fails on its data still shows that the bytes got
        // as far as the decoder.
        ++calls_;
        return eng::decodePng(bytes);
    }

  private:
    int& calls_;
};

// The size must be read from the header and checked before the decoder sees the file. The test
// therefore counts decoder calls and does not look at the picture: a sprite comes back in every
// case, whether from the file or from the template.
TEST_F(FeedTest, APictureAnnouncingALargeImageIsNeverDecoded) {
    // Built from two characters in braces, so zero bytes are kept. JPEG stores its numbers high
    // byte first, while GIF and BMP, served by the next two helpers, store them low byte first.
    auto be16 = [](int v) { return std::string{char(v >> 8), char(v & 0xFF)}; };
    auto le16 = [](int v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    // Works for negative numbers too: -3000 is 0xFFFFF448, written as 48 F4 FF FF. The top-down
    // bitmap below needs this for its height.
    auto le32 = [&](int v) { return le16(v & 0xFFFF) + le16(v >> 16 & 0xFFFF); };
    // Headers only: what a decoder would allocate for before it found the data missing.
    auto jpeg = [&](int w, int h) {
        // The explicit length 5 keeps the zero byte after "JFIF", which a plain literal would
        // lose. The announced length of 16 covers itself: 2 + 5 + 9 bytes.
        const std::string app0 =
            "\xFF\xE0" + be16(16) + std::string("JFIF\0", 5) + std::string(9, '\0');
        // Height comes before width in this segment. Its length of 17 is made up of 2 for itself,
        // 1, 2 and 2 for the sides, 1, and the last 9 bytes; it must be changed along with the
        // contents.
        return "\xFF\xD8" + app0 + "\xFF\xC0" + be16(17) + "\x08" + be16(h) + be16(w) + "\x03" +
               std::string(9, '\x01') + "\xFF\xD9";
    };
    // A GIF states a size for the whole screen and another for each image in it. Setting them
    // apart shows that a small screen does not hide a large image.
    auto gif = [&](int screen, int image) {
        return "GIF89a" + le16(screen) + le16(screen) + std::string("\0\0\0", 3) + "\x21\xF9\x04" +
               std::string(4, '\0') + '\0' + "\x2C" + le16(0) + le16(0) + le16(image) +
               le16(image) + std::string("\0\x02\x02\x4C\x01\0\x3B", 7);
    };
    // The header adds up to 54 bytes, 2 + 6 * 4 + 28, which is also the offset written into it for
    // the pixel data. No pixels follow.
    auto bmp = [&](int w, int h) {
        return "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) +
               std::string(28, '\0');
    };
    const struct {
        const char* name;
        std::string bytes;
        bool decoded;
    } cases[] = {
        {"JPEG of 30000 x 30000", jpeg(30000, 30000), false},
        {"JPEG of 2049 x 10", jpeg(2049, 10), false},
        {"JPEG of 100 x 50", jpeg(100, 50), true},
        {"GIF with a small screen and a huge image", gif(10, 30000), false},
        {"GIF of 64 x 64", gif(64, 64), true},
        {"BMP 3000 wide", bmp(3000, 10), false},
        {"BMP 3000 high, top-down", bmp(10, -3000), false},
        {"PNG of 4096 x 4096", png(4096, 4096), false},
        {"PNG of 40 x 40", png(40, 40), true},
        {"a format whose size is not read", "RIFF\x10\0\0\0WEBPVP8 " + std::string(16, '\0'),
         false},
    };
    int calls = 0;
    eng::TextureCache::getInstance().setImageDecoder(std::make_unique<CountingDecoder>(calls));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cache());
        writeFile(cache() / "pic", c.bytes);
        writeCachedFeed(feed(entry(R"(AppId="A" File="pic" URL="$/x")")));
        relaunch();
        // Each case reuses the path "pic", so the textures must go. This drops the template as
        // well, which is why it is loaded again before the count starts.
        eng::TextureCache::getInstance().removeAllTextures();
        news().GetImageFileSprite("absent");  // the template, decoded once and kept
        // Set to zero only after the template is loaded, so any call counted from here on is for
        // the case's own file.
        calls = 0;
        ASSERT_NE(news().GetImageFileSprite("pic"), nullptr);
        EXPECT_EQ(calls > 0, c.decoded);
    }
    // Takes the counting decoder out while the counter it refers to still exists.
    eng::TextureCache::getInstance().setImageDecoder(nullptr);
}

// --- the schedule ----------------------------------------------------------------------------

TEST_F(FeedTest, AnUpdateStartsOnlyWhenItIsDue) {
    FeedServer server;  // answers 404: each update that starts ends at once
    static constexpr std::int64_t now = 2'200'000'000;  // past 2038: times are 64-bit
    // An update is due once the full interval has passed, the exact hour included: 24 h starts
    // one, 23 h 59 min (86340 s of 86400) does not. A missing stamp or one in the future also
    // counts as due. With the 64-bit minimum as the stamp, a plain subtraction from now would
    // overflow, and the answer must still be due.
    const struct {
        const char* name;
        std::string rootAttrs;  // empty: no cached feed at all
        bool feedUrl;
        bool starts;
    } cases[] = {
        {"23 h 59 min of 24",
         "UpdateInterval=\"24\" LastUpdateTime=\"" + std::to_string(now - 23 * 3600 - 59 * 60) +
             "\"",
         true, false},
        {"24 h of 24",
         "UpdateInterval=\"24\" LastUpdateTime=\"" + std::to_string(now - 24 * 3600) + "\"", true,
         true},
        {"95 h of the default 96", "LastUpdateTime=\"" + std::to_string(now - 95 * 3600) + "\"",
         true, false},
        {"96 h of the default 96", "LastUpdateTime=\"" + std::to_string(now - 96 * 3600) + "\"",
         true, true},
        {"time stamp in the future",
         "UpdateInterval=\"24\" LastUpdateTime=\"" + std::to_string(now + 3600) + "\"", true, true},
        {"time stamp at the 64-bit minimum",
         "UpdateInterval=\"24\" LastUpdateTime=\"-9223372036854775808\"", true, true},
        {"no time stamp", "UpdateInterval=\"24\"", true, true},
        {"no cached feed", "", true, true},
        {"no feed configured", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cache());
        if (!c.rootAttrs.empty())
            writeCachedFeed(feed(entry(R"(AppId="A" File="a.png" URL="$/a")"), c.rootAttrs));
        relaunch();
        // Set after the relaunch, because that resets the manager and the clock with it.
        QNewsManagerTesting::setClock([] { return now; });
        news().setFeedURL(c.feedUrl ? server.url("/feed") : "");
        // One server serves all cases and its counts run on, so each case compares with the number
        // before its own start.
        const int before = server.hits("/feed");
        news().Start();
        // Only the negative can be checked at once. A worker that did start may have met its 404
        // and ended already, so a started update is told from the server's count instead.
        if (!c.starts) {
            EXPECT_FALSE(news().isBusy());
        }
        ASSERT_TRUE(QNewsManagerTesting::waitUntilIdle(20.0));
        EXPECT_EQ(server.hits("/feed") - before, c.starts ? 1 : 0);
    }
}

// The silent reply holds the first worker in its transfer, so the second and third Start meet one
// that is still running. The test ends with that worker busy; the fixture's TearDown stops it and
// waits for it.
TEST_F(FeedTest, OnlyOneWorkerRunsAtATime) {
    FeedServer server;
    Reply silent;
    silent.mode = Reply::Mode::Silent;
    server.set("/feed", silent);
    news().setFeedURL(server.url("/feed"));
    news().LoadLocalData();
    news().Start();
    news().Start();
    news().Start();
    // Waits up to 200 * 5 ms, one second, for the first request to arrive.
    for (int i = 0; i < 200 && server.hits("/feed") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Gives a second worker, if one had been started, time to reach the server and be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.hits("/feed"), 1);
    EXPECT_TRUE(news().isBusy());
}

TEST_F(FeedTest, QuittingStopsATransferThatHangsWithoutWaitingForTheServer) {
    FeedServer server;
    Reply silent;
    silent.mode = Reply::Mode::Silent;
    server.set("/feed", silent);
    writeCachedFeed(feed(entry(R"(AppId="A" File="a.png" URL="$/a")")));
    const std::string before = readFile(cachedFeed());
    news().setFeedURL(server.url("/feed"));
    news().LoadLocalData();
    news().Start();
    // The stop must hit a transfer already under way, so the test first waits until the server has
    // seen the request.
    for (int i = 0; i < 200 && server.hits("/feed") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    news().RequestStop(10.0);
    // The worker has to be gone by the time RequestStop returns, not at some moment after it.
    EXPECT_FALSE(news().isBusy());
    EXPECT_EQ(readFile(cachedFeed()), before);
}

// --- the worker --------------------------------------------------------------------------------

TEST_F(FeedTest, AnUpdateFetchesTheFeedAndTheMissingPicturesAndReplacesTheCopy) {
    FeedServer server;
    const std::string fresh = feed(
        entry(R"(AppId="RV3_ANDROID" File="own.png" URL="$/own.png")") +
            entry(
                R"(AppId="A" Id="3" File="a.png" URL="$/a.png" DownloadURL="http://a" NewsFile="an.png" NewsImage="$/an.png")") +
            entry(R"(AppId="B" Id="4" File="b.png" URL="$/b.png")") +
            entry(R"(AppId="C" Id="5" File="c.png" URL="$/c.png" DownloadURL="http://c")"),
        R"(UpdateInterval="12")");
    server.set("/feed", Reply::redirect("/real-feed"));
    server.set("/real-feed", Reply::ok(served(fresh, server)));
    for (const char* p : {"/a.png", "/an.png", "/b.png", "/c.png", "/own.png"})
        server.set(p, Reply::ok(png(20, 10)));
    // A stamp of 5 seconds after the epoch lies far more than the default 96 hours before the
    // faked clock, so this copy is due for an update.
    writeCachedFeed(feed("", R"(LastUpdateTime="5")"));
    writeFile(cache() / "b.png", png(4, 4));  // already there: kept as it is
    QNewsManagerTesting::setClock([] { return std::int64_t{1'800'000'123}; });

    ASSERT_TRUE(update(server.url("/feed")));
    EXPECT_EQ(server.hits("/own.png"), 0);
    EXPECT_EQ(server.hits("/b.png"), 0);
    // The server offers a 20 x 10 picture under this name, so the 4 x 4 one still being there
    // shows the file was not replaced.
    EXPECT_EQ(readFile(cache() / "b.png"), png(4, 4));
    for (const char* f : {"a.png", "an.png", "c.png"})
        EXPECT_EQ(readFile(cache() / f), png(20, 10)) << f;

    const std::string saved = readFile(cachedFeed());
    EXPECT_NE(saved.find("LastUpdateTime=\"1800000123\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\n    <Ad"), std::string::npos) << "indented, not compact:\n" << saved;
    std::set<std::string> names;
    for (const auto& [name, bytes] : tree(cache())) names.insert(name);
    // The exact set also rules out the own entry's picture and any temporary file left behind.
    EXPECT_EQ(names, (std::set<std::string>{"Ads.xml", "a.png", "an.png", "b.png", "c.png"}));

    // The fresh copy takes effect at the next launch, and is not due for 12 hours.
    relaunch();
    EXPECT_EQ(news().getOtherAppCount(), 3);
    // Two and not three: B has no DownloadURL and is an advert only.
    EXPECT_EQ(news().getNewsList().size(), 2u);
    EXPECT_EQ(news().getUpdateInterval(), 12);
    // The relaunch made a new manager, so the feed address and the clock have to be set again.
    news().setFeedURL(server.url("/feed"));
    QNewsManagerTesting::setClock([] { return std::int64_t{1'800'000'123 + 11 * 3600}; });
    news().Start();
    EXPECT_FALSE(news().isBusy());
}

// The body is 350 bytes, 10 pieces of text of 8 bytes and 30 of 9. Sent 37 bytes at a time it
// takes ten sends, the last of 17 bytes. Both ways of receiving, into a string and into a file,
// must join them in order.
TEST_F(FeedTest, ABodyInSeveralPiecesIsCollectedWhole) {
    FeedServer server;
    std::string body;
    for (int i = 0; i < 40; ++i) body += "piece " + std::to_string(i) + ";";
    Reply pieces = Reply::ok(body);
    pieces.mode = Reply::Mode::Pieces;
    pieces.pieceSize = 37;
    pieces.pauseMs = 15;
    server.set("/text", pieces);
    server.set("/file", pieces);
    HTTPDownloader downloader;
    EXPECT_EQ(downloader.download(server.url("/text")), body);
    EXPECT_TRUE(downloader.ok);
    downloader.downloadfile(server.url("/file"), (root_ / "out.bin").string());
    EXPECT_TRUE(downloader.ok);
    EXPECT_EQ(readFile(root_ / "out.bin"), body);
}

// Starting at /r1 takes five redirects to reach /r6 and succeeds; starting at /r0 takes six and
// fails.
TEST_F(FeedTest, AtMostFiveRedirectsAreFollowed) {
    FeedServer server;
    for (int i = 0; i < 6; ++i)
        server.set("/r" + std::to_string(i), Reply::redirect("/r" + std::to_string(i + 1)));
    server.set("/r6", Reply::ok("the end"));
    HTTPDownloader downloader;
    EXPECT_EQ(downloader.download(server.url("/r1")), "the end");
    EXPECT_TRUE(downloader.ok);
    downloader.download(server.url("/r0"));
    EXPECT_FALSE(downloader.ok);
}

// The count of received bytes belongs to the downloader and runs on from one transfer to the next.
// After the first 60 bytes only 40 of the 100 are left, so the same reply that was fine once is
// refused the second time.
TEST_F(FeedTest, TheTransfersOfOneUpdateShareOneBudget) {
    FeedServer server;
    server.set("/sixty", Reply::ok(std::string(60, 'x')));
    HTTPDownloader::Limits limits;
    limits.maxTotalBytes = 100;
    HTTPDownloader downloader;
    downloader.setLimits(limits);
    EXPECT_EQ(downloader.download(server.url("/sixty")), std::string(60, 'x'));
    EXPECT_TRUE(downloader.ok);
    downloader.downloadfile(server.url("/sixty"), (root_ / "second.bin").string());
    EXPECT_FALSE(downloader.ok) << "60 more bytes pass the 100 of the budget";
    // The part that did arrive before the limit must not stay on disk under the target name.
    EXPECT_FALSE(fs::exists(root_ / "second.bin"));
    downloader.download(server.url("/sixty"));
    EXPECT_FALSE(downloader.ok);
    EXPECT_LE(downloader.getTotalReceived(), 100u);
}

// Every case breaks the update at a different point, in the feed or in the second picture, and
// each must leave the data folder exactly as it was. The second picture is the one that fails so
// that the first has already been fetched and must be taken back.
TEST_F(FeedTest, AFailedUpdateLeavesTheCachedCopyAndWritesNothingElse) {
    const std::string good = feed(entry(R"(AppId="A" File="new1.png" URL="$/p1")") +
                                  entry(R"(AppId="B" File="new2.png" URL="$/p2")"));
    std::string oversizedFeed = "<Ads>";
    // Stops at the first entry that passes the limit. The closing tag added after it keeps the XML
    // well formed, so size is the only ground for refusing this feed.
    while (oversizedFeed.size() <= HTTPDownloader::kMaxFeedBytes)
        oversizedFeed += entry(R"(AppId="A" File="x.png" URL="$/p1")");
    oversizedFeed += "</Ads>";
    auto cut = [](std::string body, Reply::Mode mode, std::size_t at) {
        Reply r = Reply::ok(std::move(body));
        r.mode = mode;
        r.cutAt = at;
        return r;
    };
    // One byte every 100 ms is 10 bytes a second, far below the 2000 the fixture's limits ask for,
    // so the low-speed limit has to end this transfer.
    Reply drip = Reply::ok(good);
    drip.mode = Reply::Mode::Drip;
    drip.pauseMs = 100;
    Reply bigPicture = Reply::ok(std::string(HTTPDownloader::kMaxPictureBytes + 1, 'x'));
    bigPicture.announceLength = false;  // counted as it arrives

    const struct {
        const char* name;
        std::map<std::string, Reply> replies;
    } cases[] = {
        {"feed 404", {{"/feed", Reply::error(404)}}},
        {"feed 500 with a feed for a body", {{"/feed", Reply::error(500, good)}}},
        {"feed truncated", {{"/feed", cut(good, Reply::Mode::Truncate, 30)}}},
        {"feed reset", {{"/feed", cut(good, Reply::Mode::Reset, 30)}}},
        {"feed dripping", {{"/feed", drip}}},
        {"feed too large", {{"/feed", Reply::ok(oversizedFeed)}}},
        {"feed not XML", {{"/feed", Reply::ok("<Ads><Ad AppId=\"A\" File=")}}},
        {"feed without entries", {{"/feed", Reply::ok("<Ads UpdateInterval=\"1\"/>")}}},
        {"redirect to a file", {{"/feed", Reply::redirect("file://" + cachedFeed().string())}}},
        {"redirect to ftp", {{"/feed", Reply::redirect("ftp://127.0.0.1/Ads.xml")}}},
        {"six redirects",
         {{"/feed", Reply::redirect("/r1")},
          {"/r1", Reply::redirect("/r2")},
          {"/r2", Reply::redirect("/r3")},
          {"/r3", Reply::redirect("/r4")},
          {"/r4", Reply::redirect("/r5")},
          {"/r5", Reply::redirect("/r6")},
          {"/r6", Reply::ok(good)}}},
        {"picture 404",
         {{"/feed", Reply::ok(good)}, {"/p1", Reply::ok(png(5, 5))}, {"/p2", Reply::error(404)}}},
        {"picture truncated",
         {{"/feed", Reply::ok(good)},
          {"/p1", Reply::ok(png(5, 5))},
          {"/p2", cut(png(30, 30), Reply::Mode::Truncate, 20)}}},
        {"picture reset",
         {{"/feed", Reply::ok(good)},
          {"/p1", Reply::ok(png(5, 5))},
          {"/p2", cut(png(30, 30), Reply::Mode::Reset, 20)}}},
        {"picture too large",
         {{"/feed", Reply::ok(good)}, {"/p1", Reply::ok(png(5, 5))}, {"/p2", bigPicture}}},
        {"picture redirected to a file",
         {{"/feed", Reply::ok(good)},
          {"/p1", Reply::ok(png(5, 5))},
          {"/p2", Reply::redirect("file:///etc/hostname")}}},
    };
    const std::string old =
        feed(entry(R"(AppId="A" File="old.png" URL="$/old")"), R"(LastUpdateTime="100")");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole data folder goes, not just the cache, because the comparison at the end covers
        // everything in it.
        fs::remove_all(data_);
        writeCachedFeed(old);
        writeFile(cache() / "old.png", png(3, 3));
        // A server per case starts with no replies and no hits, so paths a case does not list give
        // 404 and the counts below are its own.
        FeedServer server;
        for (const auto& [path, reply] : c.replies) {
            Reply r = reply;
            // The server's port is known only now, so feeds get their address here. Pictures must
            // be left alone, as a "$" among their bytes would be replaced as well; the leading "<"
            // tells the two apart.
            if (r.body.starts_with("<")) r.body = served(r.body, server);
            server.set(path, r);
        }
        relaunch();
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(update(server.url("/feed")));
        // Fifteen seconds is under the fixture's total time-out of 20, so a slow transfer that
        // only ended at that last limit would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
        EXPECT_EQ(readFile(cachedFeed()), old);
        // Exactly one request: a failed feed is not tried again within the same update.
        EXPECT_EQ(server.hits("/feed"), 1);
        if (c.replies.count("/p2")) {
            EXPECT_EQ(server.hits("/p2"), 1) << "the feed itself was good";
        }
        // Just what was there: no partial files, and not the first picture either, as
        // pictures stay only for a feed that was accepted.
        auto files = tree(data_);
        // The settings file is written by the game's settings store and has nothing to do with the
        // feed.
        files.erase("settings.txt");
        EXPECT_EQ(files, (std::map<std::string, std::string>{{"Ads/Ads.xml", old},
                                                             {"Ads/old.png", png(3, 3)}}));
    }
}

// Each bad name is tried twice, once as File and once as NewsFile beside a good File. Neither
// entry may cause a request, so a bad news name costs the entry its good picture too. A single
// sound entry at the end shows that the rest of the feed is still used.
TEST_F(FeedTest, HostileFileNamesAreSkippedAndNothingIsWrittenOutsideTheCache) {
    FeedServer server;
    const std::string hostile[] = {
        "../../escape.png", "/tmp/rv-feed-absolute.png", ".hidden",        "Ads.xml",
        "sub/dir.png",      std::string(65, 'n'),        "with space.png", ".."};
    std::string entries;
    int i = 0;
    for (const auto& name : hostile) {
        const std::string url = "/h" + std::to_string(i++);
        server.set(url, Reply::ok(png(2, 2)));
        entries += entry("AppId=\"H\" File=\"" + name + "\" URL=\"$" + url + "\"");
        // The counter has already moved on, so the first name pairs fine1.png with /h0. The good
        // name is different for each entry, while both entries of a pair share one address.
        entries += entry("AppId=\"H\" File=\"fine" + std::to_string(i) + ".png\" URL=\"$" + url +
                         "\" NewsFile=\"" + name + "\" NewsImage=\"$" + url + "\"");
    }
    entries += entry(R"(AppId="G" File="good.png" URL="$/good")");
    server.set("/good", Reply::ok(png(6, 6)));
    server.set("/feed", Reply::ok(served(feed(entries), server)));
    const auto rootBefore = tree(root_);

    ASSERT_TRUE(update(server.url("/feed")));
    for (int n = 0; n < i; ++n) EXPECT_EQ(server.hits("/h" + std::to_string(n)), 0);
    EXPECT_EQ(server.hits("/good"), 1);
    // This path lies outside the test's root folder, where the comparison of the two trees below
    // would not see it.
    EXPECT_FALSE(fs::exists("/tmp/rv-feed-absolute.png"));
    auto after = tree(root_);
    std::set<std::string> added;
    for (const auto& [name, bytes] : after)
        if (!rootBefore.count(name)) added.insert(name);
    added.erase("data/settings.txt");
    EXPECT_EQ(added, (std::set<std::string>{"data/Ads/Ads.xml", "data/Ads/good.png"}));
    relaunch();
    EXPECT_EQ(news().getOtherAppCount(), 1);
}

TEST_F(FeedTest, AFeedOfThousandsOfEntriesIsReadUpToItsLimit) {
    FeedServer server;
    std::string entries;
    for (int i = 0; i < 2000; ++i)
        entries += "<Ad AppId=\"X\" Id=\"" + std::to_string(i) + "\" File=\"p" + std::to_string(i) +
                   ".png\" URL=\"$/p\" DownloadURL=\"http://x/" + std::to_string(i) + "\"/>";
    // The feed must stay within the byte limit, otherwise it would be refused for its size and the
    // limit on entries would not be tested.
    ASSERT_LE(served(feed(entries), server).size(), HTTPDownloader::kMaxFeedBytes);
    server.set("/feed", Reply::ok(served(feed(entries), server)));
    // All entries share one picture address but have different file names, so the hits on it equal
    // the number of pictures fetched.
    server.set("/p", Reply::ok(png(2, 2)));
    ASSERT_TRUE(update(server.url("/feed")));
    EXPECT_EQ(server.hits("/p"), QNewsManager::kMaxEntries);
    // One more than the entries, for the feed's own copy.
    EXPECT_EQ(tree(cache()).size(), static_cast<std::size_t>(QNewsManager::kMaxEntries) + 1);
    relaunch();
    // The limit must stay at a hundred or more for the last loop of this test: with fewer adverts
    // some draws would fall on them.
    EXPECT_EQ(news().getOtherAppCount(), QNewsManager::kMaxEntries);
    EXPECT_EQ(news().getNewsList().size(), static_cast<std::size_t>(QNewsManager::kMaxEntries));
    // With a hundred adverts or more the draw always falls on the game's own image.
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(texturePath(news().GetAdSprite()),
                  (content_ / "AdvertImage_Android.png").string());
}

TEST_F(FeedTest, APictureThatCannotBeCreatedEndsTheUpdate) {
    FeedServer server;
    server.set("/feed", Reply::ok(served(feed(entry(R"(AppId="A" File="p1.png" URL="$/p1")") +
                                              entry(R"(AppId="B" File="p2.png" URL="$/p2")")),
                                         server)));
    server.set("/p1", Reply::ok(png(2, 2)));
    server.set("/p2", Reply::ok(png(2, 2)));
    const std::string old = feed(entry(R"(AppId="A" File="old.png" URL="$/old")"));
    writeCachedFeed(old);
    // A folder in the way makes creating the file fail for every user, even one whom file
    // permissions would not stop.
    fs::create_directories(cache() / ".p1.png.part");  // where the download would go
    ASSERT_TRUE(update(server.url("/feed")));
    // No request at all, so the file is opened before the transfer starts. The second picture is
    // not asked for either: one file that cannot be created ends the whole update.
    EXPECT_EQ(server.hits("/p1"), 0);
    EXPECT_EQ(server.hits("/p2"), 0);
    EXPECT_EQ(readFile(cachedFeed()), old);
    EXPECT_FALSE(fs::exists(cache() / "p1.png"));
}

TEST_F(FeedTest, LinksInTheCacheFolderAreNeverWrittenThrough) {
    FeedServer server;
    server.set("/feed", Reply::ok(served(feed(entry(R"(AppId="A" File="p1.png" URL="$/p1")") +
                                              entry(R"(AppId="B" File="p2.png" URL="$/p2")")),
                                         server)));
    server.set("/p1", Reply::ok(png(2, 2)));
    server.set("/p2", Reply::ok(png(3, 3)));
    // Links where the pictures' and the copy's temporary files go, and a dangling one where
    // a picture goes, all pointing out of the cache folder.
    const fs::path outside = root_ / "outside";
    writeFile(outside / "kept.txt", "keep me");
    fs::create_directories(cache());
    fs::create_symlink(outside / "kept.txt", cache() / ".p1.png.part");
    fs::create_symlink(outside / "kept.txt", cache() / ".Ads.xml.tmp");
    // The target does not exist, so a check that follows links would call the picture missing, and
    // a plain write would then create new.png outside the cache.
    fs::create_symlink(outside / "new.png", cache() / "p2.png");

    ASSERT_TRUE(update(server.url("/feed")));
    // The exact tree shows both that kept.txt was not overwritten and that new.png was not
    // created.
    EXPECT_EQ(tree(outside), (std::map<std::string, std::string>{{"kept.txt", "keep me"}}));
    EXPECT_EQ(readFile(cache() / "p1.png"), png(2, 2));
    EXPECT_FALSE(fs::is_symlink(cache() / "p2.png"));
    EXPECT_EQ(readFile(cache() / "p2.png"), png(3, 3));
    // The new feed was saved although its temporary name was taken by a link, so the link was
    // removed and not treated as a failure.
    EXPECT_NE(readFile(cachedFeed()).find("p2.png"), std::string::npos);
}

// --- the cache's bounds ------------------------------------------------------------------------

// prefix followed by the number.
std::string numbered(const char* prefix, int n) {
    std::string out = prefix;
    out += std::to_string(n);
    return out;
}

std::uintmax_t folderBytes(const fs::path& folder) {
    // Counts the bytes of file contents only; folders themselves add nothing.
    std::uintmax_t total = 0;
    for (const auto& [name, bytes] : tree(folder)) total += bytes.size();
    return total;
}

TEST_F(FeedTest, FiveLaunchesAgainstAFeedThatRenamesItsPicturesStayWithinTheBudget) {
    // Each launch the server names four new 1 MiB pictures; in the hostile case a fifth
    // entry is one byte over the picture cap, so no update is ever accepted.
    for (const bool oversize : {false, true}) {
        SCOPED_TRACE(oversize ? "with an oversize picture" : "all pictures fine");
        fs::remove_all(data_);
        FeedServer server;
        // The clock functions capture this variable by reference, so moving it on at the end of a
        // launch is seen by the manager at once. It must outlive them within the loop.
        std::int64_t clock = 1'800'000'000;
        QNewsManagerTesting::setClock([&] { return clock; });
        std::set<std::string> previous;
        for (int launch = 1; launch <= 5; ++launch) {
            SCOPED_TRACE("launch " + std::to_string(launch));
            std::string entries;
            std::set<std::string> named;
            for (int i = 0; i < 4; ++i) {
                // Launch 2 names L2_0 to L2_3, so no picture is ever shared between two launches
                // and each update has to fetch all four.
                const std::string name = numbered("L", launch) + numbered("_", i);
                // Runs of one letter are enough: the worker stores what it receives without
                // checking that it is a picture.
                server.set("/" + name, Reply::ok(std::string(1u << 20, char('a' + i))));
                entries += entry(numbered("AppId=\"A", i) + "\" File=\"" + name +
                                 ".png\" URL=\"$/" + name + "\"");
                named.insert(name + ".png");
            }
            if (oversize) {
                server.set("/huge",
                           Reply::ok(std::string(HTTPDownloader::kMaxPictureBytes + 1, 'z')));
                entries += entry(R"(AppId="Z" File="huge.png" URL="$/huge")");
            }
            server.set("/feed", Reply::ok(served(feed(entries, R"(UpdateInterval="1")"), server)));
            relaunch();
            // The relaunch put the real clock back along with the rest of the manager.
            QNewsManagerTesting::setClock([&] { return clock; });
            ASSERT_TRUE(update(server.url("/feed")));
            // Two hours pass the one-hour interval in the feed, so each launch really runs an
            // update.
            clock += 2 * 3600;  // due again at the next launch

            EXPECT_LE(folderBytes(cache()), QNewsManager::kCacheBudgetBytes);
            std::set<std::string> files;
            for (const auto& [name, bytes] : tree(cache())) files.insert(name);
            std::set<std::string> expected;
            if (!oversize) {
                // This feed's pictures and those the launch's own feed named, no others.
                expected = named;
                // The running launch still shows the pictures of the feed it loaded at its start,
                // so these may not go yet. After launch 3 the cache holds L3 and L2 pictures, and
                // those of L1 are gone.
                expected.insert(previous.begin(), previous.end());
                expected.insert("Ads.xml");
                previous = named;
            }
            // In the oversize case the expected set stays empty: the four good pictures are taken
            // back each time and no copy of the feed is ever written.
            EXPECT_EQ(files, expected);
        }
    }
}

TEST_F(FeedTest, AnUpdateThatWouldPassTheBudgetIsNotAccepted) {
    // Five pictures just under the picture cap: each is allowed, together they pass the
    // cache's budget. The update stops there and what it brought goes again.
    FeedServer server;
    const std::size_t size = HTTPDownloader::kMaxPictureBytes - 1024;
    // Guards the test against a change of the two constants: if five such pictures fitted the
    // budget, the update would rightly succeed.
    ASSERT_GT(5 * size, QNewsManager::kCacheBudgetBytes);
    std::string entries;
    for (int i = 0; i < 5; ++i) {
        server.set(numbered("/p", i), Reply::ok(std::string(size, 'p')));
        entries += entry(numbered("AppId=\"A", i) + numbered("\" File=\"p", i) +
                         numbered(".png\" URL=\"$/p", i) + "\"");
    }
    server.set("/feed", Reply::ok(served(feed(entries), server)));
    const std::string old = feed(entry(R"(AppId="A" File="old.png" URL="$/old")"));
    writeCachedFeed(old);
    writeFile(cache() / "old.png", png(3, 3));
    ASSERT_TRUE(update(server.url("/feed")));
    // The old copy and its picture stay, although removing them might have made room for some of
    // the new ones.
    EXPECT_EQ(tree(cache()),
              (std::map<std::string, std::string>{{"Ads.xml", old}, {"old.png", png(3, 3)}}));
}

TEST_F(FeedTest, ACacheFoundPastItsBudgetIsEmptiedAtLaunch) {
    writeCachedFeed(
        feed(entry(R"(AppId="A" Id="1" File="a.png" URL="$/a" DownloadURL="http://a")")));
    writeFile(cache() / "a.png", png(4, 4));
    // This file alone fills the budget exactly, so the small feed and picture beside it push the
    // cache past it.
    writeFile(cache() / "left-by-an-older-version.png",
              std::string(QNewsManager::kCacheBudgetBytes, 'o'));
    relaunch();
    // Everything goes, including the feed and the picture it names, which were sound in
    // themselves. That is why there are no adverts or news until an update brings them again.
    EXPECT_TRUE(tree(cache()).empty());
    EXPECT_EQ(news().getOtherAppCount(), 0);
    EXPECT_TRUE(news().getNewsList().empty());
    EXPECT_TRUE(fs::is_directory(cache())) << "deleting the cache is always safe";
}

TEST_F(FeedTest, ACacheFolderThatIsALinkIsReplacedNotFollowed) {
    // "Ads" planted as a link to a folder elsewhere, and as a link to a file: the feed's
    // files never land at the target, which stays as it was.
    const fs::path outside = root_ / "outside";
    writeFile(outside / "kept.txt", "keep me");
    for (const fs::path& target : {outside, outside / "kept.txt"}) {
        SCOPED_TRACE(target.string());
        // Removes a link itself and not what it points to, so the outside folder survives. In the
        // second round it clears the real folder the first one left.
        fs::remove_all(cache());
        fs::create_symlink(target, cache());
        FeedServer server;
        server.set("/feed",
                   Reply::ok(served(feed(entry(R"(AppId="A" File="p1.png" URL="$/p1")")), server)));
        server.set("/p1", Reply::ok(png(2, 2)));
        relaunch();
        ASSERT_TRUE(update(server.url("/feed")));
        // Reading and updating are both done by now, so this covers the clean-up at launch as well
        // as the worker's writes: neither may touch the link's target.
        EXPECT_EQ(tree(outside), (std::map<std::string, std::string>{{"kept.txt", "keep me"}}));
        EXPECT_FALSE(fs::is_symlink(cache()));
        // The picture sits in a real folder made in place of the link, so the update still works
        // in full.
        EXPECT_EQ(readFile(cache() / "p1.png"), png(2, 2));
    }
}

}  // namespace
}  // namespace feed_test
