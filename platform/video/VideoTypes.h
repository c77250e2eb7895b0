#pragma once
// Registers the video components by name for scene files.

#include "platform/core/TypeRegistry.h"
#include "platform/video/VideoScreen.h"

namespace ss {

inline void registerVideoTypes(TypeRegistry& r) {
  r.add<VideoScreen>("VideoScreen")
      .field("file", &VideoScreen::file)
      .field("nextScene", &VideoScreen::nextScene)
      .field("nextSceneIndex", &VideoScreen::nextSceneIndex);
}

}  // namespace ss
