#!/usr/bin/env python3
"""Fails when code includes a header of a library its own library may not use.

The rules come from the configure step (BUILD/layering.json, written by qf_finish_areas): each library or
rule owns folders and lists the libraries it may use; a folder's files follow the rule of the nearest folder
that a rule lists. A rule whose folders all lie under one of DIRECT_ROOTS allows exactly the libraries it
lists; the others also allow what those allow, transitively, until their lists name every library they
include. Each #include is resolved the way the compiler does, against the file's own folder and then the
include path that BUILD/compile_commands.json gives the library's sources.

System headers of the platform's graphics, window, audio and web-view libraries (SYSTEM_HEADERS) may be
included only by the libraries that own them, whatever their rules allow.

Every run first checks the checker on a small planted tree (self_test), so a check that can no longer fail
fails itself.

usage: check_layering.py [BUILD]   (BUILD defaults to build/normal)
"""
import json
import os
import re
import shlex
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = ('.cpp', '.h', '.hpp')

# Rules owning only these folders or folders under them allow exactly what they list.
DIRECT_ROOTS = ('Framework', 'Game', 'Editor', 'servers')

# System header families: (name, include pattern, the libraries that may include them).
SYSTEM_HEADERS = [
    ('GL', re.compile(r'^(GL|GLES|GLES2|GLES3|KHR)/'), {'qf_gl', 'qf_shaders', 'qf_platform_desktop'}),
    ('EGL', re.compile(r'^EGL/'), {'qf_platform_desktop'}),
    ('SDL', re.compile(r'^(SDL2/|SDL(_\w+)?\.h$)'), {'qf_gl', 'qf_platform_desktop'}),
    ('OpenAL', re.compile(r'^(AL|OpenAL)/'), {'qf_desktop_audio'}),
    ('Ogg Vorbis', re.compile(r'^(vorbis|ogg)/'), {'qf_desktop_audio'}),
    ('GTK/WebKit', re.compile(r'^(gtk|gdk|glib|gio|gobject|webkit2|webkit|JavaScriptCore|jsc|libsoup)[-\w.]*(/|\.h$)'),
     {'qf_qxapi_webview'}),
    ('libcurl', re.compile(r'^curl/'), {'qf_http'}),
]


def load_rules(root, build):
    with open(os.path.join(build, 'layering.json')) as f:
        rules = json.load(f)
    dir_rule = {}
    for name, rule in rules.items():
        for folder in rule['dirs']:
            dir_rule[os.path.normpath(os.path.join(root, folder))] = name
    return rules, dir_rule


def is_direct(rule, direct_roots):
    def under_root(folder):
        return any(folder == root or folder.startswith(root + '/') for root in direct_roots)

    folders = rule['dirs']
    return bool(folders) and all(under_root(folder) for folder in folders)


def allowed_sets(rules, direct_roots):
    """Each rule's own library and those it may include: listed ones only, or their closure."""
    allowed = {}

    def visit(name, seen):
        if name in seen:
            return
        seen.add(name)
        for dep in rules.get(name, {}).get('allows', []):
            visit(dep, seen)

    for name, rule in rules.items():
        if is_direct(rule, direct_roots):
            allowed[name] = {name, *rule['allows']}
        else:
            seen = set()
            visit(name, seen)
            allowed[name] = seen
    return allowed


def owner_of(path, root, dir_rule):
    folder = os.path.dirname(path)
    while folder.startswith(root) and folder != root:
        if folder in dir_rule:
            return dir_rule[folder]
        folder = os.path.dirname(folder)
    return None


def include_paths(root, build, dir_rule):
    """The -I folders of each rule's sources, in command-line order."""
    with open(os.path.join(build, 'compile_commands.json')) as f:
        commands = json.load(f)
    paths = {}
    for command in commands:
        source = os.path.normpath(os.path.join(command['directory'], command['file']))
        rule = owner_of(source, root, dir_rule)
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


def system_family(name):
    for family, pattern, owners in SYSTEM_HEADERS:
        if pattern.match(name):
            return family, owners
    return None, None


def check(root, build, direct_roots=DIRECT_ROOTS):
    """The problems found, one line each."""
    rules, dir_rule = load_rules(root, build)
    allowed = allowed_sets(rules, direct_roots)
    search = include_paths(root, build, dir_rule)
    default_search = sorted({p for paths in search.values() for p in paths})
    files = set()
    for top in dir_rule:
        for folder, _, names in os.walk(top):
            files.update(os.path.join(folder, n) for n in names if n.endswith(SOURCE_SUFFIXES))
    problems = []
    for path in sorted(files):
        folder = os.path.dirname(path)
        rule = owner_of(path, root, dir_rule)
        where = f'{os.path.relpath(path, root)} ({rule})'
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        for name in INCLUDE.findall(text):
            target = resolve(name, folder, search.get(rule, default_search))
            if target is None or not target.startswith(root + os.sep) or target.startswith(build):
                family, owners = system_family(name)
                if family is not None and rule not in owners:
                    problems.append(f'{where}: includes the {family} header {name}, which only '
                                    f'{", ".join(sorted(owners))} may include')
                continue
            target_rule = owner_of(target, root, dir_rule)
            if target_rule is None:
                problems.append(f'{os.path.relpath(path, root)}: includes {name}, which no library owns')
            elif target_rule not in allowed[rule]:
                problems.append(f'{where}: includes {name} of {target_rule}, not among its dependencies')
    return problems


