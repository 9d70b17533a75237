// The QEMU platform pointer's event codes: reports of the left button and
// the position go in, reads of the state and position come out, each case a
// script of both.
#include "platform/qemu-tablet/TabletReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step of a script: a report, or a read of the state (Expected) and
// then of the position, or a read of the position alone (Expected -1).
struct STEP {
  enum { Report, Read, Position } Kind;
  BOOLEAN Down;  // Report
  UINT32 X;      // Report: the position; Read, Position: the expected one
  UINT32 Y;
  UINT32 Expected;  // Read: the event code
};

STEP Down(UINT32 X, UINT32 Y) { return {STEP::Report, TRUE, X, Y, 0}; }
STEP Up(UINT32 X, UINT32 Y) { return {STEP::Report, FALSE, X, Y, 0}; }
STEP Read(UINT32 Code, UINT32 X, UINT32 Y) { return {STEP::Read, FALSE, X, Y, Code}; }
STEP Where(UINT32 X, UINT32 Y) { return {STEP::Position, FALSE, X, Y, 0}; }

struct SCRIPT {
  const char *Name;
  std::vector<STEP> Steps;
};

const UINT32 kNone = 0;
const UINT32 kReleased = POINTER_STATE_RELEASED;
const UINT32 kClicked = POINTER_STATE_CLICKED;
const UINT32 kPressed = POINTER_STATE_PRESSED;

std::vector<SCRIPT> Scripts() {
  std::vector<SCRIPT> Cases = {
      {"NothingHappened", {Read(kNone, 0, 0), Up(10, 20), Read(kNone, 10, 20)}},
      {"PressHeldThenReleased",
       {Down(10, 20), Read(kPressed, 10, 20), Read(kPressed, 10, 20), Down(30, 40), Read(kPressed, 30, 40), Up(50, 60),
        Read(kReleased, 50, 60), Read(kNone, 50, 60)}},
      {"PressAndReleaseBetweenReadsIsOneClick",
       {Down(5, 6), Up(7, 8), Up(9, 9), Read(kClicked, 7, 8), Read(kNone, 9, 9)}},
      {"RepeatedReportsAreNoNewEvents",
       {Down(1, 1), Down(1, 1), Down(2, 2), Read(kPressed, 1, 1), Up(3, 3), Up(3, 3), Read(kReleased, 3, 3),
        Read(kNone, 3, 3)}},
      {"ClickThenPressedAgain",
       {Down(1, 1), Up(1, 1), Down(4, 4), Read(kClicked, 1, 1), Read(kPressed, 4, 4), Up(5, 5), Read(kReleased, 5, 5)}},
      {"ReleaseAndNewPressBetweenReads",
       {Down(1, 1), Read(kPressed, 1, 1), Up(2, 2), Down(3, 3), Read(kReleased, 2, 2), Read(kPressed, 3, 3)}},
      {"TwoClicksBetweenReadsAreTwoClicks",
       {Down(1, 1), Up(1, 1), Down(8, 8), Up(8, 8), Read(kClicked, 1, 1), Read(kClicked, 8, 8), Read(kNone, 8, 8)}},
      // The place of an event goes with that read; a position read alone
      // after it gives where the pointer is now.
      {"EventPlaceIsToldOnce",
       {Down(1, 1), Down(9, 9), Read(kPressed, 1, 1), Where(9, 9), Up(4, 4), Down(6, 6), Where(6, 6)}},
  };
  // Five clicks between two reads: the queue keeps the last four.
  SCRIPT Overflow = {"FullQueueDropsTheOldestClick", {}};
  for (UINT32 Click = 1; Click <= 5; Click++) {
    Overflow.Steps.push_back(Down(Click, Click));
    Overflow.Steps.push_back(Up(Click, Click));
  }
  for (UINT32 Click = 2; Click <= 5; Click++) {
    Overflow.Steps.push_back(Read(kClicked, Click, Click));
  }
  Overflow.Steps.push_back(Read(kNone, 5, 5));
  Cases.push_back(Overflow);
  return Cases;
}

class TabletState : public ::testing::TestWithParam<SCRIPT> {};

TEST_P(TabletState, ScriptReadsBack) {
  TABLET_STATE State = {};
  int Index = 0;
  for (const STEP &Step : GetParam().Steps) {
    SCOPED_TRACE("step " + std::to_string(Index++));
    if (Step.Kind == STEP::Report) {
      TabletRecordReport(&State, Step.Down, Step.X, Step.Y);
      continue;
    }
    if (Step.Kind == STEP::Read) {
      EXPECT_EQ(TabletTakeEvent(&State), Step.Expected);
    }
    UINT32 X = 0xDEAD;
    UINT32 Y = 0xDEAD;
    TabletTakePosition(&State, &X, &Y);
    EXPECT_EQ(X, Step.X);
    EXPECT_EQ(Y, Step.Y);
  }
}

INSTANTIATE_TEST_SUITE_P(TabletState, TabletState, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<SCRIPT> &Info) { return Info.param.Name; });

}  // namespace
