#pragma once
// What a field reader needs while a scene or template is being built: turning
// object paths and template files into references, and reporting bad values.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace ss {

class GameObject;

/// A template file: one object (with children and components) that can be spawned.
struct TemplateData {
  std::string file;     // as named in scene data, e.g. "templates/bullet.json"
  nlohmann::json root;  // the object description
};
using TemplateRef = std::shared_ptr<const TemplateData>;

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// The object at `path` ("A/B/C" from the scene roots, "." or "./x/y" from the root
  /// of the file being built). Throws SceneError when nothing is there.
  virtual GameObject* resolveObject(const std::string& path) = 0;
  /// The template file `file` (relative to the asset folder), loaded once and cached.
  virtual TemplateRef resolveTemplate(const std::string& file) = 0;
  /// Throws SceneError naming the file and the place being read.
  [[noreturn]] virtual void fail(const std::string& what) = 0;
};

}  // namespace ss
