"""kavo-review's client of a Dask cluster.

kavo-review --scheduler tcp://HOST:PORT starts this with Debian's own
Python: it reads shards of games from standard input ("shard LENGTH\\n" and
the text, "end\\n" after the last), runs each as a task on the cluster's
workers, and writes the results to standard output in input order
("result LENGTH\\n" and the text; "error LENGTH\\n" and a message when the run
fails). Each task runs the worker machine's kavo-review on its shard
through a pipe. A worker lost mid-task has its task run again elsewhere by
the scheduler: a task's result depends on its shard alone, so the output is
the one a single machine gives.

Usage: kavo-review-dask.py --scheduler ADDRESS -- KAVO-REVIEW-COMMAND...
"""

import collections
import os
import subprocess
import sys


def review_shard(text, command):
    """Runs kavo-review on one shard and returns what it writes. Without
    --jobs each task takes the worker's cores shared among its threads."""
    command = list(command)
    if "--jobs" not in command:
        threads = 1
        try:
            from distributed import get_worker

            threads = max(1, int(get_worker().nthreads))
        except Exception:  # not on a worker: one task at a time
            pass
        command += ["--jobs", str(max(1, (os.cpu_count() or 1) // threads))]
    process = subprocess.Popen(
        command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
    )
    try:
        out, err = process.communicate(text)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    # 0: every game reviewed, 1: some written unchanged; both are results.
    if process.returncode not in (0, 1):
        message = err.decode("utf-8", "replace").strip().splitlines()
        raise RuntimeError(
            f"{command[0]} ended with status {process.returncode}: "
            + (message[-1] if message else "no message")
        )
    return out


def read_frame(stream):
    """The next shard's text, or None after "end" or at the end of input."""
    head = stream.readline()
    if not head or head.strip() == b"end":
        return None
    word, length = head.split()
    if word != b"shard":
        raise ValueError(f"not a shard: {head!r}")
    text = stream.read(int(length))
    if len(text) != int(length):
        raise ValueError("a shard cut short")
    return text


def write_frame(stream, word, data):
    stream.write(word + b" " + str(len(data)).encode() + b"\n" + data)
    stream.flush()


def main(argv):
    if len(argv) < 4 or argv[0] != "--scheduler" or argv[2] != "--":
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    address, command = argv[1], argv[3:]
    out = sys.stdout.buffer
    try:
        from distributed import Client

        client = Client(address, timeout=60)
    except Exception as error:
        write_frame(out, b"error", f"cannot reach the scheduler {address}: {error}".encode())
        return 1
    try:
        # Enough tasks in flight to keep every worker thread busy, the
        # results taken in input order.
        pending = collections.deque()
        source = sys.stdin.buffer
        more = True
        while more or pending:
            threads = sum(w.get("nthreads", 1) for w in client.scheduler_info()["workers"].values())
            while more and len(pending) < 2 * max(1, threads) + 2:
                text = read_frame(source)
                if text is None:
                    more = False
                    break
                pending.append(client.submit(review_shard, text, command, pure=False))
            if pending:
                write_frame(out, b"result", pending.popleft().result())
    except Exception as error:
        write_frame(out, b"error", str(error).encode())
        return 1
    finally:
        client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
