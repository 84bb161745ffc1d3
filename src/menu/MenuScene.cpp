/*
 * Builds the title scene and runs its menu, from the intro through the chain of sliding screens to
 * the fade into the next scene. init stacks the layers and starts the intro, and introState
 * decides what a touch means from then on. A button handler slides its screen out and calls
 * changeScreen, which stores a transition code and delays on menuLayer; MenuTapped then clears
 * that layer and builds the screen for the code. The running delay doubles as the lock that
 * handlers test. Dialog answers return as events matched by pendingAlert, and leaveScene sets
 * leaving, after which input is ignored.
 */
#include "menu/MenuScene.h"

#include <cstdint>
#include <utility>

#include "app/AlertView.h"
#include "app/QAdManager.h"
#include "app/QLeaderBoard.h"
#include "background/BackgroundNode.h"
#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "game/GameScene.h"
#include "host/HostEvents.h"
#include "menu/MenuFocus.h"
#include "menu/QMenuItemSprite.h"
#include "progress/GameState.h"
#include "progress/ScreenMotion.h"

using namespace eng;

namespace {

// The main menu's first second and a pending screen change hold this lock.
constexpr float kMainMenuLock = 1.f;
// Together with the delays given to Slide this sets how long a screen takes to leave, which must
// stay below the delay passed to changeScreen.
constexpr float kSlide = 0.25f;

}  // namespace

// One source for the whole program, kept outside the scenes so that it outlasts each of them. Its
// functions are empty until setNewsSource supplies them, so test each one before calling it.
MenuScene::NewsSource& MenuScene::News() {
    static NewsSource source;
    return source;
}

void MenuScene::setNewsSource(NewsSource source) {
    News() = std::move(source);
}

