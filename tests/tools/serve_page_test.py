#!/usr/bin/env python3
"""tools/serve_page.py --lan: a visitor that connects and never finishes its TLS handshake holds
up nobody else; the certificate names this machine and is made again when it nears its end; no
folder is listed. Each test starts the server on a free port, over a site in a folder of its own."""
import os
import re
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
            self.server = None

    def start(self):
        self.server = subprocess.Popen([sys.executable, SERVER, self.site, "--port", "0", "--lan"],
                                       stdout=subprocess.PIPE, text=True)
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
