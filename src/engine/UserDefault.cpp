#include "engine/UserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"

namespace eng {

namespace {

using StoredValue = std::variant<bool, int, float, double, std::string>;

constexpr std::string_view kFileName = "settings.txt";
constexpr std::string_view kMagic = "rollvex3-settings 1";
constexpr std::string_view kEnd = "end";
// The type names of the file, in the order of StoredValue's alternatives.
constexpr std::string_view kTypeNames[] = {"bool", "int", "float", "double", "string"};
// The leading # makes the parser skip this line. It carries its own newline, unlike the two marks
// above.
constexpr std::string_view kHeader = "# Rollvex 3 settings, one value a line: type key = value\n";

// ---- numbers ----------------------------------------------------------------------------

int doubleToInt(double d) {
    // Casting a double whose whole part does not fit an int is undefined, so those are clamped
    // first. The bounds sit where truncation leaves the range: 2147483647.9 may still be cast and
    // gives INT_MAX, and -2147483648.5 gives INT_MIN.
    if (std::isnan(d)) return 0;
    if (d >= 2147483648.0) return INT_MAX;
    if (d <= -2147483649.0) return INT_MIN;
    return static_cast<int>(d);
}

float doubleToFloat(double d) {
    // Halfway between FLT_MAX and the next power of two rounds (to even) up to infinity.
    constexpr double kOverflow = 0x1.ffffffp127;
    // NaN fails both comparisons below, so it is dealt with first.
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (d >= kOverflow) return std::numeric_limits<float>::infinity();
    if (d <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

template <class T>
std::optional<T> parseNumber(std::string_view s) {
    T v{};
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // The whole text must be the number: "12abc", " 12", "+5" and the empty text are refused, as
    // is a value out of range for T.
    if (ec != std::errc() || ptr != end || s.empty()) return std::nullopt;
    return v;
}

std::optional<bool> parseBool(std::string_view s) {
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

template <class T>
std::string formatNumber(T v) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same value, so
    // 0.1f becomes 0.1 and no digits are lost between runs.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

// ---- text -------------------------------------------------------------------------------

bool isBareKeyChar(unsigned char c) {
    // Printable ASCII without the blank and the characters that have a meaning in a line. A key
    // with any other byte, UTF-8 included, is written quoted.
    return c > 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '=' && c != '#';
}

// The bytes `c` takes inside quotes: itself, a two-character escape, or \xHH. Texts of
// megabytes go through here, so it is a table rather than a switch a character.
struct EscapeTable {
    unsigned char width[256];
    constexpr EscapeTable() : width() {
        for (int c = 0; c < 256; ++c) width[c] = c < 0x20 || c == 0x7f ? 4 : 1;
        width[static_cast<unsigned char>('"')] = 2;
        width[static_cast<unsigned char>('\\')] = 2;
        width[static_cast<unsigned char>('\n')] = 2;
        width[static_cast<unsigned char>('\r')] = 2;
        width[static_cast<unsigned char>('\t')] = 2;
    }
};
constexpr EscapeTable kEscapes;

// The length of `s` quoted by appendQuoted.
std::size_t quotedSize(std::string_view s) {
    std::size_t size = 2;
    for (unsigned char c : s) size += kEscapes.width[c];
    return size;
}

void appendQuoted(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    const char* p = s.data();
    const char* const end = p + s.size();
    while (p != end) {
        // The run of characters written as they are goes in at once.
        const char* run = p;
        while (p != end && kEscapes.width[static_cast<unsigned char>(*p)] == 1) ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == end) break;
        const unsigned char c = static_cast<unsigned char>(*p++);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                const char escaped[4] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
                out.append(escaped, 4);
            }
        }
    }
    out += '"';
}

bool isBareKey(std::string_view key) {
    bool bare = !key.empty();
    for (unsigned char c : key) bare = bare && isBareKeyChar(c);
    return bare;
}

void appendKey(std::string& out, std::string_view key) {
    if (isBareKey(key)) {
        out += key;
    } else {
        appendQuoted(out, key);
    }
}

int hexDigit(char c) {
    // Capitals are accepted as well, though appendQuoted writes small letters.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at line[pos] == '"'; leaves pos after the closing quote.
bool readQuoted(std::string_view line, std::size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        // The run up to the next quote or escape goes in at once.
        const std::size_t run = pos;
        while (pos < line.size() && line[pos] != '"' && line[pos] != '\\') ++pos;
        out.append(line.data() + run, pos - run);
        if (pos >= line.size()) return false;
        char c = line[pos++];
        if (c == '"') return true;
        if (pos >= line.size()) return false;
        char e = line[pos++];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                if (pos + 2 > line.size()) return false;
                int hi = hexDigit(line[pos]), lo = hexDigit(line[pos + 1]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                pos += 2;
                break;
            }
            default:
                return false;
        }
    }
    return false;
}

void skipBlanks(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
}

std::string_view trimmed(std::string_view s) {
    // Dropping '\r' as well lets a file saved with CRLF line ends parse. Blanks at the end of a
    // text value are not at risk, as the closing quote follows them.
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// ---- files ------------------------------------------------------------------------------

// The bytes a value's line takes in the file, and the file with no values; defined with
// the writing below.
std::size_t entrySize(std::string_view key, const StoredValue& value);
std::size_t emptyFileSize();

bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as present. Errors other than ENOENT
    // count as present too, which makes setAside try another name instead of renaming over
    // something.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

// ---- the store --------------------------------------------------------------------------

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

std::string UserDefault::getFilePath() {
    // Worked out at first use and then kept, so the writable path has to be settled before the
    // first setting is touched.
    if (path_.empty()) path_ = FileUtils::getInstance().getWritablePath() + std::string(kFileName);
    return path_;
}

void UserDefault::ensureLoaded() {
    if (!loaded_) {
        // A failed load counts as loaded too: the store goes on empty instead of trying the file
        // again at every access.
        loaded_ = true;
        load();
    }
}

namespace {

// Parses the whole file into `out`; false when it is not a complete settings file.
template <class Map>
bool parseFile(std::string_view text, Map& out) {
    // The stages only move forward. Blank lines and comments are skipped in each of them, even
    // after the end mark, while one bad line anywhere refuses the whole file.
    enum { Header, Body, Done } stage = Header;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        // A last line without a newline gives npos here, and substr then takes all that is left.
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        if (stage == Header) {
            if (line != kMagic) return false;
            stage = Body;
            continue;
        }
        if (stage == Done) return false;
        if (line == kEnd) {
            stage = Done;
            continue;
        }

        // For "int coins = 12" the type ends at position 3, the key runs up to the next blank, and
        // rest becomes "12" once the equals sign and the blanks around it are passed.
        std::size_t pos = line.find_first_of(" \t");
        if (pos == std::string_view::npos) return false;
        std::string_view type = line.substr(0, pos);
        skipBlanks(line, pos);

        std::string key;
        if (pos < line.size() && line[pos] == '"') {
            if (!readQuoted(line, pos, key)) return false;
        } else {
            std::size_t start = pos;
            while (pos < line.size() && isBareKeyChar(static_cast<unsigned char>(line[pos]))) ++pos;
            // Reading stops at the first character a bare key cannot hold, so "coins=12" without
            // blanks is read as well.
            key.assign(line.substr(start, pos - start));
        }
        // set turns empty keys away for the same reason: a single one in the file would make all
        // of it unreadable.
        if (key.empty()) return false;
        skipBlanks(line, pos);
        if (pos >= line.size() || line[pos] != '=') return false;
        ++pos;
        skipBlanks(line, pos);
        std::string_view rest = line.substr(pos);

        typename Map::mapped_type value;
        if (type == "string") {
            std::string s;
            std::size_t p = 0;
            // Nothing may follow the closing quote.
            if (!readQuoted(rest, p, s) || p != rest.size()) return false;
            value = std::move(s);
        } else if (type == "bool") {
            auto v = parseBool(rest);
            if (!v) return false;
            value = *v;
        } else if (type == "int") {
            auto v = parseNumber<int>(rest);
            if (!v) return false;
            value = *v;
        } else if (type == "float") {
            auto v = parseNumber<float>(rest);
            if (!v) return false;
            value = *v;
        } else if (type == "double") {
            auto v = parseNumber<double>(rest);
            if (!v) return false;
            value = *v;
        } else {
            return false;
        }
        // When a key appears twice the later line wins, even with another type.
        out.insert_or_assign(std::move(key), std::move(value));
    }
    // Reaching the end of the text is not enough: an empty file is still in Header and a truncated
    // one in Body.
    return stage == Done;
}

}  // namespace

void UserDefault::load() {
    // Everything is reset first, so that each early return below leaves an empty store whose
    // fileSize_ already counts the header and the two marks.
    values_.clear();
    dirty_ = false;
    problemTold_ = false;
    fileSize_ = emptyFileSize();
    FileRead file = FileUtils::readFile(getFilePath(), kMaxFileSize);
    switch (file.status) {
        case ReadStatus::Absent:
            // No file yet is the normal first run, so there is nothing to warn about or move.
            return;
        case ReadStatus::NotAFile:
        case ReadStatus::TooLarge:
        case ReadStatus::Unreadable:
            setAside("could not be read");
            return;
        case ReadStatus::Read:
            break;
    }
    // Parsing goes into a separate map, because a file refused halfway has already delivered some
    // values.
    decltype(values_) parsed;
    if (!parseFile(file.bytes, parsed)) {
        setAside("is not a settings file");
        return;
    }
    // Escapes can make the file grow when it is written back; one that would then pass the
    // limit could never be read again, so it is not taken (only a hand-made file can be).
    std::size_t size = emptyFileSize();
    // Measured from the parsed values rather than the bytes read: comments, extra blanks and
    // overridden duplicates are not written back and do not count.
    for (const auto& [key, value] : parsed) size += entrySize(key, value);
    if (size > kMaxFileSize) {
        setAside("would pass its size limit once written back");
        return;
    }
    values_ = std::move(parsed);
    fileSize_ = size;
}

void UserDefault::setAside(const char* why) {
    // The unreadable file is kept under a new name made of a UTC time stamp, which leaves the real
    // path free for the next flush.
    const std::string& path = getFilePath();
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "unknown-time";
    if (::gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = path + ".corrupt-" + stamp;
    // Further files set aside within the same second get -1, -2 and so on, up to -999.
    for (int i = 0; i < 1000; ++i) {
        std::string aside = i == 0 ? base : base + "-" + std::to_string(i);
        // rename would silently replace an existing file, so taken names are passed over.
        if (pathExists(aside)) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            warn("settings: %s %s; renamed to %s, starting with no settings", path.c_str(), why,
                 aside.c_str());
            return;
        }
        // A rename that fails is not tried again under another name; control goes on to the
        // blocked case.
        break;
    }
    warn("settings: %s %s and could not be renamed aside (%s); nothing is saved this run",
         path.c_str(), why, std::strerror(errno));
    // The file could not be moved out of the way: writing over it would destroy what a
    // player might still recover, so this run keeps its settings in memory only.
    writeBlocked_ = true;
}

const UserDefault::Value* UserDefault::find(std::string_view key) {
    // Loading on demand is why even the getters are not const. The pointer returned leads into
    // values_, so it must be used before the next set or delete.
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

namespace {

bool sameValue(const StoredValue& a, const StoredValue& b) {
    // A change of type counts as a change, since the line in the file names the type: int 1 over
    // bool true is stored.
    if (a.index() != b.index()) return false;
    // Floating values are compared by their bits. With == a NaN would differ from itself and dirty
    // the store at every set, while -0.0 replacing 0.0 would go unnoticed.
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    if (auto* d = std::get_if<double>(&a))
        return std::bit_cast<std::uint64_t>(*d) ==
               std::bit_cast<std::uint64_t>(std::get<double>(b));
    return a == b;
}

}  // namespace

void UserDefault::set(std::string_view key, Value value) {
    if (key.empty()) return;
    ensureLoaded();
    auto it = values_.find(key);
    // Setting what is already there leaves dirty_ alone, so a later flush has nothing to write on
    // its account.
    if (it != values_.end() && sameValue(it->second, value)) return;
    // What is written must read back: a value that would take the file past the limit the
    // reader holds to is not stored, and the store keeps what it had.
    const std::size_t before = it == values_.end() ? 0 : entrySize(it->first, it->second);
    // Replacing "int coins = 9" by "int coins = 10" changes the entry from 14 to 15 bytes, newline
    // included, so the file grows by one.
    const std::size_t after = entrySize(key, value);
    // The old entry is part of fileSize_, so taking it off first cannot wrap the unsigned value.
    if (fileSize_ - before + after > kMaxFileSize) {
        warn("settings: key %.40s%s not stored: the file would pass its limit of %zu bytes",
             std::string(key).c_str(), key.size() > 40 ? "..." : "", kMaxFileSize);
        return;
    }
    fileSize_ = fileSize_ - before + after;
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    dirty_ = true;
}

namespace {

// Every value but text that is not a number has a numeric reading.
std::optional<double> asDouble(const StoredValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* d = std::get_if<double>(&v)) return *d;
    const std::string& s = std::get<std::string>(v);
    // The words come before the number parser, so the text "true" reads as 1, "12" as 12, and
    // "abc" as nothing.
    if (auto b = parseBool(s)) return *b ? 1.0 : 0.0;
    return parseNumber<double>(s);
}

// The text a value has in the file (text values unquoted).
std::string formatValue(const StoredValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return formatNumber(*i);
    if (auto* f = std::get_if<float>(&v)) return formatNumber(*f);
    if (auto* d = std::get_if<double>(&v)) return formatNumber(*d);
    // getStringForKey hands out this raw text, while appendEntry quotes it by itself.
    return std::get<std::string>(v);
}

// One line of the file: type, key, " = ", value.
void appendEntry(std::string& out, std::string_view key, const StoredValue& value) {
    out += kTypeNames[value.index()];
    out += ' ';
    appendKey(out, key);
    out += " = ";
    if (auto* s = std::get_if<std::string>(&value)) {
        appendQuoted(out, *s);
    } else {
        out += formatValue(value);
    }
    out += '\n';
}

std::size_t entrySize(std::string_view key, const StoredValue& value) {
    // Counted, not written: the line of a text of megabytes is not built to be measured.
    const std::size_t keySize = isBareKey(key) ? key.size() : quotedSize(key);
    const auto* s = std::get_if<std::string>(&value);
    const std::size_t valueSize = s ? quotedSize(*s) : formatValue(value).size();
    return kTypeNames[value.index()].size() + 1 + keySize + 3 + valueSize + 1;
}

// The file with no values in it.
std::size_t emptyFileSize() {
    // The two ones are the newlines after the marks; the header already contains its own.
    return kHeader.size() + kMagic.size() + 1 + kEnd.size() + 1;
}

}  // namespace

bool UserDefault::getBoolForKey(std::string_view key, bool defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    auto d = asDouble(*v);
    // Any number but zero is true, NaN included. Text such as "yes" has no numeric reading and
    // gives the default.
    return d ? *d != 0.0 : defaultValue;
}

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto* i = std::get_if<int>(v)) return *i;
    if (auto* s = std::get_if<std::string>(v)) {
        // Text that is not a plain int goes on to the double reading: "12.9" gives 12, "true"
        // gives 1 and "3000000000" is clamped to INT_MAX.
        if (auto i = parseNumber<int>(*s)) return *i;
    }
    auto d = asDouble(*v);
    return d ? doubleToInt(*d) : defaultValue;
}

