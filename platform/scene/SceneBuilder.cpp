// Builds scene objects from scene and template descriptions (World::build).
//
// Three passes, so references can point anywhere in the file:
//   1. create every object and component (no lifecycle calls yet),
//   2. read component fields (references resolve now that every object exists),
//   3. wake the objects that are active: Awake and OnEnable, in file order.

#include <sstream>
#include <unordered_set>

#include "platform/core/SceneError.h"
#include "platform/core/World.h"

namespace ss {

/// What the builder may do that game code may not: make objects that wake later.
struct SceneBuildAccess {
  // Goes through the world's normal object creation, then marks the object as not yet awake, so
  // that nothing counts it as already woken before pass 3.
  static GameObject* create(World& world, const std::string& name, Transform* parent) {
    GameObject* o = world.createObject(name, parent);
    o->lastActiveInHierarchy_ = false;  // woken by World::build once the whole file is read
    return o;
  }
  // Writes the flag directly and makes no lifecycle call, which keeps pass 1 free of game code.
  static void setActiveSelf(GameObject& o, bool active) { o.activeSelf_ = active; }
};

namespace {

// A component whose fields wait for pass 2. It holds its own copy of the JSON, because the merged
// description it comes from is local to createTree and gone by then.
struct PendingFields {
  Component* component;
  nlohmann::json desc;
  GameObject* relativeRoot;  // root of the enclosing template, or null in a scene
  std::string where;
};

// State shared by the passes of one build. `where` must be kept current, since fail() puts it into
// the message, and `relativeRoot` must be set for each component before its fields are read.
class BuildContext final : public LoadContext {
 public:
  BuildContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}

  // Turns a path in a field into an object. "." is the enclosing template's root and "./Arm/Hand"
  // is searched below that root; other paths start at a root object's name. A path that finds
  // nothing fails the build, so callers don't get null, and "." outside a template fails the same
  // way.
  GameObject* resolveObject(const std::string& path) override {
    GameObject* found = nullptr;
    if (path == ".") {
      found = relativeRoot;
    } else if (path.rfind("./", 0) == 0) {
      const std::string rest = path.substr(2);
      if (relativeRoot) {
        if (Transform* t = relativeRoot->transform().find(rest)) found = &t->gameObject();
      } else {
        // Outside a template there is no root to be relative to, so "./Door" means the same as
        // "Door" among the objects of this build.
        found = findInBuilt(rest);
      }
    } else {
      // Objects of this build win over objects of the same path already in the world.
      found = findInBuilt(path);
      if (!found) found = world_.findByPath(path);
    }
    if (!found) fail("no object at path \"" + path + "\"");
    return found;
  }

  TemplateRef resolveTemplate(const std::string& file) override {
    try {
      return world_.loadTemplate(file);
    } catch (const SceneError& e) {
      // Raised again through fail(), so the message also names the place that asked for the
      // template.
      fail(e.what());
    }
  }

  // Puts file and place before the message, for example: level.json: objects[2] "Door"
  // components[0] Mover.speed: no field of that name.
  [[noreturn]] void fail(const std::string& what) override {
    throw SceneError(file_ + ": " + where + (where.empty() ? "" : ": ") + what);
  }

  // Looks up "Root/Child/Leaf" by matching the first part against the root names and handing the
  // rest to that root's transform. Without a slash the whole path is the root's name.
  GameObject* findInBuilt(const std::string& path) {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* r : builtRoots) {
      if (r->name() != head) continue;
      if (slash == std::string::npos) return r;
      // When this root lacks the rest of the path the loop goes on, because a later root may have
      // the same name.
      if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }

