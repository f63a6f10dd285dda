# Builds the .deb with CPack from a build tree, unpacks it into a scratch folder and checks what it installs.
# SPDX-License-Identifier: GPL-3.0-or-later
"""check_package.py --build-dir DIR --version X.Y.Z --indi ON|OFF --alpaca ON|OFF

Every check runs, and each one that fails is told; the exit status is 1 when any failed."""

import argparse
import configparser
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import udev_rules  # noqa: E402

APP_ID = "org.ostrel_astro.merovan"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
UDEV_RULE = "usr/lib/udev/rules.d/70-merovan-xr21v1410.rules"
QT_LIBRARIES = ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6serialport6", "libqt6charts6")
ALPACA_UNIT = "usr/lib/systemd/system/merovan-alpaca.service"
ALPACA_SYSUSERS = "usr/lib/sysusers.d/merovan-alpaca.conf"
ALPACA_TMPFILES = "usr/lib/tmpfiles.d/merovan-alpaca.conf"


def expected_files(with_indi, with_alpaca):
    files = {
        "usr/bin/merovan",
        "usr/bin/merovan-sim",
        f"usr/share/applications/{APP_ID}.desktop",
        f"usr/share/metainfo/{APP_ID}.metainfo.xml",
        "usr/share/man/man1/merovan.1.gz",
        "usr/share/man/man1/merovan-sim.1.gz",
        UDEV_RULE,
        "usr/share/doc/merovan/copyright",
        "usr/share/doc/merovan/changelog.gz",
    }
    files |= {f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES}
    if with_indi:
        files |= {"usr/bin/indi_merovan_focus", "usr/share/indi/indi_merovan_focus.xml",
                  "usr/share/man/man1/indi_merovan_focus.1.gz"}
    if with_alpaca:
        files |= {"usr/bin/merovan-alpaca", "usr/share/man/man1/merovan-alpaca.1.gz", ALPACA_UNIT,
                  ALPACA_SYSUSERS, ALPACA_TMPFILES}
    return files


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)
            print(f"FAILED: {message}", flush=True)
        return condition


def run(command, stdin=None, timeout=60, env=None):
    try:
        return subprocess.run(command, input=stdin, capture_output=True, text=True, timeout=timeout, env=env)
    except FileNotFoundError as error:
        return subprocess.CompletedProcess(command, 127, "", str(error))


