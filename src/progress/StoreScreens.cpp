/*
 * Builds and runs two store screens: a list of categories, and a page showing one item at a time
 * with its select or buy button. A category button carries its XML element, a tap makes that
 * element's first child item_, and the arrows move item_ among its siblings. SetStoreItem redraws
 * the page from item_ after paging, selecting or buying. A purchase first asks in a dialog, with
 * pendingPurchase_ holding the element until the answer. These elements belong to document_, so
 * the pointers are good only while it is loaded.
 */
#include "progress/StoreScreens.h"

#include <tinyxml2.h>

#include <climits>
#include <string>

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "host/HostEvents.h"
#include "progress/GameState.h"
#include "progress/MenuCodes.h"
#include "progress/QPayment.h"
#include "progress/ScreenMotion.h"
#include "progress/StoreItem.h"

using namespace eng;

namespace {

// Slides, scalings and fades here share this length. The 0.65 s given to screenChange has to cover
// it plus the start delay: the item page's last widgets start at 0.1 s and are gone at 0.35 s.
constexpr float kSlide = 0.25f;

void slide(Node* node, float delay, float dx, float dy, bool easeOut) {
    progress::slideHolder(node, delay, dx, dy, kSlide, easeOut);
}

void playEffect(const char* file) {
    if (GameState::getInstance().playSound) Audio::get().playEffect(file, false, 1.f, 0.f, 1.f);
}

// The listed categories: every category element but "Stars" and those without items.
bool isListed(const tinyxml2::XMLElement* category) {
    const char* id = category->Attribute("Id");
    if (id && std::string(id) == "Stars") return false;
    return category->FirstChildElement() != nullptr;
}

}  // namespace

StoreScreens::StoreScreens(MenuScreenHost& host)
    : host_(host),
      document_(std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE)) {
    // An empty text is not parsed and leaves no root element; the category screen then shows the
    // Free and Back buttons alone.
    const std::string text = FileUtils::getInstance().getStringFromFile("Store_Android.xml");
    if (!text.empty()) document_->Parse(text.data(), text.size());
}

StoreScreens::~StoreScreens() = default;

void StoreScreens::forgetCategoryMenus() {
    categoryMenus_.clear();
}

void StoreScreens::forgetStore() {
    document_.reset();
    item_ = nullptr;
    categoryMenus_.clear();
}

// --- categories ------------------------------------------------------------------------------

