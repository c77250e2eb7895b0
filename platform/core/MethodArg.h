#pragma once
// The one fixed argument a method bound by name can take: none, int, float, bool,
// text or a scene object. Used by button bindings, delayed calls and messages.

#include <string>
#include <variant>

#include "platform/core/Object.h"

namespace ss {

class GameObject;

using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;

enum class ArgKind { None = 0, Int, Float, Bool, Text, Object };

inline ArgKind kindOf(const MethodArg& a) { return static_cast<ArgKind>(a.index()); }
const char* argKindName(ArgKind kind);

}  // namespace ss