def png_pixels(path):
    """Width, height and rows of (r, g, b, a) of an 8-bit RGBA PNG without interlacing, as Qt writes them."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, chunks = 8, {}
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[position + 8:position + 8 + length]
        position += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"depth {depth}, colour type {colour}, interlace {interlace}: not 8-bit RGBA")
    raw, stride, rows, previous = zlib.decompress(chunks[b"IDAT"]), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                # Paeth: the nearest of left, up and corner to the guess, in that order on a tie.
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - corner), 2, corner))
                line[x] = (line[x] + nearest[2]) & 0xFF
        rows.append([tuple(line[x:x + 4]) for x in range(0, stride, 4)])
        previous = line
    return width, height, rows


def check_control(checks, deb, version, with_indi, with_alpaca):
    def field(name):
        return run(["dpkg-deb", "-f", str(deb), name]).stdout.strip()

    checks.expect(field("Package") == "merovan", f"Package is {field('Package')!r}")
    checks.expect(field("Version") == version, f"Version is {field('Version')!r}, not {version}")
    checks.expect(field("Section") == "science", f"Section is {field('Section')!r}")
    checks.expect(re.fullmatch(r".+ <[^@ ]+@[^@ ]+>", field("Maintainer")),
                  f"Maintainer is {field('Maintainer')!r}")
    checks.expect(field("Homepage").startswith("https://"), f"Homepage is {field('Homepage')!r}")
    checks.expect(field("Description"), "no Description")
    depends = {re.split(r"[ (]", part.strip())[0] for part in field("Depends").split(",") if part.strip()}
    for library in QT_LIBRARIES + ("libc6", "libstdc++6"):
        checks.expect(library in depends, f"Depends lacks {library}: {sorted(depends)}")
    if with_indi:
        checks.expect(any(name.startswith("libindi") for name in depends),
                      f"Depends lacks libindi: {sorted(depends)}")
        checks.expect("indi-bin" in field("Recommends"),
                      f"Recommends is {field('Recommends')!r}, not indi-bin")
    if with_alpaca:
        for library in ("libqt6httpserver6", "libqt6network6"):
            checks.expect(library in depends, f"Depends lacks {library}: {sorted(depends)}")


def check_contents(checks, deb, with_indi, with_alpaca):
    listing = run(["dpkg-deb", "-c", str(deb)]).stdout.splitlines()
    paths, files = [], set()
    for line in listing:
        path = line.split(maxsplit=5)[5].split(" -> ")[0]
        paths.append(path)
        if not line.startswith("d"):
            files.add(path.removeprefix("./"))
    outside = [path for path in paths if path != "./" and not path.startswith("./usr/")]
    checks.expect(not outside, f"files outside /usr: {outside}")
    expected = expected_files(with_indi, with_alpaca)
    checks.expect(not expected - files, f"missing from the package: {sorted(expected - files)}")
    checks.expect(not files - expected, f"not expected in the package: {sorted(files - expected)}")


def check_modes(checks, root, with_indi, with_alpaca):
    for relative in sorted(expected_files(with_indi, with_alpaca)):
        path = root / relative
        if not checks.expect(path.is_file(), f"{relative} is not a file"):
            continue
        mode = path.stat().st_mode & 0o7777
        wanted = 0o755 if relative.startswith("usr/bin/") else 0o644
        checks.expect(mode == wanted, f"{relative} has mode {mode:o}, not {wanted:o}")


def check_icons(checks, root):
    for size in ICON_SIZES:
        path = root / f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
        if not path.is_file():
            continue
        try:
            width, height, rows = png_pixels(path)
        except ValueError as error:
            checks.expect(False, f"{path.name} at {size}: {error}")
            continue
        if not checks.expect((width, height) == (size, size), f"the {size} icon is {width}x{height}"):
            continue
        # The emblem: a rounded square, clear in its corners, the red field between its corner and the draw
        # tube's ring, the star in the middle.
        inside = size // 8
        corner, field, centre = rows[0][0], rows[inside][inside], rows[size // 2][size // 2]
        checks.expect(corner[3] == 0, f"the {size} icon's corner is not clear: {corner}")
        checks.expect(field[3] == 255 and field[0] > 100 and field[1] < 60 and field[2] < 60,
                      f"the {size} icon's field is not red: {field}")
        checks.expect(centre[3] == 255 and min(centre[:3]) > 150,
                      f"the {size} icon's centre is not the star: {centre}")


def rendered_manual_page(path):
    text = run(["man", "-l", str(path)], env={**os.environ, "MANWIDTH": "100", "LC_ALL": "C.UTF-8"}).stdout
    return re.sub(r".\x08", "", text)


def check_manual_pages(checks, root, version, pages):
    for page in pages:
        path = root / f"usr/share/man/man1/{page}.1.gz"
        if not path.is_file():
            continue
        source = zlib.decompress(path.read_bytes(), zlib.MAX_WBITS | 16).decode()
        groff = run(["groff", "-ww", "-z", "-man"], stdin=source)
        checks.expect(groff.returncode == 0 and not groff.stderr, f"groff warns on {page}.1: {groff.stderr}")
        man = run(["man", "--warnings", "-l", str(path)],
                  env={**os.environ, "MANWIDTH": "80", "LC_ALL": "C.UTF-8"})
        checks.expect(man.returncode == 0 and not man.stderr, f"man warns on {page}.1: {man.stderr}")
        title = next((line for line in source.splitlines() if line.startswith(".TH ")), "")
        checks.expect(f'"merovan {version}"' in title,
                      f"{page}.1's title does not carry the version: {title!r}")


def check_options_named(checks, program_help, page_path, page):
    """The manual page names every option the program's help lists."""
    rendered = rendered_manual_page(page_path)
    for option in sorted(set(re.findall(r"^\s+(?:-[a-z], )?(--[a-z-]+)", program_help, re.MULTILINE))):
        checks.expect(re.search(rf"^\s+.*{option}\b", rendered, re.MULTILINE), f"{page}.1 lacks {option}")


