#pragma once

#include <string>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class GameObject;
class Image;
class Text;

// Keeps the garage's read-outs on the bus on show: its name, its statistics display and the
// colour swatches in its own paints, with the ring on the colour it wears; a price panel left
// without a price says the bus is owned.
class GarageView : public Behaviour {
public:
    struct Entry {
        GameObject* bus = nullptr;
        GameObject* stats = nullptr;
        std::string name;
        std::vector<Vector4> paints;
    };
    std::vector<Entry> buses;
    std::vector<Image*> swatches;
    std::vector<GameObject*> chosenRings;
    Text* busName = nullptr;
    Text* priceText = nullptr;
    GameObject* priceCoin = nullptr;
    GameObject* ownedNote = nullptr;

    // The swatch whose ring shows (the colour last picked for the bus on show).
    void MarkChosen(int colour);
    int shown() const { return shown_; }

    void LateUpdate() override;

private:
    int shown_ = -1;
};

}  // namespace kerbside
