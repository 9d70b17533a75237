// Stand-in for the platform's legend font policy.
#include "SimFontPolicy.h"

#include "SimBootServices.h"

namespace Sim {
namespace {

// Own copy, so that the simulated firmware does not depend on the driver.
EFI_GUID kFontPolicyGuid = LEGEND_FONT_POLICY_GUID;

constexpr size_t kWordCountIndex = offsetof(LEGEND_FONT_POLICY, WordCount) / sizeof(UINT16);

struct FontPolicyState {
  std::vector<UINT16> Words;
  EFI_HANDLE Handle = NULL;
};

FontPolicyState gFontPolicy;

}  // namespace

EFI_HANDLE InstallFontPolicy(const std::vector<UINT16> &Words, UINT16 WordCount, UINT16 Filler) {
  UninstallFontPolicy();
  std::vector<UINT16> Table = Words;
  size_t Size = Table.size();
  if (Size < kWordCountIndex + 1) {
    Size = kWordCountIndex + 1;
  }
  if (Size < WordCount) {
    Size = WordCount;
  }
  Table.resize(Size, Filler);
  Table[kWordCountIndex] = WordCount;
  gFontPolicy.Words = Table;
  gFontPolicy.Handle = InstallProtocol(NULL, &kFontPolicyGuid, gFontPolicy.Words.data());
  return gFontPolicy.Handle;
}

void UninstallFontPolicy() {
  if (gFontPolicy.Handle != NULL && IsHandle(gFontPolicy.Handle) &&
      HasProtocol(gFontPolicy.Handle, &kFontPolicyGuid)) {
    UninstallProtocol(gFontPolicy.Handle, &kFontPolicyGuid, gFontPolicy.Words.data());
  }
  gFontPolicy.Handle = NULL;
  gFontPolicy.Words.clear();
}

const std::vector<UINT16> &FontPolicyWords() { return gFontPolicy.Words; }

}  // namespace Sim
