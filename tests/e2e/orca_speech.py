#!/usr/bin/python3
"""Runs Debian's screen reader, Orca, on a check's private desktop and reads what it spoke.

  orca_speech.py run LOG     runs Orca until killed, writing its debug log to LOG line by line
  orca_speech.py heard LOG   prints what Orca has said so far, one utterance a line with its
                             blanks and line breaks folded into single blanks, leaving out
                             Orca's echo of the keys pressed

Orca is started from its own launcher, with two changes: its debug log is written a line at a
time (it buffers whole blocks otherwise, and a check could not follow it), and it neither looks
for nor names itself like other Orcas of the same user, which may run on other desktops.
"""
import builtins
import re
import sys

LAUNCHER = "/usr/bin/orca"
# An utterance is logged as its text in quotes and then its voice; a key's echo has a blank
# between the two. Utterances may run over several lines.
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'( ?)\{", re.DOTALL)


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


def heard(log):
    with open(log, encoding="utf-8", errors="replace") as file:
        for match in UTTERANCE.finditer(file.read()):
            if not match.group(2):
                print(" ".join(match.group(1).split()))


def main():
    command, log = sys.argv[1], sys.argv[2]
    if command == "run":
        run(log)
    elif command == "heard":
        heard(log)


if __name__ == "__main__":
    main()
