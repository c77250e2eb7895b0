/*
 * Turns JSON text and files into documents under one set of limits, and checks the paths that
 * templates are named by. Both readers build their options in one helper and rethrow a FileError
 * as a SceneError with the same text, so callers handle one type for a bad file. A template name
 * is checked first as text, then against the folder on disk.
 */
#include "platform/core/SceneFile.h"

#include <algorithm>
#include <system_error>

#include "platform/core/SceneError.h"
#include "platform/files/Files.h"

namespace ss {

namespace {
files::ReadOptions sceneRead(const std::string& label, const char* kind) {
  files::ReadOptions options;
  options.label = label;
  options.kind = kind;
  options.maxBytes = kMaxSceneFileBytes;
  options.maxJsonDepth = kMaxSceneJsonDepth;
  return options;
}
}  // namespace

nlohmann::json parseSceneText(const std::string& text, const std::string& label) {
  try {
    return files::parseJson(text, sceneRead(label, "scene file"));
  } catch (const files::FileError& e) {
    throw SceneError(e.what());
  }
}

nlohmann::json readSceneFile(const std::filesystem::path& path, const std::string& label, const char* kind) {
  try {
    return files::readJson(path, sceneRead(label, kind));
  } catch (const files::FileError& e) {
    throw SceneError(e.what());
  }
}

std::filesystem::path templateFileInside(const std::filesystem::path& assetDir, const std::string& name) {
  const std::filesystem::path relative(name);
  // On Windows "C:x.json" and "\x.json" both count as relative, hence the separate root checks.
  bool plain = !name.empty() && name.find('\0') == std::string::npos && relative.is_relative() &&
               !relative.has_root_name() && !relative.has_root_directory();
  for (const auto& part : relative)
    if (part == "..") plain = false;
  if (!plain) throw SceneError(name + ": a template is named by a path inside the asset folder");
  // A link inside the asset folder must not lead out of it either.
  std::error_code ec;
  const auto root = std::filesystem::weakly_canonical(assetDir, ec);
  const auto file = std::filesystem::weakly_canonical(assetDir / relative, ec);
  // Compares whole path components, so "/data/assets2" does not pass as lying inside
  // "/data/assets".
  const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (ec || rootEnd != root.end()) throw SceneError(name + ": the template file lies outside the asset folder");
  return assetDir / relative;
}

}  // namespace ss
