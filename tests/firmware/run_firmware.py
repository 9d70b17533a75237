#!/usr/bin/env python3
"""The real-firmware rig's runner.

  boot         builds a FAT disk with the boot application, the resident helper
               and the driver, boots Debian's IA32 OVMF under QEMU (TCG) once
               for a group of cases, serves the application's screenshot
               requests, checks the screenshots and writes results.json. Each
               boot has a run folder of its own beside --out (OUT.run-XXXX);
               when it ends, OUT becomes a link to it;
  shell        boots into the UEFI Shell, whose startup.nsh runs one case that
               types lines into the Shell by taps and checks what the Shell
               prints (see shell()), in a run folder of its own as boot does;
  shell-script boots into the UEFI Shell with the startup.nsh of a case file
               and checks the console lines that the file expects (see
               shell_script()), in a run folder of its own as boot does;
  tablet       boots into the UEFI Shell with QEMU's USB tablet and the QEMU
               platform pointer; the runner clicks a line into the Shell
               through the tablet (see tablet());
  try-in-qemu  runs tools/try-in-qemu.sh headless (VNC) as a person would use
               it: clicks a line into the Shell through its QMP socket, finds
               the line on a screenshot, ends it with Ctrl+C (see try_in_qemu());
  case         reports one case of the boot OUT links to (one ctest test per case);
  check-images checks the PE32 images and their objects;
  check-reproducible builds the images again and compares them byte for byte.

The boot application writes its results to the 0xE9 debug console, one
line each: "RIG case NAME begin|pass|fail", "RIG check-failed NAME ...",
"RIG shot CASE SHOT WIDTH HEIGHT" (answered with a QMP screendump and the
byte 'k' on a UART at 0x3E8), "RIG expect-fill ..." and "RIG expect-same ..." (checked
here on the screenshots after the run), "RIG done ...". It ends QEMU through
isa-debug-exit with value 1, so QEMU exits with 3.
"""

import argparse
import glob
import hashlib
import json
import os
import random
import re
import shutil
import signal
import socket
import string
import struct
import subprocess
import sys
import tempfile
import time

import tablet_taps

EXPECTED_EXIT = 3
OVMF_DIRS = ["/usr/share/OVMF", "/usr/share/ovmf"]


def find_ovmf(name):
    for directory in OVMF_DIRS:
        path = os.path.join(directory, name)
        if os.path.exists(path):
            return path
    return None


class DiskError(Exception):
    """A tool that makes the disk failed; its output is in the disk log."""


def run(cmd, log):
    """Runs a disk tool, its output appended to the log."""
    with open(log, "ab") as f:
        f.write(("$ " + " ".join(cmd) + "\n").encode())
        f.flush()
        code = subprocess.run(cmd, stdout=f, stderr=subprocess.STDOUT).returncode
    if code != 0:
        raise DiskError("%s exited with %d" % (os.path.basename(cmd[0]), code))


def make_disk(path, img_dir, cases, log):
    """A FAT disk: \\EFI\\BOOT\\BOOTIA32.EFI (the application), the helper,
    the driver and \\rig\\cases.txt."""
    run(["mkfs.fat", "-C", path, "16384"], log)
    run(["mmd", "-i", path, "::/EFI", "::/EFI/BOOT", "::/rig"], log)
    run(["mcopy", "-i", path, os.path.join(img_dir, "FirmwareTestApp.efi"), "::/EFI/BOOT/BOOTIA32.EFI"], log)
    run(["mcopy", "-i", path, os.path.join(img_dir, "FirmwareTestHelper.efi"), "::/FirmwareTestHelper.efi"], log)
    run(["mcopy", "-i", path, os.path.join(img_dir, "OnScreenKeyboard.efi"), "::/OnScreenKeyboard.efi"], log)
    list_path = path + ".cases.txt"
    # CRLF between the names and none after the last, so that every boot
    # also checks that the application ends the last name at the file's end.
    with open(list_path, "wb") as f:
        f.write("\r\n".join(cases).encode("ascii"))
    run(["mcopy", "-i", path, list_path, "::/rig/cases.txt"], log)


class Qmp:
    """A minimal QMP client on a unix socket."""

    def __init__(self, path, deadline):
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.time() > deadline:
                    raise
                time.sleep(0.05)
        # A QEMU that stops answering is a failed boot, reported with its log,
        # not a runner that waits for ctest to kill it.
        self.sock.settimeout(30)
        self.file = self.sock.makefile("rwb")
        self.read_reply()  # greeting
        self.command("qmp_capabilities")

    def read_reply(self):
        while True:
            line = self.file.readline()
            if not line:
                raise RuntimeError("QMP connection closed")
            message = json.loads(line)
            if "event" not in message:
                return message

    def command(self, name, **arguments):
        request = {"execute": name}
        if arguments:
            request["arguments"] = arguments
        self.file.write((json.dumps(request) + "\n").encode())
        self.file.flush()
        reply = self.read_reply()
        if "error" in reply:
            raise RuntimeError("QMP %s: %s" % (name, reply["error"]))
        return reply.get("return")


def connect_unix(path, deadline):
    while True:
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            sock.connect(path)
            return sock
        except OSError:
            sock.close()
            if time.time() > deadline:
                raise
            time.sleep(0.05)


