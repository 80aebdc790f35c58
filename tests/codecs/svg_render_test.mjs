// The --save SVG as renderers draw it: every example's SVG rendered by
// librsvg (rsvg-convert) or by Chromium (Debian's, headless, driven by
// playwright-core from web/node_modules, all examples in one browser), at its
// own size and at 3 x, compared with the PNG of the same run enlarged by whole
// pixels. Every pixel must match, except within 1.5 pixels of a slanted line
// or of a disc's rim, where the renderer may blend. In Chromium the texts must
// also stay text: selectable, searchable, and kept as text in the PDF that
// printing makes (read back by pdftotext).
//
// Usage: node svg_render_test.mjs RENDERER BIN EXAMPLES WORK
//   RENDERER  rsvg or chromium
//   BIN       the native build's bin/
//   EXAMPLES  examples/
//   WORK      a folder for the files of the runs and the renders
// Exit code 0 when every example passes, 1 when one fails, 77 when the
// renderer is missing.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { CHROMIUM, playwrightChromium } from "../web/browser.mjs";
import { decodeIndexedPng, decodeRgbPng } from "../web/png.mjs";

const [renderer, bin, examples, work] = process.argv.slice(2);
const WIDTH = 640;
const HEIGHT = 480;
const SCALES = [1, 3];
const BLEND_DISTANCE = 1.5;

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}

function commandExists(name) {
  return spawnSync("sh", ["-c", `command -v ${name}`]).status === 0;
}

function attributes(tag) {
  const found = {};
  for (const [, name, value] of tag.matchAll(/([a-z0-9:-]+)="([^"]*)"/g)) found[name] = value;
  return found;
}

function unescapeXml(text) {
  return text.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"').replace(/&amp;/g, "&");
}

// What the SVG lists: its line and circle elements, which decide where a
// renderer may blend, and the contents of its text elements.
function listedCalls(svg) {
  const lines = [];
  const discs = [];
  for (const [, tag] of svg.matchAll(/<line ([^>]*)\/>/g)) {
    const a = attributes(tag);
    lines.push([a.x1, a.y1, a.x2, a.y2].map(Number));
  }
  for (const [, tag] of svg.matchAll(/<circle ([^>]*)\/>/g)) {
    const a = attributes(tag);
    discs.push([a.cx, a.cy, a.r].map(Number));
  }
  const texts = [...svg.matchAll(/<text ([^>]*)>([^<]*)<\/text>/g)].map(([, tag, text]) => {
    const a = attributes(tag);
    return { x: Number(a.x), y: Number(a.y), text: unescapeXml(text) };
  });
  return { lines, discs, texts };
}

function distanceToSegment(px, py, ax, ay, bx, by) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

// The pixels of a render at the scale that lie within the blend distance of
// a slanted line or of a disc's rim, measured on the chart's own pixels:
// pixel (x, y) is the square from (x, y) to (x + 1, y + 1), a call's point
// its centre, and a disc's rim half a pixel beyond its radius.
function blendMask(calls, scale) {
  const width = WIDTH * scale;
  const height = HEIGHT * scale;
  const mask = new Uint8Array(width * height);
  const visit = (left, top, right, bottom, near) => {
    const x0 = Math.max(0, Math.floor(left * scale));
    const x1 = Math.min(width - 1, Math.ceil(right * scale));
    const y0 = Math.max(0, Math.floor(top * scale));
    const y1 = Math.min(height - 1, Math.ceil(bottom * scale));
    for (let y = y0; y <= y1; ++y) {
      for (let x = x0; x <= x1; ++x) {
        if (near((x + 0.5) / scale, (y + 0.5) / scale)) mask[y * width + x] = 1;
      }
    }
  };
  const d = BLEND_DISTANCE;
  for (const [x1, y1, x2, y2] of calls.lines) {
    if (x1 === x2 || y1 === y2) continue;
    const [ax, ay, bx, by] = [x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5];
    visit(Math.min(ax, bx) - d, Math.min(ay, by) - d, Math.max(ax, bx) + d, Math.max(ay, by) + d,
      (px, py) => distanceToSegment(px, py, ax, ay, bx, by) <= d);
  }
  for (const [cx, cy, r] of calls.discs) {
    const [x, y, rim] = [cx + 0.5, cy + 0.5, r + 0.5];
    visit(x - rim - d, y - rim - d, x + rim + d, y + rim + d,
      (px, py) => Math.abs(Math.hypot(px - x, py - y) - rim) <= d);
  }
  return mask;
}

