// The module-globals lists are complete: every writable global of the driver
// library is named in UefiGlobals.h or core/ModuleGlobals.h, so the reset
// between tests, which is generated from those lists, reaches all of them.
#include "conin/VirtualConIn.h"
#include "core/ModuleGlobals.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

#define GLOBAL_NAME(Type, Name) #Name,

// The driver library sits beside the test programs in the build folder.
std::string DriverLibraryPath() {
  char Path[PATH_MAX] = {};
  ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
  if (Length <= 0) {
    return "";
  }
  std::string Exe(Path, static_cast<size_t>(Length));
  return Exe.substr(0, Exe.rfind('/')) + "/libosk_driver.a";
}

// Names of the data objects in writable sections (.bss, .data, common) of
// every member of Library; relocated constants (.data.rel.ro) are left out,
// and so are the sanitizers' own objects.
std::vector<std::string> WritableObjects(const std::string &Library, bool *Read) {
  std::vector<std::string> Names;
  std::string Command = "objdump -t -C '" + Library + "'";
  FILE *Pipe = popen(Command.c_str(), "r");
  *Read = Pipe != nullptr;
  if (Pipe == nullptr) {
    return Names;
  }
  // value, flags, section, size, name: "00000004 g     O .bss	00000004 gBS"
  const std::regex Line(R"(^[0-9a-f]+ .{6}O (\S+)\t[0-9a-f]+ (.+?)\s*$)");
  char Buffer[4096];
  while (fgets(Buffer, sizeof(Buffer), Pipe) != nullptr) {
    std::cmatch Match;
    if (!std::regex_match(Buffer, Match, Line)) {
      continue;
    }
    std::string Section = Match[1].str();
    std::string Name = Match[2].str();
    bool Writable = Section == ".bss" || Section == ".data" || Section == "*COM*" || Section.rfind(".bss.", 0) == 0 ||
                    (Section.rfind(".data.", 0) == 0 && Section.rfind(".data.rel.ro", 0) != 0);
    if (Writable && Name.rfind("__", 0) != 0) {
      Names.push_back(Name);
    }
  }
  *Read = pclose(Pipe) == 0 && *Read;
  return Names;
}

bool IsGuidValue(const std::string &Name) { return Name.size() > 4 && Name.compare(Name.size() - 4, 4, "Guid") == 0; }

TEST(ModuleGlobals, EveryWritableGlobalOfTheDriverIsListed) {
  const std::set<std::string> Listed = {UEFI_GLOBALS(GLOBAL_NAME) DRIVER_GLOBALS(GLOBAL_NAME)};
  std::string Library = DriverLibraryPath();
  bool Read = false;
  std::vector<std::string> Found = WritableObjects(Library, &Read);
  ASSERT_TRUE(Read) << "objdump -t could not read " << Library;
  ASSERT_FALSE(Found.empty()) << "no writable object found in " << Library;

  std::set<std::string> Seen;
  for (const std::string &Name : Found) {
    Seen.insert(Name);
    // The GUID values are never written; only their type is not const.
    if (IsGuidValue(Name)) {
      continue;
    }
    EXPECT_TRUE(Listed.count(Name) != 0)
        << Name << " is a writable global of the driver missing from DRIVER_GLOBALS (core/ModuleGlobals.h): "
        << "the reset between tests does not clear it";
  }
  for (const std::string &Name : Listed) {
    EXPECT_TRUE(Seen.count(Name) != 0) << Name << " is listed but not a writable global of " << Library;
  }
}

}  // namespace
