// The web edition's benchmark (make bench): the weight of the site and, in
// headless Chromium, the time from loading the page to the program's first
// prompt on the screen, per program: the first load on a fresh profile
// (nothing cached) and the median of the loads after it. Aims: the whole
// site at most 2 MB, the first prompt within 1 s. Given a reference site (an
// earlier build), the two are timed in turns, ROUNDS times each, so that a
// busy machine's drift falls on both: the medians of both, side by side.
//
// Usage: node web_bench.mjs SITE [LOADS [REFERENCE [ROUNDS]]]
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { CHROMIUM, launchBrowser, playwrightChromium, serve } from "../tests/web/browser.mjs";

const [site, loadsArgument, reference, roundsArgument] = process.argv.slice(2);
// The programs of the site's picker (programs.js, made from the build's list).
const pickerList = site && path.join(path.resolve(site), "programs.js");
const PROGRAMS = pickerList && fs.existsSync(pickerList)
  ? (await import(pathToFileURL(pickerList))).PROGRAMS.map((program) => program.name)
  : [];
const LOADS = Number(loadsArgument || 7);
const ROUNDS = Number(roundsArgument || 9);

function kilobytes(bytes) {
  return (bytes / 1024).toFixed(0).padStart(6);
}

function siteWeight() {
  const sizes = {};
  for (const name of fs.readdirSync(site)) sizes[name] = fs.statSync(path.join(site, name)).size;
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  // A program's code, and its own script where it has one (the site of an
  // earlier build); the one script of all five counts with the page.
  const programs = PROGRAMS.map((p) => sizes[`${p}.wasm`] + (sizes[`${p}.js`] || 0));
  const page = total - programs.reduce((a, b) => a + b, 0);
  console.log("Web edition: the site's weight");
  console.log(`whole site            ${kilobytes(total)} KB   aim 2048 KB: ${total <= 2 * 1024 * 1024 ? "yes" : "no"}`);
  console.log(`page, terminal, rest  ${kilobytes(page)} KB`);
  PROGRAMS.forEach((p, i) => console.log(`${p.padEnd(22)}${kilobytes(programs[i])} KB`));
}

// Milliseconds from the start of the page's load to the first text on the
// terminal's screen.
async function firstPrompt(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => Array.from(document.querySelectorAll("#terminal .xterm-rows > div"))
    .some((row) => row.textContent.trim() !== ""), null, { timeout: 30000 });
  return page.evaluate(() => performance.now());
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The first load of the program's page on a fresh profile and the median of
// the loads after it.
async function programLoads(browser, base, program) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1100 } });
  try {
    const page = await context.newPage();
    const times = [];
    for (let i = 0; i < LOADS; ++i) times.push(await firstPrompt(page, `${base}/index.html?program=${program}`));
    return { first: times[0], after: median(times.slice(1)) };
  } finally {
    await context.close();
  }
}

function cell(ms) {
  return ms.toFixed(0).padStart(8);
}

// The site against the reference, program by program, in turns.
async function compare(browser, base, referenceBase) {
  console.log(`\nWeb edition against ${reference}: medians of ${ROUNDS} rounds in turns, ms`);
  console.log("program        first load          after");
  console.log("               this  reference    this  reference");
  for (const program of PROGRAMS) {
    const these = [];
    const references = [];
    for (let round = 0; round < ROUNDS; ++round) {
      these.push(await programLoads(browser, base, program));
      references.push(await programLoads(browser, referenceBase, program));
    }
    const of = (runs, key) => median(runs.map((run) => run[key]));
    console.log(`${program.padEnd(11)}${cell(of(these, "first"))}${cell(of(references, "first"))}   ` +
      `${cell(of(these, "after"))}${cell(of(references, "after"))}`);
  }
}

async function main() {
  const chromium = playwrightChromium();
  if (!fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(CHROMIUM) || !chromium) {
    console.log("Web edition: no site, Chromium or playwright-core; not measured");
    return;
  }
  siteWeight();
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  console.log(`\nWeb edition: page load to the first prompt, ms (${LOADS - 1} loads after the first)`);
  console.log("program      first load  median after  <= 1000 ms");
  const browser = await launchBrowser(chromium);
  const referenceServer = reference ? await serve(reference) : null;
  try {
    for (const program of PROGRAMS) {
      const { first, after } = await programLoads(browser, base, program);
      console.log(`${program.padEnd(12)}${first.toFixed(0).padStart(11)}${after.toFixed(0).padStart(14)}` +
        `  ${Math.max(first, after) <= 1000 ? "yes" : "no"}`);
    }
    if (referenceServer) await compare(browser, base, `http://127.0.0.1:${referenceServer.address().port}`);
  } finally {
    await browser.close();
    server.close();
    if (referenceServer) referenceServer.close();
  }
}

main().catch((error) => {
  console.error(`web_bench: ${error.message}`);
  process.exit(1);
});
