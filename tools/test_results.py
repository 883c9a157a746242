#!/usr/bin/env python3
"""Counts test cases over ctest runs, for the closing line of tools/test.sh.

    test_results.py STAGE_LOG RESULTS_DIR [STAGE_LOG RESULTS_DIR ...]

STAGE_LOG is what `ctest --output-on-failure` printed; RESULTS_DIR the folder where the test binaries wrote
their GoogleTest XML (one file per binary, named after its ctest test). A ctest test with an XML file counts
its cases; one without (a script, or a binary that died before writing) counts once, as ctest judged it.
Prints "Tests: N passed, M failed".
"""
import os
import re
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
