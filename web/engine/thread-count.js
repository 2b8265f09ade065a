// kavo2 only: the count of the engine's running threads (pthread workers),
// for the worker glue's "threads" answer.
Module["kavoThreads"] = function () {
  return PThread.runningWorkers.length;
};
