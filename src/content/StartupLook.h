#pragma once

namespace kerbside {

class GameObject;
class Image;
class Transform;

// The start-up scene's look: a camera over a sunny street with a skyline, and a canvas with
// the title and a bus. Returns the canvas, under which the loading bar goes.
Transform* BuildStartupBackdrop();

// Shapes the loading bar: a rounded track along the bottom with a filling bar inside.
void StyleLoadingBar(GameObject* bar, Image* fill);

}  // namespace kerbside
