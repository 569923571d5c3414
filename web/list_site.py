"""Writes site_files.js for the web player's service worker: the files of the built page that it
keeps for offline use, and a version that changes whenever any of their bytes do, so that a new
build makes browsers replace their copy of the page.

Usage: list_site.py SITE OUT FILE...  (the FILEs relative to the folder SITE)"""

import hashlib
import json
import os
import sys


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    site, out, files = sys.argv[1], sys.argv[2], sorted(sys.argv[3:])
    version = hashlib.sha256()
    for file in files:
        with open(os.path.join(site, file), "rb") as content:
            data = content.read()
        version.update(f"{file}\0{len(data)}\0".encode())
        version.update(data)
    # "./" is the page as a browser asks for it by its folder.
    listed = json.dumps(["./", *files], indent=4)
    with open(out, "w", encoding="utf-8") as script:
        script.write("// Written by list_site.py at build time: the files of this build of the "
                     "page, and its version.\n")
        script.write(f"const SITE_VERSION = '{version.hexdigest()[:16]}';\n")
        script.write(f"const SITE_FILES = {listed};\n")


if __name__ == "__main__":
    main()
