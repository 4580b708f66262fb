#pragma once

#include <memory>

#include "platform/object/Component.h"
#include "platform/render/Mesh.h"

namespace kerbside {

// The mesh a renderer on the same object draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace kerbside
