/*
 * Builds an AnimatorController from a JSON document, resolving clip, parameter and state names as
 * it goes. parseAnimatorController wraps the document in a JsonField and runs a ControllerReader
 * on it; loadAnimatorController does the same for a file, using the file's folder as the base for
 * clip files. The reader fills one controller section by section, and later sections look up names
 * from earlier ones, so the reading order matters. A fault throws before a controller is returned.
 */
#include "platform/anim/ControllerFile.h"

#include "platform/anim/ClipFile.h"
#include "platform/anim/JsonField.h"

#include <set>

namespace ss::anim {
namespace {

// Accepted only as the "from" of a transition; readStates refuses it as a state name, so the two
// meanings cannot clash.
constexpr std::string_view kAnyState = "AnyState";

ParameterDefinition readParameter(const JsonField& field) {
  ParameterDefinition parameter;
  parameter.name = field.member("name").asName();
  const JsonField typeField = field.member("type");
  const std::string type = typeField.asName();
  if (type == "float") {
    parameter.type = ParameterType::Float;
    // The type decides how "default" is read, so a float parameter with a default of true fails in
    // asNumber().
    if (auto initial = field.optionalMember("default")) parameter.defaultFloat = initial->asNumber();
  } else if (type == "bool") {
    parameter.type = ParameterType::Bool;
    if (auto initial = field.optionalMember("default")) parameter.defaultBool = initial->asBool();
  } else if (type == "trigger") {
    // A "default" given for a trigger is not read.
    parameter.type = ParameterType::Trigger;
  } else {
    typeField.fail("unknown parameter type '" + type + "' (use float, bool or trigger)");
  }
  return parameter;
}

// Reads one document into one controller. It is good for a single read(), which moves the finished
// controller out. It keeps references to the root field and the known clips, so both must outlive
// it.
class ControllerReader {
 public:
  ControllerReader(const JsonField& root, const std::filesystem::path& baseDirectory, const ClipLibrary& known)
      : root_(root), baseDirectory_(baseDirectory), known_(known) {}

  std::shared_ptr<const AnimatorController> read() {
    controller_.sourceName = root_.file();
    // States refer to clips and parameters, and the default state and transitions refer to states
    // and parameters. Moving a step ahead of what it looks up would make valid names fail as
    // unknown.
    readClips();
    readParameters();
    readStates();
    readDefaultState();
    readTransitions();
    return std::make_shared<const AnimatorController>(std::move(controller_));
  }

 private:
  void readClips() {
    if (auto files = root_.optionalMember("clipFiles")) {
      for (std::size_t i = 0; i < files->arraySize(); ++i) {
        // A relative name is joined to the base folder: "anims" and "robot.clips.json" give
        // "anims/robot.clips.json". An absolute name replaces the base, as std::filesystem joins
        // paths.
        loadClipFile(baseDirectory_ / files->element(i).asName(), own_);
      }
    }
    if (root_.has("clips")) {
      // parseClips looks up "clips" itself, so it gets the whole root. Inline clips go into the
      // same library as those from clip files, so a name used in both is a fault.
      parseClips(root_.value(), root_.file(), own_);
    }
  }

  std::shared_ptr<const AnimationClip> clipNamed(const JsonField& field) {
    const std::string name = field.asName();
    // The controller's own clips are searched first, so an own clip called "walk" hides a known
    // clip of that name instead of clashing with it.
    if (auto clip = own_.find(name)) return clip;
    if (auto clip = known_.find(name)) return clip;
    field.fail("unknown clip '" + name + "'");
  }

  void readParameters() {
    const auto parameters = root_.optionalMember("parameters");
    if (!parameters) return;
    for (std::size_t i = 0; i < parameters->arraySize(); ++i) {
      const JsonField field = parameters->element(i);
      ParameterDefinition parameter = readParameter(field);
      // Checked before the push, while the list holds only earlier parameters; afterwards the
      // parameter would find itself.
      if (controller_.findParameter(parameter.name)) {
        field.member("name").fail("parameter '" + parameter.name + "' is declared twice");
      }
      controller_.parameters.push_back(std::move(parameter));
    }
  }

  // Returns the name of a declared float parameter and fails on any other, so blends cannot be
  // driven by a bool or trigger.
  std::string floatParameter(const JsonField& field) {
    const std::string name = field.asName();
    const ParameterDefinition* parameter = controller_.findParameter(name);
    if (!parameter) field.fail("unknown parameter '" + name + "'");
    if (parameter->type != ParameterType::Float) field.fail("parameter '" + name + "' is not a float");
    return name;
  }

