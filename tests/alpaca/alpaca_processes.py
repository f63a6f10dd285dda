# The real merovan-alpaca and merovan-sim as the end-to-end tests start them, and HTTP and UDP requests to
# the server over loopback.
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every wait here has a generous bound and polls; nothing is timed against the clock."""

import json
import os
import signal
import socket
import subprocess
import time
import urllib.error
import urllib.parse
import urllib.request

WAIT_BOUND_S = 30


def free_port(kind=socket.SOCK_STREAM):
    with socket.socket(socket.AF_INET, kind) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(what, condition, bound_s=WAIT_BOUND_S):
    """Polls `condition` until it gives a true value, which it returns; fails naming `what` after the bound."""
    deadline = time.monotonic() + bound_s
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what}: not within {bound_s} s")
        time.sleep(0.05)


class Simulator:
    """merovan-sim on a pseudo-terminal; registered in $XDG_RUNTIME_DIR's port registry unless told not to."""

    def __init__(self, program, environment, register=False):
        arguments = [program] + ([] if register else ["--no-register"])
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        env=environment)
        self.port = self.process.stdout.readline().strip()
        if not self.port.startswith("/dev/"):
            raise AssertionError(f"merovan-sim printed {self.port!r}: {self.process.stderr.read()}")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=WAIT_BOUND_S)
        self.process.stdout.close()
        self.process.stderr.close()


class Server:
    """merovan-alpaca on free ports of 127.0.0.1, with its standard error kept."""

    def __init__(self, program, environment, arguments, http_port=None, discovery_port=None):
        self.http_port = http_port or free_port()
        self.discovery_port = discovery_port if discovery_port is not None else free_port(socket.SOCK_DGRAM)
        self.base = f"http://127.0.0.1:{self.http_port}"
        command = [program, "--http-port", str(self.http_port), "--discovery-port", str(self.discovery_port)]
        self.process = subprocess.Popen(command + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, env=environment)
        self.stderr = ""

    def wait_until_serving(self):
        def serving():
            if self.process.poll() is not None:
                raise AssertionError(f"merovan-alpaca ended with {self.process.returncode}: "
                                     f"{self.process.stderr.read()}")
            try:
                return self.get("/management/apiversions")[0] == 200
            except OSError:
                return False
        wait_for("merovan-alpaca serving", serving)
        return self

    def stop(self, by_signal=True):
        """Ends the server by SIGTERM, as systemd does, or waits for it to end by itself; its exit status."""
        if by_signal and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=WAIT_BOUND_S)
        finally:
            if not self.process.stderr.closed:
                self.stderr += self.process.stderr.read()
                self.process.stderr.close()
                self.process.stdout.close()
        return self.process.returncode

    def request(self, method, path, body=None, content_type="application/x-www-form-urlencoded"):
        data = urllib.parse.urlencode(body).encode() if isinstance(body, dict) else body
        request = urllib.request.Request(self.base + path, data=data, method=method)
        if data is not None:
            request.add_header("Content-Type", content_type)
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                return answer.status, answer.read().decode()
        except urllib.error.HTTPError as error:
            return error.code, error.read().decode()

    def get(self, path):
        return self.request("GET", path)

    def value(self, member, device=0):
        """The Value of a GET of a device member, which must succeed."""
        status, text = self.get(f"/api/v1/focuser/{device}/{member}")
        answer = json.loads(text) if status == 200 else {}
        if status != 200 or answer.get("ErrorNumber") != 0:
            raise AssertionError(f"GET {member}: {status} {text}")
        return answer["Value"]

    def put(self, member, parameters, device=0):
        """A PUT of a device member; its JSON answer, which must be an HTTP 200."""
        status, text = self.request("PUT", f"/api/v1/focuser/{device}/{member}", parameters)
        if status != 200:
            raise AssertionError(f"PUT {member}: {status} {text}")
        return json.loads(text)

    def connect_and_move(self, target, device=0):
        """Connects the device, moves it to `target` and waits until it stands there."""
        answer = self.put("connected", {"Connected": "true"}, device)
        if answer["ErrorNumber"] != 0:
            raise AssertionError(f"Connect: {answer}")
        wait_for("connected", lambda: self.value("connected", device) and not self.value("connecting", device))
        answer = self.put("move", {"Position": str(target)}, device)
        if answer["ErrorNumber"] != 0:
            raise AssertionError(f"Move: {answer}")
        wait_for(f"standing at {target}",
                 lambda: not self.value("ismoving", device) and self.value("position", device) == target)


def test_environment(runtime_folder):
    """The environment of both programs: their own simulator registry, no display."""
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME")}
    environment["XDG_RUNTIME_DIR"] = str(runtime_folder)
    return environment
