// The two clocks of a game against the engine, in milliseconds. Times are
// given by the caller (performance.now()), so the clocks can be kept and
// read again across a reload.

export const ClockLimits = { minutes: [0.5, 180], increment: [0, 60] };

const clamp = (value, [low, high], fallback) => Math.min(high, Math.max(low, Number(value) || fallback));

// A time control as the inputs give it: minutes and an increment in seconds.
export function timeControl(minutes, increment) {
  return {
    minutes: clamp(minutes, ClockLimits.minutes, 5),
    increment: clamp(increment, ClockLimits.increment, 0),
  };
}

export function createClock(control) {
  const full = control.minutes * 60000;
  return { white: full, black: full, running: null, last: 0, incrementMs: control.increment * 1000 };
}

export function clockStart(clock, turn, now) {
  clock.running = turn;
  clock.last = now;
}

export function clockPause(clock, now) {
  clockTick(clock, now);
  clock.running = null;
}

// Counts the running clock down to now; the colour whose time ran out, or
// null.
export function clockTick(clock, now) {
  if (!clock.running) return null;
  const side = clock.running;
  clock[side] -= now - clock.last;
  clock.last = now;
  if (clock[side] > 0) return null;
  clock[side] = 0;
  clock.running = null;
  return side;
}

// The mover's move is made: their clock stops, gains the increment, and the
// other side's starts.
export function clockMoved(clock, mover, now) {
  const flagged = clockTick(clock, now);
  if (flagged) return flagged;
  clock[mover] += clock.incrementMs;
  clockStart(clock, mover === "white" ? "black" : "white", now);
  return null;
}

// "5:00", "0:09.4" (tenths under a minute).
export function clockText(ms) {
  const tenths = Math.max(0, Math.floor(ms / 100));
  const minutes = Math.floor(tenths / 600);
  const seconds = Math.floor((tenths % 600) / 10);
  return `${minutes}:${String(seconds).padStart(2, "0")}${minutes < 1 ? "." + (tenths % 10) : ""}`;
}