  void readBlend1D(const JsonField& blend, StateDefinition& state) {
    state.kind = MotionKind::Blend1D;
    state.parameterX = floatParameter(blend.member("parameter"));
    const JsonField motions = blend.member("motions");
    for (std::size_t i = 0; i < motions.arraySize(); ++i) {
      const JsonField motion = motions.element(i);
      BlendMotion entry;
      entry.clip = clipNamed(motion.member("clip"));
      const JsonField threshold = motion.member("threshold");
      entry.threshold = threshold.asNumber();
      // Each threshold is compared with the one before it, which is enough to keep the whole list
      // sorted: 0, 3, 6 passes, while 0, 6, 6 fails at the third motion.
      if (!state.motions.empty() && !(entry.threshold > state.motions.back().threshold)) {
        threshold.fail("thresholds must increase strictly");
      }
      state.motions.push_back(entry);
    }
    if (state.motions.empty()) motions.fail("a blend needs at least one motion");
  }

  void readBlend2D(const JsonField& blend, StateDefinition& state) {
    state.kind = MotionKind::Blend2D;
    state.parameterX = floatParameter(blend.member("parameterX"));
    state.parameterY = floatParameter(blend.member("parameterY"));
    const JsonField motions = blend.member("motions");
    for (std::size_t i = 0; i < motions.arraySize(); ++i) {
      const JsonField motion = motions.element(i);
      BlendMotion entry;
      entry.clip = clipNamed(motion.member("clip"));
      const JsonField position = motion.member("position");
      entry.position = position.asVec2();
      // Positions have no order, so the new one is compared with all earlier ones. The comparison
      // is exact: [0, 0] twice fails, but [0, 0] and [0, 0.001] pass.
      for (const auto& other : state.motions) {
        if (other.position == entry.position) position.fail("two motions share this position");
      }
      state.motions.push_back(entry);
    }
    if (state.motions.empty()) motions.fail("a blend needs at least one motion");
  }

  void readStates() {
    const JsonField states = root_.member("states");
    for (std::size_t i = 0; i < states.arraySize(); ++i) {
      const JsonField field = states.element(i);
      StateDefinition state;
      const JsonField nameField = field.member("name");
      state.name = nameField.asName();
      if (state.name == kAnyState) nameField.fail("'AnyState' is reserved for transition sources");
      if (controller_.findState(state.name)) nameField.fail("state '" + state.name + "' is defined twice");
      // Counts the motion fields present: none gives 0 and both "clip" and "blend1D" give 2, and
      // either fails. The branches below can then treat "blend2D" as the only case left.
      const int motionKinds = int(field.has("clip")) + int(field.has("blend1D")) + int(field.has("blend2D"));
      if (motionKinds != 1) field.fail("a state needs exactly one of \"clip\", \"blend1D\" or \"blend2D\"");
      if (field.has("clip")) {
        state.kind = MotionKind::Clip;
        state.motions.push_back({clipNamed(field.member("clip"))});
      } else if (field.has("blend1D")) {
        readBlend1D(field.member("blend1D"), state);
      } else {
        readBlend2D(field.member("blend2D"), state);
      }
      if (auto speed = field.optionalMember("speed")) state.speed = speed->asNumber();
      // Taking the front is valid because a single clip adds one motion and both blend readers
      // fail on an empty list. An explicit "loop" then overrides the clip's flag.
      state.loop = state.motions.front().clip->looping();
      if (auto loop = field.optionalMember("loop")) state.loop = loop->asBool();
      controller_.states.push_back(std::move(state));
    }
    if (controller_.states.empty()) states.fail("a controller needs at least one state");
  }

  void readDefaultState() {
    // Without the field, the controller keeps the default index it was created with.
    if (auto field = root_.optionalMember("defaultState")) {
      const std::string name = field->asName();
      const auto index = controller_.findState(name);
      if (!index) field->fail("unknown state '" + name + "'");
      controller_.defaultState = *index;
    }
  }

  // Turns a state name into its index in the controller's list. The index stays right because the
  // states are complete before this is called and are not reordered afterwards.
  std::size_t stateIndex(const JsonField& field) {
    const std::string name = field.asName();
    const auto index = controller_.findState(name);
    if (!index) field.fail("unknown state '" + name + "'");
    return *index;
  }

