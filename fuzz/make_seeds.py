#!/usr/bin/env python3
"""Writes the seed inputs of each fuzz target, named seed-*, into fuzz/corpus/<target>/ (or into the folder
given): well-formed replies and entries in the layout each target reads (see the target's source), each a
case worth keeping whatever coverage says. scripts/fuzz --merge keeps them and adds what the runs found."""
import pathlib
import struct
import sys

corpus = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent / "corpus"

READOUT = (b":FV1012405#:FIID0123456789#:FH01500#:FN2072311#:FMGuide scope    #:FL2#:FG00350#"
           b":F710002#:FE20940#:F40014323#")
POLLS = b":F600123#:F5+0215#:F80007161#"


def write(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + name)).write_bytes(data)


# fuzz_receive_path: a system byte, then steps: (pause << 2 | unit) and a length-prefixed piece of bytes,
# or (pause << 2 | 3) and an action. Pauses by index: 0 0ms, 6 500ms, 9 2000ms, 12 5000ms, 14 8000ms.
def receive(unit, data, pause=6):
    assert len(data) < 256
    return bytes([pause << 2 | unit, len(data)]) + data


def action(number, pause=6, extra=b""):
    return bytes([pause << 2 | 3, number]) + extra


def receive_path_seeds():
    t = "fuzz_receive_path"
    write(t, "readout-unit0", b"\0" + receive(0, READOUT))
    write(t, "readout-all-comma", b"\1" + receive(0, READOUT) + receive(1, READOUT) + receive(2, READOUT))
    write(t, "readout-then-polls", b"\0" + receive(0, READOUT) + receive(0, POLLS, 9) + receive(0, POLLS, 9))
    write(t, "replies-one-by-one", b"\0" + b"".join(receive(1, r + b"#", 1) for r in READOUT.split(b"#") if r))
    write(t, "letters-recovery-ok", b"\0" + receive(0, READOUT.replace(b"F40014323", b"F4001432X"), 12) + b"\0\0"
          + receive(0, READOUT, 9))
    write(t, "out-of-range-recovery-twice", b"\0" + receive(0, READOUT.replace(b"FG00350", b"FG00200"), 12)
          + b"\0\0" + receive(0, READOUT.replace(b"FG00350", b"FG00200"), 12) + b"\0")
    write(t, "cut-short", b"\0" + receive(2, b":FV101#:FIID01234#:FH01#:FN207#:FMGuide s#:FL#:FG00#:F710#:FE20#:F400143#"))
    write(t, "temperatures", b"\1" + receive(0, READOUT) + receive(0, b":F5-0350#:F5-----#:F5+9999#:F5-0000#", 9))
    write(t, "description-with-marks", b"\0" + receive(0, READOUT) + receive(0, b":FMab:cd#ef      #", 9))
    write(t, "timeout-and-reconnect", b"\0" + bytes([14 << 2 | 0, 0]) + action(0) + receive(0, READOUT))
    write(t, "disconnect-save-cancel", b"\0" + receive(0, READOUT) + action(0, 9) + b"\1")
    write(t, "line-gone", b"\0" + receive(0, READOUT) + action(6, 6, b"\0") + receive(0, POLLS, 9))
    write(t, "noise", b"\0" + receive(0, b"\xff\x00::F#F6##:F6123456789012345678901234567890#" * 3, 9))
    write(t, "silent-then-late", b"\0" + bytes([9 << 2, 0]) * 4 + receive(0, READOUT))


# fuzz_box_handlers: a system byte, the unit (0 to 2), then actions by number (see UnitUser::act) with their
# choices and texts (a text is a length byte and the bytes); a box that opens takes one answer byte.
def text(s):
    data = s.encode("utf-8")
    return bytes([len(data)]) + data


