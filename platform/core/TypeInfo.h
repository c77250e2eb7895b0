#pragma once
// What the engine knows of a component type: its name, how to make one, its
// fields (set from scene files) and its public methods by name (for button
// bindings, delayed calls and messages).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/MethodArg.h"
#include "platform/core/Routine.h"

namespace ss {

class Component;
class LoadContext;

struct FieldInfo {
  std::string name;
  /// Reads the field's value from scene-file JSON; throws SceneError on a bad value.
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
};

struct MethodInfo {
  std::string name;
  ArgKind argKind = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> call;
};

/// A routine method that can be started by name (StartCoroutine("ExplosionDelay")).
struct RoutineInfo {
  std::string name;
  std::function<Routine(Component&)> start;
};

/// A class-level static: a value shared by every instance that outlives scene loads
/// (LevelSelection::LevelSelect) and how to put it back as a fresh process has it.
struct StaticInfo {
  std::string name;
  std::function<void()> reset;
  /// True while it holds the value a fresh process has.
  std::function<bool()> isFresh;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<RoutineInfo> routines;
  std::map<std::string, StaticInfo> statics;

  /// Methods named `name` (overloads by argument kind), in registration order.
  std::vector<const MethodInfo*> findMethods(const std::string& methodName) const;
};

}  // namespace ss
