// Whether the device has a network: any interface but loopback up, running and addressed.

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/web/WebClient.h"

namespace ss::web {

bool anyNetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
      continue;
    reachable = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace ss::web
