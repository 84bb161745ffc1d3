// The main menu's other actions: the news screen, which pages through the news feed's
// items and opens their links; the scrolling credits; the scores and privacy dialogs.

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "host/HostBackend.h"
#include "host/UrlLauncher.h"
#include "menu/MenuFocus.h"
#include "menu/MenuScene.h"
#include "menu/QMenuItemSprite.h"
#include "progress/GameState.h"

using namespace eng;

namespace {

constexpr float kSlide = 0.25f;
constexpr const char* kNewsTemplate = "Menu_BackgroundTemplate.png";
constexpr float kCreditsSeconds = 60.f;

// Scales a node up with a soft stop or away with a soft start. The casts give both branches of the
// conditional the same pointer type, without which it would not compile.
ActionInterval* grow(float to, bool easeOut) {
    ActionInterval* scale = ScaleTo::create(kSlide, to);
    return easeOut ? static_cast<ActionInterval*>(EaseSineOut::create(scale))
                   : static_cast<ActionInterval*>(EaseSineIn::create(scale));
}

Sprite* templateSprite() {
    // The template may be packed in a loaded sheet or be an image file of its own, so the frame
    // cache is asked first.
    if (SpriteFrameCache::getInstance().getSpriteFrameByName(kNewsTemplate))
        return Sprite::createWithSpriteFrameName(kNewsTemplate);
    return Sprite::create(kNewsTemplate);
}

// The lines of a text file; a line may end in CR LF as well as in LF.
std::vector<std::string> splitLines(const std::string& text) {
    // A text with n line feeds gives n + 1 entries: "A\r\nB\n" gives "A", "B" and an empty last
    // one, and an empty text gives a single empty line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        // After a final line feed start equals the text's length, which substr still accepts,
        // returning an empty string.
        start = end + 1;
    }
    return lines;
}

}  // namespace

// --- news ------------------------------------------------------------------------------------

void MenuScene::NewsTapped(Ref*) {
    // The lock holds while a screen change is pending, so a second tap cannot start another change
    // on top of it.
    if (leaving || isMenuLocked()) return;
    playClick();
    const NewsSource& news = News();
    // A source that has no itemCount function counts as an empty feed. The dialog's kind is
    // kAlertNone, so AlertViewCallback does nothing with its answer.
    if (!news.itemCount || news.itemCount() <= 0) {
        openDialog(kAlertNone, "News!", "No news at the moment, please check back later!", "Ok");
        return;
    }
    // The wait has to outlast the slides: the main menu's last button is gone after 0.3 + 0.25 =
    // 0.55 s, and at 0.65 s MenuTapped removes the whole screen.
    MoveMainMenuOut();
    changeScreen(kToNews, 0.65f);
}

