#include "app/Registration.h"

namespace app {

void registerAllTypes(ss::TypeRegistry&) {}

void addSystems(ss::World&, const Options&, const Settings&) {}

}  // namespace app
