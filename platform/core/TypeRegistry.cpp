/*
 * Looks up registered component types, creates components from them and calls their methods by
 * name. The JSON readers report a bad value through LoadContext::fail, which throws, so reading
 * stops at the first one. create() ties each new component to its TypeInfo, and invoke() later
 * finds the methods through that link. argFromJson() turns scene-file JSON into the kind of
 * MethodArg that invoke() matches against each overload.
 */
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <stdexcept>

namespace ss {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "none";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Text:
      return "text";
    case ArgKind::Object:
      return "object";
  }
  return "?";
}

// The pointers lead into the methods vector, so registering another method on this type can
// invalidate them.
std::vector<const MethodInfo*> TypeInfo::findMethods(const std::string& methodName) const {
  std::vector<const MethodInfo*> out;
  for (const auto& m : methods)
    if (m.name == methodName) out.push_back(&m);
  return out;
}

namespace detail {
void badField(LoadContext& ctx, const char* expected, const nlohmann::json& got) {
  std::string shown = got.dump();
  // Caps the shown value at 60 bytes: a dump of 80 is cut to 57 plus three dots.
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  ctx.fail(std::string("expected ") + expected + ", found " + shown);
  throw std::logic_error("LoadContext::fail returned");  // fail() always throws
}

glm::vec4 readFloats(const nlohmann::json& j, int minCount, int maxCount, LoadContext& ctx) {
  // A value that is not a list counts as -1, so it fails the same length check as a list of the
  // wrong size.
  const auto n = j.is_array() ? static_cast<int>(j.size()) : -1;
  if (n < minCount || n > maxCount) {
    const std::string want =
        minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " or " + std::to_string(maxCount);
    badField(ctx, ("a list of " + want + " numbers").c_str(), j);
  }
  glm::vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
  for (int i = 0; i < n; ++i) {
    const auto& element = j[static_cast<std::size_t>(i)];
    if (!element.is_number()) badField(ctx, "numbers", j);
    // Tested as a double before narrowing, so 1e300 is refused instead of overflowing the float.
    // The negated comparison refuses NaN as well.
    if (!(std::fabs(element.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max())))
      badField(ctx, "numbers in range", j);
    v[i] = static_cast<float>(element.get<double>());
  }
  return v;
}
}  // namespace detail

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

// byType_ points at values held in types_; an unordered_map keeps their addresses when it grows.
const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::types() const {
  std::vector<const TypeInfo*> all;
  all.reserve(types_.size());
  for (const auto& [name, info] : types_) all.push_back(&info);
  std::sort(all.begin(), all.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  return all;
}

void TypeRegistry::resetStatics() const {
  for (const auto& [name, info] : types_)
    for (const auto& [staticName, variable] : info.statics) variable.reset();
}

std::unique_ptr<Component> TypeRegistry::create(const std::string& name) const {
  const TypeInfo* info = find(name);
  // create is empty for a type that is abstract or has no default constructor, so such a type
  // gives null just like an unknown name.
  if (!info || !info->create) return nullptr;
  auto c = info->create();
  c->typeInfo_ = info;
  return c;
}

int TypeRegistry::invoke(Component& target, const std::string& method, const MethodArg& arg) {
  const TypeInfo* info = target.typeInfo();
  if (!info) return 0;
  int called = 0;
  const ArgKind kind = kindOf(arg);
  for (const MethodInfo* m : info->findMethods(method)) {
    // Tested before each overload, since the one just called may have ended the target.
    if (!target.alive()) break;
    // With overloads taking an int, a float and nothing, the argument 3 calls all three and
    // returns 3; the argument 3.5f skips the int one.
    if (m->argKind == kind || m->argKind == ArgKind::None) {
      m->call(target, arg);
      ++called;
    } else if (m->argKind == ArgKind::Float && kind == ArgKind::Int) {
      m->call(target, static_cast<float>(std::get<int>(arg)));
      ++called;
    }
  }
  return called;
}

MethodArg TypeRegistry::argFromJson(ArgKind kind, const nlohmann::json& j, LoadContext& ctx) {
  switch (kind) {
    case ArgKind::None:
      return {};
    case ArgKind::Int: {
      int v = 0;
      FieldCodec<int>::read(v, j, ctx);
      return v;
    }
    case ArgKind::Float: {
      float v = 0;
      FieldCodec<float>::read(v, j, ctx);
      return v;
    }
    case ArgKind::Bool: {
      bool v = false;
      FieldCodec<bool>::read(v, j, ctx);
      return v;
    }
    case ArgKind::Text: {
      std::string v;
      FieldCodec<std::string>::read(v, j, ctx);
      return v;
    }
    case ArgKind::Object: {
      Ref<GameObject> v;
      FieldCodec<Ref<GameObject>>::read(v, j, ctx);
      return v;
    }
  }
  return {};
}

}  // namespace ss
