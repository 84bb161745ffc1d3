/*
 * Keeps the best score of each leaderboard and the highest percentage of each achievement, in
 * memory and in a text file with one tab-separated entry per line. The file is read once, on the
 * first report or query; a report that raises a value rewrites it whole. Both lists stay sorted by
 * id, which the binary searches rely on. A file that cannot be read or has damaged lines is kept
 * under another name before it is replaced, and if that fails writing stays blocked.
 */
#include "host/LocalGameService.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"

namespace host {

namespace {

// A line break inside an id would split its entry at the next load, so "a\nb" becomes "a b". Ids
// that differ only in such characters share one entry.
std::string cleanId(const std::string& id) {
    std::string out = id;
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

// The whole text must be the number: "", "12x" and a value too large for T all fail.
template <class T>
bool parseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

// Needs entries sorted by id. The pointer holds only until the next insertion into the vector.
template <class Entry>
Entry* find(std::vector<Entry>& entries, const std::string& id) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& e, const std::string& k) { return e.id < k; });
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

// Returns the entry of the id, first adding one with a zero value at its sorted place if there is
// none: with "a" and "c" stored, "b" goes in at index 1.
template <class Entry>
Entry& insert(std::vector<Entry>& entries, const std::string& id) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& e, const std::string& k) { return e.id < k; });
    if (it == entries.end() || it->id != id) it = entries.insert(it, Entry{id, {}});
    return *it;
}

// Far more than the game's few boards and achievements ever need; a larger file is not ours.
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

}  // namespace

LocalGameService::LocalGameService(std::string filePath) : path_(std::move(filePath)) {}

void LocalGameService::load() {
    if (loaded_) return;
    // Set before reading, so whatever the outcome the file is read only once and later calls work
    // from memory.
    loaded_ = true;
    eng::FileRead file = eng::FileUtils::readFile(path_, kMaxFileSize);
    switch (file.status) {
        // Normal before anything was saved: the lists start empty and writing stays allowed.
        case eng::ReadStatus::Absent:
            return;
        case eng::ReadStatus::NotAFile:
        case eng::ReadStatus::TooLarge:
        case eng::ReadStatus::Unreadable:
            setAside();
            return;
        case eng::ReadStatus::Read:
            break;
    }
    const std::string& text = file.bytes;
    bool damaged = false;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        // Line ends from another system; identifiers the game reports never hold one.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t tab1 = line.find('\t');
        // The first two tabs part the fields. In "score\t120\tabc" they are at 5 and 9, which
        // gives the value "120" and the id "abc"; further tabs would stay in the id.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) {
            damaged = true;
            continue;
        }
        const std::string_view kind = line.substr(0, tab1);
        const std::string value(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const std::string id(line.substr(tab2 + 1));
        if (kind == "score") {
            int best = 0;
            if (!parseNumber(value, best)) {
                damaged = true;
            } else if (Score* s = find(scores_, id)) {
                // An id that occurs twice keeps its greater value, whatever the order of the
                // lines.
                s->best = std::max(s->best, best);
            } else {
                insert(scores_, id).best = best;
            }
        } else if (kind == "achievement") {
            float percent = 0.f;
            // from_chars also accepts "nan" and "inf", and clamp would let a NaN through.
            if (!parseNumber(value, percent) || !std::isfinite(percent)) {
                damaged = true;
                continue;
            }
            percent = std::clamp(percent, 0.f, 100.f);
            if (Achievement* a = find(achievements_, id)) {
                a->percent = std::max(a->percent, percent);
            } else {
                insert(achievements_, id).percent = percent;
            }
        } else {
            damaged = true;
        }
    }
    if (!damaged) return;
    // The damaged lines may be all a player has of some entry: the file is kept whole under
    // another name before the good entries are written back.
    const std::string aside = eng::asideNameFor(path_);
    if (aside.empty() || !eng::writeFileDurably(aside, text)) {
        eng::warn("%s has damaged lines and cannot be copied aside; it is left as it is",
                  path_.c_str());
        // The good entries stay usable in memory; only writing stops.
        writeBlocked_ = true;
        return;
    }
    eng::warn("%s has damaged lines; the whole file is kept as %s", path_.c_str(), aside.c_str());
    // Writes the good entries without the damaged lines, so the next start does not copy the file
    // aside again.
    save();
}

void LocalGameService::setAside() {
    const std::string aside = eng::asideNameFor(path_);
    // The rename also frees path_, so a later save starts a new file there.
    if (!aside.empty() && std::rename(path_.c_str(), aside.c_str()) == 0) {
        eng::warn("%s could not be read; it is kept as %s", path_.c_str(), aside.c_str());
        return;
    }
    // Writing over it would destroy what a player might still recover.
    eng::warn("%s could not be read nor moved aside; it is left as it is", path_.c_str());
    writeBlocked_ = true;
}

void LocalGameService::save() {
    // Nothing here lifts the block again, so this is told once and later changes live in memory
    // only.
    if (writeBlocked_) {
        if (!problemTold_) {
            eng::reportSaveProblem("the file " + path_ +
                                   " could not be read and could not be moved aside");
        }
        problemTold_ = true;
        return;
    }
    std::string text;
    char buf[32];
    for (const Score& s : scores_) {
        text += "score\t" + std::to_string(s.best) + "\t" + s.id + "\n";
    }
    for (const Achievement& a : achievements_) {
        // The shortest text that reads back as the same float, so a reloaded percentage compares
        // equal to the one reported.
        const auto r = std::to_chars(buf, buf + sizeof buf, a.percent);
        text += "achievement\t" + std::string(buf, r.ptr) + "\t" + a.id + "\n";
    }
    std::string why;
    // Remembers that memory is ahead of the file, so that even a report that changes nothing tries
    // the write again.
    unsaved_ = !eng::writeFileDurably(path_, text, &why);
    if (!unsaved_) {
        // A success ends the run of failures, so the next failure is told anew.
        problemTold_ = false;
        return;
    }
    eng::warn("game service: could not save %s (%s)", path_.c_str(), why.c_str());
    // Told once per run of failures; the next change tries again.
    if (!problemTold_) eng::reportSaveProblem(why);
    problemTold_ = true;
}

void LocalGameService::reportScore(int score, const std::string& leaderboardId) {
    load();
    const std::string id = cleanId(leaderboardId);
    // With a best of 120, reports of 90 or 120 change nothing and 121 is stored. The first report
    // for a board is stored whatever its value, zero and negative ones included.
    if (const Score* s = find(scores_, id); s && s->best >= score) {
        if (unsaved_) save();  // what a failed save left is tried again at any report
        return;
    }
    insert(scores_, id).best = score;
    save();
}

void LocalGameService::reportAchievement(const std::string& achievementId, float percent) {
    load();
    // A NaN would fail the comparison below and replace a good value. Infinity is dropped too, not
    // taken as 100.
    if (!std::isfinite(percent)) return;
    percent = std::clamp(percent, 0.f, 100.f);
    const std::string id = cleanId(achievementId);
    if (const Achievement* a = find(achievements_, id); a && a->percent >= percent) {
        if (unsaved_) save();
        return;
    }
    insert(achievements_, id).percent = percent;
    save();
}

// Refers to the live list, sorted by id; a later report may change it or move its elements.
const std::vector<LocalGameService::Score>& LocalGameService::scores() {
    load();
    return scores_;
}

const std::vector<LocalGameService::Achievement>& LocalGameService::achievements() {
    load();
    return achievements_;
}

}  // namespace host
