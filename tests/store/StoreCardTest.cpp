// The store's item texts stay on their card: in every theme and both layouts, what each
// text of every shipped item draws lies on the plain middle of the card picture, clear of its
// border, its glow and its edge by half a point.

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace store_test {
namespace {

// The card picture's pixels, and which of them are the plain card: what its middle reaches
// through small steps of colour (a card may shade from top to bottom; its border, edge and
// their glow stand off it by a jump), and no further from the middle of its row than a small
// amount (so that a soft glow does not pass for card).
struct Card {
    int w = 0, h = 0;  // pixels
    float scale = 1;   // pixels per point
    std::vector<bool> plain;
    bool isPlain(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && plain[std::size_t(y) * w + x];
    }
};

int colourStep(const std::uint8_t* a, const std::uint8_t* b) {
    int d = 0;
    for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
    return d;
}

Card cardOf() {
    Card card;
    const eng::SpriteFrame* frame =
        eng::SpriteFrameCache::getInstance().getSpriteFrameByName("Menu_BackgroundTemplate.png");
    if (!frame || !frame->getTexture() || frame->isRotated()) return card;
    const eng::Texture2D& tex = *frame->getTexture();
    const eng::Image& img = tex.getImage();
    card.scale = tex.getContentScale();
    const eng::Rect r = frame->getRect();
    card.w = int(r.size.width * card.scale), card.h = int(r.size.height * card.scale);
    const int x0 = int(r.origin.x * card.scale), y0 = int(r.origin.y * card.scale);
    auto px = [&](int x, int y) {
        return &img.rgba[(std::size_t(y0 + y) * img.width + x0 + x) * 4];
    };
    std::vector<bool> reached(std::size_t(card.w) * card.h, false);
    std::vector<std::pair<int, int>> todo = {{card.w / 2, card.h / 2}};
    reached[std::size_t(card.h / 2) * card.w + card.w / 2] = true;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= card.w || ny >= card.h) continue;
            const std::size_t i = std::size_t(ny) * card.w + nx;
            if (reached[i] || colourStep(px(x, y), px(nx, ny)) > 12) continue;
            reached[i] = true;
            todo.emplace_back(nx, ny);
        }
    }
    card.plain.assign(reached.size(), false);
    for (int y = 0; y < card.h; ++y) {
        if (!reached[std::size_t(y) * card.w + card.w / 2]) continue;
        for (int x = 0; x < card.w; ++x) {
            const std::size_t i = std::size_t(y) * card.w + x;
            card.plain[i] = reached[i] && colourStep(px(x, y), px(card.w / 2, y)) <= 40;
        }
    }
    return card;
}

// How many pixels of the card under the label's drawing, grown by half a point, are not plain.
int offCard(const Card& card, const eng::Label& label) {
    const eng::Rect ink = label.getInkBounds();
    if (ink.size.width <= 0) return 0;
    // The label's space to the card's (points, y up), then to the picture's pixels (y down).
    const float s = label.getScale();
    const eng::Size size = label.getContentSize();
    const eng::Vec2 at = label.getPosition(), anchor = label.getAnchorPoint();
    const float left = at.x - anchor.x * size.width * s, bottom = at.y - anchor.y * size.height * s;
    constexpr float clear = 0.5f;
    const float x0 = left + ink.getMinX() * s - clear, x1 = left + ink.getMaxX() * s + clear;
    const float y0 = bottom + ink.getMinY() * s - clear, y1 = bottom + ink.getMaxY() * s + clear;
    int off = 0;
    for (int y = int(std::floor((card.h / card.scale - y1) * card.scale));
         y < int(std::ceil((card.h / card.scale - y0) * card.scale)); ++y)
        for (int x = int(std::floor(x0 * card.scale)); x < int(std::ceil(x1 * card.scale)); ++x)
            off += !card.isPlain(x, y);
    return off;
}

TEST_F(StoreTest, EveryItemsTextsStayOnThePlainCardInEveryThemeAndLayout) {
    tinyxml2::XMLDocument shipped;
    ASSERT_EQ(shipped.LoadFile((std::string(ROLLVEX_ASSETS) + "/Store_Android.xml").c_str()),
              tinyxml2::XML_SUCCESS);
    std::vector<std::pair<std::string, int>> categories;  // name, items
    for (auto* c = shipped.RootElement()->FirstChildElement("Category"); c;
         c = c->NextSiblingElement("Category")) {
        int items = 0;
        for (auto* i = c->FirstChildElement("Item"); i; i = i->NextSiblingElement("Item")) ++items;
        if (items > 0) categories.emplace_back(c->Attribute("Name"), items);
    }
    ASSERT_FALSE(categories.empty());
    for (const char* theme : {"Cartoon", "Futuristic", "Doodle", "Retro"})
        for (float width : {480.f, 568.f})
            for (const auto& [category, items] : categories) {
                SCOPED_TRACE(std::string(theme) + " " + std::to_string(int(width)) + " " +
                             category);
                state().themeName = theme;
                setWidth(width);
                toCategory(category.c_str());
                const Card card = cardOf();
                ASSERT_GT(card.w, 0);
                for (int item = 0; item < items; ++item) {
                    for (eng::Label* text : {store().getFirstText(), store().getSecondText()}) {
                        ASSERT_NE(text, nullptr);
                        SCOPED_TRACE(text->getString());
                        EXPECT_GT(text->getGlyphCount(), 0u);
                        EXPECT_EQ(offCard(card, *text), 0);
                    }
                    if (item + 1 < items) {
                        tapNext();
                        run(0.6f);
                    }
                }
            }
}

}  // namespace
}  // namespace store_test
