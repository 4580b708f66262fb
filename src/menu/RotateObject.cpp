/*
 * Adds speed to the object's z rotation on every Update, without scaling by frame time.
 */
#include "menu/RotateObject.h"

#include "platform/object/GameObject.h"

namespace kerbside {

void RotateObject::Update() {
    transform()->Rotate(Vector3(0.0f, 0.0f, speed));
}

}  // namespace kerbside
