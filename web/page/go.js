// The "go" commands the page gives: the engine's move in a game (its time
// and its strength) and the two searches of an analysis.

// The first search of an analysis, so that whole lines show at once (a
// long search holds its MultiPV lines back at first). A depth, not a time:
// a search stopped by its clock may end with its last line a depth short,
// and the table shows only sets of one depth. Depth 4 takes some 10 to 30
// ms in kavo1 at five lines in a middlegame.
export const QuickSearchGo = "go depth 4";
export const AnalysisGo = "go infinite";

// The strengths a game can be played at: a node limit per move, or none.
export const Strengths = [
  { id: "1", nodes: 50 },
  { id: "2", nodes: 300 },
  { id: "3", nodes: 1500 },
  { id: "4", nodes: 6000 },
  { id: "5", nodes: 25000 },
  { id: "6", nodes: 100000 },
  { id: "7", nodes: 400000 },
  { id: "full", nodes: null },
];

export const MoveTimeLimits = [0.1, 600];

export function strengthLabel(strength) {
  if (!strength.nodes) return "Full strength";
  return `Level ${strength.id} (${strength.nodes.toLocaleString("en")} nodes a move)`;
}

// The engine's move: {timeMode: "move" | "clock", movetime (seconds),
// clock: {white, black, incrementMs}, strength id}.
export function playGo({ timeMode, movetime, clock, strength }) {
  let go;
  if (timeMode === "clock") {
    const inc = Math.round(clock.incrementMs);
    go = `go wtime ${Math.round(clock.white)} btime ${Math.round(clock.black)} winc ${inc} binc ${inc}`;
  } else {
    const seconds = Math.min(MoveTimeLimits[1], Math.max(MoveTimeLimits[0], Number(movetime) || 1));
    go = `go movetime ${Math.round(seconds * 1000)}`;
  }
  const nodes = Strengths.find((s) => s.id === strength)?.nodes;
  return nodes ? `${go} nodes ${nodes}` : go;
}
