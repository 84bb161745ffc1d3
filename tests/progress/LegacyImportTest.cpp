/*
 * Checks the one-time import of an old XML property list into the settings store. Each test writes
 * a legacy file, calls relaunch, which performs the import, and then looks at the store, the
 * settings file on disk and the loaded record. The SaveUpdated key is the mark that steers it:
 * once set, whether the file was imported or refused, later launches ignore the legacy file, while
 * an absent file leaves it unset. The record takes its values from the imported keys only if a
 * SettingsVersion came along with them.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ProgressFixture.h"

namespace progress_test {
namespace {

// The body goes in unescaped, so callers write entities such as &amp; themselves and can pass
// broken or unusual elements on purpose.
std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           dictBody + "\n</dict>\n</plist>\n";
}

// One value of each kind the import converts. 7 and NO both differ from the defaults of 1 and
// true, so an import that did not happen shows in the record.
const std::string kOldSave = plist(
    "<key>TokenCount</key><integer>7</integer>\n"
    "<key>PlayMusic</key><string>NO</string>\n"
    "<key>SettingsVersion</key><real>1</real>");

constexpr char kBinaryPlistBytes[] = "bplist00\xd1\x01\x02TokenCount\x10\x07\0\x01";
// The length is passed because the bytes contain a zero, at which a plain C string would end. The
// subtraction drops the terminator that sizeof counts.
const std::string kBinaryPlist(kBinaryPlistBytes, sizeof kBinaryPlistBytes - 1);

using LegacyImport = ProgressTest;

TEST_F(LegacyImport, HappensOnceAndOnlyOnce) {
    writeFile(legacy(), kOldSave);
    GameState& g = relaunch();
    EXPECT_EQ(g.tokenCount, 7);
    EXPECT_FALSE(g.playMusic);
    EXPECT_TRUE(store().getBoolForKey("SaveUpdated"));
    EXPECT_EQ(readFile(legacy()), kOldSave) << "the legacy file is left as it was";

    // The import reached the disk by itself, before any save: a changed file is not read.
    writeFile(legacy(), plist("<key>TokenCount</key><integer>8</integer>\n"
                              "<key>SettingsVersion</key><real>1</real>"));
    EXPECT_EQ(relaunch().tokenCount, 7);

    // g was obtained before the relaunch above, so this relies on relaunch keeping the same
    // GameState object.
    g.tokenCount = 2;
    g.SaveSettings();
    EXPECT_EQ(relaunch().tokenCount, 2) << "a later launch must not import again";
    EXPECT_FALSE(relaunch().playMusic);
}

TEST_F(LegacyImport, AnAbsentFileIsLookedForAgainAtEachLaunch) {
    relaunch();
    EXPECT_FALSE(store().getBoolForKey("SaveUpdated"));
    relaunch();
    // hasKey is stricter than the check above: it tells a missing mark from one stored as false.
    EXPECT_FALSE(store().hasKey("SaveUpdated"));

    writeFile(legacy(), kOldSave);
    EXPECT_EQ(relaunch().tokenCount, 7);
}

TEST_F(LegacyImport, ValueElementsBecomeTypedEntriesInDocumentOrder) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> lines;  // entries the store file must then hold
    };
    // A single key K followed by whatever values the case needs, so several values can compete for
    // it.
    auto k = [](const std::string& value) { return "<key>K</key>" + value; };
    // Numbers are read up to the first character that does not fit: "-17xyz" gives -17 and "1,5"
    // gives 1. Text with no number at all still gives 0, but an element without text gives no
    // entry. A key stays in force until the next one, so 1 then 2 leaves K = 2, and an empty key
    // ends it, so the 9 after it is dropped. Integers stop at the int limits, while 1e40 becomes
    // infinity as a float.
    const std::vector<Case> cases = {
        {"integer", k("<integer>42</integer>"), {"int K = 42"}},
        {"integer, spaces, sign, junk", k("<integer> \n\t-17xyz</integer>"), {"int K = -17"}},
        {"integer with plus", k("<integer>+8</integer>"), {"int K = 8"}},
        {"integer without digits", k("<integer>abc</integer>"), {"int K = 0"}},
        {"integer, sign apart", k("<integer>- 5</integer>"), {"int K = 0"}},
        {"integer too big", k("<integer>99999999999</integer>"), {"int K = 2147483647"}},
        {"integer too small", k("<integer>-99999999999</integer>"), {"int K = -2147483648"}},
        {"real", k("<real>2.5</real>"), {"float K = 2.5"}},
        {"real, narrowed", k("<real>0.1</real>"), {"float K = 0.1"}},
        {"real, exponent, junk", k("<real> 1e3junk</real>"), {"float K = 1000"}},
        {"real, no leading digit", k("<real>-.5</real>"), {"float K = -0.5"}},
        {"real, comma stops it", k("<real>1,5</real>"), {"float K = 1"}},
        {"real, bare exponent", k("<real>3e</real>"), {"float K = 3"}},
        {"real, not a number", k("<real>abc</real>"), {"float K = 0"}},
        {"real, hexadecimal", k("<real>0x10</real>"), {"float K = 0"}},
        {"real, nan", k("<real>nan</real>"), {"float K = 0"}},
        {"real, beyond float", k("<real>1e40</real>"), {"float K = inf"}},
        {"YES", k("<string>YES</string>"), {"bool K = true"}},
        {"NO", k("<string>NO</string>"), {"bool K = false"}},
        {"other strings", k("<string>yes</string><string> NO</string><string>x</string>"), {}},
        {"other elements", k("<true/><date>2014-01-01</date><data>AAAA</data><array/>"), {}},
        {"values without text", k("<integer/><real></real><string/>"), {}},
        {"the last value wins", k("<integer>1</integer><integer>2</integer>"), {"int K = 2"}},
        {"the key outlives other elements", k("<true/><integer>3</integer>"), {"int K = 3"}},
        {"a value before any key", "<integer>5</integer><key>K</key>", {}},
        {"a key without text drops the next value",
         k("<integer>1</integer><key/><integer>9</integer>"),
         {"int K = 1"}},
        {"nested dictionaries are not walked",
         k("<dict><key>K</key><integer>4</integer></dict>"),
         {}},
        {"comments pass", k("<!-- c --><integer>6</integer>"), {"int K = 6"}},
        {"entities and odd keys",
         "<key>A&amp;B C</key><integer>1</integer><key>ProgressiveLevel3Stars</key><integer>4"
         "</integer>",
         {"int \"A&B C\" = 1", "int ProgressiveLevel3Stars = 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useFreshFolder();
        writeFile(legacy(), plist(c.body));
        relaunch();
        // The file itself is read, not the store, because the type in front of each name matters
        // too. A case that expects no entries still has four line ends, one of them from the
        // import mark.
        const std::string text = readFile(settingsFile());
        for (const auto& line : c.lines)
            EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
        // Nothing but the expected entries and the import mark.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(c.lines.size() + 4))
            << text;
        EXPECT_NE(text.find("\nbool SaveUpdated = true\n"), std::string::npos);
    }
}

TEST_F(LegacyImport, AMalformedFileImportsNothingAndIsNotRetried) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Cutting 20 characters removes the closing dict and plist tags and the end of the last
    // value's tag. TokenCount is still complete at that point, so this shows that entries read
    // before the error are not kept. The oversized file only has spaces added at its end, which
    // XML allows, so its size is the sole reason to refuse it.
    const std::vector<Case> cases = {
        {"cut short", kOldSave.substr(0, kOldSave.size() - 20)},
        {"empty", ""},
        {"binary property list", kBinaryPlist},
        {"no dictionary", "<plist version=\"1.0\"/>"},
        {"text instead of a dictionary", "<plist>TokenCount 7</plist>"},
        {"keys straight under the root",
         "<plist><key>TokenCount</key><integer>7</integer></plist>"},
        {"mismatched tags", "<plist><dict><key>TokenCount</dict></key></plist>"},
        // Past the size limit: not even read, whatever it holds.
        {"far too large", kOldSave + std::string(17 << 20, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useFreshFolder();
        writeFile(legacy(), c.text);
        GameState& g = relaunch();
        // 1 and true are the defaults; the good entries in some of these files would have given 7
        // and, for kOldSave, false.
        EXPECT_EQ(g.tokenCount, 1);
        EXPECT_TRUE(g.playMusic);
        EXPECT_TRUE(store().getBoolForKey("SaveUpdated"));
        EXPECT_FALSE(store().hasKey("TokenCount"));
        EXPECT_EQ(readFile(legacy()), c.text);

        // Even once the file is mended, the progress made since is not overwritten.
        g.tokenCount = 3;
        // Saved before the file is mended, so the three outcomes differ: 3 is right, 1 would mean
        // a lost save and 7 a second import.
        g.SaveSettings();
        writeFile(legacy(), kOldSave);
        EXPECT_EQ(relaunch().tokenCount, 3);
    }
}

// A key the settings file could not hold (its line would pass the file's size limit once
// escaped) is left out; the rest is imported, the import counts as done, and the next launch
// reads back everything it wrote.
TEST_F(LegacyImport, AValueTheSettingsCannotHoldIsLeftOutAndTheRestImported) {
    // Each backslash takes two characters in the settings file. The legacy file stays near 9 MB,
    // well under the 17 MB refused in the test above, so it is the settings limit that is met here
    // and not the import's own.
    const std::string absurd(9 << 20, '\\');  // 9 MB here, 18 MB once escaped
    writeFile(legacy(), plist("<key>" + absurd + "</key><integer>5</integer>\n" +
                              "<key>TokenCount</key><integer>7</integer>\n"
                              "<key>SettingsVersion</key><real>1</real>"));
    GameState& g = relaunch();
    EXPECT_EQ(g.tokenCount, 7);
    EXPECT_FALSE(store().hasKey(absurd));
    EXPECT_TRUE(store().getBoolForKey("SaveUpdated"));
    // Leaving out the one key must not leave the store waiting to be written, or the mark and the
    // other values would be lost on a quit.
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_LE(fs::file_size(settingsFile()), eng::UserDefault::kMaxFileSize);

    writeFile(legacy(), kOldSave);  // not imported again over what follows
    g.tokenCount = 9;
    g.SaveSettings();
    EXPECT_EQ(relaunch().tokenCount, 9);
    EXPECT_TRUE(store().getBoolForKey("SaveUpdated"));
    // A settings file that cannot be parsed is set aside under such a name, so finding none shows
    // that the relaunches could read what was written.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos);
}

TEST_F(LegacyImport, WithoutAVersionKeysAreCopiedButTheRecordKeepsItsDefaults) {
    writeFile(legacy(), plist("<key>TokenCount</key><integer>7</integer>\n"
                              "<key>ProgressiveLevel3Stars</key><integer>4</integer>\n"
                              "<key>OriginalsLevel2Score2</key><real>12.5</real>\n"
                              "<key>TapjoyStarCount</key><integer>5</integer>\n"
                              "<key>NobodyReadsThis</key><string>YES</string>"));
    // Store and record part ways here: the key TokenCount holds 7, but without a version the
    // record is not filled from it and keeps 1.
    GameState& g = relaunch();
    EXPECT_EQ(g.tokenCount, 1);
    EXPECT_EQ(store().getIntegerForKey("TokenCount"), 7);
    EXPECT_TRUE(store().getBoolForKey("NobodyReadsThis"));
    // Stars are counted from the store's keys and not from the record, so the copied values count
    // at once: 4 from level 3 and 5 from the offer service.
    EXPECT_EQ(g.GetAvailableStarCount(), 9);
    // The imported score ends in Score2, so it belongs to the second Originals pack and shows only
    // when that pack is selected.
    g.gameType = GameType::Originals;
    g.levelPack = 2;
    EXPECT_EQ(g.GetTotalScore(), 12.5f);

    g.SaveSettings();
    EXPECT_EQ(store().getIntegerForKey("TokenCount"), 1) << "the save writes the record over it";
    EXPECT_EQ(relaunch().tokenCount, 1);
}

}  // namespace
}  // namespace progress_test
