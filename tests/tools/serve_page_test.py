#!/usr/bin/env python3
"""tools/serve_page.py --lan: a visitor that connects and never finishes its TLS handshake holds
up nobody else, one that trickles its request is cut off, and a flood of them holds a bounded
number of threads; a path no file can have is answered 400 or 404; failed clients leave a short
line each, no traceback; the certificate names this machine and is made again when it nears its
end; no folder is listed. Each test starts the server on a free port, over a site in a folder
of its own."""
import http.client
import os
import re
import select
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/serve_page.py")
PATIENCE = 60  # seconds: far beyond what a loaded machine needs


class LanServerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.site = os.path.join(self.dir.name, "site")
        os.makedirs(os.path.join(self.site, "sounds"))
        with open(os.path.join(self.site, "index.html"), "w") as f:
            f.write("<p>toy</p>")
        self.cert = os.path.join(self.dir.name, "cert", "cert.pem")
        self.server = None

    def tearDown(self):
        self.stop()
        self.dir.cleanup()

    def stop(self):
        if self.server:
            self.server.kill()
            self.server.wait()
            self.server.stdout.close()
            self.errors = self.server.stderr.read()
            self.server.stderr.close()
            self.server = None

    def start(self):
        self.server = subprocess.Popen([sys.executable, SERVER, self.site, "--port", "0", "--lan"],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.server.stdout.readline()  # blocks until the server says where it is
        port = re.search(r":(\d+)/", line)
        self.assertIsNotNone(port, line)
        self.port = int(port.group(1))

    def get(self, path):
        context = ssl.create_default_context(cafile=self.cert)
        return urllib.request.urlopen(f"https://127.0.0.1:{self.port}{path}", context=context, timeout=PATIENCE)

    def test_an_idle_connection_holds_up_no_other_visitor(self):
        self.start()
        idle = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(3)]
        try:
            # Verified against the certificate made, for the name 127.0.0.1.
            with self.get("/") as answer:
                self.assertEqual(answer.read(), b"<p>toy</p>")
        finally:
            for s in idle:
                s.close()

    def tls(self):
        """A TLS connection to the server, its handshake done."""
        context = ssl.create_default_context(cafile=self.cert)
        return context.wrap_socket(socket.create_connection(("127.0.0.1", self.port), timeout=PATIENCE),
                                   server_hostname="127.0.0.1")

    def threads(self):
        with open(f"/proc/{self.server.pid}/status") as f:
            return int(re.search(r"^Threads:\s+(\d+)", f.read(), re.M).group(1))

    def test_clients_that_trickle_are_cut_off_and_leave_a_short_line_each(self):
        self.start()
        # Two trickle the start of their TLS handshake, three a request's headers, a byte every
        # second; the server allows a handshake and a request ten seconds each.
        raw = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(2)]
        requests = [self.tls() for _ in range(3)]
        for s in requests:
            s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
        # One more resets its connection in the middle of a request.
        reset = self.tls()
        reset.sendall(b"GET / HTTP/1.1\r\n")
        reset.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        reset.close()
        open_ones = raw + requests
        deadline = time.monotonic() + PATIENCE
        while open_ones and time.monotonic() < deadline:
            for s in list(open_ones):
                try:
                    s.send(b"\x16" if s in raw else b"X")
                    closed = select.select([s], [], [], 0)[0] and not s.recv(100)
                except OSError:
                    closed = True
                if closed:
                    open_ones.remove(s)
                    s.close()
            time.sleep(1)
        self.assertEqual(open_ones, [], "still open after a minute")
        with self.get("/") as answer:
            self.assertEqual(answer.read(), b"<p>toy</p>")
        self.stop()
        self.assertNotIn("Traceback", self.errors)
        self.assertLessEqual(len(self.errors.splitlines()), 6, self.errors)

    def test_a_flood_of_connections_holds_a_bounded_number_of_threads(self):
        self.start()
        idle = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(200)]
        try:
            # Those beyond the server's limit it closes at once, without a thread.
            deadline = time.monotonic() + PATIENCE
            shed = []
            while not shed and time.monotonic() < deadline:
                shed = [s for s in idle if select.select([s], [], [], 0)[0] and not s.recv(1)]
                time.sleep(0.1)
            self.assertTrue(shed, "no connection was shed")
            # A handler and a deadline's timer for each connection served, and the main thread.
            self.assertLessEqual(self.threads(), 2 * 64 + 2)
        finally:
            for s in idle:
                s.close()
        with self.get("/") as answer:
            self.assertEqual(answer.status, 200)

    def test_a_path_no_file_can_have_is_answered_400_or_404(self):
        self.start()
        for path in ["/%00", "/index.html%00", "/sounds%00/x", "/%ff%fe", "/%", "/%zz", "/..%2f..%2fetc%2fpasswd",
                     "/" + "a" * 5000, "//" + "x/" * 2000]:
            with self.subTest(path=path[:40]):
                connection = http.client.HTTPSConnection("127.0.0.1", self.port, timeout=PATIENCE,
                                                         context=ssl.create_default_context(cafile=self.cert))
                connection.request("GET", path)
                answer = connection.getresponse()
                self.assertIn(answer.status, (400, 404))
                answer.read()
                connection.close()
        with self.get("/") as answer:
            self.assertEqual(answer.status, 200)

    def test_no_folder_is_listed(self):
        self.start()
        with self.assertRaises(urllib.error.HTTPError) as failure:
            self.get("/sounds/")
        self.assertEqual(failure.exception.code, 404)

    def test_the_certificate_names_the_machine_and_is_renewed_before_its_end(self):
        self.start()
        text = subprocess.run(["openssl", "x509", "-noout", "-text", "-in", self.cert],
                              capture_output=True, text=True, check=True).stdout
        for name in ["DNS:localhost", f"DNS:{socket.gethostname()}", "IP Address:127.0.0.1"]:
            self.assertIn(name, text)
        self.stop()
        # A certificate that ends tomorrow is replaced at the next start.
        key = os.path.join(os.path.dirname(self.cert), "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=looppads", "-keyout", key, "-out", self.cert],
                       check=True, capture_output=True)
        self.start()
        lasting = subprocess.run(["openssl", "x509", "-checkend", str(300 * 24 * 3600), "-noout", "-in", self.cert])
        self.assertEqual(lasting.returncode, 0)
        with self.get("/") as answer:
            self.assertEqual(answer.status, 200)


if __name__ == "__main__":
    unittest.main()
