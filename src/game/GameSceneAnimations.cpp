// The animated tiles: stars spin, long-jump blocks pulse, hazards cycle, and the
// "Futuristic" stars, masked obstacles and speed signs change frames. Every frame is a
// function of the level's clock (the obstacles' of their own previous frame as well), so
// all cells of a kind agree whenever they are looked at. Frames of one kind are all the
// same tile kind, so animating never changes what a tile does.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/Types.h"
#include "game/GameScene.h"
#include "game/TileKinds.h"
#include "map/QTMXLayer.h"
#include "map/QTileSprite.h"

namespace {

// The frame number, 0 to n - 1, of an animation that advances k times a second.
int phase(float t, double k, int n) {
    return static_cast<int>(std::trunc(std::fmod(static_cast<double>(t) * k, n)));
}

bool within(std::uint32_t g, std::uint32_t first, std::uint32_t last) {
    return g >= first && g <= last;
}

// One speed-up set of "Futuristic": stills s0, s0 + 1, s1, s1 + 1 with their two frames
// each, frame A at aFirst / aSecond and frame B two gids further; the third phase shows the
// still again. Returns the new gid, or 0 when the cell stays.
std::uint32_t speedUpFrame(std::uint32_t g, int f, const tiles::SpeedSignGids& set) {
    const std::uint32_t s0 = set.firstStill, s1 = set.secondStill;
    const std::uint32_t aFirst = set.firstFrames, aSecond = set.secondFrames;
    const bool still = g == s0 || g == s0 + 1 || g == s1 || g == s1 + 1;
    const bool firstFrames = within(g, aFirst, aFirst + 3);
    const bool secondFrames = within(g, aSecond, aSecond + 3);
    if (!still && !firstFrames && !secondFrames) return 0;
    // Which of the four images (0, 1: first still pair; 2, 3: second) the cell shows.
    const auto image = [&]() -> std::uint32_t {
        if (g == s0 || g == s0 + 1) return g - s0;
        if (g == s1 || g == s1 + 1) return 2 + g - s1;
        if (firstFrames) return (g - aFirst) % 2;
        return 2 + (g - aSecond) % 2;
    }();
    const std::uint32_t base = image < 2 ? aFirst + image : aSecond + (image - 2);
    switch (f) {
        case 0:  // A frames
            return base;
        case 1:  // B frames
            return base + 2;
        default:
            if (still) return 0;
            return image < 2 ? s0 + image : s1 + (image - 2);
    }
}

// One speed-down set: still s and frame s + d swap, for the four pairs (s0, s0 + 1,
// s1, s1 + 1). Returns the new gid, or 0 when the cell stays.
std::uint32_t speedDownFrame(std::uint32_t g, int f, const tiles::SpeedSignGids& set) {
    const std::uint32_t s0 = set.firstStill, s1 = set.secondStill;
    const std::uint32_t frame0 = set.firstFrames, frame1 = set.secondFrames;
    const auto pair = [&](std::uint32_t still, std::uint32_t frame) -> std::uint32_t {
        if (f == 0 && (g == still || g == still + 1)) return frame + (g - still);
        if (f == 1 && (g == frame || g == frame + 1)) return still + (g - frame);
        return 0;
    };
    if (const std::uint32_t r = pair(s0, frame0)) return r;
    return pair(s1, frame1);
}

}  // namespace

void GameScene::learnAnimatedGids() {
    // One table per scene (the theme is fixed by then), so that a cell the frame step
    // leaves alone, most of them, costs one look-up and a branch that is rarely taken.
    for (std::uint32_t g = 0; g < kAnimatedMemo; ++g)
        animatedGids_[g] = g != 0 && mayAnimate(theme_, g) ? 1 : 0;
}

void GameScene::findAnimatedCells() {
    const int width = layer_->getWidth(), height = layer_->getHeight();
    animatedWordsPerRow_ = (width + 63) / 64;
    animatedCells_.assign(
        static_cast<std::size_t>(animatedWordsPerRow_) * static_cast<std::size_t>(height), 0);
    for (int row = 0; row < height; ++row) {
        const std::span<const std::uint32_t> gids = layer_->getRowGids(row);
        std::uint64_t* words =
            animatedCells_.data() + static_cast<std::size_t>(row) * animatedWordsPerRow_;
        for (int column = 0; column < width; ++column) {
            const std::uint32_t g = gids[static_cast<std::size_t>(column)];
            if (g < kAnimatedMemo ? animatedGids_[g] != 0 : mayAnimate(theme_, g))
                words[column / 64] |= std::uint64_t{1} << (column % 64);
        }
    }
    animatedLayer_ = layer_;
    animatedRevision_ = layer_->getRevision();
}

