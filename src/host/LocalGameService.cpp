#include "host/LocalGameService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace host {

namespace {

std::string cleanId(const std::string& id) {
    std::string out = id;
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

template <class T>
bool parseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

template <class Entry>
Entry* find(std::vector<Entry>& entries, const std::string& id) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& e, const std::string& k) { return e.id < k; });
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

template <class Entry>
Entry& insert(std::vector<Entry>& entries, const std::string& id) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& e, const std::string& k) { return e.id < k; });
    if (it == entries.end() || it->id != id) it = entries.insert(it, Entry{id, {}});
    return *it;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

LocalGameService::LocalGameService(std::string filePath) : path_(std::move(filePath)) {}

void LocalGameService::load() {
    if (loaded_) return;
    loaded_ = true;
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, value, id;
        if (!std::getline(fields, kind, '\t') || !std::getline(fields, value, '\t') ||
            !std::getline(fields, id)) {
            continue;
        }
        if (kind == "score") {
            int best = 0;
            if (parseNumber(value, best)) {
                if (Score* s = find(scores_, id)) {
                    s->best = std::max(s->best, best);
                } else {
                    insert(scores_, id).best = best;
                }
            }
        } else if (kind == "achievement") {
            float percent = 0.f;
            if (parseNumber(value, percent) && std::isfinite(percent)) {
                percent = std::clamp(percent, 0.f, 100.f);
                if (Achievement* a = find(achievements_, id)) {
                    a->percent = std::max(a->percent, percent);
                } else {
                    insert(achievements_, id).percent = percent;
                }
            }
        }
    }
}

void LocalGameService::save() const {
    std::string text;
    char buf[32];
    for (const Score& s : scores_) {
        text += "score\t" + std::to_string(s.best) + "\t" + s.id + "\n";
    }
    for (const Achievement& a : achievements_) {
        const auto r = std::to_chars(buf, buf + sizeof buf, a.percent);
        text += "achievement\t" + std::string(buf, r.ptr) + "\t" + a.id + "\n";
    }
    const std::string tmp = path_ + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) std::remove(tmp.c_str());
}

void LocalGameService::reportScore(int score, const std::string& leaderboardId) {
    load();
    const std::string id = cleanId(leaderboardId);
    if (const Score* s = find(scores_, id); s && s->best >= score) return;
    insert(scores_, id).best = score;
    save();
}

void LocalGameService::reportAchievement(const std::string& achievementId, float percent) {
    load();
    if (!std::isfinite(percent)) return;
    percent = std::clamp(percent, 0.f, 100.f);
    const std::string id = cleanId(achievementId);
    if (const Achievement* a = find(achievements_, id); a && a->percent >= percent) return;
    insert(achievements_, id).percent = percent;
    save();
}

const std::vector<LocalGameService::Score>& LocalGameService::scores() {
    load();
    return scores_;
}

const std::vector<LocalGameService::Achievement>& LocalGameService::achievements() {
    load();
    return achievements_;
}

}  // namespace host
