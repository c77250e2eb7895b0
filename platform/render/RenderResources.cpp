/*
 * Turns mesh names, texture files and material values into renderer handles, creating each on
 * first request and answering from a cache afterwards. A request stamps its entry with frame_, and
 * releaseUnused drops whatever does not carry the current stamp. Loading an .obj mesh can also
 * bring in a coarser mesh and a shadow mesh named by a list in its folder, which are then kept
 * alive through it. Failed meshes and textures are cached too, so they are not retried on each
 * request.
 */
#include "platform/render/RenderResources.h"

#include <bit>

#include "platform/files/Files.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/ObjLoader.h"

namespace ss::render {

MaterialKey MaterialKey::of(const Material& m) {
  MaterialKey key;
  key.baseColor = {m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a};
  key.emissive = {m.emissive.r, m.emissive.g, m.emissive.b};
  key.texture = m.texture.value;
  key.unlit = m.unlit;
  key.transparent = m.transparent;
  return key;
}

// Each step xors a value in and then multiplies, so the result depends on order as well: swapping
// red and green generally gives another hash.
std::size_t MaterialKeyHash::operator()(const MaterialKey& key) const {
  std::size_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (float f : key.baseColor) mix(std::bit_cast<std::uint32_t>(f));
  for (float f : key.emissive) mix(std::bit_cast<std::uint32_t>(f));
  mix(key.texture);
  // Both flags share one step without colliding: unlit adds 1 and transparent 2, so the four cases
  // give 0 to 3.
  mix((key.unlit ? 1u : 0u) | (key.transparent ? 2u : 0u));
  return h;
}

RenderResources::RenderResources(Renderer& renderer, std::filesystem::path assetDir,
                                 std::function<void(const std::string&)> report)
    : renderer_(renderer), assetDir_(std::move(assetDir)), report_(std::move(report)) {}

// Handles are given back through the renderer, which must therefore outlive this object.
RenderResources::~RenderResources() {
  for (auto& [name, e] : meshes_)
    if (e.handle.valid()) renderer_.destroyMesh(e.handle);
  for (auto& [file, e] : textures_)
    if (e.handle.valid()) renderer_.destroyTexture(e.handle);
}

MeshId RenderResources::mesh(const std::string& name) {
  auto it = meshes_.find(name);
  // loadMesh may itself add coarser and shadow entries to meshes_, so the iterator used from here
  // on comes from the insertion made after it returns.
  if (it == meshes_.end()) it = meshes_.emplace(name, loadMesh(name)).first;
  it->second.lastUsed = frame_;
  // Callers ask only for the detailed mesh, but the renderer has been linked to these two. Without
  // a fresh stamp releaseUnused would destroy them while the detailed mesh is still in use.
  for (const std::string* other : {&it->second.coarser, &it->second.shadow})
    if (!other->empty())
      if (auto found = meshes_.find(*other); found != meshes_.end()) found->second.lastUsed = frame_;
  return it->second.handle;
}

// Searches the whole cache, so the cost grows with the number of loaded meshes. A handle not found
// gives an empty string.
std::string RenderResources::meshName(MeshId mesh) const {
  for (const auto& [name, entry] : meshes_)
    if (entry.handle == mesh) return name;
  return {};
}

std::optional<RenderResources::Coarser> RenderResources::coarserOf(const std::string& name) {
  const std::filesystem::path path(name);
  const std::string folder = path.parent_path().generic_string();
  auto lods = lods_.find(folder);
  if (lods == lods_.end()) {
    // The empty table is stored before the file is looked for, so a folder whose list is missing
    // or unreadable is not tried again.
    lods = lods_.emplace(folder, std::unordered_map<std::string, Coarser>{}).first;
    const std::filesystem::path file = assetDir_ / path.parent_path() / "lods.json";
    if (files::exists(file)) {
      try {
        const nlohmann::json list = files::readJson(
            file, {.label = (path.parent_path() / "lods.json").generic_string(), .kind = "model detail list"});
        // Keys are bare file names, while the stored names include the folder, to match the names
        // used in meshes_. In models/lods.json an entry "a.obj" with coarser "b.obj" yields
        // "models/b.obj".
        for (const auto& [model, entry] : list.items()) {
          const float detail = entry.value("detail", 0.0f);
          const std::string coarser = entry.value("coarser", "");
          const std::string shadow = entry.value("shadow", "");
          if (coarser.empty() || !(detail > 0.0f))
            reportOnce("model detail list for '" + folder + "': '" + model +
                       "' needs a coarser model and a detail > 0");
          else
            lods->second[model] = {(path.parent_path() / coarser).generic_string(), detail,
                                   shadow.empty() ? std::string() : (path.parent_path() / shadow).generic_string()};
        }
      } catch (const std::exception& e) {
        // Entries stored before the exception stay usable; those after it are lost.
        reportOnce(std::string("cannot read the model detail list: ") + e.what());
      }
    }
  }
  const auto found = lods->second.find(path.filename().string());
  // A model listed as its own coarser version counts as having none.
  if (found == lods->second.end() || found->second.mesh == name) return std::nullopt;
  return found->second;
}

// Looks only at what is cached and never loads: a mesh not requested yet, or one that failed,
// gives default bounds.
RenderResources::Bounds RenderResources::meshBounds(const std::string& name) {
  auto it = meshes_.find(name);
  return it == meshes_.end() ? Bounds{} : it->second.bounds;
}

// Builds an entry without storing it; mesh() or the recursive calls below do that. withCoarser is
// false for meshes reached through a detail list, which limits the recursion to one level even if
// two models name each other.
RenderResources::Entry<MeshId> RenderResources::loadMesh(const std::string& name, bool withCoarser) {
  MeshData data;
  if (name == "box")
    data = makeBox();
  else if (name == "plane")
    data = makePlane();
  else if (name == "sphere")
    data = makeSphere();
  else if (name == "cylinder")
    data = makeCylinder();
  else if (name == "capsule")
    data = makeCapsule();
  else if (name == "cone")
    data = makeCone();
  else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".obj") == 0) {
    try {
      data = loadObjMesh((assetDir_ / name).string());
    } catch (const std::exception& e) {
      reportOnce(std::string("cannot load mesh '") + name + "': " + e.what());
      // The default entry is cached by the caller, so the file is not read again until
      // releaseUnused drops it.
      return {};
    }
  } else {
    reportOnce("unknown mesh '" + name +
               "' (use box, plane, sphere, cylinder, capsule, cone or an .obj file under the assets)");
    return {};
  }
  Entry<MeshId> entry;
  if (!data.vertices.empty()) {
    // Starting from a real vertex rather than zero keeps the origin out of the box: a mesh
    // spanning x from 4 to 6 gets exactly that range, not 0 to 6.
    entry.bounds.low = entry.bounds.high = data.vertices.front().position;
    for (const Vertex& v : data.vertices) {
      entry.bounds.low = glm::min(entry.bounds.low, v.position);
      entry.bounds.high = glm::max(entry.bounds.high, v.position);
    }
  }
  entry.handle = renderer_.createMesh(data);
  if (withCoarser && entry.handle.valid() && name.ends_with(".obj")) {
    if (const std::optional<Coarser> coarser = coarserOf(name)) {
      // Loaded (and kept) with this one; a coarser mesh has no coarser one of its own.
      auto far = meshes_.find(coarser->mesh);
      // A mesh already requested under its own name is reused as it is, so both uses share one
      // handle.
      if (far == meshes_.end()) far = meshes_.emplace(coarser->mesh, loadMesh(coarser->mesh, false)).first;
      far->second.lastUsed = frame_;
      // The link and the remembered name are set together, only when the coarser mesh loaded.
      // Otherwise the detailed mesh is used alone.
      if (far->second.handle.valid()) {
        renderer_.setCoarserMesh(entry.handle, far->second.handle, coarser->detail);
        entry.coarser = coarser->mesh;
      }
      if (!coarser->shadow.empty()) {
        // Loaded (and kept) with it too; the coarser mesh casts with it as well.
        auto shadow = meshes_.find(coarser->shadow);
        if (shadow == meshes_.end()) shadow = meshes_.emplace(coarser->shadow, loadMesh(coarser->shadow, false)).first;
        shadow->second.lastUsed = frame_;
        // The shadow mesh does not depend on the coarser one: it is linked to the detailed mesh
        // even when the coarser mesh failed to load.
        if (shadow->second.handle.valid()) {
          renderer_.setShadowMesh(entry.handle, shadow->second.handle);
          if (far->second.handle.valid()) renderer_.setShadowMesh(far->second.handle, shadow->second.handle);
          entry.shadow = coarser->shadow;
        }
      }
    }
  }
  return entry;
}

