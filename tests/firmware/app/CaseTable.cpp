// Every firmware test case of the boot application, by name, from the one
// list in CaseList.h. The runner picks the ones a boot runs.
#include "RigCases.h"

#define FIRMWARE_CASE(Name, Function, Boot, Finding) VOID Function(VOID);
#include "CaseList.h"
#undef FIRMWARE_CASE

const RIG_CASE gRigCases[] = {
#define FIRMWARE_CASE(Name, Function, Boot, Finding) {#Name, Function},
#include "CaseList.h"
#undef FIRMWARE_CASE
};

const UINTN gRigCaseCount = sizeof(gRigCases) / sizeof(gRigCases[0]);
