/*
 * Parses the options of a single-level run, plays the level with a temporary settings folder and
 * writes what happened as JSON. The parsed options go to LevelRunApp, which makes and locks its
 * folder before it touches GameState, then builds the scene with two observers. These fill the
 * report: play events are appended as they arrive, and the completion's bookkeeping takes the
 * closing snapshot and ends the director. Termination takes that snapshot itself if no completion
 * did, writes the report and then removes the folder.
 */
#include "game/LevelRun.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>

#include "app/AlertView.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/OptionReader.h"
#include "engine/Scene.h"
#include "host/GameServiceIds.h"
#include "map/QTMXMap.h"
#include "progress/GameState.h"
#include "progress/LevelRecord.h"

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// JSON has no form for infinity or NaN, so these are written as 0. Nine significant digits are
// enough to read the same float back.
std::string number(float v) {
    if (!std::isfinite(v)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

const char* stateName(int state) {
    switch (state) {
        case GameScene::kIdle:
            return "idle";
        case GameScene::kPlaying:
            return "playing";
        case GameScene::kWaiting:
            return "waiting";
        case GameScene::kCompleted:
            return "completed";
        case GameScene::kCrashed:
            return "crashed";
        case GameScene::kEnding:
            return "ending";
        case GameScene::kGetReady:
            return "get_ready";
    }
    return "unknown";
}

}  // namespace

// On success args keeps only the options that are not handled here. On failure args is untouched,
// but the options may already hold the values read before the bad one.
bool takeLevelRunOptions(std::vector<std::string>& args, LevelRunOptions& o, std::string& error) {
    // The need for --level is checked after the loop, so the options may come in any order.
    bool other = false;
    std::string otherName;
    eng::OptionReader reader(args);
    while (reader.next()) {
        const std::string name = reader.name();
        const bool ours = name == "--level" || name == "--theme" || name == "--ball" ||
                          name == "--speed" || name == "--game-type" || name == "--report";
        if (!ours) {
            reader.keep();
            continue;
        }
        std::string v;
        if (!reader.value(v)) {
            error = std::string("option ") + name + " needs a value";
            return false;
        }
        if (name == "--level") {
            if (v.empty()) {
                error = "option --level needs a level file (.tmx)";
                return false;
            }
            o.active = true;
            o.levelFile = v;
            continue;
        }
        other = true;
        // Overwritten by each further option: "--theme doodle --ball 2" without --level is
        // reported against --ball.
        otherName = name;
        if (name == "--theme") {
            // The comparison ignores case, but the stored name has fixed spelling: "DOODLE" is
            // kept as "Doodle". The error message quotes the text as it was typed.
            const std::string t = lower(v);
            if (t == "cartoon")
                o.theme = "Cartoon";
            else if (t == "futuristic")
                o.theme = "Futuristic";
            else if (t == "doodle")
                o.theme = "Doodle";
            else if (t == "retro")
                o.theme = "Retro";
            else {
                error = std::string("option --theme: '") + v +
                        "' is not Cartoon, Futuristic, Doodle or Retro";
                return false;
            }
        } else if (name == "--ball") {
            int n = 0;
            // Only the lower bound is checked here; a number beyond the last ball is not refused
            // at this point.
            if (!eng::readWholeNumber(v, n) || n < 1) {
                error = std::string("option --ball: '") + v + "' is not a ball number (1 or more)";
                return false;
            }
            o.ball = n;
        } else if (name == "--speed") {
            int n = 0;
            if (!eng::readWholeNumber(v, n) || (n != 208 && n != 240 && n != 272)) {
                error = std::string("option --speed: '") + v + "' is not 208, 240 or 272";
                return false;
            }
            o.speed = static_cast<float>(n);
        } else if (name == "--game-type") {
            const std::string t = lower(v);
            if (t == "levels")
                o.gameType = GameType::Levels;
            else if (t == "originals")
                o.gameType = GameType::Originals;
            else if (t == "marathon")
                o.gameType = GameType::Marathon;
            else {
                error = std::string("option --game-type: '") + v +
                        "' is not levels, originals or marathon";
                return false;
            }
        } else if (name == "--report") {
            if (v.empty()) {
                error = "option --report needs a file name";
                return false;
            }
            // A bare file name such as "R.json" has an empty parent path and means the current
            // folder, so there is nothing to check.
            const std::string folder = fs::path(v).parent_path().string();
            std::error_code ec;
            // A missing folder is reported before the level is played, not when the report is
            // written at the end. The error-code form returns false instead of throwing.
            if (!folder.empty() && !fs::is_directory(folder, ec)) {
                error = std::string("option --report: folder '") + folder + "' does not exist";
                return false;
            }
            o.reportFile = v;
        }
    }
    if (other && !o.active) {
        error = std::string("option ") + otherName + " needs --level FILE.tmx";
        return false;
    }
    args = reader.rest();
    return true;
}

// The name may be a plain path or one found through the search paths; the launch accepts the same
// two forms. The map is loaded only for the check and let go on return.
std::string checkLevelFile(const std::string& file) {
    std::error_code ec;
    eng::FileUtils& files = eng::FileUtils::getInstance();
    if (!fs::is_regular_file(file, ec) && !files.isFileExist(file))
        return file + ": no such level file";
    eng::RefPtr<QTMXMap> map(QTMXMap::createWithTMXFile(file, ""));
    const std::string why = GameScene::checkLevel(map.get());
    return why.empty() ? std::string() : file + ": " + why;
}

// Builds the text by hand in a fixed order: level, theme, events, the optional completion, then
// the final result. Names and texts go through jsonString and floats through number, so odd
// characters or values cannot break the JSON.
std::string LevelRunReport::toJson() const {
    std::string out = "{\n";
    out += "\"level\": ";
    out += jsonString(levelFile);
    out += ",\n\"theme\": ";
    out += jsonString(theme);
    out += ",\n\"events\": [\n";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PlayEvent& e = events[i];
        out += "{\"tick\": ";
        out += std::to_string(e.tick);
        out += ", \"event\": ";
        out += jsonString(playEventName(e.kind));
        out += ", \"x\": ";
        out += number(e.ball.x);
        out += ", \"y\": ";
        out += number(e.ball.y);
        // Each event has tick, name and position; only these kinds carry more. A new kind with
        // data of its own needs a case here, or the data is left out of the report.
        switch (e.kind) {
            case PlayEvent::Kind::Crash:
            case PlayEvent::Kind::YellowStar:
            case PlayEvent::Kind::BlueStar:
                out += ", \"cell\": [";
                out += std::to_string(e.column);
                out += ", ";
                out += std::to_string(e.row);
                out += "]";
                break;
            case PlayEvent::Kind::Turn:
                out += ", \"direction\": ";
                out += std::to_string(e.detail);
                break;
            case PlayEvent::Kind::Gravity:
                out += ", \"gravity\": ";
                out += std::to_string(e.detail);
                break;
            case PlayEvent::Kind::SpeedTarget:
                out += ", \"target\": ";
                out += number(e.value);
                break;
            case PlayEvent::Kind::Unusable:
                out += ", \"why\": ";
                out += jsonString(e.text);
                break;
            default:
                break;
        }
        // JSON allows no comma after the last element, so the last event closes without one.
        out += i + 1 < events.size() ? "},\n" : "}\n";
    }
    out += "],\n";
    // A run that ended without bookkeeping has no "completion" key at all. The comma that closes
    // this block is always valid because "final" follows it.
    if (bookkept) {
        const GameScene::CompletionReport& c = completion;
        out += "\"completion\": {\"level\": " + std::to_string(c.level);
        out += ", \"stored_score\": " + number(c.storedScore);
        out += ", \"stored_stars\": " + std::to_string(c.storedStars);
        out += ", \"token_earned\": ";
        out += c.tokenEarned ? "true" : "false";
        out += ", \"tokens\": " + std::to_string(c.tokenCount);
        out += ", \"achievements\": [";
        for (std::size_t i = 0; i < c.achievements.size(); ++i) {
            if (i > 0) out += ", ";
            out += "{\"id\": " + jsonString(c.achievements[i]);
            out += ", \"name\": " + jsonString(host::gameServiceName(c.achievements[i])) + "}";
        }
        out += "], \"leaderboard\": {\"id\": " + jsonString(c.leaderboard);
        out += ", \"name\": " + jsonString(host::gameServiceName(c.leaderboard));
        out += ", \"score\": " + std::to_string(c.leaderboardScore);
        out += "}, \"next_level\": " + std::to_string(c.nextLevel);
        out += ", \"ending\": ";
        out += c.ending ? "true" : "false";
        out += "},\n";
    }
    out += "\"final\": {\"state\": ";
    out += jsonString(finalState);
    out += ", \"completed\": ";
    out += completed ? "true" : "false";
    out += ", \"crashes\": ";
    out += std::to_string(crashes);
    out += ", \"score\": ";
    out += number(score);
    out += ", \"stars\": ";
    out += std::to_string(stars);
    out += ", \"yellow_stars\": ";
    out += std::to_string(yellowStars);
    out += ", \"blue_stars\": ";
    out += std::to_string(blueStars);
    out += ", \"ticks\": ";
    out += std::to_string(ticks);
    out += ", \"attempts\": ";
    out += std::to_string(attempts);
    out += ", \"best_progress\": ";
    out += std::to_string(bestProgress);
    out += "}\n}\n";
    return out;
}

