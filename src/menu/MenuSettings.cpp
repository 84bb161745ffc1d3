// The game-type and settings screens of the menu scene: right-hand columns built bottom-up.

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "menu/MenuScene.h"
#include "menu/QMenuItemSprite.h"
#include "progress/GameState.h"

using namespace eng;

namespace {

// Builds two columns of buttons at the right edge, slides them in and out, and writes the choices
// made there to GameState. Each column is placed from the bottom up, as every height is reckoned
// from the holder below it, and the holders are then kept in the fields that the matching
// slide-out reads. Handlers that change the screen test leaving and the tap lock first, then start
// the slide-out and give changeScreen the time to wait. Settings take effect in place and are
// saved at each accepted tap.
constexpr float kSlide = 0.25f;

struct Difficulty {
    const char* label;
    float speed;
};
// The row number is the toggle's index. MoveSettingsMenuIn tests for the first two speeds by
// value, so a changed speed or order has to be carried over there.
constexpr Difficulty kDifficulties[] = {{"Easy", 208.f}, {"Normal", 240.f}, {"Hard", 272.f}};

}  // namespace

// --- game type ---------------------------------------------------------------------------------

void MenuScene::MoveGameTypeMenuIn() {
    const float W = winSize().width;
    // Outside the Doodle theme only the two longer words, "Originals" and "Marathon", are drawn
    // smaller; "Levels" keeps 0.5.
    const float typeScale = GameState::getInstance().themeName == "Doodle" ? 0.5f : 0.45f;

    Button originals =
        addButton("Originals", "Menu_Button_1.png", true, typeScale, &MenuScene::OriginalsTapped);
    // Starts wholly past the right edge and ends 10 beyond it: with w = 200 the centre goes from W
    // + 110 to W - 90, so the right side rests at W + 10. The holders above use 20 and 30, which
    // makes the column step outwards.
    originals.menu->setPosition(W + originals.w / 2 + 10, originals.h / 2 + 30);
    Slide(originals.menu, 0.3f, -originals.w, 0, kSlide, true);
    // The slide has no vertical part, so the height read here is already final. With h = 100 the
    // three type buttons sit at 80, 160 and 240.
    const float y1 = originals.menu->getPositionY();

    Button marathon =
        addButton("Marathon", "Menu_Button_1.png", true, typeScale, &MenuScene::MarathonTapped);
    marathon.menu->setPosition(W + marathon.w / 2 + 20, y1 + marathon.h / 2 + 30);
    Slide(marathon.menu, 0.2f, -marathon.w, 0, kSlide, true);
    const float y2 = marathon.menu->getPositionY();

    Button levels = addButton("Levels", "Menu_Button_1.png", true, 0.5f, &MenuScene::LevelsTapped);
    levels.menu->setPosition(W + levels.w / 2 + 30, y2 + levels.h / 2 + 30);
    Slide(levels.menu, 0.1f, -levels.w, 0, kSlide, true);
    const float y3 = levels.menu->getPositionY();

    Button back =
        addButton("Back", "Menu_Button_2.png", true, 0.5f, &MenuScene::GameTypeBackTapped);
    back.menu->setPosition(W + back.w / 2 + 2, y3 + back.h / 2 + 30);
    // The top button starts at once and each one below it 0.1 s later, the reverse of the building
    // order.
    Slide(back.menu, 0.f, -back.w, 0, kSlide, true);

    originalsMenu = originals.menu;
    marathonMenu = marathon.menu;
    levelsMenu = levels.menu;
    gameTypeBackMenu = back.menu;
}

// Needs the holders stored by MoveGameTypeMenuIn. Moving each by its own width undoes the entry,
// which puts it back past the edge, the top one first again.
void MenuScene::MoveGameTypeMenuOut() {
    Slide(gameTypeBackMenu, 0.f, holderWidth(gameTypeBackMenu), 0, kSlide, false);
    Slide(levelsMenu, 0.1f, holderWidth(levelsMenu), 0, kSlide, false);
    Slide(marathonMenu, 0.2f, holderWidth(marathonMenu), 0, kSlide, false);
    Slide(originalsMenu, 0.3f, holderWidth(originalsMenu), 0, kSlide, false);
}

