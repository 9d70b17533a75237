#!/usr/bin/env python3
"""The firmware runner's own tests, with fake_qemu.py in QEMU's place: a boot
whose disk cannot be made, two boots at once of one group, a run folder
removed during a boot, the shell-script kind's case files and console
checks, what a Shell boot counts as printed, and the try-in-qemu check that
finds the typed line on a screenshot."""

import glob
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_firmware  # noqa: E402  (the shell-script kind's pure functions)
RUNNER = os.path.join(HERE, "run_firmware.py")
FAKE_QEMU = os.path.join(HERE, "fake_qemu.py")
CASES = ["first_case", "second_case"]


class RunnerTest(unittest.TestCase):
    def setUp(self):
        """A scratch folder with stand-in images and the --out path of the boots."""
        self.work = tempfile.mkdtemp(prefix="osk-runner-test-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.images = os.path.join(self.work, "images")
        os.makedirs(self.images)
        for name in ("FirmwareTestApp", "FirmwareTestHelper", "OnScreenKeyboard"):
            with open(os.path.join(self.images, name + ".efi"), "wb") as f:
                f.write(b"MZ not really an image")
        self.out = os.path.join(self.work, "runs", "group")

    def start_boot(self, mode, seconds=0, images=None):
        """Starts a boot of the runner with the fake QEMU in MODE."""
        env = dict(os.environ, FAKE_QEMU_MODE=mode, FAKE_QEMU_CASES=",".join(CASES),
                   FAKE_QEMU_SECONDS=str(seconds))
        return subprocess.Popen(
            [sys.executable, RUNNER, "boot", "--img-dir", images or self.images, "--group", "group",
             "--cases", ",".join(CASES), "--out", self.out, "--timeout", "60", "--qemu", FAKE_QEMU],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)

    def finish(self, proc):
        """The exit code and output of a started boot."""
        output = proc.communicate(timeout=90)[0].decode()
        return proc.returncode, output

    def report(self, case):
        """The exit code and output of the runner's report on one case."""
        proc = subprocess.run([sys.executable, RUNNER, "case", "--out", self.out, "--case", case],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return proc.returncode, proc.stdout.decode()

    def run_folders(self):
        """The run folders beside the --out path."""
        return sorted(glob.glob(self.out + ".run-*"))

    def test_a_finished_boot_is_what_out_links_to(self):
        code, output = self.finish(self.start_boot("finish"))
        self.assertEqual(code, 0, output)
        self.assertEqual(self.run_folders(), [os.path.realpath(self.out)])
        self.assertEqual(self.report("second_case")[0], 0)

    def test_disk_failure_is_reported_as_a_boot_failure(self):
        empty = os.path.join(self.work, "no-images")
        os.makedirs(empty)
        code, output = self.finish(self.start_boot("finish", images=empty))
        self.assertEqual(code, 1, output)
        self.assertNotIn("Traceback", output)
        self.assertIn("making the disk failed: mcopy exited", output)
        self.assertIn("disk.log", output)  # the tools' own words are shown
        self.assertIn("FirmwareTestApp.efi", output)
        with open(os.path.join(self.out, "results.json")) as f:
            result = json.load(f)
        self.assertIn("making the disk failed", result["boot_error"])
        code, output = self.report("first_case")
        self.assertEqual(code, 1)
        self.assertIn("boot failed: making the disk failed", output)
        self.assertIn("disk.log", output)

    def test_two_boots_at_once_keep_their_own_results(self):
        first = self.start_boot("finish", seconds=2)
        second = self.start_boot("finish", seconds=2)
        results = [self.finish(first), self.finish(second)]
        for code, output in results:
            self.assertEqual(code, 0, output)
        folders = self.run_folders()
        self.assertEqual(len(folders), 2)
        for folder in folders:
            with open(os.path.join(folder, "results.json")) as f:
                result = json.load(f)
            self.assertIsNone(result["boot_error"])
            self.assertEqual(result["cases"]["first_case"]["status"], "pass")
        self.assertIn(os.path.realpath(self.out), folders)

    def test_old_runs_are_removed_but_the_newest_kept(self):
        for _ in range(6):
            code, output = self.finish(self.start_boot("finish"))
            self.assertEqual(code, 0, output)
        folders = self.run_folders()
        self.assertEqual(len(folders), 4)  # the one linked to and three before it
        self.assertIn(os.path.realpath(self.out), folders)

    def test_removed_run_folder_fails_the_boot_at_once(self):
        proc = self.start_boot("stall")
        deadline = time.time() + 30
        folder = None
        while time.time() < deadline and folder is None:
            for candidate in self.run_folders():
                log = os.path.join(candidate, "debugcon.log")
                if os.path.exists(log) and "begin" in open(log).read():
                    folder = candidate
            time.sleep(0.05)
        self.assertIsNotNone(folder, "the fake boot did not begin its case")
        shutil.rmtree(folder)
        removed = time.time()
        code, output = self.finish(proc)
        self.assertLess(time.time() - removed, 10)
        self.assertEqual(code, 1, output)
        self.assertNotIn("Traceback", output)
        self.assertIn("was removed during the boot", output)

    def test_case_of_a_removed_run_says_so(self):
        code, output = self.finish(self.start_boot("finish"))
        self.assertEqual(code, 0, output)
        shutil.rmtree(os.path.realpath(self.out))
        code, output = self.report("first_case")
        self.assertEqual(code, 1)
        self.assertIn("is gone", output)


# A case file of the shell-script kind and a console that shows all it expects.
SCRIPT = """# a comment
$ fs0:\\OskCtl.efi status

> OskCtl KeyboardShown: FALSE
> OskCtl GetKeyboardSize: EFI_SUCCESS, * x *
$ fs0:\\OskCtl.efi hide
> OskCtl HideKeyboard: EFI_NOT_FOUND
"""
CONSOLE = ("UEFI Interactive Shell\r\n\x1b[0m\x1b[37;40mOskCtl KeyboardShown: FALSE\r\n"
           "OskCtl GetKeyboardSize: EFI_SUCCESS, 0 x 0\r\nOskCtl HideKeyboard: EFI_NOT_FOUND  \r\n")


class ShellScriptTest(unittest.TestCase):
    setUp, finish, report = RunnerTest.setUp, RunnerTest.finish, RunnerTest.report

    def write_script(self, text):
        path = os.path.join(self.work, "case.txt")
        with open(path, "w") as f:
            f.write(text)
        return path

    def boot_script(self, script, console):
        """Runs the shell-script kind on SCRIPT with a fake QEMU whose Shell prints CONSOLE."""
        env = dict(os.environ, FAKE_QEMU_MODE="console", FAKE_QEMU_CONSOLE=console)
        proc = subprocess.Popen(
            [sys.executable, RUNNER, "shell-script", "--img-dir", self.images, "--case", "script_case",
             "--script", self.write_script(script), "--out", self.out, "--timeout", "60", "--qemu", FAKE_QEMU],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
        return self.finish(proc)

    def test_the_case_passes_when_the_console_shows_every_line_in_order(self):
        code, output = self.boot_script(SCRIPT, CONSOLE)
        self.assertEqual(code, 0, output)
        code, output = self.report("script_case")
        self.assertEqual(code, 0, output)
        self.assertIn("3 of 3 expected console lines", output)
        with open(os.path.join(self.out, "esp.img.startup.nsh"), "rb") as f:
            self.assertEqual(f.read(), b"@echo -off\r\nfs0:\r\nfs0:\\OskCtl.efi status\r\n"
                                       b"fs0:\\OskCtl.efi hide\r\nreset -s\r\n")

    def test_a_line_the_console_lacks_fails_the_case_by_its_line_number(self):
        code, output = self.boot_script(SCRIPT, CONSOLE.replace("EFI_NOT_FOUND", "EFI_SUCCESS"))
        self.assertEqual(code, 0, output)  # the boot ran; the case failed
        code, output = self.report("script_case")
        self.assertEqual(code, 1, output)
        self.assertIn("case.txt line 7 not on the console", output)

    def test_a_bad_case_file_is_a_boot_failure(self):
        code, output = self.boot_script(SCRIPT + "OskCtl forgot its prefix\n", CONSOLE)
        self.assertEqual(code, 1, output)
        self.assertIn("case.txt line 8: neither", output)
        self.assertNotIn("Traceback", output)


class ConsoleMatchTest(unittest.TestCase):
    def test_expected_lines_match_whole_lines_in_order(self):
        console = "banner\nOskCtl A: EFI_SUCCESS\nnoise\nOskCtl B: 1 x 2\n  OskCtl C: EFI_NOT_FOUND  \nOskCtl D: a.c\n"
        table = [
            (["OskCtl A: EFI_SUCCESS", "OskCtl C: EFI_NOT_FOUND"], []),  # spaces around a line do not count
            (["OskCtl C: EFI_NOT_FOUND", "OskCtl A: EFI_SUCCESS"], [2]),  # out of order
            (["OskCtl A: EFI_SUCCESS", "OskCtl A: EFI_SUCCESS"], [2]),  # one line meets one expectation
            (["OskCtl A: EFI"], [1]),  # the start of a line is not the line
            (["A: EFI_SUCCESS"], [1]),  # nor its end
            (["OskCtl B: * x *"], []),
            (["OskCtl B: * x 3"], [1]),  # "*" does not excuse the rest
            (["OskCtl D: a*c", "OskCtl D: abc"], [2]),  # other characters are literal
            (["missing", "OskCtl B: 1 x 2"], [1]),  # a missing line does not hide the ones after it
        ]
        for patterns, missing in table:
            expected = [(number, pattern) for number, pattern in enumerate(patterns, 1)]
            got = [number for number, _ in run_firmware.unmatched_lines(console, expected)]
            self.assertEqual(got, missing, patterns)

    def test_the_console_text_drops_escapes_and_carriage_returns(self):
        text = run_firmware.shell_text(CONSOLE.encode("latin-1"))
        self.assertEqual(run_firmware.unmatched_lines(text, [(1, "OskCtl KeyboardShown: FALSE")]), [])


class ShellOutputTest(unittest.TestCase):
    """What the Shell boot counts as printed: announced lines in order, each
    on a line of its own, and the token when a case announces none."""

    def setUp(self):
        sys.path.insert(0, HERE)
        self.addCleanup(sys.path.remove, HERE)
        import run_firmware
        self.runner = run_firmware

    def test_announced_lines_replace_the_token(self):
        log = ["RIG case x begin", "RIG shell-expect Abc1 ", "RIG info y", "RIG shell-expect a b"]
        self.assertEqual(self.runner.shell_expected(log, "tok"), ["Abc1", "a b"])
        self.assertEqual(self.runner.shell_expected(["RIG case x begin"], "tok"), ["tok"])

    def test_lines_count_only_whole_and_in_order(self):
        text = "FS0:\\> echo Abc1\nAbc1\nxa b\n a b \n"
        self.assertEqual(self.runner.lines_printed(text, ["Abc1", "a b"]), 2)
        self.assertEqual(self.runner.lines_printed(text, ["a b", "Abc1"]), 1, "out of order")
        self.assertEqual(self.runner.lines_printed("FS0:\\> echo Abc1\n", ["Abc1"]), 0,
                         "only inside the command line")


def glyph(char):
    """A made-up 8x19 glyph for CHAR: rows of random ink inside a blank
    border, the same for one character every time; none for a space."""
    if char == " ":
        return [0] * 19
    rng = random.Random(ord(char))
    return [0, 0] + [rng.getrandbits(8) for _ in range(15)] + [0, 0]


def draw_screen(path, width, height, cols, rows, texts, background=(0, 0, 0), font=glyph):
    """Writes a PPM of a console whose COLS x ROWS text grid is centred as the
    firmware draws it, showing TEXTS: (row, column, text, colour) each."""
    pixels = bytearray(bytes(background) * (width * height))
    left, top = (width - cols * 8) // 2, (height - rows * 19) // 2
    for row, col, text, colour in texts:
        for offset, char in enumerate(text):
            for y, bits in enumerate(font(char)):
                for x in range(8):
                    if bits & (0x80 >> x):
                        at = ((top + row * 19 + y) * width + left + (col + offset) * 8 + x) * 3
                        pixels[at:at + 3] = bytes(colour)
    with open(path, "wb") as f:
        f.write(b"P6\n# a made-up console\n%d %d\n255\n" % (width, height) + bytes(pixels))


MESSAGE = "ready: click the keys"
TOKEN = "tryk4c7e"
YELLOW, WHITE, GREY = (255, 255, 85), (255, 255, 255), (170, 170, 170)
PROMPT = "FS0:\\> "
# The Shell after "echo TOKEN": the prompt in yellow, the typed text in white,
# its output in grey, and the next prompt.
SHELL_SCREEN = [(1, 0, MESSAGE, GREY), (2, 0, PROMPT, YELLOW), (2, 7, "echo " + TOKEN, WHITE), (3, 0, TOKEN, GREY),
                (4, 0, PROMPT, YELLOW)]


class ScreenTextTest(unittest.TestCase):
    """The try-in-qemu check on made-up screenshots: the script's message, the
    typed line and the Shell's output of the token on three text rows."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="osk-screen-test-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def find(self, texts, token=TOKEN, cols=27, rows=9, background=(0, 0, 0), font=glyph):
        """Where find_text_lines finds the message, the typed line of TOKEN
        and TOKEN on a 223x176 screen with a COLS x ROWS grid showing TEXTS."""
        shot = os.path.join(self.work, "shot.ppm")
        draw_screen(shot, 223, 176, cols, rows, texts, background, font)
        place, problem = run_firmware.find_text_lines(shot, [MESSAGE, PROMPT + "echo " + token, token])
        self.assertEqual(place is None, problem is not None)
        return place

    def test_the_lines_are_found_by_their_shapes_wherever_the_grid_is_centred(self):
        table = [
            ("the Shell's screen", {}, (3, 21)),
            ("a narrower text mode", {"cols": 25}, (11, 21)),
            ("a text mode of fewer rows", {"rows": 8}, (3, 31)),
            ("a blue background", {"background": (0, 0, 170)}, (3, 21)),
        ]
        for name, options, place in table:
            self.assertEqual(self.find(SHELL_SCREEN, **options), place, name)

    def test_a_screen_without_the_lines_fails(self):
        without_output = [text for text in SHELL_SCREEN if text[2] != TOKEN]
        # A space after each line but the prompt that the typed text goes on from.
        spaced = [(row, col, text if (row, col) == (2, 0) else text + " ", colour)
                  for row, col, text, colour in SHELL_SCREEN]
        table = [
            ("a letter of the token that the message shows otherwise", SHELL_SCREEN, {"token": "tryk4c7a"}),
            ("one digit twice where two differ", SHELL_SCREEN, {"token": "tryk4c4e"}),
            ("a token one character short", SHELL_SCREEN, {"token": "tryk4c7"}),
            ("a token one character long", SHELL_SCREEN, {"token": "tryk4c7ee"}),
            ("a blank screen", [], {}),
            ("a uniform block in every cell", SHELL_SCREEN, {"font": lambda char: [0xFF] * 19}),
            ("a solid block for a character", SHELL_SCREEN, {"font": lambda char: [0xFF] * 19 if char == "7" else
                                                             glyph(char)}),
            ("one glyph for every character", SHELL_SCREEN, {"font": lambda char: [0] * 19 if char == " " else
                                                              [0, 0x18] + [0x24] * 16 + [0]}),
            ("ink in the spaces and after each line", spaced,
             {"font": lambda char: glyph("_" if char == " " else char)}),
            ("no output", without_output, {}),
            ("the output one column to the right", without_output + [(3, 1, TOKEN, GREY)], {}),
            ("the output one row lower", without_output + [(5, 0, TOKEN, GREY)], {}),
            ("the command typed without the token", without_output[:2] + [(2, 7, "echo", WHITE), (3, 0, TOKEN, GREY)],
             {}),
            ("no message above the prompt", SHELL_SCREEN[1:], {}),
        ]
        for name, texts, options in table:
            self.assertIsNone(self.find(texts, **options), name)

    def test_the_message_is_the_last_echo_of_the_startup_script(self):
        path = os.path.join(self.work, "startup.nsh")
        with open(path, "w") as f:
            f.write('@echo -off\r\necho "first"\r\nfs0:\r\n  echo "Click; reset -s powers off."\r\ncls\r\n')
        self.assertEqual(run_firmware.startup_message(path), "Click; reset -s powers off.")
        self.assertIsNone(run_firmware.startup_message(os.path.join(self.work, "none.nsh")))


if __name__ == "__main__":
    unittest.main()
