// Runs "kavo-tool bench" in a worker and posts each line it prints.
"use strict";
self.Module = {
  arguments: ["bench"],
  print: function (line) {
    self.postMessage(line);
  },
  printErr: function (line) {
    self.postMessage("! " + line);
  },
  onExit: function () {
    self.postMessage(null);
  },
};
importScripts("kavo-tool.js");
