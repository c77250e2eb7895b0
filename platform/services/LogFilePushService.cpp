/*
 * Logs each push start-up call as one line, opening the file in append mode and closing it again
 * for each write.
 */
#include <fstream>

#include "platform/services/PushService.h"

namespace ss {

void LogFilePushService::write(const std::string& line) {
  std::ofstream out(file_, std::ios::app);
  out << line << '\n';
}

void LogFilePushService::startInit(const std::string& appId, const std::string& senderProjectNumber) {
  write("push start " + appId + (senderProjectNumber.empty() ? "" : " sender " + senderProjectNumber));
}

void LogFilePushService::setNotificationOpenedHandler(std::function<void(const PushOpenedResult&)> handler) {
  opened_ = std::move(handler);
  write("push opened handler set");
}

void LogFilePushService::endInit() { write("push started"); }

void LogFilePushService::setInFocusDisplaying(PushInFocusDisplay display) {
  // The mode is logged as its number, so InAppAlert gives "push in-focus display 1".
  write("push in-focus display " + std::to_string(static_cast<int>(display)));
}

}  // namespace ss
