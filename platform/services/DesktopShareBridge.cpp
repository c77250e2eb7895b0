/*
 * Carries a screenshot or share page to the desktop and falls back to a notice with the path or
 * address on the clipboard. A share first asks for the capture, then startChooser checks that the
 * picture exists and passes it to the opener, whose answer arrives through a callback. A failure
 * the player should know about ends in show(), and update() later hides the notice.
 */
#include "platform/services/DesktopShareBridge.h"

#include <system_error>

#include "platform/services/UrlOpener.h"

namespace ss {

// A missing capture is only logged here. Since the old file is gone, startChooser finds no picture
// and tells the player.
void DesktopShareBridge::captureScreenshot(const std::filesystem::path& file, int superSize) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  if (!hooks_.capture || !hooks_.capture(file, superSize)) log("screenshot share: nothing draws frames, so no picture");
}

void DesktopShareBridge::startChooser(const ShareIntent& intent) {
  const std::string prefix = "file://";
  const std::filesystem::path file =
      intent.streamUri.rfind(prefix, 0) == 0 ? intent.streamUri.substr(prefix.size()) : intent.streamUri;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    log("screenshot share: no picture at " + file.string());
    show("Screenshot not saved", "The screen could not be captured, so there is nothing to share.");
    return;
  }
  // The callback can run inside this call, when the opener refuses or cannot start, or later from
  // its poll(), so this bridge must still exist then.
  opener_.openFileReporting(file, [this, file](bool handedOver) {
    if (handedOver) {
      log("screenshot share: handed to the desktop: " + file.string());
      return;
    }
    const bool copied = copyToClipboard(file.string());
    log("screenshot share: no application took the picture; " +
        std::string(copied ? "its path is on the clipboard: " : "it is saved at ") + file.string());
    show("Screenshot saved", file.string() + (copied ? "\nThe path is on the clipboard: paste it to share the picture."
                                                     : "\nAttach this file to share the picture."));
  });
}

void DesktopShareBridge::sharePageNotOpened(const std::string& url) {
  const bool copied = copyToClipboard(url);
  show("Share page not opened", std::string("No browser could open the share page.\n") +
                                    (copied ? "Its address is on the clipboard: paste it into a browser to share."
                                            : "Install a web browser to share the game."));
}

void DesktopShareBridge::update(float realDeltaSeconds) {
  if (!notice_.visible) return;
  notice_.shownFor += realDeltaSeconds;
  if (notice_.shownFor >= kNoticeSeconds) notice_.visible = false;
}

// Replaces any notice still up and starts its time again from zero.
void DesktopShareBridge::show(std::string title, std::string body) {
  notice_ = Notice{true, std::move(title), std::move(body), 0.0f};
}

}  // namespace ss
