#!/usr/bin/env python3
"""The Alpaca contract over real HTTP: merovan-alpaca on loopback, its focusers on merovan-sim pseudo-terminals.

Run as: contract_road_test.py --server PATH --sim PATH [unittest arguments]
"""
import argparse
import http.client
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from alpaca_processes import free_port, wait_for  # noqa: E402

SERVER = ""
SIM = ""

NOT_IMPLEMENTED = 0x400
INVALID_VALUE = 0x401
NOT_CONNECTED = 0x407

# Generous: the machine may be loaded; nothing here measures time.
CONNECT_LIMIT_S = 20
MOVE_LIMIT_S = 90


class Simulator:
    """One merovan-sim on a pseudo-terminal of its own, unlisted, logging its frames."""

    def __init__(self, folder, *options):
        self.log = os.path.join(folder, "sim-%d.log" % id(self))
        self.process = subprocess.Popen([SIM, "--no-register", "--log", self.log, *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.pty = self.process.stdout.readline().strip()
        if not self.pty.startswith("/dev/"):
            raise AssertionError("the simulator printed no pseudo-terminal: %r" % self.pty)

    def received_frames(self):
        with open(self.log, encoding="latin-1") as log:
            return [line.split()[-1] for line in log if " rx " in line]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class Server:
    """merovan-alpaca on free loopback ports, with a configuration file of its own."""

    def __init__(self, folder, devices):
        self.http_port = free_port()
        self.discovery_port = free_port(socket.SOCK_DGRAM)
        self.config = os.path.join(folder, "alpaca.conf")
        arguments = [SERVER, "--listen", "127.0.0.1", "--http-port", str(self.http_port),
                     "--discovery-port", str(self.discovery_port), "--config", self.config]
        for number, port in devices.items():
            arguments += ["--device", "%d=%s" % (number, port)]
        self.stderr = open(os.path.join(folder, "server-%d.err" % id(self)), "w+")
        self.process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=self.stderr)
        wait_for("the server to answer", self._answers, CONNECT_LIMIT_S)

    def _answers(self):
        if self.process.poll() is not None:
            self.stderr.seek(0)
            raise AssertionError("merovan-alpaca ended: " + self.stderr.read())
        try:
            return Client(self).get("/management/apiversions")[0] == 200
        except OSError:
            return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.stderr.close()


class Client:
    """One keep-alive HTTP connection, as an imaging program holds one."""

    def __init__(self, server):
        self.connection = http.client.HTTPConnection("127.0.0.1", server.http_port, timeout=10)

    def request(self, verb, path, body=None, content_type="application/x-www-form-urlencoded"):
        headers = {} if body is None else {"Content-Type": content_type}
        self.connection.request(verb, path, body=body, headers=headers)
        response = self.connection.getresponse()
        text = response.read().decode("utf-8")
        kind = response.getheader("Content-Type", "")
        answer = json.loads(text) if response.status == 200 and kind.startswith("application/json") else text
        return response.status, answer

    def get(self, path, **query):
        return self.request("GET", path + ("?" + urllib.parse.urlencode(query) if query else ""))

    def put(self, path, **form):
        return self.request("PUT", path, urllib.parse.urlencode(form))

    # A device member's answer, checked to be a 200 with the contract's keys.
    def member(self, verb, member, **parameters):
        path = "/api/v1/focuser/0/" + member
        status, answer = self.get(path, **parameters) if verb == "GET" else self.put(path, **parameters)
        if status != 200:
            raise AssertionError("%s %s gave %d: %s" % (verb, member, status, answer))
        return answer

    def value(self, member, **query):
        answer = self.member("GET", member, **query)
        if answer["ErrorNumber"] != 0:
            raise AssertionError("GET %s refused: %s" % (member, answer))
        return answer["Value"]

    def close(self):
        self.connection.close()


class RoadCase(unittest.TestCase):
    """A fresh folder, one simulator on device 0 and a server; connected when `connect` is set."""

    sim_options = ()
    connect = True

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.sim = Simulator(self.folder.name, *self.sim_options)
        self.server = Server(self.folder.name, {0: self.sim.pty})
        self.client = Client(self.server)
        if self.connect:
            self.connect_device()

    def tearDown(self):
        self.client.close()
        self.server.stop()
        self.sim.stop()
        self.folder.cleanup()

    def connect_device(self):
        self.assertEqual(self.client.member("PUT", "connect")["ErrorNumber"], 0)
        wait_for("connecting to end", lambda: not self.client.value("connecting"), CONNECT_LIMIT_S)
        self.assertTrue(self.client.value("connected"))

    def move_to(self, target):
        answer = self.client.member("PUT", "move", Position=str(target))
        self.assertEqual(answer["ErrorNumber"], 0, answer)

    def await_standing(self):
        wait_for("the focuser to stand", lambda: not self.client.value("ismoving"), MOVE_LIMIT_S)
        return self.client.value("position")


class HttpRulesTest(RoadCase):
    connect = False

    def test_what_the_server_cannot_understand_is_400_with_a_text_body(self):
        cases = [
            ("device type in capitals", "GET", "/api/v1/Focuser/0/position"),
            ("member in capitals", "GET", "/api/v1/focuser/0/Position"),
            ("negative device number", "GET", "/api/v1/focuser/-1/position"),
            ("device number not a number", "GET", "/api/v1/focuser/A/position"),
            ("device number not configured", "GET", "/api/v1/focuser/99999/position"),
            ("device number configured nowhere", "GET", "/api/v1/focuser/1/position"),
            ("another version", "GET", "/api/v2/focuser/0/position"),
            ("another device type", "GET", "/api/v1/camera/0/position"),
            ("unknown member", "GET", "/api/v1/focuser/0/warpfactor"),
            ("GET on a method", "GET", "/api/v1/focuser/0/halt"),
            ("PUT on a read-only property", "PUT", "/api/v1/focuser/0/position"),
            ("another root", "GET", "/nothing/here"),
        ]
        for name, verb, path in cases:
            with self.subTest(name):
                status, body = self.client.request(verb, path, "" if verb == "PUT" else None)
                self.assertEqual(status, 400, body)
                self.assertIsInstance(body, str)
                self.assertNotEqual(body.strip(), "")

    def test_a_missing_parameter_is_400(self):
        for member in ("move", "tempcomp", "connected"):
            with self.subTest(member):
                self.assertEqual(self.client.put("/api/v1/focuser/0/" + member)[0], 400)

    def test_query_names_match_without_case_and_form_names_with_case(self):
        self.assertEqual(self.client.member("GET", "name", clienttransactionid="41")["ClientTransactionID"], 41)
        self.assertEqual(self.client.member("GET", "name", CLIENTTRANSACTIONID="42")["ClientTransactionID"], 42)
        put = self.client.member("PUT", "connected", Connected="false", clienttransactionid="43")
        self.assertEqual(put["ClientTransactionID"], 0)
        self.assertEqual(self.client.put("/api/v1/focuser/0/connected", cONNECTED="false")[0], 400)
        self.assertEqual(self.client.put("/api/v1/focuser/0/move", pOSITION="100")[0], 400)
        self.assertEqual(self.client.put("/api/v1/focuser/0/tempcomp", tEMPcOMP="true")[0], 400)

    def test_the_client_transaction_number_is_echoed_or_zero(self):
        cases = [("absent", None, 0), ("empty", "", 0), ("letters", "abc", 0), ("negative", "-1", 0),
                 ("above 32 bits", "4294967296", 0), ("highest", "4294967295", 4294967295), ("plain", "17", 17)]
        for name, sent, echoed in cases:
            with self.subTest(name):
                query = {} if sent is None else {"ClientTransactionID": sent}
                answer = self.client.member("GET", "interfaceversion", ClientID="abc", **query)
                self.assertEqual(answer["ClientTransactionID"], echoed)

    def test_every_answer_has_the_keys_and_a_rising_server_number(self):
        numbers = []
        for member in ("name", "description", "driverinfo", "driverversion", "interfaceversion",
                       "supportedactions", "connected", "connecting"):
            with self.subTest(member):
                answer = self.client.member("GET", member, Extra="ignored")
                self.assertEqual(answer["ErrorNumber"], 0, answer)
                self.assertEqual(answer["ErrorMessage"], "")
                self.assertIn("Value", answer)
                self.assertIn("ClientTransactionID", answer)
                numbers.append(answer["ServerTransactionID"])
        self.assertGreaterEqual(numbers[0], 1)
        self.assertEqual(numbers, sorted(set(numbers)))
        self.assertEqual(self.client.value("interfaceversion"), 4)
        self.assertEqual(self.client.value("supportedactions"), [])

    def test_members_that_need_the_controller_say_not_connected(self):
        self.assertFalse(self.client.value("connected"))
        for verb, member, parameters in [("GET", "position", {}), ("GET", "ismoving", {}), ("GET", "maxstep", {}),
                                         ("GET", "maxincrement", {}), ("GET", "temperature", {}),
                                         ("GET", "stepsize", {}), ("GET", "tempcomp", {}),
                                         ("PUT", "move", {"Position": "10"}), ("PUT", "halt", {}),
                                         ("PUT", "tempcomp", {"TempComp": "false"})]:
            with self.subTest(member=member, verb=verb):
                answer = self.client.member(verb, member, **parameters)
                self.assertEqual(answer["ErrorNumber"], NOT_CONNECTED, answer)
                self.assertNotEqual(answer["ErrorMessage"], "")
        self.assertEqual(self.sim.received_frames(), [])

    def test_connected_refuses_what_is_not_a_boolean(self):
        for sent in ("", "123456", "asdqwe"):
            with self.subTest(repr(sent)):
                status, answer = self.client.put("/api/v1/focuser/0/connected", Connected=sent)
                self.assertTrue(status == 400 or answer["ErrorNumber"] == INVALID_VALUE, answer)
        self.assertFalse(self.client.value("connected"))

    def test_management_and_discovery(self):
        self.assertEqual(self.client.get("/management/apiversions")[1]["Value"], [1])
        description = self.client.get("/management/v1/description")[1]["Value"]
        for key in ("ServerName", "Manufacturer", "ManufacturerVersion", "Location"):
            self.assertIn(key, description)
        devices = self.client.get("/management/v1/configureddevices")[1]["Value"]
        self.assertEqual([(d["DeviceType"], d["DeviceNumber"]) for d in devices], [("Focuser", 0)])
        unique_id = devices[0]["UniqueID"]
        self.assertNotEqual(unique_id, "")

        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
            udp.settimeout(5)
            udp.sendto(b"alpacadiscovery1", ("127.0.0.1", self.server.discovery_port))
            self.assertEqual(json.loads(udp.recvfrom(512)[0]), {"AlpacaPort": self.server.http_port})
            udp.settimeout(1)
            udp.sendto(b"alpacadiscovery2", ("127.0.0.1", self.server.discovery_port))
            self.assertRaises(socket.timeout, udp.recvfrom, 512)

        # The same device keeps its identifier in the next run.
        self.client.close()
        self.server.stop()
        self.server = Server(self.folder.name, {0: self.sim.pty})
        self.client = Client(self.server)
        again = self.client.get("/management/v1/configureddevices")[1]["Value"]
        self.assertEqual(again[0]["UniqueID"], unique_id)


class FocuserRoadTest(RoadCase):
    def test_the_readings_hold_the_simulators_values(self):
        self.assertTrue(self.client.value("absolute"))
        self.assertEqual(self.client.value("maxstep"), 14323)
        self.assertEqual(self.client.value("maxincrement"), 14323)
        self.assertAlmostEqual(self.client.value("stepsize"), 2.094, places=6)
        self.assertEqual(self.client.value("position"), 7161)
        self.assertFalse(self.client.value("ismoving"))
        self.assertTrue(-50 <= self.client.value("temperature") <= 50)
        state = {entry["Name"]: entry["Value"] for entry in self.client.value("devicestate")}
        self.assertEqual(set(state), {"IsMoving", "Position", "Temperature", "TimeStamp"})
        self.assertEqual(state["Position"], 7161)

    def test_a_move_reports_moving_and_ends_at_its_target_and_the_limits_hold(self):
        for name, asked, reached in [("inside", 7300, 7300), ("below zero", -10, 0),
                                     ("beyond the travel", 14333, 14323), ("back inside", 14000, 14000)]:
            with self.subTest(name):
                self.move_to(asked)
                if asked != self.client.value("position"):
                    self.assertTrue(self.client.value("ismoving"))
                self.assertEqual(self.await_standing(), reached)

    def test_halt_stops_a_move_short_of_its_target(self):
        self.move_to(0)
        wait_for("the move to get under way", lambda: self.client.value("position") < 7000, MOVE_LIMIT_S)
        self.assertEqual(self.client.member("PUT", "halt")["ErrorNumber"], 0)
        self.assertGreater(self.await_standing(), 0)

    def test_a_second_move_while_moving_takes_the_new_target(self):
        self.move_to(0)
        wait_for("the move to get under way", lambda: self.client.value("position") < 7100, MOVE_LIMIT_S)
        self.move_to(7200)
        self.assertEqual(self.await_standing(), 7200)

    def test_temperature_compensation_goes_on_and_off(self):
        if not self.client.value("tempcompavailable"):
            self.skipTest("this controller has no temperature compensation")
        for wanted in (True, False):
            with self.subTest(wanted):
                answer = self.client.member("PUT", "tempcomp", TempComp=str(wanted).lower())
                self.assertEqual(answer["ErrorNumber"], 0, answer)
                wait_for("the write", lambda: self.client.value("tempcomp") == wanted, CONNECT_LIMIT_S)

    def test_four_clients_poll_while_one_moves(self):
        clients = [Client(self.server) for _ in range(4)]
        failures = []
        done = threading.Event()

        def poll(client):
            try:
                while not done.is_set():
                    for member in ("position", "ismoving", "temperature"):
                        client.value(member)
            except Exception as fault:  # reported below, in the test's own thread
                failures.append(repr(fault))

        threads = [threading.Thread(target=poll, args=(c,)) for c in clients]
        for thread in threads:
            thread.start()
        try:
            self.move_to(7400)
            self.assertEqual(self.await_standing(), 7400)
        finally:
            done.set()
            for thread in threads:
                thread.join(30)
            for client in clients:
                client.close()
        self.assertEqual(failures, [])

    def test_disconnect_then_not_connected_then_connect_again(self):
        self.assertEqual(self.client.member("PUT", "disconnect")["ErrorNumber"], 0)
        wait_for("the disconnect", lambda: not self.client.value("connected"), CONNECT_LIMIT_S)
        self.assertEqual(self.client.member("GET", "position")["ErrorNumber"], NOT_CONNECTED)
        self.connect_device()
        self.assertEqual(self.client.value("maxstep"), 14323)


class PulledLineRoadTest(RoadCase):
    """Device 0's port is a link, as a by-id name is: the cable pulled, a new one, the same name."""

    connect = False

    def setUp(self):
        super().setUp()
        self.client.close()
        self.server.stop()
        self.sim.stop()
        self.pulling_sim = Simulator(self.folder.name, "--hang-up-on", ":F9")
        self.link = os.path.join(self.folder.name, "focuser-link")
        os.symlink(self.pulling_sim.pty, self.link)
        self.server = Server(self.folder.name, {0: self.link})
        self.client = Client(self.server)
        self.connect_device()

    def tearDown(self):
        self.pulling_sim.stop()
        super().tearDown()

    def test_a_pulled_line_is_told_naming_the_port_and_connect_starts_again(self):
        self.client.member("PUT", "move", Position="7300")

        def told():
            answer = self.client.member("GET", "position")
            return answer if answer["ErrorNumber"] != 0 else None

        answer = wait_for("the pulled line to be told", told, CONNECT_LIMIT_S)
        self.assertTrue(0x500 <= answer["ErrorNumber"] <= 0xFFF, answer)
        self.assertIn(self.link, answer["ErrorMessage"])
        self.assertFalse(self.client.value("connected"))

        replacement = Simulator(self.folder.name)
        try:
            os.remove(self.link)
            os.symlink(replacement.pty, self.link)
            self.connect_device()
            self.assertEqual(self.client.value("maxstep"), 14323)
        finally:
            replacement.stop()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--sim", required=True)
    known, rest = parser.parse_known_args()
    SERVER, SIM = known.server, known.sim
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