float UserDefault::getFloatForKey(std::string_view key, float defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* s = std::get_if<std::string>(v)) {
        // Parsed as a float directly, so the text a float was written as reads back exactly.
        if (auto f = parseNumber<float>(*s)) return *f;
    }
    // Text reaches this point when it is a word or out of range for a float; "1e39" is read as a
    // double and becomes infinity.
    auto d = asDouble(*v);
    return d ? doubleToFloat(*d) : defaultValue;
}

double UserDefault::getDoubleForKey(std::string_view key, double defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    auto d = asDouble(*v);
    // A stored float is widened, not read again from its text: 0.1f comes back as about
    // 0.100000001, whereas the text "0.1" gives the double nearest 0.1.
    return d ? *d : defaultValue;
}

std::string UserDefault::getStringForKey(std::string_view key, const std::string& defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    // Values of every type have a text, so the default is returned only for a missing key.
    return formatValue(*v);
}

// The argument's type becomes the entry's type, here and in the setters below, whatever the key
// held before.
void UserDefault::setBoolForKey(std::string_view key, bool value) {
    set(key, value);
}
void UserDefault::setIntegerForKey(std::string_view key, int value) {
    set(key, value);
}
void UserDefault::setFloatForKey(std::string_view key, float value) {
    set(key, value);
}
void UserDefault::setDoubleForKey(std::string_view key, double value) {
    set(key, value);
}
void UserDefault::setStringForKey(std::string_view key, const std::string& value) {
    set(key, value);
}

