#include "game/promo/PromoFeed.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/UiComponents.h"

namespace promo {

bool slotFilled(const DisplayImageSlots& slots, std::size_t i) { return i < slots.size() && slots[i] != nullptr; }

void fillSlot(DisplayImageSlots& slots, std::size_t i, DisplayImageSlot image) {
  if (slots.size() <= i) slots.resize(i + 1);
  slots[i] = std::move(image);
}

int filledSlots(const DisplayImageSlots& slots) {
  int n = 0;
  for (const auto& s : slots) n += s != nullptr;
  return n;
}

std::string entryText(const nlohmann::json& entry, const std::string& key) {
  if (!entry.is_object() || !entry.contains(key)) throw std::runtime_error("feed entry has no \"" + key + "\"");
  const auto& value = entry[key];
  return value.is_string() ? value.get<std::string>() : value.dump();
}

const nlohmann::json& feedList(const nlohmann::json& feed, const std::string& key) {
  if (!feed.is_object() || !feed.contains(key) || !feed[key].is_array())
    throw std::runtime_error("feed has no list \"" + key + "\"");
  return feed[key];
}

std::optional<std::filesystem::path> cachePath(const std::filesystem::path& dataDir, const std::string& filename) {
  std::string name = filename;
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return std::nullopt;
  return dataDir / name;
}

DisplayImageSlot makeDisplayImage(ss::web::Picture picture, std::filesystem::path file) {
  auto image = std::make_shared<DisplayImage>();
  image->rect = {0.0f, 0.0f, static_cast<float>(picture.width), static_cast<float>(picture.height)};
  image->pivot = {0.0f, 0.0f};
  image->picture = std::move(picture);
  image->file = std::move(file);
  return image;
}

DisplayImageSlot PictureFetch::begin(const nlohmann::json& entry, ss::web::DownloadHandle& download) {
  download.reset();
  const auto path = cachePath(dataDir_, entryText(entry, "filename"));
  if (path && std::filesystem::exists(*path)) {
    log_.info("Loading from the device" + dataDir_.string());
    std::ifstream in(*path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    ss::web::Picture picture = web_.decodePicture(bytes, error);
    if (!error.empty()) log_.warning("cached picture " + path->string() + " unreadable: " + error);
    std::filesystem::path file = picture.empty() ? std::filesystem::path() : *path;
    return makeDisplayImage(std::move(picture), std::move(file));
  }
  download = web_.downloadPicture(entryText(entry, "image"));
  return nullptr;
}

DisplayImageSlot PictureFetch::finishDownload(const nlohmann::json& entry, const ss::web::Download& download,
                                              const std::string& downloadedLine) {
  log_.info(downloadedLine);
  if (!download.error().empty()) log_.warning("picture " + download.url() + " not downloaded: " + download.error());
  const auto path = cachePath(dataDir_, entryText(entry, "filename"));
  std::filesystem::path file;
  if (path && !download.picture().empty()) {
    std::string error;
    if (web_.writeJpeg(download.picture(), *path, 75, error)) file = *path;
    else log_.warning(error);
  }
  return makeDisplayImage(download.picture(), file);
}

void autoScrollStep(ss::Scrollbar& bar, float step) {
  if (static_cast<double>(bar.value()) < 0.99) bar.setValue(bar.value() + step);
  else bar.setValue(0.0f);
}

void showOnButton(ss::GameObject& button, const DisplayImageSlot& image, bool clearLabel) {
  if (auto* picture = button.getComponent<ss::Image>(); picture && image) picture->sprite = image->file.string();
  if (clearLabel)
    if (auto* label = button.getComponentInChildren<ss::Text>(true)) label->text.clear();
}

void addLinkHandler(ss::GameObject& button, ss::GameObject& handler, const std::string& component,
                    const std::string& method, const std::string& link) {
  auto* press = button.getComponent<ss::Button>();
  if (!press) return;
  ss::UiBinding binding;
  binding.target = &handler;
  binding.component = component;
  binding.method = method;
  binding.argument = link;
  press->onClick.push_back(std::move(binding));
}

}  // namespace promo
