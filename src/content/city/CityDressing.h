#pragma once

#include "content/city/CityGeometry.h"

namespace kerbside {

struct CityLayout;
struct CityPlan;
class Transform;

// One set of the dressing as merged meshes: the snowy set, or the clear weather one.
CityGeometry CityDressingGeometry(const CityPlan& plan, bool snowy);

// The pavements' dressing of the two environment sets: for clear weather benches, planters in
// flower, bins and café parasols by the shops (`clear`); for snow, ploughed banks along the
// kerbs, snowmen and benches under snow (`snowy`). Each set is a few merged meshes, lit by the
// city's lightmaps wherever it is switched on.
void BuildCityDressing(const CityLayout& city, Transform* clear, Transform* snowy);

}  // namespace kerbside
