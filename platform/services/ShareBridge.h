#pragma once
// The screenshot share: capturing the screen to a picture file and handing it to
// the system's share sheet (the Android share chooser on the phone; on the desktop,
// DesktopShareBridge hands the picture to the desktop's application for it).

#include <filesystem>
#include <string>
#include <vector>

namespace ss {

/// A share request for the system's share sheet.
struct ShareIntent {
  std::string action;     // "android.intent.action.SEND"
  std::string streamUri;  // "file://" + the picture's path
  std::string text;       // the message shared with the picture
  std::string mimeType;   // "image/jpeg"
  std::string chooserTitle;
};

class ShareBridge {
 public:
  virtual ~ShareBridge() = default;
  /// Captures the next drawn frame into `file` at `superSize` times the screen's resolution.
  virtual void captureScreenshot(const std::filesystem::path& file, int superSize) = 0;
  /// True where there is no share sheet (desktop, editor).
  virtual bool isEditor() const = 0;
  /// Opens the share chooser with `intent`.
  virtual void startChooser(const ShareIntent& intent) = 0;
};

/// Tests: records captures and share requests; `editor` picks the path taken.
class RecordingShareBridge : public ShareBridge {
 public:
  void captureScreenshot(const std::filesystem::path& file, int superSize) override {
    captures.push_back(file);
    captureSuperSize = superSize;
  }
  bool isEditor() const override { return editor; }
  void startChooser(const ShareIntent& intent) override { intents.push_back(intent); }

  bool editor = false;
  std::vector<std::filesystem::path> captures;
  int captureSuperSize = 0;
  std::vector<ShareIntent> intents;
};

}  // namespace ss
