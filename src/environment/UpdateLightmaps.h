#pragma once

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

// Holds a renderer's lightmap placement with the object and puts it back on every enable, so
// objects switched off and on keep matching the installed lightmaps.
class UpdateLightmaps : public Behaviour {
public:
    int Index = -1;
    Vector4 ScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4 TilingOffset{1.0f, 1.0f, 0.0f, 0.0f};

    void OnEnable() override;

    void ApplyData();
    void GetData();
};

}  // namespace kerbside