def check_programs(checks, root, version, with_indi, with_alpaca):
    bin_folder = root / "usr/bin"
    environment = {**os.environ, "QT_QPA_PLATFORM": "offscreen"}
    sim = run([str(bin_folder / "merovan-sim"), "--help"], env=environment)
    checks.expect(sim.returncode == 0 and sim.stdout.startswith("Usage: merovan-sim"),
                  f"merovan-sim --help: status {sim.returncode}, {sim.stdout[:80]!r} {sim.stderr[:200]!r}")
    check_options_named(checks, sim.stdout, root / "usr/share/man/man1/merovan-sim.1.gz", "merovan-sim")

    try:
        window = run([str(bin_folder / "merovan"), "--version"], timeout=15, env=environment)
        checks.expect(window.returncode == 0 and window.stdout.strip() == f"merovan {version}",
                      f"merovan --version: status {window.returncode}, printed {window.stdout!r}")
    except subprocess.TimeoutExpired:
        checks.expect(False, "merovan --version did not end within 15 s: it opened its window")
    window_page = rendered_manual_page(root / "usr/share/man/man1/merovan.1.gz")
    for option in ("--help", "--version"):
        checks.expect(re.search(rf"^\s+.*{option}\b", window_page, re.MULTILINE), f"merovan.1 lacks {option}")

    if with_indi:
        check_driver(checks, root, bin_folder / "indi_merovan_focus", version)
    if with_alpaca:
        check_alpaca_server(checks, root, bin_folder / "merovan-alpaca", version)


def check_alpaca_server(checks, root, server, version):
    # No display: the server is headless, and answers these before it would listen anywhere.
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    answer = run([str(server), "--version"], timeout=15, env=environment)
    checks.expect(answer.returncode == 0 and answer.stdout == f"merovan-alpaca {version}\n",
                  f"merovan-alpaca --version: status {answer.returncode}, printed {answer.stdout!r}")
    usage = run([str(server), "--help"], timeout=15, env=environment)
    checks.expect(usage.returncode == 0 and usage.stdout.startswith("Usage: merovan-alpaca"),
                  f"merovan-alpaca --help: status {usage.returncode}, {usage.stdout[:80]!r}")
    check_options_named(checks, usage.stdout, root / "usr/share/man/man1/merovan-alpaca.1.gz", "merovan-alpaca")


def check_driver(checks, root, driver, version):
    # The driver answers INDI's first request with its properties, and ends when its input closes.
    try:
        answer = run([str(driver)], stdin='<getProperties version="1.7"/>\n', timeout=15).stdout
    except subprocess.TimeoutExpired:
        answer = ""
        checks.expect(False, "indi_merovan_focus did not end when its input closed")
    devices = set(re.findall(r"device='([^']*)'", answer))
    checks.expect(devices == {"Merovan Focuser"} and "name='CONNECTION'" in answer,
                  f"indi_merovan_focus answered for {devices}: {answer[:200]!r}")
    entry_path = root / "usr/share/indi/indi_merovan_focus.xml"
    if not entry_path.is_file():
        return
    entry = ElementTree.parse(entry_path).getroot()
    found = entry.findall("./devGroup[@group='Focusers']/device")
    checks.expect(len(found) == 1, f"indi_merovan_focus.xml lists {len(found)} focusers")
    if found:
        device = found[0]
        checks.expect(device.findtext("driver") == "indi_merovan_focus",
                      "the INDI entry names another executable")
        checks.expect(device.find("driver").get("name") == "Merovan Focuser",
                      "the INDI entry's driver name is not the driver's device")
        checks.expect(device.findtext("version") == version,
                      f"the INDI entry's version is {device.findtext('version')!r}")