bool GameScene::mayAnimate(tiles::Theme theme, std::uint32_t g) {
    // Each test is the condition of a branch of the frame step below, so a gid for which
    // all fail is one the step leaves alone whatever the clock.
    if (g == static_cast<std::uint32_t>(tiles::kYellowStar) ||
        g == static_cast<std::uint32_t>(tiles::kBlueStar) ||
        tiles::kLongJumpBlockGids.contains(g) || tiles::kHazardGids.contains(g))
        return true;
    if ((theme == tiles::Theme::Doodle || theme == tiles::Theme::Retro) &&
        tiles::kAlternateHazardGids.contains(g))
        return true;
    if (theme != tiles::Theme::Futuristic) return false;
    if (tiles::kFuturisticYellowStarGids.contains(g) ||
        tiles::kFuturisticBlueStarGids.contains(g) || tiles::kMaskedObstacleGids.contains(g) ||
        tiles::kFuturisticObstacleSecondGids.contains(g) ||
        tiles::kFuturisticObstacleThirdGids.contains(g))
        return true;
    for (int f = 0; f < 3; ++f)
        if (speedUpFrame(g, f, tiles::kSpeedUpSignGids) != 0 ||
            speedUpFrame(g, f, tiles::kSpeedUpSignGids2) != 0 ||
            speedDownFrame(g, f, tiles::kSpeedDownSignGids) != 0 ||
            speedDownFrame(g, f, tiles::kSpeedDownSignGids2) != 0)
            return true;
    return false;
}

