// The web edition's benchmark (make bench), in headless Chromium with the
// site served as a static host serves it (compressed, with caching
// headers):
//   - the site's weight, and the bytes a first visit fetches before the
//     program's first prompt, as gzip and as brotli would send them;
//   - the time from loading a program's page to its first prompt on the
//     screen, and to the program ready (its own first output written, when
//     it takes keys: the page's data-ready; on a page that shows only the
//     program's own output, the first prompt), with the CPU throttled 4 x
//     (a phone's CPU), on a fresh profile (cold) and loaded again (warm),
//     in turns with a floor page (one line of text, no script) served the
//     same way, and as turns of that floor;
//   - the same unthrottled, as a desktop loads it;
//   - a replay link's keys: the time to the chart for inputs of 16, 32 and
//     64 KB (linear: each twice the one before), and the frames drawn
//     meanwhile.
// Aims: cold first prompt at 4 x within 3 floors; at most 300 KB gzip
// before the first prompt; the whole site at most 2 MB. Given reference
// sites (earlier builds), each is timed in turns with this one.
//
// Usage: node web_bench.mjs SITE [ROUNDS [[LABEL=]REFERENCE...]]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import zlib from "node:zlib";

import { CHROMIUM, launchBrowser, playwrightChromium, serve } from "../tests/web/browser.mjs";

const [site, roundsArgument, ...references] = process.argv.slice(2);
// The programs of the site's picker (programs.js, made from the build's list).
const pickerList = site && path.join(path.resolve(site), "programs.js");
const PROGRAMS = pickerList && fs.existsSync(pickerList)
  ? (await import(pathToFileURL(pickerList))).PROGRAMS.map((program) => program.name)
  : [];
const ROUNDS = Number(roundsArgument || 7);
const THROTTLE = 4;
const AIM_TURNS = 3;
const AIM_FIRST_BYTES = 300 * 1024;
const AIM_SITE = 2 * 1024 * 1024;
const PROMPT = "Введите";
const FLOOR_PAGE = `<!doctype html><html lang="ru"><meta charset="utf-8"><title>Практикум</title><p>${PROMPT} n=</p>\n`;

