#!/usr/bin/env python3
"""The firmware runner's own tests, with fake_qemu.py in QEMU's place: a boot
whose disk cannot be made, two boots at once of one group, a run folder
removed during a boot, the shell-script kind's case files and console
checks, and what a Shell boot counts as printed."""

import glob
import json
import os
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


if __name__ == "__main__":
    unittest.main()