def read_ppm(path):
    """Width, height and RGB bytes of a binary PPM (P6, maxval 255)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("%s: not a P6 picture with maxval 255" % path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos:pos + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("%s: short picture" % path)
    return width, height, pixels


def check_fill(shot, x, y, w, h, bgr):
    width, height, pixels = read_ppm(shot)
    if x + w > width or y + h > height:
        return "rectangle %d,%d %dx%d is not inside the %dx%d picture" % (x, y, w, h, width, height)
    want = bytes([bgr[2], bgr[1], bgr[0]])
    for row in range(y, y + h):
        line = pixels[(row * width + x) * 3:(row * width + x + w) * 3]
        if line != want * w:
            for col in range(w):
                got = line[col * 3:col * 3 + 3]
                if got != want:
                    return "pixel %d,%d is RGB %s, expected RGB %s" % (x + col, row, got.hex(), want.hex())
    return None


def check_same(shot_a, shot_b):
    wa, ha, pa = read_ppm(shot_a)
    wb, hb, pb = read_ppm(shot_b)
    if (wa, ha) != (wb, hb):
        return "sizes differ: %dx%d and %dx%d" % (wa, ha, wb, hb)
    if pa != pb:
        index = next(i for i in range(len(pa)) if pa[i] != pb[i]) // 3
        return "first difference at pixel %d,%d" % (index % wa, index // wa)
    return None


# The console's text cells in pixels (the firmware's standard font).
CELL_WIDTH, CELL_HEIGHT = 8, 19


def ink_rows(width, height, pixels):
    """Per pixel row, one byte per pixel: 1 where the pixel differs from the
    picture's most common colour (the console's background), so that text is
    compared by its shape whatever colour it is drawn in."""
    counts = {}
    for colour in zip(pixels[0::3], pixels[1::3], pixels[2::3]):
        counts[colour] = counts.get(colour, 0) + 1
    background = max(counts, key=counts.get)
    tables = [bytes(0 if value == channel else 1 for value in range(256)) for channel in background]
    rows = []
    for y in range(height):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        # The channels' 0/1 bytes OR-ed at once as big integers (no carries).
        ink = 0
        for channel in range(3):
            ink |= int.from_bytes(line[channel::3].translate(tables[channel]), "big")
        rows.append(ink.to_bytes(width, "big"))
    return rows


def text_grid_places(width, height, cols, rows):
    """The pixel left edges and row tops that a text grid of at least COLS x
    ROWS cells can have, centred on the screen as the firmware's console
    draws any of its text modes."""
    lefts = sorted({(width - c * CELL_WIDTH) // 2 for c in range(cols, width // CELL_WIDTH + 1)})
    tops = sorted({(height - r * CELL_HEIGHT) // 2 + k * CELL_HEIGHT
                   for r in range(rows, height // CELL_HEIGHT + 1) for k in range(r - rows + 1)})
    return lefts, tops


def lines_drawn_at(ink, left, top, lines):
    """Whether the cells from LEFT, TOP on hold LINES, one a row, each ended by
    a blank cell: a space is blank, any other character is a shape of ink and
    background, every character has one shape wherever it stands and two
    characters never share one."""
    shape_of, char_of = {}, {}
    for row, text in enumerate(lines):
        y = top + row * CELL_HEIGHT
        for col, char in enumerate(text + " "):
            x = left + col * CELL_WIDTH
            shape = b"".join(ink[y + k][x:x + CELL_WIDTH] for k in range(CELL_HEIGHT))
            inked = shape.count(1)
            if (char == " ") != (inked == 0) or inked == len(shape):
                return False
            if shape_of.setdefault(char, shape) != shape or char_of.setdefault(shape, char) != char:
                return False
    return True


def find_text_lines(shot, lines):
    """Finds LINES on consecutive text rows of the screenshot, each from the
    first column of its row (see lines_drawn_at). The pixel place of the
    first line's first cell, and None; or None and what was not found."""
    width, height, pixels = read_ppm(shot)
    cols, rows = max(len(text) for text in lines) + 1, len(lines)
    if cols * CELL_WIDTH > width or rows * CELL_HEIGHT > height:
        return None, "%d rows of %d cells do not fit on the %dx%d screen" % (rows, cols, width, height)
    ink = ink_rows(width, height, pixels)
    lefts, tops = text_grid_places(width, height, cols, rows)
    for top in tops:
        for left in lefts:
            if lines_drawn_at(ink, left, top, lines):
                return (left, top), None
    return None, "no text rows of %dx%d cells on the screen hold %s" % (
        CELL_WIDTH, CELL_HEIGHT, " / ".join(repr(text) for text in lines))


# Finished runs of one --out path kept besides the newest (older ones are
# removed), and the age after which a run that never finished is removed.
KEEP_RUNS = 3
STALE_RUN_SECONDS = 24 * 3600


def new_run_folder(link):
    """A folder of its own for one boot, beside the --out path, so that two
    boots at once never write into or delete each other's results."""
    parent, name = os.path.split(link)
    os.makedirs(parent, exist_ok=True)
    return tempfile.mkdtemp(prefix=name + ".run-", dir=parent)


def publish_run(link, out):
    """Points the --out path at the finished run and removes old runs."""
    temporary = "%s.link-%d" % (link, os.getpid())
    os.symlink(os.path.basename(out), temporary)
    if os.path.isdir(link) and not os.path.islink(link):
        shutil.rmtree(link)  # a folder left by a runner before runs had folders of their own
    os.replace(temporary, link)
    parent, name = os.path.split(link)
    finished, now = [], time.time()
    for entry in os.listdir(parent):
        path = os.path.join(parent, entry)
        if not entry.startswith(name + ".run-") or path == out or not os.path.isdir(path):
            continue
        results = os.path.join(path, "results.json")
        try:
            if os.path.exists(results):
                finished.append((os.path.getmtime(results), path))
            elif now - os.path.getmtime(path) > STALE_RUN_SECONDS:
                shutil.rmtree(path, ignore_errors=True)
        except OSError:
            pass  # another runner removed it meanwhile
    for _, path in sorted(finished, reverse=True)[KEEP_RUNS:]:
        shutil.rmtree(path, ignore_errors=True)


def firmware_files(qemu=None):
    """OVMF's code and variable template and QEMU, or the names of what is missing."""
    code = find_ovmf("OVMF32_CODE_4M.secboot.fd")
    vars_template = find_ovmf("OVMF32_VARS_4M.fd")
    qemu = qemu or shutil.which("qemu-system-i386")
    missing = [n for n, p in (("OVMF32_CODE_4M.secboot.fd", code), ("OVMF32_VARS_4M.fd", vars_template),
                              ("qemu-system-i386", qemu), ("mkfs.fat", shutil.which("mkfs.fat")),
                              ("mcopy", shutil.which("mcopy"))) if not p]
    return code, vars_template, qemu, missing