def check_desktop_entry(checks, root):
    path = root / f"usr/share/applications/{APP_ID}.desktop"
    if not path.is_file():
        return
    validation = run(["desktop-file-validate", str(path)])
    checks.expect(validation.returncode == 0 and not validation.stdout.strip(),
                  f"desktop-file-validate: {validation.stdout}{validation.stderr}")
    lines = [line for line in path.read_text().splitlines() if "=" in line and not line.startswith("#")]
    entry = dict(line.split("=", 1) for line in lines)
    checks.expect(entry.get("Exec") == "merovan" and (root / "usr/bin/merovan").is_file(),
                  f"Exec is {entry.get('Exec')!r}")
    checks.expect(entry.get("Icon") == APP_ID, f"Icon is {entry.get('Icon')!r}, not {APP_ID}")
    checks.expect(entry.get("Terminal") == "false", "Terminal is not false")
    categories = entry.get("Categories", "").split(";")
    checks.expect({"Science", "Astronomy"} <= set(categories), f"Categories are {categories}")
    checks.expect(entry.get("Name") and entry.get("Comment") and entry.get("Keywords"),
                  "Name, Comment or Keywords missing")


def check_metainfo(checks, root, version):
    path = root / f"usr/share/metainfo/{APP_ID}.metainfo.xml"
    if not path.is_file():
        return
    validation = run(["appstreamcli", "validate", "--no-net", "--strict", str(path)])
    checks.expect(validation.returncode == 0,
                  f"appstreamcli validate: {validation.stdout}{validation.stderr}")
    component = ElementTree.parse(path).getroot()
    checks.expect(component.get("type") == "desktop-application",
                  "the component is not a desktop application")
    checks.expect(component.findtext("id") == APP_ID, f"the component id is {component.findtext('id')!r}")
    launchable = component.findtext("launchable")
    installed = launchable is not None and (root / "usr/share/applications" / launchable).is_file()
    checks.expect(launchable == f"{APP_ID}.desktop" and installed,
                  f"the launchable {launchable!r} is not the installed desktop entry")
    checks.expect(component.findtext("project_license") == "GPL-3.0-or-later",
                  "the licence is not GPL-3.0-or-later")
    releases = [release.get("version") for release in component.findall("./releases/release")]
    checks.expect(releases[:1] == [version], f"the newest release is {releases[:1]}, not {version}")


def adapter_tty(action="add", vendor="04e2", product="1410", serial="A1B2C3"):
    usb_attrs = {"idVendor": vendor, "idProduct": product}
    if serial is not None:
        usb_attrs["serial"] = serial
    return udev_rules.Device(action, "tty", "ttyUSB0", parents=[
        {"SUBSYSTEM": "usb-serial", "KERNEL": "ttyUSB0", "attrs": {}},
        {"SUBSYSTEM": "usb", "KERNEL": "1-1:1.0", "attrs": {"bInterfaceNumber": "00"}},
        {"SUBSYSTEM": "usb", "KERNEL": "1-1", "attrs": usb_attrs}])


