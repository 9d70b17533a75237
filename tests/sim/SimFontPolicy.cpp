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

FontPolicyState mFontPolicy;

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
  mFontPolicy.Words = Table;
  mFontPolicy.Handle = InstallProtocol(NULL, &kFontPolicyGuid, mFontPolicy.Words.data());
  return mFontPolicy.Handle;
}

void UninstallFontPolicy() {
  if (mFontPolicy.Handle != NULL && IsHandle(mFontPolicy.Handle) && HasProtocol(mFontPolicy.Handle, &kFontPolicyGuid)) {
    UninstallProtocol(mFontPolicy.Handle, &kFontPolicyGuid, mFontPolicy.Words.data());
  }
  mFontPolicy.Handle = NULL;
  mFontPolicy.Words.clear();
}

}  // namespace Sim
