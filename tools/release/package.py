#!/usr/bin/env python3
"""Packs the archive players install, and unpacks it for the tests.

  package.py pack --dll DLL --ini INI --out ZIP
  package.py unpack ZIP FOLDER

The archive holds Data/SFSE/Plugins/Everthrust.dll and Data/SFSE/Plugins/Everthrust.ini and nothing else,
the layout mod managers install from. The same inputs always give the same bytes: the entries come in a fixed
order, with fixed attributes and one time stamp, taken from SOURCE_DATE_EPOCH when it is set (tools/release.sh
sets it to the time of the commit built) and 1980-01-01 00:00 otherwise.
"""

import argparse
import os
import pathlib
import shutil
import sys
import time
import zipfile

PLUGIN_FOLDER = "Data/SFSE/Plugins/"
EARLIEST_ZIP_TIME = (1980, 1, 1, 0, 0, 0)


def entry_time():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        return EARLIEST_ZIP_TIME
    stamp = time.gmtime(int(epoch))[:6]
    return max(stamp, EARLIEST_ZIP_TIME)


def settings_bytes(path):
    # CR LF, as Notepad writes it, whatever line ends the checkout gave the file.
    text = pathlib.Path(path).read_bytes().replace(b"\r\n", b"\n")
    return text.replace(b"\n", b"\r\n")


def pack(dll, ini, out):
    entries = [
        ("Everthrust.dll", pathlib.Path(dll).read_bytes()),
        ("Everthrust.ini", settings_bytes(ini)),
    ]
    out = pathlib.Path(out)
    out.parent.mkdir(parents=True, exist_ok=True)
    partial = out.with_name(out.name + ".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(PLUGIN_FOLDER + name, date_time=entry_time())
            info.create_system = 0  # MS-DOS attributes, the same on every build machine
            info.external_attr = 0
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    partial.replace(out)


def unpack(archive_path, folder):
    folder = pathlib.Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    with zipfile.ZipFile(archive_path) as archive:
        for name in archive.namelist():
            if name.startswith("/") or ".." in pathlib.PurePosixPath(name).parts:
                sys.exit(f"unsafe entry name in {archive_path}: {name}")
        archive.extractall(folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    pack_command = commands.add_parser("pack", help="write the release archive")
    pack_command.add_argument("--dll", required=True)
    pack_command.add_argument("--ini", required=True)
    pack_command.add_argument("--out", required=True)
    unpack_command = commands.add_parser("unpack", help="unpack an archive into a fresh folder")
    unpack_command.add_argument("archive")
    unpack_command.add_argument("folder")
    arguments = parser.parse_args()
    if arguments.command == "pack":
        pack(arguments.dll, arguments.ini, arguments.out)
    else:
        unpack(arguments.archive, arguments.folder)


if __name__ == "__main__":
    main()