def box_handler_seeds():
    t = "fuzz_box_handlers"
    ok, cancel = b"\0", b"\1"
    # Chains of entries; each rejected one opens a box, answered OK by the byte that follows it.
    def entry(op, texts, button=0, rejected=False):
        return bytes([op]) + b"".join(text(s) for s in texts) + bytes([button]) + (ok if rejected else b"")

    def leave(op, value, rejected=False):
        return bytes([op]) + text(value) + (ok if rejected else b"")

    # Point system; a travel limit of 29.99 mm / 0.2094 x 100 = 14321.9 steps.
    write(t, "pointing-steps", b"\0\0" + entry(4, ["500"]) + entry(5, ["-500"], 1) + entry(5, ["12345678"], 2, True)
          + entry(6, ["+", "250"]) + entry(6, ["x", "100"], 1, True) + entry(4, ["abc"], 0, True)
          + entry(5, ["12.5"], 0, True) + entry(6, ["-", "14321"]) + entry(6, ["-", "14322"], 0, True))
    # Comma system; a maximum trip of "29,99".
    write(t, "pointing-millimetres", b"\1\1" + entry(7, ["1,8"]) + entry(8, ["1234"], 0, True)
          + entry(9, ["-", "2.5"]) + entry(8, ["0.5"]) + entry(9, ["x", "1,234"], 0, True) + entry(7, ["29,99"])
          + entry(7, ["30"], 0, True))
    boxes = (leave(0, "0,25") + leave(0, "1.5", True) + leave(1, "300") + leave(1, "4", True) + leave(1, "12.")
             + leave(2, "0.2094") + leave(2, "1", True) + leave(3, "North: scope #1 and more") + leave(3, "Ünïcode ✓"))
    write(t, "boxes-point", b"\0\2" + boxes)
    write(t, "boxes-comma", b"\1\0" + boxes)
    write(t, "write-ok", b"\0\0" + bytes([10, 0]) + ok + bytes([18, 3]))
    write(t, "write-cancel", b"\1\0" + bytes([10, 1]) + cancel + bytes([18, 3]))
    custom = bytes([12, 1, 12, 1])  # two rows down from the read-out's model: "Custom"
    write(t, "edit-then-write", b"\0\1" + custom + bytes([1]) + text("115") + bytes([2]) + text("0,5")
          + bytes([13, 0, 200, 1]) + bytes([3]) + text("Main: #1") + bytes([10, 2]) + ok + bytes([18, 3]))
    write(t, "coefficient-calibration", b"\0\0" + bytes([11, 0, 17]) + text(":F5+1500#:F600500#") + bytes([18, 3, 17])
          + text(":F5+1000#:F600700#") + bytes([11, 1]))
    write(t, "gear-calibration", b"\0\0" + custom + bytes([11, 2]) + ok + bytes([17]) + text(":F80012000#")
          + bytes([11, 3, 17]) + text(":F80000000#") + bytes([11, 3]))
    write(t, "jog-and-readouts", b"\0\0" + bytes([15, 0, 0, 3, 15, 1, 1, 2, 16, 0, 16, 1, 16, 2, 18, 4]))
    write(t, "type-then-press", b"\0\0" + bytes([20, 1]) + text("4") + bytes([4]) + ok + text("100") + b"\0")
    write(t, "port-text", b"\0\0" + bytes([19, 21]) + text("/dev/ttyUSB0") + bytes([21]) + text("COM 7x"))
    write(t, "custom-model-write", b"\0\0" + custom + bytes([1]) + text("999") + bytes([14, 10, 2]) + ok)
    write(t, "write-then-disconnect", b"\0\0" + bytes([10, 0]) + ok + bytes([19]) + ok + bytes([18, 3]))


# fuzz_window_session: one window for the whole run, each input starting with the three units connected and
# their read-outs under way; steps, each a byte (pause << 3 | kind) and what its kind reads: 0 pick a unit (a
# byte), 1 bytes from its controller (a length byte and the bytes), 2 replies (0 the read-out, 1 the polls,
# 2 the read-out without its maximum travel, 3 the maximum travel alone), 3 press Connect or Disconnect, 4 type
# a port (0 its own, 1 the next unit's, 2 one with no number, 3 a device) and press, 5 pull its cable, 6 plug
# it in, 7 press WRITE. Each box that opens takes one answer byte, as in the other window targets. Pauses by
# index: 0 0ms, 12 500ms, 15 1000ms, 18 2000ms, 25 5000ms, 28 6000ms, 31 12000ms.
OK, CANCEL = b"\0", b"\1"


def step(kind, pause, extra=b""):
    return bytes([pause << 3 | kind]) + extra


def pick(unit, pause=0):
    return step(0, pause, bytes([unit]))


def line(data, pause=0, answers=b""):
    assert len(data) < 256
    return step(1, pause, bytes([len(data)]) + data) + answers


