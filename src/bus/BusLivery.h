#pragma once

#include <memory>
#include <vector>

#include "platform/object/Component.h"

namespace kerbside {

class Material;
class Texture;

// The paints of one bus: its colour textures (the same positions for every bus) and the body
// material they go on.
class BusLivery : public Component {
public:
    std::vector<std::shared_ptr<Texture>> textures;
    std::shared_ptr<Material> bodyMaterial;

    // Paints colour `index`; an index outside the list paints the first colour.
    void Apply(int index);
    int applied() const { return applied_; }

private:
    int applied_ = 0;
};

}  // namespace kerbside