class Machine:
    """One QEMU + OVMF run on a prepared disk, with its QMP socket and the
    acknowledgement UART; its logs are in OUT."""

    def __init__(self, out, disk, timeout, qemu=None, devices=()):
        code, vars_template, qemu, _ = firmware_files(qemu)
        self.out = out
        vars_copy = os.path.join(out, "vars.fd")
        shutil.copyfile(vars_template, vars_copy)
        # Unix socket paths are short: keep them in a temporary folder.
        self.sock_dir = tempfile.mkdtemp(prefix="osk-rig-")
        qmp_path = os.path.join(self.sock_dir, "qmp.sock")
        ack_path = os.path.join(self.sock_dir, "ack.sock")
        self.debug_log = os.path.join(out, "debugcon.log")
        self.serial_log = os.path.join(out, "serial.log")
        cmd = [qemu, "-machine", "q35,smm=on,accel=tcg", "-m", "256", "-nodefaults",
               "-global", "driver=cfi.pflash01,property=secure,value=on",
               "-drive", "if=pflash,format=raw,unit=0,readonly=on,file=" + code,
               "-drive", "if=pflash,format=raw,unit=1,file=" + vars_copy,
               "-drive", "format=raw,file=" + disk,
               "-net", "none", "-display", "none", "-vga", "std",
               "-serial", "file:" + self.serial_log,
               "-chardev", "socket,id=ack,path=%s,server=on,wait=off" % ack_path,
               "-device", "isa-serial,chardev=ack,iobase=0x3e8,irq=5",
               "-chardev", "file,id=dbg,path=" + self.debug_log, "-device", "isa-debugcon,iobase=0xe9,chardev=dbg",
               "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
               "-qmp", "unix:%s,server=on,wait=off" % qmp_path] + list(devices)
        with open(os.path.join(out, "qemu-command.txt"), "w") as f:
            f.write(" ".join(cmd) + "\n")
        self.timeout = timeout
        self.started = time.time()
        self.deadline = self.started + timeout
        self.qemu_err = open(os.path.join(out, "qemu-stderr.log"), "wb")
        self.proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=self.qemu_err, stderr=self.qemu_err)
        self.qmp = None
        self.ack = None
        self.seen = {}

    def connect(self):
        self.qmp = Qmp(os.path.join(self.sock_dir, "qmp.sock"), self.started + 20)
        self.ack = connect_unix(os.path.join(self.sock_dir, "ack.sock"), self.started + 20)

    def new_bytes(self, path):
        """What a log gained since the last call."""
        if not os.path.exists(path):
            return b""
        with open(path, "rb") as f:
            f.seek(self.seen.get(path, 0))
            data = f.read()
        self.seen[path] = self.seen.get(path, 0) + len(data)
        return data

    def screenshot(self, path):
        self.qmp.command("screendump", filename=path)
        self.ack.sendall(b"k")

    def watch(self, step):
        """Connects, then calls step() until QEMU has exited (once more after
        that) or the time is up; the error, or None."""
        folder_gone = "the run folder %s was removed during the boot" % self.out
        try:
            self.connect()
            while True:
                exited = self.proc.poll() is not None
                # Without its folder the run can neither hear the application
                # nor keep its results: stop now rather than at the time-out.
                if not os.path.isdir(self.out):
                    return folder_gone
                step()
                if exited:
                    return None
                if time.time() > self.deadline:
                    return "time-out after %d s" % self.timeout
                time.sleep(0.02)
        except Exception as exc:  # a broken rig is a failed boot, with the log
            return folder_gone if not os.path.isdir(self.out) else "rig error: %s" % exc

    def finish(self):
        """Ends QEMU if it still runs; its exit code."""
        if self.proc.poll() is None:
            self.proc.kill()
        code = self.proc.wait()
        self.qemu_err.close()
        shutil.rmtree(self.sock_dir, ignore_errors=True)
        return code


def finish_run(link, out, result, error, logs, title, count):
    """Writes results.json into the run folder, points the --out path at it
    and prints the verdict (with LOGS, (path, last lines) pairs, on an
    error); 1 when the boot failed."""
    result["boot_error"] = error
    result["failure_logs"] = [[path, last] for path, last in logs] if error else []
    if not os.path.isdir(out):
        print("firmware boot %s failed: %s" % (title, error or "its run folder %s is gone" % out))
        return 1
    with open(os.path.join(out, "results.json"), "w") as f:
        json.dump(result, f, indent=1)
    publish_run(link, out)
    if error:
        print("firmware boot %s failed: %s" % (title, error))
        for path, last in logs:
            print_log(path, last)
        return 1
    failed = [c for c, r in result["cases"].items() if r["status"] != "pass"]
    print("firmware boot %s: %d cases, %d failed %s" % (title, count, len(failed), " ".join(failed)))
    return 0


def boot(args):
    """One boot of a group of cases; 0 when it ran to its end."""
    link = os.path.abspath(args.out)
    out = new_run_folder(link)
    shots_dir = os.path.join(out, "shots")
    os.makedirs(shots_dir)
    cases = [c for c in args.cases.split(",") if c]
    debug_log = os.path.join(out, "debugcon.log")
    disk_log = os.path.join(out, "disk.log")
    result = {"group": args.group, "cases": {}, "boot_error": None, "log": debug_log, "run": out}

    def finish(error, logs):
        return finish_run(link, out, result, error, logs, args.group, len(cases))

    missing = firmware_files(args.qemu)[3]
    if missing:
        parse_cases(result, cases, [], {})
        return finish("missing %s (tools/setup-machine.sh installs them)" % ", ".join(missing), [])

    disk = os.path.join(out, "esp.img")
    try:
        make_disk(disk, args.img_dir, cases, disk_log)
        machine = Machine(out, disk, args.timeout, args.qemu)
    except (DiskError, OSError) as exc:
        parse_cases(result, cases, [], {})
        return finish("making the disk failed: %s" % exc, [(disk_log, 40)])
    shots = {}
    error = machine.watch(shot_server(machine, debug_log, shots_dir, shots))
    exit_code = machine.finish()
    result["seconds"] = round(time.time() - machine.started, 1)
    result["exit_code"] = exit_code

    log_lines = read_lines(debug_log)
    parse_cases(result, cases, log_lines, shots)
    if error is None and exit_code != EXPECTED_EXIT:
        error = "QEMU exit code %d, expected %d (the application's exit port)" % (exit_code, EXPECTED_EXIT)
    if error is None and not any(l.startswith("RIG done") for l in log_lines):
        error = "the application did not finish its cases"
    return finish(error, [(os.path.join(out, "qemu-stderr.log"), 40), (debug_log, 200)])


def shot_server(machine, debug_log, shots_dir, shots):
    """A watch step that answers the application's "RIG shot" requests on the
    debug console with screenshots, noted in SHOTS by (case, shot)."""
    partial = [b""]

    def serve():
        partial[0] += machine.new_bytes(debug_log)
        *lines, partial[0] = partial[0].split(b"\n")
        for raw in lines:
            words = raw.decode("latin-1").split()
            if len(words) == 6 and words[:2] == ["RIG", "shot"]:
                case, shot, width, height = words[2], words[3], int(words[4]), int(words[5])
                path = os.path.join(shots_dir, "%s.%s.ppm" % (case, shot))
                machine.screenshot(path)
                shots[(case, shot)] = (path, width, height)

    return serve


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        return f.read().decode("latin-1").splitlines()


ANSI_ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][0-9A-Za-z]")


def shell_text(data):
    """The console text of the serial log: escapes dropped, CR LF as LF."""
    return ANSI_ESCAPE.sub("", data.decode("latin-1")).replace("\r\n", "\n").replace("\r", "\n")


SHELL_EXPECT = "RIG shell-expect "


def shell_expected(log_lines, token):
    """The lines the Shell must print: those the case announced with "RIG
    shell-expect TEXT", in order, else the token alone (the Shell's echo
    output, not only the typed command line that holds it)."""
    expected = [line[len(SHELL_EXPECT):].strip() for line in log_lines if line.startswith(SHELL_EXPECT)]
    return expected or [token]


