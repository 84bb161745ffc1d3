#pragma once
// The game's front end: the title intro, then one menu screen at a time. Screens are built
// into `menuLayer` from buttons that slide in from the edges; a screen-changing button
// slides its screen out, records a transition code in `pendingTransition`, and a moment
// later `MenuTapped` clears `menuLayer` and builds the screen the code names. While
// `menuLayer` runs an action (a pending change, the first second of the main menu, the
// logo move) those buttons refuse taps. Dialogs are host alerts; as the answer names only
// its button, the scene remembers in `pendingAlert` which dialog it opened. Starting a level
// (or rebuilding the menu in a new theme) fades the black `curtain` in and then replaces
// the scene; from that moment the scene ignores every further tap, answer and key.
//
// The screens live in several source files: MenuScene.cpp (the scene, intro, main menu,
// machinery, dialogs, leaving), MenuSettings.cpp (game type and settings), MenuNews.cpp
// (news, credits, scores, privacy), MenuStore.cpp (store) and MenuLevels.cpp (level packs
// and level selection).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/NewsItem.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "progress/GameType.h"
#include "progress/LevelScreens.h"
#include "progress/MenuScreenHost.h"
#include "progress/StoreScreens.h"

namespace eng {
class ClippingRectangleNode;
class Label;
class LayerColor;
class Menu;
class MenuItemToggle;
class Scene;
class Sprite;
}  // namespace eng
class BackgroundNode;
class MenuFocus;
class QMenuItemSprite;

class MenuScene : public eng::Layer, public MenuCodes, private MenuScreenHost {
  public:
    // The transition codes and alert kinds are MenuCodes' (progress/MenuCodes.h).

    // What the menu needs of the news feed, which lives above the menu; the application
    // sets it. Unset: no news.
    struct NewsSource {
        std::function<bool()> hasUnseenNews;
        std::function<int()> itemCount;
        // Item i (0 .. itemCount() - 1) of the news list, and the sprite showing the picture
        // of that file name (never null).
        std::function<NewsItem(int)> item;
        std::function<eng::Sprite*(const std::string&)> picture;
    };
    static void setNewsSource(NewsSource source);

    // A new scene holding a new, set-up MenuScene layer. Neither returns null.
    static eng::Scene* createScene();
    static MenuScene* create();
    // The pictures a menu in this theme loads when it is made, for decoding them ahead
    // (TextureCache::preloadImages) while the scene before it still runs.
    static std::vector<std::string> picturesFor(const std::string& theme);

