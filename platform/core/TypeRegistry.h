#pragma once
// The table of component types by name. Each type registers once:
//
//   registry.add<HealthManager>("HealthManager")
//       .field("health", &HealthManager::health)
//       .field("smoke", &HealthManager::smoke)          // Ref<GameObject>
//       .method("ApplyDamage", &HealthManager::ApplyDamage);  // void(float)
//
// Scene files set fields by these names; buttons, delayed calls and messages
// call methods by these names.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <typeindex>
#include <utility>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/core/TypeInfo.h"

namespace ss {

// ---- field readers: scene JSON to C++ values ----
template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
[[noreturn]] void badField(LoadContext& ctx, const char* expected, const nlohmann::json& got);
glm::vec4 readFloats(const nlohmann::json& j, int minCount, int maxCount, LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void read(bool& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_boolean()) detail::badField(ctx, "true or false", j);
    v = j.get<bool>();
  }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void read(T& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) detail::badField(ctx, "a whole number", j);
    // Range-checked before the cast: 4294967297 must not become 1.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                          : std::in_range<T>(j.get<std::int64_t>());
    if (!fits) detail::badField(ctx, "a whole number in range", j);
    v = j.get<T>();
  }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void read(T& v, const nlohmann::json& j, LoadContext& ctx) {
    int number = 0;
    FieldCodec<int>::read(number, j, ctx);
    v = static_cast<T>(number);
  }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void read(T& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) detail::badField(ctx, "a number", j);
    const double number = j.get<double>();
    if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<T>::max())))
      detail::badField(ctx, "a number in range", j);
    v = static_cast<T>(number);
  }
};
template <>
struct FieldCodec<std::string> {
  static void read(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) detail::badField(ctx, "a text", j);
    v = j.get<std::string>();
  }
};
template <>
struct FieldCodec<glm::vec2> {
  static void read(glm::vec2& v, const nlohmann::json& j, LoadContext& ctx) {
    v = glm::vec2(detail::readFloats(j, 2, 2, ctx));
  }
};
template <>
struct FieldCodec<glm::vec3> {
  static void read(glm::vec3& v, const nlohmann::json& j, LoadContext& ctx) {
    v = glm::vec3(detail::readFloats(j, 3, 3, ctx));
  }
};
/// Colours and other 4-vectors: [r, g, b] (alpha 1) or [r, g, b, a].
template <>
struct FieldCodec<glm::vec4> {
  static void read(glm::vec4& v, const nlohmann::json& j, LoadContext& ctx) { v = detail::readFloats(j, 3, 4, ctx); }
};
/// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
  static void read(glm::quat& v, const nlohmann::json& j, LoadContext& ctx) {
    v = quatFromEulerDegrees(glm::vec3(detail::readFloats(j, 3, 3, ctx)));
  }
};
/// References: null, or {"ref": "path"}; a component reference takes the first
/// component of that type on the object found there.
template <class T>
struct FieldCodec<Ref<T>> {
  static void read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
      detail::badField(ctx, "{\"ref\": \"path\"} or null", j);
    GameObject* obj = ctx.resolveObject(j["ref"].get<std::string>());
    if constexpr (std::is_same_v<T, GameObject>) {
      v.reset(obj);
    } else {
      T* c = obj->getComponent<T>();
      if (!c) ctx.fail("object \"" + j["ref"].get<std::string>() + "\" has no component of the referenced type");
      v.reset(c);
    }
  }
};
/// Templates: {"template": "templates/file.json"} or null.
template <>
struct FieldCodec<TemplateRef> {
  static void read(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string())
      detail::badField(ctx, "{\"template\": \"file\"} or null", j);
    v = ctx.resolveTemplate(j["template"].get<std::string>());
  }
};
template <class T>
struct FieldCodec<std::vector<T>> {
  static void read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::badField(ctx, "a list", j);
    v.clear();
    v.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(v[i], j[i], ctx);
  }
};

// ---- method adapters ----
template <class A>
struct ArgKindOf;
template <>
struct ArgKindOf<int> {
  static constexpr ArgKind kind = ArgKind::Int;
};
template <>
struct ArgKindOf<float> {
  static constexpr ArgKind kind = ArgKind::Float;
};
template <>
struct ArgKindOf<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
};
template <>
struct ArgKindOf<std::string> {
  static constexpr ArgKind kind = ArgKind::Text;
};
template <>
struct ArgKindOf<GameObject*> {
  static constexpr ArgKind kind = ArgKind::Object;
};

template <class T>
class TypeBuilder {
 public:
  using Type = T;
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A field settable from scene files.
  template <class F, class Owner>
  TypeBuilder& field(const std::string& name, F Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "the field must belong to the type or a base of it");
    info_.fields[name] = FieldInfo{name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                     FieldCodec<F>::read(static_cast<T&>(c).*member, j, ctx);
                                   }};
    return *this;
  }
  /// A class-level static of the type; TypeRegistry::resetStatics() puts it back to `fresh`
  /// (the value its declaration gives it).
  template <class F>
  TypeBuilder& classStatic(const std::string& name, F* variable, F fresh = F{}) {
    static_assert(std::equality_comparable<F>, "a class-level static must compare, so a reset can be checked");
    info_.statics[name] =
        StaticInfo{name, [variable, fresh] { *variable = fresh; }, [variable, fresh] { return *variable == fresh; }};
    return *this;
  }
  /// A method without an argument.
  TypeBuilder& method(const std::string& name, void (T::*fn)()) {
    info_.methods.push_back(
        {name, ArgKind::None, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  /// A routine (a method returning Routine, no argument) that StartCoroutine can start by name.
  TypeBuilder& routine(const std::string& name, Routine (T::*fn)()) {
    info_.routines.push_back({name, [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  /// A method with one fixed argument (int, float, bool, text or scene object).
  template <class A>
  TypeBuilder& method(const std::string& name, void (T::*fn)(A)) {
    using Plain = std::remove_cvref_t<A>;
    info_.methods.push_back({name, ArgKindOf<Plain>::kind, [fn](Component& c, const MethodArg& a) {
                               if constexpr (std::is_same_v<Plain, GameObject*>)
                                 (static_cast<T&>(c).*fn)(std::get<Ref<GameObject>>(a).get());
                               else
                                 (static_cast<T&>(c).*fn)(std::get<Plain>(a));
                             }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  /// Registers (or extends) the type `T` under `name`.
  template <class T>
  TypeBuilder<T> add(const std::string& name) {
    auto& info = types_[name];
    info.name = name;
    info.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.create = [] { return std::unique_ptr<Component>(new T()); };
    byType_[typeid(T)] = &info;
    return TypeBuilder<T>(info);
  }

  const TypeInfo* find(const std::string& name) const;
  /// Every registered type, by name.
  std::vector<const TypeInfo*> types() const;
  /// Puts every registered class-level static back as a fresh process has it.
  void resetStatics() const;
  const TypeInfo* find(std::type_index type) const;
  /// A new component of the named type (with its type info), or null when unknown.
  std::unique_ptr<Component> create(const std::string& name) const;

  /// Calls methods named `method` on `target` whose argument kind matches `arg` (or that take
  /// none). Returns how many were called.
  static int invoke(Component& target, const std::string& method, const MethodArg& arg);
  /// Converts a scene-file argument to the kind a method takes.
  static MethodArg argFromJson(ArgKind kind, const nlohmann::json& j, LoadContext& ctx);

 private:
  std::unordered_map<std::string, TypeInfo> types_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace ss
