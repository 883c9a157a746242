#!/usr/bin/env python3
"""Checks that check_layering.py holds the game's rules: includes planted in a copy of the tree fail or pass.

A scratch tree gets the project's rules (BUILD/layering.json), an empty header for each include a case
names, and one file per case under the including folder; the checker copied into it must fail exactly on
the cases marked so.

usage: check_layering_game_test.py BUILD
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENGINE = 'Framework/Quillframe'

# (including folder, include as written, whether the check must fail)
CASES = [
    ('Game/Match/Zorbs', 'Game/UI/Screens/GameScreen.h', True),               # a screen
    ('Game/Match/Towers', 'Networking/QXAPI/QXManager.h', True),           # the web API
    ('Game/Match/Weapons', 'Networking/Core/NetworkConfig.h', True),       # reachable only through others
    ('Game/Match/Managers', 'Platform/OpenGL/GLRenderLayer.h', True),               # GL
    ('Game/Match/Waves', 'Game/Match/Side/Game.h', True),                # the side model above
    ('Game/Match/Zorbs', 'Game/Match/Maps/Map.h', False),                # the simulation's own folders
    ('Game/Match/Weapons', 'Game/Definitions/Factories/GameRules.h', False),           # the factories' records
    ('Game/Match/Weapons', 'Game/Profile/GameProfile.h', False),   # the per-match profile
    ('Game/Match/Zorbs', 'Graphics/Animation/CompoundSprite.h', False),    # the GL-free scene
    ('Game/Definitions/Factories', 'Networking/QXAPI/QXSKUSettings.h', False),           # the factories' own rule
]


def write(path, text=''):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def run_case(rules, folder, include):
    scratch = tempfile.mkdtemp(prefix='layering_game_')
    try:
        checker = os.path.join(scratch, 'tools', 'check_layering.py')
        write(checker)
        shutil.copy(os.path.join(ROOT, 'tools', 'check_layering.py'), checker)
        build = os.path.join(scratch, 'build')
        write(os.path.join(build, 'layering.json'), json.dumps(rules))
        engine = os.path.join(scratch, ENGINE)
        target = include if include.startswith('Game/') else os.path.join(ENGINE, include)
        write(os.path.join(scratch, target))
        source = os.path.join(scratch, folder, 'Planted.cpp')
        write(source, f'#include "{include}"\n')
        commands = [{'directory': build, 'file': source,
                     'command': f'c++ -I{engine} -I{scratch} -c {source}'}]
        write(os.path.join(build, 'compile_commands.json'), json.dumps(commands))
        result = subprocess.run([sys.executable, checker, build],
                                capture_output=True, text=True)
        return result.returncode != 0, result.stdout
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'normal')
    with open(os.path.join(build, 'layering.json')) as f:
        rules = json.load(f)
    failures = 0
    for folder, include, must_fail in CASES:
        failed, output = run_case(rules, folder, include)
        if failed != must_fail:
            failures += 1
            expected = 'fail' if must_fail else 'pass'
            print(f'{folder} including {include}: the check should {expected}\n{output}')
    if failures:
        print(f'layering game rules: {failures} of {len(CASES)} cases wrong')
        return 1
    print(f'layering game rules: {len(CASES)} cases as expected')
    return 0


if __name__ == '__main__':
    sys.exit(main())
