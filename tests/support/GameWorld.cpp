/*
 * Sets up a complete game world for tests, either on the game's own assets or on a small generated
 * level. For a generated level, the scene is composed as JSON and written with its templates to a
 * temporary folder before the world is opened on that folder. The constructor then registers the
 * component types, hands the world its services and loads the build list, in that order. The world
 * owns the services, while plain pointers kept here let tests read what was recorded. After that,
 * tests drive the game through step, click and pressBack.
 */
#include "tests/support/GameWorld.h"

#include <fstream>

#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/state/Scenes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/StoreLog.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace ss::testing {

namespace {

using nlohmann::json;

// References are slash-separated paths from a root object, such as "Canvas/HUD/TimeBar". They are
// plain text here, so renaming an object means changing each reference to it as well.
json pathRef(const std::string& path) { return json{{"ref", path}}; }

// Components and children are written even when empty. Callers pass json::array explicitly because
// nlohmann turns a bare brace list of pairs that start with a string into an object.
json object(const std::string& name, json components = json::array(), json children = json::array()) {
  return json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// Works on its own copy, so the object passed in by the caller stays as it was.
json hidden(json o) {
  o["active"] = false;
  return o;
}

json text(const std::string& name, const std::string& value = "") {
  return object(name, json::array({{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", value}}}));
}

/// A button bound to `method` of `component` on the object at `target`, with an optional argument.
json button(const std::string& name, const std::string& target, const std::string& component, const std::string& method,
            json arg = nullptr) {
  json binding = {{"target", pathRef(target)}, {"component", component}, {"method", method}};
  // Without an argument the key is left out altogether instead of being written as null.
  if (!arg.is_null()) binding["arg"] = std::move(arg);
  return object(name, json::array({{{"type", "RectTransform"}},
                                   {{"type", "Image"}},
                                   {{"type", "Button"}, {"onClick", json::array({binding})}}}));
}

// The target is MainCamera because levelScene puts the GameSetup component on that object.
json setupButton(const std::string& name, const std::string& method, json arg = nullptr) {
  return button(name, "MainCamera", "GameSetup", method, std::move(arg));
}

json panel(const std::string& name, json children, json extraComponents = json::array()) {
  json components = json::array({{{"type", "RectTransform"}}, {{"type", "Image"}}});
  // Extra components follow the two standard ones. NextLevelPanel uses this to carry the component
  // that its own button calls.
  for (auto& c : extraComponents) components.push_back(c);
  return hidden(object(name, components, std::move(children)));
}

/// A patrol loop or path: a parent whose children are the points.
json path(const std::string& name, const std::vector<glm::vec3>& points) {
  json children = json::array();
  // Points are named in order: Car0Path with two points gets P0 at (0, 0, 80) and P1 at (60, 0,
  // 80).
  for (std::size_t i = 0; i < points.size(); ++i) {
    json p = object("P" + std::to_string(i));
    p["position"] = {points[i].x, points[i].y, points[i].z};
    children.push_back(p);
  }
  return object(name, json::array(), children);
}

void writeFile(const std::filesystem::path& file, const json& content) {
  std::filesystem::create_directories(file.parent_path());
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // when the function returns.
  std::ofstream(file) << content.dump(2);
}

}  // namespace

// Builds only data: no object exists yet, so references may name objects that are added further
// down. What must hold is that each path matches the names used for the camera, the player and the
// canvas below.
json GameWorld::levelScene(const LevelFixture& fixture) {
  json objects = json::array();
  json spawnRefs = json::array();
  json enemyRefs = json::array();

  // The paths under "Canvas/" have to agree with the nesting of the panels built at the end of
  // this method; TimeText, for example, sits inside TimeBar, not directly in HUD.
  json setup = {{"type", "GameSetup"},
                {"player", pathRef("Player")},
                {"maxTime", fixture.maxTime},
                {"isTimeCount", fixture.isTimeCount},
                {"timeBar", pathRef("Canvas/HUD/TimeBar")},
                {"timeText", pathRef("Canvas/HUD/TimeBar/TimeText")},
                {"targetText", pathRef("Canvas/HUD/TargetText")},
                {"cashText", pathRef("Canvas/HUD/CashText")},
                {"levelNoText", pathRef("Canvas/MissionStatement/LevelNo")},
                {"missionStatement", pathRef("Canvas/MissionStatement/Statement")},
                {"missionStatementDialogue", pathRef("Canvas/MissionStatement")},
                {"howToPlay", pathRef("Canvas/HowToPlay")},
                {"swipeSprite", pathRef("Canvas/SwipeHint")},
                {"GamePlayObjects", json::array({pathRef("Canvas/HUD")})},
                {"robotControls", pathRef("Canvas/RobotControls")},
                {"bikeControls", pathRef("Canvas/BikeControls")},
                {"pauseButton", pathRef("Canvas/HUD/PauseButton")},
                {"pauseDialogue", pathRef("Canvas/PauseDialog")},
                {"successDialogue", pathRef("Canvas/SuccessDialog")},
                {"timeUpDialogue", pathRef("Canvas/TimeUpDialog")},
                {"gameOverDialogue", pathRef("Canvas/GameOverDialog")},
                {"crashDialogue", pathRef("Canvas/CrashDialog")},
                {"NextLevelRewardedPanel", pathRef("Canvas/NextLevelPanel")},
                {"rewardedCash", 0}};
  // The names must match those made in the loops below. A count of zero leaves an empty array
  // under the key, not a missing one.
  for (int i = 0; i < fixture.spawnPoints; ++i) spawnRefs.push_back(pathRef("Spawn" + std::to_string(i)));
  for (int i = 0; i < fixture.enemyRobots; ++i) enemyRefs.push_back(pathRef("Enemy" + std::to_string(i)));
  setup["PlayerSpawnPoints"] = spawnRefs;
  setup["enemyRobots"] = enemyRefs;

  // The setup is copied into the camera here, so its lists of spawn points and enemies have to be
  // filled in before this line.
  json camera = object("MainCamera", json::array({setup,
                                                  {{"type", "GamePlay"}, {"maxTarget", fixture.sceneMaxTarget}},
                                                  {{"type", "AudioSource"}, {"loop", true}}}));
  camera["tag"] = "MainCamera";
  objects.push_back(camera);

  json player = object("Player",
                       json::array({{{"type", "HealthManager"},
                                     {"behaviour", 0},
                                     {"healthProgress", pathRef("Canvas/HUD/HealthBar")},
                                     {"smokeParticles", pathRef("Player/Smoke")}},
                                    {{"type", "Animator"}},
                                    {{"type", "Rigidbody"}, {"isKinematic", true}},
                                    {{"type", "CapsuleCollider"}, {"radius", 0.5}, {"height", 2.5}}}),
                       json::array({object("Smoke", json::array({{{"type", "ParticleSystem"}}}))}));
  player["tag"] = "Player";
  // Spawn points have x of 0 or more and z of 10, so this place differs from all of them and a
  // test can tell whether the player was moved to one.
  player["position"] = {-50, 0, -50};
  objects.push_back(player);

  for (int i = 0; i < fixture.spawnPoints; ++i) {
    json spawn = object("Spawn" + std::to_string(i));
    // Position and turn both depend on the index: Spawn2 lies at (40, 0, 10) with a y rotation of
    // 60. A test can therefore recognise which point was used.
    spawn["position"] = {20.0 * i, 0.0, 10.0};
    spawn["rotation"] = {0.0, 30.0 * i, 0.0};
    objects.push_back(spawn);
  }

  for (int i = 0; i < fixture.enemyRobots; ++i) {
    const std::string name = "Enemy" + std::to_string(i);
    const float x = 20.0f * static_cast<float>(i);
    // Each enemy gets its own path, shifted by 20 along x. Enemy1Path runs through (20, 0, 40),
    // (30, 0, 40) and (30, 0, 50).
    objects.push_back(path(name + "Path", {{x, 0, 40}, {x + 10, 0, 40}, {x + 10, 0, 50}}));
    // Enemies start inactive, and GameSetup holds references to them in enemyRobots. Their
    // behaviour value is 1 where the player has 0.
    json enemy = hidden(object(name,
                               json::array({{{"type", "HealthManager"}, {"behaviour", 1}},
                                            {{"type", "EnemyAI"}},
                                            {{"type", "NavMeshAgent"}},
                                            {{"type", "NavMeshMovement"}, {"MovingPoints", pathRef(name + "Path")}},
                                            {{"type", "Animation"}, {"clips", "enemy.clips.json"}},
                                            {{"type", "MiniMapMarker"}},
                                            {{"type", "Rigidbody"}, {"isKinematic", true}},
                                            {{"type", "CapsuleCollider"}}}),
                               json::array({object("ReferenceMovingPoint")})));
    enemy["tag"] = "EnemyRobot";
    // The same place as the first point of its path, so the enemy starts on its route.
    enemy["position"] = {x, 0, 40};
    objects.push_back(enemy);
  }

  objects.push_back(path("Car0Path", {{0, 0, 80}, {60, 0, 80}}));
  // There is one car whatever the fixture says, and unlike the enemies it starts active. Its two
  // template paths must match files that writeFixtureAssets creates.
  json car = object("Car0",
                    json::array({{{"type", "CarDestruction"},
                                  {"Fire", {{"template", "templates/fire.json"}}},
                                  {"Explosion", {{"template", "templates/explosion.json"}}}},
                                 {{"type", "Rigidbody"}, {"mass", 800}},
                                 {{"type", "BoxCollider"}, {"size", {2, 1.5, 4}}},
                                 {{"type", "NavMeshAgent"}, {"speed", 8}},
                                 {{"type", "NavMeshMovement"}, {"MovingPoints", pathRef("Car0Path")}}}),
                    json::array({object("ReferenceMovingPoint")}));
  car["tag"] = "EnemyCar";
  car["position"] = {0, 0, 80};
  objects.push_back(car);

  // Made with panel, so the HUD starts inactive; GameSetup refers to it in GamePlayObjects.
  json hud = panel(
      "HUD",
      json::array(
          {object("TimeBar", json::array({{{"type", "RectTransform"}}}), json::array({text("TimeText")})),
           text("TargetText"), text("CashText"),
           object("HealthBar", json::array({{{"type", "RectTransform"}}, {{"type", "Image"}, {"fillMethod", 1}}})),
           setupButton("PauseButton", "Pause")}));
  // Buttons can be reached by path, for example "Canvas/PauseDialog/Resume". Most call a method of
  // GameSetup on the camera; the Video button of NextLevelPanel instead calls the component on its
  // own panel, which refers back to the camera.
  json canvas = object(
      "Canvas", json::array({{{"type", "Canvas"}}, {{"type", "RectTransform"}}}),
      json::array(
          {hud,
           panel("MissionStatement", json::array({text("LevelNo"), text("Statement"), setupButton("Play", "btn_Play"),
                                                  setupButton("Help", "HowToPlay")})),
           panel("HowToPlay", json::array({setupButton("Close", "CloseHowToPlay")})),
           panel("PauseDialog", json::array({setupButton("Resume", "Resume"), setupButton("Restart", "btn_restart"),
                                             setupButton("Main", "btn_main")})),
           panel("SuccessDialog", json::array({setupButton("Next", "btn_next"), setupButton("Restart", "btn_restart"),
                                               setupButton("Main", "btn_main")})),
           panel("TimeUpDialog", json::array({setupButton("Restart", "btn_restart"), setupButton("Main", "btn_main"),
                                              setupButton("Video", "ShowRewardedVideo")})),
           panel("GameOverDialog", json::array({setupButton("Restart", "btn_restart"), setupButton("Main", "btn_main"),
                                                setupButton("Video", "ShowRewardedVideo")})),
           panel("CrashDialog", json::array({setupButton("Restart", "btn_restart"), setupButton("Main", "btn_main")})),
           panel("NextLevelPanel",
                 json::array({button("Video", "Canvas/NextLevelPanel", "HanddlingRewardedVideos",
                                     "showRewarded_unlock_next_level_"),
                              setupButton("Back", "back_btn_RewardComplete_unlock_next_level")}),
                 json::array({{{"type", "HanddlingRewardedVideos"}, {"gamesetup", pathRef("MainCamera")}}})),
           panel("RobotControls", json::array()), panel("BikeControls", json::array()),
           panel("SwipeHint", json::array())}));
  objects.push_back(canvas);
  return json{{"settings", json::object()}, {"objects", objects}};
}

// With no fixture folder, the world runs directly on the game's asset folder.
GameWorld::GameWorld() : GameWorld(nullptr, STEELSHIFT_TEST_ASSET_DIR) {}

namespace {
/// A fixture asset folder: the game's build list, empty scenes besides "levels",
/// the fixture level and the effect and wreck templates it names.
std::unique_ptr<TempDir> writeFixtureAssets(const LevelFixture& fixture) {
  auto dir = std::make_unique<TempDir>("steelshift-fixture-assets");
  json buildList = json::array();
  for (const char* name : scenes::kBuildOrder) {
    buildList.push_back(name);
    // The names are C strings, so one side is made a std::string to compare text and not pointers.
    // The level scene is left out here because it is written with real content below.
    if (std::string(name) != scenes::Levels)
      writeFile(dir->path() / "scenes" / (std::string(name) + ".json"), json{{"objects", json::array()}});
  }
  writeFile(dir->path() / "scenes" / "build.json", buildList);
  writeFile(dir->path() / "scenes" / "levels.json", GameWorld::levelScene(fixture));
  writeFile(dir->path() / "templates" / "fire.json", object("Fire", json::array({{{"type", "ParticleSystem"}}})));
  writeFile(dir->path() / "templates" / "explosion.json",
            object("Explosion", json::array({{{"type", "ParticleSystem"}, {"burst", 40}}})));
  // The root and Arm have rigid bodies of their own, with masses 60 and 5, while Plate has none,
  // so the wreck offers parts of both kinds.
  writeFile(dir->path() / "templates" / "wreck.json",
            object("Wreck", json::array({{{"type", "Rigidbody"}, {"mass", 60}}}),
                   json::array({object("Arm", json::array({{{"type", "Rigidbody"}, {"mass", 5}}})), object("Plate")})));
  writeFile(dir->path() / "templates" / "debris.json", object("Debris"));
  // The game's promotion templates, feeds and pictures, which the shipped menu scenes name.
  const std::filesystem::path game = STEELSHIFT_TEST_ASSET_DIR;
  for (const auto& entry : std::filesystem::directory_iterator(game / "templates"))
    if (entry.path().filename().string().rfind("promo_", 0) == 0)
      std::filesystem::copy_file(entry.path(), dir->path() / "templates" / entry.path().filename());
  // A missing source folder makes the copy throw, so the constructor fails at once instead of
  // giving a world with incomplete assets.
  std::filesystem::copy(game / "promo", dir->path() / "promo", std::filesystem::copy_options::recursive);
  return dir;
}
}  // namespace

// The empty path is never used, because the fixture folder takes precedence over it.
GameWorld::GameWorld(const LevelFixture& fixture) : GameWorld(writeFixtureAssets(fixture), {}) {}

GameWorld::GameWorld(std::unique_ptr<TempDir> fixtureAssets, const std::filesystem::path& assetDir)
    : fixtureAssets_(std::move(fixtureAssets)) {
  // Static state outlives a world, so it is cleared before the new one is built; otherwise one
  // test could affect the next.
  resetAllStatics();
  // Reads the member, since the constructor's parameter has already been moved from and is null by
  // now.
  test_ = std::make_unique<TestWorld>(fixtureAssets_ ? fixtureAssets_->path() : assetDir);
  install();
  world().scenes().loadBuildList();
  // Frames of up to a second count in full, so tests can walk the level's timelines
  // (2 s game over, 3 s finish, 8 s wreck) in a few exact half-second steps.
  world().time().maximumDeltaTime = 1.0f;
}

// Ends the world while the other members still exist, so the temporary asset folder is removed
// only after the world that uses it. The plain service pointers must not be used after this.
GameWorld::~GameWorld() { test_.reset(); }

void GameWorld::install() {
  World& w = world();
  TypeRegistry& r = w.registry();
  registerPhysicsTypes(r);
  registerNavTypes(r);
  registerAnimTypes(r);
  registerAudioTypes(r);
  registerRenderTypes(r);
  registerUiTypes(r);
  registerGameTypes(r);

  // The preference store and the audio service log through this reference, so the log has to live
  // as long as they do.
  Log& engineLog = w.log();
  auto prefs = PreferenceStore::open(test_->dataDir() / "progress.db", storeLogTo(engineLog));
  // The plain pointer is taken before the move, which leaves the unique_ptr null. The same pattern
  // repeats for each service below.
  prefs_ = prefs.get();
  w.ownService(std::move(prefs));
  auto ads = std::make_unique<RecordingAdMediation>();
  ads_ = ads.get();
  // Handed over as the AdMediation interface that game code works with, while ads_ keeps the
  // recording type so that tests can read it.
  w.ownService<AdMediation>(std::move(ads));
  auto analytics = std::make_unique<RecordingAnalytics>();
  analytics_ = analytics.get();
  w.ownService<Analytics>(std::move(analytics));
  // The audio folder comes from the game's assets even when the world runs on a fixture folder,
  // which has no audio of its own.
  auto audio = std::make_unique<audio::SilentAudio>(std::filesystem::path(STEELSHIFT_TEST_ASSET_DIR) / "audio",
                                                    [&engineLog](const std::string& l) { engineLog.error(l); });
  audio_ = audio.get();
  w.ownService<audio::AudioSystem>(std::move(audio));
  auto input = std::make_unique<input::InputState>();
  input_ = input.get();
  w.ownService(std::move(input));
}

// The time step applies to each frame: step(0.5f, 4) advances two seconds in four frames. With
// zero frames nothing happens, and pending input stays.
void GameWorld::step(float dt, int frames) {
  for (int i = 0; i < frames; ++i) {
    world().step(dt);
    // Input is released after the frame, not before it, so a key pressed between calls is seen by
    // the first frame and is gone in the second.
    input_->releaseAll();
    input_->beginFrame();
  }
}

// Only records the key; the game reacts during the next step.
void GameWorld::pressBack() { input_->pressKey(input::Key::Escape); }

// Calls the button directly, without pointer input or a frame in between, so its handlers do not
// depend on screen positions.
void GameWorld::click(const std::string& path) {
  GameObject* o = find(path);
  Button* b = o ? o->getComponent<Button>() : nullptr;
  if (!b) {
    // Marks the test as failed but does not end it; the return keeps the null button from being
    // used.
    ADD_FAILURE() << "no button at \"" << path << "\"";
    return;
  }
  b->Click();
}

int GameWorld::oneShots(const std::string& name) const {
  int n = 0;
  // The comparison binds tighter than +=, so each exact name match adds 1 and anything else adds
  // 0.
  for (const auto& played : audio_->oneShotsPlayed()) n += played == name;
  return n;
}

}  // namespace ss::testing