namespace {

constexpr const char* kRunFolderPrefix = "rollvex3-level-";

// A run holds a lock on its folder for as long as it lives, so a folder nobody holds was
// left by a run that was killed before it could tidy up.
eng::UniqueFd lockRunFolder(const std::string& folder) {
    // O_CLOEXEC keeps a started program from inheriting the descriptor; an inherited copy would
    // keep the lock held after this process has gone.
    eng::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // LOCK_NB makes a held lock fail at once instead of waiting for the other run. The result is
    // empty both when the folder cannot be opened and when another run holds it, so callers cannot
    // tell these apart.
    if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return {};
    return fd;
}

// Clears leftovers in the temporary folder. Whatever cannot be read, locked or removed is skipped,
// so trouble here does not stop the launch.
void removeAbandonedRunFolders(const fs::path& temp) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    // Each increment sets ec afresh, so an error on one entry does not end the walk; an error of
    // the walk itself does.
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind from position 0 tests whether the name starts with the prefix. Links are passed
        // over even when they carry it.
        if (name.rfind(kRunFolderPrefix, 0) != 0 || !it->is_directory(ec) || it->is_symlink(ec))
            continue;
        // A folder made a moment ago may not be locked yet by the run that made it.
        const auto written = fs::last_write_time(it->path(), ec);
        // A folder written 20 seconds ago stays, whoever made it; one written 5 minutes ago goes
        // on to the lock test.
        if (ec || now - written < std::chrono::seconds(60)) continue;
        // A live run still holds its lock, so this attempt fails and its folder stays.
        if (!lockRunFolder(it->path().string())) continue;
        fs::remove_all(it->path(), ec);
    }
}

}  // namespace