Scene* MenuScene::createScene() {
    MenuScene* layer = MenuScene::create();
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

MenuScene* MenuScene::create() {
    return createAutoreleased<MenuScene>();
}

MenuScene::MenuScene() = default;

MenuScene::~MenuScene() {
    // Covers a scene destroyed without cleanup; after a cleanup the ids are already 0 and this
    // does nothing.
    removeListeners();
}

namespace {
Worlds menuWorldFor(const std::string& theme) {
    if (theme == "Futuristic") return Worlds::Futuristic;
    if (theme == "Doodle") return Worlds::Doodle;
    if (theme == "Retro") return Worlds::Retro;
    // Any name not listed above, "Cartoon" included, gets the Cartoon world.
    return Worlds::Cartoon;
}
}  // namespace

std::vector<std::string> MenuScene::picturesFor(const std::string& theme) {
    return {theme + "Menu.png", BackgroundNode::ImageFileFor(menuWorldFor(theme), 1),
            theme + "MenuFont.png"};
}

std::string MenuScene::MenuFont() {
    return GameState::getInstance().themeName + "MenuFont.fnt";
}

Size MenuScene::winSize() const {
    return Director::getInstance()->getWinSize();
}

bool MenuScene::init() {
    // The layer, with touches and keys.
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setKeyboardEnabled(true);

    // The previous scene's sheets and images go.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    // Both caches are emptied before the theme's sheet is added further down; the other way round
    // the frames for this scene's sprites would be lost.
    TextureCache::getInstance().removeAllTextures();

    // Label offsets by theme.
    GameState& state = GameState::getInstance();
    const std::string& theme = state.themeName;
    if (theme == "Cartoon" || theme == "Retro") {
        // The lift moves a label up or down from the middle of its button, and the inset is its
        // distance from the button's inner edge. makeButtonPicture applies both, and the large
        // Play and news arrow labels use twice the lift.
        labelLift = 3.f;
        labelInset = 25.f;
    } else if (theme == "Futuristic") {
        labelLift = -1.f;
        labelInset = 16.f;
    } else {
        labelLift = -3.f;
        labelInset = 25.f;
    }

    // The store screens, with the store description they read once for every visit.
    storeScreens = std::make_unique<StoreScreens>(static_cast<MenuScreenHost&>(*this));

    // The theme's menu sheet; the host's dialogs take the theme's look.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(theme + "Menu.plist");
    AlertView::useTheme(theme);

    // The intro starts from its beginning.
    introState = 0;

    const Size win = winSize();
    const float W = win.width, H = win.height;

    // The backdrop.
    const Worlds world = menuWorldFor(theme);
    background = BackgroundNode::create();
    background->PrepareBackground(world, 1, 0);
    addChild(background);

    // The title logo in a window-sized layer that scales about the window's centre.
    logoLayer = Layer::create();
    logoLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
    logoLayer->setPosition(W / 2, H / 2);
    addChild(logoLayer);
    logo = Sprite::createWithSpriteFrameName("RollvexLogo.png");
    const float logoHeight = logo->getContentSize().height;
    // The logo's lower edge starts on the window's centre line; the theme's offset and a quarter
    // of the emblem's height are added below.
    logo->setPosition(W / 2, H / 2 + logoHeight / 2);
    logoLayer->addChild(logo);

    // "Tap to Start", over a plate of the theme's that keeps it clear of what the backdrop
    // holds there (Doodle's hill and flowers, Retro's windows, Futuristic's grid); the plate
    // stays while the label blinks.
    tapLabel = Label::createWithBMFont(MenuFont(), "Tap to Start");
    tapLabel->setScale(0.8f);
    tapLabel->setPosition(W / 2, H * 0.125f);
    tapPlate = Sprite::createWithSpriteFrameName("TapPlate.png");
    if (tapPlate) {
        // The plate is sized from the label as drawn, since the content size leaves the scale out.
        // A label of 300 by 40 at scale 0.8 is drawn 240 by 32, so the plate becomes 360 by 70.4.
        // The test avoids dividing by an empty frame's size.
        const Size plate = tapPlate->getContentSize();
        const Size label = tapLabel->getContentSize() * tapLabel->getScale();
        if (plate.width > 0 && plate.height > 0) {
            tapPlate->setScaleX(1.5f * label.width / plate.width);
            tapPlate->setScaleY(2.2f * label.height / plate.height);
        }
        tapPlate->setPosition(tapLabel->getPosition());
        addChild(tapPlate);
    }
    addChild(tapLabel);

    // The black cover over everything but the emblem.
    introCover = LayerColor::create(Color4B(0, 0, 0, 255), W, H);
    // Children of equal order draw in the order they are added, so the place of each addChild in
    // this method matters: the title and prompt lie under this cover, the emblem added next shows
    // on top of it.
    addChild(introCover);

    // The emblem's layer, and the Cartoon flame behind it.
    threeLogoLayer = Layer::create();
    threeLogoLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
    threeLogoLayer->setPosition(W / 2, H / 2);
    addChild(threeLogoLayer);
    if (theme == "Cartoon") {
        flame = Sprite::createWithSpriteFrameName("3Flame.png");
        flame->setPosition(W / 2, H / 2);
        threeLogoLayer->addChild(flame);
        // One full turn takes 30 s, in a direction drawn anew for each scene.
        const float turn = Random::getInstance().nextU32() % 2 == 1 ? 360.f : -360.f;
        flame->runAction(RepeatForever::create(RotateBy::create(30.f, turn)));
    }

    // The emblem.
    threeLogo = Sprite::createWithSpriteFrameName("3Logo.png");
    threeLogo->setPosition(W / 2, H / 2);
    threeLogoLayer->addChild(threeLogo);

    // Theme placement and animation of the logos.
    if (theme == "Doodle") {
        logo->setPositionY(logo->getPositionY() - 20.f);
        threeLogo->setPositionY(threeLogo->getPositionY() + 20.f);
        // The four turns add up to zero (-20 + 20 + 20 - 20), so the swing returns to upright and
        // does not drift as it repeats.
        threeLogo->runAction(RepeatForever::create(
            Sequence::create(EaseSineOut::create(RotateBy::create(1.f, -20.f)),
                             EaseSineIn::create(RotateBy::create(1.f, 20.f)),
                             EaseSineOut::create(RotateBy::create(1.f, 20.f)),
                             EaseSineIn::create(RotateBy::create(1.f, -20.f)))));
    } else if (theme == "Futuristic") {
        threeLogo->setPositionY(threeLogo->getPositionY() + 20.f);
        // The last step returns to scale 1, where the first one began, so the loop repeats without
        // a jump.
        threeLogo->runAction(RepeatForever::create(
            Sequence::create(EaseSineOut::create(ScaleTo::create(2.f, 0.9f)),
                             EaseSineIn::create(ScaleTo::create(2.f, 1.0f)),
                             EaseSineOut::create(ScaleTo::create(2.f, 1.1f)),
                             EaseSineIn::create(ScaleTo::create(2.f, 1.0f)))));
    } else if (theme == "Retro") {
        logo->setPositionY(logo->getPositionY() - 20.f);
        threeLogo->setPositionY(threeLogo->getPositionY() - 20.f);
        threeLogo->runAction(RepeatForever::create(
            Sequence::create(EaseSineOut::create(ScaleTo::create(2.f, 0.8f)),
                             EaseSineIn::create(ScaleTo::create(2.f, 1.0f)))));
    }

    // The menu screens' layer, then the curtain on top of everything.
    menuLayer = Layer::create();
    addChild(menuLayer);
    // The focus is a child of the scene's layer and not of menuLayer, so it survives when
    // MenuTapped removes a screen's children. It is given keysRefused as its test for when keys
    // must not act.
    focus =
        MenuFocus::create(menuLayer, MenuFocus::styleFor(theme), [this] { return keysRefused(); });
    addChild(focus);
    curtain = LayerColor::create(Color4B(0, 0, 0, 255), W, H);
    addChild(curtain);

    // The logo clears the emblem's top quarter.
    logo->setPositionY(logo->getPositionY() + threeLogo->getContentSize().height * 0.25f);

    // The prompt blinks, the curtain lifts, and the cover lifts at 9 s.
    tapLabel->runAction(RepeatForever::create(Blink::create(1.78f, 2)));
    // Hide leaves the curtain invisible but in place, ready for leaveScene to lower it again.
    curtain->runAction(Sequence::create(FadeOut::create(4.f), Hide::create()));
    // If nobody taps, the cover is gone after 9.5 s and EntryAnimationCompleted moves introState
    // to 1.
    introCover->runAction(
        Sequence::create(DelayTime::create(9.f), FadeOut::create(0.5f), Hide::create(),
                         CallFuncN::create(this, &MenuScene::EntryAnimationCompleted)));

    // The backdrop scrolls every frame.
    scheduleUpdate();

    // Sounds and music.
    AudioEngine& audio = Audio::get();
    audio.preloadEffect("MenuClick.wav");
    audio.preloadEffect("BlueStarCollect.wav");
    audio.setEffectsVolume(0.75f);
    // Music that is already playing goes on instead of starting over.
    if (state.playMusic && !audio.isBackgroundMusicPlaying())
        audio.playBackgroundMusic("Menu.mp3", true);

    // Leaving the game comes back to a new menu scene.
    GameScene::setMenuSceneMaker(&MenuScene::createScene,
                                 [] { return picturesFor(GameState::getInstance().themeName); });

    // Dialog answers and rewards. These listeners outlive nodes, so the scene keeps
    // their ids and removes exactly these when it goes.
    EventDispatcher& events = EventDispatcher::getInstance();
    // The callbacks hold a bare pointer to the scene, so they must be removed before it is
    // destroyed.
    alertListener = events.addCustomEventListener(
        host::kAlertViewNotification, [this](EventCustom* e) { AlertViewCallback(e); }, 1);
    rewardListener = events.addCustomEventListener(
        host::kRewardNotification, [this](EventCustom* e) { RewardCallback(e); }, 1);
    return true;
}

void MenuScene::cleanup() {
    // Done while the child nodes still exist, before the base class cleans up.
    if (storeScreens) storeScreens->forgetStore();
    removeListeners();
    Layer::cleanup();
}

void MenuScene::removeListeners() {
    EventDispatcher& events = EventDispatcher::getInstance();
    // The id is set to 0 as it is used, and 0 means no listener. That makes repeated calls
    // harmless, which matters because MenuFadeInFinished, cleanup and the destructor all come
    // here.
    if (alertListener) events.removeEventListener(std::exchange(alertListener, 0));
    if (rewardListener) events.removeEventListener(std::exchange(rewardListener, 0));
}

void MenuScene::update(float dt) {
    if (background) background->UpdateBackground(dt * 16.f);
}

// --- intro ---------------------------------------------------------------------------------

void MenuScene::onTouchesBegan(const std::vector<Touch*>&, Event*) {
    introTap();
}

// What a touch, or the enter key, does outside the menu screens. Once the menus are up, introState
// is 2 and the call falls through to the default, so touches there are left to the buttons.
void MenuScene::introTap() {
    if (leaving) return;
    // The states: 0 while the black covers are still up, 1 once they have lifted and the prompt
    // waits, 2 with the menus running, 3 while the credits scroll.
    switch (introState) {
        case 0:
            for (LayerColor* cover : {curtain, introCover}) {
                // Stopping the cover's sequence also drops its call to EntryAnimationCompleted,
                // which would otherwise set introState back to 1 at 9.5 s and let a touch run the
                // entry a second time.
                cover->stopAllActions();
                cover->runAction(Sequence::create(FadeTo::create(0.1f, 0), Hide::create()));
            }
            // A tap under the covers both lifts them and starts the menu, so no second tap is
            // needed.
            [[fallthrough]];
        case 1:
            RunMenuEntryAnimation();
            introState = 2;
            playClick();
            break;
        // The same steps as CreditsScrollCompleted, with a click. Removing the clipper stops the
        // scroll and with it that callback.
        case 3:
            introState = 2;
            if (creditsClipper) {
                creditsClipper->removeFromParentAndCleanup(true);
                creditsClipper = nullptr;
            }
            screenDepth = 0;
            focus->newScreen(openers[0]);
            MoveMainMenuIn();
            playClick();
            break;
        default:
            break;
    }
}

void MenuScene::EntryAnimationCompleted(Node*) {
    introState = 1;
}

// Takes the prompt away and moves both logos to the upper left at half size, then hands over to
// LogoMoveAnimationFinished.
void MenuScene::RunMenuEntryAnimation() {
    if (tapLabel) {
        tapLabel->stopAllActions();
        tapLabel->removeFromParentAndCleanup(true);
        tapLabel = nullptr;
    }
    if (tapPlate) {
        tapPlate->removeFromParentAndCleanup(true);
        tapPlate = nullptr;
    }
    // Both shifts lead to the same distance from the left edge: in a window 568 wide the centre
    // goes from 284 to 110, and in one 480 wide from 240 to 110.
    const float dx = winSize().width == 568.f ? -174.f : -130.f;
    // Each layer needs an action of its own, because a running action drives a single target;
    // hence a function that makes one and not a shared object.
    auto logoMove = [dx] {
        return Spawn::create(EaseSineOut::create(ScaleTo::create(1.f, 0.5f)),
                             EaseSineOut::create(MoveBy::create(1.f, Vec2(dx, 100.f))));
    };
    logoLayer->runAction(logoMove());
    threeLogoLayer->runAction(logoMove());
    // The wait matches the logos' one second. Running it on menuLayer also keeps the menu locked
    // until they arrive.
    menuLayer->runAction(Sequence::create(
        DelayTime::create(1.f), CallFuncN::create(this, &MenuScene::LogoMoveAnimationFinished)));
}

void MenuScene::LogoMoveAnimationFinished(Node*) {
    const NewsSource& news = News();
    // The main menu opens on its biggest button.
    focus->newScreen("Play");
    if (news.hasUnseenNews && news.hasUnseenNews()) {
        // The news opens here without changeScreen, so its depth of 1 is set by hand; its Back
        // button then counts as a step up to the main menu.
        screenDepth = screenDepthOf(kToNews);
        // This comes before UpdateNewsImage, which replaces the picture and sets the Download
        // button's visibility, and so needs both to exist.
        MoveNewsMenuIn();
        newsIndex = 0;
        UpdateNewsImage();
    } else {
        QAdManager::getInstance()->setBannerVisible(true);
        MoveMainMenuIn();
    }
}

// --- buttons -------------------------------------------------------------------------------

Sprite* MenuScene::makeButtonPicture(const std::string& text, const std::string& frame,
                                     bool fromRight, float labelScale, Label** labelOut) {
    Sprite* picture = Sprite::createWithSpriteFrameName(frame);
    const Size size = picture->getContentSize();
    Label* label = Label::createWithBMFont(MenuFont(), text, TextHAlignment::LEFT, 0, Vec2::ZERO);
    // A button that enters from the right carries its label at its left end, away from the
    // window's edge, and the others mirror that. On a picture 200 by 60 with inset 25 and lift 3,
    // the text starts at x = 25 or ends at x = 175, with y = 33.
    if (fromRight) {
        label->setAnchorPoint(Vec2(0.f, 0.5f));
        label->setPosition(labelInset, size.height * 0.5f + labelLift);
    } else {
        label->setAnchorPoint(Vec2(1.f, 0.5f));
        label->setPosition(size.width - labelInset, size.height * 0.5f + labelLift);
    }
    label->setScale(labelScale);
    picture->addChild(label);
    if (labelOut) *labelOut = label;
    return picture;
}

// Wraps one button in a Menu of its own, so that each can slide separately. The item sits at the
// holder's origin, so setting the holder's position places the button itself; the caller must do
// that and start the slide.
MenuScene::Button MenuScene::addButton(const std::string& text, const std::string& frame,
                                       bool fromRight, float labelScale, Handler handler) {
    Button b;
    Sprite* picture = makeButtonPicture(text, frame, fromRight, labelScale, &b.label);
    b.item = QMenuItemSprite::create(picture, nullptr, this, handler);
    b.w = picture->getContentSize().width;
    b.h = picture->getContentSize().height;
    b.menu = Menu::createWithItem(b.item);
    b.item->setPosition(Vec2::ZERO);
    menuLayer->addChild(b.menu);
    return b;
}

void MenuScene::Slide(Node* holder, float delay, float dx, float dy, float duration, bool easeOut) {
    progress::slideHolder(holder, delay, dx, dy, duration, easeOut);
}

float MenuScene::holderWidth(const Menu* holder) {
    return progress::holderWidth(holder);
}

// Finds a holder by the text on its button, and returns the first match or null. The search
// follows the structure addButton builds: holder, item, picture, label.
Menu* MenuScene::findButton(const std::string& text) const {
    if (!menuLayer) return nullptr;
    for (Node* child : menuLayer->getChildren()) {
        auto* menu = dynamic_cast<Menu*>(child);
        if (!menu || menu->getChildrenCount() == 0) continue;
        Node* item = menu->getChildren().front();
        // A toggle is matched by the item it shows at the moment, so the text to look for changes
        // with its setting.
        if (auto* toggle = dynamic_cast<MenuItemToggle*>(item)) item = toggle->getSelectedItem();
        auto* sprite = dynamic_cast<MenuItemSprite*>(item);
        if (!sprite || !sprite->getNormalImage()) continue;
        for (Node* n : sprite->getNormalImage()->getChildren())
            if (auto* label = dynamic_cast<Label*>(n); label && label->getString() == text)
                return menu;
    }
    return nullptr;
}

bool MenuScene::isMenuLocked() const {
    // Only actions on menuLayer itself count: the wait after the logos start to move, the main
    // menu's first second and a pending changeScreen. Slides run on the holders and do not lock
    // anything.
    return menuLayer->getNumberOfRunningActions() > 0;
}

// Stricter than isMenuLocked: keys also wait until nothing directly on menuLayer is moving, so
// they cannot pick a button that is still sliding.
bool MenuScene::keysRefused() const {
    if (leaving || introState != 2 || isMenuLocked()) return true;
    for (const Node* child : menuLayer->getChildren())
        if (child->getNumberOfRunningActions() > 0) return true;
    return false;
}

// How far the screen a code leads to lies from the main menu, which is 0. Codes not listed give 1,
// among them the ones that return to the store or the game types. Give a new code its case here if
// its screen is at another depth.
int MenuScene::screenDepthOf(int code) {
    switch (code) {
        case kSettingsToMain:
        case kStoreToMain:
        case kNewsToMain:
        case kGameTypeToMain:
            return 0;
        case kToCategory:
        case kToLevelPacks:
        case kToOriginalsPacks:
            return 2;
        case kToLevelSelection:
            return 3;
        default:
            return 1;
    }
}

void MenuScene::playClick() const {
    if (GameState::getInstance().playSound)
        Audio::get().playEffect("MenuClick.wav", false, 1.f, 0.f, 1.f);
}

// Schedules the next screen and works out where the focus will land. The caller slides the old
// screen out itself and picks a delay that outlasts the slides.
void MenuScene::changeScreen(int code, float delay) {
    const int depth = screenDepthOf(code);
    // Going deeper records the focused label under the current depth; going back reads the one
    // recorded for the target. Opening News from the main menu stores "News" in openers[0], and
    // its Back button sends the focus there again. Both lines need the old screenDepth, so it is
    // updated after them.
    if (depth > screenDepth) openers[screenDepth] = focus->focusedLabel();
    nextFocus = depth < screenDepth ? openers[depth] : std::string();
    screenDepth = depth;
    pendingTransition = code;
    // While this sequence runs on menuLayer isMenuLocked is true, which turns away further taps
    // until MenuTapped has been reached.
    menuLayer->runAction(Sequence::create(DelayTime::create(delay),
                                          CallFuncN::create(this, &MenuScene::MenuTapped)));
}

void MenuScene::addPlaceholderScreen(Handler back, bool withStart) {
    Button b = addButton("Back", "Menu_Button_2.png", true, 0.5f, back);
    b.menu->setPosition(winSize().width + b.w / 2 + 2, b.h / 2 + 20);
    Slide(b.menu, 0.1f, -b.w, 0.f, kSlide, true);
    placeholderBack = b.menu;
    // Without a Start button placeholderStart keeps the null that forgetScreens gave it.
    if (!withStart) return;
    Button start =
        addButton("Start", "Menu_Button_4.png", false, 0.5f, &MenuScene::LevelsStartTapped);
    start.menu->setPosition(-30 - start.w / 2, start.h / 2 + 20);
    Slide(start.menu, 0.1f, start.w, 0.f, kSlide, true);
    placeholderStart = start.menu;
}

void MenuScene::movePlaceholderScreenOut() {
    Slide(placeholderBack, 0.1f, holderWidth(placeholderBack), 0.f, kSlide, false);
    Slide(placeholderStart, 0.1f, -holderWidth(placeholderStart), 0.f, kSlide, false);
}

// --- main menu -----------------------------------------------------------------------------

void MenuScene::MoveMainMenuIn() {
    const float W = winSize().width;
    Button store = addButton("Store", "Menu_Button_4.png", false, 0.5f, &MenuScene::StoreTapped);
    // The extra offset remains after the slide of one width and staggers the column: Store ends 20
    // units past the left edge, Scores 10, Play flush. The right column steps from 0 to 30 going
    // up.
    store.menu->setPosition(-20 - store.w / 2, store.h / 2 + 20);
    Slide(store.menu, 0.f, store.w, 0, kSlide, true);
    // Each button's height builds on the one below. With buttons 60 high, Store sits at 30 + 20 =
    // 50 and Scores at 50 + 30 + 30 = 110, so changing one height or gap moves those above it.
    const float y1 = store.menu->getPositionY();

    Button scores = addButton("Scores", "Menu_Button_4.png", false, 0.5f, &MenuScene::ScoreTapped);
    scores.menu->setPosition(-10 - scores.w / 2, y1 + scores.h / 2 + 30);
    Slide(scores.menu, 0.1f, scores.w, 0, kSlide, true);
    const float y2 = scores.menu->getPositionY();

    Button play = addButton("Play", "Menu_Button_3.png", false, 1.f, &MenuScene::PlayTapped);
    play.label->setPositionY(play.h / 2 + 2 * labelLift);
    play.menu->setPosition(-play.w / 2, y2 + play.h / 2 + 40);
    Slide(play.menu, 0.2f, play.w, 0, 0.5f, true);

    Button settings =
        addButton("Settings", "Menu_Button_1.png", true, 0.5f, &MenuScene::SettingsTapped);
    settings.menu->setPosition(W + settings.w / 2, settings.h / 2 + 20);
    Slide(settings.menu, 0.4f, -settings.w, 0, kSlide, true);
    const float y4 = settings.menu->getPositionY();

    Button credits =
        addButton("Credits", "Menu_Button_1.png", true, 0.5f, &MenuScene::CreditsTapped);
    credits.menu->setPosition(W + credits.w / 2 + 10, y4 + credits.h / 2 + 30);
    Slide(credits.menu, 0.3f, -credits.w, 0, kSlide, true);
    const float y5 = credits.menu->getPositionY();

    Button news = addButton("News", "Menu_Button_1.png", true, 0.5f, &MenuScene::NewsTapped);
    news.menu->setPosition(W + news.w / 2 + 20, y5 + news.h / 2 + 30);
    Slide(news.menu, 0.2f, -news.w, 0, kSlide, true);
    const float y6 = news.menu->getPositionY();

    Button privacy = addButton("Privacy", "Menu_Button_1.png", true, 0.5f, &MenuScene::MoreTapped);
    privacy.menu->setPosition(W + privacy.w / 2 + 30, y6 + privacy.h / 2 + 30);
    Slide(privacy.menu, 0.1f, -privacy.w, 0, kSlide, true);

    // Kept for MoveMainMenuOut, and valid until MenuTapped removes the nodes.
    storeMenu = store.menu;
    scoresMenu = scores.menu;
    playMenu = play.menu;
    settingsMenu = settings.menu;
    creditsMenu = credits.menu;
    newsMenu = news.menu;
    privacyMenu = privacy.menu;

    // The action does nothing but hold the lock. Play arrives last, after 0.2 + 0.5 = 0.7 s, so
    // one second covers the whole entry.
    menuLayer->runAction(DelayTime::create(kMainMenuLock));
}

// Each holder goes back through the edge it came from. Settings is the last to finish, at 0.3 +
// 0.25 = 0.55 s, which is why the main menu's handlers pass 0.65 to changeScreen.
void MenuScene::MoveMainMenuOut() {
    Slide(storeMenu, 0.f, -holderWidth(storeMenu), 0, kSlide, false);
    Slide(scoresMenu, 0.1f, -holderWidth(scoresMenu), 0, kSlide, false);
    Slide(playMenu, 0.2f, -holderWidth(playMenu), 0, kSlide, false);
    Slide(privacyMenu, 0.f, holderWidth(privacyMenu), 0, kSlide, false);
    Slide(newsMenu, 0.1f, holderWidth(newsMenu), 0, kSlide, false);
    Slide(creditsMenu, 0.2f, holderWidth(creditsMenu), 0, kSlide, false);
    Slide(settingsMenu, 0.3f, holderWidth(settingsMenu), 0, kSlide, false);
}

void MenuScene::PlayTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    MoveMainMenuOut();
    changeScreen(kToGameType, 0.65f);
}

