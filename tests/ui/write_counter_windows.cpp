// Counting the writes of a file on Windows: ReadDirectoryChangesW reports the changes of a
// folder's entries some time after the calls that made them, in order; a marker file made and
// removed at each count shows when every earlier change has come in.
#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/paths.h"
#include "write_counter.h"

namespace tessarin::testing {

namespace {

constexpr const wchar_t* kMarkerName = L"write-counter-marker.tmp";
constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

}  // namespace

struct WriteCounter::Watch {
  std::wstring name;
  std::filesystem::path marker;
  HANDLE folder = INVALID_HANDLE_VALUE;
  HANDLE event = nullptr;
  OVERLAPPED overlapped{};
  std::vector<DWORD> buffer = std::vector<DWORD>(16384);  // DWORD-aligned, as the call needs
  int count = 0;

  // Asks for the next changes; they arrive in buffer and event is set.
  void start_reading() {
    ResetEvent(event);
    overlapped = {};
    overlapped.hEvent = event;
    if (!ReadDirectoryChangesW(folder, buffer.data(),
                               static_cast<DWORD>(buffer.size() * sizeof(DWORD)), FALSE, kChanges,
                               nullptr, &overlapped, nullptr)) {
      throw std::runtime_error("cannot read the folder's changes: " +
                               std::to_string(GetLastError()));
    }
  }

  // Waits up to timeout for changes, counts them and asks for the next ones. True when the
  // marker's removal was among them.
  bool take_changes(DWORD timeout) {
    if (WaitForSingleObject(event, timeout) != WAIT_OBJECT_0) return false;
    DWORD length = 0;
    if (!GetOverlappedResult(folder, &overlapped, &length, FALSE)) {
      throw std::runtime_error("reading the folder's changes failed: " +
                               std::to_string(GetLastError()));
    }
    // No length: more changes than the buffer holds, so some are unknown.
    if (length == 0) throw std::runtime_error("the folder's changes overflowed");
    bool marker_removed = false;
    const char* at = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
      const std::wstring_view file(change->FileName, change->FileNameLength / sizeof(WCHAR));
      if (file == name &&
          (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_MODIFIED ||
           change->Action == FILE_ACTION_RENAMED_NEW_NAME)) {
        ++count;
      }
      if (file == kMarkerName && change->Action == FILE_ACTION_REMOVED) marker_removed = true;
      if (change->NextEntryOffset == 0) break;
      at += change->NextEntryOffset;
    }
    start_reading();
    return marker_removed;
  }
};

WriteCounter::WriteCounter(const std::filesystem::path& folder, std::string name)
    : watch_(std::make_unique<Watch>()) {
  watch_->name = platform::path_from_utf8(name).wstring();
  watch_->marker = folder / kMarkerName;
  watch_->folder = CreateFileW(
      folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  watch_->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (watch_->folder == INVALID_HANDLE_VALUE || watch_->event == nullptr) {
    if (watch_->folder != INVALID_HANDLE_VALUE) CloseHandle(watch_->folder);
    if (watch_->event != nullptr) CloseHandle(watch_->event);
    throw std::runtime_error("cannot watch " + platform::path_to_utf8(folder));
  }
  watch_->start_reading();
}

WriteCounter::~WriteCounter() {
  // The pending read writes into the buffer until it is cancelled and has ended.
  CancelIoEx(watch_->folder, &watch_->overlapped);
  DWORD ignored = 0;
  GetOverlappedResult(watch_->folder, &watch_->overlapped, &ignored, TRUE);
  CloseHandle(watch_->folder);
  CloseHandle(watch_->event);
}

// Makes and removes the marker file in the watched folder.
int WriteCounter::count() {
  const HANDLE marker = CreateFileW(watch_->marker.c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make the marker file");
  CloseHandle(marker);
  if (!DeleteFileW(watch_->marker.c_str())) {
    throw std::runtime_error("cannot remove the marker file");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!watch_->take_changes(100)) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the folder's changes did not come in");
    }
  }
  return watch_->count;
}

}  // namespace tessarin::testing