def lines_printed(text, expected):
    """How many of the expected lines the Shell printed, in order, each on a
    line of its own."""
    found = 0
    for line in text.split("\n"):
        if found < len(expected) and line.strip() == expected[found]:
            found += 1
    return found


def start_shell_run(args, group):
    """The run folder (with its shots folder) of a boot of one case, its
    results, and the function that writes them and publishes the run."""
    link = os.path.abspath(args.out)
    out = new_run_folder(link)
    os.makedirs(os.path.join(out, "shots"))
    result = {"group": group, "cases": {}, "boot_error": None, "log": os.path.join(out, "debugcon.log"), "run": out}

    def finish(error, logs):
        return finish_run(link, out, result, error, logs, group, 1)

    return out, result, finish


def fresh_token(prefix, letters=string.ascii_lowercase):
    """A token made anew for each boot, so that no earlier output can match,
    of PREFIX and some of LETTERS; its digits make the taps switch layouts
    and back."""
    return prefix + "".join(random.choice(pool) for pool in (letters, string.digits, letters, string.digits, letters))


def start_shell_machine(args, out, result, finish, make_disk, devices=()):
    """Makes the run's disk with make_disk(path, log) and starts QEMU on it:
    the machine and None, or None and the run's verdict when a firmware file
    is missing or the disk could not be made."""
    missing = firmware_files(args.qemu)[3]
    if missing:
        parse_cases(result, [args.case], [], {})
        return None, finish("missing %s (tools/setup-machine.sh installs them)" % ", ".join(missing), [])
    disk, disk_log = os.path.join(out, "esp.img"), os.path.join(out, "disk.log")
    try:
        make_disk(disk, disk_log)
        return Machine(out, disk, args.timeout, args.qemu, devices), None
    except (DiskError, OSError) as exc:
        parse_cases(result, [args.case], [], {})
        return None, finish("making the disk failed: %s" % exc, [(disk_log, 40)])


def make_shell_disk(path, img_dir, case, token, log):
    """A FAT disk without BOOTIA32.EFI, so that the built-in Shell starts and
    runs startup.nsh: the helper and the driver come first, then a clear
    screen, so that the keyboard is drawn over a Shell screen with room for
    the typed line, then the application's case with the token."""
    run(["mkfs.fat", "-C", path, "16384"], log)
    for name in ("FirmwareTestApp.efi", "FirmwareTestHelper.efi", "OnScreenKeyboard.efi"):
        run(["mcopy", "-i", path, os.path.join(img_dir, name), "::/" + name], log)
    script = ["@echo -off", "fs0:", "load fs0:\\FirmwareTestHelper.efi", "load fs0:\\OnScreenKeyboard.efi", "cls",
              "fs0:\\FirmwareTestApp.efi --shell-case %s %s" % (case, token)]
    nsh = path + ".startup.nsh"
    with open(nsh, "wb") as f:
        f.write(("\r\n".join(script) + "\r\n").encode("ascii"))
    run(["mcopy", "-i", path, nsh, "::/startup.nsh"], log)


def shell(args):
    """Boots into the UEFI Shell, whose startup.nsh loads the helper and the
    driver and starts the application's case with a fresh token; the case
    arms taps that type "echo TOKEN" into the Shell, or lines of its own
    whose output it announces ("RIG shell-expect TEXT"). When the token, or
    every announced line, shows in the Shell's output on the serial log, a
    screenshot is taken and acknowledged, and the taps type "reset -s",
    which powers off."""
    out, result, finish = start_shell_run(args, "shell")
    shots_dir = os.path.join(out, "shots")
    debug_log = result["log"]
    token = fresh_token("tap")
    machine, verdict = start_shell_machine(
        args, out, result, finish, lambda disk, log: make_shell_disk(disk, args.img_dir, args.case, token, log))
    if machine is None:
        return verdict
    shot = os.path.join(shots_dir, "%s.shell.ppm" % args.case)
    state = {"text": "", "log": "", "shot": False, "seen_at": None}

    def shoot_when_printed():
        state["text"] += shell_text(machine.new_bytes(machine.serial_log))
        state["log"] += machine.new_bytes(debug_log).decode("latin-1")
        # Only whole lines of the debug console: a half-written one would
        # announce a shorter line than the case meant.
        expected = shell_expected(state["log"].split("\n")[:-1], token)
        if not state["shot"] and lines_printed(state["text"], expected) == len(expected):
            # The console draws the line on the screen as it sends it to the
            # serial port; give the screen a moment.
            state["seen_at"] = round(time.time() - machine.started, 1)
            time.sleep(0.5)
            machine.screenshot(shot)
            state["shot"] = True

    error = machine.watch(shoot_when_printed)
    exit_code = machine.finish()
    text, shot_taken, seen_at = state["text"], state["shot"], state["seen_at"]
    result["seconds"] = round(time.time() - machine.started, 1)
    result["exit_code"] = exit_code
    result["token"] = token

    log_lines = read_lines(debug_log)
    parse_cases(result, [args.case], log_lines, {(args.case, "shell"): (shot, 0, 0)} if shot_taken else {})
    entry = result["cases"][args.case]
    expected = shell_expected(log_lines, token)
    found = lines_printed(text, expected)
    entry["lines"].append("runner: token %s, printed by the Shell at %s s" % (token, seen_at)
                          if expected == [token] else
                          "runner: token %s, the Shell printed %d of the %d lines expected, all by %s s" % (
                              token, found, len(expected), seen_at))
    if found < len(expected):
        entry["problems"].append("the Shell did not print the token %s (serial.log)" % token if expected == [token]
                                 else "the Shell did not print %r after the %d lines before it (serial.log)" % (
                                     expected[found], found))
    if not shot_taken:
        entry["problems"].append("no screenshot of the Shell screen")
    if exit_code != 0:
        entry["problems"].append("QEMU exit code %d, expected 0 (the typed \"reset -s\")" % exit_code)
    if entry["status"] == "pass" and entry["problems"]:
        entry["status"] = "fail"
    return finish(error, [(os.path.join(out, "qemu-stderr.log"), 40), (debug_log, 200)])


class ScriptError(Exception):
    """A case file that is not made of the lines shell_script() knows."""