  World& world_;
  std::string file_;
  std::string where;
  GameObject* relativeRoot = nullptr;
  std::vector<GameObject*> builtRoots;
  std::vector<GameObject*> created;
  std::vector<PendingFields> fields;
};

// A template used inside a scene object: the object starts as the template and
// the scene's keys override it; components of a type the template has are patched.
nlohmann::json mergeTemplate(const nlohmann::json& base, const nlohmann::json& over) {
  // Works on a copy, so the template's own description stays unchanged for its next use.
  nlohmann::json merged = base;
  for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"})
    if (over.contains(key)) merged[key] = over[key];
  if (over.contains("components")) {
    auto& comps = merged["components"];
    if (!comps.is_array()) comps = nlohmann::json::array();
    std::unordered_set<std::size_t> patched;
    for (const auto& oc : over["components"]) {
      bool done = false;
      for (std::size_t i = 0; i < comps.size() && !done; ++i) {
        // Each template component is patched at most once. With two components of one type in the
        // template and two in the scene, the first override goes to the first and the second to
        // the second. An entry that is not an object matches nothing and is appended, to be
        // refused later by createTree.
        if (patched.count(i) || !oc.is_object() || comps[i].value("type", "") != oc.value("type", "")) continue;
        // Replaces key by key: fields the scene leaves out keep the template's value, while a
        // nested object is replaced whole.
        comps[i].update(oc);
        patched.insert(i);
        done = true;
      }
      if (!done) comps.push_back(oc);
    }
  }
  if (over.contains("children")) {
    auto& kids = merged["children"];
    if (!kids.is_array()) kids = nlohmann::json::array();
    // Children are added after the template's own and not matched by name, so a child with an
    // existing name becomes a second object.
    for (const auto& c : over["children"]) kids.push_back(c);
  }
  return merged;
}

// Reads an optional vector. A single number fills all three parts, so "scale": 2 gives (2, 2, 2).
glm::vec3 readVec3(BuildContext& ctx, const nlohmann::json& j, const char* key, glm::vec3 fallback) {
  if (!j.contains(key)) return fallback;
  const auto& v = j[key];
  if (v.is_number()) return glm::vec3(v.get<float>());
  glm::vec3 out;
  FieldCodec<glm::vec3>::read(out, v, ctx);
  return out;
}

// Creates one object with its components, then its children by recursion. Component fields are
// only queued in ctx.fields, because they may refer to objects that come later in the file. Bad
// input throws through ctx.fail, and World::build then removes what was created.
GameObject* createTree(World& world, BuildContext& ctx, const nlohmann::json& descIn, Transform* parent,
                       GameObject* relativeRoot, const std::string& where, bool isTemplateRoot) {
  ctx.where = where;
  if (!descIn.is_object()) ctx.fail("an object description must be a JSON object");
  nlohmann::json desc = descIn;
  GameObject* templateRoot = relativeRoot;
  bool startsTemplate = isTemplateRoot;
  if (desc.contains("template")) {
    if (!desc["template"].is_string()) ctx.fail("\"template\" must name a file");
    TemplateRef t = ctx.resolveTemplate(desc["template"].get<std::string>());
    desc = mergeTemplate(t->root, desc);
    desc.erase("template");
    startsTemplate = true;
  }
  // Checked after the merge, so an object that uses a template may leave out its name and take the
  // template's.
  if (!desc.contains("name") || !desc["name"].is_string()) ctx.fail("every object needs a \"name\" text");
  const std::string name = desc["name"].get<std::string>();
  const std::string here = where + " \"" + name + "\"";
  ctx.where = here;

  GameObject* obj = SceneBuildAccess::create(world, name, parent);
  // Recorded at once, before anything below can throw, so that a failed build can find and remove
  // this object.
  ctx.created.push_back(obj);
  // From here down, relative paths start at this object, including those in components and
  // children the scene added to the template. A template nested inside sets its own root for its
  // part.
  if (startsTemplate) templateRoot = obj;
  if (!parent) ctx.builtRoots.push_back(obj);

  if (desc.contains("tag")) {
    if (!desc["tag"].is_string()) ctx.fail("\"tag\" must be a text");
    obj->setTag(desc["tag"].get<std::string>());
  }
  if (desc.contains("layer")) {
    // The type is tested first, so a text gets this message and not a JSON conversion error. A
    // value written as 3.0 is refused too, as it is not stored as an integer.
    if (!desc["layer"].is_number_integer() || desc["layer"].get<int>() < 0 || desc["layer"].get<int>() > 31)
      ctx.fail("\"layer\" must be a whole number from 0 to 31");
    obj->setLayer(desc["layer"].get<int>());
  }
  Transform& t = obj->transform();
  t.setLocalPosition(readVec3(ctx, desc, "position", glm::vec3(0.0f)));
  t.setLocalEulerAngles(readVec3(ctx, desc, "rotation", glm::vec3(0.0f)));
  t.setLocalScale(readVec3(ctx, desc, "scale", glm::vec3(1.0f)));

  if (desc.contains("components")) {
    const auto& comps = desc["components"];
    if (!comps.is_array()) ctx.fail("\"components\" must be a list");
    for (std::size_t i = 0; i < comps.size(); ++i) {
      const auto& c = comps[i];
      ctx.where = here + " components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        ctx.fail("a component needs a \"type\" text");
      const std::string type = c["type"].get<std::string>();
      auto component = world.registry().create(type);
      if (!component) ctx.fail("unknown component type \"" + type + "\"");
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) ctx.fail("\"enabled\" must be true or false");
        component->setEnabled(c["enabled"].get<bool>());
      }
      // Taken before the move below empties `component`; pass 2 fills the fields through this
      // pointer.
      Component* raw = component.get();
      obj->addComponent(std::move(component));  // the object is not awake yet: no lifecycle here
      ctx.fields.push_back({raw, c, templateRoot, ctx.where + " " + type});
    }
  }
  if (desc.contains("children")) {
    const auto& kids = desc["children"];
    if (!kids.is_array()) ctx.fail("\"children\" must be a list");
    for (std::size_t i = 0; i < kids.size(); ++i)
      createTree(world, ctx, kids[i], &t, templateRoot, here + " children[" + std::to_string(i) + "]", false);
  }
  // Deactivate last, so children are made under a known parent.
  if (desc.contains("active")) {
    ctx.where = here;
    if (!desc["active"].is_boolean()) ctx.fail("\"active\" must be true or false");
    SceneBuildAccess::setActiveSelf(*obj, desc["active"].get<bool>());
  }
  return obj;
}

}  // namespace

