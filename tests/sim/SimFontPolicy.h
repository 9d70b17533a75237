// Stand-in for the platform's LEGEND_FONT_POLICY: plain data, a table of
// 16-bit words with the count of words to examine at byte 0x14 (word 10).
#pragma once

#include "PlatformServices.h"
#include "Uefi.h"

#include <vector>

namespace Sim {

// Installs a policy on a new handle (firmware side). Words are laid from
// byte 0 on; word 10 is then overwritten with WordCount, and the table is
// padded with Filler (nonzero by default) to at least 11 words and to at
// least WordCount words, so every word the driver may read is defined. A
// policy already installed is removed first.
EFI_HANDLE InstallFontPolicy(const std::vector<UINT16> &Words, UINT16 WordCount, UINT16 Filler = 0x5A5A);
// Removes the policy if it is installed.
void UninstallFontPolicy();

}  // namespace Sim
