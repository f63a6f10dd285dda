#!/usr/bin/env python3
"""What the Alpaca server costs: GET Position latency and throughput with one and four clients polling as fast
as they can, the frames on the line while they poll against none, and the server's CPU at rest.

Prints one "key value" line per figure (as scripts/bench records them), or with --table the rows beside their
goals. Usage: alpaca_bench.py --server PATH --sim PATH [--seconds S] [--table]
"""
import argparse
import http.client
import multiprocessing
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def free_port(kind=socket.SOCK_STREAM):
    with socket.socket(socket.AF_INET, kind) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until(condition, limit_s, what):
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    sys.exit("alpaca_bench: timed out waiting for " + what)


def start_simulator(sim, folder, number):
    log = os.path.join(folder, "sim%d.log" % number)
    process = subprocess.Popen([sim, "--no-register", "--log", log], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    return process, process.stdout.readline().strip(), log


def rx_frames(log):
    with open(log, encoding="latin-1") as lines:
        return sum(1 for line in lines if " rx " in line)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Client:
    def __init__(self, port):
        self.connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)

    def call(self, verb, path, body=None):
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
        self.connection.request(verb, path, body=body, headers=headers)
        response = self.connection.getresponse()
        data = response.read()
        if response.status != 200:
            raise RuntimeError("%s %s gave %d: %s" % (verb, path, response.status, data[:200]))
        return data


def poll_from_one_process(port, seconds, results):
    client = Client(port)
    latencies = []
    stop = time.monotonic() + seconds
    while time.monotonic() < stop:
        started = time.perf_counter()
        client.call("GET", "/api/v1/focuser/0/position?ClientID=1&ClientTransactionID=%d" % len(latencies))
        latencies.append((time.perf_counter() - started) * 1000)
    results.put(latencies)


def poll_as_fast_as_possible(port, seconds, clients):
    """Latencies of GET Position from `clients` keep-alive connections polling for `seconds`, each client a
    process of its own, so that the clients do not wait for one another's interpreter."""
    results = multiprocessing.Queue()
    processes = [multiprocessing.Process(target=poll_from_one_process, args=(port, seconds, results))
                 for _ in range(clients)]
    for process in processes:
        process.start()
    every = sorted(value for _ in processes for value in results.get())
    for process in processes:
        process.join()
    return {"median_ms": statistics.median(every), "p99_ms": every[int(len(every) * 0.99) - 1],
            "requests_per_s": len(every) / seconds}


def polite_polls(port, seconds, clients):
    """As imaging programs poll: Position, IsMoving and Temperature once a second each, from every client."""
    stop = time.monotonic() + seconds

    def poll():
        client = Client(port)
        while time.monotonic() < stop:
            for member in ("position", "ismoving", "temperature"):
                client.call("GET", "/api/v1/focuser/0/" + member)
            time.sleep(1)

    threads = [threading.Thread(target=poll) for _ in range(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def frames_per_minute(log, seconds, during=None):
    before = rx_frames(log)
    if during:
        during()
    else:
        time.sleep(seconds)
    return (rx_frames(log) - before) * 60 / seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--table", action="store_true")
    arguments = parser.parse_args()
    seconds = arguments.seconds

    folder = tempfile.mkdtemp(prefix="merovan-alpaca-bench-")
    sims = [start_simulator(arguments.sim, folder, n) for n in range(3)]
    port = free_port()
    command = [arguments.server, "--http-port", str(port), "--discovery-port", str(free_port(socket.SOCK_DGRAM)),
               "--config", os.path.join(folder, "alpaca.conf")]
    for number, (_, pty, _) in enumerate(sims):
        command += ["--device", "%d=%s" % (number, pty)]
    server = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures = {}
    try:
        def answers():
            try:
                Client(port).call("GET", "/management/apiversions")
                return True
            except OSError:
                return False

        wait_until(answers, 20, "the server")
        control = Client(port)
        for number in range(3):
            control.call("PUT", "/api/v1/focuser/%d/connect" % number, "")
        for number in range(3):
            wait_until(lambda: b'"Value":true' in control.call("GET", "/api/v1/focuser/%d/connected" % number),
                       30, "device %d to connect" % number)
        time.sleep(3)  # the read-outs are over

        cpu_before, at = cpu_seconds(server.pid), time.monotonic()
        time.sleep(seconds)
        figures["rest_cpu_percent"] = 100 * (cpu_seconds(server.pid) - cpu_before) / (time.monotonic() - at)
        figures["rest_rss_kib"] = rss_kib(server.pid)

        log = sims[0][2]
        figures["frames_per_minute_no_client"] = frames_per_minute(log, seconds)
        figures["frames_per_minute_four_clients"] = frames_per_minute(
            log, seconds, lambda: polite_polls(port, seconds, 4))
        for clients in (1, 4):
            for key, value in poll_as_fast_as_possible(port, seconds, clients).items():
                figures["get_position_%d_client_%s" % (clients, key)] = value
        figures["frames_per_minute_four_fast_clients"] = frames_per_minute(
            log, seconds, lambda: poll_as_fast_as_possible(port, seconds, 4))
    finally:
        server.terminate()
        server.wait(10)
        for process, _, _ in sims:
            process.terminate()
            process.wait(10)

    if not arguments.table:
        for key, value in figures.items():
            print(key, "%.4f" % value)
        return
    rows = [
        ("GET Position, 1 client, median ms", figures["get_position_1_client_median_ms"], "< 1 ms"),
        ("GET Position, 1 client, p99 ms", figures["get_position_1_client_p99_ms"], "< 5 ms"),
        ("GET Position, 4 clients, median ms", figures["get_position_4_client_median_ms"], "< 1 ms"),
        ("GET Position, 4 clients, p99 ms", figures["get_position_4_client_p99_ms"], "< 5 ms"),
        ("requests per second, 1 client", figures["get_position_1_client_requests_per_s"], "-"),
        ("requests per second, 4 clients", figures["get_position_4_client_requests_per_s"], "-"),
        ("frames per minute, no client", figures["frames_per_minute_no_client"], "-"),
        ("frames per minute, 4 clients at 1 Hz", figures["frames_per_minute_four_clients"], "as with no client"),
        ("frames per minute, 4 clients flat out", figures["frames_per_minute_four_fast_clients"], "as with no client"),
        ("server CPU at rest, 3 devices, % of a core", figures["rest_cpu_percent"], "-"),
        ("server RSS at rest, 3 devices, MiB", figures["rest_rss_kib"] / 1024, "-"),
    ]
    print("| figure | measured | goal |")
    print("|---|---|---|")
    for name, value, goal in rows:
        print("| %s | %.3f | %s |" % (name, value, goal))


if __name__ == "__main__":
    main()