function kilobytes(bytes) {
  return `${(bytes / 1024).toFixed(0)} KB`;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The file's size as sent: gzip (level 9) and brotli (its default).
const packed = new Map();
function packedSizes(folder, name) {
  const file = path.join(folder, name);
  if (!packed.has(file)) {
    const raw = fs.readFileSync(file);
    packed.set(file, { raw: raw.length, gzip: zlib.gzipSync(raw, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(raw).length });
  }
  return packed.get(file);
}

function siteWeight(folder) {
  const names = fs.readdirSync(folder);
  const total = names.reduce((sum, name) => sum + fs.statSync(path.join(folder, name)).size, 0);
  const programs = PROGRAMS.map((p) => packedSizes(folder, `${p}.wasm`).raw);
  console.log("Web edition: the site's weight");
  console.log(`whole site             ${kilobytes(total).padStart(8)}   aim ${kilobytes(AIM_SITE)}: ${total <= AIM_SITE ? "yes" : "no"}`);
  console.log(`page, terminal, rest   ${kilobytes(total - programs.reduce((a, b) => a + b, 0)).padStart(8)}`);
  PROGRAMS.forEach((p, i) => console.log(`${p.padEnd(23)}${kilobytes(programs[i]).padStart(8)}`));
}

// A server for the folder that notes each file sent in full (a 304 sends
// none): the names since the last reset.
async function servedFolder(folder) {
  const sent = [];
  const server = await serve(folder, { onSent: (name, bytes) => { if (bytes > 0) sent.push(name.slice(1) || "index.html"); } });
  return { base: `http://127.0.0.1:${server.address().port}`, sent, server };
}

// Before any script of the page: notes the time at which the text first
// shows in the element (the terminal's rows, or the floor page's body), and
// the time at which the program is ready: the body's data-ready set, or
// (marked false: a page that shows only the program's own output) the
// prompt.
function promptWatch([selector, text, marked]) {
  const check = () => {
    const element = document.querySelector(selector);
    const now = performance.now();
    if (window.promptAt === undefined && element && element.textContent.includes(text)) {
      window.promptAt = now;
      window.promptSeen("prompt");
    }
    const ready = marked ? document.body && document.body.dataset.ready !== undefined : window.promptAt !== undefined;
    if (window.readyAt === undefined && ready) {
      window.readyAt = now;
      window.promptSeen("ready");
    }
  };
  new MutationObserver(check).observe(document, { childList: true, subtree: true, characterData: true,
    attributes: true, attributeFilter: ["data-ready"] });
}

// One load of the URL to its first prompt and its program ready: the
// milliseconds from the start of the load to each, and the files fetched
// before each. watch.notify is what the page's promptSeen calls.
async function load(page, url, served, watch) {
  served.sent.length = 0;
  const seen = { prompt: null, ready: null };
  const both = new Promise((resolve) => {
    watch.notify = (what) => {
      seen[what] = [...served.sent];
      if (seen.prompt && seen.ready) resolve();
    };
  });
  await page.goto(url, { waitUntil: "commit" });
  await both;
  const [ms, readyMs] = await page.evaluate(() => [window.promptAt, window.readyAt]);
  await page.waitForLoadState("load");
  return { ms, readyMs, files: seen.prompt, readyFiles: seen.ready };
}

// A fresh profile with the CPU throttled: a cold load, then a warm one.
async function coldAndWarm(browser, { url, selector, served, marked }, throttle) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
  try {
    const page = await context.newPage();
    const watch = { notify: () => {} };
    await page.exposeBinding("promptSeen", (source, what) => watch.notify(what));
    await page.addInitScript(promptWatch, [selector, PROMPT, marked]);
    const session = await context.newCDPSession(page);
    await session.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    const cold = await load(page, url, served, watch);
    // What the first visit goes on fetching (the offline copy) is done
    // before the warm load.
    if (selector !== "body") {
      await page.evaluate(() => Promise.race([navigator.serviceWorker.ready, new Promise((done) => setTimeout(done, 3000))]));
      await page.waitForTimeout(300);
    }
    const visit = [...served.sent];
    const warm = await load(page, url, served, watch);
    return { cold, warm, visit };
  } finally {
    await context.close();
  }
}

// The pages timed in turns, ROUNDS times, at the throttle: medians of the
// cold and warm loads to the first prompt and to the program ready, and the
// files of the first cold load.
async function inTurns(browser, pages, throttle) {
  const times = pages.map(() => ({ cold: [], warm: [], readyCold: [], readyWarm: [], files: null, readyFiles: null,
    visit: null }));
  for (let round = 0; round < ROUNDS; ++round) {
    for (const [i, page] of pages.entries()) {
      const { cold, warm, visit } = await coldAndWarm(browser, page, throttle);
      times[i].cold.push(cold.ms);
      times[i].warm.push(warm.ms);
      times[i].readyCold.push(cold.readyMs);
      times[i].readyWarm.push(warm.readyMs);
      times[i].files = times[i].files || cold.files;
      times[i].readyFiles = times[i].readyFiles || cold.readyFiles;
      times[i].visit = times[i].visit || visit;
    }
  }
  return times.map((t) => ({ cold: median(t.cold), warm: median(t.warm), readyCold: median(t.readyCold),
    readyWarm: median(t.readyWarm), files: t.files, readyFiles: t.readyFiles, visit: t.visit }));
}

function firstBytes(folder, files) {
  const sizes = files.map((name) => packedSizes(folder, name));
  return { gzip: sizes.reduce((s, z) => s + z.gzip, 0), brotli: sizes.reduce((s, z) => s + z.brotli, 0) };
}

// A row of a site's times: cold (and in floors) and warm, to the first
// prompt or to the program ready.
function timeCells(t, floorCold, ready) {
  const [cold, warm] = ready ? [t.readyCold, t.readyWarm] : [t.cold, t.warm];
  return `${cold.toFixed(0).padStart(5)} (${(cold / floorCold).toFixed(1)})  ${warm.toFixed(0).padStart(5)}  `;
}

async function firstPrompts(browser, sites, floor) {
  for (const [label, throttle] of [[`CPU throttled ${THROTTLE} x (a phone)`, THROTTLE], ["unthrottled (a desktop)", 1]]) {
    console.log(`\nWeb edition: first prompt shown and program ready, ${label}, ms: medians of ${ROUNDS} rounds`
      + " in turns with the floor page");
    console.log(`            ${sites.map((s) => `${s.label.padEnd(40)}`).join("")}`);
    console.log(`            ${sites.map(() => `${"prompt shown".padEnd(20)}${"program ready".padEnd(20)}`).join("")}`);
    console.log(`program     ${sites.map(() => "cold (floors)  warm ".repeat(2)).join("")}`);
    let floorCold = [];
    let floorWarm = [];
    const worst = sites.map(() => ({ prompt: 0, ready: 0 }));
    for (const program of PROGRAMS) {
      const pages = [{ url: `${floor.base}/floor.html`, selector: "body", served: floor, marked: false },
        ...sites.map((s) => ({ url: `${s.served.base}/index.html?program=${program}`, selector: "#terminal",
          served: s.served, marked: s.marked }))];
      const [floorTimes, ...siteTimes] = await inTurns(browser, pages, throttle);
      floorCold.push(floorTimes.cold);
      floorWarm.push(floorTimes.warm);
      const cells = siteTimes.map((t) => timeCells(t, floorTimes.cold, false) + timeCells(t, floorTimes.cold, true));
      console.log(`${program.padEnd(12)}${cells.join("")}`);
      for (const [i, t] of siteTimes.entries()) {
        worst[i].prompt = Math.max(worst[i].prompt, t.cold / floorTimes.cold);
        worst[i].ready = Math.max(worst[i].ready, t.readyCold / floorTimes.cold);
        if (throttle === THROTTLE) {
          sites[i].firstFiles[program] = t.files;
          sites[i].readyFiles[program] = t.readyFiles;
          sites[i].visitFiles[program] = t.visit;
        }
      }
    }
    console.log(`floor page  cold ${median(floorCold).toFixed(0)}, warm ${median(floorWarm).toFixed(0)}`);
    console.log(`at most, cold: ${sites.map((s, i) => `${s.label} prompt ${worst[i].prompt.toFixed(1)}, ready `
      + `${worst[i].ready.toFixed(1)} floors`).join("; ")}`);
    if (throttle === THROTTLE) {
      console.log(`aim: cold first prompt within ${AIM_TURNS} floors: ${worst[0].prompt <= AIM_TURNS ? "yes" : "no"}`);
    }
  }
}

function bytesBeforePrompt(sites) {
  console.log("\nWeb edition: bytes a first visit fetches, gzip (brotli), before its first prompt, before its program is"
    + " ready, and in all (its offline copy made)");
  console.log(`program     ${sites.map((s) => `${s.label.padEnd(48)}`).join("")}`);
  console.log(`            ${sites.map(() => `${"prompt".padEnd(16)}${"ready".padEnd(16)}${"all".padEnd(16)}`).join("")}`);
  let worst = 0;
  for (const program of PROGRAMS) {
    const cells = sites.map((s) => [s.firstFiles, s.readyFiles, s.visitFiles].map((files) => {
      const bytes = firstBytes(s.folder, files[program]);
      return `${kilobytes(bytes.gzip).padStart(6)} (${kilobytes(bytes.brotli).padStart(6)})  `;
    }).join(""));
    worst = Math.max(worst, firstBytes(sites[0].folder, sites[0].firstFiles[program]).gzip);
    console.log(`${program.padEnd(12)}${cells.join("")}`);
  }
  console.log(`aim: at most ${kilobytes(AIM_FIRST_BYTES)} gzip before the first prompt: ${worst <= AIM_FIRST_BYTES ? "yes" : "no"}`);
}

// A link of curvefit whose &input= text is about the size given: lines
// typed and taken back with Esc, then the answers that end the dialogue.
function replayText(size) {
  const answers = "5\n1 2 3 4 5\n1 4 9 16 25\n";
  const taken = `${"1 ".repeat(50)}\x1b`;
  return taken.repeat(Math.floor((size - answers.length) / taken.length)) + answers;
}

async function replays(browser, served) {
  console.log("\nWeb edition: a replay link's keys to the chart (unthrottled), ms, and the frames drawn meanwhile");
  for (const size of [16, 32, 64]) {
    const text = replayText(size * 1024);
    const times = [];
    const frames = [];
    for (let round = 0; round < Math.max(1, Math.floor(ROUNDS / 2)); ++round) {
      const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
      const page = await context.newPage();
      await page.addInitScript(() => {
        window.framesDrawn = 0;
        const count = () => { window.framesDrawn += 1; requestAnimationFrame(count); };
        requestAnimationFrame(count);
      });
      await page.goto(`${served.base}/index.html?program=curvefit&input=${encodeURIComponent(text)}`);
      const started = await page.evaluate(() => performance.now());
      await page.waitForSelector("#chart", { state: "visible", timeout: 60000 });
      const [ended, drawn] = await page.evaluate(() => [performance.now(), window.framesDrawn]);
      times.push(ended - started);
      frames.push(drawn);
      await context.close();
    }
    console.log(`${`${(Buffer.byteLength(text) / 1024).toFixed(0)} KB`.padStart(6)}  ${median(times).toFixed(0).padStart(6)} ms`
      + `  ${median(frames)} frames`);
  }
}

async function main() {
  const chromium = playwrightChromium();
  if (!fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(CHROMIUM) || !chromium) {
    console.log("Web edition: no site, Chromium or playwright-core; not measured");
    return;
  }
  siteWeight(site);
  const floorFolder = fs.mkdtempSync(path.join(os.tmpdir(), "practicum-floor-"));
  fs.writeFileSync(path.join(floorFolder, "floor.html"), FLOOR_PAGE);
  const floor = await servedFolder(floorFolder);
  const sites = [{ label: "this", folder: site }, ...references.map((reference, i) => {
    const named = /^([A-Za-z0-9_-]+)=(.+)$/.exec(reference);
    if (named) return { label: named[1], folder: named[2] };
    return { label: references.length === 1 ? "reference" : `reference ${i + 1}`, folder: reference };
  })];
  for (const s of sites) {
    // A page that marks its program ready (data-ready); an older one shows
    // only the program's own output.
    const marked = fs.readFileSync(path.join(s.folder, "app.js"), "utf8").includes("dataset.ready");
    Object.assign(s, { served: await servedFolder(s.folder), marked, firstFiles: {}, readyFiles: {}, visitFiles: {} });
  }
  const browser = await launchBrowser(chromium);
  try {
    if (references.length > 0) console.log(`\n${sites.map((s) => `${s.label}: ${s.folder}`).join("; ")}`);
    await firstPrompts(browser, sites, floor);
    bytesBeforePrompt(sites);
    await replays(browser, sites[0].served);
  } finally {
    await browser.close();
    for (const s of [floor, ...sites.map((t) => t.served)]) s.server.close();
    fs.rmSync(floorFolder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`web_bench: ${error.message}`);
  process.exit(1);
});
