// Stands between the driver and the simulated Boot Services to run a test's
// action at an exact point of the driver's work: just before or just after
// one of its calls of RaiseTPL, CopyMem, SetMem or FreePool. The action
// plays what would interrupt the driver there (a timer coming due, a key
// notification reading a key).
#pragma once

#include "Uefi.h"

#include <functional>
#include <string>
#include <vector>

class BootServicesSpy {
 public:
  // An action runs at each matching call until it returns true.
  using Action = std::function<bool()>;

  // Points gBS at a copy of the current table with the watched members
  // replaced; the destructor points it back.
  BootServicesSpy();
  ~BootServicesSpy();
  BootServicesSpy(const BootServicesSpy &) = delete;
  BootServicesSpy &operator=(const BootServicesSpy &) = delete;

  void Before(const char *Service, Action Run);
  void After(const char *Service, Action Run);
  // Actions that have not finished yet.
  size_t PendingActions() const;

  static BootServicesSpy *Current();
  void RunActions(const char *Service, bool After);

  EFI_BOOT_SERVICES Original;

 private:
  struct Entry {
    std::string Service;
    bool After;
    Action Run;
  };
  EFI_BOOT_SERVICES Table;
  EFI_BOOT_SERVICES *Saved;
  std::vector<Entry> Entries;
};
