#pragma once
// The typewriter: types a story text into a UI text one character every 0.1 s with a
// click for each step, and hides its own object 1 s after the text is complete. The
// text is chosen by the number written in the scene's name from its sixth character on
// ("story6" is 6) from a fixed table; other numbers keep the configured StoryText.

#include <string>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiComponents.h"

class TextTyping : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Seconds per typed character on the first frame.
  static constexpr float kSecondsPerCharacter = 0.1f;
  /// Seconds between the text's completion and the typewriter hiding.
  static constexpr float kHideDelaySeconds = 1.0f;

  /// The table's text for scene number `number`, or null when the table has none.
  static const char* storyTextFor(int number);

  // --- scene data ---
  /// Typing click, played once per typing step.
  ss::audio::ClipPtr clip;
  /// Resource name of the click (assets/audio/<name>.wav).
  std::string clipName = "story/type";
  /// The text to type; replaced by the table's text when the scene number has one.
  std::string StoryText;
  /// The field the characters are appended to; its object is shown when typing starts.
  ss::Ref<ss::Text> StoryBoard;
  /// The click plays through this audio source.
  ss::Ref<ss::AudioSource> audioSource;

  // --- run time ---
  /// Index of the next character to type.
  int l = 0;
  /// True once the whole text has been typed.
  bool isMissionTyping = false;

  void Awake() override;
  /// Picks the text by the scene's number and starts typing it at 0.1 s a character.
  void Start() override;
  /// Once the text is complete, hides the typewriter 1 s later.
  void Update() override;

  /// Starts typing with `showtime` seconds per character; the length of `str` bounds the
  /// typing, the characters come from StoryText.
  void StartMissionMessage(float showtime, const std::string& str);
  /// Hides the typewriter at once.
  void Skip();

  /// One typing step after `showtime` seconds, then the next.
  ss::Routine TypeText(float showtime, std::string str);
  /// Hides the typewriter after kHideDelaySeconds.
  ss::Routine HideAfterDelay();

 private:
  bool hideStarted_ = false;
};
