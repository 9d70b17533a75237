// The pointer device's event codes from the tablet's reports: each press
// and release is queued with its place, and each read of the state takes
// the oldest: a press then a release both waiting is one click.
#include "platform/qemu-tablet/TabletReport.h"

// Takes in one report: the latest position, and a queued edge when the
// left button changed. A full queue drops its two oldest edges (one press
// and one release), so that the edges still alternate.
VOID TabletRecordReport(TABLET_STATE *State, BOOLEAN Down, UINT32 X, UINT32 Y) {
  State->X = X;
  State->Y = Y;
  if ((Down ? TRUE : FALSE) == State->ButtonDown) {
    return;
  }
  State->ButtonDown = Down ? TRUE : FALSE;
  if (State->EdgeCount == TABLET_EDGE_SLOTS) {
    for (UINT32 Index = 2; Index < TABLET_EDGE_SLOTS; Index++) {
      State->Edges[Index - 2] = State->Edges[Index];
    }
    State->EdgeCount -= 2;
  }
  State->Edges[State->EdgeCount++] = TABLET_EDGE{State->ButtonDown, X, Y};
}

// Removes the oldest Count queued edges.
STATIC VOID DropEdges(TABLET_STATE *State, UINT32 Count) {
  for (UINT32 Index = Count; Index < State->EdgeCount; Index++) {
    State->Edges[Index - Count] = State->Edges[Index];
  }
  State->EdgeCount -= Count;
}

// The event code of one GetState: a release of the held button, a click
// (press and release both since the last read), a press, the button still
// held, or nothing. A release and a click are told once.
UINT32 TabletTakeEvent(TABLET_STATE *State) {
  State->EventPending = FALSE;
  if (State->EdgeCount == 0) {
    return State->ReportedDown ? POINTER_STATE_PRESSED : 0;
  }
  const TABLET_EDGE Oldest = State->Edges[0];
  State->EventPending = TRUE;
  State->EventX = Oldest.X;
  State->EventY = Oldest.Y;
  if (!Oldest.Down) {
    DropEdges(State, 1);
    State->ReportedDown = FALSE;
    return POINTER_STATE_RELEASED;
  }
  if (State->EdgeCount >= 2) {
    State->EventX = State->Edges[1].X;
    State->EventY = State->Edges[1].Y;
    DropEdges(State, 2);
    return POINTER_STATE_CLICKED;
  }
  DropEdges(State, 1);
  State->ReportedDown = TRUE;
  return POINTER_STATE_PRESSED;
}

// The raw place that goes with the event code just read: where its press
// or release happened; the latest position otherwise. Told once.
VOID TabletTakePosition(TABLET_STATE *State, UINT32 *X, UINT32 *Y) {
  *X = State->EventPending ? State->EventX : State->X;
  *Y = State->EventPending ? State->EventY : State->Y;
  State->EventPending = FALSE;
}
