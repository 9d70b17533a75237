// The reference code of the measured floors, compiled with the driver's own
// flags so that its instructions count the same way as the driver's.
#include "PointerDevice.h"

// The least an idle tick must do: read the pointer's state and position.
extern "C" VOID BenchReadPointer(POINTER_DEVICE_PROTOCOL *Pointer) {
  UINT32 State = 0;
  UINT32 X = 0;
  UINT32 Y = 0;
  UINT32 Z = 0;
  Pointer->GetState(Pointer, &State);
  Pointer->GetPosition(Pointer, &X, &Y, &Z);
}
