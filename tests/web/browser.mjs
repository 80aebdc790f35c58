// The browser side of the web edition's tests and benchmark: the site served
// from a local port of our own as a static host serves it, and Debian's
// Chromium, headless, driven by playwright-core from web/node_modules (no
// browser is downloaded); each context of it is a fresh profile.
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

export const CHROMIUM = "/usr/bin/chromium";
const here = path.dirname(fileURLToPath(import.meta.url));

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".json": "application/json", ".png": "image/png", ".ico": "image/x-icon" };

// A file's body as sent: compressed where the browser accepts it (brotli
// where it asks for it, else gzip), as static hosts do; each kept once made.
const compressed = new Map();

function encodedBody(file, stat, encoding) {
  const key = `${file}:${stat.mtimeMs}:${stat.size}:${encoding}`;
  if (!compressed.has(key)) {
    const raw = fs.readFileSync(file);
    compressed.set(key, encoding === "br" ? zlib.brotliCompressSync(raw)
      : encoding === "gzip" ? zlib.gzipSync(raw, { level: 9 }) : raw);
  }
  return compressed.get(key);
}

function chosenEncoding(request) {
  const accepted = (request.headers["accept-encoding"] || "").split(",").map((part) => part.trim().split(";")[0]);
  if (accepted.includes("br")) return "br";
  return accepted.includes("gzip") ? "gzip" : "identity";
}

// Serves the folder's files on 127.0.0.1 at a free port as a static host
// does: compressed, with a validator (ETag, Last-Modified) that makes a
// conditional request cost a 304, and kept fresh for cacheSeconds
// (Cache-Control). Each request's path and the bytes sent for it go to
// onSent when given. Resolves to the server (its address().port).
export function serve(folder, { cacheSeconds = 600, onSent = null } = {}) {
  const root = path.resolve(folder);
  // Room for a replay link's longest &input= in the request's line.
  const server = http.createServer({ maxHeaderSize: 1024 * 1024 }, (request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = path.join(root, path.normalize(name === "/" ? "/index.html" : name));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    const stat = fs.statSync(file);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": `max-age=${cacheSeconds}`,
      ETag: tag,
      "Last-Modified": stat.mtime.toUTCString(),
      Vary: "Accept-Encoding",
    };
    const sent = (bytes) => onSent && onSent(name, bytes);
    if (request.headers["if-none-match"] === tag) {
      response.writeHead(304, headers).end();
      sent(0);
      return;
    }
    const encoding = chosenEncoding(request);
    const body = encodedBody(file, stat, encoding);
    if (encoding !== "identity") headers["Content-Encoding"] = encoding;
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers).end(request.method === "HEAD" ? undefined : body);
    sent(body.length);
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
