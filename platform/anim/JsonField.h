#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ss::anim {

/// A value inside a JSON data file together with where it sits, so that every read can fail
/// with an AnimationDataError naming the file and the field. Used by the animation loaders.
class JsonField {
 public:
  /// The root of the document `value` read from `file`.
  JsonField(const nlohmann::json& value, std::string file);

  /// Reads and parses the JSON file at `path`; throws AnimationDataError when the file cannot
  /// be read or is not valid JSON.
  [[nodiscard]] static nlohmann::json readFile(const std::filesystem::path& path);

  /// The wrapped JSON value.
  [[nodiscard]] const nlohmann::json& value() const { return *value_; }

  /// Path of this value inside the file, e.g. "states[1].speed"; empty for the root.
  [[nodiscard]] const std::string& path() const { return path_; }

  /// The data file's name as given.
  [[nodiscard]] const std::string& file() const { return file_; }

  /// True when this is an object that has member `key`.
  [[nodiscard]] bool has(std::string_view key) const;

  /// Member `key` of this object; fails when this is not an object or the member is missing.
  [[nodiscard]] JsonField member(std::string_view key) const;

  /// Member `key`, or nothing when absent; fails when this is not an object.
  [[nodiscard]] std::optional<JsonField> optionalMember(std::string_view key) const;

  /// Element `index` of this array.
  [[nodiscard]] JsonField element(std::size_t index) const;

  /// Number of elements; fails when this is not an array.
  [[nodiscard]] std::size_t arraySize() const;

  /// This value as a finite number.
  [[nodiscard]] float asNumber() const;

  /// This value as a boolean.
  [[nodiscard]] bool asBool() const;

  /// This value as a non-empty string.
  [[nodiscard]] std::string asName() const;

  /// This value as an array of `N` numbers.
  [[nodiscard]] glm::vec2 asVec2() const;
  [[nodiscard]] glm::vec3 asVec3() const;
  [[nodiscard]] glm::vec4 asVec4() const;

  /// Throws AnimationDataError for this field with `problem`.
  [[noreturn]] void fail(const std::string& problem) const;

 private:
  JsonField(const nlohmann::json& value, std::string file, std::string path);
  void requireObject() const;
  [[nodiscard]] std::vector<float> asNumbers(std::size_t count) const;

  const nlohmann::json* value_;
  std::string file_;
  std::string path_;
};

}  // namespace ss::anim
