#pragma once
// The menu scene's store and level screens on the headless director: the menu fixture, a
// store description of the test's own (or none), and the ways to the screens.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MenuTestSupport.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "host/HostEvents.h"
#include "progress/LevelScreens.h"
#include "progress/StoreScreens.h"

namespace store_test {

using menu_test::fs::path;

class StoreTest : public menu_test::MenuTest {
  protected:
    // Serves `text` as "Store_Android.xml"; nullopt: no store file at all.
    void useStore(const std::optional<std::string>& text) {
        const auto res = dir_ / "res";
        menu_test::fs::create_directories(res);
        if (text) std::ofstream(res / "Store_Android.xml", std::ios::binary) << *text;
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot(ROLLVEX_ASSETS);
        files.setSearchPaths({res.string(), "Graphics/SD", "Music", "Sound", "Levels"});
        files.setResourceRoot(res.string());
    }
    // One category "Things" holding these items (XML element text each).
    static std::string storeWith(const std::string& items) {
        return "<Store><Category Id=\"Things\" Name=\"Things\">" + items + "</Category></Store>";
    }
    static std::string item(const std::string& id, const std::string& type,
                            const std::string& price,
                            const std::string& image = "Store_Ball2.png") {
        return "<Item Id=\"" + id + "\" Type=\"" + type + "\" Price=\"" + price + "\" Image=\"" +
               image + "\" Text1=\"" + id + " name\" Text2=\"" + price + " stars\"/>";
    }

    MenuScene* toCategories() {
        MenuScene* m = toMainMenu();
        EXPECT_TRUE(tap("Store"));
        run(0.65f + 0.6f);
        return m;
    }
    MenuScene* toCategory(const char* name) {
        MenuScene* m = toCategories();
        EXPECT_TRUE(tap(name));
        run(0.65f + 0.6f);
        return m;
    }
    StoreScreens& store() const { return menu()->getStoreScreens(); }
    LevelScreens& levels() const { return menu()->getLevelScreens(); }
    // The select/buy button's label, or "" while the button is hidden.
    std::string selectBuy() const {
        eng::Menu* b = store().getSelectBuyMenu();
        if (!b || !b->isVisible()) return "";
        return store().getSelectBuyLabel()->getString();
    }
    void tapSelectBuy() const {
        eng::Menu* b = store().getSelectBuyMenu();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        touch(b->getPosition());
    }
    void tapNext() const { touch(store().getNextMenu()->getPosition()); }
    void tapPrevious() const { touch(store().getPreviousMenu()->getPosition()); }
    static void giveStars(int n) {
        eng::UserDefault::getInstance().setIntegerForKey("PurchasedStars", n);
    }
    static int available() { return GameState::getInstance().GetAvailableStarCount(); }
    void reward(std::int32_t stars) {
        host::deliverReward(stars);
        host::drainMainThread();
    }
    std::string lastDialogMessage() const {
        std::string message;
        for (const auto& c : host_.calls())
            if (c.method == "show") message = c.args.at(1);
        return message;
    }
};

}  // namespace store_test
