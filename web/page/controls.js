// The page's controls: the tabs, the game's and the analysis's settings,
// FEN and PGN in and out (a game chosen of many), the move tree's buttons,
// the board editor, the review, the book, the keyboard, and the questions
// asked before anything is thrown away.
import { engineNames } from "./kavo.mjs";
import { MoveTimeLimits, Strengths, strengthLabel } from "./go.js";
import { ClockLimits } from "./clocks.js";
import { EmptyBoard, StartBoard, editorFen, editorFromFen } from "./editor.js";
import { fenOf, mainline, positionAt } from "./game.js";
import { mistakePly } from "./review-rules.js";
import { ReviewNodeLimits } from "./run.js";
import { isMainline, treeParent } from "./tree.js";

const $ = (id) => document.getElementById(id);
const CopiedMs = 1500;

// Asks a question in the page's question bar: resolves true for yes. A new
// question answers the one before it no.
export function createAsk() {
  let pending = null;
  return (question, yesLabel) => {
    pending?.(false);
    $("ask-text").textContent = question;
    $("ask-yes").textContent = yesLabel;
    $("ask").hidden = false;
    return new Promise((resolve) => {
      const answer = (yes) => {
        if (pending !== answer) return;
        pending = null;
        $("ask").hidden = true;
        resolve(yes);
      };
      pending = answer;
      $("ask-yes").onclick = () => answer(true);
      $("ask-no").onclick = () => answer(false);
    });
  };
}

function fillSelect(select, entries, value) {
  select.replaceChildren();
  for (const [id, label] of entries) {
    const option = document.createElement("option");
    option.value = id;
    option.textContent = label;
    select.append(option);
  }
  select.value = value;
}

// The inputs show the settings.
function showSettings(s) {
  $("side").value = s.side;
  $("time-mode").value = s.timeMode;
  $("movetime").value = String(s.movetime);
  $("clock-minutes").value = String(s.minutes);
  $("clock-increment").value = String(s.increment);
  $("multipv").value = String(s.multipv);
  $("own-book").checked = s.ownBook;
  $("pgn-evals").checked = Boolean(s.pgnEvals);
  $("pgn-review").checked = s.pgnReview !== false;
  $("per-move-row").hidden = s.timeMode !== "move";
  $("clock-row").hidden = s.timeMode !== "clock";
}

function bounded(input, [low, high], fallback) {
  const value = Number(input.value);
  return Number.isFinite(value) && input.value !== "" ? Math.min(high, Math.max(low, value)) : fallback;
}

