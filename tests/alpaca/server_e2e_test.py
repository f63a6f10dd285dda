# The real merovan-alpaca on merovan-sim over loopback: its command line, its configuration file, the
# management API, discovery, a move, its end on SIGTERM and the messages that name what failed.
# SPDX-License-Identifier: GPL-3.0-or-later
"""server_e2e_test.py --server PATH --sim PATH --version X.Y.Z [unittest arguments]"""

import argparse
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from alpaca_processes import Server, Simulator, free_port, test_environment, WAIT_BOUND_S  # noqa: E402

PROGRAMS = argparse.Namespace()
UUID = r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"


class ServerRoads(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="merovan-alpaca-e2e-"))
        (self.folder / "run").mkdir(mode=0o700)
        self.environment = test_environment(self.folder / "run")
        self.environment["HOME"] = str(self.folder / "home")
        self.config = self.folder / "alpaca.conf"
        self.processes = []

    def tearDown(self):
        for process in reversed(self.processes):
            process.stop()
        subprocess.run(["rm", "-rf", str(self.folder)], check=False)

    def simulator(self, register=False):
        simulator = Simulator(PROGRAMS.sim, self.environment, register)
        self.processes.append(simulator)
        return simulator

    def server(self, *arguments, **ports):
        server = Server(PROGRAMS.server, self.environment, list(arguments), **ports)
        self.processes.append(server)
        return server

    def configured_devices(self, server):
        status, text = server.get("/management/v1/configureddevices")
        self.assertEqual(status, 200, text)
        return json.loads(text)["Value"]

    def test_device_option_is_saved_kept_and_served_again_after_sigterm(self):
        simulator = self.simulator()
        server = self.server("--config", str(self.config), "--device", f"0={simulator.port}").wait_until_serving()
        text = self.config.read_text()
        found = re.search(rf"^device\.0\.port = {re.escape(simulator.port)}\ndevice\.0\.uniqueid = ({UUID})$",
                          text, re.MULTILINE)
        self.assertTrue(found, text)
        unique_id = found.group(1)
        devices = self.configured_devices(server)
        self.assertEqual([(d["DeviceNumber"], d["DeviceType"], d["UniqueID"]) for d in devices],
                         [(0, "Focuser", unique_id)])
        server.connect_and_move(1200)
        self.assertEqual(server.stop(), 0, server.stderr)

        # The next start takes the port and the identity from the file; the port was let go, so it connects.
        again = self.server("--config", str(self.config)).wait_until_serving()
        self.assertEqual([d["UniqueID"] for d in self.configured_devices(again)], [unique_id])
        again.connect_and_move(300)
        self.assertEqual(again.stop(), 0, again.stderr)
        self.assertEqual(self.config.read_text(), text)

    def test_a_first_start_serves_device_zero_without_a_port_in_the_default_file(self):
        server = self.server().wait_until_serving()
        default = self.folder / "home/.config/merovan/alpaca.conf"
        text = default.read_text()
        self.assertRegex(text, rf"(?m)^device\.0\.port =\ndevice\.0\.uniqueid = {UUID}$")
        self.assertEqual(oct(default.parent.stat().st_mode & 0o777), oct(0o700))
        self.assertEqual([d["DeviceNumber"] for d in self.configured_devices(server)], [0])
        answer = server.put("connected", {"Connected": "true"})
        self.assertNotEqual(answer["ErrorNumber"], 0, answer)
        self.assertIn("setup page", answer["ErrorMessage"])

    def test_the_setup_form_takes_a_listed_port_and_refuses_a_typed_one(self):
        simulator = self.simulator(register=True)
        server = self.server("--config", str(self.config)).wait_until_serving()
        status, page = server.request("POST", "/setup/v1/focuser/0/setup", {"port": "/dev/null"})
        self.assertEqual(status, 400, page)
        self.assertIn("/dev/null is not one of this machine's serial ports now", page)
        self.assertNotIn("/dev/null", self.config.read_text())
        status, page = server.request("POST", "/setup/v1/focuser/0/setup", {"port": simulator.port})
        self.assertEqual(status, 200, page)
        self.assertIn(f"Saved: focuser 0 uses {simulator.port}.", page)
        self.assertIn(f"device.0.port = {simulator.port}\n", self.config.read_text())
        server.connect_and_move(700)
        status, page = server.request("POST", "/setup/v1/focuser/0/setup", {"port": "none"})
        self.assertEqual(status, 409, page)
        self.assertIn(f"device.0.port = {simulator.port}\n", self.config.read_text())

    def test_discovery_answers_with_the_http_port_and_ignores_anything_else(self):
        server = self.server("--config", str(self.config)).wait_until_serving()
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as client:
            client.settimeout(WAIT_BOUND_S)
            client.sendto(b"alpacadiscovery2", ("127.0.0.1", server.discovery_port))
            client.sendto(b"alpacadiscovery1", ("127.0.0.1", server.discovery_port))
            answer, _ = client.recvfrom(1024)
        self.assertEqual(json.loads(answer), {"AlpacaPort": server.http_port})

    def test_broken_configuration_lines_are_told_and_skipped(self):
        self.config.write_text("device.0.port = /dev/pts/999\ndevice.7.port = /dev/ttyUSB0\nrubbish\n")
        server = self.server("--config", str(self.config)).wait_until_serving()
        self.assertEqual([d["DeviceNumber"] for d in self.configured_devices(server)], [0])
        self.assertEqual(server.stop(), 0)
        self.assertIn(f"{self.config}: line 2 skipped: 'device.7.port' is not a setting", server.stderr)
        self.assertIn(f"{self.config}: line 3 skipped: it has no '='", server.stderr)
        self.assertRegex(self.config.read_text(), rf"^(#[^\n]*\n)*device\.0\.port = /dev/pts/999\n"
                                                  rf"device\.0\.uniqueid = {UUID}\n$")

    def test_a_port_in_use_ends_the_start_naming_it(self):
        holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("127.0.0.1", 0))
        holder.listen()
        port = holder.getsockname()[1]
        try:
            server = self.server("--config", str(self.config), http_port=port)
            self.assertEqual(server.stop(by_signal=False), 1)
            self.assertRegex(server.stderr, rf"^merovan-alpaca: Cannot listen for HTTP on 127\.0\.0\.1 port {port}: .+")
        finally:
            holder.close()

    def test_wrong_arguments_end_with_status_two_and_the_usage_needs_no_display(self):
        cases = [
            (["--http-port", "0"], 2, "", "merovan-alpaca: --http-port '0' is not a port (1 to 65535).\n"
                                          "Try 'merovan-alpaca --help' for more information.\n"),
            (["--device", "5=/dev/ttyUSB0"], 2, "", "merovan-alpaca: --device '5' is not a device number (0 to 2).\n"
                                                    "Try 'merovan-alpaca --help' for more information.\n"),
            (["--version"], 0, f"merovan-alpaca {PROGRAMS.version}\n", ""),
        ]
        for arguments, status, out, err in cases:
            with self.subTest(arguments=arguments):
                ran = subprocess.run([PROGRAMS.server] + arguments, capture_output=True, text=True,
                                     env=self.environment, timeout=WAIT_BOUND_S)
                self.assertEqual((ran.returncode, ran.stdout, ran.stderr), (status, out, err))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--version", required=True)
    PROGRAMS, rest = parser.parse_known_args(namespace=PROGRAMS)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