// The render against the picture enlarged by the scale: the pixels that
// differ outside the mask, with the first few named.
function differences(picture, render, scale, mask) {
  const width = WIDTH * scale;
  if (render.width !== width || render.height !== HEIGHT * scale) {
    return { count: 1, where: [`a render of ${render.width} x ${render.height}`] };
  }
  let count = 0;
  const where = [];
  for (let y = 0; y < render.height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = y * width + x;
      if (mask[i]) continue;
      const j = Math.floor(y / scale) * WIDTH + Math.floor(x / scale);
      const same = render.alpha[i] === 255 && render.rgb[3 * i] === picture.rgb[3 * j] &&
        render.rgb[3 * i + 1] === picture.rgb[3 * j + 1] && render.rgb[3 * i + 2] === picture.rgb[3 * j + 2];
      if (same) continue;
      if (++count <= 5) {
        where.push(`(${x}, ${y}) is ${Array.from(render.rgb.subarray(3 * i, 3 * i + 3))}, ` +
          `not ${Array.from(picture.rgb.subarray(3 * j, 3 * j + 3))}`);
      }
    }
  }
  return { count, where };
}

// Each example's PNG and SVG as the native program saves them; examples
// that end without a chart are left out.
function exampleRuns() {
  const runs = [];
  for (const file of fs.readdirSync(examples).filter((name) => name.endsWith(".txt")).sort()) {
    const name = path.basename(file, ".txt");
    const program = name.split("-")[0];
    const png = path.join(work, `${name}.png`);
    const svg = path.join(work, `${name}.svg`);
    fs.rmSync(png, { force: true });
    spawnSync(path.join(bin, program), ["--save", png, "--save", svg],
      { input: fs.readFileSync(path.join(examples, file)) });
    if (fs.existsSync(png)) runs.push({ name, png, svg });
  }
  return runs;
}

async function rsvgRenders(run) {
  const renders = {};
  for (const scale of SCALES) {
    const out = path.join(work, `${run.name}-rsvg-${scale}.png`);
    const made = spawnSync("rsvg-convert", ["-z", String(scale), "-o", out, run.svg], { encoding: "utf8" });
    if (made.status !== 0) throw new Error(`rsvg-convert failed on ${run.svg}: ${made.stderr}`);
    renders[scale] = decodeRgbPng(fs.readFileSync(out));
  }
  return renders;
}

// A page per scale, each loaded with the example's SVG in turn.
async function chromiumRenderer(browser) {
  const pages = {};
  for (const scale of SCALES) {
    const context = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, deviceScaleFactor: scale });
    pages[scale] = await context.newPage();
  }
  return async (run) => {
    const renders = {};
    for (const scale of SCALES) {
      await pages[scale].goto(`file://${path.resolve(run.svg)}`);
      const shot = await pages[scale].screenshot({ clip: { x: 0, y: 0, width: WIDTH, height: HEIGHT } });
      renders[scale] = decodeRgbPng(shot);
    }
    return renders;
  };
}

const squeezed = (text) => text.replace(/\s+/g, "");

// Whether the printed text is the texts in order: each wholly on the page
// there, each partly on it there or not, none of those wholly off it.
function printedInOrder(printed, calls) {
  let at = 0;
  for (const call of calls) {
    const text = squeezed(call.text);
    const right = call.x + 8 * [...call.text].length;
    const whole = call.x >= 0 && call.y >= 0 && right <= WIDTH && call.y + 8 <= HEIGHT;
    const off = right <= 0 || call.y + 8 <= 0 || call.x >= WIDTH || call.y >= HEIGHT;
    if (off) continue;
    if (printed.startsWith(text, at)) {
      at += text.length;
    } else if (whole) {
      return false;
    }
  }
  return at === printed.length;
}

