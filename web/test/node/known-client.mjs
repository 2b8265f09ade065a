// A UCI client written as pages for the known web builds of engines are:
// every message of the engine is taken for a string and read with
// line.match, and nothing else is asked of it. post(line) sends a command;
// listen(handler) gives each message to handler. The tests run it against
// new Worker("kavo1.js") in Chromium (this file's text put into the page)
// and against `node kavo1.js` under node.
export function knownClient(post, listen) {
  const lines = [];
  let waiters = [];
  listen((line) => {
    lines.push(line);
    waiters = waiters.filter((waiter) => {
      const found = line.match(waiter.pattern);
      if (found) {
        clearTimeout(waiter.timer);
        waiter.resolve(found);
      }
      return !found;
    });
  });
  // The match of the next line that has pattern.
  const next = (pattern, ms = 30000) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => reject(new Error(`no ${pattern} within ${ms} ms; last: ${lines.slice(-2).join(" | ")}`)),
        ms,
      );
      waiters.push({ pattern, resolve, timer });
    });

  return {
    lines,
    async start() {
      // Both waits are set before "uci": the name and "uciok" may come in
      // one burst, read before the first wait's answer is taken.
      const named = next(/^id name (.+)$/);
      const ready = next(/^uciok/);
      post("uci");
      const name = (await named)[1];
      await ready;
      post("isready");
      await next(/^readyok/);
      return name;
    },

    // A game of plies moves from the start, each chosen by the engine.
    async playGame(plies, go = "go depth 5") {
      const moves = [];
      post("ucinewgame");
      for (let i = 0; i < plies; i++) {
        post(`position startpos${moves.length ? " moves " + moves.join(" ") : ""}`);
        post(go);
        const [, move] = await next(/^bestmove (\S+)/);
        moves.push(move);
      }
      return moves;
    },

    // An analysis streamed until it has reached depth, then stopped: the
    // depth, score and first move of each line, and the best move.
    async analyse(position, depth) {
      const seen = [];
      const pattern = /^info .*\bdepth (\d+) .*\bscore (cp|mate) (-?\d+).* pv ([a-h][1-8][a-h][1-8]\S*)/;
      const reached = new Promise((resolve) => {
        listen((line) => {
          const found = line.match(pattern);
          if (!found) return;
          seen.push({ depth: Number(found[1]), score: `${found[2]} ${found[3]}`, move: found[4] });
          if (Number(found[1]) >= depth) resolve();
        });
      });
      post(`position ${position}`);
      post("go infinite");
      await reached;
      const best = next(/^bestmove (\S+)/);
      post("stop");
      return { seen, best: (await best)[1] };
    },

    // "quit": the engine's last message, the end.
    async quit() {
      const end = next(/^info string kavo\d (exited with code \d+|aborted|failed)/, 10000);
      post("quit");
      return (await end)[0];
    },
  };
}
