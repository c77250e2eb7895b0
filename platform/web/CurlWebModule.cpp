// The one symbol the web module shows (see DeferredWebClient.h).

#include "platform/web/CurlWebClient.h"
#include "platform/web/DeferredWebClient.h"

extern "C" __attribute__((visibility("default"))) ss::web::DownloadRunner* steelshiftOpenWebClient(
    const ss::web::WebTimeouts* timeouts, int parallelDownloads) {
  return new ss::web::CurlWebClient(*timeouts, parallelDownloads);
}