def check_alpaca_service(checks, root, deb):
    """The unit runs the packaged server as the user the sysusers.d file makes, in dialout, with its
    configuration in the folder the tmpfiles.d file gives that user and the unit lets it write; nothing
    enables it, and no option of it closes the serial devices."""
    unit_path, sysusers_path, tmpfiles_path = (root / ALPACA_UNIT, root / ALPACA_SYSUSERS, root / ALPACA_TMPFILES)
    if not (unit_path.is_file() and sysusers_path.is_file() and tmpfiles_path.is_file()):
        return
    unit = configparser.ConfigParser(strict=False, interpolation=None, delimiters=("=",))
    unit.optionxform = str
    unit.read_string(unit_path.read_text())
    service = unit["Service"] if unit.has_section("Service") else {}
    command = service.get("ExecStart", "").split()
    checks.expect(command[:1] == ["/usr/bin/merovan-alpaca"] and (root / "usr/bin/merovan-alpaca").is_file(),
                  f"the unit's ExecStart is {command}")
    config = command[command.index("--config") + 1] if "--config" in command[:-1] else ""
    checks.expect(config.startswith("/etc/merovan/"), f"the unit's configuration file is {config!r}")
    user = service.get("User")
    sysusers = [line.split() for line in sysusers_path.read_text().splitlines() if line and line[0] != "#"]
    checks.expect(["u", user] in [line[:2] for line in sysusers], f"sysusers.d makes no user {user!r}: {sysusers}")
    checks.expect(["m", user, "dialout"] in [line[:3] for line in sysusers],
                  f"sysusers.d does not put {user!r} in dialout: {sysusers}")
    checks.expect("dialout" in service.get("SupplementaryGroups", "").split(),
                  f"SupplementaryGroups is {service.get('SupplementaryGroups')!r}")
    tmpfiles = [line.split() for line in tmpfiles_path.read_text().splitlines() if line and line[0] != "#"]
    folder = os.path.dirname(config)
    checks.expect(["d", folder, "0755", user] in [line[:4] for line in tmpfiles],
                  f"tmpfiles.d does not give {folder} to {user!r}: {tmpfiles}")
    checks.expect(folder in service.get("ReadWritePaths", "").split(),
                  f"ReadWritePaths is {service.get('ReadWritePaths')!r}, not {folder}")
    for closing in ("PrivateDevices", "DevicePolicy", "DeviceAllow", "ProtectClock", "PrivateUsers"):
        checks.expect(closing not in service, f"the unit sets {closing}, which hides the serial devices")
    checks.expect(service.get("ProtectSystem") == "strict" and service.get("NoNewPrivileges") == "yes",
                  "the unit is not hardened (ProtectSystem=strict, NoNewPrivileges=yes)")
    wanted = unit["Install"].get("WantedBy") if unit.has_section("Install") else None
    checks.expect(wanted == "multi-user.target", f"WantedBy is {wanted!r}")
    verify = run(["systemd-analyze", "verify", "--man=no", str(unit_path)])
    problems = [line for line in (verify.stdout + verify.stderr).splitlines()
                if "merovan-alpaca" in line and "/usr/bin/merovan-alpaca" not in line]
    checks.expect(verify.returncode in (0, 1) and not problems, f"systemd-analyze verify: {problems}")

    with tempfile.TemporaryDirectory(prefix="merovan-control-") as control:
        extracting = run(["dpkg-deb", "-e", str(deb), control])
        postinst = Path(control) / "postinst"
        if not checks.expect(extracting.returncode == 0 and postinst.is_file(), "the package has no postinst"):
            return
        text = postinst.read_text()
        checks.expect(postinst.stat().st_mode & 0o777 == 0o755, "the postinst is not mode 0755")
        checks.expect(run(["sh", "-n", str(postinst)]).returncode == 0, "the postinst is not a shell script")
        for step in ("systemd-sysusers merovan-alpaca.conf", "systemd-tmpfiles --create merovan-alpaca.conf"):
            checks.expect(step in text, f"the postinst does not run {step!r}")
        checks.expect("enable" not in text and "start" not in text, "the postinst enables or starts the service")


