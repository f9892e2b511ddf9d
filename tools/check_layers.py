#!/usr/bin/env python3
"""Keeps the arrows of the source tree pointing down.

  check_layers.py [root]        checks the tree at root (default: the repository)
  check_layers.py --self-test   checks that each kind of breach is caught

Rules:
 1. No engine file includes a UI file or a JUCE GUI module.
 2. Inside each layer an area includes only its own files and areas below it;
    no page includes another page; only the page container includes pages.
 3. Every source of a layer is listed by name in the layer's CMakeLists.txt,
    and no CMake file includes anything OPTIONAL or globs for sources.
"""

import os
import re
import subprocess
import sys
import tempfile

# Lower ranks sit below higher ones; an area may include its own rank only
# when it is itself.
ENGINE_RANKS = {
    'state': 0,
    'midifile': 1,
    'curves': 2, 'sound': 2, 'score': 2,
    'link': 3,
    'rhythm': 4, 'lessons': 4,
    'record': 5,
    'settings': 6,
}
UI_RANKS = {
    'base': 0,
    'widgets': 1, 'curveeditors': 1, 'scoreview': 1,
    'pages': 2,
    'app': 3,
}
PAGE_CONTAINER = 'app/MainWindow'
JUCE_GUI_MODULES = ('juce_graphics', 'juce_gui_basics', 'juce_gui_extra',
                    'juce_audio_processors', 'juce_audio_utils', 'juce_opengl')

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root, layer):
    top = os.path.join(root, 'src', layer)
    for folder, _, files in os.walk(top):
        for name in sorted(files):
            if name.endswith(('.h', '.cpp')):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, top).replace(os.sep, '/'), path


def includes(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def layer_of(root, include):
    for layer in ('engine', 'ui'):
        if os.path.isfile(os.path.join(root, 'src', layer, include)):
            return layer
    return None


def area_of(relative):
    return relative.split('/', 1)[0]


def page_of(relative):
    return os.path.splitext(relative)[0]


def check_includes(root):
    breaches = []
    for layer, ranks in (('engine', ENGINE_RANKS), ('ui', UI_RANKS)):
        for relative, path in sources(root, layer):
            area = area_of(relative)
            where = f'src/{layer}/{relative}'
            if area not in ranks:
                breaches.append(f'{where}: area "{area}" is not in the layer table')
                continue
            for number, kind, include in includes(path):
                at = f'{where}:{number}'
                if kind == '<':
                    if layer == 'engine' and include.split('/', 1)[0] in JUCE_GUI_MODULES:
                        breaches.append(f'{at}: the engine includes the GUI module {include}')
                    continue
                target = layer_of(root, include)
                if target is None:
                    continue  # generated or test headers
                if layer == 'engine' and target == 'ui':
                    breaches.append(f'{at}: the engine includes the UI file {include}')
                    continue
                if target != layer:
                    continue  # the UI may use any engine file
                other = area_of(include)
                if other not in ranks:
                    breaches.append(f'{at}: {include} is in no known area')
                elif other == area:
                    if area == 'pages' and page_of(include) != page_of(relative):
                        breaches.append(f'{at}: a page includes another page ({include})')
                elif ranks[other] >= ranks[area]:
                    breaches.append(f'{at}: {area} includes {include}, which is not below it')
                if (layer == 'ui' and other == 'pages' and area != 'pages'
                        and page_of(relative) != PAGE_CONTAINER):
                    breaches.append(f'{at}: only the page container includes pages ({include})')
    return breaches


def check_build_lists(root):
    breaches = []
    for layer in ('engine', 'ui'):
        listing = os.path.join(root, 'src', layer, 'CMakeLists.txt')
        listed = set()
        if os.path.isfile(listing):
            with open(listing, encoding='utf-8') as f:
                listed = set(re.findall(r'[\w/.-]+\.cpp', f.read()))
        for relative, _ in sources(root, layer):
            if relative.endswith('.cpp') and relative not in listed and relative != 'app/Main.cpp':
                breaches.append(f'src/{layer}/{relative}: not listed in src/{layer}/CMakeLists.txt')
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(('.', 'build'))]
        for name in files:
            if name == 'CMakeLists.txt' or name.endswith('.cmake'):
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    text = f.read()
                shown = os.path.relpath(path, root)
                if re.search(r'\binclude\s*\([^)]*\bOPTIONAL\b', text):
                    breaches.append(f'{shown}: includes a source list OPTIONAL')
                if re.search(r'\bfile\s*\(\s*GLOB', text):
                    breaches.append(f'{shown}: globs for files')
    return breaches


