#!/usr/bin/env python3
"""Decodes the sound pack in several encodings in each browser engine and reports, per engine
and encoding, whether every loop comes out at its exact length, in place, and without a step at
its seam larger than the 24-bit original's own.

FOLDER holds one subfolder per encoding (flac24/ the reference, and e.g. flac16/, ogg/), each
with the same names. The browsers are the system's: chromium, firefox-esr (both headless) and
WebKitGTK's MiniBrowser (under xvfb-run). Each opens decode-check.html, which posts its figures
back here.

Usage: decode_check.py FOLDER [--engines chromium,firefox,webkit] [--encodings flac16.flac,ogg.ogg]
"""
import argparse
import glob
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def serve(folder, results):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **k):
            super().__init__(*a, directory=folder, **k)

        def do_POST(self):
            body = self.rfile.read(int(self.headers["Content-Length"]))
            results.append(json.loads(body))
            self.send_response(204)
            self.end_headers()

        def log_message(self, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser_command(engine, url, profile):
    if engine == "chromium":
        return ["chromium", "--headless=new", "--no-sandbox", "--autoplay-policy=no-user-gesture-required",
                f"--user-data-dir={profile}", url]
    if engine == "firefox":
        return ["firefox-esr", "--headless", "--no-remote", "--profile", profile, url]
    if engine == "webkit":
        mini = glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser")[0]
        return ["xvfb-run", "-a", mini, url]
    raise ValueError(engine)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--engines", default="chromium,firefox,webkit")
    parser.add_argument("--encodings", default="flac16.flac,ogg.ogg")
    parser.add_argument("--timeout", type=float, default=600)
    args = parser.parse_args()

    folder = os.path.abspath(args.folder)
    shutil.copy(os.path.join(HERE, "decode-check.html"), folder)
    names = sorted(os.path.basename(f)[:-5] for f in glob.glob(os.path.join(folder, "flac24", "*.flac")))
    summary = {}
    for engine in args.engines.split(","):
        results = []
        server = serve(folder, results)
        url = (f"http://127.0.0.1:{server.server_address[1]}/decode-check.html?reference=flac24"
               f"&names={','.join(names)}&encodings={args.encodings}")
        with tempfile.TemporaryDirectory() as profile:
            browser = subprocess.Popen(browser_command(engine, url, profile), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
            try:
                deadline = time.time() + args.timeout
                while not results and time.time() < deadline and browser.poll() is None:
                    time.sleep(0.2)
            finally:
                os.killpg(browser.pid, 15)
                browser.wait()
        server.shutdown()
        if not results:
            print(f"{engine}: no answer")
            continue
        result = results[0]
        rows = {}
        for enc in args.encodings.split(","):
            per = [result["sounds"][n][enc] for n in names]
            errors = [p["error"] for p in per if "error" in p]
            ok = [p for p in per if "error" not in p]
            rows[enc] = {
                "errors": errors,
                "exact_length": sum(p["frames"] == p["refFrames"] for p in ok),
                "length_off": sorted({p["frames"] - p["refFrames"] for p in ok}),
                "seam_above_own": sum(p["seam"] > max(p["ownSeam"], p["inner"]) for p in ok),
                "worst_seam_minus_own": max((p["seam"] - p["ownSeam"] for p in ok), default=None),
                "largest_inner_step_min": min((p["inner"] for p in ok), default=None),
                "snr_db_min": min((p["snr"] for p in ok), default=None),
                "count": len(per),
            }
        summary[engine] = {"userAgent": result["userAgent"], "encodings": rows}
        print(engine, json.dumps(summary[engine], indent=1))
    with open(os.path.join(folder, "decode-check.json"), "w", encoding="utf-8") as f:
        json.dump(summary, f, indent=1)


if __name__ == "__main__":
    main()
