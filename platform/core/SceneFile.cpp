#include "platform/core/SceneFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/SceneError.h"

namespace ss {

nlohmann::json parseSceneText(const std::string& text, const std::string& label) {
  if (text.size() > kMaxSceneFileBytes)
    throw SceneError(label + ": the file is " + std::to_string(text.size()) + " bytes, more than the " +
                     std::to_string(kMaxSceneFileBytes) + " a scene file may have");
  // The parser itself keeps its nesting on the heap; the callback stops a document whose
  // depth would make every later walk over it (and its destruction) deep as well.
  const auto limitDepth = [&label](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxSceneJsonDepth)
      throw SceneError(label + ": values are nested more than " + std::to_string(kMaxSceneJsonDepth) + " deep");
    return true;
  };
  try {
    return nlohmann::json::parse(text, limitDepth);
  } catch (const nlohmann::json::exception& e) {
    // Parse errors, and numbers such as 1e400 that no double holds.
    throw SceneError(label + ": not valid JSON: " + e.what());
  }
}

nlohmann::json readSceneFile(const std::filesystem::path& path, const std::string& label, const char* kind) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw SceneError(label + ": " + kind + " not found" +
                     (label == path.string() ? "" : " (looked in " + path.string() + ")"));
  std::string text;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxSceneFileBytes)
      throw SceneError(label + ": the file is more than the " + std::to_string(kMaxSceneFileBytes) +
                       " bytes a scene file may have");
  }
  if (in.bad()) throw SceneError(label + ": cannot read " + path.string());
  return parseSceneText(text, label);
}

std::filesystem::path templateFileInside(const std::filesystem::path& assetDir, const std::string& name) {
  const std::filesystem::path relative(name);
  bool plain = !name.empty() && name.find('\0') == std::string::npos && relative.is_relative() &&
               !relative.has_root_name() && !relative.has_root_directory();
  for (const auto& part : relative)
    if (part == "..") plain = false;
  if (!plain) throw SceneError(name + ": a template is named by a path inside the asset folder");
  // A link inside the asset folder must not lead out of it either.
  std::error_code ec;
  const auto root = std::filesystem::weakly_canonical(assetDir, ec);
  const auto file = std::filesystem::weakly_canonical(assetDir / relative, ec);
  const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (ec || rootEnd != root.end()) throw SceneError(name + ": the template file lies outside the asset folder");
  return assetDir / relative;
}

}  // namespace ss
