#!/usr/bin/env python3
"""Fails when code includes a header of a library its own library may not use.

The rules come from the configure step (BUILD/layering.json, written by qf_finish_areas): each library or
rule owns folders and lists the libraries it may use; a folder's files follow the rule of the nearest folder
that a rule lists (a folder that two rules list follows the later one: a folder rule inside a library). The
game's rules (zg_*, zorbs_*) allow exactly the libraries they list; the others also what those allow,
transitively. Each #include is resolved the way the compiler does, against the file's own folder and
then the include path that BUILD/compile_commands.json gives the library's sources.

usage: check_layering.py [BUILD]   (BUILD defaults to build/normal)
"""
import json
import os
import re
import shlex
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = ('.cpp', '.h', '.hpp')


def load_rules(build):
    with open(os.path.join(build, 'layering.json')) as f:
        rules = json.load(f)
    dir_rule = {}
    for name, rule in rules.items():
        for folder in rule['dirs']:
            dir_rule[os.path.normpath(os.path.join(ROOT, folder))] = name
    return rules, dir_rule


def allowed_closure(rules):
    closure = {}

    def visit(name, seen):
        if name in seen:
            return
        seen.add(name)
        for dep in rules.get(name, {}).get('allows', []):
            visit(dep, seen)

    for name in rules:
        seen = set()
        visit(name, seen)
        closure[name] = seen
    return closure


def is_game_rule(name):
    return name.startswith(('zg_', 'zorbs_'))


def game_rules_direct(rules, closure):
    """A game rule allows its own headers and those of the libraries it lists, not what they list."""
    for name, rule in rules.items():
        if is_game_rule(name):
            closure[name] = {name, *rule['allows']}


def owner_of(path, dir_rule):
    folder = os.path.dirname(path)
    while folder.startswith(ROOT) and folder != ROOT:
        if folder in dir_rule:
            return dir_rule[folder]
        folder = os.path.dirname(folder)
    return None


def include_paths(build, dir_rule):
    """The -I folders of each rule's sources, in command-line order."""
    with open(os.path.join(build, 'compile_commands.json')) as f:
        commands = json.load(f)
    paths = {}
    for command in commands:
        source = os.path.normpath(os.path.join(command['directory'], command['file']))
        rule = owner_of(source, dir_rule)
        if rule is None or rule in paths:
            continue
        args = command.get('arguments') or shlex.split(command['command'])
        found = []
        for i, arg in enumerate(args):
            if arg in ('-I', '-isystem') and i + 1 < len(args):
                found.append(args[i + 1])
            elif arg.startswith('-I'):
                found.append(arg[2:])
        paths[rule] = [os.path.normpath(os.path.join(command['directory'], p)) for p in found]
    return paths


def resolve(name, folder, search):
    for base in [folder] + search:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'normal'))
    rules, dir_rule = load_rules(build)
    closure = allowed_closure(rules)
    game_rules_direct(rules, closure)
    search = include_paths(build, dir_rule)
    default_search = sorted({p for paths in search.values() for p in paths})
    files = set()
    for top in dir_rule:
        for folder, _, names in os.walk(top):
            files.update(os.path.join(folder, n) for n in names if n.endswith(SOURCE_SUFFIXES))
    problems = []
    for path in sorted(files):
        folder = os.path.dirname(path)
        rule = owner_of(path, dir_rule)
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        for name in INCLUDE.findall(text):
            target = resolve(name, folder, search.get(rule, default_search))
            if target is None or not target.startswith(ROOT + os.sep) or target.startswith(build):
                continue
            target_rule = owner_of(target, dir_rule)
            if target_rule is None:
                problems.append(f'{os.path.relpath(path, ROOT)}: includes {name}, which no library owns')
            elif target_rule not in closure[rule]:
                problems.append(f'{os.path.relpath(path, ROOT)} ({rule}): includes {name} '
                                f'of {target_rule}, not among its dependencies')
    for problem in problems:
        print(problem)
    if problems:
        print(f'layering: {len(problems)} include(s) outside the declared dependencies')
        return 1
    print('layering: every include is within its library\'s dependencies')
    return 0


if __name__ == '__main__':
    sys.exit(main())
