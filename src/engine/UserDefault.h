#pragma once
// The settings store: typed values under text keys, kept in one file in the writable
// path ("settings.txt"). The file is plain text a player can read:
//
//     rollvex3-settings 1
//     bool PlayMusic = true
//     float GameDifficulty = 240
//     string "Player name" = "Ann \"the Quick\""
//     end
//
// Keys made of printable ASCII without spaces, '"', '\', '=' or '#' are written bare,
// others in double quotes; text values are always quoted, with \\ \" \n \r \t and \xHH
// escapes. Floats and doubles are written in their shortest form that reads back to the
// same bits. Lines starting with '#' and blank lines are ignored; a file without the
// first and last line is not a settings file.
//
// The file is read on first use. Setters change memory only; flush() makes the changes
// durable (eng::writeFileDurably): a temporary file of its own in the same folder, synced,
// renamed over the old file, the folder synced; so a crash, a full disk or a second
// process saving at the same moment leaves either the old file or a new one, never a torn
// or mixed one. A failed flush keeps the changes pending for the next and is told once
// (eng::reportSaveProblem) until a flush succeeds again.
// A file that cannot be read or parsed is renamed to "settings.txt.corrupt-<UTC time>"
// (never deleted, so a player's data can be recovered) and the store starts empty; if it
// cannot even be renamed, nothing is ever written over it in this run. Both, and every
// failed flush, are reported through eng::warn (engine/Log.h).
//
// Reading a key with another type than it was written with converts:
// - bool, int, float and double convert among themselves: false/true are 0/1, a number
//   reads as bool true when it is not zero, a floating value reads as int truncated
//   toward zero and clamped to the int range (NaN reads as 0), a double too large for a
//   float reads as an infinite float;
// - any value reads as text in the form it has in the file ("7", "true", "0.1");
// - text reads as a number or bool only when the whole text is one ("12", "2.5",
//   "true"); otherwise the default is returned.
// An absent key, or an empty one, reads as the default (0, false or empty unless given).
//
// Main thread only; nothing is locked.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class UserDefault {
  public:
    // The largest settings file, read or written. A value that would make the file larger
    // is not stored; a file that is larger, or would be once written back, is set aside.
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

    static UserDefault& getInstance();

    bool getBoolForKey(std::string_view key, bool defaultValue = false);
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    float getFloatForKey(std::string_view key, float defaultValue = 0.0f);
    double getDoubleForKey(std::string_view key, double defaultValue = 0.0);
    std::string getStringForKey(std::string_view key, const std::string& defaultValue = {});

    // An empty key is ignored.
    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, int value);
    void setFloatForKey(std::string_view key, float value);
    void setDoubleForKey(std::string_view key, double value);
    void setStringForKey(std::string_view key, const std::string& value);

    bool hasKey(std::string_view key);
    void deleteValueForKey(std::string_view key);

    // Writes pending changes durably; does nothing when there are none.
    void flush();
    // True while changes have not reached the disk (none made, or the last flush failed).
    bool hasUnsavedChanges() const { return dirty_; }

    // The file behind the store; resolved from the writable path on first use.
    std::string getFilePath();

  private:
    // tests/support: restarts the store and stops a flush where a crash would.
    friend class UserDefaultTesting;
    using Value = std::variant<bool, int, float, double, std::string>;

    UserDefault() = default;
    void ensureLoaded();
    void load();
    void setAside(const char* why);
    const Value* find(std::string_view key);
    void set(std::string_view key, Value value);
    void tellSaveProblem(const std::string& why);

    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool writeBlocked_ = false;
    bool problemTold_ = false;
    // The size the file would have if written now.
    std::size_t fileSize_ = 0;
    bool stopBeforeRename_ = false;
};

}  // namespace eng
