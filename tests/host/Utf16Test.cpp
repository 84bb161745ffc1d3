/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions. Well-formed text must come
 * back unchanged, including the values at the edges of each encoded length and an embedded NUL.
 * Ill-formed input never fails: its broken parts turn into U+FFFD while the good text around them
 * is kept.
 */
#include <gtest/gtest.h>

#include "host/Utf16.h"

namespace {

using namespace std::string_literals;

TEST(Utf16, WellFormedTextRoundTrips) {
    struct Case {
        // Strings with a length rather than char pointers, so the case with a NUL in the middle is
        // compared whole.
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"Ball", u"Ball"},
        {"a\0b"s, u"a\0b"s},
        {"\x7F", u"\x7F"},
        {"Grüße", u"Grüße"},          // two-byte forms
        {"\xDF\xBF", u"\u07FF"},      // largest two-byte
        {"\xE0\xA0\x80", u"\u0800"},  // smallest three-byte
        {"日本語", u"日本語"},
        {"\xEF\xBF\xBD\xEF\xBF\xBF", u"\uFFFD\uFFFF"},
        {"😀", u"\U0001F600"},                 // surrogate pair
        {"\xF0\x90\x80\x80", u"\U00010000"},  // smallest four-byte
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},  // largest code point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(host::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(host::utf16ToUtf8(c.utf16), c.utf8);
    }
}

// A broken sequence is replaced up to where it stops being a possible start. E6 97 could still
// have become a character, so it gives one mark; in E0 80 AF the 80 may not follow E0, so all
// three bytes get their own.
TEST(Utf16, EachIllFormedPartBecomesOneReplacement) {
    struct Case {
        const char* why;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"two stray continuations", "\x80\xBF", u"\uFFFD\uFFFD"},
        {"overlong NUL (modified UTF-8)", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate (CESU-8)", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead byte F5", "\xF5\x80", u"\uFFFD\uFFFD"},
        {"truncated at the end", "ok\xE6\x97", u"ok\uFFFD"},
        {"truncated before ASCII", "\xF0\x9F\x98z", u"\uFFFDz"},
        {"truncated before a new lead", "\xE6\xC3\xA4", u"\uFFFDä"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Checked in one direction only, since the original bytes cannot be recovered from U+FFFD.
        EXPECT_EQ(host::utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacements) {
    // D83D is followed by a letter, DE00 has no high half before it, and D800 ends the text. DE00
    // and D800 stand side by side but in the wrong order, so they are no pair and give two marks.
    const std::u16string lone = {u'a', char16_t(0xD83D), u'b', char16_t(0xDE00), char16_t(0xD800)};
    // The literal is split before b because b is a hex digit and would be read as part of the \xBD
    // escape.
    EXPECT_EQ(host::utf16ToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
