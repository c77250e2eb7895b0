#pragma once
#include <stdexcept>
#include <string>

namespace ss {

/// A scene or template file that cannot be loaded: the message names the file and what is wrong.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ss
