// The "go" commands the page gives: the engine's move in a game (its time
// and its strength) and the two searches of an analysis.

// An analysis runs searches to a depth, each one deeper than the set of
// lines shown, each ending with a whole set. At N lines the engine holds
// its lines back for the first N - 1 seconds of a search and then sends
// each pass's lines as it finds them; at the end of a search it sends the
// deepest lines it has. So a search to the next depth ends by itself while
// depths are quick, and is cut after DeepenCutMs when one takes longer (its
// set then shows the lines it has deepened and the others a ply short): a
// deeper set at least every DeepenCutMs, and the search never more than a
// ply ahead of the lines shown. The first, to DeepenFirstDepth, takes some
// 10 to 30 ms in kavo1 at five lines in a middlegame. Measured under node,
// these searches deepen as fast as one long search for the first ten
// seconds or so, then stall a ply or two short (each redoes the shallower
// depths, and a depth soon takes longer than the cut), so after DeepenForMs
// one search without end takes over, whose lines come as the engine sends
// them. At one line the engine holds nothing back: the long search comes
// right after the first.
export const DeepenFirstDepth = 4;
export const DeepenCutMs = 600;
export const DeepenForMs = 15000;
// The engine's deepest iteration: past it a search to a depth ends at once.
export const MaxDepth = 63;
export const AnalysisGo = "go infinite";
export const depthGo = (depth) => `go depth ${depth}`;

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