def read_script(path):
    """The Shell commands ("$ " lines) and the expected console lines ("> "
    lines, as (line number, pattern) pairs) of a shell-script case file;
    blank lines and "#" comments are skipped."""
    commands, expected = [], []
    try:
        with open(path, encoding="ascii") as f:
            lines = f.read().splitlines()
    except (OSError, UnicodeDecodeError) as exc:
        raise ScriptError("%s: %s" % (path, exc))
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("$ ") and line[2:].strip():
            commands.append(line[2:].strip())
        elif line.startswith("> ") and line[2:].strip():
            expected.append((number, line[2:].strip()))
        else:
            raise ScriptError("%s line %d: neither \"$ command\", \"> expected line\" nor a comment" % (path, number))
    if not commands:
        raise ScriptError("%s: no command" % path)
    return commands, expected


def unmatched_lines(text, expected):
    """The expected (line number, pattern) pairs that the console text does
    not show in their order: each pattern must match a whole line (spaces
    around it aside) below the line the pattern before it matched; "*" in a
    pattern stands for any characters."""
    lines = [line.strip() for line in text.split("\n")]
    missing, position = [], 0
    for number, pattern in expected:
        regex = re.compile(".*".join(re.escape(part) for part in pattern.split("*")) + r"\Z")
        found = next((index for index in range(position, len(lines)) if regex.match(lines[index])), None)
        if found is None:
            missing.append((number, pattern))
        else:
            position = found + 1
    return missing


def make_script_disk(path, img_dir, commands, log):
    """A FAT disk without BOOTIA32.EFI, with every image of IMG_DIR at its
    root and a startup.nsh of the case's commands, ended by "reset -s"."""
    run(["mkfs.fat", "-C", path, "16384"], log)
    images = sorted(glob.glob(os.path.join(img_dir, "*.efi")))
    if not images:
        raise DiskError("no images in %s" % img_dir)
    for image in images:
        run(["mcopy", "-i", path, image, "::/" + os.path.basename(image)], log)
    script = ["@echo -off", "fs0:"] + commands + ["reset -s"]
    nsh = path + ".startup.nsh"
    with open(nsh, "wb") as f:
        f.write(("\r\n".join(script) + "\r\n").encode("ascii"))
    run(["mcopy", "-i", path, nsh, "::/startup.nsh"], log)


def shell_script(args):
    """Boots into the UEFI Shell, whose startup.nsh runs the commands of the
    case file (--script) and then "reset -s", which powers off. The case
    passes when the console (the serial log) shows the file's expected lines
    in order, QEMU exits with 0, and, if a command starts the application's
    case of the same name ("--shell-case NAME"), that case passes; its
    screenshot requests are answered as in a boot."""
    out, result, finish = start_shell_run(args, "shell_script")
    shots_dir = os.path.join(out, "shots")
    debug_log = result["log"]
    try:
        commands, expected = read_script(args.script)
    except ScriptError as exc:
        parse_cases(result, [args.case], [], {})
        return finish("bad case file: %s" % exc, [])
    machine, verdict = start_shell_machine(
        args, out, result, finish, lambda disk, log: make_script_disk(disk, args.img_dir, commands, log))
    if machine is None:
        return verdict
    shots = {}
    error = machine.watch(shot_server(machine, debug_log, shots_dir, shots))
    exit_code = machine.finish()
    result["seconds"] = round(time.time() - machine.started, 1)
    result["exit_code"] = exit_code

    parse_cases(result, [args.case], read_lines(debug_log), shots)
    entry = result["cases"][args.case]
    starts_case = any(command.split()[-2:] == ["--shell-case", args.case] for command in commands)
    if not starts_case and entry["status"] == "missing":
        entry["status"] = "pass"  # the console lines alone make the verdict
    text = ""
    if os.path.exists(machine.serial_log):
        with open(machine.serial_log, "rb") as f:
            text = shell_text(f.read())
    unmatched = unmatched_lines(text, expected)
    entry["lines"].append("runner: %d of %d expected console lines seen in order (serial.log)" % (
        len(expected) - len(unmatched), len(expected)))
    for number, pattern in unmatched:
        entry["problems"].append("%s line %d not on the console after the lines before it: %s" % (
            os.path.basename(args.script), number, pattern))
    if exit_code != 0:
        entry["problems"].append("QEMU exit code %d, expected 0 (the script's \"reset -s\")" % exit_code)
    if entry["status"] == "pass" and entry["problems"]:
        entry["status"] = "fail"
    return finish(error, [(os.path.join(out, "qemu-stderr.log"), 40), (machine.serial_log, 80), (debug_log, 200)])


TABLET_DEVICES = ["-device", "qemu-xhci", "-device", "usb-tablet"]
TABLET_PLACE = re.compile(r"^RIG tablet keyboard (\d+) (\d+) screen (\d+) (\d+)$")
SHELL_PROMPT = "FS0:\\>"


def make_tablet_disk(path, img_dir, case, log):
    """A FAT disk for the built-in Shell: startup.nsh loads the QEMU platform
    pointer and the driver (no rig helper), clears the screen and starts the
    application's case, which shows the keyboard."""
    run(["mkfs.fat", "-C", path, "16384"], log)
    for name in ("FirmwareTestApp.efi", "QemuTabletPointer.efi", "OnScreenKeyboard.efi"):
        run(["mcopy", "-i", path, os.path.join(img_dir, name), "::/" + name], log)
    script = ["@echo -off", "fs0:", "load fs0:\\QemuTabletPointer.efi", "load fs0:\\OnScreenKeyboard.efi", "cls",
              "fs0:\\FirmwareTestApp.efi --shell-case %s" % case]
    nsh = path + ".startup.nsh"
    with open(nsh, "wb") as f:
        f.write(("\r\n".join(script) + "\r\n").encode("ascii"))
    run(["mcopy", "-i", path, nsh, "::/startup.nsh"], log)