// --- changing screens ------------------------------------------------------------------------

void MenuScene::forgetScreens() {
    // The nodes have just been destroyed with their parent's children, so a pointer kept here
    // would dangle. A new screen that stores a holder must clear it here too.
    storeMenu = scoresMenu = playMenu = settingsMenu = creditsMenu = newsMenu = privacyMenu =
        nullptr;
    difficultyMenu = soundMenu = musicMenu = settingsBackMenu = nullptr;
    gameTypeBackMenu = marathonMenu = levelsMenu = originalsMenu = nullptr;
    placeholderBack = placeholderStart = nullptr;
    newsBackMenu = newsPreviousMenu = newsNextMenu = newsDownloadMenu = nullptr;
    newsPicture = nullptr;
    if (storeScreens) storeScreens->forgetCategoryMenus();
}

// Runs when changeScreen's delay is over. The order counts: the old nodes go, then the pointers to
// them, then the focus is told of a new screen, and only then are the new buttons built.
void MenuScene::MenuTapped(Node*) {
    menuLayer->removeAllChildrenWithCleanup(true);
    forgetScreens();
    // The label is used once. It is empty when going deeper, and on the way back it names the
    // button that opened the screen being left.
    focus->newScreen(std::exchange(nextFocus, {}));
    switch (pendingTransition) {
        case kToGameType:
        case kLevelSelectionToGameType:
            MoveGameTypeMenuIn();
            break;
        case kToCredits:
            ScrollCredits();
            break;
        case kToSettings:
            MoveSettingsMenuIn();
            break;
        case kSettingsToMain:
        case kStoreToMain:
        case kNewsToMain:
        case kGameTypeToMain:
            MoveMainMenuIn();
            break;
        case kToStoreCategories:
        case kCategoryToStore:
            MoveStoreCategoriesMenuIn();
            break;
        case kToCategory:
            // As with the news and the level selection, the screen's nodes are built first and
            // then filled in.
            MoveCategoryMenuIn();
            SetStoreItem();
            break;
        case kToNews:
            MoveNewsMenuIn();
            newsIndex = 0;
            UpdateNewsImage();
            break;
        case kToLevelSelection:
            MoveLevelSelectionMenuIn();
            UpdateLevelSelection();
            break;
        case kToLevelPacks:
            MoveLevelPackMenuIn();
            break;
        case kToOriginalsPacks:
            MoveOriginalsLevelPackMenuIn();
            break;
        default:
            break;
    }
    // The scene may have begun to leave while the change was pending; the buttons just built
    // missed that call to disableButtons.
    if (leaving) disableButtons();
}