def replies(which, pause=0, answers=b""):
    return step(2, pause, bytes([which])) + answers


def press(pause=0, answers=b""):
    return step(3, pause) + answers


def port(which, pause=0, answers=b""):
    return step(4, pause, bytes([which])) + answers


def pull(pause=0, answers=b""):
    return step(5, pause) + answers


def plug(pause=0):
    return step(6, pause)


def write_settings(pause=0, answers=b""):
    return step(7, pause) + answers


def window_session_seeds():
    t = "fuzz_window_session"
    reconnect = press() + press(12) + replies(0, 18)
    write(t, "reconnect", pick(1) + reconnect)
    write(t, "polls-answered", pick(0) + replies(1, 18) + replies(1, 18) + replies(1, 18))
    write(t, "polls-unanswered", pick(0, 31) + pick(0, 31))
    # A failed open is told at once and again at the connect's time-out, which frees the button.
    write(t, "pulled-while-connected", pick(0) + pull(15, OK) + press(28, OK + OK) + plug() + press() + replies(0, 18))
    write(t, "pulled-while-connecting", pick(2) + press() + press(15) + pull(15, OK) + plug() + press() + replies(0))
    write(t, "pulled-and-left", pick(1) + pull(15, OK))
    write(t, "silent-time-out", pick(1) + press() + press(28, OK))
    write(t, "readout-without-travel", pick(0) + press() + press() + replies(2, 31, OK))
    write(t, "recovery", pick(0) + press() + press() + line(READOUT.replace(b"F40014323", b"F4001432X"), 15, OK + OK)
          + replies(0, 18))
    # The replies after the one that fails arrive once the recovery is done, and complete its read-out.
    write(t, "recovery-then-the-rest", pick(2) + press() + press()
          + line(READOUT.replace(b"FG00350", b"FG00200"), 31, OK + OK))
    write(t, "port-of-the-next-unit", pick(0) + press() + port(1, 28, OK + OK) + port(0) + replies(0))
    write(t, "port-without-number", pick(2) + press() + port(2, 0, OK))
    write(t, "one-device-for-two", pick(1) + press() + port(3) + replies(0) + pick(2) + press() + port(3, 0, OK))
    write(t, "write-then-disconnect", pick(0) + write_settings(18, OK) + press(0, OK) + press() + replies(0))
    write(t, "write-cancelled-then-disconnect", pick(1) + write_settings(18, CANCEL) + press(0, CANCEL))
    write(t, "noise", pick(2) + line(b"\xff\x00::F#F6##:F6123456789012345678901234567890#" * 3, 18))
    write(t, "unit-switch-while-connecting", pick(0) + press() + press() + pick(1) + press() + pick(0) + replies(0))


# fuzz_number_rules: a text, then (when the input is longer than 16 bytes) the last 16 bytes as two doubles:
# a max trip and a gear ratio.
def number_rule_seeds():
    t = "fuzz_number_rules"
    texts = ["0", "-0", "0.5", "0,5", "12.", "12,", ".5", "7.00", "+7", "1E5", "2.5", "-2.5", "3.5", "1,234",
             "123456789012345678", "1e308", "1e309", "4.9e-324", "1e-400", "0.1", "999.99", "-3", "abc", ""]
    for number, s in enumerate(texts):
        write(t, f"text-{number}", s.encode())
    for number, (s, trip, ratio) in enumerate([("555", 5.0, 0.9), ("1.8", 5.0, 0.9), ("500", 300.0, 0.2094),
                                               ("1234", 999.0, 0.00001), ("0", 0.0, 0.0)]):
        write(t, f"pointing-{number}", s.encode() + struct.pack("<dd", trip, ratio))


# fuzz_sim_controller: the setup (faults, garbage, pace, temperature, drift, seed, settings), then steps:
# an odd byte and a length-prefixed piece received, or an even byte whose upper bits pick a pause.
def setup(faults=0, garbage=0, pace=0, hang=None):
    data = bytes([faults])
    if faults & 64:
        data += struct.pack("<I", hang)[:3]
    data += bytes([garbage, pace, 102, 0, 20, 1, 0])  # 12 degrees, no drift, seed 1
    data += struct.pack("<I", 14323)[:3] + struct.pack("<I", 7161)[:3] + struct.pack("<I", 20940)[:3]
    data += bytes([100, 0, 1, 150]) + struct.pack("<I", 500)[:3] + bytes([2])
    return data


