#!/usr/bin/env python3
"""Writes the fuzzer's seed inputs into tests/fuzz/corpus.

Each seed is a short scripted session of the keyboard's main uses, from
which the fuzzer's mutations start. An input is three world bytes (services
present, start screens, a failure inside the driver's entry) and then one operation byte per step with that
operation's argument bytes (FuzzSteps.cpp reads them). The operation numbers
are taken from the kOps table of FuzzSteps.cpp, so the seeds follow it.
Run it again after changing that table: python3 tests/fuzz/make_corpus.py
"""
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = (HERE / "FuzzSteps.cpp").read_text()
TABLE = SOURCE[SOURCE.index("const OP_ENTRY kOps[] = {"):]
TABLE = TABLE[:TABLE.index("};")]
OPS = re.findall(r'\{"[^"]*", (Op\w+)\}', TABLE)


def op(name, *args):
    return bytes([OPS.index(name)] + list(args))


def world(config=0, screens=0, entry=0):
    return bytes([config, screens, entry])


# Steps used by several seeds.
INIT = op("OpInitialize")
SHOW = op("OpShow")
HIDE = op("OpHide")
STOP = op("OpStop")


def tap(cell, kind=0):
    """A press held over two ticks and released (kind 0), or one event:
    kind 1 released, 5 clicked, 9 pressed, 13 cancelled; on a cell's centre."""
    return op("OpTap", kind, 1, cell, 16, 19)


def ticks(count):
    return op("OpTicks", count - 1)


def read(interface):
    return op("OpReadKey", interface)


SEEDS = {
    # Typing on the full layout, reading through the three interfaces.
    "typing.bin": world() + INIT + SHOW + tap(13) + tap(14, 5) + ticks(2) + tap(25) + read(0) + read(1) + read(2)
    + tap(34) + tap(50) + read(0) + HIDE + STOP,
    # Every layout, and the two toggle cells.
    "layouts.bin": world() + INIT + SHOW + op("OpSetLayout", 1) + op("OpSetLayout", 2) + op("OpSetLayout", 3)
    + op("OpSetLayout", 4) + tap(36) + tap(48) + tap(0) + op("OpSetLayout", 7) + HIDE + op("OpSetLayout", 1)
    + SHOW + tap(0) + STOP,
    # Sticky modifiers and CapsLock: latch, type, release by read and by time.
    "modifiers.bin": world() + INIT + SHOW + tap(36) + tap(13) + read(1) + tap(52) + tap(53) + tap(46)
    + op("OpAdvanceTime", 0) + tap(24) + tap(25) + op("OpSetState", 0) + op("OpSetState", 2) + tap(36) + HIDE
    + STOP,
    # Buttons, their signals, slot 17 and the Delete zone.
    "buttons.bin": world() + INIT + SHOW + HIDE + op("OpDrawButtons") + op("OpButtonAction", 0) + op("OpInstallSignal", 0)
    + op("OpInstallSignal", 1) + op("OpInstallSignal", 2) + op("OpEnableDelZone") + op("OpTap", 1, 2, 40, 30)
    + read(0) + op("OpInstallSignal", 3) + op("OpButtonAction", 1) + STOP,
    # Screens: moves, a screen smaller than the keyboard, a caller-managed screen.
    "screens.bin": world(0, 8 * 1 + 0) + INIT + SHOW + op("OpSetKeyboardPosition", 0, 0, 5, 0, 7, 0)
    + op("OpScreenMode", 0, 7) + HIDE + SHOW + tap(3) + HIDE + op("OpScreenMode", 0, 1) + op("OpSetGraphicsOutput", 1, 1)
    + SHOW + tap(5) + HIDE + op("OpSetGraphicsOutput", 1, 0) + op("OpScreenMode", 0, 6) + SHOW + HIDE + STOP,
    # Drawing by others over the keyboard, merged into the background.
    "background.bin": world() + INIT + SHOW + op("OpForeignDrawing", 0, 1, 10, 20, 40, 30, 9, 8, 7, 0)
    + op("OpUpdateSavedBackground") + op("OpSetLayout", 4) + HIDE + op("OpRedraw") + SHOW + HIDE + STOP,
    # Failures of the pool, of Blt and of the Boot Services.
    "faults.bin": world() + op("OpFaultAllocation", 3) + INIT + INIT + op("OpFaultBlt", 0, 2, 0, 0) + SHOW + tap(13)
    + HIDE + op("OpFaultService", 2, 0, 0, 0) + SHOW + HIDE + op("OpFaultService", 4, 0, 1, 0) + STOP + INIT
    + op("OpClearFaults") + SHOW + STOP,
    # Key notifications that read, unregister and register from inside.
    "notify.bin": world() + INIT + op("OpRegisterKeyNotify", 0, 1) + op("OpRegisterKeyNotify", 0, 2)
    + op("OpRegisterKeyNotify", 0, 4) + op("OpRegisterKeyNotify", 4, 3) + SHOW + tap(36) + tap(25) + tap(13)
    + op("OpUnregisterKeyNotify", 0) + tap(1) + read(2) + HIDE + STOP + INIT + op("OpUnregisterKeyNotify", 1) + STOP,
    # Timer interrupts inside the slots.
    "interrupts.bin": world() + op("OpInterrupts", 3) + INIT + op("OpPointerEvent", 0, 6, 1, 48, 16, 19) + SHOW
    + op("OpSetLayout", 4) + op("OpPointerEvent", 0, 2, 1, 36, 16, 19) + HIDE + SHOW + HIDE + STOP,
    # An entry whose fifth registration fails: the image leaves nothing behind.
    "entry-fault.bin": world(0, 0, 0xFE) + INIT + SHOW,
    # A tap on a toggle cell taken by a tick inside slots 15 and 16.
    "interrupted-slots.bin": world() + INIT + SHOW + op("OpInterrupts", 1) + op("OpPointerEvent", 0, 2, 1, 48, 16, 19)
    + op("OpRedraw") + op("OpPointerEvent", 0, 2, 1, 36, 16, 19) + op("OpGetKeyboardImage", 0) + HIDE + STOP,
    # The services arriving after the driver, and a second graphics console.
    "arrivals.bin": world(0x01 | 0x08 | 0x10 | 0x20 | 0x40 | 0x80, 2) + INIT + op("OpGopArrival", 0)
    + op("OpTextOutArrival", 0) + SHOW + tap(13) + read(2) + op("OpGopArrival", 3) + HIDE + SHOW + HIDE
    + op("OpGopArrival", 4) + STOP,
}


def main():
    corpus = HERE / "corpus"
    corpus.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (corpus / name).write_bytes(data)
    print(f"wrote {len(SEEDS)} seeds into {corpus}")


if __name__ == "__main__":
    main()