// --- dialogs and the back key ------------------------------------------------------------------

void MenuScene::openDialog(int kind, const std::string& title, const std::string& message,
                           const std::string& positive, const std::string& negative,
                           const std::string& neutral) {
    AlertView* alert = AlertView::create();
    alert->setTitle(title);
    alert->setMessage(message);
    alert->setPositive(positive);
    alert->setNegative(negative);
    alert->setNeutral(neutral);
    alert->setGuarded(kind == kAlertQuit || kind == kAlertPrivacy || kind == kAlertBuy ||
                      kind == kAlertFreeStars);
    // Remembered before the dialog is shown, because an answer arrives as a bare number and this
    // is the only record of its question. Opening another dialog replaces it.
    pendingAlert = kind;
    alert->show();
}

void MenuScene::AlertViewCallback(EventCustom* event) {
    if (!event || !event->getUserData() || leaving) return;
    // The event's data is read as a 32-bit integer, so whoever sends this notification must point
    // it at that type.
    const std::int32_t answer = *static_cast<const std::int32_t*>(event->getUserData());
    // Every answer ends its dialog, so a repeated answer acts once; the kind is cleared
    // before acting because an answer may open the next dialog.
    const int kind = std::exchange(pendingAlert, kAlertNone);
    switch (kind) {
        case kAlertPrivacy:
            if (answer == host::kAlertPositive) QAdManager::getInstance()->showPrivacyPolicy();
            break;
        case kAlertBuy:
            // Only "Yes" buys.
            getStoreScreens().answerPurchase(answer);
            break;
        case kAlertScores:
            if (answer == host::kAlertPositive)
                QLeaderBoard::getInstance()->ShowLeaderboard("");
            else
                QLeaderBoard::getInstance()->ShowAchievements();
            break;
        case kAlertQuit:
            if (answer == host::kAlertPositive) Director::getInstance()->end();
            break;
        // The one kind that tells three answers apart: neutral opens the offer wall, positive the
        // rewarded video, and negative does nothing.
        case kAlertFreeStars:
            if (answer == host::kAlertNeutral)
                QAdManager::getInstance()->showOfferWall();
            else if (answer == host::kAlertPositive)
                QAdManager::getInstance()->showRewardedVideo();
            break;
        // Plain messages and repeated answers end here, as both have the kind kAlertNone.
        default:
            break;
    }
}

