// The real program with a feed configured at run time: the first launch fetches the feed and
// its picture into the save folder's "Ads", the next one shows that picture as its advert.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FeedServer.h"
#include "engine/ImageCodec.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using feed_test::FeedServer;
using feed_test::Reply;

int runProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    support::ProgramLaunch launch{args, support::kProgramEnvironment, extraEnv, "", ""};
    launch.dropEnv.push_back("ROLLVEX_FEED_URL=");
    return support::runProgram(ROLLVEX3_PROGRAM, launch);
}

// A w x h picture of one colour, as PNG bytes.
std::string solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    const auto bytes = eng::encodePng(img);
    return std::string(bytes.begin(), bytes.end());
}

TEST(ProgramFeed, TheFirstLaunchFetchesTheFeedAndTheNextShowsItsAdvert) {
    support::TempDir dir;
    const fs::path data = fs::path(dir.path()) / "data";
    FeedServer server;
    // A 1280 x 720 window is HD: the game asks for the 960x640 feed.
    server.set(
        "/AdManager/AD_ANDROID_960x640.xml",
        Reply::ok("<Ads UpdateInterval=\"24\">\n  <Ad AppId=\"Other\" Id=\"1\" File=\"ad.png\" "
                  "URL=\"" +
                  server.url("/ad.png") + "\"/>\n</Ads>\n"));
    server.set("/ad.png", Reply::ok(solid(960, 640, 250, 0, 250)));
    const std::vector<std::string> env = {"ROLLVEX_DATA_DIR=" + data.string(),
                                          "ROLLVEX_FEED_URL=" + server.base(), "no_proxy=*",
                                          "NO_PROXY=*"};
    // The update runs beside the game; a headless run may end before it has: launch again,
    // as a player would, until it is through (each launch finds it still due).
    for (int launch = 0; launch < 5 && !fs::exists(data / "Ads" / "Ads.xml"); ++launch)
        ASSERT_EQ(runProgram({"--headless", "--window", "1280x720", "--frames", "120"}, env), 0);
    ASSERT_TRUE(fs::exists(data / "Ads" / "Ads.xml"));
    EXPECT_TRUE(fs::exists(data / "Ads" / "ad.png"));
    const int feeds = server.hits("/AdManager/AD_ANDROID_960x640.xml");

    // One advert: a draw of 1 to 99 shows it, 0 the game's own picture; seed 1 draws 1 or more.
    const std::string shot = dir.file("advert.png");
    ASSERT_EQ(runProgram({"--headless", "--window", "1280x720", "--frames", "90", "--seed", "1",
                          "--screenshot", shot},
                         env),
              0);
    EXPECT_EQ(server.hits("/AdManager/AD_ANDROID_960x640.xml"), feeds) << "not due again";
    const std::string bytes = support::readFile(shot);
    const eng::Image image = eng::decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(image.width, 1280);
    const std::uint8_t* centre = &image.rgba[(static_cast<std::size_t>(360) * 1280 + 640) * 4];
    EXPECT_NEAR(centre[0], 250, 8);
    EXPECT_NEAR(centre[1], 0, 8);
    EXPECT_NEAR(centre[2], 250, 8);
}

}  // namespace