// Runs all three passes and returns the new objects directly under `parent`, in file order. If
// creating objects or reading fields throws, every object made so far is removed and the exception
// passes on. Waking happens outside the try block, so an exception from there does not undo the
// build.
std::vector<GameObject*> World::build(const nlohmann::json& objects, const std::string& file, Transform* parent,
                                      bool isTemplate) {
  BuildContext ctx(*this, file);
  if (!objects.is_array()) ctx.fail("expected a list of objects");
  try {
    for (std::size_t i = 0; i < objects.size(); ++i)
      createTree(*this, ctx, objects[i], parent, nullptr, isTemplate ? "" : "objects[" + std::to_string(i) + "]",
                 isTemplate);
    // createTree records only objects without a parent as roots. When building under a parent, the
    // new ones among its children are added here, so paths in the fields can start at them;
    // children that were there before are left out.
    if (parent)
      for (Transform* c : parent->children())
        if (std::find(ctx.created.begin(), ctx.created.end(), &c->gameObject()) != ctx.created.end())
          ctx.builtRoots.push_back(&c->gameObject());
    for (auto& f : ctx.fields) {
      ctx.relativeRoot = f.relativeRoot;
      // Only keys present in the description are read, so other fields keep the values the
      // component was created with. The JSON library sorts keys by name, so the order of reading
      // is not that of the file.
      for (auto it = f.desc.begin(); it != f.desc.end(); ++it) {
        // Both were already used when the component was created and are not looked up as fields.
        if (it.key() == "type" || it.key() == "enabled") continue;
        ctx.where = f.where + "." + it.key();
        const TypeInfo* info = f.component->typeInfo();
        auto field = info->fields.find(it.key());
        if (field == info->fields.end()) ctx.fail("no field of that name");
        field->second.read(*f.component, it.value(), ctx);
      }
    }
  } catch (...) {
    // Leave nothing half-built behind.
    for (auto it = ctx.created.rbegin(); it != ctx.created.rend(); ++it) {
      GameObject* o = *it;
      // The parent may be the caller's and live on after the failure, so its child list must not
      // keep a pointer to a removed object.
      if (Transform* p = o->transform().parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &o->transform()), siblings.end());
      }
      o->markDead();
      for (auto& c : o->components_) c->markDead();
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->alive(); }),
                   objects_.end());
    throw;
  }
  std::vector<GameObject*> roots;
  for (GameObject* o : ctx.created)
    if (o->transform().parent() == parent) roots.push_back(o);
  // Waking one root can run game code that destroys a later one, hence the check on each turn.
  // Inactive roots are returned without being woken.
  for (GameObject* r : roots)
    if (r->alive() && r->activeInHierarchy()) activate(*r);
  return roots;
}

}  // namespace ss