def frames(data):
    assert len(data) < 128
    return bytes([1, len(data)]) + data


def pause(index):
    return bytes([index << 1])


ASKS = b":FVERSIO#:FIDCODE#:F8ASKS1#:FEASKGR#:F7ASKC0#:FGSPMAX#:FLSPCOM#:FMDESCR#:FNFIRMW#:FHSPMIN#"
WRITES = b":F010002#:FD20940#:FC0014323#:Fg00500#:Fh02000#:Fl25000#:FmNorth scope    #:FFPOWER#"
MOTION = b":F90010000#:FA2000500#:FA1000500#:FB0000100#:F1MUP00#:F3STOP0#:F2MDOW0#"


def sim_seeds():
    t = "fuzz_sim_controller"
    polls = b":F6ASKP0#:F5ASKT0#:F8ASKS0#"
    write(t, "readout", setup() + frames(ASKS[:63]) + frames(ASKS[63:]) + pause(7))
    write(t, "writes", setup() + frames(WRITES[:60]) + frames(WRITES[60:]) + frames(ASKS[:63]) + pause(9))
    write(t, "motion", setup() + b"".join(frames(MOTION[i:i + 11]) + pause(12) + frames(polls) for i in range(0, 66, 11)))
    write(t, "compensation", setup() + frames(b":F010102#") + pause(15) + pause(15) + frames(polls))
    write(t, "slow-noisy", setup(garbage=255, pace=200) + frames(ASKS[:63]) + pause(13) + frames(polls) + pause(14))
    write(t, "faults", setup(faults=4 | 8 | 16) + frames(ASKS[:63]) + frames(polls) + pause(9))
    write(t, "some-codes-no-sensor", setup(faults=128 | 32 | 8) + frames(ASKS[:63]) + frames(polls) + pause(9))
    write(t, "silent-withheld", setup(faults=1 | 2) + frames(ASKS[:63]) + pause(9))
    write(t, "hang-up", setup(faults=64 | 2, pace=140, hang=1500) + frames(ASKS[:63]) + pause(12) + frames(polls))
    write(t, "broken-frames", setup() + frames(b":F9001x000#:FA3000500#::F6ASKP0#:Fm:#:#::::::::::::::#:F6ASK") + frames(b"P0#")
          + pause(9))
    write(t, "limits", setup() + frames(b":FC0000100#:F90009999#") + pause(15) + frames(b":FB9999999#:FD00000#:F6ASKP0#")
          + frames(b":F010102#") + pause(15))


# fuzz_alpaca_request: two bytes of limits (head 16 + b0, body b1 % 64), three cut points, then the stream.
def alpaca_request_seeds():
    t = "fuzz_alpaca_request"
    get = b"GET /api/v1/focuser/0/position?ClientID=1&ClientTransactionID=4294967295 HTTP/1.1\r\nHost: x\r\n\r\n"
    put = (b"PUT /api/v1/focuser/0/move HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           b"Content-Length: 24\r\n\r\nPosition=1%2B2&tEMPcOMP=")
    write(t, "get", bytes([240, 0, 10, 40, 90]) + get)
    write(t, "put-pipelined", bytes([240, 30, 5, 120, 200]) + put + b"\r\n" + get)
    write(t, "head-too-large", bytes([10, 0, 1, 2, 3]) + get)
    write(t, "body-too-large", bytes([240, 5, 20, 60, 100]) + put)
    write(t, "chunked", bytes([240, 63, 7, 8, 9]) + b"PUT /a HTTP/1.1\nTransfer-Encoding: chunked\n\n5\r\nhello\r\n0\r\n\r\n")
    write(t, "management", bytes([100, 0, 3, 6, 9]) + b"/management/v1/configureddevices?clienttransactionid=007")
    write(t, "setup-form", bytes([100, 0, 3, 6, 9]) + b"/setup/v1/focuser/2/setup?port=%2Fdev%2Fpts%2F7&&x=a+b=c")


receive_path_seeds()
box_handler_seeds()
window_session_seeds()
number_rule_seeds()
sim_seeds()
alpaca_request_seeds()
