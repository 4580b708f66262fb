#!/usr/bin/env python3
"""Checks that includes between source folders point the allowed way.

- src/platform (the runtime) includes no game folder and no src/content.
- Inside the runtime: base includes no other runtime folder, time knows only base, render
  does not include ui, physics does not include render.
- Game folders include only folders before them in the order written in
  docs/architecture.md, apart from the edges listed there as having to stay; they never
  include src/content. src/content and app/ may include any game folder; nothing in src/
  includes app/.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)
Prints one line per broken rule, "file:line: problem", and exits 1 if there is any.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# Runtime folders that may include only the named runtime folders, with why.
RUNTIME_ONLY = {
    "base": (set(), "base is below every other runtime folder"),
    "time": ({"base"}, "time knows object ids (base) but not the object model"),
}

# Runtime folders that must not include the named runtime folder, with why.
RUNTIME_FORBIDDEN = {
    ("render", "ui"): "the UI hands the renderer a draw list; render never reaches up into ui",
    ("physics", "render"): "physics feeds the debug view through a sink, not the renderer",
}

ORDER_HEADING = "Between game folders"
STAY_HEADING = "Edges against the order that must stay"
NAME = re.compile(r"`([a-z_]+)`")


def read_game_order(doc):
    """Returns ({folder: rank}, {(from, to)}) from the architecture page, or raises ValueError."""
    text = doc.read_text()
    start = text.find(ORDER_HEADING)
    if start < 0:
        raise ValueError(f'{doc}: no "{ORDER_HEADING}" paragraph with the game-folder order')
    ranks = {}
    lines = text[start:].splitlines()
    i = 1
    while i < len(lines) and not re.match(r"\d+\.\s", lines[i]):
        i += 1
    while i < len(lines):
        item = re.match(r"(\d+)\.\s+(.*)", lines[i])
        if item:
            rank = int(item.group(1))
            names = NAME.findall(item.group(2).split("—")[0])
            if not names:
                raise ValueError(f"{doc}: order item {rank} names no folder")
            for name in names:
                ranks[name] = rank
        elif lines[i].strip() and not lines[i].startswith(" "):
            break
        i += 1
    if not ranks:
        raise ValueError(f"{doc}: the game-folder order lists no folders")

    edges = set()
    start = text.find(STAY_HEADING)
    if start >= 0:
        for line in text[start:].splitlines()[1:]:
            if line.startswith("- "):
                pair = re.match(r"- `([a-z_]+)` → `([a-z_]+)`", line)
                if not pair:
                    raise ValueError(f'{doc}: cannot read the edge "{line.strip()}"')
                edges.add((pair.group(1), pair.group(2)))
            elif line.strip() and not line.startswith(" "):
                break
    return ranks, edges


def folder_of_file(relative):
    """The layer a file belongs to: 'platform/<x>', a game folder, 'content' or 'app'."""
    parts = relative.parts
    if parts[0] == "app":
        return "app"
    if parts[0] == "src" and len(parts) > 2:
        if parts[1] == "platform":
            return "platform/" + parts[2] if len(parts) > 3 else "platform"
        return parts[1]
    return None


def folder_of_include(target, src_folders):
    parts = pathlib.PurePosixPath(target).parts
    if len(parts) < 2:
        return None  # generated or system headers such as "BuildInfo.h"
    if parts[0] == "platform":
        return "platform/" + parts[1]
    if parts[0] in src_folders or parts[0] == "app":
        return parts[0]
    return None


def problem(source, target, ranks, stay):
    """Why including the layer `target` from the layer `source` is wrong, or None."""
    if source == target:
        return None
    if source.startswith("platform"):
        if not target.startswith("platform/"):
            return f"the runtime includes the game folder {target}"
        here, there = source.removeprefix("platform/"), target.removeprefix("platform/")
        if here in RUNTIME_ONLY and there not in RUNTIME_ONLY[here][0]:
            return f"{source} includes {target}: {RUNTIME_ONLY[here][1]}"
        if (here, there) in RUNTIME_FORBIDDEN:
            return f"{source} includes {target}: {RUNTIME_FORBIDDEN[(here, there)]}"
        return None
    if target == "app":
        return "only the command line lives in app/; nothing includes it"
    if source in ("content", "app") or target.startswith("platform/"):
        return None
    if source not in ranks:
        return f"src/{source} is not in the game-folder order in docs/architecture.md"
    if target == "content":
        return f"the game folder {source} includes content; content builds on the game folders"
    if target not in ranks:
        return f"src/{target} is not in the game-folder order in docs/architecture.md"
    if ranks[target] >= ranks[source] and (source, target) not in stay:
        return (f"{source} includes {target}, which does not come before it in the "
                "game-folder order (docs/architecture.md)")
    return None


def check(root):
    try:
        ranks, stay = read_game_order(root / "docs" / "architecture.md")
    except (OSError, ValueError) as error:
        return [str(error)]
    src_folders = {p.name for p in (root / "src").iterdir() if p.is_dir()}
    problems = []
    files = [p for d in ("src", "app") for p in sorted((root / d).rglob("*"))
             if p.suffix in (".h", ".hpp", ".cpp", ".in")]
    for path in files:
        relative = path.relative_to(root)
        source = folder_of_file(relative)
        if source is None:
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            include = INCLUDE.match(line)
            if not include:
                continue
            target = folder_of_include(include.group(1), src_folders)
            if target is None:
                continue
            why = problem(source, target, ranks, stay)
            if why:
                problems.append(f"{relative}:{number}: #include \"{include.group(1)}\": {why}")
    return problems


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    problems = check(root)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
