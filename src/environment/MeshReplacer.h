#pragma once

#include <memory>

#include "platform/object/Behaviour.h"
#include "platform/render/Material.h"

namespace kerbside {

class MeshRenderer;

// Gives its mesh the material of the stored weather when the level opens; free driving keeps
// the day material whatever the weather.
class MeshReplacer : public Behaviour {
public:
    std::shared_ptr<Material> DayMaterial;
    std::shared_ptr<Material> NightMaterial;
    std::shared_ptr<Material> SnowMaterial;

    void Start() override;

private:
    MeshRenderer* renderer_ = nullptr;
};

}  // namespace kerbside