# The planted tree: folder -> (rule, allows). The rules under Framework/ allow exactly what they list; Shell's
# is transitive.
SELF_TEST_RULES = {
    'Framework/Core': ('qf_core', []),
    'Framework/Render': ('qf_render', ['qf_core']),
    'Framework/WebApi': ('qf_qxapi', ['qf_core']),
    'Framework/GL': ('qf_gl', ['qf_render']),
    'Framework/Audio': ('qf_desktop_audio', ['qf_core']),
    'Framework/WebView': ('qf_qxapi_webview', ['qf_qxapi']),
    'Framework/Zorbs': ('zg_zorbs', ['qf_render']),
    'Framework/Data': ('zg_data', ['qf_qxapi']),
    'Editor': ('zorbs_editor', ['zg_zorbs']),
    'Shell': ('qf_platform_desktop', ['qf_gl', 'zorbs_editor']),
}
# Planted files: path -> (includes, the problem expected, or None when the file is clean).
SELF_TEST_FILES = {
    'Framework/Core/Log.h': ([], None),
    'Framework/Render/Sprite.h': (['Core/Log.h'], None),
    'Framework/Render/Batch.cpp': (['<GLES2/gl2.h>'], 'includes the GL header GLES2/gl2.h'),
    'Framework/Render/Window.cpp': (['<SDL.h>'], 'includes the SDL header SDL.h'),
    'Framework/Render/Surface.cpp': (['<EGL/egl.h>'], 'includes the EGL header EGL/egl.h'),
    'Framework/Render/Sound.cpp': (['<AL/al.h>'], 'includes the OpenAL header AL/al.h'),
    'Framework/Render/Page.cpp': (['<webkit2/webkit2.h>'], 'includes the GTK/WebKit header webkit2/webkit2.h'),
    'Framework/Render/Dialog.cpp': (['<gtk/gtk.h>'], 'includes the GTK/WebKit header gtk/gtk.h'),
    'Framework/WebApi/Manager.h': (['Core/Log.h'], None),
    'Framework/GL/Layer.cpp': (['<GLES2/gl2.h>', '<SDL.h>', 'Render/Sprite.h'], None),
    'Framework/GL/Log.cpp': (['Core/Log.h'], 'includes Core/Log.h of qf_core, not among its dependencies'),
    'Framework/Audio/Device.cpp': (['<AL/al.h>', '<vorbis/vorbisfile.h>'], None),
    'Framework/WebView/View.cpp': (['<gtk/gtk.h>', '<webkit2/webkit2.h>', 'WebApi/Manager.h'], None),
    'Framework/Zorbs/Zorb.h': (['Render/Sprite.h'], None),
    'Framework/Zorbs/Zorb.cpp': (['WebApi/Manager.h'], 'includes WebApi/Manager.h of qf_qxapi'),
    'Framework/Data/Values.cpp': (['WebApi/Manager.h'], None),
    'Editor/Tools/Brush.h': (['Zorbs/Zorb.h'], None),
    'Editor/Tools/Brush.cpp': (['Editor/Tools/Brush.h', 'Zorbs/Zorb.h'], None),
    # Only what the editor lists, not what those list in turn.
    'Editor/Tools/Page.cpp': (['Render/Sprite.h'], 'includes Render/Sprite.h of qf_render'),
    'Framework/Zorbs/Editing.cpp': (['Editor/Tools/Brush.h'], 'includes Editor/Tools/Brush.h of zorbs_editor'),
    'Shell/Main.cpp': (['Core/Log.h', 'Render/Sprite.h', '<EGL/egl.h>', '<SDL.h>', 'Editor/Tools/Brush.h'], None),
    'Framework/Render/Stray.cpp': (['Nowhere/Stray.h'], 'includes Nowhere/Stray.h, which no library owns'),
    'Nowhere/Stray.h': ([], None),
}


def self_test():
    """Runs the check on the planted tree; true when it reports exactly the planted faults."""
    with tempfile.TemporaryDirectory(prefix='check_layering_') as root:
        root = os.path.realpath(root)
        build = os.path.join(root, 'build')
        os.makedirs(build)
        layering = {}
        for folder, (rule, allows) in SELF_TEST_RULES.items():
            layering[rule] = {'dirs': [folder], 'allows': allows}
        with open(os.path.join(build, 'layering.json'), 'w') as f:
            json.dump(layering, f)
        commands = []
        for path, (includes, _) in SELF_TEST_FILES.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.writelines(f'#include {n if n.startswith("<") else chr(34) + n + chr(34)}\n' for n in includes)
            if path.endswith('.cpp'):
                commands.append({'directory': build, 'file': full, 'arguments': ['c++', f'-I{root}/Framework',
                                                                                  f'-I{root}', '-c', full]})
        with open(os.path.join(build, 'compile_commands.json'), 'w') as f:
            json.dump(commands, f)
        problems = check(root, build)
    ok = True
    for path, (_, expected) in SELF_TEST_FILES.items():
        found = [p for p in problems if p.startswith(path + ' ') or p.startswith(path + ':')]
        if expected is None and found:
            print(f'self-test: {path} is clean, but the check reports: {found}')
            ok = False
        elif expected is not None and not any(expected in p for p in found):
            print(f'self-test: {path} should be reported with "{expected}", got: {found}')
            ok = False
    return ok


def main():
    if not self_test():
        print('layering: the check failed its own self-test')
        return 1
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'normal'))
    problems = check(ROOT, build)
    for problem in problems:
        print(problem)
    if problems:
        print(f'layering: {len(problems)} include(s) outside the declared dependencies')
        return 1
    print('layering: every include is within its library\'s dependencies')
    return 0


if __name__ == '__main__':
    sys.exit(main())
