/*
 * Turns one XML element of the store description into a checked StoreItem. Read copies the texts
 * and works out the kind from the id, parseStorePrice gives the price, and isBuyable combines
 * type, kind and price. Bad input ends as an Unknown kind or a price of 0, not as an error.
 */
#include "progress/StoreItem.h"

#include <tinyxml2.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "progress/ProgressTables.h"

namespace {

std::string attribute(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e ? e->Attribute(name) : nullptr;
    return v ? v : "";
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

int parseStorePrice(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p++ - '0');
        // Tested after each digit, so value is at most INT_MAX before the next multiplication and
        // the long long cannot overflow. "2147483648" gives 0 here, and "12 stars" gives 0 at the
        // end test below.
        if (value > INT_MAX) return 0;
    }
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p != '\0') return 0;
    return static_cast<int>(value);
}

StoreItem StoreItem::Read(const tinyxml2::XMLElement* element) {
    StoreItem item;
    item.id = attribute(element, "Id");
    item.type = attribute(element, "Type");
    item.image = attribute(element, "Image");
    item.text1 = attribute(element, "Text1");
    item.text2 = attribute(element, "Text2");
    item.price = parseStorePrice(element ? element->Attribute("Price") : nullptr);
    // The prefix alone is not enough: "ThemeRetro" becomes the theme Retro, "ThemeX" stays
    // Unknown, and "Ball" without a digit reads as '0', outside 1 to 9.
    if (startsWith(item.id, "Theme")) {
        const std::string theme = item.id.substr(5);
        for (const char* known : progress::kThemes)
            if (theme == known) {
                item.kind = Kind::Theme;
                item.theme = theme;
            }
    } else if (startsWith(item.id, "Ball")) {
        // One digit names the ball, as the item's id has always been read.
        const char digit = item.id.size() > 4 ? item.id[4] : '0';
        if (digit >= '1' && digit <= '9') {
            item.kind = Kind::Ball;
            item.ball = digit - '0';
        }
    } else {
        for (int n : {1, 3, 8, 20})
            if (item.id == std::to_string(n) + "Token") {
                item.kind = Kind::Tokens;
                item.tokens = n;
            }
    }
    return item;
}

bool StoreItem::isBuyable() const {
    if (price <= 0) return false;
    if (type == "Purchase") return kind == Kind::Tokens;
    if (type == "PurchaseAndSelect") return isSelectable();
    return false;
}
