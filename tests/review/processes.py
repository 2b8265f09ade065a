"""What the tests of kavo-review's whole runs share: the processes a run
started, and waits for events that are bounded by a generous time-out."""

import os
import time

TIMEOUT = 300


def children(pid):
    """The process ids of a process's children (Linux's /proc); none once
    it has ended."""
    found = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(p) for p in f.read().split()]
        except OSError:
            pass
    return found


def wait_for(test, what, timeout=TIMEOUT):
    """test()'s first true value, asked every 20 ms; fails after timeout."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}")
