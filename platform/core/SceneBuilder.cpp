// Builds scene objects from scene and template descriptions (World::build).
//
// Three passes, so references can point anywhere in the file:
//   1. create every object and component (no lifecycle calls yet),
//   2. read component fields (references resolve now that every object exists),
//   3. wake the objects that are active: Awake and OnEnable, in file order.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <unordered_set>

#include "platform/core/SceneError.h"
#include "platform/core/World.h"
#include "platform/core/SceneFile.h"

namespace ss {

/// What the builder may do that game code may not: make objects that wake later.
struct SceneBuildAccess {
  static GameObject* create(World& world, const std::string& name, Transform* parent) {
    GameObject* o = world.createObject(name, parent);
    o->lastActiveInHierarchy_ = false;  // woken by World::build once the whole file is read
    return o;
  }
  static void setActiveSelf(GameObject& o, bool active) { o.activeSelf_ = active; }
};

namespace {

struct PendingFields {
  Component* component;
  nlohmann::json desc;
  GameObject* relativeRoot;  // root of the enclosing template, or null in a scene
  std::string where;
};

class BuildContext final : public LoadContext {
 public:
  BuildContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}

  GameObject* resolveObject(const std::string& path) override {
    GameObject* found = nullptr;
    if (path == ".") {
      found = relativeRoot;
    } else if (path.rfind("./", 0) == 0) {
      const std::string rest = path.substr(2);
      if (relativeRoot) {
        if (Transform* t = relativeRoot->transform().find(rest)) found = &t->gameObject();
      } else {
        found = findInBuilt(rest);
      }
    } else {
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
      fail(e.what());
    }
  }

  [[noreturn]] void fail(const std::string& what) override {
    throw SceneError(file_ + ": " + where + (where.empty() ? "" : ": ") + what);
  }

  GameObject* findInBuilt(const std::string& path) {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* r : builtRoots) {
      if (r->name() != head) continue;
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }

  /// Marks template `file` as being built into the object in hand; a template that is
  /// already being built (it places itself) or too deep a chain of them is an error.
  void enterTemplate(const std::string& file) {
    if (std::find(templateChain.begin(), templateChain.end(), file) != templateChain.end()) {
      std::string chain;
      for (const auto& f : templateChain) chain += f + " -> ";
      fail("template \"" + file + "\" places itself (" + chain + file + ")");
    }
    if (static_cast<int>(templateChain.size()) >= kMaxTemplateDepth)
      fail("templates placing templates are nested more than " + std::to_string(kMaxTemplateDepth) + " deep");
    templateChain.push_back(file);
  }
  void leaveTemplate() { templateChain.pop_back(); }

  World& world_;
  std::string file_;
  std::string where;
  std::vector<std::string> templateChain;  // templates being built, outermost first
  std::vector<TemplateRef> keepAlive;      // templates whose descriptions are being read
  GameObject* relativeRoot = nullptr;
  std::vector<GameObject*> builtRoots;
  std::vector<GameObject*> created;
  std::vector<PendingFields> fields;
};

// One object description as built: the description itself, or, when it names a
// template, the template's root with the description's keys over it. Nothing is copied:
// keys are looked up in both. Of the description's keys, the object's own settings win
// over the template's, its components patch the template's components of the same type
// (or are added), and its children come after the template's.
struct ObjectDescription {
  const nlohmann::json* own;
  const nlohmann::json* base = nullptr;  // the template's root, when there is one

