#!/usr/bin/env python3
"""Checks, without a GPU, that the renderer stays inside OpenGL ES 3.0.

1. Every gl* function and GL_* name used under src/platform/render exists in ES 3.0's
   GLES3/gl3.h, or is an extension on the allow-list below (each used only after its query).
2. Every shader program, with the ES version line the renderer puts in front, compiles and
   links with glslangValidator.

Needs libgles-dev (GLES3/gl3.h) and glslang-tools (glslangValidator); tools/setup.sh
installs both.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
RENDER = ROOT / "src" / "platform" / "render"
GL3_HEADER = pathlib.Path("/usr/include/GLES3/gl3.h")
ES_VERSION = "#version 300 es"

# Extensions the renderer may use; each must be queried before use.
EXTENSION_ALLOW_LIST = {
    # GL_EXT_texture_filter_anisotropic, used only when epoxy_has_gl_extension says it is there
    "GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT",
    "GL_TEXTURE_MAX_ANISOTROPY_EXT",
}

# Names that look like GL calls but are epoxy's own helpers.
EPOXY_HELPERS = {"epoxy_gl_version", "epoxy_is_desktop_gl", "epoxy_has_gl_extension"}


def fail(message):
    print(f"check_gles: {message}", file=sys.stderr)
    return 1


def check_names():
    if not GL3_HEADER.exists():
        return fail(f"{GL3_HEADER} is missing: install libgles-dev (tools/setup.sh does)")
    header = GL3_HEADER.read_text()
    known = set(re.findall(r"\b(gl[A-Z]\w*|GL_\w+)\b", header))
    problems = []
    for source in sorted(RENDER.glob("*.[ch]*")):
        text = re.sub(r'"(?:\\.|[^"\\])*"', '""', source.read_text())  # not inside strings
        text = re.sub(r"//[^\n]*", "", text)
        for number, line in enumerate(text.splitlines(), 1):
            for name in re.findall(r"\b(gl[A-Z]\w*|GL_\w+)\b", line):
                if name in known or name in EXTENSION_ALLOW_LIST or name in EPOXY_HELPERS:
                    continue
                problems.append(f"{source.relative_to(ROOT)}:{number}: {name} is not in OpenGL ES 3.0")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


def shader_sources():
    text = (RENDER / "Shaders.cpp").read_text()
    sources = dict(re.findall(r'const char\* const (k\w+) = R"\((.*?)\)";', text, re.S))
    version = re.search(r'es \? "(#version [^"\\]*)\\n"', text)
    pairs = re.findall(r'\{"(\w+)", (k\w+), (k\w+)\}', text)
    return sources, version.group(1) if version else None, pairs


def check_shaders():
    validator = shutil.which("glslangValidator")
    if not validator:
        return fail("glslangValidator is missing: install glslang-tools (tools/setup.sh does)")
    sources, version, pairs = shader_sources()
    status = 0
    if version != ES_VERSION:
        status = fail(f"Shaders.cpp: the ES version line reads {version!r}, expected {ES_VERSION!r}")
    if not pairs:
        # No program list: pair the sources by name (kLitVertex with kLitFragment).
        pairs = [(n[1:-6], n, n[:-6] + "Fragment") for n in sources if n.endswith("Vertex")]
    with tempfile.TemporaryDirectory() as tmp:
        for name, vertex, fragment in pairs:
            files = []
            for stage, source in (("vert", vertex), ("frag", fragment)):
                if source not in sources:
                    status = fail(f"program {name}: no source named {source}")
                    continue
                path = pathlib.Path(tmp) / f"{name}.{stage}"
                body = re.sub(r"^\s*#version[^\n]*\n", "", sources[source])
                path.write_text(ES_VERSION + "\n" + body)
                files.append(str(path))
            if len(files) != 2:
                continue
            result = subprocess.run([validator, "-l", *files], capture_output=True, text=True)
            if result.returncode != 0:
                print(result.stdout + result.stderr, file=sys.stderr)
                status = fail(f"program {name} does not compile and link as GLSL ES 3.00")
    return status


def main():
    status = check_names()
    status = check_shaders() or status
    if status == 0:
        print("check_gles: every GL name is in OpenGL ES 3.0 and every program links as GLSL ES 3.00")
    return status


if __name__ == "__main__":
    sys.exit(main())
