#!/usr/bin/env python3
"""Size map of a WebAssembly program: how many bytes of code each function takes,
summed by namespace (or class) and listed largest first, with the data segments.

    bench/platform/web/size-map.py PROGRAM.wasm SYMBOLS [--top N] [--depth D]

SYMBOLS is the linker's symbol map (emcc --emit-symbol-map, "index:name" lines; the
wasm build writes build/wasm/platform/web/gemguard_web.js.symbols, beside the site
folder). Names are demangled with c++filt when it is there.
"""
import argparse
import collections
import re
import shutil
import subprocess
import sys


def leb(data, pos):
    result = shift = 0
    while True:
        b = data[pos]
        pos += 1
        result |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return result, pos


def sections(data):
    pos = 8
    while pos < len(data):
        sid = data[pos]
        size, pos = leb(data, pos + 1)
        yield sid, data[pos:pos + size]
        pos += size


def imported_functions(body):
    count, pos = leb(body, 0)
    funcs = 0
    for _ in range(count):
        for _ in range(2):  # module and field names
            n, pos = leb(body, pos)
            pos += n
        kind = body[pos]
        pos += 1
        if kind == 0:
            _, pos = leb(body, pos)
            funcs += 1
        elif kind == 1:
            pos += 1
            flags, pos = leb(body, pos)
            _, pos = leb(body, pos)
            if flags & 1:
                _, pos = leb(body, pos)
        elif kind == 2:
            flags, pos = leb(body, pos)
            _, pos = leb(body, pos)
            if flags & 1:
                _, pos = leb(body, pos)
        elif kind == 3:
            pos += 2
        elif kind == 4:
            pos += 1
            _, pos = leb(body, pos)
    return funcs


def code_sizes(body):
    count, pos = leb(body, 0)
    out = []
    for _ in range(count):
        size, pos = leb(body, pos)
        out.append(size)
        pos += size
    return out


def demangle(names):
    if not shutil.which("c++filt"):
        return names
    text = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout
    lines = text.split("\n")
    return lines[:len(names)] if len(lines) >= len(names) else names


def group_of(name, depth):
    # The leading namespaces / class of a demangled name.
    head = re.split(r"[(<]", name, maxsplit=1)[0]
    parts = [p for p in head.split("::") if p]
    if len(parts) <= 1:
        return "(free functions and libc)" if not name.startswith("std::") else "std"
    return "::".join(parts[:min(depth, len(parts) - 1)])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wasm")
    ap.add_argument("symbols")
    ap.add_argument("--top", type=int, default=25)
    ap.add_argument("--depth", type=int, default=2)
    a = ap.parse_args()
    data = open(a.wasm, "rb").read()
    imports = 0
    sizes = []
    section_bytes = collections.Counter()
    names_of_section = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory",
                        6: "global", 7: "export", 8: "start", 9: "element", 10: "code", 11: "data",
                        12: "data count", 13: "tag"}
    for sid, body in sections(data):
        section_bytes[names_of_section.get(sid, str(sid))] += len(body)
        if sid == 2:
            imports = imported_functions(body)
        elif sid == 10:
            sizes = code_sizes(body)
    symbols = {}
    for line in open(a.symbols, encoding="utf-8", errors="replace"):
        idx, _, name = line.rstrip("\n").partition(":")
        if idx.isdigit():
            # The map escapes characters outside [A-Za-z0-9_$.] as \xx (hex).
            symbols[int(idx)] = re.sub(r"\\([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), name)
    raw = [symbols.get(imports + i, f"function {imports + i}") for i in range(len(sizes))]
    names = demangle(raw)
    print(f"{a.wasm}: {len(data)} bytes; sections: " +
          ", ".join(f"{k} {v}" for k, v in section_bytes.most_common()))
    groups = collections.Counter()
    for name, size in zip(names, sizes):
        groups[group_of(name, a.depth)] += size
    total = sum(sizes)
    print(f"\ncode by group ({total} bytes in {len(sizes)} functions):")
    for g, s in groups.most_common(a.top):
        print(f"  {s:8d}  {100 * s / total:5.1f} %  {g}")
    print(f"\nlargest functions:")
    for name, size in sorted(zip(names, sizes), key=lambda x: -x[1])[:a.top]:
        print(f"  {size:8d}  {name[:150]}")


if __name__ == "__main__":
    sys.exit(main())
