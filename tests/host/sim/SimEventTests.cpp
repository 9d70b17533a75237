// The simulated firmware's timers and TPL dispatch: the poll timer, the
// modifier release timers and the arrival notifications of the driver are
// only as right as the order in which these run.
#include "SimBootServices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT64 kMs = 10000;  // 100 ns units per millisecond

// What the notify functions of one test saw, in run order.
struct NotifyRun {
  std::string Name;
  UINT64 Time;
  EFI_TPL Tpl;
};
std::vector<NotifyRun> gRuns;

// Per event: its name and an optional action run inside the notify function.
struct Probe {
  std::string Name;
  void (*Action)(EFI_EVENT Event, Probe *Self) = nullptr;
  EFI_EVENT Other = nullptr;  // an event the action works on
  unsigned Runs = 0;
};

VOID EFIAPI RecordNotify(EFI_EVENT Event, VOID *Context) {
  Probe *P = static_cast<Probe *>(Context);
  P->Runs++;
  gRuns.push_back(NotifyRun{P->Name, Sim::Now(), Sim::CurrentTpl()});
  if (P->Action != nullptr) {
    P->Action(Event, P);
  }
}

class SimEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim::Reset();
    gRuns.clear();
    Bs = Sim::BootServices();
  }
  void TearDown() override {
    EXPECT_EQ(Sim::CurrentTpl(), static_cast<EFI_TPL>(TPL_APPLICATION));
    EXPECT_EQ(Sim::FailureCount(), 0u);
  }

  // A timer event with a notify function, made through the table as the driver makes its timers.
  EFI_EVENT Timer(Probe &P, EFI_TPL Tpl = TPL_NOTIFY) {
    EFI_EVENT Event = nullptr;
    EXPECT_EQ(Bs->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, Tpl, RecordNotify, &P, &Event), EFI_SUCCESS);
    return Event;
  }
  EFI_EVENT Signal(Probe &P, EFI_TPL Tpl) {
    EFI_EVENT Event = nullptr;
    EXPECT_EQ(Bs->CreateEvent(EVT_NOTIFY_SIGNAL, Tpl, RecordNotify, &P, &Event), EFI_SUCCESS);
    return Event;
  }
  std::vector<std::pair<std::string, UINT64>> Fired() const {
    std::vector<std::pair<std::string, UINT64>> Out;
    for (auto &R : gRuns) {
      Out.emplace_back(R.Name, R.Time);
    }
    return Out;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> Out;
    for (auto &R : gRuns) {
      Out.push_back(R.Name);
    }
    return Out;
  }

  EFI_BOOT_SERVICES *Bs = nullptr;
};

using Fires = std::vector<std::pair<std::string, UINT64>>;

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------

TEST_F(SimEventTest, DueTimersFireInTimeOrderEachAtItsDueTime) {
  Probe A{"A"}, B{"B"}, C{"C"}, D{"D"};
  EFI_EVENT Ea = Timer(A), Eb = Timer(B), Ec = Timer(C), Ed = Timer(D);
  ASSERT_EQ(Bs->SetTimer(Ea, TimerRelative, 300), EFI_SUCCESS);
  ASSERT_EQ(Bs->SetTimer(Eb, TimerRelative, 100), EFI_SUCCESS);
  ASSERT_EQ(Bs->SetTimer(Ec, TimerRelative, 200), EFI_SUCCESS);
  ASSERT_EQ(Bs->SetTimer(Ed, TimerRelative, 100), EFI_SUCCESS);  // tie with B: B was created first

  Sim::AdvanceTime(250);
  EXPECT_EQ(Fired(), (Fires{{"B", 100}, {"D", 100}, {"C", 200}}));
  EXPECT_EQ(Sim::Now(), 250u);

  Sim::AdvanceTime(1000);
  EXPECT_EQ(Fired(), (Fires{{"B", 100}, {"D", 100}, {"C", 200}, {"A", 300}}));
  EXPECT_FALSE(Sim::GetTimer(Ea).Armed);
}

