#include "progress/LegacyImport.h"

#include <locale.h>

#include <tinyxml2.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

namespace progress {

namespace {

// The earlier edition's save is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxLegacySize = 16 * 1024 * 1024;

eng::UserDefault& store() {
    return eng::UserDefault::getInstance();
}

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading white space, an optional sign, then digits up to the first other character;
// no digits give 0, values beyond the int range stop at its ends.
int legacyInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isCSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t v = 0;
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : std::int64_t(INT_MAX);
    for (; i < s.size() && isDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > limit) {
            v = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -v : v);
}

float narrowToFloat(double d) {
    // Halfway between the largest float and the next power of two rounds up to infinity.
    constexpr double kOverflow = 0x1.ffffffp127;
    if (d >= kOverflow) return std::numeric_limits<float>::infinity();
    if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// A decimal number after leading white space, read as far as it goes; no number gives 0.
// Only the decimal form is taken (no hexadecimal, infinity or NaN), and always with '.'
// as the decimal point, whatever the process locale says.
float legacyReal(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isCSpace(s[i])) ++i;
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0f;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    static locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string number(s.substr(start, i - start));
    double d = cLocale ? ::strtod_l(number.c_str(), nullptr, cLocale)
                       : std::strtod(number.c_str(), nullptr);
    return narrowToFloat(d);
}

// Copies every key of the dictionary into the store, typed by its value element.
void importDictionary(const tinyxml2::XMLElement* dict) {
    std::string key;
    for (auto* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string_view name = e->Name();
        const char* text = e->GetText();
        if (name == "key") {
            // A key without text must not let the next value land on the previous key.
            key = text ? text : "";
            continue;
        }
        if (!text || key.empty()) continue;
        if (name == "integer") {
            store().setIntegerForKey(key, legacyInteger(text));
        } else if (name == "real") {
            store().setFloatForKey(key, legacyReal(text));
        } else if (name == "string") {
            const std::string_view s = text;
            if (s == "YES") store().setBoolForKey(key, true);
            if (s == "NO") store().setBoolForKey(key, false);
        }
    }
}

}  // namespace

void importLegacySave(const std::string& path) {
    if (store().getBoolForKey("SaveUpdated")) return;
    eng::FileRead file = eng::FileUtils::readFile(path, kMaxLegacySize);
    switch (file.status) {
        case eng::ReadStatus::Absent:
        case eng::ReadStatus::NotAFile:
            return;
        case eng::ReadStatus::Unreadable:
            // Nothing was learnt about the file; try again at the next launch.
            return;
        case eng::ReadStatus::TooLarge:
            break;
        case eng::ReadStatus::Read: {
            tinyxml2::XMLDocument doc;
            if (doc.Parse(file.bytes.data(), file.bytes.size()) != tinyxml2::XML_SUCCESS) break;
            const tinyxml2::XMLElement* plist = doc.FirstChildElement();
            const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement() : nullptr;
            if (dict) importDictionary(dict);
            break;
        }
    }
    // A file that was read counts as imported, even when nothing in it could be used: it
    // will not get better by itself, and importing it later would overwrite the progress
    // made since.
    store().setBoolForKey("SaveUpdated", true);
    store().flush();
}

}  // namespace progress
