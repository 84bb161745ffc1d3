#include "map/QTMXMap.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace {

constexpr std::size_t kLayerCapacity = 29;

// The leading decimal digits of the text with an optional sign; 0 without digits, and
// the nearest int for numbers beyond its range.
int parseLeadingInt(const char* text) {
    // Attribute gives null for an attribute that is absent, so a missing number reads as 0.
    if (text == nullptr) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    bool negative = false;
    // The character is compared before the pointer moves past it: "-12" sets negative and leaves
    // text at the 1, while a plus sign is just skipped.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Capping after each digit keeps the 64-bit value from overflowing however long the text
        // is. The cap is one above INT_MAX so that "-2147483648" still reaches INT_MIN; a positive
        // 2147483648 is brought down to INT_MAX by the clamp.
        if (value > std::int64_t{INT_MAX} + 1) value = std::int64_t{INT_MAX} + 1;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

int intAttribute(const tinyxml2::XMLElement& element, const char* name) {
    return parseLeadingInt(element.Attribute(name));
}

std::string textAttribute(const tinyxml2::XMLElement& element, const char* name) {
    // A std::string must not be built from a null pointer, which is what an absent attribute
    // gives.
    const char* value = element.Attribute(name);
    return value != nullptr ? value : "";
}

// Tiled writes file names relative to the file that names them. A name that is not found
// there is left to the search paths, where the game's own assets are.
std::string resolveNextTo(const std::string& folder, const std::string& name) {
    if (name.empty() || name.front() == '/' || folder.empty()) return name;
    // The two parts are joined without a separator, so folder must already end in one.
    const std::string beside = folder + name;
    return eng::FileUtils::getInstance().isFileExist(beside) ? beside : name;
}

bool parseXml(tinyxml2::XMLDocument& doc, const std::string& text) {
    return !text.empty() && doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
}

}  // namespace

QTMXMap* QTMXMap::createWithTMXFile(const std::string& file, const std::string& imageOverride) {
    // A failed init (a missing file) still gives an object, an empty one.
    return eng::createAutoreleased<QTMXMap>(eng::initBy, [&](QTMXMap& map) {
        map.initWithTMXFile(file, imageOverride);
        return true;
    });
}

QTMXMap::~QTMXMap() {
    clearContents();
}

void QTMXMap::clearContents() {
    properties_.clear();
    tileSets_.clear();
    // A layer someone took out of the map is no longer a child, but it must not keep
    // pointing at a map that is going away either.
    for (const auto& [name, layer] : layers_) layer->forgetMap();
    // Layers replaced in the dictionary by a later one of the same name are children too.
    const std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        if (auto* layer = dynamic_cast<QTMXLayer*>(child)) {
            layer->forgetMap();
            removeChild(layer, true);
        }
    }
    layers_.clear();
    width_ = height_ = tileWidth_ = tileHeight_ = 0;
    budgetProblem_.clear();
    cellsLeft_ = kMaxMapCells;
    spritesLeft_ = kMaxMapSprites;
    externalTileSets_.clear();
}

bool QTMXMap::initWithTMXFile(const std::string& file, const std::string& imageOverride) {
    Node::init();
    clearContents();
    imageOverride_ = imageOverride;

    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(file);
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const std::string text = files.getStringFromFile(path);
    if (text.empty()) {
        eng::warn("missing map: %s", file.c_str());
        return true;
    }
    if (!parseXml(doc, text)) {
        eng::warn("unreadable map: %s (%s)", path.c_str(), doc.ErrorStr());
        return true;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (root == nullptr || std::string_view(root->Name()) != "map") {
        eng::warn("not a map: %s", path.c_str());
        return true;
    }

    width_ = intAttribute(*root, "width");
    height_ = intAttribute(*root, "height");
    tileWidth_ = intAttribute(*root, "tilewidth");
    tileHeight_ = intAttribute(*root, "tileheight");
    const std::string folder = eng::FileUtils::directoryOf(path);
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string_view kind = child->Name();
        if (kind == "properties") {
            readProperties(*child);
        } else if (kind == "tileset") {
            readTileSet(*child, folder);
        } else if (kind == "layer") {
            readLayer(*child);
        }
    }
    externalTileSets_.clear();
    if (!budgetProblem_.empty()) eng::warn("map %s: %s", path.c_str(), budgetProblem_.c_str());
    return true;
}

void QTMXMap::readProperties(const tinyxml2::XMLElement& properties) {
    for (const tinyxml2::XMLElement* p = properties.FirstChildElement(); p != nullptr;
         p = p->NextSiblingElement()) {
        const char* name = p->Attribute("name");
        if (name == nullptr) continue;
        // Tiled keeps multi-line text in the element rather than in "value".
        const char* value = p->Attribute("value");
        if (value == nullptr) value = p->GetText();
        // A property with neither a value nor text is stored as empty, so hasProperty still finds
        // it. A repeated name keeps the later value.
        properties_.set(name, value != nullptr ? value : "");
    }
}

