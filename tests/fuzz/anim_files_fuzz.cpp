// Animation clip and controller files: any bytes load, or are refused with an
// AnimationDataError. The same input is read as a clip file and as a controller (whose
// "clipFiles" may name the game's own robot clips, copied beside it).

#include "platform/anim/AnimationDataError.h"
#include "platform/anim/ClipFile.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/anim/ControllerFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    const auto made = ss::fuzz::scratchFolder() / "animations";
    std::filesystem::create_directories(made);
    std::filesystem::copy_file(std::filesystem::path(STEELSHIFT_ASSET_DIR) / "animations" / "robot.clips.json",
                               made / "robot.clips.json", std::filesystem::copy_options::overwrite_existing);
    return made;
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto clips = folder / "fuzz.clips.json";
  const auto controller = folder / "fuzz.controller.json";
  ss::fuzz::writeFile(clips, bytes);
  ss::fuzz::writeFile(controller, bytes);
  try {
    ss::anim::ClipLibrary library;
    ss::anim::loadClipFile(clips, library);
  } catch (const ss::anim::AnimationDataError&) {}
  try {
    (void)ss::anim::loadAnimatorController(controller);
  } catch (const ss::anim::AnimationDataError&) {}
  return 0;
}
