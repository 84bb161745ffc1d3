#pragma once
// A level map read from a TMX file (the Tiled editor's XML format): the map's custom
// properties, its tile sets and its tile layers. The map is a node and each layer is a
// child of it, so moving the map scrolls the whole level.
//
// Read: map properties; tile sets cut from one image, embedded or in an external .tsx
// file; tile layers with csv, base64, base64-zlib or base64-gzip data (data without an
// "encoding" attribute is taken as base64 of a zlib or gzip stream). Everything else in
// the file is skipped. A non-empty image override replaces the image of every tile set,
// so one level file serves every theme.
//
// Reading never fails: a file that is missing or not a map gives an empty map, and a
// damaged part of a map (a missing attribute or element, data of the wrong length, an
// image that does not load) leaves just that part empty.
//
// A map's cost is bounded whatever its file says: its layers together hold at most
// kMaxMapCells cells (a layer that would pass that is left empty) and at most
// kMaxMapSprites tile sprites (cells past that keep their gids but show nothing), a layer's
// data is inflated only up to the layer's own size, and each external tile set file is
// read and parsed once per map however many tile sets name it. getBudgetProblem() says
// what a budget left out, so a game or tool can refuse the map instead of playing a part.

#include <cstdint>
#include <map>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "map/QTMXLayer.h"
#include "map/QTMXTileSet.h"
#include "map/TMXDictionary.h"

namespace tinyxml2 {
class XMLElement;
}

class QTMXMap : public eng::Node {
  public:
    // 4 Mi cells cost 48.5 MiB (a gid, a sprite slot and an orientation bit each); a tile
    // sprite about 650 bytes, so 128 Ki sprites some 85 MiB. The shipped levels use under
    // 1 % of either.
    static constexpr std::int64_t kMaxMapCells = std::int64_t{1} << 22;
    static constexpr std::size_t kMaxMapSprites = std::size_t{1} << 17;

    // Always a map (autoreleased), empty when the file could not be read.
    static QTMXMap* createWithTMXFile(const std::string& file, const std::string& imageOverride);
    // Returns true whatever the file holds.
    bool initWithTMXFile(const std::string& file, const std::string& imageOverride);
    ~QTMXMap() override;

    const TMXDictionary<std::string>& getProperties() const { return properties_; }
    // The property's value; empty when the map has no such property.
    std::string getProperty(const std::string& name) const;
    bool hasProperty(const std::string& name) const { return properties_.contains(name); }

    const TMXDictionary<eng::RefPtr<QTMXTileSet>>& getTileSets() const { return tileSets_; }
    QTMXTileSet* getTileSet(const std::string& name) const;
    // The tile set read last; nullptr when there is none.
    QTMXTileSet* getLastTileSet() const;

    const TMXDictionary<eng::RefPtr<QTMXLayer>>& getLayers() const { return layers_; }
    // nullptr when the map has no layer of that name.
    QTMXLayer* getLayer(const std::string& name) const;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getTileWidth() const { return tileWidth_; }
    int getTileHeight() const { return tileHeight_; }
    const std::string& getImageOverride() const { return imageOverride_; }
    // What a budget left out of the map ("" when it was read whole).
    const std::string& getBudgetProblem() const { return budgetProblem_; }

  protected:
    QTMXMap() = default;
    friend struct eng::Creation;
    void readProperties(const tinyxml2::XMLElement& properties);
    void readTileSet(const tinyxml2::XMLElement& tileSet, const std::string& mapFolder);
    void readLayer(const tinyxml2::XMLElement& layer);
    void clearContents();

    TMXDictionary<std::string> properties_;
    TMXDictionary<eng::RefPtr<QTMXTileSet>> tileSets_;
    TMXDictionary<eng::RefPtr<QTMXLayer>> layers_;
    int width_ = 0;
    int height_ = 0;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    std::string imageOverride_;
    std::string budgetProblem_;
    std::int64_t cellsLeft_ = kMaxMapCells;
    std::size_t spritesLeft_ = kMaxMapSprites;
    // External tile set files read so far by this load, by full path.
    struct ExternalTileSet {
        bool usable = false;
        std::string name;
        int tileWidth = 0, tileHeight = 0, spacing = 0, margin = 0;
        std::string imageFile;
    };
    std::map<std::string, ExternalTileSet> externalTileSets_;
};
