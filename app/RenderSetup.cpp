/*
 * Builds the graphics half of the world at startup and serves screenshots from it afterwards.
 * installGraphics settles on a GL window or a null renderer, then hands both to the RenderSystem,
 * which owns them from then on. The other functions keep no state of their own: they look that
 * system up in the world on each use, so they need installGraphics to have run first. A screenshot
 * is requested before a frame, and its result is read back once the run is over.
 */
#include "app/RenderSetup.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/input/InputSystem.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace app {

bool installGraphics(ss::World& world, bool headless, int width, int height, bool fullscreen, bool windowForScreenshots,
                     bool gles, bool fitToDisplay) {
  // Each side falls back alone: 0x900 becomes 1280x900.
  width = width > 0 ? width : 1280;
  height = height > 0 ? height : 720;
  std::unique_ptr<ss::render::Window> window;
  std::unique_ptr<ss::render::Renderer> renderer;
  if (!headless || windowForScreenshots) {
    ss::render::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.fullscreen = fullscreen && !headless;
    settings.hidden = headless;
    settings.vsync = !headless;
    settings.gles = gles;
    settings.fitToDisplay = fitToDisplay && !headless;  // an off-screen frame keeps its size
    try {
      window = std::make_unique<ss::render::Window>(settings);
      renderer = std::make_unique<ss::render::GlRenderer>(*window);
      world.log().info("graphics: " + window->glDescription());
    } catch (const std::exception& e) {
      // The renderer goes first because it was built on the window. Dropping the window matters
      // too: if only the renderer failed, a window left behind would make `drawing` true with
      // nothing able to draw.
      renderer.reset();
      window.reset();
      std::fprintf(stderr, "steelshift: cannot open a window (%s); running without graphics\n", e.what());
    }
  }
  if (!renderer) renderer = std::make_unique<ss::render::NullRenderer>(glm::ivec2(width, height));
  // Taken before the window is moved into the RenderSystem below; after that the pointer is null
  // and this would be false.
  const bool drawing = window != nullptr;
  // Input first: it must run at the start of the frame, before anything reads the state.
  world.addSystem(std::make_unique<ss::InputSystem>(world, drawing && !headless ? window->handle() : nullptr));
  auto* render = world.addSystem(std::make_unique<ss::RenderSystem>(world, std::move(window), std::move(renderer)));
  // Nothing will be drawn: skip gathering meshes and sprites every frame.
  render->setGatherDrawItems(drawing);
  return drawing;
}

void screenshotBeforeFrame(ss::World& world, const std::string& pngPath, int scale, int frameIndex, int frameCount) {
  // With 60 frames only index 59 passes.
  if (pngPath.empty() || frameIndex != frameCount - 1) return;
  if (ss::RenderSystem* render = ss::RenderSystem::of(world)) render->requestScreenshot(pngPath, scale);
}

bool screenshotSucceeded(ss::World& world, const std::string& pngPath) {
  if (pngPath.empty()) return true;
  ss::RenderSystem* render = ss::RenderSystem::of(world);
  if (!render) {
    std::fprintf(stderr, "steelshift: no screenshot: the program has no render system\n");
    return false;
  }
  // The file's existence is tested last, since a file left by an earlier run would pass that test
  // alone.
  if (!render->screenshotDone()) {
    std::fprintf(stderr, "steelshift: no screenshot: the run ended before the frame was drawn\n");
    return false;
  }
  if (!render->screenshotError().empty()) {
    std::fprintf(stderr, "steelshift: no screenshot: %s\n", render->screenshotError().c_str());
    return false;
  }
  if (!std::filesystem::exists(pngPath)) {
    std::fprintf(stderr, "steelshift: no screenshot: '%s' was not written\n", pngPath.c_str());
    return false;
  }
  return true;
}

ss::DesktopShareBridge::Hooks desktopShareHooks(ss::World& world) {
  // The hooks keep this pointer, so the world must outlive them.
  ss::World* w = &world;
  ss::DesktopShareBridge::Hooks hooks;
  hooks.capture = [w](const std::filesystem::path& file, int superSize) {
    ss::RenderSystem* render = ss::RenderSystem::of(*w);
    if (!render || !render->window()) return false;
    render->requestScreenshot(file.string(), superSize);
    // True means the capture was requested; the file does not exist yet.
    return true;
  };
  hooks.setClipboard = [](const std::string& text) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
  };
  hooks.log = [w](const std::string& line) { w->log().info(line); };
  return hooks;
}

}  // namespace app
