#include "content/MenuScene.h"

namespace kerbside {

void BuildMenuScene() {}

}  // namespace kerbside