void QTMXMap::readTileSet(const tinyxml2::XMLElement& tileSet, const std::string& mapFolder) {
    eng::RefPtr<QTMXTileSet> set(QTMXTileSet::create());
    set->firstGid = intAttribute(tileSet, "firstgid");

    // Everything but the first gid, from the element or from its external file.
    const auto fill = [&](const tinyxml2::XMLElement& definition, const std::string& folder) {
        ExternalTileSet d;
        d.usable = true;
        d.name = textAttribute(definition, "name");
        d.tileWidth = intAttribute(definition, "tilewidth");
        d.tileHeight = intAttribute(definition, "tileheight");
        d.spacing = intAttribute(definition, "spacing");
        d.margin = intAttribute(definition, "margin");
        if (!imageOverride_.empty()) {
            d.imageFile = imageOverride_;
        } else if (const tinyxml2::XMLElement* image = definition.FirstChildElement("image")) {
            d.imageFile = resolveNextTo(folder, textAttribute(*image, "source"));
        }
        return d;
    };

    // An external tile set (Tiled's default) keeps everything but the first gid in its own
    // file, whose image is named relative to that file. One that cannot be read leaves a
    // tile set without tiles. A file is read once per map, however many tile sets name it.
    ExternalTileSet definition;
    if (const char* source = tileSet.Attribute("source")) {
        eng::FileUtils& files = eng::FileUtils::getInstance();
        const std::string path = files.fullPathForFilename(resolveNextTo(mapFolder, source));
        auto known = externalTileSets_.find(path);
        if (known == externalTileSets_.end()) {
            ExternalTileSet read;
            tinyxml2::XMLDocument external(true, tinyxml2::PRESERVE_WHITESPACE);
            if (parseXml(external, files.getStringFromFile(path))) {
                const tinyxml2::XMLElement* root = external.FirstChildElement();
                if (root != nullptr && std::string_view(root->Name()) == "tileset")
                    read = fill(*root, eng::FileUtils::directoryOf(path));
            }
            known = externalTileSets_.emplace(path, std::move(read)).first;
        }
        definition = known->second;
    } else {
        definition = fill(tileSet, mapFolder);
    }
    if (definition.usable) {
        set->name = definition.name;
        set->tileWidth = definition.tileWidth;
        set->tileHeight = definition.tileHeight;
        set->spacing = definition.spacing;
        set->margin = definition.margin;
        set->imageFile = definition.imageFile;
    } else {
        set->name = textAttribute(tileSet, "name");
    }

    if (!set->imageFile.empty()) {
        if (eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(set->imageFile)) {
            texture->setAliasTexParameters();
            set->imageSize = texture->getContentSize();
        }
    }
    tileSets_.set(set->name, set);
}

void QTMXMap::readLayer(const tinyxml2::XMLElement& layerElement) {
    const QTMXTileSet* set = getLastTileSet();
    QTMXLayer* layer = QTMXLayer::create(set != nullptr ? set->imageFile : "", kLayerCapacity);

    std::string text;
    TMXDataFormat format = TMXDataFormat::Base64Compressed;
    if (const tinyxml2::XMLElement* data = layerElement.FirstChildElement("data")) {
        if (const char* t = data->GetText()) text = t;
        format = tmxDataFormatFor(data->Attribute("encoding"), data->Attribute("compression"));
    }
    std::erase(text, '\n');
    std::erase(text, ' ');

    const std::string name = textAttribute(layerElement, "name");
    int width = intAttribute(layerElement, "width");
    int height = intAttribute(layerElement, "height");
    const std::int64_t cells =
        width > 0 && height > 0 ? std::int64_t{width} * height : std::int64_t{0};
    if (cells > cellsLeft_) {
        // Left empty: the budget is for the whole map, so a layer past it gets nothing.
        if (budgetProblem_.empty())
            budgetProblem_ = "its layers hold more than " + std::to_string(kMaxMapCells) +
                             " cells together (layer \"" + name + "\" is left empty)";
        width = height = 0;
        text.clear();
    } else {
        cellsLeft_ -= cells;
    }
    layer->setSpriteBudget(spritesLeft_);
    layer->prepareWithData(text, name, width, height, this, format);
    spritesLeft_ -= std::min(spritesLeft_, layer->getSpriteCount());
    if (layer->wasSpriteBudgetReached() && budgetProblem_.empty())
        budgetProblem_ = "it has more than " + std::to_string(kMaxMapSprites) +
                         " tiles to draw (layer \"" + name + "\" shows only part of them)";
    layers_.set(name, eng::RefPtr<QTMXLayer>(layer));
    addChild(layer);
}

std::string QTMXMap::getProperty(const std::string& name) const {
    const std::string* value = properties_.find(name);
    return value != nullptr ? *value : std::string();
}

QTMXTileSet* QTMXMap::getTileSet(const std::string& name) const {
    // The map keeps its reference; a caller that needs the tile set beyond the map's next load or
    // its end has to hold one of its own.
    const eng::RefPtr<QTMXTileSet>* set = tileSets_.find(name);
    return set != nullptr ? set->get() : nullptr;
}

QTMXTileSet* QTMXMap::getLastTileSet() const {
    const eng::RefPtr<QTMXTileSet>* set = tileSets_.last();
    return set != nullptr ? set->get() : nullptr;
}

QTMXLayer* QTMXMap::getLayer(const std::string& name) const {
    const eng::RefPtr<QTMXLayer>* layer = layers_.find(name);
    return layer != nullptr ? layer->get() : nullptr;
}
