// Looks up the rows' icons in batches away from the window's thread and shows each answer: the
// rows on screen first, then any row scrolled into view; pictures become photo images here.
#include "ui/row_icons.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tk/numbers.h"
#include "tk/photo.h"

namespace tessarin {

// One row's answer: what its item shows, and the pictures read for it (empty where the window
// had the photo already or the picture could not be read).
struct RowIcons::Found {
  int row = -1;  // -1: the detail panel's item
  LaunchItem item;
  platform::IconSource source;
  platform::IconPicture picture;
};

IconFinder system_icon_finder() {
  return {platform::find_item_icon, platform::read_item_icon};
}

int row_icon_size(double scale) {
  // 16 at 100 %, 20 at 125 %, 24 at 150 %, 32 at 200 %: a multiple of 4 nearest 16 x scale.
  return std::max(16, static_cast<int>(std::lround(16 * scale / 4)) * 4);
}

int detail_icon_size(double scale) {
  return 2 * row_icon_size(scale);
}

namespace {

std::string identity(const LaunchItem& item) {
  return item.type + '\n' + item.path;
}

}  // namespace

RowIcons::RowIcons(tk::Interp& interp, tk::OffThreadCalls& calls, IconFinder finder,
                   std::string list, std::string detail, double scale,
                   std::function<const std::vector<LaunchItem>&()> items)
    : interp_(interp),
      calls_(calls),
      finder_(std::move(finder)),
      list_(std::move(list)),
      detail_(std::move(detail)),
      row_size_(row_icon_size(scale)),
      detail_size_(detail_icon_size(scale)),
      items_(std::move(items)),
      start_timer_(interp,
                   [this] {
                     mapped_ = true;
                     _show_detail_image();
                     _schedule();
                   }),
      alive_(std::make_shared<bool>(true)) {
  interp_.create_command("::tessarin::look_up_icons", [this](const auto&) {
    scheduled_ = false;
    _look_up();
    return std::string();
  });
}

RowIcons::~RowIcons() {
  *alive_ = false;
  interp_.eval_fixed("after cancel ::tessarin::look_up_icons");
  interp_.eval_fixed("rename ::tessarin::look_up_icons {}");
}

std::string RowIcons::image_for(const LaunchItem& item) {
  if (!mapped_) return {};
  const auto known = last_source_.find(identity(item));
  if (known != last_source_.end()) {
    const std::string image = _image_of(item, known->second, row_size_, nullptr);
    if (!image.empty()) return image;
  }
  return _generic(item, row_size_, false);
}

void RowIcons::rows_changed() {
  ++generation_;
  asked_.assign(items_().size(), 0);
  detail_asked_ = false;
  _schedule();
}

void RowIcons::view_changed() {
  _schedule();
}

void RowIcons::show_detail(std::optional<int> row) {
  if (row && (*row < 0 || *row >= static_cast<int>(items_().size()))) row.reset();
  if (row != detail_row_) detail_asked_ = false;
  detail_row_ = row;
  _show_detail_image();
  if (row && !detail_asked_) _schedule();
}

void RowIcons::list_mapped() {
  if (!mapped_) start_timer_.start(kStartDelayMs);
}

void RowIcons::_schedule() {
  if (!mapped_ || scheduled_ || in_flight_) return;
  scheduled_ = true;
  interp_.eval_fixed("after idle ::tessarin::look_up_icons");
}

// The rows on screen, from the list's view: the fractions of the rows from the first shown to
// the end of the last; before the list is shown, as many rows as it asks room for.
void RowIcons::_look_up() {
  const std::vector<LaunchItem>& items = items_();
  const int count = static_cast<int>(std::min(items.size(), asked_.size()));
  int first = 0;
  int last = -1;
  if (count > 0) {
    const auto view = interp_.split_list(interp_.call({list_, "yview"}).str());
    const bool viewable = interp_.call({"winfo", "viewable", list_}).str() == "1";
    if (viewable && view && view->size() == 2) {
      first = static_cast<int>(std::floor(tk::to_double(view->at(0)) * count));
      last = static_cast<int>(std::ceil(tk::to_double(view->at(1)) * count)) - 1;
    } else {
      last = tk::to_int(interp_.call({list_, "cget", "-height"}).str()) - 1;
    }
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
  }
  std::vector<Found> wanted;
  for (int row = first; row <= last && count > 0; ++row) {
    if (asked_[row]) continue;
    asked_[row] = 1;
    // Until its answer, the row shows the icon it was last seen with, else its type's.
    if (interp_.call({list_, "item", std::to_string(row), "-image"}).str().empty()) {
      interp_.call({list_, "item", std::to_string(row), "-image", image_for(items[row])});
    }
    wanted.push_back({row, items[row], {}, {}});
  }
  if (detail_row_ && !detail_asked_ && *detail_row_ < static_cast<int>(items.size())) {
    detail_asked_ = true;
    wanted.push_back({-1, items[*detail_row_], {}, {}});
  }
  if (wanted.empty()) return;
  // Which pictures the window has already, so that they are not read again.
  std::vector<PhotoKey> have;
  for (const auto& [key, photo] : photos_) have.push_back(key);
  auto batch = std::make_shared<std::vector<Found>>(std::move(wanted));
  in_flight_ = true;
  calls_.run(
      [batch, have = std::move(have), finder = finder_, row_size = row_size_,
       detail_size = detail_size_] {
        // A picture is read once: rows after the first that show it use the first's photo.
        std::vector<PhotoKey> known = have;
        for (Found& found : *batch) {
          const int size = found.row < 0 ? detail_size : row_size;
          found.source = finder.find(found.item, size);
          if (found.source.key.empty()) continue;
          const PhotoKey key{found.source.key, found.source.stamp, size,
                             found.source.target_missing};
          if (std::find(known.begin(), known.end(), key) != known.end()) continue;
          found.picture = finder.read(found.source, size);
          known.push_back(key);
        }
      },
      [this, alive = alive_, batch, generation = generation_] {
        if (*alive) _answer(generation, std::move(*batch));
      });
}

void RowIcons::_answer(std::uint64_t generation, std::vector<Found> found) {
  in_flight_ = false;
  const bool current = generation == generation_;
  for (const Found& answer : found) {
    const int size = answer.row < 0 ? detail_size_ : row_size_;
    const std::string image = _image_of(answer.item, answer.source, size, &answer.picture);
    // The detail panel's answer serves its item's row too where no row's answer came yet.
    const std::string id = identity(answer.item);
    if (answer.row >= 0 || last_source_.count(id) == 0) last_source_[id] = answer.source;
    if (answer.row < 0) detail_source_[id] = answer.source;
    // Rows made again since the lookup began are looked up again; the photos made here serve.
    if (!current) continue;
    if (answer.row >= 0) {
      interp_.call({list_, "item", std::to_string(answer.row), "-image", image});
    }
  }
  if (!current) {
    // The new rows' lookups were held back by this one.
    _schedule();
    return;
  }
  _show_detail_image();
  _schedule();
}

std::string RowIcons::_generic(const LaunchItem& item, int size, bool grey) {
  const GenericIcon kind = generic_icon_of(item);
  const PhotoKey key{std::string(1, '\0') + std::to_string(static_cast<int>(kind)), 0, size, grey};
  const auto known = photos_.find(key);
  if (known != photos_.end()) return known->second;
  const std::string name = "::tessarin::icon" + std::to_string(next_photo_++);
  tk::Pixels pixels = draw_generic_icon(kind, size);
  tk::put_photo(interp_, name, grey ? greyed(std::move(pixels)) : pixels);
  photos_.emplace(key, name);
  return name;
}

std::string RowIcons::_photo(const PhotoKey& key, const platform::IconPicture* picture) {
  const auto known = photos_.find(key);
  if (known != photos_.end()) return known->second;
  if (picture == nullptr || picture->empty()) return {};
  tk::Pixels pixels;
  if (!picture->argb.empty()) {
    const std::size_t side = static_cast<std::size_t>(picture->size);
    if (picture->size <= 0 || picture->argb.size() != side * side) return {};
    pixels = {picture->size, picture->size, picture->argb};
  } else {
    pixels = tk::read_png(interp_, reinterpret_cast<const unsigned char*>(picture->png.data()),
                          picture->png.size());
    if (pixels.argb.empty()) return {};
    // A theme without the size gives the nearest one it has: fitted to the row, larger ones
    // scaled down, so that every row keeps its height.
    const int size = std::get<2>(key);
    if (pixels.width != size || pixels.height != size) pixels = tk::scale_pixels(pixels, size);
  }
  if (std::get<3>(key)) pixels = greyed(std::move(pixels));
  const std::string name = "::tessarin::icon" + std::to_string(next_photo_++);
  tk::put_photo(interp_, name, pixels);
  photos_.emplace(key, name);
  return name;
}

// The item's own picture where it has one that can be shown, else its type's generic icon
// (greyed too when the target is missing).
std::string RowIcons::_image_of(const LaunchItem& item, const platform::IconSource& source,
                                int size, const platform::IconPicture* picture) {
  if (!source.key.empty()) {
    const std::string photo =
        _photo({source.key, source.stamp, size, source.target_missing}, picture);
    if (!photo.empty()) return photo;
  }
  return _generic(item, size, source.target_missing);
}

void RowIcons::_show_detail_image() {
  if (!mapped_) return;  // as the rows: no image before the list is on the screen
  const std::vector<LaunchItem>& items = items_();
  if (!detail_row_ || *detail_row_ >= static_cast<int>(items.size())) {
    interp_.call({detail_, "configure", "-image", ""});
    return;
  }
  const LaunchItem& item = items[*detail_row_];
  const platform::IconSource* source = nullptr;
  if (const auto own = detail_source_.find(identity(item)); own != detail_source_.end()) {
    source = &own->second;
  } else if (const auto row = last_source_.find(identity(item)); row != last_source_.end()) {
    source = &row->second;
  }
  const std::string image = source ? _image_of(item, *source, detail_size_, nullptr) : "";
  interp_.call({detail_, "configure", "-image",
                image.empty() ? _generic(item, detail_size_, false) : image});
}

}  // namespace tessarin
