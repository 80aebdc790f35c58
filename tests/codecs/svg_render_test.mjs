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
import { HEIGHT, WIDTH, blendMask, differences, exampleRuns, listedCalls, printedInOrder, squeezed }
  from "./render_compare.mjs";

const [renderer, bin, examples, work] = process.argv.slice(2);
const SCALES = [1, 3];

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}

function commandExists(name) {
  return spawnSync("sh", ["-c", `command -v ${name}`]).status === 0;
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
    const runs = exampleRuns(bin, examples, work, ["svg"]);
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
