#pragma once
// The pack screens of "Levels" ("Novice", "Wise") and "Originals" ("Beginning",
// "Evolution") and the level selection shared by the three game types, in the menu scene.
// A choice only moves GameState fields (the pack and its current level); "Start" leaves
// through the menu scene, which builds the game scene for them. The menu scene's
// operations of the same names call these.

#include <string>

#include "engine/Ref.h"
#include "progress/MenuScreenHost.h"

namespace progress {
struct Pack;
}

namespace eng {
class Label;
class Menu;
class Sprite;
}  // namespace eng

class LevelScreens {
  public:
    explicit LevelScreens(MenuScreenHost& host);

    void MoveLevelPackMenuIn();
    void MoveLevelPackMenuOut();
    void MoveOriginalsLevelPackMenuIn();
    void MoveOriginalsLevelPackMenuOut();
    void WiseTapped(eng::Ref* sender);
    void NoviceTapped(eng::Ref* sender);
    void LevelPackBackTapped(eng::Ref* sender);
    void EvolutionTapped(eng::Ref* sender);
    void BeginningTapped(eng::Ref* sender);
    void OriginalsLevelPackBackTapped(eng::Ref* sender);
    void MoveLevelSelectionMenuIn();
    void MoveLevelSelectionMenuOut();
    void UpdateLevelSelection();
    void LevelsNextTapped(eng::Ref* sender);
    void LevelsPreviousTapped(eng::Ref* sender);
    void LevelsBackTapped(eng::Ref* sender);

    // What tests look at.
    eng::Menu* getNextMenu() const { return nextMenu_.get(); }
    eng::Menu* getPreviousMenu() const { return previousMenu_.get(); }
    eng::Label* getLevelLabel() const { return levelLabel_.get(); }
    // The chosen level's record: its stars out of the level's, its stored score, best
    // progress and attempts.
    eng::Label* getRecordLabel() const { return recordLabel_.get(); }
    // That record's text for level `level` of `pack` offering `starTotal` stars.
    static std::string recordText(const progress::Pack& pack, int level, int starTotal);

  private:
    void movePackMenuIn(bool originals);
    void movePackMenuOut();
    void secondPackTapped(bool originals);
    void firstPackTapped(bool originals);
    void packBackTapped();
    // Moves the current level of the pack being played by `step`.
    void stepLevel(int step);

    MenuScreenHost& host_;
    eng::RefPtr<eng::Menu> secondPackMenu_, firstPackMenu_, packBackMenu_;
    eng::RefPtr<eng::Menu> nextMenu_, previousMenu_, backMenu_, startMenu_;
    eng::RefPtr<eng::Sprite> panel_;
    eng::RefPtr<eng::Label> titleLabel_, levelLabel_, recordLabel_;
};
