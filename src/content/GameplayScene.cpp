#include "content/GameplayScene.h"

namespace kerbside {

void BuildGameplayScene() {}

}  // namespace kerbside