TEST_F(SimEventTest, PeriodicTimerRearmsByItsPeriodAmongOneShots) {
  Probe Poll{"poll"}, Release{"release"};
  EFI_EVENT P = Timer(Poll), R = Timer(Release);
  ASSERT_EQ(Bs->SetTimer(P, TimerPeriodic, 20 * kMs), EFI_SUCCESS);
  ASSERT_EQ(Bs->SetTimer(R, TimerRelative, 50 * kMs), EFI_SUCCESS);

  Sim::AdvanceTime(100 * kMs);
  EXPECT_EQ(Fired(), (Fires{{"poll", 20 * kMs},
                            {"poll", 40 * kMs},
                            {"release", 50 * kMs},
                            {"poll", 60 * kMs},
                            {"poll", 80 * kMs},
                            {"poll", 100 * kMs}}));
  Sim::TimerInfo T = Sim::GetTimer(P);
  EXPECT_TRUE(T.Armed);
  EXPECT_TRUE(T.Periodic);
  EXPECT_EQ(T.DueTime, 120 * kMs);
}

TEST_F(SimEventTest, RelativeTimerCountsFromTheTimeOfTheCall) {
  Probe A{"A"};
  EFI_EVENT E = Timer(A);
  Sim::AdvanceTime(500);
  ASSERT_EQ(Bs->SetTimer(E, TimerRelative, 100), EFI_SUCCESS);
  Sim::AdvanceTime(99);
  EXPECT_TRUE(gRuns.empty());
  Sim::AdvanceTime(10000);
  EXPECT_EQ(Fired(), (Fires{{"A", 600}}));  // once only
}

TEST_F(SimEventTest, CancelledTimerDoesNotFire) {
  Probe A{"A"}, B{"B"};
  EFI_EVENT Ea = Timer(A), Eb = Timer(B);
  ASSERT_EQ(Bs->SetTimer(Ea, TimerPeriodic, 100), EFI_SUCCESS);
  ASSERT_EQ(Bs->SetTimer(Eb, TimerRelative, 100), EFI_SUCCESS);
  Sim::AdvanceTime(150);
  ASSERT_EQ(Bs->SetTimer(Ea, TimerCancel, 0), EFI_SUCCESS);
  ASSERT_EQ(Bs->SetTimer(Eb, TimerCancel, 0), EFI_SUCCESS);  // already fired: cancelling is harmless
  Sim::AdvanceTime(1000);
  EXPECT_EQ(Fired(), (Fires{{"A", 100}, {"B", 100}}));
  EXPECT_FALSE(Sim::AdvanceToNextTimer());
}

TEST_F(SimEventTest, NewSetTimerReplacesThePendingTrigger) {
  Probe A{"A"}, B{"B"};
  EFI_EVENT Ea = Timer(A), Eb = Timer(B);
  ASSERT_EQ(Bs->SetTimer(Ea, TimerRelative, 100), EFI_SUCCESS);
  ASSERT_EQ(Bs->SetTimer(Ea, TimerRelative, 300), EFI_SUCCESS);  // later: the 100 is gone
  ASSERT_EQ(Bs->SetTimer(Eb, TimerPeriodic, 50), EFI_SUCCESS);
  Sim::AdvanceTime(60);
  ASSERT_EQ(Bs->SetTimer(Eb, TimerRelative, 10), EFI_SUCCESS);  // periodic becomes one-shot
  Sim::AdvanceTime(1000);
  EXPECT_EQ(Fired(), (Fires{{"B", 50}, {"B", 70}, {"A", 300}}));
}

