// The browser side of the web edition's tests and benchmark: the site served
// from a local port of our own, and Debian's Chromium, headless, driven by
// playwright-core from web/node_modules (no browser is downloaded); each
// context of it is a fresh profile.
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const CHROMIUM = "/usr/bin/chromium";
const here = path.dirname(fileURLToPath(import.meta.url));

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".json": "application/json", ".png": "image/png", ".ico": "image/x-icon" };

// Serves the folder's files on 127.0.0.1 at a free port; resolves to the
// server (its address().port).
export function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = path.join(root, path.normalize(name === "/" ? "/index.html" : name));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// playwright-core's chromium, or null when web/node_modules lacks it.
export function playwrightChromium() {
  const require = createRequire(path.join(here, "../../web/package.json"));
  try {
    return require("playwright-core").chromium;
  } catch {
    return null;
  }
}

// Headless Chromium; each of its contexts (browser.newContext) starts on a
// fresh profile of its own.
export function launchBrowser(chromium) {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Chromium's sandbox stays on, except for root, where it cannot run.
    chromiumSandbox: process.getuid() !== 0,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
}