// Level and theme go into the report at once, so it names them even when the launch fails. They
// are read from options_ because the parameter has been moved from.
LevelRunApp::LevelRunApp(LevelRunOptions options) : options_(std::move(options)) {
    report_.levelFile = options_.levelFile;
    report_.theme = options_.theme;
}

// The order matters: search paths first, then the settings folder and its environment variable,
// then GameState, and the scene last, once the record holds the chosen options. Returning false
// leaves scene_ null.
bool LevelRunApp::applicationDidFinishLaunching() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    for (const char* folder : {"Music", "Sound", "Levels"}) files.addSearchPath(folder);

    // The record keeps its launch defaults apart from what the options choose; what the
    // level's completion saves goes to the run's own folder.
    std::error_code tempError;
    const fs::path temp = fs::temp_directory_path(tempError);
    if (!tempError) removeAbandonedRunFolders(temp);
    // mkdtemp replaces the six X characters in place, so after success the pattern holds the real
    // folder name.
    std::string pattern = (temp / (std::string(kRunFolderPrefix) + "XXXXXX")).string();
    if (tempError || ::mkdtemp(pattern.data()) == nullptr) {
        eng::warn("no folder for the level run's settings in %s", pattern.c_str());
        return false;
    }
    // Set only once the folder exists, so termination never removes a path this run did not make.
    dataDir_ = pattern;
    // Kept in a member because the lock lasts only as long as the descriptor: a local one would
    // let another run's clean-up take this folder after a minute.
    dataDirLock_ = lockRunFolder(dataDir_);
    ::setenv("ROLLVEX_DATA_DIR", dataDir_.c_str(), 1);
    GameState& gs = GameState::getInstance();
    gs.themeName = options_.theme;
    AlertView::useTheme(gs.themeName);
    gs.ballNo = options_.ball;
    gs.gameDifficulty = options_.speed;
    gs.gameType = options_.gameType;
    gs.levelPack = 1;

    std::string file = options_.levelFile;
    std::error_code ec;
    // A file found directly gets its absolute path; any other name is passed on as typed, for the
    // search paths.
    if (fs::is_regular_file(file, ec)) file = fs::absolute(file, ec).string();

    GameScene* layer = GameScene::createForLevel(file);
    scene_ = layer;
    // The observers hold a bare pointer to this app, so it must outlive the scene. The order of
    // the events is kept, since isAttemptUnderWay depends on it.
    layer->setEventObserver([this](const PlayEvent& e) {
        report_.events.push_back(e);
        if (e.kind == PlayEvent::Kind::Crash) ++report_.crashes;
        if (e.kind == PlayEvent::Kind::Completed) report_.completed = true;
    });
    layer->setCompletionObserver([this](const GameScene::CompletionReport& c) {
        // Set before anything else, so that termination does not take a second snapshot after the
        // director has ended.
        report_.bookkept = true;
        report_.completion = c;
        finish();
        eng::Director::getInstance()->end();
    });
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    eng::Director::getInstance()->runWithScene(scene);
    return true;
}

