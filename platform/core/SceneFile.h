#pragma once
// Reading scene, template and build-list files: whatever the bytes, the result is a JSON
// document or a SceneError naming the file, never a library message without the file,
// a stack overflow or a runaway allocation.
//
// Limits (far above what the game's own files use):
// - a file holds at most kMaxSceneFileBytes;
// - JSON values nest at most kMaxSceneJsonDepth deep;
// - objects nest at most kMaxObjectDepth deep (children of children...), and templates
//   that place templates at most kMaxTemplateDepth deep; a template that places itself,
//   directly or through others, is an error (SceneBuilder.cpp checks both);
// - a template is named by a path relative to the asset folder that stays inside it.

#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace ss {

inline constexpr std::size_t kMaxSceneFileBytes = 32u << 20;
inline constexpr int kMaxSceneJsonDepth = 200;
inline constexpr int kMaxObjectDepth = 64;
inline constexpr int kMaxTemplateDepth = 16;

/// Reads and parses the JSON file `path`. Throws SceneError starting with `label` (the
/// file as the player or the scene data names it) when the file is missing ("<label>:
/// <kind> not found"), too big, too deep or not valid JSON.
nlohmann::json readSceneFile(const std::filesystem::path& path, const std::string& label, const char* kind);

/// Parses `text` with the same limits and messages as readSceneFile().
nlohmann::json parseSceneText(const std::string& text, const std::string& label);

/// The file of template `name` ("templates/x.json") inside `assetDir`. Throws SceneError
/// when the name is empty, absolute, holds a NUL or a ".." part, or leads outside the
/// asset folder through a link.
std::filesystem::path templateFileInside(const std::filesystem::path& assetDir, const std::string& name);

}  // namespace ss
