#!/usr/bin/env python3
"""Serves the built page from one folder, for trying it out locally or on a phone.

Any static web server serves the page as it is; this one adds the types of its files and keeps
the browser's own cache out of the service worker's way. Only files inside the folder are served,
and no folder is listed.

By default it listens on 127.0.0.1 only. --lan listens on every interface over HTTPS with a
self-signed certificate for this machine's names and addresses (made with openssl on first
use, and made again when it nears its end or the machine's names change), since a phone's browser plays the
sound (the audio worklet) only on a secure address; it refuses the service worker on a
certificate it does not trust, so there the page neither installs nor starts offline.

Usage: serve_page.py FOLDER [--port N] [--lan]
"""
import argparse
import functools
import http.server
import ipaddress
import os
import re
import socket
import ssl
import subprocess
import sys
import threading


# The TLS handshake of a connection must be over by then, and each request whole by then.
HANDSHAKE_SECONDS = 10
REQUEST_SECONDS = 10
# Connections served at once; one more is closed at once rather than queued behind them.
MAX_CONNECTIONS = 64


class Deadline:
    """Cuts a connection off unless stopped within `seconds`: its socket is shut down, so that
    whatever waits on it returns. Costs a timer thread while it runs."""

    def __init__(self, connection, seconds):
        self.connection = connection
        self.timer = threading.Timer(seconds, self.cut)
        self.timer.daemon = True
        self.timer.start()

    def stop(self):
        self.timer.cancel()

    def cut(self):
        try:
            # The plain socket's own shutdown, also under TLS: the TLS state stays with its thread.
            socket.socket.shutdown(self.connection, socket.SHUT_RDWR)
        except OSError:
            pass


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".flac": "audio/flac",
        ".ttf": "font/ttf",
    }

    # Each request, from the end of the last one to the end of its headers, must come whole in
    # this long, or the connection closes: a client that trickles bytes holds no thread for ever.
    timeout = REQUEST_SECONDS

    def handle_one_request(self):
        self.deadline = Deadline(self.connection, REQUEST_SECONDS)
        try:
            super().handle_one_request()
        finally:
            self.deadline.stop()

    def parse_request(self):
        parsed = super().parse_request()  # reads the headers too
        self.deadline.stop()  # the request is in; its answer takes what it takes
        return parsed

    def send_head(self):
        try:
            return super().send_head()
        except ValueError:  # a path no file can have, such as one with %00
            self.send_error(400)
            return None

    def list_directory(self, path):
        # A folder without an index is nobody's business.
        self.send_error(404)
        return None

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache stays out of the way.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("LOOPPADS_SERVE_LOG"):
            super().log_message(format, *args)


class SheddingServer(http.server.ThreadingHTTPServer):
    """Serves at most MAX_CONNECTIONS connections at once, and says one short line for a
    connection that fails rather than a traceback."""

    def __init__(self, *args, **kwargs):
        self.slots = threading.BoundedSemaphore(MAX_CONNECTIONS)
        super().__init__(*args, **kwargs)

    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        print(f"serve_page: {client_address[0]}: {type(error).__name__}: {error}"[:200], file=sys.stderr, flush=True)


# A certificate is made again this long before it ends (phones refuse an expired one).
RENEW_SECONDS = 30 * 24 * 3600


def machine_names():
    """The subjectAltName entries of this machine: its names and addresses, as openssl takes them."""
    names = {"localhost", socket.gethostname(), socket.getfqdn()}
    addresses = {"127.0.0.1", "::1", lan_address()}
    for name in list(names):
        try:
            addresses.update(info[4][0] for info in socket.getaddrinfo(name, None))
        except OSError:
            pass
    # Only well-formed names and addresses: each becomes part of one openssl argument.
    dns = sorted(n for n in names if re.fullmatch(r"[A-Za-z0-9](?:[A-Za-z0-9.-]{0,252})", n))
    ips = []
    for a in addresses:
        try:
            ips.append(ipaddress.ip_address(a.split("%")[0]))
        except ValueError:
            pass
    return ",".join([f"DNS:{n}" for n in dns] + [f"IP:{ip}" for ip in sorted(set(ips), key=str)])


def certificate(folder):
    """The certificate and key in `folder`, made (again) where missing, ending within
    RENEW_SECONDS, or made for other names than the machine has now."""
    cert, key, names_file = (os.path.join(folder, f) for f in ("cert.pem", "key.pem", "names.txt"))
    names = machine_names()
    current = False
    if os.path.exists(cert) and os.path.exists(key) and os.path.exists(names_file):
        with open(names_file, encoding="utf-8") as f:
            same_names = f.read() == names
        lasting = subprocess.run(["openssl", "x509", "-checkend", str(RENEW_SECONDS), "-noout", "-in", cert],
                                 capture_output=True).returncode == 0
        current = same_names and lasting
    if not current:
        os.makedirs(folder, mode=0o700, exist_ok=True)
        old_mask = os.umask(0o077)  # the key is for this user only
        try:
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "365",
                            "-subj", "/CN=looppads", "-addext", f"subjectAltName={names}",
                            "-keyout", key, "-out", cert],
                           check=True, capture_output=True)
        finally:
            os.umask(old_mask)
        with open(names_file, "w", encoding="utf-8") as f:
            f.write(names)
    return cert, key


class LanServer(SheddingServer):
    """Serves HTTPS: the TLS handshake runs in each connection's own thread, with a deadline,
    so a visitor that connects and says nothing, or trickles, holds up nobody else."""

    def __init__(self, address, handler, context):
        self.context = context
        super().__init__(address, handler)

    def finish_request(self, request, client_address):
        request.settimeout(HANDSHAKE_SECONDS)
        deadline = Deadline(request, HANDSHAKE_SECONDS)
        try:
            connection = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return  # a stalled, broken or plain-http handshake: the thread ends, request closes
        finally:
            deadline.stop()
        try:
            connection.settimeout(None)  # the handler sets its own
            self.RequestHandlerClass(connection, client_address, self)
        finally:
            try:
                connection.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            connection.close()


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
    if args.lan:
        cert, key = certificate(os.path.join(os.path.dirname(os.path.abspath(args.folder)), "cert"))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server = LanServer(("0.0.0.0", args.port), handler, context)
        address = f"https://{lan_address()}:{server.server_port}/"
    else:
        server = SheddingServer(("127.0.0.1", args.port), handler)
        address = f"http://127.0.0.1:{server.server_port}/"
    print(f"Serving the toy at {address}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