// editor: the board editor's state, shared with the view.
export function setupControls(run, view, editor) {
  const { page, engine } = run;
  const s = page.settings;
  fillSelect(
    $("strength"),
    Strengths.map((st) => [st.id, strengthLabel(st)]),
    s.strength,
  );
  showSettings(s);

  for (const tab of document.querySelectorAll(".tab")) tab.onclick = () => run.setMode(tab.dataset.mode);
  $("new-game").onclick = () => run.newGame();
  $("take-back").onclick = () => run.takeBack();
  $("flip").onclick = () => run.flip();

  const nextGame = () => {
    s.side = $("side").value;
    s.timeMode = $("time-mode").value;
    s.minutes = bounded($("clock-minutes"), ClockLimits.minutes, s.minutes);
    s.increment = bounded($("clock-increment"), ClockLimits.increment, s.increment);
    showSettings(s);
    run.settingsChanged();
  };
  for (const id of ["side", "time-mode", "clock-minutes", "clock-increment"]) $(id).onchange = nextGame;
  $("movetime").onchange = () => {
    s.movetime = bounded($("movetime"), MoveTimeLimits, s.movetime);
    view.render();
  };
  $("strength").onchange = () => {
    s.strength = $("strength").value;
    view.render();
  };

  const setFen = async () => {
    const problem = await run.setFen($("fen").value);
    $("import-status").textContent = problem ? `That FEN is not a position to analyse: ${problem}` : "";
    view.render();
  };
  $("set-fen").onclick = setFen;
  $("fen").onkeydown = (event) => event.key === "Enter" && setFen();

  const importPgn = async (text) => {
    $("import-status").textContent = await run.importPgn(text);
    view.render();
  };
  $("import-pgn").onclick = () => importPgn($("pgn-in").value);
  $("pgn-file").onchange = async () => {
    const file = $("pgn-file").files[0];
    if (file) await importPgn(await file.text());
    $("pgn-file").value = "";
  };
  $("game-choice").onchange = async () => {
    $("import-status").textContent = await run.chooseGame(Number($("game-choice").value));
    view.render();
  };

  $("promote").onclick = () => run.promote(page.game.current);
  $("delete-move").onclick = () => run.deleteNode(page.game.current);
  setupEditor(run, view, editor);
  setupReview(run, view);

  $("go").onclick = () => run.setAnalysing(true);
  $("stop").onclick = () => run.setAnalysing(false);
  $("multipv").onchange = () => {
    s.multipv = Number($("multipv").value);
    if (page.analysing) run.analyse();
    view.render();
  };

  $("book-file").onchange = async () => {
    const file = $("book-file").files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const ok = await engine.writeBook(bytes);
    const entries = Math.floor(bytes.length / 16);
    $("book-status").textContent = ok
      ? `${file.name} loaded (${entries} ${entries === 1 ? "entry" : "entries"}); ` +
        (s.ownBook ? "the engine plays from it." : "turn on Own book to play from it.")
      : `Could not load ${file.name}.`;
  };
  $("own-book").onchange = () => {
    s.ownBook = $("own-book").checked;
    engine.setOption("OwnBook", s.ownBook ? "true" : "false");
    if (s.mode === "analyse" && page.analysing) run.analyse();
  };
  if (s.ownBook) engine.setOption("OwnBook", "true");

  const copy = (button, text, field) => async () => {
    try {
      await navigator.clipboard.writeText(text());
      button.textContent = "Copied";
    } catch {
      field.select();
    }
    setTimeout(() => (button.textContent = "Copy"), CopiedMs);
  };
  $("pgn-evals").onchange = () => {
    s.pgnEvals = $("pgn-evals").checked;
    view.render();
  };
  $("pgn-review").onchange = () => {
    s.pgnReview = $("pgn-review").checked;
    view.render();
  };
  $("copy-pgn").onclick = copy($("copy-pgn"), view.pgn, $("pgn"));
  $("copy-fen").onclick = copy($("copy-fen"), () => $("fen-out").value, $("fen-out"));
  $("save-pgn").onclick = () => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([view.pgn()], { type: "application/x-chess-pgn" }));
    link.download = "kavo-game.pgn";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), CopiedMs);
  };

  document.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (["INPUT", "TEXTAREA", "SELECT"].includes(event.target.tagName)) return;
    if (page.editing) return;
    const choosing = s.mode === "analyse" && page.game.current.children.length > 1;
    const keys = {
      ArrowLeft: run.step.back,
      ArrowRight: run.step.forward,
      Home: run.step.start,
      End: run.step.end,
      ArrowUp: choosing && (() => run.chooseNext(-1)),
      ArrowDown: choosing && (() => run.chooseNext(1)),
      f: run.flip,
      n: () => goToJudged(run, 1),
      p: () => goToJudged(run, -1),
    };
    const act = keys[event.key.length === 1 ? event.key.toLowerCase() : event.key];
    if (!act) return;
    event.preventDefault();
    act();
  });
  window.addEventListener("resize", () => view.renderGraph());
}

// The board goes to the next (step 1) or the previous (-1) move the review
// judged, after or before the board's position (a variation's, from the
// main-line move it leaves), of side alone and of grade alone when given.
// From a summary's count the steps go round: after the last, the first.
function goToJudged(run, step, { side = null, grade = null } = {}) {
  const verdicts = run.review.verdicts();
  const game = run.page.game;
  if (!verdicts) return;
  let at = game.current;
  while (!isMainline(game.tree, at)) at = treeParent(game.tree, at);
  const filter = { side, ...(grade ? { grades: [grade] } : {}) };
  const nodes = mainline(game);
  let ply = mistakePly(verdicts.moves, nodes.indexOf(at), step, filter);
  if (ply === null && grade) ply = mistakePly(verdicts.moves, 0, 1, filter);
  if (ply !== null) run.goTo(nodes[ply]);
}