void GameScene::UpdateBlockAnimations(int firstColumn, int lastColumn, int firstRow, int lastRow) {
    if (layer_ == nullptr) return;
    const float t = play_.clock;
    const float turn = t * 360.f;
    const bool futuristic = theme_ == tiles::Theme::Futuristic;
    const bool alternateHazards = theme_ == tiles::Theme::Doodle || theme_ == tiles::Theme::Retro;
    // The clock-only frames, the same for every cell. The long-jump blocks pulse through
    // their frames and back, a frame a tenth of a second.
    const tiles::GidRange& pulseFrames = tiles::kLongJumpBlockGids;
    const double pulseSteps = 2.0 * (pulseFrames.last - pulseFrames.first + 1);
    const std::uint32_t pulse = static_cast<std::uint32_t>(
        std::trunc(std::fmod(static_cast<double>(t) * 10.0, pulseSteps) + pulseFrames.first));
    const std::uint32_t longJump =
        pulse <= pulseFrames.last ? pulse : 2 * pulseFrames.last + 1 - pulse;
    const std::uint32_t hazard = static_cast<std::uint32_t>(phase(t, 10.0, 10));
    const int starFrame = phase(t, 10.0, 4);
    const int obstacleFrame = phase(t, 10.0, 3);
    const int speedUp = phase(t, 2.5, 3);
    const int speedDown = phase(t, 2.5, 2);

    const auto animates = [&](std::uint32_t g) {
        return g < kAnimatedMemo ? animatedGids_[g] != 0 : mayAnimate(theme_, g);
    };
    const auto animate = [&](int column, int row, std::uint32_t g) {
        const auto spin = [&] {
            if (QTileSprite* s = layer_->GetTileSpriteAt(column, row)) s->setRotation(turn);
        };
        // Most ticks a cell keeps its frame: rewriting it would only set its sprite's
        // picture to the one it shows. A cell without a sprite is written as before
        // (the write is what gives it one once the sprite budget allows).
        std::uint32_t shown = g;
        const auto show = [&](std::uint32_t frame) {
            if (frame == shown && layer_->GetTileSpriteAt(column, row) != nullptr) return;
            layer_->SetTileAt(eng::Vec2(static_cast<float>(column), static_cast<float>(row)),
                              frame);
            shown = frame;
        };

        // Every theme: stars spin, long-jump blocks pulse, hazards cycle.
        const auto hazardFrame = [&](const tiles::GidRange& hazards) {
            const std::uint32_t first = hazards.first;
            return first + (g - first) / tiles::kHazardFrames * tiles::kHazardFrames + hazard;
        };
        const bool star = g == static_cast<std::uint32_t>(tiles::kYellowStar) ||
                          g == static_cast<std::uint32_t>(tiles::kBlueStar);
        if (star) {
            spin();
        } else if (tiles::kLongJumpBlockGids.contains(g)) {
            show(longJump);
        } else if (tiles::kHazardGids.contains(g)) {
            show(hazardFrame(tiles::kHazardGids));
        }

        // The second backdrop's hazards cycle the same way.
        if (alternateHazards && tiles::kAlternateHazardGids.contains(g))
            show(hazardFrame(tiles::kAlternateHazardGids));

        if (!futuristic) return;
        // "Futuristic": stars, masked obstacles and speed signs change frames.
        const bool yellow = g == static_cast<std::uint32_t>(tiles::kYellowStar) ||
                            tiles::kFuturisticYellowStarGids.contains(g);
        const bool obstacle1 = tiles::kMaskedObstacleGids.contains(g);
        const bool obstacle2 = tiles::kFuturisticObstacleSecondGids.contains(g);
        const bool obstacle3 = tiles::kFuturisticObstacleThirdGids.contains(g);
        if (yellow || g == static_cast<std::uint32_t>(tiles::kBlueStar) ||
            tiles::kFuturisticBlueStarGids.contains(g)) {
            // Frame 0 is the star itself; frames 1 to 3 are its turning pictures.
            const tiles::GidRange& frames =
                yellow ? tiles::kFuturisticYellowStarGids : tiles::kFuturisticBlueStarGids;
            if (starFrame != 0) {
                spin();
                show(frames.first - 1 + static_cast<std::uint32_t>(starFrame));
            } else {
                show(static_cast<std::uint32_t>(yellow ? tiles::kYellowStar : tiles::kBlueStar));
            }
        } else if (obstacle1 || obstacle2 || obstacle3) {
            // Each frame steps to the next only in its own phase, so a frame lasts two
            // phases of 0.1 s and the three make a 0.6 s cycle.
            if (obstacleFrame == 2 && obstacle1)
                show(g - tiles::kMaskedObstacleGids.first +
                     tiles::kFuturisticObstacleSecondGids.first);
            else if (obstacleFrame == 1 && obstacle2)
                show(g - tiles::kFuturisticObstacleSecondGids.first +
                     tiles::kFuturisticObstacleThirdGids.first);
            else if (obstacleFrame == 0 && obstacle3)
                show(g - tiles::kFuturisticObstacleThirdGids.first +
                     tiles::kMaskedObstacleGids.first);
        } else if (const std::uint32_t up1 = speedUpFrame(g, speedUp, tiles::kSpeedUpSignGids)) {
            show(up1);
        } else if (const std::uint32_t up2 = speedUpFrame(g, speedUp, tiles::kSpeedUpSignGids2)) {
            show(up2);
        } else if (const std::uint32_t down1 =
                       speedDownFrame(g, speedDown, tiles::kSpeedDownSignGids)) {
            show(down1);
        } else if (const std::uint32_t down2 =
                       speedDownFrame(g, speedDown, tiles::kSpeedDownSignGids2)) {
            show(down2);
        }
    };
    // Cell by cell the order does not matter, but for which cell gets a sprite freed under
    // a layer's sprite budget: then the columns go first, as they always did. Otherwise the
    // rows, along the layer's memory.
    if (layer_->wasSpriteBudgetReached()) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            for (int row = firstRow; row <= lastRow; ++row)
                if (const std::uint32_t g = layer_->GetTileAt(column, row); animates(g))
                    animate(column, row, g);
        return;
    }
    // Only the marked cells are looked at. A cell the step writes keeps its mark (frames of
    // a kind animate too); any other write to the layer has the marks made again.
    if (animatedLayer_ != layer_ || animatedRevision_ != layer_->getRevision()) findAnimatedCells();
    const int first = std::max(firstColumn, 0);
    const int end = std::min(lastColumn + 1, layer_->getWidth());
    for (int row = std::max(firstRow, 0); row <= lastRow && row < layer_->getHeight(); ++row) {
        const std::span<const std::uint32_t> gids = layer_->getRowGids(row);
        const std::uint64_t* words =
            animatedCells_.data() + static_cast<std::size_t>(row) * animatedWordsPerRow_;
        for (int column = first; column < end;) {
            const int word = column / 64;
            // The marks from this column to the end of its word (or of the block).
            std::uint64_t bits = words[word] >> (column % 64);
            const int last = std::min(end, (word + 1) * 64);
            if (last - column < 64) bits &= (std::uint64_t{1} << (last - column)) - 1;
            while (bits != 0) {
                const int c = column + std::countr_zero(bits);
                bits &= bits - 1;
                const std::uint32_t g = gids[static_cast<std::size_t>(c)];
                if (animates(g)) animate(c, row, g);
            }
            column = last;
        }
    }
    animatedRevision_ = layer_->getRevision();
}
