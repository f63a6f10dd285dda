# Reads udev rule files and runs their rules on devices described by hand, to check rules offline.
# SPDX-License-Identifier: GPL-3.0-or-later
"""udevadm test needs a real device; this reads a rule file with udev's grammar (systemd 252, Debian 12)
and runs its rules over a device described by hand: the device's properties, its parents' subsystems and
attributes, and what the usb_id builtin would find. It knows the keys a rule for a USB serial adapter uses,
and refuses everything else, so a rule that it accepts and udev would not is unlikely."""

import fnmatch
import re

# Keys that compare, keys that assign, and those whose name takes {attribute}.
MATCH_KEYS = {"ACTION", "DEVPATH", "KERNEL", "KERNELS", "SUBSYSTEM", "SUBSYSTEMS", "DRIVER", "DRIVERS",
              "ATTR", "ATTRS", "ENV", "TAG", "TAGS", "TEST", "PROGRAM", "RESULT", "CONST", "SYSCTL"}
ASSIGN_KEYS = {"NAME", "SYMLINK", "OWNER", "GROUP", "MODE", "TAG", "ENV", "ATTR", "SYSCTL", "RUN", "LABEL",
               "GOTO", "IMPORT", "OPTIONS", "SECLABEL"}
KEYS_WITH_ATTRIBUTE = {"ATTR", "ATTRS", "ENV", "IMPORT", "SYSCTL", "SECLABEL", "CONST"}
MATCH_OPERATORS = {"==", "!="}

TOKEN = re.compile(r'\s*([A-Z]+)(?:\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*(?:,|$)')


class RuleError(Exception):
    pass