void MenuScene::onKeyPressed(int keyCode) {
    // The back key acts on release, so its press is kept from the focus.
    if (leaving || keyCode == kKeyBack) return;
    focus->keyPressed(keyCode);
}

void MenuScene::onKeyReleased(int keyCode) {
    if (leaving) return;
    // Tested before the intro state, so the question also comes up during the intro and the
    // credits.
    if (keyCode == kKeyBack) {
        openDialog(kAlertQuit, "Confirmation!", "Do you really want to quit Rollvex 3?", "Yes",
                   "No");
        return;
    }
    // Space and gamepad A reach the intro as the tap they also are.
    if (keyCode == kKeyEnter && introState != 2) {
        introTap();
        return;
    }
    focus->keyReleased(keyCode);
}

// --- leaving ---------------------------------------------------------------------------------

// Once the curtain falls no button reacts at all, not even with its press feedback, whatever
// its handler checks; a screen that a pending change builds under the curtain is disabled
// as well (MenuTapped).
void MenuScene::disableButtons() {
    // Only the button holders are affected; other children, such as the news picture, are passed
    // over.
    for (Node* child : menuLayer->getChildren())
        if (auto* holder = dynamic_cast<Menu*>(child)) holder->setEnabled(false);
}

// Starts the way out: target 0 leads to the game and 1 to a fresh menu. From here on leaving turns
// away touches, keys and dialog answers until MenuFadeInFinished replaces the scene.
void MenuScene::leaveScene(int target) {
    // The next scene's pictures decode while the curtain falls.
    const std::string& theme = GameState::getInstance().themeName;
    TextureCache::getInstance().preloadImages(target == 0 ? GameScene::picturesFor(theme)
                                                          : picturesFor(theme));
    leaving = true;
    targetScene = target;
    disableButtons();
    // Nodes added after the curtain, such as the credits, would draw over it; the high order
    // brings it back to the front. It also has to be made visible, because the intro ended by
    // hiding it.
    reorderChild(curtain, 1000);
    curtain->setVisible(true);
    curtain->runAction(Sequence::create(FadeIn::create(0.5f), DelayTime::create(0.5f),
                                        CallFuncN::create(this, &MenuScene::MenuFadeInFinished)));
}