  TransitionCondition readCondition(const JsonField& field) {
    TransitionCondition condition;
    const JsonField parameterField = field.member("parameter");
    condition.parameter = parameterField.asName();
    const ParameterDefinition* parameter = controller_.findParameter(condition.parameter);
    if (!parameter) parameterField.fail("unknown parameter '" + condition.parameter + "'");
    const JsonField modeField = field.member("mode");
    const std::string mode = modeField.asName();
    // The parameter type the mode calls for. Bool serves "true" and "false"; the other branches
    // replace it, and the check after them compares it with the declared type, so "greater" on a
    // bool parameter fails.
    ParameterType needed = ParameterType::Bool;
    if (mode == "true") {
      condition.mode = ConditionMode::IsTrue;
    } else if (mode == "false") {
      condition.mode = ConditionMode::IsFalse;
    } else if (mode == "greater" || mode == "less") {
      condition.mode = mode == "greater" ? ConditionMode::Greater : ConditionMode::Less;
      // Required for "greater" and "less"; the other modes do not read "value".
      condition.threshold = field.member("value").asNumber();
      needed = ParameterType::Float;
    } else if (mode == "trigger") {
      condition.mode = ConditionMode::Triggered;
      needed = ParameterType::Trigger;
    } else {
      modeField.fail("unknown condition mode '" + mode + "' (use true, false, greater, less or trigger)");
    }
    if (parameter->type != needed) {
      modeField.fail("mode '" + mode + "' does not fit the type of parameter '" + condition.parameter + "'");
    }
    return condition;
  }

  void readTransitions() {
    const auto transitions = root_.optionalMember("transitions");
    if (!transitions) return;
    for (std::size_t i = 0; i < transitions->arraySize(); ++i) {
      const JsonField field = transitions->element(i);
      TransitionDefinition transition;
      const JsonField from = field.member("from");
      // For "AnyState" the source is left unset, as there is no such state to look up.
      if (from.asName() != kAnyState) transition.from = stateIndex(from);
      transition.to = stateIndex(field.member("to"));
      if (auto duration = field.optionalMember("duration")) {
        transition.duration = duration->asNumber();
        // Zero is allowed here; only negative durations fail.
        if (transition.duration < 0.0f) duration->fail("a duration must not be negative");
      }
      if (auto exitTime = field.optionalMember("exitTime")) {
        transition.exitTime = exitTime->asNumber();
        if (*transition.exitTime < 0.0f) exitTime->fail("an exit time must not be negative");
      }
      if (auto conditions = field.optionalMember("conditions")) {
        for (std::size_t c = 0; c < conditions->arraySize(); ++c) {
          transition.conditions.push_back(readCondition(conditions->element(c)));
        }
      }
      // Tests whether an exit time was given, not its value, so an exit time of 0 is enough by
      // itself.
      if (transition.conditions.empty() && !transition.exitTime) {
        field.fail("a transition needs at least one condition or an exit time");
      }
      controller_.transitions.push_back(std::move(transition));
    }
  }

  const JsonField& root_;
  std::filesystem::path baseDirectory_;
  const ClipLibrary& known_;
  // Clips from this controller's files and inline list. They stay apart from known_, which is
  // never changed; the motions keep them alive through shared pointers.
  ClipLibrary own_;
  AnimatorController controller_;
};

}  // namespace

std::shared_ptr<const AnimatorController> parseAnimatorController(const nlohmann::json& document,
                                                                  const std::string& sourceName,
                                                                  const std::filesystem::path& baseDirectory,
                                                                  const ClipLibrary& knownClips) {
  const JsonField root(document, sourceName);
  // The root path is empty, so this error names the file alone.
  if (!document.is_object()) root.fail("expected an object");
  return ControllerReader(root, baseDirectory, knownClips).read();
}

std::shared_ptr<const AnimatorController> loadAnimatorController(const std::filesystem::path& path,
                                                                 const ClipLibrary& knownClips) {
  // The parsed document is a temporary that lasts until the call returns, which covers the
  // JsonField pointers into it. For "models/robot.json" the base folder is "models", so clip files
  // are looked up beside the controller.
  return parseAnimatorController(JsonField::readFile(path), path.string(), path.parent_path(), knownClips);
}

}  // namespace ss::anim