  const nlohmann::json* find(const char* key) const {
    static const std::unordered_set<std::string> kOverridable = {"name",     "tag",      "layer", "active",
                                                                 "position", "rotation", "scale"};
    if (!base || kOverridable.count(key)) {
      if (auto it = own->find(key); it != own->end()) return &*it;
    }
    if (base) {
      if (auto it = base->find(key); it != base->end()) return &*it;
    }
    return nullptr;
  }
};

const nlohmann::json* listIn(BuildContext& ctx, const nlohmann::json& desc, const char* key) {
  auto it = desc.find(key);
  if (it == desc.end()) return nullptr;
  if (!it->is_array()) ctx.fail(std::string("\"") + key + "\" must be a list");
  return &*it;
}

// The components an object gets: the template's, each patched by the description's
// first component of the same type, then the description's other components.
std::vector<nlohmann::json> componentsOf(BuildContext& ctx, const ObjectDescription& d) {
  std::vector<nlohmann::json> comps;
  if (d.base) {
    if (const nlohmann::json* list = listIn(ctx, *d.base, "components")) comps.assign(list->begin(), list->end());
  }
  if (const nlohmann::json* list = listIn(ctx, *d.own, "components")) {
    const std::size_t fromTemplate = comps.size();
    std::vector<bool> patched(fromTemplate, false);
    for (const auto& oc : *list) {
      bool done = false;
      for (std::size_t i = 0; i < fromTemplate && !done && oc.is_object(); ++i) {
        if (patched[i] || !comps[i].is_object() || comps[i].value("type", "") != oc.value("type", "")) continue;
        comps[i].update(oc);
        patched[i] = true;
        done = true;
      }
      if (!done) comps.push_back(oc);
    }
  }
  return comps;
}

// An object's name as error messages show it: long names are cut.
std::string shownName(const std::string& name) { return name.size() <= 48 ? name : name.substr(0, 45) + "..."; }

glm::vec3 readVec3(BuildContext& ctx, const ObjectDescription& d, const char* key, glm::vec3 fallback) {
  const nlohmann::json* v = d.find(key);
  if (!v) return fallback;
  glm::vec3 out;
  if (v->is_number()) {
    float single = 0.0f;
    FieldCodec<float>::read(single, *v, ctx);
    return glm::vec3(single);
  }
  FieldCodec<glm::vec3>::read(out, *v, ctx);
  return out;
}

GameObject* createTree(World& world, BuildContext& ctx, const nlohmann::json& descIn, Transform* parent,
                       GameObject* relativeRoot, const std::string& where, bool isTemplateRoot, int depth) {
  ctx.where = where;
  if (depth > kMaxObjectDepth) {
    ctx.where.clear();
    ctx.fail("objects are nested more than " + std::to_string(kMaxObjectDepth) + " deep");
  }
  if (!descIn.is_object()) ctx.fail("an object description must be a JSON object");
  ObjectDescription desc{&descIn};
  GameObject* templateRoot = relativeRoot;
  bool startsTemplate = isTemplateRoot;
  bool pushedTemplate = false;
  if (auto it = descIn.find("template"); it != descIn.end()) {
    if (!it->is_string()) ctx.fail("\"template\" must name a file");
    const std::string file = it->get<std::string>();
    ctx.enterTemplate(file);
    pushedTemplate = true;
    TemplateRef t = ctx.resolveTemplate(file);
    ctx.keepAlive.push_back(t);
    desc.base = &t->root;
    startsTemplate = true;
  }
  const nlohmann::json* nameValue = desc.find("name");
  if (!nameValue || !nameValue->is_string()) ctx.fail("every object needs a \"name\" text");
  const std::string name = nameValue->get<std::string>();
  const std::string here = where + " \"" + shownName(name) + "\"";
  ctx.where = here;

  GameObject* obj = SceneBuildAccess::create(world, name, parent);
  ctx.created.push_back(obj);
  if (startsTemplate) templateRoot = obj;
  if (!parent) ctx.builtRoots.push_back(obj);

  if (const nlohmann::json* tag = desc.find("tag")) {
    if (!tag->is_string()) ctx.fail("\"tag\" must be a text");
    obj->setTag(tag->get<std::string>());
  }
  if (const nlohmann::json* layer = desc.find("layer")) {
    if (!layer->is_number_integer() || layer->get<std::int64_t>() < 0 || layer->get<std::int64_t>() > 31)
      ctx.fail("\"layer\" must be a whole number from 0 to 31");
    obj->setLayer(layer->get<int>());
  }
  Transform& t = obj->transform();
  t.setLocalPosition(readVec3(ctx, desc, "position", glm::vec3(0.0f)));
  t.setLocalEulerAngles(readVec3(ctx, desc, "rotation", glm::vec3(0.0f)));
  t.setLocalScale(readVec3(ctx, desc, "scale", glm::vec3(1.0f)));

  std::vector<nlohmann::json> comps = componentsOf(ctx, desc);
  for (std::size_t i = 0; i < comps.size(); ++i) {
    nlohmann::json& c = comps[i];
    ctx.where = here + " components[" + std::to_string(i) + "]";
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) ctx.fail("a component needs a \"type\" text");
    const std::string type = c["type"].get<std::string>();
    auto component = world.registry().create(type);
    if (!component) ctx.fail("unknown component type \"" + type + "\"");
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) ctx.fail("\"enabled\" must be true or false");
      component->setEnabled(c["enabled"].get<bool>());
    }
    Component* raw = component.get();
    obj->addComponent(std::move(component));  // the object is not awake yet: no lifecycle here
    ctx.fields.push_back({raw, std::move(c), templateRoot, ctx.where + " " + type});
  }
  std::size_t childIndex = 0;
  for (const nlohmann::json* owner : {desc.base, desc.own}) {
    if (!owner) continue;
    ctx.where = here;
    const nlohmann::json* kids = listIn(ctx, *owner, "children");
    if (!kids) continue;
    for (const auto& kid : *kids) {
      createTree(world, ctx, kid, &t, templateRoot, here + " children[" + std::to_string(childIndex) + "]", false,
                 depth + 1);
      ++childIndex;
    }
  }
  // Deactivate last, so children are made under a known parent.
  if (const nlohmann::json* active = desc.find("active")) {
    ctx.where = here;
    if (!active->is_boolean()) ctx.fail("\"active\" must be true or false");
    SceneBuildAccess::setActiveSelf(*obj, active->get<bool>());
  }
  if (pushedTemplate) ctx.leaveTemplate();
  return obj;
}