void MenuScene::MoveNewsMenuIn() {
    const Size win = winSize();
    const bool futuristic = GameState::getInstance().themeName == "Futuristic";

    // Both callers run UpdateNewsImage straight after this method, which takes the template
    // picture away and puts the first item's picture in its place.
    newsPicture = templateSprite();
    newsPicture->setPosition(win.width / 2, win.height / 2);
    newsPicture->setScale(0.f);
    // Order -1 keeps the picture behind the buttons even when UpdateNewsImage adds a new one long
    // after them.
    menuLayer->addChild(newsPicture, -1);
    newsPicture->runAction(grow(1.f, true));

    // Next and Previous sit at mid-height, flush with the right and left edges.
    Button next = addButton(">", "Menu_Button_6.png", true, 1.f, &MenuScene::NewsNextTapped);
    next.label->setAnchorPoint(Vec2(0.f, 0.5f));
    next.label->setPosition(labelInset, next.h / 2 + 2 * labelLift);
    // Here a V turned by a quarter serves as the arrow, nudged to sit right after the turn.
    // findButton compares label texts, so under this theme both arrows go by "V" and not by ">" or
    // "<".
    if (futuristic) {
        next.label->setString("V");
        next.label->setRotation(-90.f);
        next.label->setPosition(next.label->getPosition() + Vec2(25.f, -13.f));
    }
    // The holder starts just outside the window and travels one button width. In a window 480
    // wide, a button 100 wide goes from x = 530 to 430 and so covers 380 to 480.
    next.menu->setPosition(win.width + next.w / 2, win.height / 2);
    Slide(next.menu, 0.f, -next.w, 0.f, kSlide, true);

    Button prev = addButton("<", "Menu_Button_5.png", false, 1.f, &MenuScene::NewsPreviousTapped);
    prev.label->setAnchorPoint(Vec2(1.f, 0.5f));
    prev.label->setPosition(prev.w - labelInset, prev.h / 2 + 2 * labelLift);
    if (futuristic) {
        prev.label->setString("V");
        prev.label->setRotation(90.f);
        prev.label->setPosition(prev.label->getPosition() + Vec2(-25.f, -13.f));
    }
    prev.menu->setPosition(-prev.w / 2, win.height / 2);
    Slide(prev.menu, 0.f, prev.w, 0.f, kSlide, true);

    // Back in the lower right, 2 units past the edge; Download in the lower left, 30 past.
    Button back = addButton("Back", "Menu_Button_2.png", true, 0.5f, &MenuScene::NewsBackTapped);
    back.menu->setPosition(win.width + back.w / 2 + 2, back.h / 2 + 20);
    Slide(back.menu, 0.1f, -back.w, 0.f, kSlide, true);

    Button download =
        addButton("Download", "Menu_Button_4.png", false, 0.45f, &MenuScene::NewsDownloadTapped);
    download.menu->setPosition(-30 - download.w / 2, download.h / 2 + 20);
    Slide(download.menu, 0.1f, download.w, 0.f, kSlide, true);

    // Kept so that MoveNewsMenuOut can slide these holders away and UpdateNewsImage can hide
    // Download; forgetScreens clears them once the nodes are removed.
    newsBackMenu = back.menu;
    newsPreviousMenu = prev.menu;
    newsNextMenu = next.menu;
    newsDownloadMenu = download.menu;
}

// Shows the item at newsIndex by replacing the picture node, not by changing it. The old picture
// goes first, so an empty feed or an index out of range leaves no picture at all.
void MenuScene::UpdateNewsImage() {
    if (newsPicture) {
        newsPicture->removeFromParentAndCleanup(true);
        newsPicture = nullptr;
    }
    const NewsSource& news = News();
    const int count = news.itemCount ? news.itemCount() : 0;
    // The count is read afresh on each call, because newsIndex may have been chosen against an
    // earlier count.
    if (count <= 0 || newsIndex < 0 || newsIndex >= count || !news.item) return;
    const NewsItem item = news.item(newsIndex);
    // The source may lack a picture function or have no picture for the item; the template is
    // shown then.
    Sprite* picture = news.picture ? news.picture(item.fileName) : nullptr;
    if (!picture) picture = templateSprite();
    const Size win = winSize();
    picture->setPosition(win.width / 2, win.height / 2);
    picture->setScale(0.f);
    menuLayer->addChild(picture, -1);
    picture->runAction(grow(1.f, true));
    newsPicture = picture;
    if (newsDownloadMenu) newsDownloadMenu->setVisible(!item.link.empty());
}

void MenuScene::NewsNextTapped(Ref*) {
    if (leaving) return;
    playClick();
    const int count = News().itemCount ? News().itemCount() : 0;
    // Wraps from the last item to the first: with 3 items, 2 goes to 0. An empty feed also gives
    // 0.
    newsIndex = newsIndex + 1 < count ? newsIndex + 1 : 0;
    UpdateNewsImage();
}

void MenuScene::NewsPreviousTapped(Ref*) {
    if (leaving) return;
    playClick();
    const int count = News().itemCount ? News().itemCount() : 0;
    // Wraps the other way: with 3 items, 0 becomes 3 - 1 = 2, while 2 becomes 1. An empty feed
    // gives -1, which the next line lifts to 0.
    newsIndex = (newsIndex > 0 ? newsIndex : count) - 1;
    if (newsIndex < 0) newsIndex = 0;
    UpdateNewsImage();
}

void MenuScene::NewsDownloadTapped(Ref*) {
    if (leaving) return;
    playClick();
    const NewsSource& news = News();
    const int count = news.itemCount ? news.itemCount() : 0;
    if (newsIndex < 0 || newsIndex >= count || !news.item) return;
    // The feed is not ours: only web links leave the game, whatever the host would do.
    const std::string link = news.item(newsIndex).link;
    if (host::isOpenableUrl(link)) host::backend().openURL(link);
}

