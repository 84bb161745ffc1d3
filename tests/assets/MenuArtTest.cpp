// The menu sheets: every frame the menus and the store ask for, the same size in points at
// both resolutions, and every button label readable on its picture, clear of the label
// inset and of the part of the button that stays beyond the screen edge.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

const std::string kAssets = ROLLVEX_ASSETS;
const std::vector<std::string> kThemes = {"Cartoon", "Futuristic", "Doodle", "Retro"};

// The folder is searched before the asset root, so a sheet found in it wins over one of the same
// name in the root. Folder and scale go together, SD with 1 and HD with 2; a wrong pair would
// spoil the sizes in points that the tests compare.
void useFolder(const char* folder, float scale) {
    eng::FileUtils::getInstance().setSearchPaths({kAssets + "/" + folder, kAssets});
    eng::TextureCache::getInstance().setContentScale(scale);
}

// Thirteen fixed names come first, then the Image attribute of each element two levels below the
// root of the store description. Items without the attribute are skipped. A picture named twice
// stays in the list twice, which costs no more than a repeated lookup.
std::vector<std::string> menuFrameNames() {
    std::vector<std::string> names = {
        "RollvexLogo.png", "3Logo.png",       "3Flame.png",  "Menu_BackgroundTemplate.png",
        "Store_Stars.png", "Store_Ball1.png", "TapPlate.png"};
    for (int n = 1; n <= 6; ++n) names.push_back("Menu_Button_" + std::to_string(n) + ".png");
    // The pictures the store description names.
    tinyxml2::XMLDocument store;
    // These are EXPECTs because gtest's ASSERT macros need a function that returns void. The
    // function therefore carries on after a failure, and the loop below has to cope with a null
    // root.
    EXPECT_EQ(store.LoadFile((kAssets + "/Store_Android.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = store.FirstChildElement();
    EXPECT_NE(root, nullptr);
    for (auto* c = root ? root->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        for (auto* item = c->FirstChildElement(); item; item = item->NextSiblingElement())
            if (const char* image = item->Attribute("Image")) names.push_back(image);
    return names;
}

TEST(MenuSheets, HoldEveryFrameTheMenusAndTheStoreNameAtBothResolutions) {
    const std::vector<std::string> names = menuFrameNames();
    // The fixed names make 13, so passing takes at least 8 more from the store description. An
    // empty or misread file fails here instead of quietly shortening the check.
    EXPECT_GT(names.size(), 20u);
    std::map<std::string, eng::Size> sdSizes;
    for (const auto& [folder, scale] : {std::pair{"Graphics/SD", 1.f}, {"Graphics/HD", 2.f}}) {
        useFolder(folder, scale);
        for (const std::string& theme : kThemes) {
            auto& cache = eng::SpriteFrameCache::getInstance();
            cache.addSpriteFramesWithFile(theme + "Menu.plist");
            for (const std::string& name : names) {
                SCOPED_TRACE(theme + " " + folder + " " + name);
                const eng::SpriteFrame* f = cache.getSpriteFrameByName(name);
                ASSERT_NE(f, nullptr);
                const eng::Size size = f->getOriginalSize();
                EXPECT_GT(size.width, 0);
                // The SD pass inserts the size. In the HD pass emplace finds the key taken and
                // leaves the stored value alone, so the iterator points at the SD size to compare
                // with.
                auto [it, fresh] = sdSizes.emplace(theme + name, size);
                if (!fresh) {
                    EXPECT_EQ(it->second.width, size.width);
                    EXPECT_EQ(it->second.height, size.height);
                }
            }
            // The themes use the same frame names, so a theme's frames must go before the next
            // sheet is added, or a lookup could be answered by the wrong theme.
            cache.removeSpriteFrames();
        }
        eng::TextureCache::getInstance().removeAllTextures();
        eng::AutoreleasePool::getInstance().clear();
    }
}

// The longest text each button picture carries, at its scale, and how much of the button
// stays beyond the screen edge on the side the text runs to.
TEST(MenuSheets, EveryButtonLabelFitsItsPictureInEveryTheme) {
    struct Use {
        const char* frame;
        const char* text;
        float scale;
        float hidden;
    };
    const Use uses[] = {
        {"Menu_Button_1.png", "Privacy", 0.5f, 30},
        {"Menu_Button_1.png", "Settings", 0.5f, 0},
        {"Menu_Button_1.png", "News", 0.5f, 20},
        {"Menu_Button_1.png", "Levels", 0.5f, 30},
        {"Menu_Button_1.png", "Marathon", 0.5f, 20},
        {"Menu_Button_1.png", "Originals", 0.5f, 10},
        {"Menu_Button_1.png", "Music Off", 0.45f, 30},
        {"Menu_Button_1.png", "Sound Off", 0.45f, 20},
        {"Menu_Button_1.png", "Normal", 0.5f, 10},
        {"Menu_Button_1.png", "Evolution", 0.5f, 20},
        {"Menu_Button_2.png", "Back", 0.5f, 2},
        {"Menu_Button_3.png", "Play", 1.f, 0},
        {"Menu_Button_4.png", "Download", 0.45f, 30},
        {"Menu_Button_4.png", "Scores", 0.5f, 10},
        {"Menu_Button_4.png", "Select", 0.5f, 30},
        {"Menu_Button_5.png", "<", 1.f, 0},
        {"Menu_Button_6.png", ">", 1.f, 0},
    };
    // SD alone is enough here, since the test above holds the frame sizes in points equal at both
    // resolutions.
    useFolder("Graphics/SD", 1.f);
    for (const std::string& theme : kThemes) {
        // Points kept free before the text starts; the Futuristic buttons need less of it than the
        // others.
        const float inset = theme == "Futuristic" ? 16.f : 25.f;
        auto& cache = eng::SpriteFrameCache::getInstance();
        cache.addSpriteFramesWithFile(theme + "Menu.plist");
        for (const Use& u : uses) {
            SCOPED_TRACE(theme + " " + u.frame + " " + u.text);
            const eng::SpriteFrame* f = cache.getSpriteFrameByName(u.frame);
            ASSERT_NE(f, nullptr);
            eng::Label* label = eng::Label::createWithBMFont(theme + "MenuFont.fnt", u.text);
            const float width = label->getContentSize().width * u.scale;
            const float height = label->getContentSize().height * u.scale;
            ASSERT_GT(width, 0);
            // With 30 points hidden, "Privacy" may be at most the picture's width less 46 in
            // Futuristic (16 + 30) and less 55 elsewhere (25 + 30).
            EXPECT_LE(inset + width + u.hidden, f->getOriginalSize().width);
            // The line height may exceed the picture by up to 8 points.
            EXPECT_LE(height, f->getOriginalSize().height + 8);
        }
        cache.removeSpriteFrames();
    }
    eng::TextureCache::getInstance().removeAllTextures();
    eng::AutoreleasePool::getInstance().clear();
}

}  // namespace
