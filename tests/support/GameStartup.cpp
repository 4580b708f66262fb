#include <gtest/gtest.h>

#include "audio/GameSounds.h"

namespace kerbside {
namespace {

// What the game's start-up hands the runtime before any scene is built, done once for every
// test program of the game's folders.
class GameStartup : public ::testing::Environment {
public:
    void SetUp() override { RegisterGameSounds(); }
};

const auto* const startup = ::testing::AddGlobalTestEnvironment(new GameStartup);

}  // namespace
}  // namespace kerbside