def check(root):
    return check_includes(root) + check_build_lists(root)


def tree_files(root):
    """The files the copy needs, from git when this is a checkout, else from the tree."""
    tops = ('src', 'CMakeLists.txt', 'tests', 'bench', 'resources')
    try:
        listed = subprocess.run(['git', 'ls-files', *tops], cwd=root, capture_output=True,
                                text=True, check=True).stdout.split()
        if listed:
            return listed
    except (OSError, subprocess.CalledProcessError):
        pass
    found = []
    for top in tops:
        path = os.path.join(root, top)
        if os.path.isfile(path):
            found.append(top)
        for folder, dirs, names in os.walk(path):
            dirs[:] = [d for d in dirs if not d.startswith(('.', 'build'))]
            found += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return found


def self_test():
    """Each breach planted in a copy of the tree must be reported."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    plants = [
        ('engine includes a page', 'src/engine/record/Quantiser.cpp', '#include "pages/drumwindow.h"\n'),
        ('engine includes a GUI module', 'src/engine/state/SharedState.cpp', '#include <juce_gui_basics/juce_gui_basics.h>\n'),
        ('engine area includes upwards', 'src/engine/state/PianoState.cpp', '#include "record/Quantiser.h"\n'),
        ('page includes another page', 'src/ui/pages/drumwindow.cpp', '#include "pages/eduwindow.h"\n'),
        ('widget includes a page', 'src/ui/widgets/tempowindow.cpp', '#include "pages/RecordWindow.h"\n'),
        ('base includes the app', 'src/ui/base/Dataclass.cpp', '#include "app/MainWindow.h"\n'),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, 'tree')
        files = tree_files(root)
        for name in files:
            if not name.endswith(('.h', '.cpp', '.txt', '.cmake')):
                continue
            target = os.path.join(copy, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(os.path.join(root, name), 'rb') as src, open(target, 'wb') as dst:
                dst.write(src.read())
        if check(copy):
            failures.append('the unchanged tree already breaks a rule')
        for label, name, line in plants:
            path = os.path.join(copy, name)
            if not os.path.isfile(path):
                failures.append(f'cannot plant "{label}": {name} is gone')
                continue
            with open(path, encoding='utf-8') as f:
                kept = f.read()
            with open(path, 'w', encoding='utf-8') as f:
                f.write(line + kept)
            if not any(name in breach for breach in check(copy)):
                failures.append(f'not caught: {label}')
            with open(path, 'w', encoding='utf-8') as f:
                f.write(kept)
        unlisted = os.path.join(copy, 'src/engine/record/Forgotten.cpp')
        with open(unlisted, 'w', encoding='utf-8') as f:
            f.write('\n')
        if not any('Forgotten.cpp' in breach for breach in check(copy)):
            failures.append('not caught: a source left out of the list')
        os.remove(unlisted)
        optional = os.path.join(copy, 'tests', 'CMakeLists.txt')
        with open(optional, 'a', encoding='utf-8') as f:
            f.write('include(${BRAMWELTON_DIR}/tests/extra.cmake OPTIONAL)\n')
        if not any('OPTIONAL' in breach for breach in check(copy)):
            failures.append('not caught: an OPTIONAL source list')
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    breaches = check(root)
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == '__main__':
    sys.exit(main())
