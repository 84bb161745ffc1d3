/*
 * Checks the plist parser and the Value types it yields, from XML text down to single leaves. The
 * parser tests turn text into a root Value, walk it through asDict and asArray, and compare leaves
 * by equality. Broken input is expected back as a null Value or a container holding what could be
 * read, so those checks look at type and size rather than for an error. The Value tests then cover
 * reads across types, deep copies, moves, and maps that keep insertion order. Each test builds its
 * own values and shares no state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/Plist.h"
#include "engine/Value.h"

namespace {

using eng::Value;
using eng::ValueMap;
using Type = eng::Value::Type;

// The zeta text has outer spaces and an entity, so it must come back untrimmed but decoded. The
// base64 is split over indented lines, so there the whitespace has to be skipped.
TEST(Plist, ReadsEveryValueTypeAndKeepsKeyOrder) {
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>zeta</key><string>  two words &amp; more </string>
    <key>alpha</key><integer>-42</integer>
    <key>big</key><integer>9007199254740993</integer>
    <key>pi</key><real>3.25</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>blob</key><data>
        TWFu
        TQ==
    </data>
    <key>when</key><date>2014-03-01T12:00:00Z</date>
    <key>empty</key><string></string>
    <key>list</key>
    <array>
        <integer>1</integer>
        <dict><key>inner</key><string>x</string></dict>
        <array/>
        <mystery>?</mystery>
    </array>
</dict>
</plist>)";
    Value root = eng::parsePlist(text);
    ASSERT_EQ(root.getType(), Type::Dict);
    // This refers into root, so root has to stay alive and unchanged while the checks below read
    // from it.
    const ValueMap& d = root.asDict();

    // Document order is expected, not sorted order: a sorted map would put alpha before zeta.
    std::vector<std::string> keys;
    for (const auto& [k, v] : d) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "big", "pi", "yes", "no", "blob",
                                              "when", "empty", "list"}));

    EXPECT_EQ(d.at("zeta"), Value("  two words & more "));
    EXPECT_EQ(d.at("alpha"), Value(-42));
    // The value is 2^53 + 1, which a double cannot hold; a detour through one would give
    // 9007199254740992.
    EXPECT_EQ(d.at("big").asInt64(), 9007199254740993LL);  // not squeezed through a double
    EXPECT_EQ(d.at("pi"), Value(3.25));
    EXPECT_EQ(d.at("yes"), Value(true));
    EXPECT_EQ(d.at("no"), Value(false));
    // TWFu decodes to the three bytes of "Man", and TQ== to the single byte M, which makes four
    // bytes in all.
    EXPECT_EQ(d.at("blob").asData(), (eng::ValueData{'M', 'a', 'n', 'M'}));
    EXPECT_EQ(d.at("when"), Value::date("2014-03-01T12:00:00Z"));
    EXPECT_EQ(d.at("empty"), Value(""));

    const eng::ValueVector& list = d.at("list").asArray();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], Value(1));
    EXPECT_EQ(list[1].asDict().at("inner"), Value("x"));
    EXPECT_EQ(list[2].getType(), Type::Array);
    // The unknown element still takes its slot as a null, so the list has four entries and later
    // elements would not shift forward.
    EXPECT_TRUE(list[3].isNull());

    // Unlike std::map, at() gives a null value for a missing key instead of throwing; find() gives
    // a null pointer.
    EXPECT_TRUE(d.at("absent").isNull());
    EXPECT_EQ(d.find("absent"), nullptr);
}

TEST(Plist, MalformedOrOddlyShapedDocumentsNeverCrash) {
    struct Case {
        const char* name;
        std::string text;
        Type type;
        std::size_t size;  // entries of the root dict or array
    };
    // The 150 arrays are properly closed, so only their depth can be the reason for the null
    // result.
    std::string deep;
    for (int i = 0; i < 150; ++i) deep += "<array>";
    for (int i = 0; i < 150; ++i) deep += "</array>";
    // The checks after the loop pick cases by position (8, 10 and 11), so a new case belongs at
    // the end, or those numbers must change too.
    const Case cases[] = {
        {"empty text", "", Type::Null, 0},
        {"not xml", "frames = {}", Type::Null, 0},
        {"unclosed", "<plist><dict><key>a</key><string>b</string>", Type::Null, 0},
        {"mismatched", "<plist><dict></array></plist>", Type::Null, 0},
        {"empty plist", "<plist/>", Type::Null, 0},
        {"too deep", "<plist>" + deep + "</plist>", Type::Null, 0},
        {"bare root value", "<array><true/><false/></array>", Type::Array, 2},
        {"dangling key", "<plist><dict><key>a</key><integer>1</integer><key>b</key></dict></plist>",
         Type::Dict, 1},
        {"key after key",
         "<plist><dict><key>a</key><key>b</key><integer>2</integer></dict></plist>", Type::Dict, 1},
        {"value without key",
         "<plist><dict><string>x</string><key>c</key><integer>3</integer></dict></plist>",
         Type::Dict, 1},
        {"repeated key keeps first place",
         "<plist><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
         "<key>a</key><integer>3</integer></dict></plist>",
         Type::Dict, 2},
        {"junk numbers", "<plist><array><integer>x1</integer><real>--</real></array></plist>",
         Type::Array, 2},
        {"bad base64", "<plist><data>TW!!</data></plist>", Type::Data, 0},
    };
    for (const Case& c : cases) {
        Value v = eng::parsePlist(c.text);
        EXPECT_EQ(v.getType(), c.type) << c.name;
        // Null and Data roots also go through asArray, which gives an empty array for a value of
        // another type, hence their expected size of 0.
        std::size_t size = v.getType() == Type::Dict ? v.asDict().size() : v.asArray().size();
        EXPECT_EQ(size, c.size) << c.name;
    }
    // Key a is followed by another key and is dropped; the 2 belongs to b, which is the single
    // entry.
    Value later = eng::parsePlist(cases[8].text);
    EXPECT_EQ(later.asDict().at("b"), Value(2));
    // The last value wins but the first position stays: a is still the first of two entries and
    // now holds 3.
    Value repeated = eng::parsePlist(cases[10].text);
    EXPECT_EQ(repeated.asDict().begin()->second, Value(3));
    Value junk = eng::parsePlist(cases[11].text);
    EXPECT_EQ(junk.asArray()[0], Value(0));
    EXPECT_EQ(junk.asArray()[1], Value(0.0));
    EXPECT_TRUE(eng::parsePlistFile("no/such/file.plist").isNull());
}

// Each row holds one value and the result of all four reads of it. Doubles are cut toward zero
// (-2.9 gives -2) and saturate when out of range (1e30 gives the largest int64). Strings are read
// as bool by their wording, not their number: " 42 " is false though it reads as 42, while "YES"
// is true though it reads as 0.
TEST(Value, ReadsConvertBetweenTypesWhereNatural) {
    struct Case {
        Value v;
        bool b;
        std::int64_t i;
        double d;
        std::string s;
    };
    const std::int64_t maxI = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(0), false, 0, 0.0, "0"},
        {Value(-7), true, -7, -7.0, "-7"},
        {Value(2.9), true, 2, 2.9, "2.9"},
        {Value(-2.9), true, -2, -2.9, "-2.9"},
        {Value(1e30), true, maxI, 1e30, "1e+30"},
        {Value(" 42 "), false, 42, 42.0, " 42 "},
        {Value("+3.75"), false, 3, 3.75, "+3.75"},
        {Value("YES"), true, 0, 0.0, "YES"},
        {Value("1"), true, 1, 1.0, "1"},
        {Value("no"), false, 0, 0.0, "no"},
        {Value("abc"), false, 0, 0.0, "abc"},
        {Value::date("2014-03-01"), false, 0, 0.0, "2014-03-01"},
        {Value(eng::ValueData{1, 2}), false, 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        // The type number is needed to tell rows apart, since both the null and the data value
        // read as an empty string.
        std::string what = c.v.asString() + " (type " + std::to_string(int(c.v.getType())) + ")";
        EXPECT_EQ(c.v.asBool(), c.b) << what;
        EXPECT_EQ(c.v.asInt64(), c.i) << what;
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d) << what;
        EXPECT_EQ(c.v.asString(), c.s);
    }
    // 2^40 is too large for an int and must clamp; keeping just the low 32 bits would give 0.
    EXPECT_EQ(Value(std::int64_t{1} << 40).asInt(), std::numeric_limits<int>::max());
    EXPECT_TRUE(Value(5).asArray().empty());
    EXPECT_TRUE(Value("x").asDict().empty());
}

TEST(Value, CopiesAreDeepAndMapsEditInPlace) {
    ValueMap inner{{"n", Value(1)}};
    Value original(ValueMap{{"first", Value(inner)}, {"second", Value(eng::ValueVector{1, 2})}});
    Value copy = original;
    // The edit reaches two levels down, so a copy that shared its inner dict would show 99 in the
    // original as well.
    copy.asDict()["first"].asDict()["n"] = 99;
    copy.asDict()["second"].asArray().push_back(3);
    EXPECT_EQ(original.asDict().at("first").asDict().at("n"), Value(1));
    EXPECT_EQ(original.asDict().at("second").asArray().size(), 2u);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());   // NOLINT(bugprone-use-after-move): a moved-from value is null
    copy.asArray().push_back(1);  // and usable again

    ValueMap m;
    m.set("a", 1);
    m.set("b", 2);
    m.set("c", 3);
    m.set("a", 10);  // replaced where it stands
    // Erasing b moves c from position 2 to 1, and d then lands at position 2. The second erase
    // finds nothing and reports false.
    EXPECT_TRUE(m.erase("b"));
    EXPECT_FALSE(m.erase("b"));
    m.set("d", 4);
    std::vector<std::pair<std::string, std::int64_t>> seen;
    for (const auto& [k, v] : m) seen.emplace_back(k, v.asInt64());
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::string, std::int64_t>>{{"a", 10}, {"c", 3}, {"d", 4}}));
    EXPECT_EQ(m.at("c"), Value(3));  // the index still points right after the erase
    EXPECT_EQ(m.at("d"), Value(4));
}

}  // namespace