// Walks back from the newest event, and the first deciding kind settles it. First tap, jump, star
// gives true; first tap, jump, crash gives false; with no such event no attempt has begun.
bool LevelRunApp::isAttemptUnderWay() const {
    // From the tap that dismisses "Ready" to the crash, or to the completion's bookkeeping
    // (the end of the "Completed" logo), which ends the run itself and goes in the report.
    for (auto e = report_.events.rbegin(); e != report_.events.rend(); ++e) {
        if (e->kind == PlayEvent::Kind::FirstTap) return true;
        if (e->kind == PlayEvent::Kind::Completed) return !report_.bookkept;
        if (e->kind == PlayEvent::Kind::Crash) return false;
    }
    return false;
}

// Two crashes followed by a completion with its bookkeeping count as 3. An attempt still under way
// is not counted.
long long LevelRunApp::getAttemptsEnded() const {
    return report_.crashes + (report_.bookkept ? 1 : 0);
}

// Copies the closing values into the report. It runs from the completion observer or at
// termination, so the values are those of that moment.
void LevelRunApp::finish() {
    const GameState& gs = GameState::getInstance();
    // Without a scene, because the launch failed, the state stays empty and the scene's counts
    // stay 0.
    if (scene_ != nullptr) {
        const GameScene::PlayState& p = scene_->getPlayState();
        report_.finalState = stateName(p.state);
        report_.yellowStars = p.yellowStars;
        report_.blueStars = p.blueStars;
        const progress::LevelRecord record = scene_->levelRecord();
        report_.attempts = record.attempts;
        report_.bestProgress = record.bestPercent;
    }
    report_.score = gs.levelScore;
    report_.stars = gs.levelStarCount;
    report_.ticks = eng::Director::getInstance()->getTickCount();
}

// The report is written while the run's folder still exists, and the folder goes last. The
// removal's error is dropped, as a later run can clear what is left.
void LevelRunApp::applicationWillTerminate() {
    if (!report_.bookkept) finish();
    writeReport();
    if (!dataDir_.empty()) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

// Having no report file to write counts as success.
bool LevelRunApp::writeReport() {
    if (options_.reportFile.empty()) return true;
    // Written once; asking again tells how that went.
    if (written_) return writeOk_;
    // Marked before the attempt, so a failed write is not tried again.
    written_ = true;
    std::ofstream out(options_.reportFile, std::ios::binary | std::ios::trunc);
    out << report_.toJson();
    // The stream turns false if opening, writing or flushing failed, so this one test covers all
    // three. Without the flush a full disk could show only later, when the file is closed.
    writeOk_ = static_cast<bool>(out.flush());
    return writeOk_;
}