TEST_F(SimEventTest, TimerNotifyCanCancelOrRearmItsOwnTimer) {
  // The poll timer's notify hides the keyboard (cancels itself) or shows it
  // again (re-arms itself) from inside its own run.
  Probe Cancel{"cancel"}, Rearm{"rearm"};
  Cancel.Action = [](EFI_EVENT Event, Probe *) { Sim::BootServices()->SetTimer(Event, TimerCancel, 0); };
  Rearm.Action = [](EFI_EVENT Event, Probe *Self) {
    if (Self->Runs == 1) {
      Sim::BootServices()->SetTimer(Event, TimerPeriodic, 30);
    }
  };
  EFI_EVENT Ec = Timer(Cancel), Er = Timer(Rearm);
  ASSERT_EQ(Bs->SetTimer(Ec, TimerPeriodic, 20), EFI_SUCCESS);
  ASSERT_EQ(Bs->SetTimer(Er, TimerPeriodic, 25), EFI_SUCCESS);
  Sim::AdvanceTime(100);
  EXPECT_EQ(Fired(), (Fires{{"cancel", 20}, {"rearm", 25}, {"rearm", 55}, {"rearm", 85}}));
}

TEST_F(SimEventTest, TimerDueWhileTplIsRaisedRunsWhenItDrops) {
  Probe A{"A"};
  EFI_EVENT E = Timer(A, TPL_NOTIFY);
  ASSERT_EQ(Bs->SetTimer(E, TimerRelative, 100), EFI_SUCCESS);
  EFI_TPL Old = Bs->RaiseTPL(TPL_NOTIFY);
  Sim::AdvanceTime(200);
  EXPECT_TRUE(gRuns.empty());
  EXPECT_TRUE(Sim::GetEvent(E).Pending);
  Bs->RestoreTPL(Old);
  ASSERT_EQ(gRuns.size(), 1u);
  EXPECT_EQ(gRuns[0].Tpl, static_cast<EFI_TPL>(TPL_NOTIFY));
}

// ---------------------------------------------------------------------------
// TPL dispatch
// ---------------------------------------------------------------------------

TEST_F(SimEventTest, NotifyFunctionsRunAtTheirOwnTpl) {
  Probe Callback{"callback"}, Notify{"notify"}, Later{"later"};
  EFI_EVENT En = Signal(Notify, TPL_NOTIFY);
  EFI_EVENT El = Signal(Later, TPL_CALLBACK);
  // A TPL_CALLBACK notify that signals a TPL_NOTIFY event is interrupted by
  // it at once; one that signals another TPL_CALLBACK event is not.
  Callback.Action = [](EFI_EVENT, Probe *Self) {
    Sim::BootServices()->SignalEvent(Self->Other);
    gRuns.push_back(NotifyRun{"callback after notify signal", 0, Sim::CurrentTpl()});
  };
  Callback.Other = En;
  Notify.Action = [](EFI_EVENT, Probe *Self) { Sim::BootServices()->SignalEvent(Self->Other); };
  Notify.Other = El;
  EFI_EVENT Ec = Signal(Callback, TPL_CALLBACK);

  ASSERT_EQ(Bs->SignalEvent(Ec), EFI_SUCCESS);
  ASSERT_EQ(gRuns.size(), 4u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"callback", "notify", "callback after notify signal", "later"}));
  EXPECT_EQ(gRuns[0].Tpl, static_cast<EFI_TPL>(TPL_CALLBACK));
  EXPECT_EQ(gRuns[1].Tpl, static_cast<EFI_TPL>(TPL_NOTIFY));
  EXPECT_EQ(gRuns[2].Tpl, static_cast<EFI_TPL>(TPL_CALLBACK));
  EXPECT_EQ(gRuns[3].Tpl, static_cast<EFI_TPL>(TPL_CALLBACK));
}

