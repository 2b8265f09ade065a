// The Vite app's entry: the app both bundlers build.
import "../app/main.js";
