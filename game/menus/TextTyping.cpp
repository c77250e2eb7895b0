/*
 * Types a story line by chaining short coroutines, one per character, that share an index and a
 * completion flag. Start picks the text and launches the chain; Update watches the flag and
 * launches the delayed hide. Deactivating the object is the end signal, whether it comes from the
 * delay or from Skip.
 */
#include "game/menus/TextTyping.h"

#include "game/menus/ButtonArgument.h"
#include "game/menus/StoryScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void TextTyping::bind(ss::TypeRegistry& r) {
  using T = TextTyping;
  r.add<T>("TextTyping")
      .field("clip", &T::clipName)
      .field("StoryText", &T::StoryText)
      .field("StoryBoard", &T::StoryBoard)
      .field("audioSource", &T::audioSource)
      .method("Skip", &T::Skip);
}

namespace {
constexpr std::size_t kSceneNamePrefixLength = menus::kStoryScenePrefixLength;  // "story"
}  // namespace

const char* TextTyping::storyTextFor(int number) {
  switch (number) {
    case 1:
      return "Cop: Where is MR. RB \nPrisoner: He is in the city club, catch him if u can.";
    case 2:
      return "Cop: Mr. RB finally you are busted.";
    case 6:
      return "Cop: Your brother is involved in drug dealing? \nRB: yes.\nCop: where he is?\n"
             "RB: you can find him on country side sea port.\n";
    case 9:
      return "Mr. RB's brother is arrested";
    case 16:
      return "Cop: Who is involved in explosives smuggling.\nRB: Dr. jay\nCOP: where we can find him\n"
             "RB: Main city buliding";
    case 17:
      return "Explosives smuggling accused person is arrested";
    default:
      return nullptr;
  }
}

void TextTyping::Awake() { clip = ss::LoadAudioClip(world(), clipName); }

void TextTyping::Start() {
  const std::string& scene = world().scenes().activeSceneName();
  // "story6" read from offset 5 gives 6. A number missing from the table leaves the configured
  // text in place, as does a name with no number.
  if (const std::optional<int> number = menus::numberAfter(scene, kSceneNamePrefixLength)) {
    if (const char* table = storyTextFor(*number)) StoryText = table;
  } else {
    log().warning("TextTyping: the scene name \"" + scene + "\" carries no number; typing the configured text");
  }
  StartMissionMessage(kSecondsPerCharacter, StoryText);
}

void TextTyping::Update() {
  // The flag lets the delay start once; without it each frame of the wait would start another
  // coroutine.
  if (isMissionTyping && !hideStarted_) {
    hideStarted_ = true;
    StartCoroutine(HideAfterDelay());
  }
}

void TextTyping::StartMissionMessage(float showtime, const std::string& str) {
  // Ends any earlier typing chain or pending hide, so two chains cannot advance the same index.
  StopAllCoroutines();
  hideStarted_ = false;
  if (ss::Text* board = StoryBoard.get()) board->gameObject().setActive(true);
  isMissionTyping = false;
  StartCoroutine(TypeText(showtime, str));
}

// Takes the text by value because the coroutine outlives the call that started it, and a reference
// could dangle across the wait.
ss::Routine TextTyping::TypeText(float showtime, std::string str) {
  if (isMissionTyping) co_return;
  co_await ss::WaitForSeconds{showtime};
  if (ss::AudioSource* source = audioSource.get()) source->PlayOneShot(clip);
  // The text given bounds the typing; a StoryText shorter than it ends it too.
  const auto index = static_cast<std::size_t>(l);
  // With three characters in both strings, steps one to three append and the fourth only sets the
  // flag. The index is checked against both strings since characters come from StoryText.
  if (l < 0 || index >= str.size() || index >= StoryText.size()) {
    isMissionTyping = true;
  } else {
    if (ss::Text* board = StoryBoard.get()) board->text += StoryText[index];
    ++l;
  }
  // Queues the next step even after completion; that last one returns at its first line and ends
  // the chain.
  StartCoroutine(TypeText(showtime, std::move(str)));
}

ss::Routine TextTyping::HideAfterDelay() {
  co_await ss::WaitForSeconds{kHideDelaySeconds};
  gameObject().setActive(false);
}

void TextTyping::Skip() { gameObject().setActive(false); }
