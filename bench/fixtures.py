#!/usr/bin/env python3
"""Writes the benchmarks' working folders: an item file and the rows the list shows for it.

fixtures.py FOLDER COUNT [TARGET]: FOLDER/shortcuts.json with COUNT items in the program's own
written format, and FOLDER/rows.txt with each item's row text, one a line. With TARGET every item
is that program (for "launch all"); otherwise the items are a mix of the three types.
"""
import json
import os
import sys

MARKERS = {"file": "[程]", "url": "[网]", "url_file": "[链]"}


def items(count, target):
    if target:
        return [{"name": f"目标 {n:02d}", "type": "file", "path": target} for n in range(count)]
    fixed = [
        {"name": "记事本", "type": "file", "path": "/usr/bin/gedit"},
        {"name": "项目主页", "type": "url", "path": "https://www.example.com/"},
        {"name": "周报", "type": "url_file", "path": "/home/user/周报.url"},
    ]
    if count <= len(fixed):
        return fixed[:count]
    kinds = ["file", "file", "url", "url_file"]
    result = []
    for n in range(count):
        kind = kinds[n % len(kinds)]
        if kind == "url":
            path = f"https://site{n:05d}.example/"
        else:
            path = f"/opt/app/{n:05d}/run" + (".url" if kind == "url_file" else "")
        result.append({"name": f"程序{n:05d}", "type": kind, "path": path})
    return result


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    target = sys.argv[3] if len(sys.argv) > 3 else None
    os.makedirs(folder, exist_ok=True)
    listed = items(count, target)
    text = json.dumps(listed, ensure_ascii=False, indent=2).replace("\n", "\r\n")
    with open(os.path.join(folder, "shortcuts.json"), "w", encoding="utf-8", newline="") as out:
        out.write(text)
    with open(os.path.join(folder, "rows.txt"), "w", encoding="utf-8") as out:
        for item in listed:
            out.write(f"{MARKERS[item['type']]} {item['name']}\n")


main()
