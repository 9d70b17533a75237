#!/usr/bin/env python3
"""A stand-in for qemu-system-i386 in the runner's own tests: it serves the
QMP and acknowledgement sockets and the debug-console file of the command
line run_firmware.py builds, and plays a boot application as
FAKE_QEMU_MODE says:

  finish  runs the cases of FAKE_QEMU_CASES (comma-separated), each passing,
          after FAKE_QEMU_SECONDS (default 0), then exits as the real
          application makes QEMU exit (3);
  stall   begins the first case and then never finishes (until killed);
  console writes FAKE_QEMU_CONSOLE to the serial log, as the UEFI Shell's
          console output, then powers off as "reset -s" does (exit 0).
"""

import json
import os
import socket
import sys
import threading
import time


def option(args, name):
    """The value after the first NAME in the command line."""
    return args[args.index(name) + 1]


def chardev_path(args, chardev_id):
    """The path= of the -chardev with id=CHARDEV_ID."""
    for index, arg in enumerate(args):
        if arg == "-chardev" and ("id=%s," % chardev_id) in args[index + 1]:
            for part in args[index + 1].split(","):
                if part.startswith("path="):
                    return part[len("path="):]
    raise SystemExit("fake qemu: no -chardev id=%s" % chardev_id)


def listen(path):
    """A unix socket served at PATH, as QEMU's server=on chardevs are."""
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(1)
    return server


def serve_qmp(server, ready):
    """Greets, then answers every command with an empty return."""
    connection, _ = server.accept()
    stream = connection.makefile("rwb")
    stream.write(b'{"QMP": {"version": {}, "capabilities": []}}\n')
    stream.flush()
    for line in stream:
        json.loads(line)
        stream.write(b'{"return": {}}\n')
        stream.flush()
        ready.set()


def accept_ack(server, ready, keep):
    """Takes the runner's acknowledgement connection and keeps it open."""
    keep.append(server.accept()[0])
    ready.set()


def main():
    """Plays the boot of the command line's disk; returns QEMU's exit code."""
    args = sys.argv[1:]
    qmp_path = option(args, "-qmp").split(",")[0][len("unix:"):]
    qmp = listen(qmp_path)
    ack = listen(chardev_path(args, "ack"))
    # The runner connects to both before the application says anything, as
    # it does to a real QEMU that is still starting the firmware.
    qmp_ready, ack_ready, connections = threading.Event(), threading.Event(), []
    threading.Thread(target=serve_qmp, args=(qmp, qmp_ready), daemon=True).start()
    threading.Thread(target=accept_ack, args=(ack, ack_ready, connections), daemon=True).start()
    if not (qmp_ready.wait(20) and ack_ready.wait(20)):
        raise SystemExit("fake qemu: the runner did not connect")
    mode = os.environ.get("FAKE_QEMU_MODE", "finish")
    if mode == "console":
        with open(option(args, "-serial")[len("file:"):], "w") as serial:
            serial.write(os.environ.get("FAKE_QEMU_CONSOLE", ""))
        return 0
    cases = [c for c in os.environ.get("FAKE_QEMU_CASES", "").split(",") if c]
    with open(chardev_path(args, "dbg"), "w") as log:
        log.write("RIG start\n")
        log.flush()
        if mode == "stall":
            log.write("RIG case %s begin\n" % cases[0])
            log.flush()
            time.sleep(3600)
        time.sleep(float(os.environ.get("FAKE_QEMU_SECONDS", "0")))
        for case in cases:
            log.write("RIG case %s begin\nRIG case %s pass\n" % (case, case))
        log.write("RIG done %d passed, 0 failed\n" % len(cases))
    return 3


if __name__ == "__main__":
    sys.exit(main())
