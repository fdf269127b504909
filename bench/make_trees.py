#!/usr/bin/env python3
"""Builds the benchmark trees under one folder, keeping those already there and whole.

    make_trees.py DIR [--quick]

Search trees (never changed by a benchmark; reused when their .complete marker is there, the
same marker walk_bench looks for):
  tree-100k   1,000 folders "album N" of 100 files, a third named IMG_NNNN.jpg or .JPG
  tree-1m     1,000 folders of 1,000 files, the same pattern          (not with --quick)
  jpg-10k     10 folders "album N" of 1,000 files IMG_NNNN.jpg: every file matches
  jpg-1m      1,000 folders of 1,000 files IMG_NNNN.jpg                  (not with --quick)
Rename trees (every name *.jpg; checked name by name on every call and rebuilt when a run
that was cut short left them renamed):
  rename-100x1000, bare-rename-100x1000   100 folders "album N" of 1,000 files IMG_NNNN.jpg
  flat-100k, bare-flat-100k               one folder of 100,000 files IMG_NNNNNN.jpg
The bare-* copies are for the bare renameat2 loop, so that it never renames the very files the
window's run has just renamed.
"""
import os
import shutil
import sys


def album_file_name(f):
    # The same pattern as walk_bench's tree: a third of the names match *.jpg (either case).
    if f % 3 == 0:
        return "IMG_%04d.%s" % (f, "JPG" if f % 2 else "jpg")
    if f % 3 == 1:
        return "IMG_%04d.png" % f
    return "notas %d.txt" % f


def jpg_file_name(f):
    return "IMG_%04d.jpg" % f


def create_files(folder, names):
    os.makedirs(folder, exist_ok=True)
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for name in names:
            os.close(os.open(name, os.O_CREAT | os.O_WRONLY, 0o644, dir_fd=fd))
    finally:
        os.close(fd)


def search_tree(root, folders, files, name=album_file_name):
    marker = os.path.join(root, ".complete")
    if os.path.exists(marker):
        return
    print("building %s (%d entries) ..." % (root, folders * files), flush=True)
    shutil.rmtree(root, ignore_errors=True)
    names = [name(f) for f in range(files)]
    for d in range(1, folders + 1):
        create_files(os.path.join(root, "album %d" % d), names)
    with open(marker, "w") as out:
        out.write("complete\n")


def rename_layout(root, folders, files):
    """{folder path: [names]} of a rename tree; one folder when `folders` is 0."""
    if folders == 0:
        return {root: ["IMG_%06d.jpg" % f for f in range(files)]}
    names = ["IMG_%04d.jpg" % f for f in range(files)]
    return {os.path.join(root, "album %d" % d): names for d in range(1, folders + 1)}


def rename_tree(root, folders, files):
    layout = rename_layout(root, folders, files)
    try:
        whole = sorted(os.listdir(root)) == sorted(
            os.path.basename(p) for p in layout) if folders else True
        whole = whole and all(sorted(os.listdir(p)) == sorted(n) for p, n in layout.items())
    except OSError:
        whole = False
    if whole:
        return
    print("building %s ..." % root, flush=True)
    shutil.rmtree(root, ignore_errors=True)
    for folder, names in layout.items():
        create_files(folder, names)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    quick = "--quick" in sys.argv
    if len(args) != 1:
        sys.exit(__doc__)
    base = args[0]
    os.makedirs(base, exist_ok=True)
    search_tree(os.path.join(base, "tree-100k"), 1000, 100)
    if not quick:
        search_tree(os.path.join(base, "tree-1m"), 1000, 1000)
    # Every file listed: the memory a listing holds per file.
    search_tree(os.path.join(base, "jpg-10k"), 10, 1000, jpg_file_name)
    if not quick:
        search_tree(os.path.join(base, "jpg-1m"), 1000, 1000, jpg_file_name)
    for name in ("rename-100x1000", "bare-rename-100x1000"):
        rename_tree(os.path.join(base, name), 100, 1000)
    for name in ("flat-100k", "bare-flat-100k"):
        rename_tree(os.path.join(base, name), 0, 100000)


if __name__ == "__main__":
    main()