    ~MenuScene() override;
    // Frees the store description and the category list; drops the scene's listeners.
    void cleanup() override;
    void update(float dt) override;
    bool init() override;
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) override;
    // The back key asks to quit; Enter acts as a tap on the intro and the credits; the other
    // keys of a menu screen go to its focus (MenuFocus).
    void onKeyPressed(int keyCode) override;
    void onKeyReleased(int keyCode) override;

    // --- intro and main menu -----------------------------------------------------------
    void EntryAnimationCompleted(eng::Node* node);
    void RunMenuEntryAnimation();
    void LogoMoveAnimationFinished(eng::Node* node);
    void MoveMainMenuIn();
    void MoveMainMenuOut();
    void PlayTapped(eng::Ref* sender);
    void MenuTapped(eng::Node* node);
    void AlertViewCallback(eng::EventCustom* event);
    void MenuFadeInFinished(eng::Node* node);
    void FadeInMusic(float dt);

    // --- game type and settings ---------------------------------------------------------
    void MoveGameTypeMenuIn();
    void MoveGameTypeMenuOut();
    void OriginalsTapped(eng::Ref* sender);
    void MarathonTapped(eng::Ref* sender);
    void LevelsTapped(eng::Ref* sender);
    void GameTypeBackTapped(eng::Ref* sender);
    void SettingsTapped(eng::Ref* sender);
    void MoveSettingsMenuIn();
    void MoveSettingsMenuOut();
    void DifficultyTapped(eng::Ref* sender);
    void SoundTapped(eng::Ref* sender);
    void MusicTapped(eng::Ref* sender);
    void SettingsBackTapped(eng::Ref* sender);

    // --- news, credits, scores, privacy --------------------------------------------------
    void NewsTapped(eng::Ref* sender);
    void MoveNewsMenuIn();
    void UpdateNewsImage();
    void NewsNextTapped(eng::Ref* sender);
    void NewsPreviousTapped(eng::Ref* sender);
    void NewsDownloadTapped(eng::Ref* sender);
    void NewsBackTapped(eng::Ref* sender);
    void MoveNewsMenuOut();
    void CreditsTapped(eng::Ref* sender);
    void ScrollCredits();
    void CreditsScrollCompleted(eng::Node* node);
    void ScoreTapped(eng::Ref* sender);
    void MoreTapped(eng::Ref* sender);

    // --- store ---------------------------------------------------------------------------
    void StoreTapped(eng::Ref* sender);
    void MoveStoreCategoriesMenuIn();
    void MoveStoreCategoriesMenuOut();
    void CategoryTapped(eng::Ref* sender);
    void FreeStarsTapped(eng::Ref* sender);
    void StoreBackTapped(eng::Ref* sender);
    void MoveCategoryMenuIn();
    void MoveCategoryMenuOut();
    void SetStoreItem();
    void NextTapped(eng::Ref* sender);
    void PreviousTapped(eng::Ref* sender);
    void SelectBuyTapped(eng::Ref* sender);
    void CategoryBackTapped(eng::Ref* sender);
    bool CheckItemSelected(const std::string& id);
    void RewardCallback(eng::EventCustom* event);
    // The positive answer to the buy confirmation.
    void buyStoreItem();

    // --- level packs and level selection -------------------------------------------------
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
    // Leaves for the game scene behind the curtain (also called by the game-type and
    // pack buttons of a player who has not yet passed the pack's first level).
    void LevelsStartTapped(eng::Ref* sender);

    // --- what tests and tools look at ------------------------------------------------------
    int getIntroState() const { return introState; }
    int getPendingTransition() const { return pendingTransition; }
    // What MenuTapped acts on next (as a screen-changing button would set it).
    void setPendingTransition(int code) { pendingTransition = code; }
    // As the store's theme selection sets it.
    void setThemeChanged(bool changed) { getStoreScreens().setThemeChanged(changed); }
    int getPendingAlert() const { return pendingAlert; }
    int getTargetScene() const { return targetScene; }
    float getLabelLift() const { return labelLift; }
    float getLabelInset() const { return labelInset; }
    bool isLeaving() const { return leaving; }
    eng::Layer* getMenuLayer() const { return menuLayer; }
    MenuFocus* getFocus() const { return focus; }
    eng::LayerColor* getCurtain() const { return curtain; }
    eng::LayerColor* getIntroCover() const { return introCover; }
    eng::Layer* getLogoLayer() const { return logoLayer; }
    eng::Layer* getThreeLogoLayer() const { return threeLogoLayer; }
    eng::Label* getTapLabel() const { return tapLabel; }
    eng::Sprite* getTapPlate() const { return tapPlate; }
    BackgroundNode* getBackground() const { return background; }
    // The menu holding the button whose label reads `text` on the screen on show (the
    // shown choice, for toggles), or null.
    eng::Menu* findButton(const std::string& text) const;
    // The store and level screens (progress/), built on this scene.
    StoreScreens& getStoreScreens();
    LevelScreens& getLevelScreens();
    int getNewsIndex() const { return newsIndex; }
    // The news screen's picture and Download holder; the credits' clipper (null when none).
    eng::Sprite* getNewsPicture() const { return newsPicture; }
    eng::Menu* getNewsDownloadMenu() const { return newsDownloadMenu; }
    eng::ClippingRectangleNode* getCreditsClipper() const { return creditsClipper; }

  protected:
    MenuScene();
    friend struct eng::Creation;

  private:
    using Handler = void (MenuScene::*)(eng::Ref*);
    struct Button {
        eng::Menu* menu = nullptr;
        QMenuItemSprite* item = nullptr;
        eng::Label* label = nullptr;
        float w = 0.f, h = 0.f;
    };

    // A picture from the theme's menu sheet with a label in the theme's menu font, placed
    // for a button entering from the right (label at the inner, left side) or the left.
    eng::Sprite* makeButtonPicture(const std::string& text, const std::string& frame,
                                   bool fromRight, float labelScale, eng::Label** labelOut);
    // The whole button, its holder added to menuLayer at `centre`.
    Button addButton(const std::string& text, const std::string& frame, bool fromRight,
                     float labelScale, Handler handler);
    // Moves a holder by `delta` in `duration` after `delay`, sine ease-out (in) or ease-in.
    static void Slide(eng::Node* holder, float delay, float dx, float dy, float duration,
                      bool easeOut);
    static float holderWidth(const eng::Menu* holder);
    // Records the code and runs the wait that ends in MenuTapped (and holds the tap lock).
    // Going deeper, the focused button is remembered as the screen's opener; going back,
    // the focus returns to it.
    void changeScreen(int code, float delay);
    bool isMenuLocked() const;
    // Keys do nothing: leaving, not on a menu screen, the tap lock, or a button sliding.
    bool keysRefused() const;
    // What a tap does on the intro and the credits (nothing elsewhere).
    void introTap();
    // How far from the main menu (0) the screen a transition code builds is.
    static int screenDepthOf(int code);
    void playClick() const;
    // A game-type button: plays the first level at once for a player who has not passed it
    // (`highestReached` 1 or below), else opens that type's pack or level screen.
    void chooseGameType(GameType type, int highestReached, int nextScreen);
    // Opens a host alert after recording its kind.
    // A guarded question (kAlertQuit, kAlertPrivacy, kAlertBuy, kAlertFreeStars: the
    // positive answer leaves or spends) opens with the focus on its negative answer.
    void openDialog(int kind, const std::string& title, const std::string& message,
                    const std::string& positive, const std::string& negative = {},
                    const std::string& neutral = {});
    // The curtain fade that ends the scene (0: to the game, 1: the menu again).
    void leaveScene(int target);
    void disableButtons();
    void removeListeners();
    // Every holder pointer of every screen: MenuTapped has just removed them all.
    void forgetScreens();
    // A stand-in for a screen still to be built: a Back button, and a Start button when
    // the screen leads to the game.
    void addPlaceholderScreen(Handler back, bool withStart);
    void movePlaceholderScreenOut();
    void putToggleBack(eng::Ref* sender) const;

    static NewsSource& News();
    static std::string MenuFont();
    eng::Size winSize() const;

    // Fields in the scene's documented order.
    int introState = 0;
    int pendingTransition = 0;
    int pendingAlert = kAlertNone;
    float labelLift = -3.f;
    float labelInset = 25.f;
    int targetScene = -1;
    int newsIndex = 0;
    BackgroundNode* background = nullptr;
    eng::LayerColor* introCover = nullptr;
    eng::LayerColor* curtain = nullptr;
    eng::Sprite* logo = nullptr;
    eng::Layer* logoLayer = nullptr;
    eng::Sprite* threeLogo = nullptr;
    eng::Layer* threeLogoLayer = nullptr;
    eng::Sprite* flame = nullptr;
    eng::Label* tapLabel = nullptr;
    eng::Sprite* tapPlate = nullptr;
    eng::Layer* menuLayer = nullptr;
    MenuFocus* focus = nullptr;
    // The screen's depth and, for each depth, the button that opened the next screen.
    int screenDepth = 0;
    std::string openers[4];
    std::string nextFocus;  // the button the screen being built is to focus
    // Main menu.
    eng::Menu* storeMenu = nullptr;
    eng::Menu* scoresMenu = nullptr;
    eng::Menu* playMenu = nullptr;
    eng::Menu* settingsMenu = nullptr;
    eng::Menu* creditsMenu = nullptr;
    eng::Menu* newsMenu = nullptr;
    eng::Menu* privacyMenu = nullptr;
    // Settings.
    eng::Menu* difficultyMenu = nullptr;
    eng::Menu* soundMenu = nullptr;
    eng::Menu* musicMenu = nullptr;
    eng::Menu* settingsBackMenu = nullptr;
    eng::ClippingRectangleNode* creditsClipper = nullptr;
    // News.
    eng::Menu* newsBackMenu = nullptr;
    eng::Menu* newsPreviousMenu = nullptr;
    eng::Menu* newsNextMenu = nullptr;
    eng::Menu* newsDownloadMenu = nullptr;
    eng::Sprite* newsPicture = nullptr;
    // Game type.
    eng::Menu* gameTypeBackMenu = nullptr;
    eng::Menu* marathonMenu = nullptr;
    eng::Menu* levelsMenu = nullptr;
    eng::Menu* originalsMenu = nullptr;
    // The stand-in screens.
    eng::Menu* placeholderBack = nullptr;
    eng::Menu* placeholderStart = nullptr;

    // What the store and level screens use of the scene (MenuScreens.cpp).
    eng::Layer* screenLayer() const override;
    eng::Size screenSize() const override;
    float screenLabelLift() const override;
    float screenLabelInset() const override;
    std::string screenFont() const override;
    ScreenButton addScreenButton(const std::string& text, const std::string& frame, bool fromRight,
                                 float labelScale, Tap tap) override;
    bool screenLocked() const override;
    bool sceneLeaving() const override;
    void screenClick() const override;
    void screenChange(Transition code, float delay) override;
    void screenDialog(AlertKind kind, const std::string& title, const std::string& message,
                      const std::string& positive, const std::string& negative,
                      const std::string& neutral) override;
    int pendingDialog() const override;
    void rebuildMenuScene() override;
    void startGame() override;
    bool rewardedVideoAvailable() const override;
    bool offerWallAvailable() const override;
    std::unique_ptr<StoreScreens> storeScreens;
    std::unique_ptr<LevelScreens> levelScreens;

    // Set once the curtain has begun to fall on the scene.
    bool leaving = false;
    eng::ListenerId alertListener = 0;
    eng::ListenerId rewardListener = 0;
};
