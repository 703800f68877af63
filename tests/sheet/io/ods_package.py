"""Prints, as JSON, how an OpenDocument package starts: the first member's name, compression
and extra field, the bytes at offset 30 (where OpenDocument wants the "mimetype" name and its
content), and the member names."""
import json
import sys
import zipfile

path = sys.argv[1]
with zipfile.ZipFile(path) as z:
    first = z.infolist()[0]
    out = {
        "first": first.filename,
        "stored": first.compress_type == zipfile.ZIP_STORED,
        "extra": len(first.extra),
        "mimetype": z.read("mimetype").decode("ascii"),
        "names": z.namelist(),
        "test": z.testzip(),
    }
with open(path, "rb") as f:
    out["at30"] = f.read(30 + 8 + 46)[30:].decode("ascii", "replace")
json.dump(out, sys.stdout)