void MenuScene::LevelsStartTapped(Ref*) {
    // A curtain in motion is either still lifting or already falling, and a start must not cut
    // into it.
    if (leaving || curtain->getNumberOfRunningActions() > 0) return;
    playClick();
    // The level played is one the player has reached, within the pack.
    GameState::getInstance().clampCurrentLevel();
    // Runs every frame under a name, so that either the step that ends the fade or
    // MenuFadeInFinished can stop it. Despite that name it fades the music out.
    if (GameState::getInstance().playMusic)
        schedule([this](float dt) { FadeInMusic(dt); }, "FadeInMusic");
    leaveScene(0);
    QAdManager::getInstance()->setBannerVisible(false);
}

void MenuScene::FadeInMusic(float dt) {
    if (fadeOutMusicStep(dt)) unschedule("FadeInMusic");
}

// The old scene lets go of the events before the next one is created: a new MenuScene registers
// its own listeners in init, and an answer must not reach both.
void MenuScene::MenuFadeInFinished(Node*) {
    removeListeners();
    unscheduleUpdate();
    unschedule("FadeInMusic");
    Scene* next = nullptr;
    if (targetScene == 0) {
        next = GameScene::createScene();
    } else if (targetScene == 1) {
        next = MenuScene::createScene();
    }
    if (next) Director::getInstance()->replaceScene(next);
}
