#pragma once

namespace kerbside {

class GameObject;

// Builds the audio manager object: one child with an audio source per sound, each with its
// synthesised clip, loop flag and base volume. The first one built stays for the whole run;
// later ones remove themselves.
GameObject* CreateAudioManager();

}  // namespace kerbside
