/*
 * Creates materials and numbers them from one shared atomic counter; the render queue sorts and
 * groups draws by that number.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace kerbside {
namespace {
std::atomic<std::uint64_t> nextMaterialId{1};
}

Material::Material() : id_(nextMaterialId++) {}

std::shared_ptr<Material> Material::Create(ShaderKind kind, const Vector4& color) {
    auto m = std::make_shared<Material>();
    m->shader = kind;
    m->color = color;
    return m;
}

}  // namespace kerbside