TextureId RenderResources::texture(const std::string& file) {
  if (file.empty()) return {};
  auto it = textures_.find(file);
  if (it == textures_.end()) {
    TextureId id;
    try {
      id = renderer_.loadTexture((assetDir_ / file).string());
    } catch (const std::exception& e) {
      reportOnce(std::string("cannot load texture '") + file + "': " + e.what());
    }
    // After a failure id is still a default handle, and storing it prevents another attempt on the
    // next request. The 0 is only a placeholder, replaced by the stamp below.
    it = textures_.emplace(file, Entry<TextureId>{id, 0}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.handle;
}

MaterialId RenderResources::material(const Material& material) {
  // Lookup is by value, so two equal materials share one handle wherever they were made.
  const MaterialKey key = MaterialKey::of(material);
  auto it = materials_.find(key);
  if (it == materials_.end()) {
    MaterialId id;
    // A spare handle is overwritten with the new values before a new material is created, so the
    // renderer holds no more materials than were needed at once between releases.
    if (!spareMaterials_.empty()) {
      id = spareMaterials_.back();
      spareMaterials_.pop_back();
      renderer_.updateMaterial(id, material);
    } else {
      id = renderer_.createMaterial(material);
    }
    it = materials_.emplace(key, Entry<MaterialId>{id, 0}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.handle;
}

// Everything still needed must have been requested under the current frame_ before this call;
// anything with another stamp goes, and its handle must not be used afterwards.
void RenderResources::releaseUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.lastUsed == frame_) {
      ++it;
      continue;
    }
    if (it->second.handle.valid()) renderer_.destroyMesh(it->second.handle);
    it = meshes_.erase(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastUsed == frame_) {
      ++it;
      continue;
    }
    if (it->second.handle.valid()) renderer_.destroyTexture(it->second.handle);
    it = textures_.erase(it);
  }
  for (auto it = materials_.begin(); it != materials_.end();) {
    if (it->second.lastUsed == frame_) {
      ++it;
      continue;
    }
    // Materials are recycled rather than destroyed. A handle kept past this point may later show a
    // different material, once material() reuses it.
    spareMaterials_.push_back(it->second.handle);
    it = materials_.erase(it);
  }
  // A file that failed may have been fixed or replaced by the next scene: report it again.
  reported_.clear();
}

void RenderResources::reportOnce(const std::string& problem) {
  // The insertion succeeds only the first time a text is seen. With an empty report_ the problem
  // is still recorded but goes nowhere.
  if (reported_.emplace(problem, true).second && report_) report_(problem);
}

}  // namespace ss::render
