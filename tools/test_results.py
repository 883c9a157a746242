#!/usr/bin/env python3
"""Counts test cases over ctest runs, for the closing line of tools/test.sh.

    test_results.py STAGE_LOG RESULTS_DIR [STAGE_LOG RESULTS_DIR ...]

STAGE_LOG is what `ctest --output-on-failure` printed; RESULTS_DIR the folder where the test binaries wrote
their GoogleTest XML (one file per binary, named after its ctest test). A ctest test with an XML file counts
its cases; one without (a script, or a binary that died before writing) counts once, as ctest judged it.
Prints "Tests: N passed, M failed".

    test_results.py --failed STAGE_LOG RESULTS_DIR BUILD_DIR

names each failed GoogleTest case of a failed ctest run, with a command that runs it alone.
"""
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# "  1/58 Test  #3: qf_core_tests ....................   Passed    1.23 sec"
RESULT_LINE = re.compile(r"Test\s+#\d+: (\S+) \.*\s*(\*\*\*)?(\S+)")


def count_stage(log_path, results_dir):
    passed = failed = 0
    with open(log_path, errors="replace") as log:
        for line in log:
            match = RESULT_LINE.search(line)
            if not match:
                continue
            name, verdict = match.group(1), match.group(3)
            ctest_passed = verdict == "Passed"
            cases = read_cases(os.path.join(results_dir, name + ".xml"))
            if cases is None:
                passed += ctest_passed
                failed += not ctest_passed
                continue
            case_passed, case_failed = cases
            # A binary that failed after its last case (a leak report, a crash at exit) fails once more.
            if not ctest_passed and case_failed == 0:
                case_failed = 1
            passed += case_passed
            failed += case_failed
    return passed, failed


def failed_entries(log_path):
    """The ctest tests the log reports as not passed, in its order."""
    names = []
    with open(log_path, errors="replace") as log:
        for line in log:
            match = RESULT_LINE.search(line)
            if match and match.group(3) != "Passed" and match.group(1) not in names:
                names.append(match.group(1))
    return names


def failed_cases(path):
    """Names of the failed cases in a GoogleTest XML file (empty when there is none)."""
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError):
        return []
    return [suite.get("name") + "." + case.get("name")
            for suite in root.iter("testsuite") for case in suite.iter("testcase") if case.find("failure") is not None]


def find_binary(build_dir, entry):
    """The program a ctest test of that name runs, as ctest knows it, or None."""
    try:
        shown = subprocess.run(["ctest", "--test-dir", build_dir, "-R", f"^{entry}$", "--show-only=json-v1"],
                               capture_output=True, text=True, timeout=60, check=True)
        return json.loads(shown.stdout)["tests"][0]["command"][0]
    except (OSError, subprocess.SubprocessError, ValueError, KeyError, IndexError):
        return None


def report_failed(log_path, results_dir, build_dir):
    for entry in failed_entries(log_path):
        cases = failed_cases(os.path.join(results_dir, entry + ".xml"))
        if not cases:
            print(f"FAILED {entry}: ctest --test-dir {build_dir} -R '^{entry}$' --output-on-failure")
            continue
        binary = find_binary(build_dir, entry)
        for case in cases:
            alone = f"{binary} --gtest_filter={case}" if binary else f"ctest --test-dir {build_dir} -R '^{entry}$'"
            print(f"FAILED {case} (ctest test {entry}): {alone}")
    return 0


def read_cases(path):
    """(passed, failed) of a GoogleTest XML file, or None when there is none or it cannot be read."""
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError):
        return None
    total = failed = 0
    for case in root.iter("testcase"):
        if case.get("result", "completed") == "skipped" or case.find("skipped") is not None:
            continue
        total += 1
        if case.find("failure") is not None:
            failed += 1
    return total - failed, failed


def main(args):
    if len(args) == 4 and args[0] == "--failed":
        return report_failed(*args[1:])
    if len(args) % 2 != 0 or not args:
        sys.stderr.write(__doc__)
        return 2
    passed = failed = 0
    for log_path, results_dir in zip(args[::2], args[1::2]):
        stage_passed, stage_failed = count_stage(log_path, results_dir)
        passed += stage_passed
        failed += stage_failed
    print(f"Tests: {passed} passed, {failed} failed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
