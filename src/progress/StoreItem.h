#pragma once
// What an item of the store description is, read once from its attributes and checked:
// an item the store cannot act on soundly (an unknown id, a price that is not a positive
// whole number, a theme that is not one of the four, a ball outside 1 to 9) reads as not
// buyable and not selectable, and the screens offer no button for it.

#include <string>

namespace tinyxml2 {
class XMLElement;
}

struct StoreItem {
    enum class Kind { Unknown, Theme, Ball, Tokens };

    std::string id, type, image, text1, text2;
    Kind kind = Kind::Unknown;
    std::string theme;  // Kind::Theme: the theme name
    int ball = 0;       // Kind::Ball: 1 to 9
    int tokens = 0;     // Kind::Tokens: 1, 3, 8 or 20
    int price = 0;      // 0 when "Price" is missing or not a positive whole number

    static StoreItem Read(const tinyxml2::XMLElement* element);

    // Sold for stars: a "Purchase" token pack or a "PurchaseAndSelect" theme or ball, with a
    // sound price.
    bool isBuyable() const;
    // A theme or ball that can be put to use.
    bool isSelectable() const { return kind == Kind::Theme || kind == Kind::Ball; }
};

// "Price" as the store reads it: a decimal integer above 0 and within int, nothing else
// around it but white space; 0 otherwise.
int parseStorePrice(const char* text);
