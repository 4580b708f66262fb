#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "content/city/CityPlan.h"
#include "platform/render/Mesh.h"

namespace kerbside {

// The city's shared materials: the colour of each piece is in its vertex colour, so a whole
// cell of one material is one mesh.
enum class CitySurface {
    Asphalt,
    Pavement,
    Grass,
    Plain,
    Glow,  // lamp heads and signs, lit at night
    FacadeDowntown,
    FacadeShops,
    FacadeResidential,
    FacadeIndustrial,
    Count
};

CitySurface FacadeOf(const std::string& style);

// A labelled piece of the ground plane.
struct CityPaint {
    CityRect rect;
    int label = 0;
};
// Cuts `area` along every edge of `paints` that crosses it and labels each piece with the last
// paint covering it (`base` where none does); with `joinRows`, touching pieces of one row with
// the same label are joined. Markings laid this way are part of the surface itself, so they
// never fight it for depth.
std::vector<CityPaint> PartitionRect(const CityRect& area, const std::vector<CityPaint>& paints,
                                     int base, bool joinRows = true);

// Triangles for the physics world, in world space.
struct CityCollision {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
    void Box(const Vector3& center, const Vector3& size, float yawDegrees);
    void Append(const CityCollision& other);
    std::size_t triangleCount() const { return triangles.size() / 3; }
};

// Render meshes gathered per material and per map cell, and the two collision meshes: ground
// (drives on it, never a crash) and solid (buildings, walls, posts).
class CityGeometry {
public:
    explicit CityGeometry(float cellSize) : cellSize_(cellSize) {}

    // A flat four-cornered face; corners in order round the face, either winding.
    void Quad(CitySurface s, const std::array<Vector3, 4>& p, const Vector3& normal,
              const std::array<Vector2, 4>& uv, const Vector4& color);
    // A level rectangle facing up at height `y`; uvs are metres divided by `tile`.
    void Flat(CitySurface s, const CityRect& r, float y, const Vector4& color, float tile = 4.0f);
    // The same for the land out to the horizon, all in one mesh per material: split into map
    // cells it would only cost draws, since most of it is always in view.
    void Backdrop(CitySurface s, const CityRect& r, float y, const Vector4& color, float tile);
    // A box turned `yawDegrees` about Y, standing on `base`. `uvTile` divides the side uvs
    // (horizontal metres, vertical metres), so facade textures repeat per bay and floor.
    void Box(CitySurface sides, CitySurface top, const Vector3& base, const Vector3& size,
             float yawDegrees, const Vector4& color, const Vector2& uvTile = Vector2(4.0f),
             const Vector4& topColor = Vector4(-1.0f));
    // An upright prism of `segments` sides.
    void Column(CitySurface s, const Vector3& base, float radius, float height, int segments,
                const Vector4& color);
    // A faceted ball (an octahedron split once), for tree crowns.
    void Ball(CitySurface s, const Vector3& center, const Vector3& radii, const Vector4& color);

    CityCollision ground;
    CityCollision solid;
    std::vector<Vector3> lamps;  // where the street lamps shine from

    struct Key {
        int surface;
        int cellX;
        int cellZ;
        auto operator<=>(const Key&) const = default;
    };
    const std::map<Key, std::shared_ptr<Mesh>>& meshes() const { return meshes_; }
    void Append(const CityGeometry& other);
    std::size_t vertexCount() const;

private:
    Mesh& Bucket(CitySurface s, const Vector3& at);
    Mesh& Bucket(const Key& key);
    void QuadInto(Mesh& m, const std::array<Vector3, 4>& p, const Vector3& normal,
                  const std::array<Vector2, 4>& uv, const Vector4& color);
    void FlatInto(Mesh* m, CitySurface s, const CityRect& r, float y, const Vector4& color,
                  float tile);
    void Triangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                  const Vector3& facing);
    float cellSize_;
    std::map<Key, std::shared_ptr<Mesh>> meshes_;
};

}  // namespace kerbside
