/*
 * Polls the scene each frame for the first active bus and refreshes the name, statistics, swatches
 * and ring only when that bus changes. The owned note is checked separately each frame, since the
 * price text can change while the same bus stays on show.
 */
#include "menu/GarageView.h"

#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {

void GarageView::MarkChosen(int colour) {
    for (int k = 0; k < static_cast<int>(chosenRings.size()); ++k) {
        if (chosenRings[k]) {
            chosenRings[k]->SetActive(k == colour);
        }
    }
}

void GarageView::LateUpdate() {
    if (priceText && priceCoin && ownedNote) {
        const bool owned = priceText->text.empty();
        if (ownedNote->activeSelf() != owned) {
            ownedNote->SetActive(owned);
            priceCoin->SetActive(!owned);
        }
    }
    int shown = -1;
    for (int i = 0; i < static_cast<int>(buses.size()); ++i) {
        if (buses[i].bus && buses[i].bus->activeSelf()) {
            shown = i;
            break;
        }
    }
    // With no bus active the last one's details stay up. The stored index starts at -1, so the
    // first bus found always fills the display.
    if (shown == shown_ || shown < 0) {
        return;
    }
    shown_ = shown;
    for (int i = 0; i < static_cast<int>(buses.size()); ++i) {
        if (buses[i].stats) {
            buses[i].stats->SetActive(i == shown);
        }
    }
    const Entry& e = buses[shown];
    if (busName) {
        busName->text = e.name;
    }
    // Stops at the shorter list; swatches beyond the bus's paints keep their previous colour.
    for (int k = 0; k < static_cast<int>(swatches.size()) && k < static_cast<int>(e.paints.size());
         ++k) {
        swatches[k]->color = e.paints[k];
    }
    MarkChosen(PlayerPrefs::GetInt(keys::BusColor(shown), 0));
}

}  // namespace kerbside
