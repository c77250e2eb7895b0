#pragma once
// A voiced picture story of two to four pages. Each page lists its lines: a text
// object shown while the line's voice clip plays. The story moves on line by line at
// the pace of the clips and page by page; after the last line of the last page, or
// when the player presses skip, it shows the scene's main camera object and hides
// itself (which stops its voice and its timers).

#include <string>
#include <vector>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class MissionStory : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The pages; exactly one is shown at a time.
  std::vector<ss::Ref<ss::GameObject>> Images;
  /// Voice clips of the lines of pages 1 to 4, in order (loaded from the clip names below).
  std::vector<ss::audio::ClipPtr> audioClip1, audioClip2, audioClip3, audioClip4;
  /// Resource names of those clips (assets/audio/<name>.wav), as the scene gives them.
  std::vector<std::string> audioClip1Names, audioClip2Names, audioClip3Names, audioClip4Names;
  /// Text objects of the lines of pages 1 to 4, in order; at least one per clip.
  std::vector<ss::Ref<ss::GameObject>> text1, text2, text3, text4;
  /// Hidden in the scene while the story plays; shown when it ends.
  ss::Ref<ss::GameObject> MainCamera;

  // --- run time ---
  /// Index of the current page, from 0.
  int imageCount = 0;
  /// Index of the current line within the page, from 0.
  int audioCount = 0;
  /// True while the current line's clip still has to be started.
  bool nextSound = false;
  /// The clips and text objects of the current page.
  std::vector<ss::audio::ClipPtr> audioClip;
  std::vector<ss::Ref<ss::GameObject>> text;

  /// Loads the voice clips named in the scene.
  void Awake() override;
  /// Time scale 1, first page and line, and the story object's own audio source.
  void Start() override;
  /// End check, then shows the current page and line and starts a line's clip once.
  void Update() override;

  /// Ends the story at once: shows MainCamera and hides the story object.
  void SkipBtn();

  /// Shows the current line, waits `seconds` (its clip's length), then moves to the next
  /// line, and to the next page after a page's last line (not after the last page's).
  ss::Routine LineTimer(float seconds);

 private:
  /// The clips and text objects of page `page` (0..3; none beyond).
  const std::vector<ss::audio::ClipPtr>& clipsOf(int page) const;
  const std::vector<ss::Ref<ss::GameObject>>& textsOf(int page) const;

  ss::Ref<ss::AudioSource> source_;
};
