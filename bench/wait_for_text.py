#!/usr/bin/env python3
"""Times the program as its user waits for it, reading it as a screen reader does (AT-SPI).

  wait_for_text.py since START NAME TEXT   prints the milliseconds from START (nanoseconds of
                                           the Unix epoch, as date +%s%N) until the program's
                                           object named NAME reads a text holding TEXT
  wait_for_text.py key KEY NAME TEXT       presses KEY in the focused window and prints the
                                           milliseconds until NAME reads a text holding TEXT,
                                           starting xdotool included
  wait_for_text.py shows KEY PREFIX        presses KEY in the focused window and prints the
                                           milliseconds until an object of the program is
                                           named with a text that begins with PREFIX (the
                                           cells of tables are not visited)

Each read waits for the program's main thread, so a read that answers after the key has been
handled answers no sooner than the program has done what the key asked for.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import screen_reader  # noqa: E402

TIMEOUT = 60


def find(name):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        try:
            for node in screen_reader.walk(screen_reader.application()):
                if node.name == name:
                    return node
        # The tree changes under the walk while the program starts, and a busy program is on
        # the accessibility bus only some time after its window shows.
        except (Exception, SystemExit):
            pass
        time.sleep(0.01)
    sys.exit(f"no object named {name}")


def reads(node, text):
    content = node.queryText()
    return text in content.getText(0, content.characterCount)


def wait_since(start, node, text):
    deadline = time.monotonic() + TIMEOUT
    while not reads(node, text):
        if time.monotonic() > deadline:
            sys.exit(f"{node.name} never read {text}")
        time.sleep(0.001)
    return (time.time_ns() - start) / 1e6


def named(node, prefix):
    if node.name.startswith(prefix):
        return True
    if node.getRole() == screen_reader.pyatspi.ROLE_TABLE:
        return False
    return any(
        child is not None and named(child, prefix)
        for child in (node.getChildAtIndex(index) for index in range(node.childCount))
    )


def wait_shown(start, prefix):
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            if named(screen_reader.application(), prefix):
                return (time.time_ns() - start) / 1e6
        except Exception:  # a window opening changes the tree under the walk
            pass
        if time.monotonic() > deadline:
            sys.exit(f"nothing named {prefix}... showed")
        time.sleep(0.01)


def main():
    command = sys.argv[1]
    if command == "since":
        start, name, text = int(sys.argv[2]), sys.argv[3], sys.argv[4]
        print(f"{wait_since(start, find(name), text):.0f}")
    elif command == "key":
        key, name, text = sys.argv[2:5]
        node = find(name)
        start = time.time_ns()
        # Not waited for: xdotool lingers after the key for a delay of its own.
        press = subprocess.Popen(["xdotool", "key", "--delay", "0", key])
        print(f"{wait_since(start, node, text):.0f}")
        press.wait()
    elif command == "shows":
        key, prefix = sys.argv[2:4]
        start = time.time_ns()
        press = subprocess.Popen(["xdotool", "key", "--delay", "0", key])
        print(f"{wait_shown(start, prefix):.0f}")
        press.wait()


if __name__ == "__main__":
    main()
