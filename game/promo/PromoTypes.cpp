/*
 * Fills a type registry with the promotion and sharing components, so that scene data and callers
 * can reach them by text instead of by C++ symbol. Each add call ties a type to its name, and the
 * chained field and method calls tie further names to member pointers. The strings are therefore
 * the contract: a C++ member can be renamed freely as long as its string stays the same.
 */
#include "game/promo/PromoTypes.h"

#include "game/promo/FacebookScript.h"
#include "game/promo/JSON_D.h"
#include "game/promo/NativeShareScript.h"
#include "game/promo/PromoRowLayout.h"
#include "game/promo/TidecallStart.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/promo/LocalInterstitialCall.h"
#include "game/promo/imageContainer.h"
#include "game/promo/imageScroller.h"
#include "platform/core/TypeRegistry.h"

void registerPromoTypes(ss::TypeRegistry& r) {
  // The scene references and both feed sources are exposed as fields, while the methods are the
  // entry points reachable by name. The addLinkHandler function in PromoFeed.h also takes its
  // component and method as strings, so a name passed there has to match one registered for that
  // type.
  r.add<JSON_D>("JSON_D")
      .field("url", &JSON_D::url)
      .field("bundledFeed", &JSON_D::bundledFeed)
      .field("parent", &JSON_D::parent)
      .field("prefabButton", &JSON_D::prefabButton)
      .field("horizontalScrollbar", &JSON_D::horizontalScrollbar)
      .field("ourInterstitialAd", &JSON_D::ourInterstitialAd)
      .method("ShowAdIcons", &JSON_D::ShowAdIcons)
      .method("action", &JSON_D::action)
      .method("scroll", &JSON_D::scroll)
      .method("OnCross", &JSON_D::OnCross);
  r.add<imageScroller>("imageScroller")
      .field("content", &imageScroller::content)
      .field("horizontalScrollbar", &imageScroller::horizontalScrollbar);
  // Neither holder lists fields here; the statics of both are exposed by their own bind functions
  // in imageContainer.cpp.
  r.add<imageContainer>("imageContainer");
  r.add<imageContainerExit>("imageContainerExit");
  r.add<JSON_Interstitials>("JSON_Interstitials")
      .field("url", &JSON_Interstitials::url)
      .field("urlExit", &JSON_Interstitials::urlExit)
      .field("bundledFeed", &JSON_Interstitials::bundledFeed)
      .field("bundledExitFeed", &JSON_Interstitials::bundledExitFeed)
      .field("parentInterstitial", &JSON_Interstitials::parentInterstitial)
      .field("prefabInterstitialButton", &JSON_Interstitials::prefabInterstitialButton)
      .field("ExitPanelBtns", &JSON_Interstitials::ExitPanelBtns)
      .field("horizontalScrollbar2", &JSON_Interstitials::horizontalScrollbar2)
      .method("action", &JSON_Interstitials::action)
      .method("onCross", &JSON_Interstitials::onCross);
  // Two names differ from their members: "CallAd" runs ShowInterstitialPanel and "CallExitAd" runs
  // ShowExitPanel. Callers by name must use the quoted form.
  r.add<LocalInterstitialCall>("LocalInterstitialCall")
      .method("CallAd", &LocalInterstitialCall::ShowInterstitialPanel)
      .method("CallExitAd", &LocalInterstitialCall::ShowExitPanel)
      .method("yes_btn", &LocalInterstitialCall::yes_btn)
      .method("no_btn", &LocalInterstitialCall::no_btn)
      .method("CloseInterstitial", &LocalInterstitialCall::CloseInterstitial);
  r.add<OnInterstitialCalled>("OnInterstitialCalled");
  r.add<FacebookScript>("FacebookScript")
      .method("Share", &FacebookScript::Share)
      .method("LogIn", &FacebookScript::LogIn)
      .method("LogOut", &FacebookScript::LogOut)
      .method("Request", &FacebookScript::Request);
  r.add<FacebookDemo>("FacebookDemo")
      .method("OnShareButtonClicked", &FacebookDemo::OnShareButtonClicked)
      .method("OnRequestButtonClicked", &FacebookDemo::OnRequestButtonClicked)
      .method("OnLoginButtonClicked", &FacebookDemo::OnLoginButtonClicked);
  r.add<facebooksharing>("facebooksharing");
  r.add<NativeShareScript>("NativeShareScript")
      .field("CanvasShareObj", &NativeShareScript::CanvasShareObj)
      .method("ShareBtnPress", &NativeShareScript::ShareBtnPress)
      .method("ShareScreenshot", &NativeShareScript::ShareScreenshot)
      .method("OnApplicationFocus", &NativeShareScript::OnApplicationFocus)
      .method("OnActionReceived", &NativeShareScript::OnActionReceived);
  r.add<TidecallStart>("TidecallStart");
  // PromoRowLayout::bind registers the same two fields, so a field added to the layout has to be
  // added in both places to be available whichever one is used.
  r.add<PromoRowLayout>("PromoRowLayout")
      .field("padding", &PromoRowLayout::padding)
      .field("spacing", &PromoRowLayout::spacing);
}