TEST_F(SimEventTest, PendingNotifiesRunHighestTplFirstWhenTheTplDrops) {
  Probe C1{"callback 1"}, N1{"notify 1"}, C2{"callback 2"}, N2{"notify 2"};
  EFI_EVENT Ec1 = Signal(C1, TPL_CALLBACK), En1 = Signal(N1, TPL_NOTIFY);
  EFI_EVENT Ec2 = Signal(C2, TPL_CALLBACK), En2 = Signal(N2, TPL_NOTIFY);

  EFI_TPL Old = Bs->RaiseTPL(TPL_NOTIFY);
  Bs->SignalEvent(Ec1);
  Bs->SignalEvent(En1);
  Bs->SignalEvent(Ec2);
  Bs->SignalEvent(En2);
  EXPECT_TRUE(gRuns.empty());
  Bs->RestoreTPL(TPL_CALLBACK);  // only the TPL_NOTIFY ones may run now
  EXPECT_EQ(Names(), (std::vector<std::string>{"notify 1", "notify 2"}));
  Bs->RestoreTPL(Old);
  EXPECT_EQ(Names(), (std::vector<std::string>{"notify 1", "notify 2", "callback 1", "callback 2"}));

  // At TPL_CALLBACK a TPL_NOTIFY event runs at once, a TPL_CALLBACK one waits.
  gRuns.clear();
  Old = Bs->RaiseTPL(TPL_CALLBACK);
  Bs->SignalEvent(Ec1);
  Bs->SignalEvent(En1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"notify 1"}));
  Bs->RestoreTPL(Old);
  EXPECT_EQ(Names(), (std::vector<std::string>{"notify 1", "callback 1"}));
}

TEST_F(SimEventTest, EventIsNeverQueuedTwice) {
  Probe A{"A"};
  EFI_EVENT E = Signal(A, TPL_CALLBACK);
  EFI_TPL Old = Bs->RaiseTPL(TPL_NOTIFY);
  Bs->SignalEvent(E);
  Bs->SignalEvent(E);
  Bs->SignalEvent(E);
  Bs->RestoreTPL(Old);
  EXPECT_EQ(A.Runs, 1u);
  EXPECT_EQ(Sim::GetEvent(E).SignalCount, 3u);
  EXPECT_FALSE(Sim::GetEvent(E).Signalled);

  // The signal state is cleared before the notify runs: a signal from inside
  // it queues one more run.
  A.Runs = 0;
  A.Action = [](EFI_EVENT Event, Probe *Self) {
    if (Self->Runs < 2) {
      Sim::BootServices()->SignalEvent(Event);
      Sim::BootServices()->SignalEvent(Event);
    }
  };
  Bs->SignalEvent(E);
  EXPECT_EQ(A.Runs, 2u);
}

TEST_F(SimEventTest, CloseEventFromInsideItsOwnNotify) {
  Probe Self{"self"}, Next{"next"};
  Self.Action = [](EFI_EVENT Event, Probe *) { EXPECT_EQ(Sim::BootServices()->CloseEvent(Event), EFI_SUCCESS); };
  EFI_EVENT Es = Timer(Self, TPL_CALLBACK);
  EFI_EVENT En = Signal(Next, TPL_CALLBACK);
  ASSERT_EQ(Bs->SetTimer(Es, TimerPeriodic, 10), EFI_SUCCESS);

  EFI_TPL Old = Bs->RaiseTPL(TPL_NOTIFY);
  Sim::AdvanceTime(10);
  Bs->SignalEvent(En);
  Bs->RestoreTPL(Old);  // the closing notify returns into the dispatcher, which goes on
  EXPECT_EQ(Names(), (std::vector<std::string>{"self", "next"}));
  EXPECT_FALSE(Sim::IsOpenEvent(Es));
  Sim::AdvanceTime(100);  // a closed periodic timer stays silent
  EXPECT_EQ(Self.Runs, 1u);

  // A pending notify of an event closed before the TPL drops never runs.
  Probe Dropped{"dropped"};
  EFI_EVENT Ed = Signal(Dropped, TPL_CALLBACK);
  Old = Bs->RaiseTPL(TPL_NOTIFY);
  Bs->SignalEvent(Ed);
  Bs->CloseEvent(Ed);
  Bs->RestoreTPL(Old);
  EXPECT_EQ(Dropped.Runs, 0u);
}

}  // namespace
