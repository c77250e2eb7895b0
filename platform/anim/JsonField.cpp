/*
 * Wraps a JSON value with its file name and the path that led to it, so that a failed check can
 * say where the fault is. member() and element() step down and extend the path, while the as...
 * methods check type and size before converting. A field only points at its value, so the document
 * must outlive the fields made from it.
 */
#include "platform/anim/JsonField.h"

#include "platform/anim/AnimationDataError.h"
#include "platform/files/Files.h"

#include <cmath>

namespace ss::anim {

JsonField::JsonField(const nlohmann::json& value, std::string file)
    : JsonField(value, std::move(file), std::string{}) {}

JsonField::JsonField(const nlohmann::json& value, std::string file, std::string path)
    : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

nlohmann::json JsonField::readFile(const std::filesystem::path& path) {
  files::ReadOptions options;
  options.kind = "animation file";
  try {
    return files::readJson(path, options);
  } catch (const files::FileError& error) {
    // The message names the file already; the error keeps the file apart for callers.
    const std::string message = error.what();
    // AnimationDataError takes the file separately, so a leading file name is cut from the
    // message: "a.json: bad" becomes "bad".
    const std::string prefix = path.string() + ": ";
    throw AnimationDataError(path.string(), "",
                             message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message);
  }
}

void JsonField::fail(const std::string& problem) const { throw AnimationDataError(file_, path_, problem); }

void JsonField::requireObject() const {
  if (!value_->is_object()) {
    fail("expected an object");
  }
}

// Unlike optionalMember(), this answers false for a value that is not an object instead of
// throwing.
bool JsonField::has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

JsonField JsonField::member(std::string_view key) const {
  requireObject();
  // From "clips[0]" the key "name" gives "clips[0].name"; at the root the dot is left out.
  const std::string childPath = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  const auto found = value_->find(key);
  if (found == value_->end()) {
    // Thrown directly because fail() would name the parent, not the missing child.
    throw AnimationDataError(file_, childPath, "missing");
  }
  return JsonField(*found, file_, childPath);
}

std::optional<JsonField> JsonField::optionalMember(std::string_view key) const {
  requireObject();
  if (!value_->contains(key)) {
    return std::nullopt;
  }
  return member(key);
}

JsonField JsonField::element(std::size_t index) const {
  // at() throws the JSON library's own error past the end, so callers bound the index with
  // arraySize() or a size check.
  return JsonField(value_->at(index), file_, path_ + "[" + std::to_string(index) + "]");
}

std::size_t JsonField::arraySize() const {
  if (!value_->is_array()) {
    fail("expected an array");
  }
  return value_->size();
}

float JsonField::asNumber() const {
  if (!value_->is_number()) {
    fail("expected a number");
  }
  const float number = value_->get<float>();
  // Tested after narrowing to float, so 1e39, which a double can hold, is refused too.
  if (!std::isfinite(number)) {
    fail("expected a finite number");
  }
  return number;
}

bool JsonField::asBool() const {
  if (!value_->is_boolean()) {
    fail("expected true or false");
  }
  return value_->get<bool>();
}

std::string JsonField::asName() const {
  if (!value_->is_string()) {
    fail("expected a string");
  }
  std::string text = value_->get<std::string>();
  if (text.empty()) {
    fail("must not be empty");
  }
  return text;
}

std::vector<float> JsonField::asNumbers(std::size_t count) const {
  if (!value_->is_array() || value_->size() != count) {
    fail("expected an array of " + std::to_string(count) + " numbers");
  }
  std::vector<float> numbers;
  for (std::size_t i = 0; i < count; ++i) {
    // Reading through element() lets an error name the exact entry, such as value[1].
    numbers.push_back(element(i).asNumber());
  }
  return numbers;
}

glm::vec2 JsonField::asVec2() const {
  const auto n = asNumbers(2);
  return {n[0], n[1]};
}

glm::vec3 JsonField::asVec3() const {
  const auto n = asNumbers(3);
  return {n[0], n[1], n[2]};
}

glm::vec4 JsonField::asVec4() const {
  const auto n = asNumbers(4);
  return {n[0], n[1], n[2], n[3]};
}

}  // namespace ss::anim
