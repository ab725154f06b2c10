#!/usr/bin/env python3
"""Names a build of the page by what it serves, so that a phone keeps whole versions.

Lists the page's own files in the site folder (the page, its scripts and styles, the program
and the mixer's module, the manifest, fonts, icons and the sounds in both their encodings)
with each one's size and SHA-256, and writes:

  site.json   {"version": ..., "files": {path: [bytes, "sha256-..."]}} for the page (its
              loading bar knows every size before the first byte arrives)
  sw.js       the service worker, from its template with the same list in place of
              "@SITE@": a new build is a new worker, which the browser installs whole

The version is a hash of the list, so a change to any one file makes a new version, and a
build that serves the same bytes keeps its version.

Usage: site_version.py SITE_FOLDER SW_TEMPLATE.js
"""
import base64
import glob
import hashlib
import json
import os
import sys

OWN = ["index.html", "*.css", "*.js", "*.wasm", "*.webmanifest", "fonts/*.woff2", "icons/*.png", "sounds/*.opus",
       "sounds/*.flac"]
NOT_OWN = {"sw.js", "site.json"}


def listing(site):
    files = {}
    for pattern in OWN:
        for path in sorted(glob.glob(os.path.join(site, pattern))):
            name = os.path.relpath(path, site).replace(os.sep, "/")
            if name in NOT_OWN or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            files[name] = [len(data), "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()]
    return dict(sorted(files.items()))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, template = sys.argv[1:]
    files = listing(site)
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    description = {"version": version, "files": files}
    with open(os.path.join(site, "site.json"), "w", encoding="utf-8") as f:
        json.dump(description, f, separators=(",", ":"))
    with open(template, encoding="utf-8") as f:
        worker = f.read()
    marker = next((m for m in ("'@SITE@'", '"@SITE@"') if m in worker), None)
    if marker is None:
        sys.exit(f"{template}: no '@SITE@' to fill in")
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker.replace(marker, json.dumps(description, separators=(",", ":"))))
    print(version)


if __name__ == "__main__":
    main()
