// The Vite app: kavo2 needs the two isolation headers from the dev server
// and from the preview server.
const isolation = {
  "Cross-Origin-Opener-Policy": "same-origin",
  "Cross-Origin-Embedder-Policy": "require-corp",
};
export default {
  server: { headers: isolation },
  preview: { headers: isolation },
};
