/*
 * Shares a link by opening a web share page in the browser, with no login or network library
 * involved. The link is escaped into the page's address, and the opener's later answer becomes the
 * result given to the caller.
 */
#include <cctype>
#include <cstdio>

#include "platform/services/SocialNetwork.h"
#include "platform/services/UrlOpener.h"

namespace ss {

void DesktopSocialNetwork::init(std::function<void()> onInitComplete, std::function<void(bool)>) {
  initialized_ = true;
  if (onInitComplete) onInitComplete();
}

std::string DesktopSocialNetwork::sharePageFor(const std::string& url) {
  std::string escaped;
  // Unsigned, because std::isalnum is undefined for negative values. Bytes outside the unreserved
  // set become three characters, so "a/b" gives "a%2Fb".
  for (unsigned char c : url) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      escaped += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the closing zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      escaped += hex;
    }
  }
  return "https://www.facebook.com/sharer/sharer.php?u=" + escaped;
}

void DesktopSocialNetwork::shareLink(const ShareLink& link, std::function<void(const ShareResult&)> onResult) {
  // The share counts only once the browser has really taken the page; the opener tells.
  const std::string page = sharePageFor(link.contentUrl);
  opener_.openReporting(page, [this, page, onResult = std::move(onResult)](bool handedOver) {
    ShareResult result;
    if (handedOver) {
      result.rawResult = "{\"opened\": \"browser\"}";
    } else {
      result.error = "the share page could not be opened in the browser";
      // Runs before the caller's result handler.
      if (pageNotOpened_) pageNotOpened_(page);
    }
    if (onResult) onResult(result);
  });
}

void DesktopSocialNetwork::appRequest(const std::string&, std::function<void(const AppRequestResult&)> onResult) {
  if (onResult) onResult(AppRequestResult{"app requests are not available on the desktop", false});
}

}  // namespace ss
