#include "traffic/Traffic_Node.h"

#include "core/Random.h"
#include "platform/object/GameObject.h"

namespace kerbside {

Transform* Traffic_Node::RandomNext() {
    if (NextNodes.empty()) {
        return transform();
    }
    return NextNodes[Random::Range(0, static_cast<int>(NextNodes.size()))];
}

}  // namespace kerbside