void StoreScreens::MoveStoreCategoriesMenuIn() {
    const Size win = host_.screenSize();
    std::vector<RefPtr<Menu>>& categoryMenus = categoryMenus_;
    categoryMenus.clear();
    const tinyxml2::XMLDocument* doc = document_.get();
    const tinyxml2::XMLElement* store = doc ? doc->FirstChildElement() : nullptr;

    // n counts each child element, unlisted ones too, and only sets the delays. With five
    // elements, one of them unlisted, the rows start at 0.5, 0.4, 0.3 and 0.2 s, so the last row
    // comes in first.
    int n = 0;
    for (auto* c = store ? store->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        ++n;
    float c = 20.f;
    int k = 0;
    for (auto* cat = store ? store->FirstChildElement() : nullptr; cat;
         cat = cat->NextSiblingElement()) {
        if (!isListed(cat)) continue;
        const char* name = cat->Attribute("Name");
        ScreenButton b = host_.addScreenButton(name ? name : "", "Menu_Button_1.png", true, 0.5f,
                                               [this](Ref* sender) { CategoryTapped(sender); });
        // CategoryTapped reads the element back from here. The button does not own it, and the
        // cast is there because user data is not const.
        b.item->setUserData(const_cast<tinyxml2::XMLElement*>(cat));
        b.menu->setPosition(win.width + b.w / 2 + 10.f * (k + 1), b.h / 2 + c);
        slide(b.menu, n * 0.1f - k * 0.1f, -b.w, 0.f, true);
        categoryMenus.push_back(RefPtr<Menu>(b.menu));
        // c is the base of the next row, cut to a whole number. With buttons 100 high the first
        // centre is 70, c becomes 100, and the next centre is 150. After the loop c places Back
        // past the rows.
        c = static_cast<float>(static_cast<int>(b.h / 2 + 30.f + c));
        ++k;
    }

    ScreenButton free = host_.addScreenButton("Free", "Menu_Button_4.png", false, 0.5f,
                                              [this](Ref* sender) { FreeStarsTapped(sender); });
    freeStarsMenu_ = RefPtr<Menu>(free.menu);
    Node* picture = free.item->getChildrenCount() ? free.item->getChildren().front() : nullptr;
    // iconX is the icon's right edge. The label goes left of the icon's drawn width, half its
    // content width at scale 0.5: with a width of 300, an inset of 20 and an 80 wide icon, 280 -
    // 40 - 10 = 230. Without the frame iconW stays 0, giving 270.
    float iconX = free.w - host_.screenLabelInset(), iconW = 0.f;
    if (SpriteFrameCache::getInstance().getSpriteFrameByName("Store_Stars.png")) {
        Sprite* icon = Sprite::createWithSpriteFrameName("Store_Stars.png");
        icon->setAnchorPoint(Vec2(1.f, 0.5f));
        icon->setPosition(iconX, free.h / 2);
        icon->setScale(0.5f);
        iconW = icon->getContentSize().width;
        if (picture) picture->addChild(icon);
    }
    free.label->setPosition(iconX - iconW * 0.5f - host_.screenLabelInset() / 2,
                            free.h / 2 + host_.screenLabelLift());
    free.menu->setPosition(-20.f - free.w / 2, free.h / 2 + 20.f);
    slide(free.menu, 0.f, free.w, 0.f, true);

    ScreenButton back = host_.addScreenButton("Back", "Menu_Button_2.png", true, 0.5f,
                                              [this](Ref* sender) { StoreBackTapped(sender); });
    storeBackMenu_ = RefPtr<Menu>(back.menu);
    back.menu->setPosition(win.width + back.w / 2 + 2.f, back.h / 2 + c);
    slide(back.menu, 0.f, -back.w, 0.f, true);
}

// Sends each button off the side it came from, the first row waiting longest. With four rows that
// one starts at 0.4 s and is gone at 0.65 s, the very delay the callers give screenChange.
void StoreScreens::MoveStoreCategoriesMenuOut() {
    slide(freeStarsMenu_.get(), 0.f, -progress::holderWidth(freeStarsMenu_.get()), 0.f, false);
    slide(storeBackMenu_.get(), 0.f, progress::holderWidth(storeBackMenu_.get()), 0.f, false);
    std::vector<RefPtr<Menu>>& categoryMenus = categoryMenus_;
    float delay = static_cast<float>(categoryMenus.size()) * 0.1f;
    for (const RefPtr<Menu>& m : categoryMenus) {
        slide(m.get(), delay, progress::holderWidth(m.get()), 0.f, false);
        delay -= 0.1f;
    }
    categoryMenus.clear();
}

// Opens the category whose element the button carries; a sender without an element or an item is
// dropped before the click sounds. item_ is set before the change so that the item page has
// something to show, and themeChanged_ starts afresh for the visit.
void StoreScreens::CategoryTapped(Ref* sender) {
    if (host_.screenLocked()) return;
    auto* item = dynamic_cast<Node*>(sender);
    auto* category = item ? static_cast<tinyxml2::XMLElement*>(item->getUserData()) : nullptr;
    tinyxml2::XMLElement* first = category ? category->FirstChildElement() : nullptr;
    if (!first) return;
    host_.screenClick();
    themeChanged_ = false;
    item_ = first;
    MoveStoreCategoriesMenuOut();
    host_.screenChange(MenuCodes::kToCategory, 0.65f);
}

void StoreScreens::StoreBackTapped(Ref*) {
    if (host_.screenLocked()) return;
    host_.screenClick();
    MoveStoreCategoriesMenuOut();
    host_.screenChange(MenuCodes::kStoreToMain, 0.65f);
}

void StoreScreens::FreeStarsTapped(Ref*) {
    if (host_.screenLocked()) return;
    host_.screenClick();
    const bool video = host_.rewardedVideoAvailable();
    const bool wall = host_.offerWallAvailable();
    if (video || wall)
        host_.screenDialog(
            MenuCodes::kAlertFreeStars, "Free Stars!",
            "You can earn free stars by watching video ads, would you like to do so?",
            video ? "Watch Video Ad" : "", "Cancel", wall ? "OfferWall" : "");
    else
        host_.screenDialog(MenuCodes::kAlertFreeStarsInfo, "Free Stars!",
                           "Apologies, there are no current offers available at the moment!", "Ok",
                           "", "");
}

// --- item screen ------------------------------------------------------------------------------

void StoreScreens::MoveCategoryMenuIn() {
    // The widgets get initial contents only ("A", "B", a hidden ball picture, a "Buy" label);
    // SetStoreItem has to run afterwards to fill them from item_.
    const Size win = host_.screenSize();
    Layer* layer = host_.screenLayer();

    const ScreenButton next =
        progress::addPageArrow(host_, true, kSlide, [this](Ref* s) { NextTapped(s); });
    nextMenu_ = RefPtr<Menu>(next.menu);
    const ScreenButton prev =
        progress::addPageArrow(host_, false, kSlide, [this](Ref* s) { PreviousTapped(s); });
    previousMenu_ = RefPtr<Menu>(prev.menu);
    ScreenButton back = host_.addScreenButton("Back", "Menu_Button_2.png", true, 0.5f,
                                              [this](Ref* sender) { CategoryBackTapped(sender); });
    categoryBackMenu_ = RefPtr<Menu>(back.menu);
    back.menu->setPosition(win.width + back.w / 2 + 2.f, back.h / 2 + 20.f);
    slide(back.menu, 0.1f, -back.w, 0.f, true);
    ScreenButton buy = host_.addScreenButton("Buy", "Menu_Button_4.png", false, 0.5f,
                                             [this](Ref* sender) { SelectBuyTapped(sender); });
    selectBuyMenu_ = RefPtr<Menu>(buy.menu);
    selectBuyLabel_ = RefPtr<Label>(buy.label);
    buy.menu->setPosition(-30.f - buy.w / 2, buy.h / 2 + 20.f);
    slide(buy.menu, 0.1f, buy.w, 0.f, true);

    panel_ = RefPtr<Sprite>(Sprite::createWithSpriteFrameName("Menu_BackgroundTemplate.png"));
    const Size panelSize = panel_->getContentSize();
    panel_->setPosition(win.width / 2, win.height / 2);
    panel_->setScale(0.f);
    panel_->runAction(EaseSineOut::create(ScaleTo::create(kSlide, 1.f)));
    layer->addChild(panel_.get());
    picture_ = RefPtr<Sprite>(Sprite::createWithSpriteFrameName("Store_Ball1.png"));
    picture_->setVisible(false);
    picture_->setPosition(panelSize.width / 2, panelSize.height * 2.f / 3.f);
    panel_->addChild(picture_.get());

    GameState& state = GameState::getInstance();
    const std::string font = host_.screenFont();
    auto balance = [&](const std::string& text) {
        RefPtr<Label> label(Label::createWithBMFont(font, text));
        label->setScale(0.4f);
        label->setAnchorPoint(Vec2(0.f, 0.5f));
        layer->addChild(label.get());
        return label;
    };
    starBalance_ = balance("Stars : " + std::to_string(state.GetAvailableStarCount()));
    tokenBalance_ = balance("Tokens : " + std::to_string(state.tokenCount));
    // Content sizes leave out the label's own scale, hence the 0.4: labels 50 high have their
    // centres 20 and 40 below the top. On an 800 wide screen their left edges slide from 800 to
    // 480.
    float y = win.height;
    y -= starBalance_->getContentSize().height * 0.4f;
    starBalance_->setPosition(win.width, y);
    slide(starBalance_.get(), 0.f, -0.4f * win.width, 0.f, true);
    y -= tokenBalance_->getContentSize().height * 0.4f;
    tokenBalance_->setPosition(win.width, y);
    slide(tokenBalance_.get(), 0.f, -0.4f * win.width, 0.f, true);

    auto text = [&](const std::string& initial) {
        RefPtr<Label> label(Label::createWithBMFont(font, initial));
        label->setScale(0.4f);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        panel_->addChild(label.get());
        return label;
    };
    firstText_ = text("A");
    secondText_ = text("B");
    const float lh = firstText_->getContentSize().height * 0.4f;
    firstText_->setPosition(panelSize.width / 2, lh);
    secondText_->setPosition(panelSize.width / 2, lh + lh);
    // SetStoreItem and purchases do nothing until this is true, so it is set once the widgets
    // exist.
    itemScreenShown_ = true;
}

void StoreScreens::MoveCategoryMenuOut() {
    // Cleared before the slides start, so that SetStoreItem, a tap on the select or buy button and
    // a late answer are refused while the widgets are still leaving.
    itemScreenShown_ = false;
    // A question asked on this screen dies with it: a later visit must not buy on its answer.
    pendingPurchase_ = nullptr;
    const float w = host_.screenSize().width;
    slide(previousMenu_.get(), 0.f, -progress::holderWidth(previousMenu_.get()), 0.f, false);
    slide(nextMenu_.get(), 0.f, progress::holderWidth(nextMenu_.get()), 0.f, false);
    slide(categoryBackMenu_.get(), 0.1f, progress::holderWidth(categoryBackMenu_.get()), 0.f,
          false);
    slide(selectBuyMenu_.get(), 0.1f, -progress::holderWidth(selectBuyMenu_.get()), 0.f, false);
    if (panel_) panel_->runAction(EaseSineIn::create(ScaleTo::create(kSlide, 0.f)));
    slide(starBalance_.get(), 0.f, 0.4f * w, 0.f, false);
    slide(tokenBalance_.get(), 0.f, 0.4f * w, 0.f, false);
}

// The flag alone would not do: the reference keeps the menu alive after it has left the layer, so
// its parent is compared with the layer now in use. Both SelectBuyTapped and answerPurchase ask
// here before acting.
bool StoreScreens::isItemScreenLive() const {
    return itemScreenShown_ && !host_.sceneLeaving() && selectBuyMenu_ &&
           selectBuyMenu_->getParent() == host_.screenLayer();
}

// Redraws the item page. The element, the balances and the ownership are read anew on each call,
// so a change needs only this call to show.
void StoreScreens::SetStoreItem() {
    tinyxml2::XMLElement* element = item_;
    if (!element || !isItemScreenLive()) return;
    const StoreItem item = StoreItem::Read(element);
    GameState& state = GameState::getInstance();

    // The picture; a frame the sheets do not hold leaves it out.
    if (picture_) {
        // Paging again within 0.25 s would leave the previous picture's scaling and fade running
        // against the new ones, so they are stopped and opacity and scale return to their starting
        // values.
        picture_->stopAllActions();
        if (!item.image.empty() &&
            SpriteFrameCache::getInstance().getSpriteFrameByName(item.image)) {
            picture_->setSpriteFrame(item.image);
            picture_->setVisible(true);
            picture_->setOpacity(0);
            picture_->setScale(1.25f);
            picture_->runAction(
                Spawn::create(ScaleTo::create(kSlide, 1.f), FadeIn::create(kSlide)));
        } else {
            picture_->setVisible(false);
        }
    }
    // The texts and the balances.
    if (firstText_) firstText_->setString(item.text1);
    if (secondText_) secondText_->setString(item.text2);
    if (starBalance_)
        starBalance_->setString("Stars : " + std::to_string(state.GetAvailableStarCount()));
    if (tokenBalance_) tokenBalance_->setString("Tokens : " + std::to_string(state.tokenCount));
    // Paging arrows, and the select/buy button.
    if (nextMenu_) nextMenu_->setVisible(element->NextSiblingElement() != nullptr);
    if (previousMenu_) previousMenu_->setVisible(element->PreviousSiblingElement() != nullptr);
    if (!selectBuyMenu_ || !selectBuyLabel_) return;
    // What the button offers, by the item's type.
    const bool selected = CheckItemSelected(item.id);
    // The label is more than text: SelectBuyTapped buys when it reads "Buy" and selects otherwise.
    // A sound theme shows "Buy" until owned, then "Select", and no button while in use. Buy marks
    // no "Purchase" pack as owned, so those keep "Buy".
    std::string label = selectBuyLabel_->getString();
    bool shown = true;
    if (item.type == "Purchase") {
        label = "Buy";
        shown = item.isBuyable();
    } else if (item.type == "PurchaseAndSelect") {
        if (QPayment::getInstance()->GetItemPurchased(item.id)) {
            label = "Select";
            shown = !selected && item.isSelectable();
        } else {
            label = "Buy";
            shown = item.isBuyable();
        }
    } else if (item.type == "Select") {
        label = "Select";
        shown = !selected && item.isSelectable();
    } else {
        // Another type keeps the label; only selecting can come of it.
        shown = label != "Buy" && !selected && item.isSelectable();
    }
    selectBuyLabel_->setString(label);
    selectBuyMenu_->setVisible(shown);
}

void StoreScreens::NextTapped(Ref*) {
    tinyxml2::XMLElement*& element = item_;
    if (host_.sceneLeaving() || !element || !element->NextSiblingElement()) return;
    host_.screenClick();
    element = element->NextSiblingElement();
    SetStoreItem();
}

void StoreScreens::PreviousTapped(Ref*) {
    tinyxml2::XMLElement*& element = item_;
    if (host_.sceneLeaving() || !element || !element->PreviousSiblingElement()) return;
    host_.screenClick();
    element = element->PreviousSiblingElement();
    SetStoreItem();
}

// Compares the end of the id with the settings in use: "ThemeRetro" matches themeName "Retro", and
// "Ball7" matches ballNo 7. "Ball" without a digit counts as 0, and a token pack is not selected.
bool StoreScreens::CheckItemSelected(const std::string& id) const {
    const GameState& state = GameState::getInstance();
    if (id.rfind("Theme", 0) == 0) return id.substr(5) == state.themeName;
    if (id.rfind("Ball", 0) == 0) {
        const char digit = id.size() > 4 ? id[4] : '0';
        const int ball = digit >= '0' && digit <= '9' ? digit - '0' : 0;
        return ball == state.ballNo;
    }
    return false;
}

// Selects or asks to buy, by the label SetStoreItem last wrote. An open question blocks the tap
// only while the pending dialog is still kAlertBuy; once another, such as the reward message, has
// recorded its kind, the question may be asked anew.
void StoreScreens::SelectBuyTapped(Ref*) {
    tinyxml2::XMLElement* element = item_;
    if (host_.sceneLeaving() || !element || !selectBuyLabel_ || !isItemScreenLive()) return;
    // One confirmation at a time: a second "Buy" while it is open is refused.
    if (pendingPurchase_ && host_.pendingDialog() == MenuCodes::kAlertBuy) return;
    const StoreItem item = StoreItem::Read(element);
    GameState& state = GameState::getInstance();
    const bool buy = selectBuyLabel_->getString() == "Buy";
    if (!buy) {
        if (!item.isSelectable()) return;
        host_.screenClick();
        // A theme already in use leaves themeChanged_ alone. The widgets on show keep the old look
        // until CategoryBackTapped sees the flag and rebuilds the scene.
        if (item.kind == StoreItem::Kind::Theme && item.theme != state.themeName) {
            state.themeName = item.theme;
            themeChanged_ = true;
        } else if (item.kind == StoreItem::Kind::Ball) {
            state.ballNo = item.ball;
        }
        state.SaveSettings();
        SetStoreItem();
        playEffect("BlueStarCollect.wav");
        return;
    }
    if (!item.isBuyable()) return;
    host_.screenClick();
    if (state.GetAvailableStarCount() < item.price) {
        host_.screenDialog(MenuCodes::kAlertStoreInfo, "Insufficient Star!",
                           "You don't have enough star to buy this item. You can collect more "
                           "stars by playing or can buy additional stars from the store!",
                           "Ok", "", "");
        return;
    }
    // Kept apart from item_: paging while the question is open moves item_, yet the answer still
    // buys the item that was asked about.
    pendingPurchase_ = element;
    host_.screenDialog(
        MenuCodes::kAlertBuy, "Purchase confirmation!",
        "Would you like to buy '" + item.text1 + "' in exchange for '" + item.text2 + "'?", "Yes",
        "No", "");
}

// The element is cleared before anything is decided, so one question gives at most one purchase.
// An answer that is not positive, or comes after the page has gone, buys nothing.
void StoreScreens::answerPurchase(int answer) {
    tinyxml2::XMLElement* element = pendingPurchase_;
    pendingPurchase_ = nullptr;
    if (answer != host::kAlertPositive || !element || !isItemScreenLive()) return;
    Buy(element);
}

// Carries out a confirmed purchase. The balance and the ownership are tested again because they
// may have changed since the question was put. A token pack skips the ownership test and can be
// bought repeatedly.
void StoreScreens::Buy(tinyxml2::XMLElement* element) {
    const StoreItem item = StoreItem::Read(element);
    GameState& state = GameState::getInstance();
    if (!item.isBuyable() || state.GetAvailableStarCount() < item.price) return;
    QPayment* payment = QPayment::getInstance();
    if (item.type == "PurchaseAndSelect" && payment->GetItemPurchased(item.id)) return;
    // Granted and spent in memory, then one flush: a crash leaves both or neither.
    if (item.type == "Purchase")
        state.addTokens(item.tokens);
    else
        payment->markItemPurchased(item.id);
    // The item is granted with markItemPurchased because SetItemPurchased flushes at once, which
    // would store the item before its price is recorded.
    state.recordSpentStars(item.price);
    state.SaveSettings();
    SetStoreItem();
    playEffect("BlueStarCollect.wav");
}

// After a theme change the scene is rebuilt, with no slide out and no screen change. Otherwise the
// widgets slide away and the category list is built 0.65 s later.
void StoreScreens::CategoryBackTapped(Ref*) {
    if (host_.screenLocked()) return;
    host_.screenClick();
    if (themeChanged_) {
        host_.rebuildMenuScene();
        return;
    }
    MoveCategoryMenuOut();
    host_.screenChange(MenuCodes::kCategoryToStore, 0.65f);
}

// Adds earned stars and tells the player; a count of 0 or less does nothing. It works on either
// screen: kAlertNone leaves the answer without effect, and the balance label is written only while
// the item page is live.
void StoreScreens::RewardCallback(int stars) {
    if (stars <= 0) return;
    GameState::getInstance().BuyStars(stars);
    playEffect("BlueStarCollect.wav");
    host_.screenDialog(MenuCodes::kAlertNone, "Free Stars!",
                       "Congratulations, you have earned " + std::to_string(stars) + " stars!",
                       "Ok", "", "");
    // The balance on show counts the new stars.
    if (isItemScreenLive() && starBalance_)
        starBalance_->setString("Stars : " +
                                std::to_string(GameState::getInstance().GetAvailableStarCount()));
}
