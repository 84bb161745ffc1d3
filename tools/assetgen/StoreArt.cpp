#include "StoreArt.h"

#include <sstream>
#include <string>

namespace assetgen {

namespace {

struct Item {
    std::string id, type;
    int price;
    std::string text1;
};

// Prices follow what the levels pay (a yellow star 1, a blue one 5; a level keeps only its
// latest result, so replaying pays nothing new): the first ten "Novice" levels hold about 290
// stars and a fair player takes some 85% of them, so the cheapest theme, at 250, comes after
// about ten levels; the others and the dearer balls are for later packs. A token skips a
// level; the game gives one every ten levels, and one bought costs about a level and a half
// of stars, less in the bigger packs.
const Item kThemes[] = {
    {"ThemeCartoon", "Select", 0, "Cartoon theme"},
    {"ThemeFuturistic", "PurchaseAndSelect", 250, "Futuristic theme"},
    {"ThemeDoodle", "PurchaseAndSelect", 400, "Doodle theme"},
    {"ThemeRetro", "PurchaseAndSelect", 600, "Retro theme"},
};
const Item kBalls[] = {
    {"Ball1", "Select", 0, "Beach ball"},
    {"Ball2", "PurchaseAndSelect", 40, "Football"},
    {"Ball3", "PurchaseAndSelect", 60, "Basketball"},
    {"Ball4", "PurchaseAndSelect", 80, "Tennis ball"},
    {"Ball5", "PurchaseAndSelect", 100, "Star ball"},
    {"Ball6", "PurchaseAndSelect", 130, "Planet"},
    {"Ball7", "PurchaseAndSelect", 160, "Candy"},
    {"Ball8", "PurchaseAndSelect", 200, "Steel ball"},
    {"Ball9", "PurchaseAndSelect", 250, "Gold ball"},
};
const Item kTokens[] = {
    {"1Token", "Purchase", 40, "1 token"},
    {"3Token", "Purchase", 100, "3 tokens"},
    {"8Token", "Purchase", 240, "8 tokens"},
    {"20Token", "Purchase", 500, "20 tokens"},
};

template <std::size_t N>
void category(std::ostringstream& o, const char* id, const char* name, const Item (&items)[N]) {
    o << "    <Category Id=\"" << id << "\" Name=\"" << name << "\">\n";
    for (const Item& i : items) {
        const std::string price = i.price == 0 ? "Free" : std::to_string(i.price) + " stars";
        o << "        <Item Id=\"" << i.id << "\" Type=\"" << i.type << "\" Price=\"" << i.price
          << "\" Image=\"Store_" << i.id << ".png\" Text1=\"" << i.text1 << "\" Text2=\"" << price
          << "\"/>\n";
    }
    o << "    </Category>\n";
}

}  // namespace

void writeStore(Output& out) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Store>\n";
    category(o, "Themes", "Themes", kThemes);
    category(o, "Balls", "Balls", kBalls);
    category(o, "Tokens", "Tokens", kTokens);
    // Stars are earned, not sold: the category stays empty and is never listed.
    o << "    <Category Id=\"Stars\" Name=\"Stars\"/>\n</Store>\n";
    out.text("Store_Android.xml", o.str());
}

}  // namespace assetgen