void MenuScene::chooseGameType(GameType type, int highestReached, int nextScreen) {
    if (leaving || isMenuLocked()) return;
    playClick();
    GameState& state = GameState::getInstance();
    // Type and pack are set before the branch, so that both the game and the next screen find
    // them; pack 1 replaces whatever pack was chosen earlier.
    state.gameType = type;
    state.levelPack = 1;
    // With 0 or 1 the game starts from here and the column stays where it is, as the curtain
    // covers it; from 2 on the column slides out and nextScreen is built.
    if (highestReached <= 1) {
        LevelsStartTapped(nullptr);
        return;
    }
    MoveGameTypeMenuOut();
    changeScreen(nextScreen, 0.45f);
}

void MenuScene::OriginalsTapped(Ref*) {
    chooseGameType(GameType::Originals, GameState::getInstance().highestOriginalsLevel,
                   kToOriginalsPacks);
}

void MenuScene::MarathonTapped(Ref*) {
    // Marathon goes straight to level selection, without a pack screen between, and so keeps the
    // pack 1 set by chooseGameType.
    chooseGameType(GameType::Marathon, GameState::getInstance().highestMarathonLevel,
                   kToLevelSelection);
}

void MenuScene::LevelsTapped(Ref*) {
    chooseGameType(GameType::Levels, GameState::getInstance().highestLevel, kToLevelPacks);
}

void MenuScene::GameTypeBackTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    MoveGameTypeMenuOut();
    // The last holder waits 0.3 s and slides for 0.25 s, so the column is gone at 0.55 s, just as
    // the wait ends.
    changeScreen(kGameTypeToMain, 0.55f);
}

// --- settings ----------------------------------------------------------------------------------

void MenuScene::SettingsTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    MoveMainMenuOut();
    changeScreen(kToSettings, 0.65f);
}

void MenuScene::MoveSettingsMenuIn() {
    const float W = winSize().width;
    GameState& state = GameState::getInstance();

    // A toggle of buttons on "Menu_Button_1.png", one per choice, in a one-item menu.
    auto addToggle = [this](std::initializer_list<const char*> labels, float labelScale,
                            Handler handler, std::size_t shown, Size& size) {
        std::vector<MenuItem*> choices;
        for (const char* text : labels) {
            Sprite* picture =
                makeButtonPicture(text, "Menu_Button_1.png", true, labelScale, nullptr);
            // Overwritten for each choice, so the caller gets the last one's size; all choices use
            // the same frame.
            size = picture->getContentSize();
            // The choices carry no callback of their own; the tap is reported by the toggle around
            // them.
            choices.push_back(QMenuItemSprite::create(picture));
        }
        MenuItemToggle* toggle =
            MenuItemToggle::createWithCallback(menuHandler(this, handler), choices);
        toggle->setSelectedIndex(shown);
        Menu* menu = Menu::createWithItem(toggle);
        toggle->setPosition(Vec2::ZERO);
        menuLayer->addChild(menu);
        return menu;
    };

    const float d = state.gameDifficulty;
    // Exact comparison works because these whole numbers have exact float values. Anything else
    // shows as "Hard": 240 gives 1, but 250 gives 2.
    const std::size_t difficultyShown = d == 208.f ? 0 : d == 240.f ? 1 : 2;
    Size size;
    Menu* difficulty =
        addToggle({kDifficulties[0].label, kDifficulties[1].label, kDifficulties[2].label}, 0.5f,
                  &MenuScene::DifficultyTapped, difficultyShown, size);
    difficulty->setPosition(W + size.width / 2 + 10, size.height / 2 + 20);
    Slide(difficulty, 0.3f, -size.width, 0, kSlide, true);
    const float y1 = difficulty->getPositionY();

    // "On" comes first, so index 0 means on; SoundTapped and MusicTapped read the index by the
    // same order.
    Menu* sound = addToggle({"Sound On", "Sound Off"}, 0.45f, &MenuScene::SoundTapped,
                            state.playSound ? 0 : 1, size);
    sound->setPosition(W + size.width / 2 + 20, y1 + size.height / 2 + 30);
    Slide(sound, 0.2f, -size.width, 0, kSlide, true);
    const float y2 = sound->getPositionY();

    Menu* music = addToggle({"Music On", "Music Off"}, 0.45f, &MenuScene::MusicTapped,
                            state.playMusic ? 0 : 1, size);
    music->setPosition(W + size.width / 2 + 30, y2 + size.height / 2 + 30);
    Slide(music, 0.1f, -size.width, 0, kSlide, true);
    const float y3 = music->getPositionY();

    Button back =
        addButton("Back", "Menu_Button_2.png", true, 0.5f, &MenuScene::SettingsBackTapped);
    back.menu->setPosition(W + back.w / 2 + 2, y3 + back.h / 2 + 30);
    Slide(back.menu, 0.f, -back.w, 0, kSlide, true);

    difficultyMenu = difficulty;
    soundMenu = sound;
    musicMenu = music;
    settingsBackMenu = back.menu;
}

