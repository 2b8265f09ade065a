#!/usr/bin/python3
"""kavo-review on a real local Dask cluster: a scheduler and three workers
on the loopback address with free ports, one worker killed while it runs a
shard; the output must be byte for byte that of a run on one machine.

Usage: review_dask_test.py KAVO_REVIEW KAVO1. Prints "skipped: ..." and
passes when Debian's python3-distributed is not installed.
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from processes import TIMEOUT, children, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"


def command_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().split(b"\0")[0].decode()
    except OSError:
        return ""


def main(review, kavo1):
    if subprocess.run([PYTHON, "-c", "import distributed"], capture_output=True).returncode:
        print("skipped: Debian's python3-distributed is not installed")
        return 0
    with open(os.path.join(HERE, "..", "data", "openings-40.pgn"), "rb") as f:
        games = f.read()
    args = ["--engine", kavo1, "--nodes", "8000", "--hash", "16"]
    local = subprocess.run([review, *args, "--jobs", "2"], input=games, capture_output=True,
                           timeout=TIMEOUT)
    assert local.returncode == 0, local.stderr.decode()

    started = []
    with tempfile.TemporaryDirectory() as scratch:
        address_file = os.path.join(scratch, "scheduler.json")
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        try:
            started.append(subprocess.Popen(
                [PYTHON, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                 "--port", "0", "--dashboard-address", "127.0.0.1:0",
                 "--scheduler-file", address_file], **quiet))
            wait_for(lambda: os.path.exists(address_file) and os.path.getsize(address_file),
                     "the scheduler")
            time.sleep(0.2)  # the file written whole
            with open(address_file) as f:
                address = json.load(f)["address"]
            workers = []
            for _ in range(3):
                workers.append(subprocess.Popen(
                    [PYTHON, "-m", "distributed.cli.dask_worker", address, "--host", "127.0.0.1",
                     "--nthreads", "1", "--no-nanny", "--dashboard-address", "127.0.0.1:0"],
                    **quiet))
                started.append(workers[-1])
            target = os.path.join(scratch, "out.pgn")
            run = subprocess.Popen(
                [review, *args, "--scheduler", address, "--worker-program", review,
                 "--shard-games", "4", "--output", target],
                stdin=subprocess.PIPE, stderr=subprocess.PIPE)
            run.stdin.write(games)
            run.stdin.close()

            def busy_worker():
                for w in workers:
                    if any(command_of(c) == review for c in children(w.pid)):
                        return w
                return None

            victim = wait_for(busy_worker, "a worker running a shard")
            victim.send_signal(signal.SIGKILL)
            print(f"killed the worker {victim.pid} mid-task")
            err = run.stderr.read().decode()
            status = run.wait(timeout=TIMEOUT)
            assert status == 0, (status, err)
            with open(target, "rb") as f:
                out = f.read()
            assert out == local.stdout, "the cluster's output differs from one machine's"
            print("40 games, the same bytes as on one machine:", err.strip())
        finally:
            for p in started:
                if p.poll() is None:
                    p.kill()
                p.wait()
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