// The review's panel: its action (in Play the game goes to analysis for
// it), Cancel, the budget of a new review, and the summary's counts, each a
// way through that side's moves of that grade.
function setupReview(run, view) {
  const s = run.page.settings;
  $("review-start").onclick = () => run.startReview();
  $("review-cancel").onclick = () => run.review.pause();
  $("review-nodes").onchange = () => {
    s.reviewNodes = Math.round(bounded($("review-nodes"), ReviewNodeLimits, s.reviewNodes));
    view.render();
  };
  const countChosen = (event) => {
    const cell = event.target.closest("td[data-judgement]");
    if (!cell) return;
    event.preventDefault();
    goToJudged(run, 1, { side: cell.dataset.side, grade: cell.dataset.judgement });
  };
  $("review-summary").onclick = countChosen;
  $("review-summary").onkeydown = (event) => (event.key === "Enter" || event.key === " ") && countChosen(event);
}

// The board editor: opened on the board's position; the palette chooses
// what a tap puts (or removes), the inputs the rest of the FEN.
function setupEditor(run, view, editor) {
  const { page } = run;
  const change = (apply) => () => {
    apply();
    view.render();
  };
  $("edit-board").onclick = () => {
    Object.assign(editor, editorFromFen(fenOf(positionAt(page.game))));
    run.startEditing();
  };
  for (const button of document.querySelectorAll("#palette button"))
    button.onclick = change(() => {
      const piece = button.dataset.piece;
      if (piece) editor.tool = { color: piece[0] === "w" ? "white" : "black", role: piece.slice(1) };
      else editor.tool = button.dataset.tool === "delete" ? "delete" : null;
    });
  $("edit-turn").onchange = change(() => (editor.turn = $("edit-turn").value));
  $("edit-ep").onchange = change(() => (editor.ep = $("edit-ep").value));
  for (const right of ["K", "Q", "k", "q"])
    $(`edit-castle-${right}`).onchange = change(() => {
      const rights = new Set(editor.castling);
      if ($(`edit-castle-${right}`).checked) rights.add(right);
      else rights.delete(right);
      editor.castling = ["K", "Q", "k", "q"].filter((r) => rights.has(r)).join("");
    });
  $("edit-start").onclick = change(() =>
    Object.assign(editor, { board: StartBoard, turn: "w", castling: "KQkq", ep: "-" }),
  );
  $("edit-clear").onclick = change(() => Object.assign(editor, { board: EmptyBoard, castling: "", ep: "-" }));
  $("edit-flip").onclick = () => run.flip();
  $("edit-done").onclick = async () => {
    $("edit-problem").textContent = await run.finishEditing(editorFen(editor));
  };
  $("edit-cancel").onclick = () => run.cancelEditing();
}

// The engine choice: kavo2 where the page can run it.
export function setupEngines(run, wanted) {
  const names = engineNames();
  const select = $("engine");
  fillSelect(
    select,
    [
      ["kavo1", "kavo1 (one thread)"],
      ["kavo2", "kavo2 (two threads)"],
    ],
    "kavo1",
  );
  for (const option of select.options) option.disabled = !names.includes(option.value);
  const first = names.includes(wanted) ? wanted : names.at(-1);
  select.value = first;
  if (!names.includes("kavo2")) {
    const notice = $("isolation");
    notice.hidden = false;
    notice.textContent =
      "This page is not cross-origin isolated, so kavo2 (two threads, which need " +
      "SharedArrayBuffer) cannot run here: kavo1 plays instead.";
  }
  select.onchange = () => {
    run.page.settings.engine = select.value;
    document.body.dataset.engine = "";
    run.engine.start(select.value);
  };
  run.page.settings.engine = first;
  run.engine.start(first);
}
