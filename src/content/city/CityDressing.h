#pragma once

namespace kerbside {

struct CityLayout;
class Transform;

// The pavements' dressing of the two environment sets: for clear weather benches, planters in
// flower, bins and café parasols by the shops (`clear`); for snow, ploughed banks along the
// kerbs, snowmen and benches under snow (`snowy`). Each set is a few merged meshes, lit by the
// city's lightmaps wherever it is switched on.
void BuildCityDressing(const CityLayout& city, Transform* clear, Transform* snowy);

}  // namespace kerbside