def tablet(args):
    """Boots into the UEFI Shell with QEMU's USB tablet; the case shows the
    keyboard and prints its place. Once the Shell is back at its prompt the
    runner clicks "echo TOKEN" and Enter through the tablet (QMP), waits for
    the token in the Shell's output on the serial log, takes a screenshot,
    and clicks "reset -s" and Enter, which powers off."""
    out, result, finish = start_shell_run(args, "tablet")
    shots_dir = os.path.join(out, "shots")
    debug_log = result["log"]
    token = fresh_token("usb")
    machine, verdict = start_shell_machine(
        args, out, result, finish, lambda disk, log: make_tablet_disk(disk, args.img_dir, args.case, log),
        TABLET_DEVICES)
    if machine is None:
        return verdict
    shot = os.path.join(shots_dir, "%s.shell.ppm" % args.case)
    state = {"debug": "", "text": "", "place": None, "phase": "showing", "times": {}}

    def elapsed():
        return round(time.time() - machine.started, 1)

    def drive():
        state["debug"] += machine.new_bytes(debug_log).decode("latin-1")
        state["text"] += shell_text(machine.new_bytes(machine.serial_log))
        if state["phase"] == "showing":
            for line in state["debug"].splitlines():
                match = TABLET_PLACE.match(line.strip())
                if match:
                    state["place"] = tuple(int(v) for v in match.groups())
            # The Shell reads keys once it is back at its prompt, which it
            # shows only when startup.nsh has ended (echo is off).
            if "RIG shell-case done" not in state["debug"] or state["place"] is None or \
                    SHELL_PROMPT not in state["text"]:
                return
            x, y, width, height = state["place"]
            state["tablet"] = tablet_taps.Tablet(machine.qmp, width, height)
            state["times"]["typing"] = elapsed()
            state["layout"] = state["tablet"].type_text("echo %s\r" % token, x, y)
            state["phase"] = "typed"
        elif state["phase"] == "typed" and lines_printed(state["text"], [token]) == 1:
            state["times"]["printed"] = elapsed()
            # The console draws the line on the screen as it sends it to the
            # serial port; give the screen a moment.
            time.sleep(0.5)
            machine.qmp.command("screendump", filename=shot)
            x, y = state["place"][:2]
            state["tablet"].type_text("reset -s\r", x, y, state["layout"])
            state["phase"] = "reset"

    error = machine.watch(drive)
    exit_code = machine.finish()
    result["seconds"] = round(time.time() - machine.started, 1)
    result["exit_code"] = exit_code
    result["token"] = token

    log_lines = read_lines(debug_log)
    shot_taken = os.path.exists(shot)
    parse_cases(result, [args.case], log_lines, {(args.case, "shell"): (shot, 0, 0)} if shot_taken else {})
    entry = result["cases"][args.case]
    times = state["times"]
    entry["lines"].append("runner: token %s, clicks from %s s, printed by the Shell at %s s" % (
        token, times.get("typing"), times.get("printed")))
    if state["place"] is None:
        entry["problems"].append("the case printed no keyboard place (RIG tablet keyboard ...)")
    elif "typing" not in times:
        entry["problems"].append("the Shell showed no prompt after the case (serial.log)")
    if lines_printed(state["text"], [token]) != 1:
        entry["problems"].append("the Shell did not print the token %s (serial.log)" % token)
    if not shot_taken:
        entry["problems"].append("no screenshot of the Shell screen")
    if exit_code != 0:
        entry["problems"].append("QEMU exit code %d, expected 0 (the clicked \"reset -s\")" % exit_code)
    if entry["status"] == "pass" and entry["problems"]:
        entry["status"] = "fail"
    return finish(error, [(os.path.join(out, "qemu-stderr.log"), 40), (debug_log, 200),
                          (machine.serial_log, 40)])


def default_keyboard_place(width, height):
    """Where the driver shows the full layout unless moved: centred, its
    bottom edge one key row above the bottom of the screen."""
    return (width - tablet_taps.COLUMNS * tablet_taps.CELL_WIDTH) // 2, height - 6 * tablet_taps.CELL_HEIGHT


def startup_message(path):
    """The text of the last echo line of a startup.nsh, which the Shell shows
    on the row above its prompt when the script ends; None without one."""
    message = None
    for line in read_lines(path):
        match = re.match(r'echo "(.*)"$', line.strip())
        if match:
            message = match.group(1)
    return message


