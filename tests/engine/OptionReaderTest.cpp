// The shared command-line walk: which argument is a name and which its value, and what is
// left for the next reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/OptionReader.h"

namespace {

using Args = std::vector<std::string>;

struct WalkCase {
    const char* what;
    Args args;
    Args taken;  // "name=value" for each option of ours read, "name!" when its value is missing
    Args rest;
};

// Reads --theme and --ball (each with a value) and keeps everything else.
void walk(const WalkCase& c) {
    SCOPED_TRACE(c.what);
    eng::OptionReader reader(c.args);
    Args taken;
    while (reader.next()) {
        if (reader.name() != "--theme" && reader.name() != "--ball") {
            reader.keep();
            continue;
        }
        std::string v;
        taken.push_back(reader.value(v) ? reader.name() + "=" + v : reader.name() + "!");
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(reader.rest(), c.rest);
}

TEST(OptionReader, TakesItsOwnOptionsWithTheirValuesAndKeepsTheRestInOrder) {
    const WalkCase cases[] = {
        {"value as the next argument",
         {"--theme", "Retro", "--frames", "9"},
         {"--theme=Retro"},
         {"--frames", "9"}},
        {"value after '=', which may hold '='",
         {"--headless", "--theme=a=b"},
         {"--theme=a=b"},
         {"--headless"}},
        {"an empty value after '='", {"--ball="}, {"--ball="}, {}},
        // A kept option's value is looked at on its own: here it is no option of ours.
        {"kept options keep their values",
         {"--seed", "3", "--ball", "2", "x"},
         {"--ball=2"},
         {"--seed", "3", "x"}},
        {"the next argument is the value whatever it looks like",
         {"--theme", "--ball", "4"},
         {"--theme=--ball"},
         {"4"}},
        {"no value at the end", {"--frames", "1", "--ball"}, {"--ball!"}, {"--frames", "1"}},
        // Only a "--" argument is split at '=': "-b=1" is a word as a whole.
        {"single dash is not split", {"-h", "-b=1", "--ball=1"}, {"--ball=1"}, {"-h", "-b=1"}},
        {"kept arguments with '=' stay whole",
         {"--window=10x10", "--theme=Doodle"},
         {"--theme=Doodle"},
         {"--window=10x10"}},
        {"nothing", {}, {}, {}},
    };
    for (const WalkCase& c : cases) walk(c);
}

TEST(OptionReader, NamesTheArgumentAsGivenAndTellsAnInlineValue) {
    eng::OptionReader reader({"--stats=yes", "--stats"});
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.name(), "--stats");
    EXPECT_EQ(reader.argument(), "--stats=yes");
    EXPECT_TRUE(reader.hasInlineValue());
    ASSERT_TRUE(reader.next());
    EXPECT_FALSE(reader.hasInlineValue());
    EXPECT_FALSE(reader.next());
}

TEST(OptionReader, WholeNumbersAreAllOfTheText) {
    int n = -1;
    EXPECT_TRUE(eng::readWholeNumber("208", n));
    EXPECT_EQ(n, 208);
    EXPECT_TRUE(eng::readWholeNumber("-4", n));
    EXPECT_EQ(n, -4);
    for (const char* bad : {"", " 1", "1 ", "1x", "x1", "+1", "99999999999"})
        EXPECT_FALSE(eng::readWholeNumber(bad, n)) << "'" << bad << "'";
    std::uint64_t u = 0;
    EXPECT_FALSE(eng::readWholeNumber("-1", u));
    EXPECT_TRUE(eng::readWholeNumber("18446744073709551615", u));
    EXPECT_EQ(u, UINT64_MAX);
}

}  // namespace
