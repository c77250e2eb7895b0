#pragma once
// The desktop's screenshot share. The capture is the renderer's (a PNG of the next
// drawn frame, through the `capture` hook); the "share sheet" is the desktop: the
// picture is handed to its application for pictures through the opener (xdg-open).
// When the desktop cannot take it (no opener, or the opener fails), a notice names the
// file and its path is put on the clipboard, so the player can attach it by hand; a
// share page no browser took gets the same treatment. The notice is drawn and closed
// by DesktopShareOverlay.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/ShareBridge.h"

namespace ss {

class DesktopUrlOpener;

class DesktopShareBridge : public ShareBridge {
 public:
  struct Hooks {
    /// Asks for the next drawn frame to be saved at `file`, `superSize` times the screen's
    /// size; false when nothing draws frames (headless).
    std::function<bool(const std::filesystem::path& file, int superSize)> capture;
    /// Puts `text` on the system clipboard; false when it could not.
    std::function<bool(const std::string& text)> setClipboard;
    /// Diagnostic lines (what was shared, what failed).
    std::function<void(const std::string& line)> log;
  };

  /// A message for the player, shown over the game until closed or timed out.
  struct Notice {
    bool visible = false;
    std::string title;
    std::string body;
    /// Real seconds it has been up.
    float shownFor = 0.0f;
  };

  /// `opener` must outlive this object.
  DesktopShareBridge(DesktopUrlOpener& opener, Hooks hooks) : opener_(opener), hooks_(std::move(hooks)) {}

  /// Removes an earlier `file` (so a failed capture is not mistaken for a new one) and asks
  /// for the capture.
  void captureScreenshot(const std::filesystem::path& file, int superSize) override;
  /// The desktop takes the picture in place of a share sheet.
  bool isEditor() const override { return false; }
  /// Hands the picture named by `intent.streamUri` ("file://" + path) to the desktop; when
  /// it cannot, shows the notice naming the file and copies the path to the clipboard.
  void startChooser(const ShareIntent& intent) override;

  /// Tells the player that no browser took the share page at `url`: a notice, and the
  /// address on the clipboard so it can be pasted into a browser by hand.
  void sharePageNotOpened(const std::string& url);

  const Notice& notice() const { return notice_; }
  /// Advances the notice by real time; it closes after `kNoticeSeconds`.
  void update(float realDeltaSeconds);
  void closeNotice() { notice_.visible = false; }

  static constexpr float kNoticeSeconds = 12.0f;

 private:
  void show(std::string title, std::string body);
  bool copyToClipboard(const std::string& text) const { return hooks_.setClipboard && hooks_.setClipboard(text); }
  void log(const std::string& line) const {
    if (hooks_.log) hooks_.log(line);
  }

  DesktopUrlOpener& opener_;
  Hooks hooks_;
  Notice notice_;
};

}  // namespace ss