// What in Chromium shows that the texts are text: the selection of the whole
// document, a search for the first text, and the PDF of printing as
// pdftotext reads it, in drawing order (there every text wholly on the page,
// and those partly on it or not). "" when all holds.
async function textFaults(page, run, calls) {
  const texts = calls.map((call) => call.text);
  const wanted = texts.map(squeezed).filter((text) => text !== "");
  if (wanted.length === 0) return "";
  await page.goto(`file://${path.resolve(run.svg)}`);
  const { selected, found } = await page.evaluate((first) => {
    const selection = window.getSelection();
    selection.selectAllChildren(document.documentElement);
    const all = selection.toString();
    selection.removeAllRanges();
    return { selected: all, found: window.find(first) };
  }, texts.find((text) => text.trim() !== "").trim());
  const faults = [];
  if (squeezed(selected) !== wanted.join("")) faults.push(`the selection reads ${JSON.stringify(selected)}`);
  if (!found) faults.push("the first text is not found by a search");
  const pdf = path.join(work, `${run.name}.pdf`);
  await page.pdf({ path: pdf, width: `${WIDTH}px`, height: `${HEIGHT}px`, printBackground: true,
    pageRanges: "1" });
  const read = spawnSync("pdftotext", ["-raw", pdf, "-"], { encoding: "utf8" });
  if (read.status !== 0) {
    faults.push(`pdftotext failed: ${read.stderr}`);
  } else if (!printedInOrder(squeezed(read.stdout), calls)) {
    faults.push(`the PDF's text reads ${JSON.stringify(read.stdout.slice(0, 200))}`);
  }
  return faults.join("; ");
}

async function main() {
  let renderExample;
  let textPage = null;
  let browser = null;
  if (renderer === "rsvg") {
    if (!commandExists("rsvg-convert")) skip("no rsvg-convert (Debian's librsvg2-bin)");
    renderExample = rsvgRenders;
  } else if (renderer === "chromium") {
    if (!fs.existsSync(CHROMIUM)) skip(`no ${CHROMIUM}`);
    const chromium = playwrightChromium();
    if (!chromium) skip("no playwright-core in web/node_modules (cd web && npm ci)");
    if (!commandExists("pdftotext")) skip("no pdftotext (Debian's poppler-utils) to read the printed PDF");
    // Its own contexts, one per scale, in one browser for all examples; the
    // sandbox stays on except for root, where it cannot run.
    browser = await chromium.launch({ executablePath: CHROMIUM, headless: true,
      chromiumSandbox: process.getuid() !== 0, args: ["--disable-gpu", "--no-first-run"] });
    renderExample = await chromiumRenderer(browser);
    textPage = await (await browser.newContext()).newPage();
  } else {
    throw new Error(`no renderer ${renderer}`);
  }
  fs.mkdirSync(work, { recursive: true });
  let failed = 0;
  try {
    const runs = exampleRuns();
    if (runs.length === 0) throw new Error(`no example made a chart with the programs in ${bin}`);
    for (const run of runs) {
      const picture = decodeIndexedPng(fs.readFileSync(run.png));
      const svg = fs.readFileSync(run.svg, "utf8");
      const calls = listedCalls(svg);
      const renders = await renderExample(run);
      const faults = [];
      for (const scale of SCALES) {
        const { count, where } = differences(picture, renders[scale], scale, blendMask(calls, scale));
        if (count > 0) faults.push(`at ${scale} x ${count} pixels differ: ${where.join("; ")}`);
      }
      if (textPage) {
        const textFault = await textFaults(textPage, run, calls.texts);
        if (textFault !== "") faults.push(textFault);
      }
      if (faults.length > 0) {
        ++failed;
        console.error(`${run.name} (${renderer}): ${faults.join("\n  ")}`);
      } else {
        console.log(`${run.name} (${renderer}): ${Buffer.byteLength(svg)} bytes, renders match`);
      }
    }
  } finally {
    if (browser) await browser.close();
  }
  if (failed > 0) {
    console.error(`${failed} examples failed`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(`${renderer}: ${error.stack}`);
  process.exit(1);
});
