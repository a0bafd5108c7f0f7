#!/usr/bin/env python3
"""The layer check: fails when a file of src/ includes a header of a layer
above its own, or a target links one.

    check_layers.py SRC_DIR [LINKS_FILE]

SRC_DIR is the source tree's src/; LINKS_FILE is the build's
orvanta_layers.txt (written by cmake/Orvanta.cmake: a line per library,
"folder: folders of the libraries it links"). Prints one line per fault and
exits 1 when there is any.

The layers, lowest first. A layer is a folder of src/ and the library built
from it; each may include its own headers, those of the layers named beside
it and, through them, everything those may include:

    platform      (nothing: the bottom; the only place that knows Linux)
    catalogue     platform
    imaging       platform
    imaging/draw  imaging                      QPainter drawing of images
    files         catalogue, imaging
    files/draw    files, imaging/draw          the thumbnail painter
    online        files                        plain models, no Qt
    print         files
    batch         files
    widgets       online, print, batch, files/draw   the base of the windows
    widgets/web   widgets                      the embedded browser (Qt WebEngine)
    viewer        widgets
    <sub>/ui      widgets, widgets/web, <sub>  a subsystem's windows over its model
    import        widgets
    ui            viewer, every <sub>/ui, import, widgets/web   the main frame and its panes
    app           ui                           the executable
    cli           files                        orvanta-cli, beside app

So ui may use the viewer and print/ui, never the reverse; the models of
online, print and batch never see a widget. A new folder of src/ must be
given its place here before its first file builds past this check.
"""

import os
import re
import sys

RULES = {
    "platform": [],
    "catalogue": ["platform"],
    "imaging": ["platform"],
    "imaging/draw": ["imaging"],
    "files": ["catalogue", "imaging"],
    "files/draw": ["files", "imaging/draw"],
    "online": ["files"],
    "print": ["files"],
    "batch": ["files"],
    "widgets": ["online", "print", "batch", "files/draw"],
    "widgets/web": ["widgets"],
    "viewer": ["widgets"],
    "*/ui": ["widgets", "widgets/web", "*"],
    "import": ["widgets"],
    "ui": ["viewer", "*/ui", "import", "widgets/web"],
    "app": ["ui"],
    "cli": ["files"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def layer_of(path, layers):
    """The layer a path below src/ (a file or an included header) belongs
    to: the longest layer folder it lies in, or None."""
    parts = path.split("/")
    for depth in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:depth])
        if folder in layers:
            return folder
    return None


def concrete_layers(src):
    """The table's layers, with "*/ui" made into every src/<sub>/ui there is."""
    layers = {name: list(below) for name, below in RULES.items() if "*" not in name}
    for sub in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, sub, "ui")):
            layers[sub + "/ui"] = [sub if b == "*" else b for b in RULES["*/ui"]]
    for name, below in layers.items():
        expanded = []
        for b in below:
            expanded += [n for n in layers if n.endswith("/ui")] if b == "*/ui" else [b]
        layers[name] = expanded
    return layers


def reachable(layers):
    """For each layer, every layer it may use: itself and all below it."""
    result = {}

    def walk(name, seen):
        for below in layers.get(name, []):
            if below not in seen:
                seen.add(below)
                walk(below, seen)
        return seen

    for name in layers:
        result[name] = walk(name, {name})
    return result


def check_includes(src, layers, allowed):
    faults = []
    for top in sorted(os.listdir(src)):
        if not os.path.isdir(os.path.join(src, top)):
            continue
        for root, _, files in os.walk(os.path.join(src, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(root, name), src)
                faults += check_file(src, path, layers, allowed)
    return faults


def check_file(src, path, layers, allowed):
    own = layer_of(path, layers)
    if own is None:
        return [f"src/{path}: src/{path.split('/')[0]} has no place in the layer table "
                "(tests/layers/check_layers.py)"]
    faults = []
    with open(os.path.join(src, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            if not os.path.isdir(os.path.join(src, header.split("/")[0])):
                continue  # a system or third-party header
            target = layer_of(header, layers)
            if target is None:
                faults.append(f"src/{path}:{number}: {header} is in no layer of the table")
            elif target not in allowed[own]:
                faults.append(f"src/{path}:{number}: {own} includes {header} "
                              f"of {target}, which is not below it")
    return faults


def check_links(links_file, allowed):
    faults = []
    with open(links_file, encoding="utf-8") as text:
        for line in text:
            folder, _, linked = line.partition(":")
            folder = folder.strip()
            if not folder:
                continue
            if folder not in allowed:
                faults.append(f"{links_file}: src/{folder} has no place in the layer table")
                continue
            for other in linked.split():
                if other not in allowed[folder]:
                    faults.append(f"{links_file}: the library of {folder} links the one of "
                                  f"{other}, which is not below it")
    return faults


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    src = argv[1]
    layers = concrete_layers(src)
    allowed = reachable(layers)
    faults = check_includes(src, layers, allowed)
    if len(argv) == 3:
        faults += check_links(argv[2], allowed)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