def parse(text):
    """The rules of a file as lists of (key, attribute, operator, value); raises RuleError with the line."""
    rules = []
    for number, line in enumerate(text.splitlines(), start=1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if line.endswith("\\"):
            raise RuleError(f"line {number}: continued lines are not used here")
        tokens, position = [], 0
        while position < len(line):
            found = TOKEN.match(line, position)
            if not found:
                raise RuleError(f"line {number}: cannot read from column {position + 1}: {line[position:]!r}")
            key, attribute, operator, value = found.groups()
            is_match = operator in MATCH_OPERATORS
            if is_match and key not in MATCH_KEYS or not is_match and key not in ASSIGN_KEYS:
                raise RuleError(f"line {number}: {key} does not take {operator}")
            if (attribute is not None) != (key in KEYS_WITH_ATTRIBUTE):
                wanted = "needs" if attribute is None else "takes no"
                raise RuleError(f"line {number}: {key} {wanted} {{...}}")
            if key in {"LABEL", "GOTO"} and operator != "=":
                raise RuleError(f"line {number}: {key} takes =")
            tokens.append((key, attribute, operator, value))
            position = found.end()
        rules.append(tokens)
    labels = [value for rule in rules for key, _, _, value in rule if key == "LABEL"]
    if len(labels) != len(set(labels)):
        raise RuleError("a LABEL appears twice")
    # udev jumps forwards only.
    for index, rule in enumerate(rules):
        later = {value for r in rules[index + 1:] for key, _, _, value in r if key == "LABEL"}
        for key, _, _, value in rule:
            if key == "GOTO" and value not in later:
                raise RuleError(f"GOTO=\"{value}\" has no LABEL after it")
    return rules


def _matches(pattern, value):
    # udev's patterns: shell globs, alternatives split by "|".
    return any(fnmatch.fnmatchcase(value or "", part) for part in pattern.split("|"))


def _compare(pattern, operator, value):
    return _matches(pattern, value) == (operator == "==")


class Device:
    """A device as a rule sees it: properties (ACTION, SUBSYSTEM, KERNEL, and the environment), its own
    attributes, and its parents from the nearest up, each a dict with SUBSYSTEM, KERNEL and attrs."""

    def __init__(self, action, subsystem, kernel, parents=(), attrs=None):
        self.action, self.subsystem, self.kernel = action, subsystem, kernel
        self.attrs = attrs or {}
        self.parents = list(parents)
        self.env = {}

    def chain(self):
        return [{"SUBSYSTEM": self.subsystem, "KERNEL": self.kernel, "attrs": self.attrs}] + self.parents

    def usb_id(self):
        # What the builtin sets for a device below a USB device: ID_SERIAL_SHORT is the serial number
        # descriptor with whitespace and every character outside a safe set made "_".
        usb = next((p for p in self.parents if p["SUBSYSTEM"] == "usb" and "idVendor" in p["attrs"]), None)
        if usb is None:
            return
        serial = usb["attrs"].get("serial")
        if serial is not None:
            self.env["ID_SERIAL_SHORT"] = re.sub(r"[^0-9A-Za-z#+\-.:=@_]", "_", serial.strip())


class Outcome:
    def __init__(self):
        self.group = None
        self.mode = None
        self.symlinks = []


def _substitute(text, device, parent):
    def value(found):
        kind, name = found.group(1), found.group(2)
        if kind == "env":
            return device.env.get(name, "")
        source = parent["attrs"] if parent is not None else device.attrs
        return source.get(name, "")
    return re.sub(r"\$(env|attr)\{([^}]*)\}", value, text)


def evaluate(rules, device):
    """Runs every rule in order over `device`, as udev does for one event, and returns the Outcome."""
    outcome = Outcome()
    index = 0
    while index < len(rules):
        rule = rules[index]
        index += 1
        if not _rule_matches(rule, device):
            continue
        parent = _matched_parent(rule, device)
        goto = None
        for key, attribute, operator, value in rule:
            if operator in MATCH_OPERATORS:
                continue
            text = _substitute(value, device, parent)
            if key == "GROUP":
                outcome.group = text
            elif key == "MODE":
                outcome.mode = text
            elif key == "SYMLINK":
                # A space separates links.
                links = text.split()
                if operator == "-=":
                    outcome.symlinks = [link for link in outcome.symlinks if link not in links]
                else:
                    outcome.symlinks = links if operator in {"=", ":="} else outcome.symlinks + links
            elif key == "ENV":
                device.env[attribute] = text
            elif key == "IMPORT":
                if attribute != "builtin" or text != "usb_id":
                    raise RuleError(f"IMPORT{{{attribute}}}=\"{text}\" is not known here")
                device.usb_id()
            elif key == "GOTO":
                goto = value
            elif key != "LABEL":
                raise RuleError(f"{key} is not evaluated here")
        if goto is not None:
            index = next(i for i, r in enumerate(rules) if ("LABEL", None, "=", goto) in r)
    return outcome


def _own_key_matches(key, attribute, operator, value, device):
    if key == "ACTION":
        return _compare(value, operator, device.action)
    if key == "SUBSYSTEM":
        return _compare(value, operator, device.subsystem)
    if key == "KERNEL":
        return _compare(value, operator, device.kernel)
    if key == "ENV":
        return _compare(value, operator, device.env.get(attribute))
    if key == "ATTR":
        return _compare(value, operator, device.attrs.get(attribute))
    raise RuleError(f"{key} is not evaluated here")


def _parent_matches(parent, parent_keys):
    for key, attribute, operator, value in parent_keys:
        actual = parent["attrs"].get(attribute) if key == "ATTRS" else parent[key[:-1]]
        if actual is None or not _compare(value, operator, actual):
            return False
    return True


PARENT_KEYS = {"SUBSYSTEMS", "KERNELS", "ATTRS"}


def _rule_matches(rule, device):
    for key, attribute, operator, value in rule:
        if operator in MATCH_OPERATORS and key not in PARENT_KEYS:
            if not _own_key_matches(key, attribute, operator, value, device):
                return False
    return _matched_parent(rule, device) is not None or not _parent_keys(rule)


def _parent_keys(rule):
    return [token for token in rule if token[0] in PARENT_KEYS]


def _matched_parent(rule, device):
    # Every key that looks upwards has to hold on one and the same device of the chain.
    keys = _parent_keys(rule)
    if not keys:
        return None
    return next((p for p in device.chain() if _parent_matches(p, keys)), None)