def try_in_qemu(args):
    """Starts tools/try-in-qemu.sh with --vnc and a QMP socket of its own, in
    a session of its own as a terminal would run it. Once the Shell is at its
    prompt, takes a screendump, finds the keyboard's frame at the driver's
    default place, clicks "echo TOKEN" and Enter through the tablet, waits for
    the token in the Shell's output, takes a screenshot and finds on it the
    script's last message, the typed line and the token below it, then sends
    Ctrl+C (SIGINT to the script's process group) and expects the script and
    QEMU to end. 0 when all of that happened.

    The token's letters are ones the message shows: the screenshot check
    knows no font, so a letter is told apart from another only by the
    message's glyph of it."""
    link = os.path.abspath(args.out)
    out = new_run_folder(link)
    run_dir = os.path.join(out, "run")
    shot = os.path.join(out, "try-in-qemu.ppm")
    sock_dir = tempfile.mkdtemp(prefix="osk-try-")
    qmp_path = os.path.join(sock_dir, "qmp.sock")
    problems, notes = [], []
    token = None
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    log_path = os.path.join(out, "try-in-qemu.log")
    log = open(log_path, "wb")
    started = time.time()
    deadline = started + args.timeout
    # A terminal's Ctrl+C reaches a foreground script whose SIGINT is not
    # ignored; make sure of that whatever ran this runner.
    script = subprocess.Popen([args.script, "--vnc", "--qmp", qmp_path, "--images", args.img_dir, "--run", run_dir],
                              stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=env,
                              start_new_session=True,
                              preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    serial_log = os.path.join(run_dir, "serial.log")
    qemu_pid = None

    def serial_text():
        try:
            with open(serial_log, "rb") as f:
                return shell_text(f.read())
        except OSError:
            return ""

    def wait_for(what, condition):
        while time.time() < deadline:
            if condition():
                return True
            if script.poll() is not None:
                problems.append("the script ended (exit code %d) while waiting for %s" % (script.returncode, what))
                return False
            time.sleep(0.1)
        problems.append("time-out after %d s waiting for %s" % (args.timeout, what))
        return False

    try:
        if wait_for("the Shell's prompt (serial.log)", lambda: SHELL_PROMPT in serial_text()):
            with open(os.path.join(run_dir, "qemu.pid")) as f:
                qemu_pid = int(f.read().strip())
            qmp = Qmp(qmp_path, deadline)
            before = os.path.join(out, "shown.ppm")
            qmp.command("screendump", filename=before)
            width, height, _ = read_ppm(before)
            x, y = default_keyboard_place(width, height)
            notes.append("screen %dx%d, keyboard expected at %d,%d" % (width, height, x, y))
            frame = check_fill(before, x, y, tablet_taps.COLUMNS * tablet_taps.CELL_WIDTH, 2, (1, 0, 0))
            message = startup_message(os.path.join(run_dir, "startup.nsh"))
            shown_letters = sorted(set(message or "") & set(string.ascii_lowercase))
            token = fresh_token("try", "".join(shown_letters) or string.ascii_lowercase)
            if frame:
                problems.append("no keyboard frame at %d,%d on the screen: %s" % (x, y, frame))
            else:
                clicked_at = time.time()
                layout = tablet_taps.Tablet(qmp, width, height).type_text("echo %s\r" % token, x, y)
                if wait_for("the token %s in the Shell's output" % token,
                            lambda: lines_printed(serial_text(), [token]) == 1):
                    notes.append("clicks from %.1f s, the Shell printed %s %.1f s later" % (
                        clicked_at - started, token, time.time() - clicked_at))
                    time.sleep(0.5)
                    qmp.command("screendump", filename=shot)
                    notes.append("layout %d shown at the end; screenshot %s" % (layout, shot))
                    lines = ([message] if message else []) + ["%s echo %s" % (SHELL_PROMPT, token), token]
                    place, missing = find_text_lines(shot, lines)
                    if missing:
                        problems.append("the screenshot does not show the typed line: %s" % missing)
                    else:
                        notes.append("the screenshot shows %d text rows from pixel %d,%d: %s" % (
                            len(lines), place[0], place[1], " / ".join(lines)))
    except (OSError, RuntimeError, ValueError) as exc:
        problems.append("rig error: %s" % exc)
    finally:
        if script.poll() is None:
            os.killpg(script.pid, signal.SIGINT)
            try:
                script.wait(timeout=20)
            except subprocess.TimeoutExpired:
                problems.append("the script did not end within 20 s of Ctrl+C")
                os.killpg(script.pid, signal.SIGKILL)
                script.wait()
            else:
                if script.returncode != 0:
                    problems.append("the script ended with exit code %d after Ctrl+C, expected 0" % script.returncode)
        else:
            problems.append("the script ended by itself (exit code %d)" % script.returncode)
        log.close()
        shutil.rmtree(sock_dir, ignore_errors=True)
    if qemu_pid is not None:
        time.sleep(0.2)
        try:
            os.kill(qemu_pid, 0)
            problems.append("QEMU (pid %d) still runs after the script ended" % qemu_pid)
            os.kill(qemu_pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    with open(os.path.join(out, "results.json"), "w") as f:
        json.dump({"token": token, "notes": notes, "problems": problems}, f, indent=1)
    publish_run(link, out)
    for note in notes:
        print("try-in-qemu: " + note)
    for problem in problems:
        print("PROBLEM: " + problem)
    if problems:
        print_log(log_path, 40)
        print_log(serial_log, 40)
        return 1
    print("try-in-qemu: the clicks typed the line into the Shell, and Ctrl+C ended it")
    return 0


def parse_cases(result, cases, log_lines, shots):
    """Per case: its log lines, the application's verdict, the screenshot checks."""
    for case in cases:
        result["cases"][case] = {"status": "missing", "lines": [], "problems": []}
    current = None
    for line in log_lines:
        words = line.split()
        if len(words) >= 4 and words[:2] == ["RIG", "case"] and words[2] in result["cases"]:
            entry = result["cases"][words[2]]
            entry["lines"].append(line)
            if words[3] == "begin":
                current = words[2]
                entry["status"] = "running"
            else:
                entry["status"] = words[3]
                current = None
            continue
        if len(words) >= 2 and words[0] == "RIG" and words[1] == "unknown-case" and len(words) > 2:
            if words[2] in result["cases"]:
                result["cases"][words[2]]["status"] = "unknown"
                result["cases"][words[2]]["problems"].append("the application has no case of that name")
            continue
        if current is not None:
            result["cases"][current]["lines"].append(line)
        if len(words) >= 3 and words[0] == "RIG" and words[1] in ("expect-fill", "expect-same"):
            case = words[2]
            if case not in result["cases"]:
                continue
            problem = check_expectation(words, shots)
            if problem:
                result["cases"][case]["problems"].append(problem)
    for (case, shot), (path, width, height) in shots.items():
        if case not in result["cases"]:
            continue
        try:
            got_w, got_h, _ = read_ppm(path)
            if width and (got_w, got_h) != (width, height):
                result["cases"][case]["problems"].append(
                    "screenshot %s is %dx%d, the firmware reported %dx%d" % (shot, got_w, got_h, width, height))
        except (OSError, ValueError) as exc:
            result["cases"][case]["problems"].append("screenshot %s unreadable: %s" % (shot, exc))
    for entry in result["cases"].values():
        if entry["status"] == "pass" and entry["problems"]:
            entry["status"] = "fail"


def check_expectation(words, shots):
    case = words[2]
    try:
        if words[1] == "expect-fill":
            shot = words[3]
            x, y, w, h, b, g, r = (int(v) for v in words[4:11])
            if (case, shot) not in shots:
                return "expect-fill on screenshot %s, which was not taken" % shot
            problem = check_fill(shots[(case, shot)][0], x, y, w, h, (b, g, r))
            return problem and "screenshot %s, fill %d,%d %dx%d BGR %d,%d,%d: %s" % (shot, x, y, w, h, b, g, r,
                                                                                     problem)
        shot_a, shot_b = words[3], words[4]
        for shot in (shot_a, shot_b):
            if (case, shot) not in shots:
                return "expect-same on screenshot %s, which was not taken" % shot
        problem = check_same(shots[(case, shot_a)][0], shots[(case, shot_b)][0])
        return problem and "screenshots %s and %s differ: %s" % (shot_a, shot_b, problem)
    except (ValueError, IndexError, OSError) as exc:
        return "bad expectation line %r: %s" % (" ".join(words), exc)


def print_log(path, last=200):
    print("---- %s ----" % path)
    try:
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
    except OSError:
        print("(no log)")
        return
    if len(lines) > last:
        print("(%d earlier lines left out)" % (len(lines) - last))
    for line in lines[-last:]:
        print(line)
    print("---- end of log ----")


def case(args):
    if os.path.islink(args.out) and not os.path.exists(args.out):
        print("the run folder of the boot, %s, is gone" % os.path.realpath(args.out))
        return 1
    path = os.path.join(args.out, "results.json")
    try:
        with open(path) as f:
            result = json.load(f)
    except OSError:
        print("no results at %s: the boot did not run" % path)
        return 1
    entry = result["cases"].get(args.case)
    if entry is None:
        print("case %s was not in boot %s" % (args.case, result["group"]))
        return 1
    for line in entry["lines"]:
        print(line)
    for problem in entry["problems"]:
        print("PROBLEM: " + problem)
    if entry["status"] == "pass" and not result["boot_error"]:
        return 0
    print("case %s: %s%s" % (args.case, entry["status"],
                             "; boot failed: " + result["boot_error"] if result["boot_error"] else ""))
    if result["boot_error"]:
        for log, last in result.get("failure_logs", []):
            print_log(log, last)
    else:
        print_log(result["log"])
    return 1


# ---- image format -----------------------------------------------------------

def pe_facts(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"MZ":
        raise ValueError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine, sections = struct.unpack_from("<HH", data, pe + 4)
    characteristics = struct.unpack_from("<H", data, pe + 22)[0]
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    image_base = struct.unpack_from("<I", data, opt + 28)[0]
    subsystem = struct.unpack_from("<H", data, opt + 68)[0]
    count = struct.unpack_from("<I", data, opt + 92)[0]
    reloc_rva, reloc_size = struct.unpack_from("<II", data, opt + 96 + 5 * 8) if count > 5 else (0, 0)
    return {"machine": machine, "magic": magic, "subsystem": subsystem, "image_base": image_base,
            "reloc_size": reloc_size, "relocs_stripped": bool(characteristics & 1), "sections": sections}


def coff_sections(path):
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<H", data, 2)[0]
    optional = struct.unpack_from("<H", data, 16)[0]
    names = []
    for index in range(count):
        raw = data[20 + optional + index * 40:20 + optional + index * 40 + 8]
        names.append(raw.rstrip(b"\0").decode("latin-1"))
    return names


def check_images(args):
    images = {"OnScreenKeyboard": 12, "FirmwareTestApp": 10, "FirmwareTestHelper": 11, "OskCtl": 10,
              "QemuTabletPointer": 11}
    problems = []
    for name, subsystem in images.items():
        path = os.path.join(args.img_dir, name + ".efi")
        try:
            facts = pe_facts(path)
        except (OSError, ValueError, struct.error) as exc:
            problems.append("%s: %s" % (path, exc))
            continue
        print("%s: machine 0x%X, magic 0x%X, subsystem %d, base 0x%X, relocations %d bytes" % (
            name, facts["machine"], facts["magic"], facts["subsystem"], facts["image_base"], facts["reloc_size"]))
        if facts["machine"] != 0x14C:
            problems.append("%s: machine 0x%X, expected 0x14C (I386)" % (name, facts["machine"]))
        if facts["magic"] != 0x10B:
            problems.append("%s: optional header magic 0x%X, expected PE32 0x10B" % (name, facts["magic"]))
        if facts["subsystem"] != subsystem:
            problems.append("%s: subsystem %d, expected %d" % (name, facts["subsystem"], subsystem))
        if facts["reloc_size"] == 0 or facts["relocs_stripped"]:
            problems.append("%s: no base relocation directory" % name)
        objects_list = os.path.join(args.img_dir, name + ".objects")
        try:
            with open(objects_list) as f:
                objects = [line.strip() for line in f if line.strip()]
        except OSError as exc:
            problems.append("%s: %s" % (objects_list, exc))
            continue
        for obj in objects:
            obj_path = obj if os.path.isabs(obj) else os.path.join(args.img_dir, obj)
            try:
                sections = coff_sections(obj_path)
            except (OSError, struct.error) as exc:
                problems.append("%s: %s" % (obj_path, exc))
                continue
            for section in sections:
                if section.startswith(".CRT$XC"):
                    problems.append("%s: static constructor section %s (nothing runs it in firmware)" % (
                        os.path.basename(obj_path), section))
    for problem in problems:
        print("PROBLEM: " + problem)
    print("image format: %d images, %d problems" % (len(images), len(problems)))
    return 1 if problems else 0


def check_reproducible(args):
    """Builds the images once more in a fresh folder and compares them with
    those of --img-dir byte for byte."""
    scratch = tempfile.mkdtemp(prefix="images-again-", dir=args.scratch_parent)
    try:
        log = os.path.join(scratch, "build.log")
        with open(log, "wb") as f:
            code = subprocess.run(["cmake", "-S", args.source, "-B", scratch,
                                   "-DCMAKE_TOOLCHAIN_FILE=" + args.toolchain], stdout=f, stderr=subprocess.STDOUT).returncode
            if code == 0:
                code = subprocess.run(["cmake", "--build", scratch, "-j", "4"], stdout=f,
                                      stderr=subprocess.STDOUT).returncode
        if code != 0:
            print("the second build failed")
            print_log(log, 60)
            return 1
        problems = []
        names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(args.img_dir, "*.efi")))
        if not names:
            problems.append("no images in %s" % args.img_dir)
        for name in names:
            with open(os.path.join(args.img_dir, name), "rb") as f:
                first = f.read()
            try:
                with open(os.path.join(scratch, name), "rb") as f:
                    second = f.read()
            except OSError as exc:
                problems.append("%s: %s" % (name, exc))
                continue
            if first == second:
                print("%s: %d bytes, the same in both builds (%s)" % (name, len(first), hashlib.sha256(first).hexdigest()))
                continue
            index = next((i for i in range(min(len(first), len(second))) if first[i] != second[i]),
                         min(len(first), len(second)))
            problems.append("%s differs between two builds: %d and %d bytes, first difference at byte 0x%X" % (
                name, len(first), len(second), index))
        for problem in problems:
            print("PROBLEM: " + problem)
        return 1 if problems else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("boot")
    p.add_argument("--img-dir", required=True)
    p.add_argument("--group", required=True)
    p.add_argument("--cases", required=True, help="comma-separated case names, run in this order")
    p.add_argument("--out", required=True)
    p.add_argument("--timeout", type=int, default=240)
    p.add_argument("--qemu", help="the emulator to run (default: qemu-system-i386 on PATH)")
    for name, case_help in (("shell", "the application's case that the Shell's startup.nsh runs"),
                            ("tablet", "the application's case that shows the keyboard")):
        p = sub.add_parser(name)
        p.add_argument("--img-dir", required=True)
        p.add_argument("--case", required=True, help=case_help)
        p.add_argument("--out", required=True)
        p.add_argument("--timeout", type=int, default=120)
        p.add_argument("--qemu", help="the emulator to run (default: qemu-system-i386 on PATH)")
    p = sub.add_parser("shell-script")
    p.add_argument("--img-dir", required=True)
    p.add_argument("--case", required=True, help="the case's name in the results")
    p.add_argument("--script", required=True, help="the case file: startup.nsh commands and expected console lines")
    p.add_argument("--out", required=True)
    p.add_argument("--timeout", type=int, default=120)
    p.add_argument("--qemu", help="the emulator to run (default: qemu-system-i386 on PATH)")
    p = sub.add_parser("try-in-qemu")
    p.add_argument("--script", required=True, help="tools/try-in-qemu.sh")
    p.add_argument("--img-dir", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--timeout", type=int, default=120)
    p = sub.add_parser("case")
    p.add_argument("--out", required=True)
    p.add_argument("--case", required=True)
    p = sub.add_parser("check-images")
    p.add_argument("--img-dir", required=True)
    p = sub.add_parser("check-reproducible")
    p.add_argument("--img-dir", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--toolchain", required=True)
    p.add_argument("--scratch-parent", required=True, help="where the second build's folder is made")
    args = parser.parse_args()
    return {"boot": boot, "shell": shell, "shell-script": shell_script, "tablet": tablet, "try-in-qemu": try_in_qemu,
            "case": case, "check-images": check_images, "check-reproducible": check_reproducible}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
