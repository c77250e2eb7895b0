#include "app/Registration.h"

#include "game/GameTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace app {

void registerAllTypes(ss::TypeRegistry& registry) {
  ss::registerPhysicsTypes(registry);
  ss::registerNavTypes(registry);
  ss::registerAnimTypes(registry);
  ss::registerAudioTypes(registry);
  ss::registerRenderTypes(registry);
  ss::registerUiTypes(registry);
  registerGameTypes(registry);
}

void addSystems(ss::World&, const Options&, const Settings&) {}

}  // namespace app
