// A stand-in for the platform's KEY_READ_HOOK_PROTOCOL: records every key
// record the driver shows it and can change the record before the reader
// gets it. One hook is installed at a time.
#pragma once

#include "KeyRecord.h"
#include "PlatformServices.h"

#include <functional>
#include <vector>

namespace Sim {

class KeyReadHook {
 public:
  KeyReadHook();
  // Uninstalls the interface if it is still installed.
  ~KeyReadHook();
  KeyReadHook(const KeyReadHook &) = delete;
  KeyReadHook &operator=(const KeyReadHook &) = delete;

  // Installs the interface on a new handle (firmware side: not logged).
  void Install();
  // The interface stays callable: the driver keeps a hook it has found.
  void Uninstall();

  // Runs on the driver's record, after it was recorded.
  void SetChange(std::function<void(VIRTUAL_KEY_RECORD *)> Change) { mChange = std::move(Change); }

  // The records as the hook received them, in order.
  const std::vector<VIRTUAL_KEY_RECORD> &Seen() const { return mSeen; }
  // Calls whose This was not this interface.
  unsigned WrongThisCount() const { return mWrongThisCount; }

 private:
  struct Hook {
    KEY_READ_HOOK_PROTOCOL Protocol;
  };
  static EFI_STATUS EFIAPI OnKeyRead(KEY_READ_HOOK_PROTOCOL *This, VIRTUAL_KEY_RECORD *Record);

  Hook mHook{};
  EFI_HANDLE mHandle = NULL;
  std::function<void(VIRTUAL_KEY_RECORD *)> mChange;
  std::vector<VIRTUAL_KEY_RECORD> mSeen;
  unsigned mWrongThisCount = 0;
};

}  // namespace Sim
