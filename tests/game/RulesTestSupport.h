#pragma once
// The rules of play driven without a scene: a level drawn as text (the legend of
// GameTestSupport.h) as a plain grid of cells, the attempt's play state placed as a level
// start places it, and ticks of the rules' step with a finger pressed and released between
// them, as the scene's input sets the tap flags. What the scene would do with the cues is
// kept for the tests to look at: the reports (with their tick), the sounds, the points,
// and the phase the scene would change to (crashed, completed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/CollisionMask.h"
#include "game/PlayRules.h"
#include "map/QTMXLayer.h"

namespace gtest_game {

// The grid legend of the scene tests, flips included (see GameTestSupport.h).
inline std::map<char, std::uint32_t> rulesLegend() {
    return {{'.', 0},  {'#', 91}, {'B', 1},  {'*', 2},  {'o', 3},
            {'M', 4},  {'J', 15}, {'=', 18}, {'^', 21}, {'<', 61},
            {'>', 63}, {'+', 65}, {'-', 69}, {'g', 89}, {'v', 89u | QTMXLayer::kFlippedVertically}};
}

// A level for the rules: text rows, top row first, and its "StartDirection" property.
struct RulesLevel {
    std::vector<std::string> rows;
    std::string startDirection;  // empty: no property
};

// Cells from text rows; a cell outside reads as 0, as the layer's do.
class TextGrid final : public CellGrid {
  public:
    explicit TextGrid(const std::vector<std::string>& rows) {
        const auto legend = rulesLegend();
        height_ = static_cast<int>(rows.size());
        for (const std::string& r : rows) width_ = std::max(width_, static_cast<int>(r.size()));
        for (const std::string& r : rows)
            for (int c = 0; c < width_; ++c) {
                const char ch =
                    c < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(c)] : '.';
                const auto it = legend.find(ch);
                if (it == legend.end()) ADD_FAILURE() << "no tile for '" << ch << "'";
                cells_.push_back(it == legend.end() ? 0u : it->second);
            }
    }
    std::uint32_t gidAt(int column, int row) const override {
        return inside(column, row) ? at(column, row) & ~QTMXLayer::kFlipMask : 0u;
    }
    bool flippedVertically(int column, int row) const override {
        return inside(column, row) && (at(column, row) & QTMXLayer::kFlippedVertically) != 0;
    }
    void setGid(int column, int row, std::uint32_t gid) override {
        if (!inside(column, row)) return;
        cells_[static_cast<std::size_t>(row * width_ + column)] = gid;
        ++writes_;
    }
    int width() const { return width_; }
    int height() const { return height_; }
    int writes() const { return writes_; }

  private:
    bool inside(int column, int row) const {
        return column >= 0 && row >= 0 && column < width_ && row < height_;
    }
    std::uint32_t at(int column, int row) const {
        return cells_[static_cast<std::size_t>(row * width_ + column)];
    }
    std::vector<std::uint32_t> cells_;
    int width_ = 0, height_ = 0, writes_ = 0;
};

class RulesTest : public ::testing::Test {
  protected:
    static constexpr float kTick = 1.f / 60.f;

    // The attempt at level start, as the scene prepares it: the ball just outside the map
    // on the side it enters from, at the height of the (last) start cell, which is cleared.
    void load(const RulesLevel& level) {
        grid_ = std::make_unique<TextGrid>(level.rows);
        field_.originals = originals;
        field_.baseSpeed = speed;
        field_.windowWidth = windowWidth;
        field_.columns = grid_->width();
        field_.rows = grid_->height();
        field_.mask = &mask_;
        if (!maskText.empty()) {
            mask_.setText(maskText);
        } else {
            std::ifstream in(std::string(ROLLVEX_ASSETS) + "/Graphics/SD/CartoonCollision.cdt");
            std::stringstream text;
            text << in.rdbuf();
            mask_.setText(text.str());
        }
        p_ = PlayState{};
        p_.state = PlayState::kPlaying;
        p_.direction = rules::startDirection(level.startDirection);
        const float tw = 32.f, th = 32.f;
        for (int r = 0; r < grid_->height(); ++r)
            for (int c = 0; c < grid_->width(); ++c)
                if (grid_->gidAt(c, r) == 1u) {
                    grid_->setGid(c, r, 0);
                    p_.ballPosition = eng::Vec2(
                        p_.direction == 0 ? -tw / 2.f
                                          : static_cast<float>(grid_->width()) * tw + tw / 2.f,
                        static_cast<float>(r) * th + th / 2.f);
                }
        tick_ = 0;
        events_.clear();
        sounds_.clear();
        points_ = 0.f;
    }

    // A tick of play; nothing moves once the scene would have left the playing phase.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++tick_;
            rules::advanceDust(p_, field_, kTick);
            if (p_.state != PlayState::kPlaying) continue;
            cues_.clear();
            rules::step(p_, field_, *grid_, kTick, cues_);
            for (const PlayCue& c : cues_) take(c);
        }
    }
    // A finger down and up between ticks, as the scene's touch handlers set the flags.
    void press() {
        p_.tapHeld = true;
        p_.tapPending = true;
    }
    void release() { p_.tapHeld = false; }
    void tap() {
        press();
        tick();
        release();
    }
    // Puts the ball somewhere, with the rest of the play state as it is.
    void place(float x, float y, int airState = PlayState::kRolling, float jumpAngle = 0.f,
               float jumpHeight = 0.f) {
        p_.ballPosition = eng::Vec2(x, y);
        p_.airState = airState;
        p_.jumpAngle = jumpAngle;
        p_.jumpHeight = jumpHeight;
    }
    float stepX() const { return speed / 60.f; }

    std::vector<PlayEvent> eventsOf(PlayEvent::Kind kind) const {
        std::vector<PlayEvent> out;
        for (const PlayEvent& e : events_)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    int count(PlayEvent::Kind kind) const { return static_cast<int>(eventsOf(kind).size()); }
    int sounds(const std::string& file) const {
        return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), file));
    }
    const PlayState& play() const { return p_; }

    // Settings of the attempt, set before load.
    bool originals = false;
    float speed = 240.f;
    float windowWidth = 480.f;
    std::string maskText;  // empty: the shipped Cartoon mask

    std::unique_ptr<TextGrid> grid_;
    PlayField field_;
    CollisionMask mask_;
    PlayState p_;
    std::vector<PlayCue> cues_;
    std::vector<PlayEvent> events_;
    std::vector<std::string> sounds_;
    float points_ = 0.f;
    std::uint64_t tick_ = 0;
    int dustStarts_ = 0;

  private:
    void take(const PlayCue& c) {
        switch (c.kind) {
            case PlayCue::Kind::Report: {
                PlayEvent e = c.event;
                e.tick = tick_;
                events_.push_back(e);
                break;
            }
            case PlayCue::Kind::Sound:
                sounds_.push_back(c.sound);
                break;
            case PlayCue::Kind::Points:
                points_ += c.value;
                break;
            case PlayCue::Kind::DustStart:
                ++dustStarts_;
                break;
            case PlayCue::Kind::Crash:
                p_.state = PlayState::kCrashed;
                break;
            case PlayCue::Kind::Complete:
                p_.state = PlayState::kCompleted;
                {
                    PlayEvent e;
                    e.kind = PlayEvent::Kind::Completed;
                    e.tick = tick_;
                    e.ball = p_.ballPosition;
                    events_.push_back(e);
                }
                break;
            default:
                break;
        }
    }
};

}  // namespace gtest_game
