#pragma once

#include <stdexcept>
#include <string>

namespace ss::anim {

/// Raised when an animation data file (clips or controller) cannot be used.
/// what() reads "<file>: <field>: <problem>", e.g.
/// "robot.controller.json: transitions[2].to: unknown state 'shot'".
class AnimationDataError : public std::runtime_error {
 public:
  /// `file` names the data file, `field` is the path of the faulty value inside it
  /// (empty when the whole file is at fault), `problem` says what is wrong.
  AnimationDataError(std::string file, std::string field, const std::string& problem);

  /// The data file at fault, as it was given to the loader.
  [[nodiscard]] const std::string& file() const { return file_; }

  /// Path of the faulty value inside the file, e.g. "clips[0].parts.Head.rotation[1].t".
  [[nodiscard]] const std::string& field() const { return field_; }

 private:
  std::string file_;
  std::string field_;
};

}  // namespace ss::anim
