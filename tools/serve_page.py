#!/usr/bin/env python3
"""Serves the built page from one folder, for trying it out locally or on a phone.

Any static web server serves the page as it is; this one adds the types of its files and keeps
the browser's own cache out of the service worker's way. Only files inside the folder are served.

By default it listens on 127.0.0.1 only. --lan listens on every interface over HTTPS with a
self-signed certificate (made with openssl on first use), since a phone's browser plays the
sound (the audio worklet) only on a secure address; it refuses the service worker on a
certificate it does not trust, so there the page neither installs nor starts offline.

Usage: serve_page.py FOLDER [--port N] [--lan]
"""
import argparse
import functools
import http.server
import os
import socket
import ssl
import subprocess
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".flac": "audio/flac",
        ".ttf": "font/ttf",
    }

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache stays out of the way.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("LOOPPADS_SERVE_LOG"):
            super().log_message(format, *args)


def certificate(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "365",
                        "-subj", "/CN=looppads", "-keyout", key, "-out", cert],
                       check=True, capture_output=True)
    return cert, key


def lan_address():
    """The address this machine has on its local network (no packet is sent)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("10.255.255.255", 1))
            return s.getsockname()[0]
        except OSError:
            return "127.0.0.1"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--lan", action="store_true")
    args = parser.parse_args()

    handler = functools.partial(PageHandler, directory=os.path.abspath(args.folder))
    host = "0.0.0.0" if args.lan else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((host, args.port), handler)
    if args.lan:
        cert, key = certificate(os.path.join(os.path.dirname(os.path.abspath(args.folder)), "cert"))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        address = f"https://{lan_address()}:{server.server_port}/"
    else:
        address = f"http://127.0.0.1:{server.server_port}/"
    print(f"Serving the toy at {address}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
