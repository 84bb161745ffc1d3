#include "maprender/MapPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ImageCodec.h"

namespace maprender {

namespace {

struct Point {
    double x, y;
};

double cross(Point a, Point b, Point p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// In image space (y down) with the triangle turned so that its area is positive: a top
// edge runs exactly horizontally to the right, a left edge runs upwards.
bool isTopLeft(Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx > 0);
}

void blendOver(std::uint8_t* dst, const double src[4]) {
    const double sa = src[3];
    if (sa <= 0) return;
    const double da = dst[3] / 255.0;
    const double oa = sa + da * (1 - sa);
    for (int c = 0; c < 3; ++c) {
        const double v = (src[c] * sa + dst[c] / 255.0 * da * (1 - sa)) / oa;
        dst[c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
    dst[3] = static_cast<std::uint8_t>(std::lround(std::clamp(oa, 0.0, 1.0) * 255));
}

void drawTriangle(const std::array<eng::Vertex, 3>& v, const eng::Image* texture,
                  eng::Image& target) {
    const double h = target.height;
    std::array<Point, 3> p;
    for (int i = 0; i < 3; ++i) p[i] = {v[i].position.x, h - v[i].position.y};
    std::array<int, 3> order{0, 1, 2};
    double area = cross(p[0], p[1], p[2]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(order[1], order[2]);
        area = -area;
    }
    const Point a = p[order[0]], b = p[order[1]], c = p[order[2]];
    const eng::Vertex& va = v[order[0]];
    const eng::Vertex& vb = v[order[1]];
    const eng::Vertex& vc = v[order[2]];
    const bool tlA = isTopLeft(b, c), tlB = isTopLeft(c, a), tlC = isTopLeft(a, b);

    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 =
        std::min(target.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 =
        std::min(target.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Point q{x + 0.5, y + 0.5};
            // Each weight belongs to the vertex opposite its edge.
            const double wa = cross(b, c, q), wb = cross(c, a, q), wc = cross(a, b, q);
            if (wa < 0 || wb < 0 || wc < 0) continue;
            if ((wa == 0 && !tlA) || (wb == 0 && !tlB) || (wc == 0 && !tlC)) continue;
            const double la = wa / area, lb = wb / area, lc = wc / area;
            double src[4];
            const eng::Color4B* col[3] = {&va.color, &vb.color, &vc.color};
            const double l[3] = {la, lb, lc};
            for (int ch = 0; ch < 4; ++ch) {
                double s = 0;
                for (int k = 0; k < 3; ++k) {
                    const std::uint8_t comp[4] = {col[k]->r, col[k]->g, col[k]->b, col[k]->a};
                    s += l[k] * comp[ch];
                }
                src[ch] = s / 255.0;
            }
            if (texture != nullptr) {
                if (texture->empty()) continue;
                const double u = la * va.texCoord.x + lb * vb.texCoord.x + lc * vc.texCoord.x;
                const double t = la * va.texCoord.y + lb * vb.texCoord.y + lc * vc.texCoord.y;
                const int tx = std::clamp(static_cast<int>(std::floor(u * texture->width)), 0,
                                          texture->width - 1);
                const int ty = std::clamp(static_cast<int>(std::floor(t * texture->height)), 0,
                                          texture->height - 1);
                const std::uint8_t* texel =
                    &texture->rgba[(static_cast<std::size_t>(ty) * texture->width + tx) * 4];
                for (int ch = 0; ch < 4; ++ch) src[ch] *= texel[ch] / 255.0;
            }
            blendOver(&target.rgba[(static_cast<std::size_t>(y) * target.width + x) * 4], src);
        }
    }
}

}  // namespace

void rasterise(const eng::Renderer& renderer, eng::Image& target) {
    if (target.empty()) return;
    for (const eng::DrawCommand& cmd : renderer.getCommands()) {
        if (cmd.kind != eng::DrawCommand::Kind::Triangles) continue;
        const eng::Image* texture = cmd.texture != nullptr ? &cmd.texture->getImage() : nullptr;
        const eng::Vertex* vertices = renderer.vertexData(cmd);
        const std::uint32_t* indices = renderer.indexData(cmd);
        for (std::uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
            if (indices[i] >= cmd.vertexCount || indices[i + 1] >= cmd.vertexCount ||
                indices[i + 2] >= cmd.vertexCount)
                continue;
            drawTriangle({vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]},
                         texture, target);
        }
    }
}

eng::Image drawMapPicture(QTMXMap& map, float scale) {
    eng::Image picture;
    const double w = std::ceil(static_cast<double>(map.getWidth()) * map.getTileWidth() * scale);
    const double h = std::ceil(static_cast<double>(map.getHeight()) * map.getTileHeight() * scale);
    if (!(scale > 0) || !(w >= 1) || !(h >= 1) || w * h > static_cast<double>(eng::kMaxImagePixels))
        return picture;
    picture.width = static_cast<int>(w);
    picture.height = static_cast<int>(h);
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);

    // Every layer of the map is a child, including one whose name a later layer took.
    for (eng::Node* child : map.getChildren())
        if (auto* layer = dynamic_cast<QTMXLayer*>(child)) layer->attachAllTiles();
    eng::Renderer renderer;
    eng::AffineTransform toPicture;
    toPicture.a = toPicture.d = scale;
    // The map's own position is the game's scroll; the picture starts at the map's origin.
    const eng::Vec2 position = map.getPosition();
    map.setPosition(eng::Vec2::ZERO);
    map.visit(renderer, toPicture, 255);
    map.setPosition(position);
    rasterise(renderer, picture);
    return picture;
}

}  // namespace maprender