def check_udev_rule(checks, root):
    path = root / UDEV_RULE
    if not path.is_file():
        return
    try:
        rules = udev_rules.parse(path.read_text())
    except udev_rules.RuleError as error:
        checks.expect(False, f"{path.name}: {error}")
        return
    adapter_usb_device = udev_rules.Device("add", "usb", "1-1",
                                           attrs={"idVendor": "04e2", "idProduct": "1410"})
    on_cdc_acm = udev_rules.Device("add", "tty", "ttyACM0", parents=adapter_tty().parents[1:])
    # (device, group, mode, links): what the rule gives each device.
    cases = [
        ("the adapter's tty", adapter_tty(), "dialout", "0660", ["serial/by-id/merovan-A1B2C3"]),
        ("the adapter's tty on cdc_acm", on_cdc_acm, "dialout", "0660", ["serial/by-id/merovan-A1B2C3"]),
        ("a serial number with a space", adapter_tty(serial="AB 12"), "dialout", "0660",
         ["serial/by-id/merovan-AB_12"]),
        ("an adapter without a serial number", adapter_tty(serial=None), "dialout", "0660", []),
        ("another vendor's adapter", adapter_tty(vendor="0403", product="6001"), None, None, []),
        ("another product of the vendor", adapter_tty(product="1411"), None, None, []),
        ("the adapter's USB device itself", adapter_usb_device, None, None, []),
        ("the adapter's tty going away", adapter_tty(action="remove"), None, None, []),
    ]
    for name, device, group, mode, links in cases:
        try:
            outcome = udev_rules.evaluate(rules, device)
        except udev_rules.RuleError as error:
            checks.expect(False, f"{path.name} on {name}: {error}")
            continue
        checks.expect((outcome.group, outcome.mode, outcome.symlinks) == (group, mode, links),
                      f"{path.name} on {name}: group {outcome.group}, mode {outcome.mode}, "
                      f"links {outcome.symlinks}; expected {group}, {mode}, {links}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True, type=Path)
    parser.add_argument("--version", required=True)
    parser.add_argument("--indi", required=True, choices=("ON", "OFF"))
    parser.add_argument("--alpaca", required=True, choices=("ON", "OFF"))
    arguments = parser.parse_args()
    with_indi = arguments.indi == "ON"
    with_alpaca = arguments.alpaca == "ON"
    checks = Checks()

    with tempfile.TemporaryDirectory(prefix="merovan-package-") as scratch:
        scratch = Path(scratch)
        packing = run(["cpack", "-G", "DEB", "--config", str(arguments.build_dir / "CPackConfig.cmake"),
                       "-B", str(scratch / "out")], timeout=120)
        if packing.returncode != 0:
            print(packing.stdout, packing.stderr)
            return 1
        architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
        debs = sorted(path.name for path in (scratch / "out").glob("*.deb"))
        name = f"merovan_{arguments.version}_{architecture}.deb"
        if not checks.expect(debs == [name], f"CPack made {debs}, not {name}"):
            return 1
        deb = scratch / "out" / name
        root = scratch / "root"
        extracting = run(["dpkg-deb", "-x", str(deb), str(root)])
        if not checks.expect(extracting.returncode == 0, f"dpkg-deb -x: {extracting.stderr}"):
            return 1

        check_control(checks, deb, arguments.version, with_indi, with_alpaca)
        check_contents(checks, deb, with_indi, with_alpaca)
        check_modes(checks, root, with_indi, with_alpaca)
        check_icons(checks, root)
        pages = (["merovan", "merovan-sim"] + (["indi_merovan_focus"] if with_indi else [])
                 + (["merovan-alpaca"] if with_alpaca else []))
        check_manual_pages(checks, root, arguments.version, pages)
        check_programs(checks, root, arguments.version, with_indi, with_alpaca)
        if with_alpaca:
            check_alpaca_service(checks, root, deb)
        check_desktop_entry(checks, root)
        check_metainfo(checks, root, arguments.version)
        check_udev_rule(checks, root)

    if checks.failures:
        print(f"{len(checks.failures)} checks failed")
        return 1
    print(f"{name}: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
