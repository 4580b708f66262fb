#include "menu/AttributesCtri.h"

#include "platform/ui/Image.h"

namespace kerbside {

namespace {
void Fill(Image* bar, float shown, float max) {
    if (bar) {
        // A zero full scale would divide by zero; such a bar shows empty.
        bar->SetFillAmount(max > 0.0f ? shown / max : 0.0f);
    }
}
}  // namespace

void AttributesCtri::OnEnable() {
    Fill(Speed, speedToShow, speedMax);
    Fill(Grip, GripToShow, GripMax);
    Fill(Nitro, NitroToShow, NitroMax);
    Fill(Handling, HandlingToShow, HandlingMax);
}

}  // namespace kerbside
