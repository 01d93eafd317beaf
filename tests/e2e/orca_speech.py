#!/usr/bin/python3
"""Runs Debian's screen reader, Orca, on a check's private desktop and reads what it spoke.

  orca_speech.py run LOG      runs Orca until killed, writing its debug log to LOG line by line
  orca_speech.py spoken LOG   prints what Orca has spoken so far, one utterance a line

Orca is started from its own launcher, with two changes: its debug log is written a line at a
time (it buffers whole blocks otherwise, and a check could not follow it), and it neither looks
for nor names itself like other Orcas of the same user, which may run on other desktops.
"""
import builtins
import re
import sys

LAUNCHER = "/usr/bin/orca"
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'")


def run(log):
    original_open = builtins.open

    def line_buffered_log(file, mode="r", *args, **kwargs):
        if file == log:
            return original_open(file, mode, 1, encoding="utf-8")
        return original_open(file, mode, *args, **kwargs)

    builtins.open = line_buffered_log
    launcher = {"__name__": "orca_launcher", "__file__": LAUNCHER}
    with original_open(LAUNCHER, encoding="utf-8") as source:
        exec(compile(source.read(), LAUNCHER, "exec"), launcher)
    launcher["setProcessName"] = lambda name: None
    launcher["otherOrcas"] = lambda: []
    sys.argv = [LAUNCHER, "--debug-file=" + log]
    sys.exit(launcher["main"]())


def spoken(log):
    with open(log, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = SPOKEN.search(line)
            if match:
                print(match.group(1))


def main():
    command, log = sys.argv[1], sys.argv[2]
    if command == "run":
        run(log)
    elif command == "spoken":
        spoken(log)


if __name__ == "__main__":
    main()