bool UserDefault::hasKey(std::string_view key) {
    // Says nothing about the type: a getter can still return its default for a key that exists.
    return find(key) != nullptr;
}

void UserDefault::deleteValueForKey(std::string_view key) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // Must come before the erase, which destroys the key and value being measured.
    fileSize_ -= entrySize(it->first, it->second);
    values_.erase(it);
    dirty_ = true;
}

void UserDefault::flush() {
    ensureLoaded();
    if (!dirty_) return;
    const std::string& path = getFilePath();
    // dirty_ stays set here, and the values remain readable for the rest of the run.
    if (writeBlocked_) {
        // Warned about when the file could not be moved aside.
        tellSaveProblem("the settings file " + path +
                        " could not be read and could not be moved aside");
        return;
    }

    std::string text(kHeader);
    text += kMagic;
    text += '\n';
    // The file is written from the map alone, so comments someone added by hand are lost at the
    // first save.
    for (const auto& [key, value] : values_) appendEntry(text, key, value);
    text += kEnd;
    text += '\n';

    const std::string dir = FileUtils::directoryOf(path);
    // The folder may not exist before the first save.
    if (!dir.empty()) FileUtils::getInstance().createDirectory(dir);
    std::string why;
    if (!writeFileDurably(path, text, &why, stopBeforeRename_)) {
        // With stopBeforeRename_ set, a write that returns false ends quietly: no warning, no
        // report, and the changes still pending.
        if (stopBeforeRename_) return;
        warn("settings: could not save %s (%s); the changes stay pending", path.c_str(),
             why.c_str());
        tellSaveProblem(why);
        return;
    }
    // Cleared only after a successful write, so the next failure is reported anew and a failed
    // save is tried again by the next flush.
    problemTold_ = false;
    dirty_ = false;
}

void UserDefault::tellSaveProblem(const std::string& why) {
    // The changes stay pending for the next flush; the player hears of it once, not at
    // every save, until a save succeeds again.
    if (problemTold_) return;
    // Set before the report goes out, so a flush made while reporting cannot report a second time.
    problemTold_ = true;
    reportSaveProblem(why);
}

}  // namespace eng
