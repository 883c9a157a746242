#!/usr/bin/env python3
"""Fails on what makes a match differ between devices or runs: the C library's random numbers and clocks, the
standard library's clocks, a random device, walks over unordered containers and over ordered ones keyed by
pointers (their order is the addresses'), and unstable sorts, in the folders the match simulation is built
from.

Usage: check_determinism.py SOURCE_DIR [--allow FILE]

An allow-list line is "path  rule  reason" (path relative to SOURCE_DIR, a file or a folder ending in /; rule
one of the names below or *); a finding under an allowed path and rule is reported as allowed, not failed.
Every line needs a reason.
"""
import argparse
import os
import re
import sys

# Folders the two devices and a replay must compute alike.
SIMULATION_DIRS = [
    "Game/Match",
    "Game/Profile",
    "Game/Social",
    "Game/Online/Matchmaking",
    "Game/Online/Spectate",
    "Game/UI/Widgets",
    "Game/Definitions/Factories",
    "Game/UI/Screens/Match/GameScreen.cpp",
    "Game/UI/Screens/Match/GameScreen.h",
    "Game/UI/Screens/Match/GameScreenPowers.cpp",
    "Game/App/GameSystemPointers.cpp",
]

CALL_RULES = {
    "rand": re.compile(r"(?<![\w.>])(?:std\s*::\s*|::\s*)?rand\s*\("),
    "srand": re.compile(r"(?<![\w.>])(?:std\s*::\s*|::\s*)?srand\s*\("),
    "clock": re.compile(r"(?<![\w.>])(?:std\s*::\s*|::\s*)?clock\s*\("),
    "time": re.compile(r"(?<![\w.>])(?:std\s*::\s*|::\s*)?time\s*\("),
    "random_device": re.compile(r"\brandom_device\b"),
    "chrono_clock": re.compile(r"\b(?:system|steady|high_resolution|utc|tai|gps|file)_clock\b"),
    # Equal elements may land in any order: std::stable_sort with a tie-break keeps both devices alike.
    "unstable_sort": re.compile(r"\bstd\s*::\s*(?:ranges\s*::\s*)?(?:sort|partial_sort|nth_element)\s*\("),
}
UNORDERED_DECL = re.compile(
    r"\bunordered_(?:multi)?(?:map|set)\s*<(?:[^<>;]|<(?:[^<>;]|<[^<>;]*>)*>)*>\s*[&*]?\s*(\w+)\s*[;={(,)]")
UNORDERED_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:std\s*::\s*)?unordered_")
# An ordered map or set whose key is a pointer: walking it follows the addresses.
POINTER_KEYED_DECL = re.compile(
    r"(?<![\w])(?:std\s*::\s*)?(?:multi)?(?:map|set)\s*<\s*(?:const\s+)?[\w:]+\s*(?:const\s*)?\*"
    r"(?:[^<>;]|<(?:[^<>;]|<[^<>;]*>)*>)*>\s*[&*]?\s*(\w+)\s*[;={(,)]")


def walk_patterns(names):
    """Range-for loops and iterator walks over any of the names."""
    if not names:
        return []
    joined = "|".join(sorted(names))
    return [
        re.compile(r"\bfor\s*\([^;{}]*:\s*(?:[\w.>-]*[.>])?(?:" + joined + r")\s*\)"),
        re.compile(r"\b(?:" + joined + r")\s*(?:\.|->)\s*c?r?begin\s*\("),
        re.compile(r"\bstd\s*::\s*c?begin\s*\(\s*(?:" + joined + r")\s*\)"),
    ]


