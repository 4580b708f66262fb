#pragma once

namespace kerbside {

class Camera;
class GameObject;
class Transform;

// A camera rig: the rig object holds the camera, as the camera cycles expect, under a node
// that keeps it out of the scenery.
GameObject* CameraRig(const char* name, Camera*& camera);
// Added after the rig's follow component, so it places the camera once the rig has moved.
// `target` is the bus it looks from; null: the player's bus.
void KeepCameraClear(GameObject* rig, Transform* target = nullptr);

}  // namespace kerbside
