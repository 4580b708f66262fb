#pragma once

namespace kerbside {

class GamePlay;
class Light;
class LightMapSwitcher;
struct LightBakeInput;

// The gameplay scene's three weather looks (day, night with rain, snow), their rain and snow
// effects and environment sets, handed to the level controller; the stored weather picks one
// when the level starts.
LightMapSwitcher* BuildWeather(GamePlay& gamePlay, Light* sun);

// Bakes the streets' light under the switcher's sun into the lightmaps of all three looks, at
// the resolution of the quality preset, and puts lights at the lamps nearest the camera after
// dark. With `covers`, snow and wet lie on the ground too (streets whose ground meshes change
// material with the weather have them already).
void BakeWeatherLightmaps(LightMapSwitcher& switcher, LightBakeInput input, bool covers);

}  // namespace kerbside
