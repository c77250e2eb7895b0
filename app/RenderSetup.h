#pragma once
// Graphics for the program: the window, the renderer, input pumping and screenshots.

#include <string>

#include "platform/core/World.h"
#include "platform/services/DesktopShareBridge.h"

namespace app {

/// Adds the InputSystem and the RenderSystem to `world`. With `headless`, a NullRenderer of
/// width x height pixels and no window, unless `windowForScreenshots` is set: then a hidden
/// window renders offscreen so a screenshot can still be saved. Without `headless`, a window
/// of width x height screen pixels (desktop fullscreen with `fullscreen`) and a GL renderer;
/// when no display or GL context can be had, prints why to stderr and runs headless.
/// With `gles` the context is OpenGL ES 3.0 (as on Android) instead of desktop core.
/// With `fitToDisplay` a window larger than the display's usable area is shrunk to it.
/// Returns true when a GL renderer is drawing.
bool installGraphics(ss::World& world, bool headless, int width, int height, bool fullscreen,
                     bool windowForScreenshots = false, bool gles = false, bool fitToDisplay = false);

/// For `--screenshot FILE --frames N`: call before each frame with its 0-based index; before
/// frame N-1 (the last) it asks the render system to save that frame to `pngPath` at `scale`
/// (1 or 2) times the screen's pixels. Does nothing when `pngPath` is empty.
void screenshotBeforeFrame(ss::World& world, const std::string& pngPath, int scale, int frameIndex, int frameCount);

/// After the last frame: true when no screenshot was asked for or it was written; otherwise
/// prints why to stderr and returns false (the program then exits with an error code).
bool screenshotSucceeded(ss::World& world, const std::string& pngPath);

/// The screenshot share's ties to the graphics: the capture is a screenshot of the next
/// drawn frame (refused without a window), the clipboard is SDL's (needs the window's video
/// subsystem), and the log lines go to the world's log.
ss::DesktopShareBridge::Hooks desktopShareHooks(ss::World& world);

}  // namespace app