void MenuScene::MoveSettingsMenuOut() {
    Slide(settingsBackMenu, 0.f, holderWidth(settingsBackMenu), 0, kSlide, false);
    Slide(musicMenu, 0.1f, holderWidth(musicMenu), 0, kSlide, false);
    Slide(soundMenu, 0.2f, holderWidth(soundMenu), 0, kSlide, false);
    Slide(difficultyMenu, 0.3f, holderWidth(difficultyMenu), 0, kSlide, false);
}

// The toggle has already moved on to its next choice; a refused tap moves it back, so the
// picture keeps showing the setting in force.
void MenuScene::putToggleBack(Ref* sender) const {
    auto* toggle = dynamic_cast<MenuItemToggle*>(sender);
    if (!toggle || toggle->getSubItems().empty()) return;
    const std::size_t n = toggle->getSubItems().size();
    // Adding n first keeps the unsigned index from wrapping below zero: of 3 choices, 0 goes back
    // to 2, and of 2 choices, 1 goes back to 0.
    toggle->setSelectedIndex((toggle->getSelectedIndex() + n - 1) % n);
}

void MenuScene::DifficultyTapped(Ref* sender) {
    auto* toggle = dynamic_cast<MenuItemToggle*>(sender);
    if (leaving || !toggle) {
        putToggleBack(sender);
        return;
    }
    playClick();
    const std::size_t index = toggle->getSelectedIndex();
    GameState& state = GameState::getInstance();
    // The index is already that of the new choice: a tap on "Easy" arrives as 1 and stores 240. An
    // index past the table leaves the speed as it was.
    if (index < std::size(kDifficulties)) state.gameDifficulty = kDifficulties[index].speed;
    state.SaveSettings();
}

void MenuScene::SoundTapped(Ref* sender) {
    auto* toggle = dynamic_cast<MenuItemToggle*>(sender);
    if (leaving || isMenuLocked() || !toggle) {
        putToggleBack(sender);
        return;
    }
    playClick();
    GameState& state = GameState::getInstance();
    state.playSound = toggle->getSelectedIndex() == 0;
    state.SaveSettings();
}

void MenuScene::MusicTapped(Ref* sender) {
    auto* toggle = dynamic_cast<MenuItemToggle*>(sender);
    if (leaving || isMenuLocked() || !toggle) {
        putToggleBack(sender);
        return;
    }
    playClick();
    GameState& state = GameState::getInstance();
    // Music is a running track, so besides storing the flag the audio engine has to be told at
    // once to stop or start it.
    if (toggle->getSelectedIndex() != 0) {
        state.playMusic = false;
        Audio::get().stopBackgroundMusic();
    } else {
        state.playMusic = true;
        Audio::get().playBackgroundMusic("Menu.mp3", true);
    }
    state.SaveSettings();
}

void MenuScene::SettingsBackTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    MoveSettingsMenuOut();
    // The slide-out ends at 0.55 s, which leaves 0.1 s before the main menu is built.
    changeScreen(kSettingsToMain, 0.65f);
}