void MenuScene::NewsBackTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    MoveNewsMenuOut();
    changeScreen(kNewsToMain, 0.65f);
}

void MenuScene::MoveNewsMenuOut() {
    Slide(newsPreviousMenu, 0.f, -holderWidth(newsPreviousMenu), 0.f, kSlide, false);
    Slide(newsNextMenu, 0.f, holderWidth(newsNextMenu), 0.f, kSlide, false);
    Slide(newsBackMenu, 0.1f, holderWidth(newsBackMenu), 0.f, kSlide, false);
    Slide(newsDownloadMenu, 0.1f, -holderWidth(newsDownloadMenu), 0.f, kSlide, false);
    // UpdateNewsImage leaves the pointer null when there was no item to show.
    if (newsPicture) newsPicture->runAction(grow(0.f, false));
}

// --- credits ----------------------------------------------------------------------------------

void MenuScene::CreditsTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    MoveMainMenuOut();
    changeScreen(kToCredits, 0.65f);
}

void MenuScene::ScrollCredits() {
    const Size win = winSize();
    // The band: the lower 2.75 quarters of the window (220 of 320 units).
    const auto band = static_cast<float>(static_cast<double>(win.height) * 2.75 * 0.25);
    // The band clips the lines at its upper edge, which keeps the part of the window above it free
    // of text.
    creditsClipper = ClippingRectangleNode::create(Rect(0.f, 0.f, win.width, band));
    Node* container = Node::create();
    container->setPosition(Vec2::ZERO);
    creditsClipper->addChild(container);

    // The lines hang below the window's bottom edge, one under the other.
    float y = 0.f;
    const std::string text = FileUtils::getInstance().getStringFromFile("Credits.txt");
    for (const std::string& line : splitLines(text)) {
        // A blank line is drawn as a space, so that the label has a character to take its height
        // from.
        Label* label = Label::createWithBMFont(MenuFont(), line.empty() ? " " : line,
                                               TextHAlignment::CENTER, 0, Vec2::ZERO);
        label->setScale(0.5f);
        label->setAnchorPoint(Vec2(0.5f, 1.f));
        label->setPosition(win.width / 2, y);
        container->addChild(label);
        // The content size ignores the label's scale, hence the half. Fifty lines of height 40
        // leave y at -1000, and with a band of 220 the container travels 1220 units in the minute;
        // a longer text scrolls faster.
        y -= label->getContentSize().height * 0.5f;
    }
    // Always a minute: the first line enters the band from below, the last one has just
    // left it at the top.
    container->runAction(
        Sequence::create(MoveBy::create(kCreditsSeconds, Vec2(0.f, band - y)),
                         CallFuncN::create(this, &MenuScene::CreditsScrollCompleted)));
    // The clipper hangs on the scene's layer and not on menuLayer, so it is not among the children
    // that MenuTapped clears and has to be removed by whoever ends the credits.
    addChild(creditsClipper);
    // State 3 lets a touch end the credits early through introTap, and makes keysRefused hold the
    // menu keys back meanwhile.
    introState = 3;
}

// The credits' end when nobody taps; introTap does the same work on a tap, so the two must change
// together. Removing the clipper with cleanup there stops this callback's action, so only one of
// them brings the main menu back.
void MenuScene::CreditsScrollCompleted(Node*) {
    introState = 2;
    if (creditsClipper) {
        creditsClipper->removeFromParentAndCleanup(true);
        creditsClipper = nullptr;
    }
    // The way back does not pass through changeScreen, so the depth and the focus are restored by
    // hand. openers[0] holds the label that had the focus when the main menu was left.
    screenDepth = 0;
    focus->newScreen(openers[0]);
    MoveMainMenuIn();
}

// --- scores and privacy -------------------------------------------------------------------

void MenuScene::ScoreTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    // AlertViewCallback receives the answer under kAlertScores: the positive button opens the
    // leaderboards and any other answer the achievements.
    openDialog(kAlertScores, "GameCenter!",
               "Please select the view you would like to see :", "Leaderboards", "Achievements");
}

void MenuScene::MoreTapped(Ref*) {
    if (leaving || isMenuLocked()) return;
    playClick();
    openDialog(kAlertPrivacy, "More Games!",
               "This will take you to AppStore to show our other addictive games. Would you "
               "like to proceed?",
               "Yes", "No");
}
