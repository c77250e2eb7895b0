// Scene and template files, then three frames of the game. The input is a scene file,
// optionally followed by "\n#template\n" and a template that is spawned into it. The
// engine runs as the program does (every component type, the headless systems, the
// desktop services) over the game's own assets, so scenes may place shipped templates.

#include <memory>

#include "app/Program.h"
#include "platform/core/SceneError.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

ss::World& world() {
  static app::Program* program = [] {
    app::Options options;
    options.headless = true;
    options.dataDir = (ss::fuzz::scratchFolder() / "data").string();
    app::Settings settings;
    // Nothing listens there: feeds fail at once instead of reaching a server.
    settings.promoFeedUrl = "http://127.0.0.1:9/promo.json";
    settings.exitFeedUrl = "http://127.0.0.1:9/exit.json";
    auto* made = new app::Program(options, settings);
    made->world().log().setEcho(false);
    made->world().scenes().loadBuildList();
    return made;
  }();
  return program->world();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ss::World& w = world();
  const auto [sceneText, templateText] =
      ss::fuzz::splitAt(std::string_view(reinterpret_cast<const char*>(data), size), "\n#template\n");
  try {
    w.scenes().loadFromJson(ss::parseSceneText(std::string(sceneText), "fuzz.json"), "fuzz", "fuzz.json");
  } catch (const std::exception&) {
    // Refused, as the game refuses it: logged, and the frames go on.
  }
  if (!templateText.empty()) {
    try {
      auto spawned = std::make_shared<ss::TemplateData>();
      spawned->file = "fuzz-template.json";
      spawned->root = ss::parseSceneText(std::string(templateText), spawned->file);
      w.instantiate(spawned);
    } catch (const std::exception&) {}
  }
  w.run(3, 0.02f);
  // An empty scene for the next input; the log only keeps its last lines anyway.
  w.scenes().loadFromJson(nlohmann::json{{"objects", nlohmann::json::array()}}, "empty", "empty.json");
  w.log().clear();
  return 0;
}
