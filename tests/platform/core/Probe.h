/*
 * Gives tests a component that appends "label.call" to one process-wide list whenever a lifecycle
 * call or message reaches it, so order across objects can be compared as plain text. The list
 * outlives each test, so a test clears it before the part it checks. Registering the type lets
 * scene JSON set its fields and lets messages find its methods by name.
 */
#pragma once
// A component that writes each lifecycle call it gets into a shared journal.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace ss::testing {

inline std::vector<std::string>& journal() {
  // A static inside an inline function is one object for the whole program, so every test file
  // shares this list.
  static std::vector<std::string> j;
  return j;
}

class Probe : public Component {
 public:
  std::string label = "probe";
  Ref<GameObject> other;
  float number = 0;
  int hits = 0;

  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override { note("Update"); }
  void LateUpdate() override { note("LateUpdate"); }
  void FixedUpdate() override { note("FixedUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }

  void Hit() {
    ++hits;
    note("Hit");
  }
  void Damage(float amount) {
    number += amount;
    note("Damage");
  }

  void note(const std::string& what) { journal().push_back(label + "." + what); }

  static void registerType(TypeRegistry& r) {
    r.add<Probe>("Probe")
        .field("label", &Probe::label)
        .field("other", &Probe::other)
        .field("number", &Probe::number)
        .method("Hit", &Probe::Hit)
        .method("Damage", &Probe::Damage);
  }
};

/// Journal lines that start with `prefix`, in order.
inline std::vector<std::string> journalOf(const std::string& prefix) {
  std::vector<std::string> out;
  // rfind from position 0 can only match at the start of a line. The prefix "a" would also take
  // "a2.Update"; add the dot to tell them apart.
  for (const auto& l : journal())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace ss::testing
