// The Delete hot zone's test in the tick, with the zone's fields set
// directly: 9 text columns by 3 text rows from DelZoneColumn, DelZoneRow,
// text rows counted from 9 pixel rows below the text origin; releases only.
#include "PollTimerFixture.h"

namespace {

struct ZonePoint {
  const char *Name;
  UINTN Column;  // DelZoneColumn, DelZoneRow
  UINTN Row;
  UINT32 X;
  UINT32 Y;
  bool Delete;
};
void PrintTo(const ZonePoint &Point, std::ostream *Out) { *Out << Point.Name; }

const ZonePoint kZonePoints[] = {
    {"top_right_corner", 0, 0, kTextOriginX + 71, kTextOriginY + 9, true},
    {"bottom_left_corner", 0, 0, kTextOriginX, kTextOriginY + 65, true},
    {"middle", 0, 0, kTextOriginX + 30, kTextOriginY + 40, true},
    {"one_column_right", 0, 0, kTextOriginX + 72, kTextOriginY + 9, false},
    {"first_nine_rows", 0, 0, kTextOriginX, kTextOriginY + 8, false},
    {"text_origin", 0, 0, kTextOriginX, kTextOriginY, false},
    {"one_row_below", 0, 0, kTextOriginX, kTextOriginY + 66, false},
    {"left_of_the_origin", 0, 0, kTextOriginX - 1, kTextOriginY + 20, false},
    {"above_the_origin", 0, 0, kTextOriginX + 10, kTextOriginY - 1, false},
    {"screen_corner", 0, 0, 0, 0, false},
    {"moved_top_left", 2, 1, kTextOriginX + 16, kTextOriginY + 19 + 9, true},
    {"moved_bottom_right", 2, 1, kTextOriginX + 16 + 71, kTextOriginY + 19 + 65, true},
    {"moved_one_column_left", 2, 1, kTextOriginX + 15, kTextOriginY + 19 + 9, false},
    {"moved_one_row_up", 2, 1, kTextOriginX + 16, kTextOriginY + 19 + 8, false},
    {"moved_one_column_right", 2, 1, kTextOriginX + 16 + 72, kTextOriginY + 19 + 9, false},
    {"moved_one_row_down", 2, 1, kTextOriginX + 16, kTextOriginY + 19 + 66, false},
};

class ZonePointTest : public PollTimerTest, public ::testing::WithParamInterface<ZonePoint> {};

// A release at the point sends Delete (0x53) exactly when it is inside.
TEST_P(ZonePointTest, ReleaseSendsDeleteInsideOnly) {
  const ZonePoint &Point = GetParam();
  Private->DelZoneEnabled = TRUE;
  Private->DelZoneColumn = Point.Column;
  Private->DelZoneRow = Point.Row;
  Tick(POINTER_STATE_RELEASED, Point.X, Point.Y);
  std::vector<QueuedKey> Keys = Queued();
  if (!Point.Delete) {
    EXPECT_TRUE(Keys.empty());
    return;
  }
  ASSERT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Keys[0].RawScanCode, 0x53);
  EXPECT_EQ(Keys[0].ScanCode, SCAN_DELETE);
  EXPECT_EQ(Keys[0].UnicodeChar, 0);
}

INSTANTIATE_TEST_SUITE_P(Points, ZonePointTest, ::testing::ValuesIn(kZonePoints),
                         [](const ::testing::TestParamInfo<ZonePoint> &Info) { return Info.param.Name; });

// The zone overlapping the keyboard (moved to the text origin): an armed
// zone takes a release first and ends the tick, leaving a highlight alone;
// press, click and cancel never act in it and fall through to the
// keyboard; a disarmed zone lets the release through to the key.
TEST_F(PollTimerTest, ZoneOverKeyboardTakesReleasesOnly) {
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, FALSE, kTextOriginY, kTextOriginX), EFI_SUCCESS);
  const UINT32 X = kTextOriginX + 5;
  const UINT32 Y = kTextOriginY + 15;  // cell 0 (F1), inside the zone
  Private->DelZoneEnabled = TRUE;

  TickOnCell(POINTER_STATE_PRESSED, 13);
  ASSERT_TRUE(CellHighlighted(13));
  Tick(POINTER_STATE_RELEASED, X, Y);
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(Queued()[0].RawScanCode, 0x53);
  EXPECT_TRUE(CellHighlighted(13)) << "a release in the zone leaves the highlight";
  TickOnCell(POINTER_STATE_CANCELLED, 13);
  ReadAllCharacters();

  Tick(POINTER_STATE_PRESSED, X, Y);
  EXPECT_TRUE(CellHighlighted(0));
  Tick(POINTER_STATE_CANCELLED, X, Y);
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_TRUE(Queued().empty());
  Tick(POINTER_STATE_CLICKED, X, Y);
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(Queued()[0].RawScanCode, 0x3B) << "a click in the zone is a click on the key";
  Idle();
  ReadAllCharacters();

  Private->DelZoneEnabled = FALSE;
  Tick(POINTER_STATE_RELEASED, X, Y);
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(Queued()[0].RawScanCode, 0x3B);
}

// The zone is tested only while the keyboard is shown: a hidden keyboard's
// timer does not run.
TEST_F(PollTimerTest, ZoneIsDeadWhileHidden) {
  Private->DelZoneEnabled = TRUE;
  ASSERT_EQ(Osk->HideKeyboard(Osk), EFI_SUCCESS);
  Pointer.Queue(POINTER_STATE_RELEASED, kTextOriginX + 10, kTextOriginY + 20);
  Sim::AdvanceTime(kTickUnits);
  EXPECT_TRUE(Queued().empty());
}

}  // namespace
