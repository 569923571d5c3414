"""Writes a gzip and a brotli copy beside each file given (FILE.gz, FILE.br), at the strongest
settings, for a server to send to browsers that take them (web/serve.py does). The copies carry
no time stamp, so that a build is the same bytes every time. Brotli is Debian's brotli program.

Usage: precompress.py FILE..."""

import gzip
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    for path in sys.argv[1:]:
        with open(path, "rb") as original:
            data = original.read()
        with open(path + ".gz", "wb") as out:
            out.write(gzip.compress(data, compresslevel=9, mtime=0))
        subprocess.run(["brotli", "--best", "--force", "--output=" + path + ".br", path],
                       check=True)


if __name__ == "__main__":
    main()
