#pragma once
// An ad mediation double for tests: records every request with its placement
// index and can be told whether a rewarded video is available and which events
// to raise, and when.

#include <string>
#include <vector>

#include "platform/services/AdMediation.h"

namespace ss {

class RecordingAdMediation : public AdMediation {
 public:
  struct Request {
    std::string kind;  // "start", "showBanner", "hideBanner", "showInterstitial", "loadRewardedVideo",
                       // "isRewardedVideoAvailable", "showRewardedVideo"
    int placement;     // for "start": 1 with consent, 0 without
    bool operator==(const Request&) const = default;
  };

  /// What showRewardedVideo does on its own: nothing (the test raises events), or raise
  /// the shown event, or shown then completed, at once.
  enum class OnShow { Nothing, RaiseShown, RaiseShownThenCompleted };

  void start(bool consent) override { record("start", consent ? 1 : 0); }
  void showBanner(int p) override { record("showBanner", p); }
  void hideBanner(int p) override { record("hideBanner", p); }
  void showInterstitial(int p) override { record("showInterstitial", p); }
  void loadRewardedVideo(int p) override { record("loadRewardedVideo", p); }
  bool isRewardedVideoAvailable(int p) override {
    record("isRewardedVideoAvailable", p);
    return videoAvailable;
  }
  void showRewardedVideo(int p) override {
    record("showRewardedVideo", p);
    if (onShow != OnShow::Nothing) shown_.raise(p);
    if (onShow == OnShow::RaiseShownThenCompleted) completed_.raise(p);
  }

  /// Raises the events as the real service would.
  void raiseShown(int placement) { shown_.raise(placement); }
  void raiseCompleted(int placement) { completed_.raise(placement); }

  /// Requests of one kind, in order.
  std::vector<int> placements(const std::string& kind) const {
    std::vector<int> out;
    for (const auto& r : requests)
      if (r.kind == kind) out.push_back(r.placement);
    return out;
  }
  int count(const std::string& kind) const { return static_cast<int>(placements(kind).size()); }

  bool videoAvailable = false;
  OnShow onShow = OnShow::Nothing;
  std::vector<Request> requests;

 private:
  void record(const char* kind, int placement) { requests.push_back({kind, placement}); }
};

}  // namespace ss
