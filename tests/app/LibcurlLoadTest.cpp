// libcurl is loaded when a feed is first fetched, not linked: a machine without it (or with
// a library of that name that is not libcurl) fetches nothing, says why to the developer
// sink, and does not crash.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HTTPDownloader.h"
#include "engine/Log.h"

namespace {

struct LoadCase {
    const char* label;
    std::vector<const char*> names;
    bool loads;
    std::vector<std::string> warned;  // what the one warning must name; empty: no warning
};

class LibcurlLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LibcurlLoad, LoadsTheFirstLibcurlOrWarnsWhyNone) {
    const LoadCase& c = GetParam();
    std::vector<std::string> lines;
    eng::WarnSink previous =
        eng::setWarnSink([&](const std::string& line) { lines.push_back(line); });
    const bool loads = HTTPDownloader::LoadsLibcurlFrom(c.names);
    eng::setWarnSink(std::move(previous));

    EXPECT_EQ(loads, c.loads);
    if (c.warned.empty()) {
        EXPECT_TRUE(lines.empty()) << lines.front();
        return;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("libcurl could not be loaded"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("news feed is not fetched"), std::string::npos) << lines[0];
    for (const std::string& part : c.warned)
        EXPECT_NE(lines[0].find(part), std::string::npos) << part << " in " << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibcurlLoad,
    ::testing::Values(
        LoadCase{"Absent", {"librvabsent-curl.so.4"}, false, {"librvabsent-curl.so.4"}},
        // zlib is there on every machine the game runs on, and has none of libcurl's calls.
        LoadCase{"NotLibcurl", {"libz.so.1"}, false, {"libz.so.1 has no curl_global_init"}},
        LoadCase{"BothSaid",
                 {"librvabsent-curl.so.4", "libz.so.1"},
                 false,
                 {"librvabsent-curl.so.4", "libz.so.1 has no"}},
        LoadCase{"AbsentThenInstalled", {"librvabsent-curl.so.4", "libcurl.so.4"}, true, {}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

}  // namespace
