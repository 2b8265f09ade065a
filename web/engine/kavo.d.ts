// Kavo Ember's WebAssembly engines, started in a Web Worker (kavo.mjs) or
// a node worker thread (kavo-node.mjs) and driven by UCI lines.

/** The engines: "kavo1" searches with one thread, "kavo2" with two. */
export type EngineName = "kavo1" | "kavo2";

/**
 * The engines this page (or node) can run: kavo2 needs SharedArrayBuffer,
 * which a page has only when it is cross-origin isolated.
 */
export function engineNames(): EngineName[];

export interface StartOptions {
  /**
   * The folder of the engine files (kavo1.js, kavo1.wasm, ...): an address, which may be relative
   * to the page's (under node a file URL, or a path relative to the working folder). By default
   * they are those beside kavo.mjs, or wherever a bundler put them.
   */
  base?: string | URL;
}

/**
 * Starts an engine in a worker. Throws for an unknown name, and for kavo2
 * where SharedArrayBuffer is missing.
 */
export function startEngine(name?: EngineName, options?: StartOptions): Promise<Engine>;
export default startEngine;

/** How an engine ended, given to its end listeners and by exited(). */
export interface EngineEndedError extends Error {
  name: "KavoEngineEnded";
  /**
   * "exit": the program ended (after "quit", at the end of its input, or on
   * its own); "abort": the runtime aborted (the message is the runtime's
   * own, such as "Aborted(RuntimeError: unreachable)"); "error": the worker
   * failed (it could not load, or an error went uncaught).
   */
  reason: "exit" | "abort" | "error";
  /** The exit code when the reason is "exit", else null. */
  code: number | null;
  /** One line saying what happened. */
  message: string;
}

export interface Engine {
  /** "kavo1" or "kavo2". */
  readonly name: EngineName;

  /** Sends a UCI command line (or several, separated by newlines). Does nothing once the engine has ended. */
  postMessage(line: string): void;

  /** Each line the engine prints on its standard output, as one string. */
  addMessageListener(listener: (line: string) => void): void;
  removeMessageListener(listener: (line: string) => void): void;
  /** As on a Worker: called with {data: line} for each output line. */
  onmessage?: ((event: { data: string }) => void) | null;

  /** Each line of its error messages (standard error), such as `position(): illegal move "e2e5"`. */
  addErrorListener(listener: (line: string) => void): void;
  removeErrorListener(listener: (line: string) => void): void;
  /** The worker's own error event (or node's error), before the end is reported. */
  onerror?: ((error: unknown) => void) | null;

  /** Called once when the engine ends for any reason but terminate(). */
  addEndListener(listener: (error: EngineEndedError) => void): void;
  removeEndListener(listener: (error: EngineEndedError) => void): void;

  /**
   * Puts a file (an opening book, say) into the engine's in-memory file
   * system, for "setoption name BookFile value <name>". Resolves to true
   * when it was written; false once the engine has ended.
   */
  writeFile(name: string, bytes: ArrayBuffer | Uint8Array | ArrayLike<number>): Promise<boolean>;

  /** The count of threads the engine runs (kavo2: 2 once ready); 0 once it has ended. */
  threadCount(): Promise<number>;

  /** Ends the engine's input: it ends as a program does at the end of standard input. */
  closeInput(): void;

  /**
   * Resolves to the exit code once the engine has exited (0 after
   * terminate()); rejects with the EngineEndedError after an abort or a
   * failed worker.
   */
  exited(): Promise<number>;

  /** Stops the worker at once; no end listener is called. */
  terminate(): void;
}
