#pragma once

#include <memory>
#include <string>

#include "platform/object/Math.h"
#include "platform/render/Texture.h"

namespace kerbside {

enum class ShaderKind {
    Lit,          // sun, ambient, point and spot lights, shadows, fog
    Unlit,        // colour × texture, fog
    Transparent,  // lit, alpha blended, drawn after opaque objects back to front
    Sky,          // gradient sky with sun, or night sky with stars
};

// How a surface looks. Shared between renderers through shared_ptr; changing a field shows
// on every renderer that uses it.
class Material {
public:
    static std::shared_ptr<Material> Create(ShaderKind kind = ShaderKind::Lit,
                                            const Vector4& color = Vector4(1.0f));

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Vector4 color{1.0f};
    std::shared_ptr<Texture> mainTexture;  // null: white
    Vector2 mainTextureScale{1.0f};
    Vector2 mainTextureOffset{0.0f};
    // Added light; a texture's alpha masks it when `emissionFromTextureAlpha` is set (lit windows).
    Vector4 emissionColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool emissionFromTextureAlpha = false;
    float smoothness = 0.2f;  // 0 matte .. 1 glossy
    // Opaque only: the vertex colours' alpha is the smoothness, so parts of one mesh differ.
    bool smoothnessFromVertexAlpha = false;
    bool doubleSided = false;

    // Sky only.
    Vector4 skyTopColor{0.30f, 0.55f, 0.92f, 1.0f};
    Vector4 skyHorizonColor{0.80f, 0.90f, 0.98f, 1.0f};
    Vector4 skyGroundColor{0.55f, 0.60f, 0.62f, 1.0f};
    float sunSize = 0.04f;
    bool night = false;  // stars and a moon instead of the sun

    std::uint64_t id() const { return id_; }

    Material();

private:
    std::uint64_t id_;
};

}  // namespace kerbside
