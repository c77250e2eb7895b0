/*
 * Plays the story as a loop between a per-frame poll and a timer coroutine. Update looks at
 * imageCount and audioCount, shows the matching page and line, and when nextSound is set starts
 * the clip and LineTimer. LineTimer sleeps for the clip's length, then advances the counters and
 * sets nextSound again, which hands control back to Update. Awake has to load the clips first,
 * because their number per page decides when a page or the whole story is over.
 */
#include "game/menus/MissionStory.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

// The scene keys audioClip1 to audioClip4 fill the name lists, not the clip vectors of the same
// name, which Awake fills.
void MissionStory::bind(ss::TypeRegistry& r) {
  using S = MissionStory;
  r.add<S>("MissionStory")
      .field("Images", &S::Images)
      .field("audioClip1", &S::audioClip1Names)
      .field("audioClip2", &S::audioClip2Names)
      .field("audioClip3", &S::audioClip3Names)
      .field("audioClip4", &S::audioClip4Names)
      .field("text1", &S::text1)
      .field("text2", &S::text2)
      .field("text3", &S::text3)
      .field("text4", &S::text4)
      .field("MainCamera", &S::MainCamera)
      .method("SkipBtn", &S::SkipBtn);
}

namespace {

// Pushes one entry per name, so clip i still belongs to name i and to text object i.
std::vector<ss::audio::ClipPtr> loadClips(ss::World& world, const std::vector<std::string>& names) {
  std::vector<ss::audio::ClipPtr> clips;
  clips.reserve(names.size());
  for (const std::string& name : names) clips.push_back(ss::LoadAudioClip(world, name));
  return clips;
}

void setActive(const ss::Ref<ss::GameObject>& object, bool active) {
  if (ss::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

void MissionStory::Awake() {
  audioClip1 = loadClips(world(), audioClip1Names);
  audioClip2 = loadClips(world(), audioClip2Names);
  audioClip3 = loadClips(world(), audioClip3Names);
  audioClip4 = loadClips(world(), audioClip4Names);
}

void MissionStory::Start() {
  world().setTimeScale(1.0f);
  imageCount = 0;
  audioCount = 0;
  nextSound = true;
  source_.reset(gameObject().getComponent<ss::AudioSource>());
}

const std::vector<ss::audio::ClipPtr>& MissionStory::clipsOf(int page) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<ss::audio::ClipPtr> none;
  switch (page) {
    case 0:
      return audioClip1;
    case 1:
      return audioClip2;
    case 2:
      return audioClip3;
    case 3:
      return audioClip4;
    default:
      return none;  // pages beyond the fourth have no lines of their own
  }
}

const std::vector<ss::Ref<ss::GameObject>>& MissionStory::textsOf(int page) const {
  static const std::vector<ss::Ref<ss::GameObject>> none;
  switch (page) {
    case 0:
      return text1;
    case 1:
      return text2;
    case 2:
      return text3;
    case 3:
      return text4;
    default:
      return none;
  }
}

void MissionStory::Update() {
  const int pages = static_cast<int>(Images.size());
  const int clipsOnPage = static_cast<int>(clipsOf(imageCount).size());
  // LineTimer leaves audioCount at the clip count only on the last page: with 3 pages and 4 clips
  // on the last, the story ends at imageCount 2 and audioCount 4.
  if (imageCount + 1 == pages && audioCount == clipsOnPage) {
    SkipBtn();
    log().info("Complete");
    return;
  }
  log().info("AudioCount" + std::to_string(audioCount));
  log().info("Image Count" + std::to_string(imageCount));

  audioClip = clipsOf(imageCount);
  text = textsOf(imageCount);

  for (int i = 0; i < pages; ++i) setActive(Images[static_cast<std::size_t>(i)], i == imageCount);

  for (int j = 0; j < static_cast<int>(text.size()); ++j) {
    const ss::Ref<ss::GameObject>& line = text[static_cast<std::size_t>(j)];
    if (j != audioCount) {
      setActive(line, false);
      continue;
    }
    // While a clip is running nextSound is false, so the current line is left as it is and its
    // timer is not started a second time.
    if (!nextSound || j >= static_cast<int>(audioClip.size())) continue;
    setActive(line, true);
    nextSound = false;
    const ss::audio::ClipPtr& clip = audioClip[static_cast<std::size_t>(j)];
    if (ss::AudioSource* source = source_.get()) {
      source->setClip(clip);
      source->Play();
    }
    // A null clip gives a wait of 0 seconds, so its line is passed over instead of holding up the
    // story.
    StartCoroutine(LineTimer(clip ? static_cast<float>(clip->lengthSeconds) : 0.0f));
  }
}

ss::Routine MissionStory::LineTimer(float seconds) {
  if (audioCount >= 0 && audioCount < static_cast<int>(text.size()))
    setActive(text[static_cast<std::size_t>(audioCount)], true);
  co_await ss::WaitForSeconds{seconds};
  // No wait separates this from the counter changes below, so Update sees the flag and the new
  // position together.
  nextSound = true;
  ++audioCount;
  const bool lastPage = imageCount + 1 >= static_cast<int>(Images.size());
  // With 3 clips, audioCount going from 2 to 3 turns the page and restarts at 0. This is the only
  // place a page turns, so each page before the last needs at least one clip.
  if (audioCount == static_cast<int>(clipsOf(imageCount).size()) && !lastPage) {
    audioCount = 0;
    ++imageCount;
  }
}

void MissionStory::SkipBtn() {
  setActive(MainCamera, true);
  gameObject().setActive(false);
}
