# The setup page in a real headless browser: choose a running simulator's port for device 0, save, and the
# server connects and moves that focuser.
# SPDX-License-Identifier: GPL-3.0-or-later
"""setup_page_browser_test.py --server PATH --sim PATH

Needs chromium, chromium-driver and python3-selenium; without them it says which is missing and ends with
status 77, which ctest counts as skipped."""

import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from alpaca_processes import Server, Simulator, test_environment, wait_for  # noqa: E402

SKIPPED = 77
CHROMIUM, CHROMEDRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"


def missing_parts():
    missing = [name for name, path in (("chromium", CHROMIUM), ("chromium-driver", CHROMEDRIVER))
               if not Path(path).is_file()]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append(f"python3-selenium (for {sys.executable})")
    return missing


def browser(profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     f"--user-data-dir={profile}"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def run(arguments, folder):
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select

    (folder / "run").mkdir(mode=0o700)
    environment = test_environment(folder / "run")
    simulator = Simulator(arguments.sim, environment, register=True)
    server = Server(arguments.server, environment, ["--config", str(folder / "alpaca.conf")])
    page = None
    try:
        server.wait_until_serving()
        page = browser(folder / "profile")
        page.get(server.base + "/setup/v1/focuser/0/setup")
        check(page.title == "Focuser 0", f"the page is titled {page.title!r}")
        choice = Select(page.find_element(By.ID, "port"))
        offered = [option.get_attribute("value") for option in choice.options]
        check(simulator.port in offered, f"the simulator's {simulator.port} is not offered: {offered}")
        check(choice.first_selected_option.get_attribute("value") == "none",
              "a device without a port does not show none")
        choice.select_by_value(simulator.port)
        page.find_element(By.ID, "save").click()
        notice = wait_for("the saved notice", lambda: page.find_elements(By.ID, "notice"))[0].text
        check(notice == f"Saved: focuser 0 uses {simulator.port}.", f"the page says {notice!r}")
        check(Select(page.find_element(By.ID, "port")).first_selected_option.get_attribute("value")
              == simulator.port, "the saved port is not selected on the page that follows")

        page.find_element(By.LINK_TEXT, "The server's page").click()
        row = page.find_element(By.XPATH, "//tr[td[1]='0']").text
        check(simulator.port in row and "not connected" in row, f"the server's page shows {row!r}")

        server.connect_and_move(2500)
        page.refresh()
        row = page.find_element(By.XPATH, "//tr[td[1]='0']").text
        check(" connected " in row and "not connected" not in row,
              f"the server's page does not show device 0 connected: {row!r}")
    finally:
        if page is not None:
            page.quit()
        status = server.stop()
        simulator.stop()
    check(status == 0, f"merovan-alpaca ended with {status}: {server.stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--sim", required=True)
    arguments = parser.parse_args()
    if missing := missing_parts():
        print(f"skipped: the browser test needs {', '.join(missing)}", flush=True)
        return SKIPPED
    folder = Path(tempfile.mkdtemp(prefix="merovan-alpaca-browser-"))
    try:
        run(arguments, folder)
    finally:
        subprocess.run(["rm", "-rf", str(folder)], check=False)
    print("the setup page chose the simulator's port, and device 0 connected and moved", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
