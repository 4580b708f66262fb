/*
 * Builds a root object with an AudioManager and, from a table, one child AudioSource for each
 * sound. A row ties a manager field to a child name, a clip and a starting volume, and a single
 * loop turns the rows into sources. The Music source is adjusted after the loop, because its field
 * is filled there.
 */
#include "content/AudioManagerPrefab.h"

#include "audio/AudioManager.h"
#include "audio/GameSounds.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace kerbside {

GameObject* CreateAudioManager() {
    World::BuildScope scope(World::Current());
    GameObject* root = GameObject::Create("AudioManager");
    auto* manager = root->AddComponent<AudioManager>();

    // Adding a sound takes a field in AudioManager and a row here. The pointer to member lets a
    // plain loop assign differently named fields.
    struct Slot {
        AudioSource* AudioManager::*field;
        const char* object;
        const char* clip;
        float volume;
    };
    // Volumes of the view-dependent sounds start at their outside-view values.
    const Slot slots[] = {
        {&AudioManager::Music, "Music", sounds::Music, 0.5f},
        {&AudioManager::EngineSound, "EngineSound", sounds::Engine, 0.8f},
        {&AudioManager::EngineInternalSound, "EngineInternalSound", sounds::EngineInterior, 0.8f},
        {&AudioManager::Ambient, "Ambient", sounds::AmbientOutside, 0.5f},
        {&AudioManager::InternalAmbient, "InternalAmbient", sounds::AmbientInside, 0.4f},
        {&AudioManager::BrakeSound, "BrakeSound", sounds::BrakeHiss, 0.1f},
        {&AudioManager::CollisionSound, "CollisionSound", sounds::Crash, 0.3f},
        {&AudioManager::HornSound, "HornSound", sounds::Horn, 0.8f},
        {&AudioManager::IndicatorSound, "IndicatorSound", sounds::IndicatorTick, 0.8f},
        {&AudioManager::Reverse, "Reverse", sounds::ReverseBeeper, 1.0f},
        {&AudioManager::gearShift, "gearShift", sounds::GearShift, 0.25f},
        {&AudioManager::GasFill, "GasFill", sounds::FuelHum, 0.6f},
        {&AudioManager::BusStop, "BusStop", sounds::BusStopChime, 0.8f},
        {&AudioManager::Footsteps, "Footsteps", sounds::Footsteps, 0.6f},
        {&AudioManager::DoorOpen, "DoorOpen", sounds::DoorOpen, 0.7f},
        {&AudioManager::PressureRelease, "PressureRelease", sounds::PressureRelease, 0.5f},
        {&AudioManager::ButtonClick, "ButtonClick", sounds::ButtonClick, 0.6f},
        {&AudioManager::blockClick, "blockClick", sounds::BlockClick, 0.5f},
        {&AudioManager::shufflingCards, "shufflingCards", sounds::CardShuffle, 0.5f},
    };
    for (const Slot& slot : slots) {
        auto* source =
            GameObject::Create(slot.object, root->transform())->AddComponent<AudioSource>();
        source->clip = SoundBank::Get(slot.clip);
        // Whether a source loops comes from the sound bank by clip name, so the table holds no
        // loop flag that could disagree with the clip.
        source->loop = SoundBank::IsLoop(slot.clip);
        source->volume = slot.volume;
        // Writes the new source into the field the row names; a field without a row is left
        // untouched here.
        manager->*slot.field = source;
    }
    manager->Music->playOnAwake = true;
    manager->Music->group = AudioGroup::Music;
    return root;
}

}  // namespace kerbside