def strip_code(text):
    """The text with comments and string and character literals blanked, line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            raw = c == '"' and i > 0 and text[i - 1] == "R"
            if raw:
                m = re.match(r'"([^(]*)\(', text[i:])
                end = text.find(")" + (m.group(1) if m else "") + '"', i)
                j = n if end < 0 else end + len(m.group(1) if m else "") + 2
            else:
                j = i + 1
                while j < n and text[j] != c and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                j += 1
            out.append(c + "\n" * text.count("\n", i, j) + c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def sources(root):
    for entry in SIMULATION_DIRS:
        path = os.path.join(root, entry)
        if os.path.isfile(path):
            yield entry
            continue
        for folder, _, files in os.walk(path):
            for name in sorted(files):
                if name.endswith((".cpp", ".h", ".hpp", ".inl")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def read_allow(path):
    rules = []
    if not path:
        return rules
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 2)
            if len(parts) < 3:
                sys.exit(f"{path}:{number}: an allowed finding needs a path, a rule and a reason")
            rules.append((parts[0], parts[1], parts[2]))
    return rules


def allowed(rules, path, rule):
    for where, which, reason in rules:
        if which not in ("*", rule):
            continue
        if path == where or (where.endswith("/") and path.startswith(where)):
            return reason
    return None


def scan(root):
    """Every finding as (path, line, rule, text)."""
    stripped = {}
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as handle:
            stripped[path] = strip_code(handle.read())
    # Names declared with an unordered type anywhere in the simulation, members included.
    unordered = set()
    for text in stripped.values():
        unordered.update(UNORDERED_DECL.findall(text))
        unordered.update(UNORDERED_ALIAS.findall(text))
    aliases = {name for text in stripped.values() for name in UNORDERED_ALIAS.findall(text)}
    if aliases:
        alias_decl = re.compile(r"\b(?:" + "|".join(sorted(aliases)) + r")\s*[&*]?\s*(\w+)\s*[;={(,)]")
        for text in stripped.values():
            unordered.update(alias_decl.findall(text))
    walks = walk_patterns(unordered)
    pointer_keyed = set()
    for text in stripped.values():
        pointer_keyed.update(POINTER_KEYED_DECL.findall(text))
    pointer_walks = walk_patterns(pointer_keyed)
    findings = []
    for path, text in stripped.items():
        lines = text.split("\n")
        for number, line in enumerate(lines, 1):
            for rule, pattern in CALL_RULES.items():
                if pattern.search(line):
                    findings.append((path, number, rule, line.strip()))
            if any(walk.search(line) for walk in walks):
                findings.append((path, number, "unordered_walk", line.strip()))
            if any(walk.search(line) for walk in pointer_walks):
                findings.append((path, number, "pointer_walk", line.strip()))
    return findings


# A sample the checks must find exactly: (line, rule) pairs.
SELF_TEST_SOURCE = """// rand( in a comment and "time(" in a string are not code
int Draw() { return rand() + std::rand(); }
void Seed() { srand(7); }
double Now() { return static_cast<double>(clock()) + std::time(nullptr) + m_clock() + step.time(); }
std::random_device g_device;
struct SNames { std::unordered_map<int, std::vector<int>> m_byId; std::unordered_set<int> m_seen; };
void Walk(SNames &names) { for (const auto &entry : names.m_byId) {} }
bool Has(const SNames &names) { return names.m_seen.find(1) != names.m_seen.end(); }
auto First(const SNames &names) { return names.m_seen.begin(); }
struct SHeld { std::map<const CZorb *, int> m_byZorb; std::set<CTower*> m_towers; std::map<int, CZorb *> m_zorbsById; };
void Visit(SHeld &held) { for (auto &entry : held.m_byZorb) {} for (auto &entry : held.m_zorbsById) {} }
bool Holds(const SHeld &held) { return held.m_towers.count(nullptr) != 0 || held.m_towers.begin() == held.m_towers.end(); }
auto Stamp() { return std::chrono::steady_clock::now(); }
void Order(std::vector<int> &v) { std::sort(v.begin(), v.end()); std::stable_sort(v.begin(), v.end()); }
"""
SELF_TEST_EXPECTED = [(2, "rand"), (3, "srand"), (4, "clock"), (4, "time"), (5, "random_device"),
                      (7, "unordered_walk"), (9, "unordered_walk"), (11, "pointer_walk"), (12, "pointer_walk"),
                      (13, "chrono_clock"), (14, "unstable_sort")]


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "Game", "Match")
        os.makedirs(folder)
        with open(os.path.join(folder, "Sample.cpp"), "w", encoding="utf-8") as handle:
            handle.write(SELF_TEST_SOURCE)
        found = sorted((number, rule) for _, number, rule, _ in scan(root))
    if found != sorted(SELF_TEST_EXPECTED):
        print(f"self-test: found {found}, expected {sorted(SELF_TEST_EXPECTED)}")
        return False
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--allow")
    args = parser.parse_args()
    if not self_test():
        return 2
    rules = read_allow(args.allow)
    failed = 0
    for path, number, rule, text in scan(args.root):
        reason = allowed(rules, path, rule)
        if reason:
            print(f"allowed {path}:{number}: {rule}: {text} ({reason})")
        else:
            print(f"{path}:{number}: {rule}: {text}")
            failed += 1
    if failed:
        print(f"{failed} finding(s) in the match simulation: use the match's seeded generators, its step "
              "clock and ordered containers, or allow a decoration with its reason")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