// Passes 1 and 2 for every object description in `objects`.
void buildAll(World& world, BuildContext& ctx, const nlohmann::json& objects, Transform* parent, bool isTemplate) {
  for (std::size_t i = 0; i < objects.size(); ++i)
    createTree(world, ctx, objects[i], parent, nullptr, isTemplate ? "" : "objects[" + std::to_string(i) + "]",
               isTemplate, 1);
  if (parent)
    for (Transform* c : parent->children())
      if (std::find(ctx.created.begin(), ctx.created.end(), &c->gameObject()) != ctx.created.end())
        ctx.builtRoots.push_back(&c->gameObject());
  for (auto& f : ctx.fields) {
    ctx.relativeRoot = f.relativeRoot;
    for (auto it = f.desc.begin(); it != f.desc.end(); ++it) {
      if (it.key() == "type" || it.key() == "enabled") continue;
      ctx.where = f.where + "." + it.key();
      const TypeInfo* info = f.component->typeInfo();
      auto field = info->fields.find(it.key());
      if (field == info->fields.end()) ctx.fail("no field of that name");
      field->second.read(*f.component, it.value(), ctx);
    }
  }
}

}  // namespace

std::vector<GameObject*> World::build(const nlohmann::json& objects, const std::string& file, Transform* parent,
                                      bool isTemplate) {
  BuildContext ctx(*this, file);
  if (!objects.is_array()) ctx.fail("expected a list of objects");
  if (isTemplate) ctx.templateChain.push_back(file);  // a template placing itself is a cycle
  try {
    try {
      buildAll(*this, ctx, objects, parent, isTemplate);
    } catch (const nlohmann::json::exception& e) {
      // A value of a kind the reader did not check for: still an error naming the file.
      ctx.fail(std::string("unexpected value: ") + e.what());
    }
  } catch (...) {
    // Leave nothing half-built behind.
    for (auto it = ctx.created.rbegin(); it != ctx.created.rend(); ++it) {
      GameObject* o = *it;
      if (Transform* p = o->transform().parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &o->transform()), siblings.end());
      }
      untag(*o);  // the tag index must not keep a pointer to it
      o->markDead();
      for (auto& c : o->components_) c->markDead();
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->alive(); }),
                   objects_.end());
    componentsFreed();
    throw;
  }
  std::vector<GameObject*> roots;
  for (GameObject* o : ctx.created)
    if (o->transform().parent() == parent) roots.push_back(o);
  for (GameObject* r : roots)
    if (r->alive() && r->activeInHierarchy()) activate(*r);
  return roots;
}

}  // namespace ss
