#!/usr/bin/env python3
"""tools/serve-web.py under the load tests/web/serve.test.mjs does not give it: a pipe in
the site, a client that never speaks, a crowd of idle clients."""
import http.client
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

SERVER = Path(__file__).resolve().parents[2] / "tools" / "serve-web.py"


class ServeWeb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="fivelanes-serve-")
        base = Path(cls.tmp.name)
        site, outside = base / "site", base / "outside"
        (site / "sub").mkdir(parents=True)
        (site / "game").mkdir()
        outside.mkdir()
        (site / "index.html").write_text("<title>Five Lanes</title>")
        (site / "game" / "index.html").write_text("game")
        (site / "sub" / "file.txt").write_text("inside")
        (outside / "secret").write_text("secret")
        (outside / "index.html").write_text("secret index")
        (site / "secret.txt").symlink_to(outside / "secret")
        (site / "out").symlink_to(outside)
        (site / "etc").symlink_to("/etc")
        os.mkfifo(site / "pipe")
        cls.proc = subprocess.Popen(
            [sys.executable, str(SERVER), "--port", "0", str(site)],
            stdout=subprocess.PIPE, text=True)
        line = cls.proc.stdout.readline()
        cls.port = int(re.search(r":(\d+)/", line).group(1))

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(timeout=10)
        cls.proc.stdout.close()
        cls.tmp.cleanup()

    def get(self, path):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.request("GET", path)
            response = conn.getresponse()
            return response.status, response.read().decode(errors="replace")
        finally:
            conn.close()

    def test_a_pipe_or_a_link_out_is_not_there(self):
        self.assertEqual(self.get("/sub/file.txt"), (200, "inside"))
        for path in ["/pipe", "/secret.txt", "/out/", "/out/secret", "/sub/"]:
            status, body = self.get(path)
            self.assertEqual(status, 404, path)
            self.assertNotIn("secret", body, path)
            self.assertNotIn("file.txt", body, path)

    def test_a_silent_client_is_dropped(self):
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
            start = time.monotonic()
            s.settimeout(40)
            self.assertEqual(s.recv(100), b"")
            self.assertLess(time.monotonic() - start, 30)

    def test_a_crowd_of_idle_clients_takes_a_fixed_pool(self):
        idle = [socket.create_connection(("127.0.0.1", self.port), timeout=10) for _ in range(400)]
        try:
            time.sleep(0.5)
            with open(f"/proc/{self.proc.pid}/status") as f:
                threads = int(re.search(r"Threads:\s+(\d+)", f.read()).group(1))
            self.assertLessEqual(threads, 32 + 2)
        finally:
            for s in idle:
                s.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
