// The web edition in a real browser: Debian's Chromium, headless, driven by
// playwright-core, on the site of make web served from a local port as a
// static host serves it (compressed, with caching headers). Each case runs
// in a fresh context (its own profile) of one browser, at a phone's size
// held upright (390 x 844, touch) or on its side (844 x 390) or a desktop's
// (1400 x 1000); it types or taps as a person does (or feeds an example),
// waits for the chart and compares it with the native program's --save
// output pixel for pixel. Every case also fails on an error on the page, a
// request that failed and a request outside the site.
//
// Usage: node browser_test.mjs SITE BIN EXAMPLES WORK PROGRAMS [CASE...]
//   SITE      build-web/site
//   BIN       the native build's bin/ (the reference runs)
//   EXAMPLES  examples/
//   WORK      a folder for the reference files and the page's screenshots
//   PROGRAMS  the build's list of the programs, NAME,NAME,... in their order
//   CASE      the names of the cases to run (all of them when none is given)
// Exit code 0 when every case passes, 1 when one fails, 77 when there is no
// browser, no site to test, or no playwright-core or axe-core in
// web/node_modules.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

import { CHROMIUM, launchBrowser, playwrightChromium, serve } from "./browser.mjs";
import { decodeIndexedPng } from "./png.mjs";

const [site, bin, examples, work, programList, ...chosen] = process.argv.slice(2);
const PROGRAMS = (programList || "").split(",").filter((name) => name);
const WAIT_MS = 30000; // only against a hang
const CASES_AT_ONCE = 4;
const SIZES = {
  phone: { width: 390, height: 844 },
  landscape: { width: 844, height: 390 },
  desktop: { width: 1400, height: 1000 },
  narrow: { width: 280, height: 653 },
};
const TOUCH = new Set(["phone", "landscape", "narrow"]);

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}

function fail(message) {
  throw new Error(message);
}

function expectEqual(what, actual, expected) {
  if (JSON.stringify(actual) !== JSON.stringify(expected)) {
    fail(`${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
  }
}

// The formats --save writes, a save button each on the page.
const FORMATS = ["png", "svg", "pdf", "csv", "xlsx", "html"];

// The native program's run on the input, with the options given: its file
// of each format, and its standard output.
function nativeFiles(program, input, options = []) {
  const folder = fs.mkdtempSync(path.join(work, `${program}-`));
  const files = FORMATS.map((format) => path.join(folder, `chart.${format}`));
  const run = spawnSync(path.join(bin, program), [...options, ...files.flatMap((file) => ["--save", file])], { input });
  if (run.status !== 0) fail(`native ${program} ended with ${run.status}`);
  const native = Object.fromEntries(FORMATS.map((format, i) => [format, fs.readFileSync(files[i])]));
  return { ...native, folder, output: run.stdout.toString() };
}

// Chromium lets one page save 10 files, no more (its downloads' limit): the
// cases keep within it. After the chart is closed, four formats are saved
// again.
const AFTER_CLOSE = ["png", "pdf", "xlsx", "html"];

// A PDF with its date of making (in its information and its metadata) set
// to one date, as two runs' PDFs are compared.
function withoutPdfDates(pdf) {
  return Buffer.from(pdf.toString("latin1").replace(/D:[0-9]{14}[-+][0-9]{2}'[0-9]{2}'/g, "D:19700101000000+00'00'")
    .replace(/<xmp:CreateDate>[0-9T:+-]{25}</g, "<xmp:CreateDate>1970-01-01T00:00:00+00:00<"), "latin1");
}

// A report's bytes with the date and time of the run masked.
function withoutDate(report) {
  return Buffer.from(report.toString("utf8").replace(/\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d/g, "DATE"));
}

// A file of the format as two runs' files are compared: the PDF's and the
// report's dates of making left out.
const COMPARED = { pdf: withoutPdfDates, html: withoutDate };

// The bytes the save button of the format gives, against the native file.
async function expectSaved(page, size, format, expected, when) {
  const [download] = await Promise.all([page.waitForEvent("download", { timeout: WAIT_MS }), press(page, size, `#save-${format}`)])
    .catch((error) => fail(`#save-${format} ${when} saved nothing: ${error.message}`));
  const saved = fs.readFileSync(await download.path());
  const compared = COMPARED[format] || ((bytes) => bytes);
  if (!compared(saved).equals(compared(expected))) {
    fail(`#save-${format} ${when} saved ${saved.length} bytes unlike --save's ${expected.length}`);
  }
  if (compared(expected).equals(expected) && format in COMPARED) fail(`the native ${format} has no date to leave out`);
}

// The chart the native program leaves at a kitty terminal when a run-time
// error ends it: the partial chart, which no --save file records.
function nativeChartLeftByError(program, input) {
  const run = spawnSync(path.join(bin, "..", "tests", "kitty_chart"), [program], { input });
  if (run.status !== 0) fail(`native ${program} left no chart at a kitty terminal: ${run.stderr}`);
  return run.stdout;
}

function exampleText(name) {
  return fs.readFileSync(path.join(examples, `${name}.txt`), "utf8");
}

function inputLines(text) {
  return text.split("\n").filter((line) => line.trim() !== "");
}

// Put into the page by open(): the terminal's lines, a line wrapped at the
// terminal's edge joined with its rest, trailing blanks removed.
function screenOfPage() {
  const buffer = window.pageTerminal.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; ++y) {
    const row = buffer.getLine(y);
    const text = row.translateToString(false);
    if (row.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
    else lines.push(text);
  }
  return lines.map((line) => line.trimEnd()).join("\n").trimEnd();
}

async function screenText(page) {
  return page.evaluate(() => window.screenOfPage());
}

// The terminal's rows as they are on the screen, a wrapped line's rows apart.
function rowsOfPage() {
  const buffer = window.pageTerminal.buffer.active;
  return Array.from({ length: buffer.length }, (_, y) => buffer.getLine(y).translateToString(true));
}

// Waits until the screen shows the text (shown true) or no longer shows it.
async function waitForScreen(page, text, shown = true) {
  try {
    await page.waitForFunction(([wanted, present]) => window.screenOfPage().includes(wanted) === present,
      [text, shown], { timeout: WAIT_MS });
  } catch (error) {
    fail(`the screen ${shown ? "lacks" : "still shows"} "${text}": ${error.message}\n${await screenText(page).catch(() => "")}`);
  }
}

// Waits until the screen shows the words of the text, however the rows break
// them (prompts and messages are broken between words at the terminal's
// width).
async function waitForWords(page, text) {
  await page.waitForFunction((wanted) => window.screenOfPage().replace(/\s+/g, "").includes(wanted),
    text.replace(/\s+/g, ""), { timeout: WAIT_MS });
}

async function waitForExit(page) {
  await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, null, { timeout: WAIT_MS });
  return page.evaluate(() => document.body.dataset.exitCode);
}

async function expectExit(page, code) {
  const exitCode = await waitForExit(page);
  if (exitCode !== String(code)) fail(`exit code ${exitCode}, expected ${code}`);
}

// The canvas against the native PNG: its backing store read back, each of
// its pixels compared with the picture's pixel under its centre (at a whole
// scale, every picture pixel a whole block); the number that differ.
async function differingPixels(page, png, id = "chart") {
  await page.waitForSelector(`#${id}`, { state: "visible", timeout: WAIT_MS });
  const expected = decodeIndexedPng(png);
  const { width, height, data } = await page.evaluate((id) => {
    const canvas = document.getElementById(id);
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  }, id);
  const shown = Buffer.from(data, "base64");
  if (shown.length !== width * height * 4) fail(`canvas of ${shown.length / 4} pixels, not ${width} x ${height}`);
  let differing = 0;
  for (let y = 0; y < height; ++y) {
    const sourceY = Math.floor(((y + 0.5) * expected.height) / height);
    for (let x = 0; x < width; ++x) {
      const source = 3 * (sourceY * expected.width + Math.floor(((x + 0.5) * expected.width) / width));
      const at = 4 * (y * width + x);
      if (shown[at] !== expected.rgb[source] || shown[at + 1] !== expected.rgb[source + 1] ||
          shown[at + 2] !== expected.rgb[source + 2] || shown[at + 3] !== 255) {
        ++differing;
      }
    }
  }
  return differing;
}

async function expectChart(page, png, what = "the chart", id = "chart") {
  const differing = await differingPixels(page, png, id);
  if (differing !== 0) fail(`${differing} pixels of ${what} differ from the native PNG`);
}

// Types the lines as keys, each ended by Enter.
async function typeLines(page, lines) {
  for (const line of lines) {
    await page.keyboard.type(line);
    await page.keyboard.press("Enter");
  }
}

// Types the example's lines, each but the last waited for on the screen
// (the last may be cleared at once by a chart that clears the screen).
async function typeDialogue(page, text) {
  const lines = inputLines(text);
  for (const [index, line] of lines.entries()) {
    await typeLines(page, [line]);
    if (index + 1 < lines.length) await waitForScreen(page, line.trim());
  }
}

// Put into the page before its scripts by addInitScript: every text the
// first screen shows, in order (window.firstScreens), the early one (which
// comes with the element) and each the page writes after it.
function recordFirstScreens() {
  window.firstScreens = [];
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeName === "PRE" && node.classList.contains("first-screen")) window.firstScreens.push(node.textContent);
        else if (node.nodeType === Node.TEXT_NODE && record.target.classList?.contains("first-screen")) {
          window.firstScreens.push(node.data);
        }
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

// The program's code held back until the function returned is called.
async function holdCode(page, program) {
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route(`**/${program}.wasm`, async (route) => {
    await held;
    await route.continue();
  }, { times: 1 });
  return release;
}

// The page's terminal, from the page's module once it has loaded, and
// screenOfPage and rowsOfPage put into the page.
async function prepare(page) {
  await page.evaluate(async () => {
    window.pageTerminal = await (await import("./app.js")).terminalReady;
  });
  await page.evaluate(`window.screenOfPage = ${screenOfPage.toString()}`);
  await page.evaluate(`window.rowsOfPage = ${rowsOfPage.toString()}`);
  await page.waitForFunction(() => document.querySelector("#terminal .xterm-rows") !== null, null,
    { timeout: WAIT_MS });
}

async function open(page, base, query) {
  await page.goto(query === "" ? `${base}/index.html` : `${base}/index.html?${query}`);
  await prepare(page);
}

// What Chromium gives assistive technology for the element: its role, name
// and description.
async function accessibleNode(page, selector) {
  const session = await page.context().newCDPSession(page);
  try {
    const { root } = await session.send("DOM.getDocument", { depth: 0 });
    const { nodeId } = await session.send("DOM.querySelector", { nodeId: root.nodeId, selector });
    const { nodes } = await session.send("Accessibility.getPartialAXTree", { nodeId, fetchRelatives: false });
    const value = (field) => (field ? field.value : undefined);
    return { role: value(nodes[0].role), name: value(nodes[0].name), description: value(nodes[0].description) };
  } finally {
    await session.detach();
  }
}

// axe-core's script from web/node_modules, read by main once it is known to
// be there.
let AXE = null;

function readAxe() {
  const require = createRequire(path.join(path.dirname(new URL(import.meta.url).pathname), "../../web/package.json"));
  try {
    return fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
  } catch {
    return null;
  }
}

// axe-core on the page as it is now: no serious or critical violation.
async function expectAccessible(page, when) {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ content: AXE });
  const violations = await page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ["violations"] });
    return results.violations.filter((v) => v.impact === "serious" || v.impact === "critical")
      .map((v) => `${v.id} (${v.impact}) at ${v.nodes.map((node) => node.target.join(" ")).join(", ")}`);
  });
  if (violations.length > 0) fail(`axe-core ${when}: ${violations.join("; ")}`);
}

// The file with the text (or pattern) replaced.
function rewrite(file, from, to) {
  fs.writeFileSync(file, fs.readFileSync(file, "utf8").replace(from, to));
}

// Waits until the offline copy of the site at the path (under the page's
// origin; "" for the root) holds the files, in the cache of the version
// given or of any.
async function waitForKept(page, folder, files, version = "") {
  await waitInPage(page, async ([scope, wanted, build]) => {
    const prefix = `practicum ${scope || "/"} ${build}`;
    for (const name of await caches.keys()) {
      if (!name.startsWith(prefix)) continue;
      const cache = await caches.open(name);
      const kept = await Promise.all(wanted.map((file) => cache.match(new URL(file, location.origin + (scope || "/")))));
      if (kept.every(Boolean)) return true;
    }
    return false;
  }, `offline copy of ${files.join(", ")} at ${folder || "/"}`, [folder, files, version]);
}

// Waits until the asynchronous check in the page holds.
async function waitInPage(page, check, what, argument = undefined) {
  for (const started = Date.now(); Date.now() - started < WAIT_MS; await page.waitForTimeout(50)) {
    if (await page.evaluate(check, argument)) return;
  }
  fail(`no ${what}`);
}

// The viewport resized, and the page's answer to it rendered (a resize
// event comes before the next frame).
async function resize(page, size) {
  await page.setViewportSize(size);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Waits until the terminal's accessibility tree (what a screen reader
// reads) holds the text.
async function waitToHear(page, text) {
  let heard = "";
  for (const started = Date.now(); Date.now() - started < WAIT_MS; await page.waitForTimeout(50)) {
    heard = await page.locator("#terminal").ariaSnapshot();
    if (heard.includes(text)) return;
  }
  fail(`the screen reader's view of the terminal lacks "${text}":\n${heard}`);
}

// The places of the page's parts, in CSS pixels.
async function geometry(page) {
  return page.evaluate(() => {
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
    };
    const canvas = document.getElementById("chart");
    return {
      viewport: { width: document.documentElement.clientWidth, height: window.innerHeight },
      scrollWidth: document.documentElement.scrollWidth,
      ratio: window.devicePixelRatio,
      run: box("#run"),
      runContent: document.getElementById("run").clientWidth,
      terminal: box("#terminal"),
      screen: box("#terminal .xterm-screen"),
      columns: window.pageTerminal.cols,
      font: window.pageTerminal.options.fontSize,
      firstRow: box("#terminal .xterm-rows > div"),
      chart: box("#chart"),
      backing: { width: canvas.width, height: canvas.height },
    };
  });
}

function expectNoSideScrolling(where, g) {
  if (g.scrollWidth !== g.viewport.width) fail(`${where}: the page is ${g.scrollWidth} px wide in ${g.viewport.width}`);
}

function expectInView(what, box, g) {
  if (box.top < 0 || box.bottom > g.viewport.height) {
    fail(`${what} is not in view: ${box.top}..${box.bottom} of ${g.viewport.height}`);
  }
}

// The terminal has as many columns as its section has room for.
function expectTerminalFits(g) {
  const cell = g.screen.width / g.columns;
  const frame = g.terminal.width - g.screen.width;
  if (g.terminal.right > g.run.right + 0.5) fail(`the terminal (${g.terminal.right}) passes its section (${g.run.right})`);
  if (g.terminal.width + cell <= g.runContent) fail(`the terminal's ${g.columns} columns leave room for more`);
  if (frame < 0) {
    fail(`the terminal's screen (${g.screen.width} px, ${g.columns} columns at ${g.font} px) is wider than its box (${g.terminal.width} px)`);
  }
}

// The chart's CSS size is the largest whole multiple of 640 x 480 in the
// room (or the width there is, below 640), its backing store that times
// the device pixel ratio.
function expectChartSize(g, width) {
  const height = (width * 480) / 640;
  // Within the layout's own unit, 1/64 px.
  if (Math.abs(g.chart.width - width) > 1 / 64 || Math.abs(g.chart.height - height) > 1 / 64) {
    fail(`the chart is ${g.chart.width} x ${g.chart.height} CSS pixels, not ${width} x ${height}`);
  }
  expectEqual("the chart's backing store", g.backing,
    { width: Math.round(width * g.ratio), height: Math.round(height * g.ratio) });
}

// The exact texts the charts' alternatives give, from what each chart of
// the dialogue cases draws.
const ALTERNATIVES = {
  curvefit: "График программы curvefit. ЭМПИРИЧЕСКИЕ ФУНКЦИИ. Функция - Степенная. Вид функции: y=3.006x^1.999." +
    " Сумма квадратов отклонений равна 0.1665. Ось X от 1.00 до 4.00, ось Y от 3.01 до 48.30.",
  bvpsolve: "График программы bvpsolve. РЕШЕНИЕ ОБЫКНОВЕННЫХ ДИФФЕРЕНЦИАЛЬНЫХ УРАВНЕНИЙ. ВТОРОГО ПОРЯДКА. X Y." +
    " 0.00 0.4639. 0.19 -0.0387. 0.38 -0.4846. 0.56 -0.7441. 0.75 -0.7555. 0.94 -0.5375. 1.13 -0.1766." +
    " 1.31 0.2054. 1.50 0.4911. 1.69 0.6027. 1.88 0.5222. 2.06 0.2911. 2.25 -0.0073. 2.44 -0.2768." +
    " 2.63 -0.4385. 2.81 -0.4532. 3.00 -0.3296. Ось X от 0.00 до 3.00, ось Y от -0.76 до 0.60.",
  ivpsolve: "График программы ivpsolve. РЕШЕНИЕ ОБЫКНОВЕННЫХ ДИФФЕРЕНЦИАЛЬНЫХ УРАВНЕНИЙ. ПЕРВОГО ПОРЯДКА." +
    " Метод Эйлера. Модифицированный метод Эйлера. Метод Рунге-Кутта. X Метод Модифиц. Метод." +
    " Эйлера м.Эйлера Р.-Кутта. 0.00 0.0000 0.0000 0.0000. 0.25 0.0000 0.0605 0.0625." +
    " 0.50 0.1211 0.2439 0.2500. 0.75 0.3550 0.5496 0.5625. 1.00 0.6911 0.9761 1.0000." +
    " Ось X от 0.00 до 1.00, ось Y от 0.00 до 1.00.",
  tableplot: "График программы tableplot. Ось X от 0.00 до 4.00, ось Y от 0.00 до 16.00.",
  funcplot: "График программы funcplot. Ось X от 0.00 до 4.00, ось Y от -1.00 до 1.00.",
};

// The exit code, the screen and the chart of a typed dialogue.
async function dialogue({ page, base }, program, example) {
  const text = exampleText(example);
  const native = nativeFiles(program, text);
  await open(page, base, `program=${program}`);
  await typeDialogue(page, text);
  await expectChart(page, native.png);
  // The dialogue stays on the terminal beside the chart.
  const screen = await screenText(page);
  for (const line of inputLines(text)) if (!screen.includes(line.trim())) fail(`"${line}" is gone from the dialogue:\n${screen}`);
  const node = await accessibleNode(page, "#chart");
  expectEqual("the chart's role", node.role, "image");
  expectEqual("the chart's text alternative", node.name, ALTERNATIVES[program]);
  expectEqual("the chart's description", node.description, "Любая клавиша закрывает график.");
  await page.keyboard.press("Space");
  await expectExit(page, 0);
}

const cases = [
  // The example's dialogue typed line by line, each echoed as the program
  // reads it: the chart, its text alternative, a key, exit code 0.
  ...["curvefit-power", "bvpsolve-oscillation", "ivpsolve-quarter-step", "tableplot-squares", "funcplot-cos"]
    .map((example) => [example.split("-")[0], example]).map(([program, example]) => ({
      name: `dialogue_${program}`, size: "desktop", run: (t) => dialogue(t, program, example),
    })),

  // Backspace takes back one character, Esc the whole line: the dialogue
  // ends as if only the corrected lines had been typed.
  { name: "editing", size: "desktop", async run({ page, base }) {
    const text = exampleText("curvefit-power");
    const native = nativeFiles("curvefit", text);
    const [count, ...rest] = inputLines(text);
    await open(page, base, "program=curvefit");
    await page.keyboard.type(`${count}9`);
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Enter");
    await waitForScreen(page, `n=${count}\n`);
    await page.keyboard.type("1 2 3 nonsense");
    await waitForScreen(page, "nonsense");
    await page.keyboard.press("Escape");
    await waitForScreen(page, "nonsense", false);
    await typeLines(page, rest);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // Before the terminal library has loaded (held back here), the first
  // prompt is on the screen and keys typed reach the program, their echo
  // shown; the library then takes over the same screen and the dialogue
  // goes on to its chart.
  { name: "first_screen", size: "phone", ratio: 2, async run({ page, base }) {
    const text = exampleText("bvpsolve-square");
    const native = nativeFiles("bvpsolve", text);
    const [first, ...rest] = inputLines(text);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route("**/xterm.js", async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(`${base}/index.html?program=bvpsolve`);
    const shown = () => page.evaluate(() => document.querySelector("#terminal pre").textContent);
    await page.waitForFunction(() => document.querySelector("#terminal pre")?.textContent.includes("P,G,F"), null,
      { timeout: WAIT_MS });
    await page.keyboard.type(first);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.querySelector("#terminal pre").textContent.includes("краевого"), null,
      { timeout: WAIT_MS });
    const before = await shown();
    expectEqual("the first screen", before.split("\n").slice(0, 2), ["Введите коэффициенты уравнения: P,G,F", first]);
    release();
    await prepare(page);
    const rows = await page.evaluate(() => window.rowsOfPage());
    expectEqual("the screen the terminal took over", rows.join("\n").trimEnd(), before);
    await typeDialogue(page, rest.join("\n"));
    await expectChart(page, native.png);
  } },

  // A link's first screen is on the page before the program's code has come
  // (held back here): the text the program then writes itself, row for row,
  // none wider than the terminal, the status line saying that the program
  // loads until it has written it; axe-core finds nothing serious meanwhile.
  // Below 320 px a prompt longer than a row takes two. An example (piped
  // input) has no early screen.
  ...["phone", "desktop", "narrow"].map((size) => ({ name: `early_screens_${size}`, size, async run({ newPage, base }) {
    // At 280 px the longest prompt, bvpsolve's.
    const queries = [...(size === "narrow" ? ["bvpsolve"] : PROGRAMS).map((program) => `program=${program}`),
      ...(size === "desktop" ? ["program=ivpsolve&exact=1", `program=curvefit&input=${encodeURIComponent("5\n")}`] : [])];
    const broken = [];
    for (const [index, query] of queries.entries()) {
      const program = new URLSearchParams(query).get("program");
      // A fresh profile each: no copy of the code kept from the one before.
      const page = await newPage(size, 1);
      await page.addInitScript(recordFirstScreens);
      const release = await holdCode(page, program);
      await page.goto(`${base}/index.html?${query}`);
      const early = await page.evaluate(() => {
        const screen = document.querySelector("#terminal pre.first-screen");
        return { text: screen.textContent, overflows: screen.scrollWidth > screen.clientWidth,
          ready: document.body.dataset.ready, status: document.getElementById("status").textContent };
      });
      if (early.text === "" || early.overflows) fail(`${query}: the early screen ${JSON.stringify(early)}`);
      expectEqual(`${query}: the status line while the program loads`, [early.status, early.ready],
        [`Программа ${program} загружается.`, undefined]);
      if (index === 0) await expectAccessible(page, `with ${query}'s early screen`);
      release();
      await page.waitForFunction((name) => document.body.dataset.ready === name, program, { timeout: WAIT_MS });
      const [shown, own] = await page.evaluate(() => window.firstScreens.slice(0, 2));
      expectEqual(`${query}: the early screen against the program's own`, shown.split("\n"), own.split("\n"));
      if (shown.includes("\n")) broken.push(program);
      const status = await page.textContent("#status");
      if (!status.startsWith(`Программа ${program}: ввод `)) fail(`${query}: the status line once ready: ${status}`);
    }
    if ((size === "narrow") !== (broken.length > 0)) fail(`prompts taking more than a row at ${size}: ${broken}`);
    if (size !== "desktop") return;
    const page = await newPage(size, 1);
    const release = await holdCode(page, "tableplot");
    await page.goto(`${base}/index.html?program=tableplot&example=tableplot-squares`);
    expectEqual("an example's early screen", await page.textContent("#terminal pre"), "");
    release();
  } })),

  // Keys typed before the page's modules have run and before the program's
  // code has come (both held back) reach the program in order, and the run
  // ends at the chart of those keys.
  { name: "early_keys", size: "phone", ratio: 3, async run({ page, base }) {
    const text = exampleText("curvefit-power");
    const native = nativeFiles("curvefit", text);
    const [first, second, ...rest] = inputLines(text);
    const releaseCode = await holdCode(page, "curvefit");
    let releasePage;
    const pageHeld = new Promise((resolve) => { releasePage = resolve; });
    await page.route("**/app.js", async (route) => {
      await pageHeld;
      await route.continue();
    });
    await page.goto(`${base}/index.html?program=curvefit`, { waitUntil: "commit" });
    await page.waitForFunction(() => document.querySelector("#terminal pre")?.textContent.includes("n="), null,
      { timeout: WAIT_MS });
    await typeLines(page, [first]);
    releasePage();
    await page.waitForFunction(() => document.getElementById("programs").children.length > 0, null, { timeout: WAIT_MS });
    await page.keyboard.type(second.slice(0, 3));
    if (await page.evaluate(() => document.body.dataset.ready !== undefined)) fail("the program was ready before its code came");
    releaseCode();
    await prepare(page);
    await page.keyboard.type(second.slice(3));
    await page.keyboard.press("Enter");
    await waitForScreen(page, second.trim());
    await typeDialogue(page, rest.join("\n"));
    await expectChart(page, native.png);
    if (!(await screenText(page)).includes(`n=${first.trim()}\n`)) fail(`the first key's echo is not on the screen`);
  } },

  // A program whose code does not load (here not WebAssembly) says so on the
  // status line, and the early screen does not stay to ask for input.
  { name: "early_failure", size: "desktop", pageErrors: /^Aborted\(CompileError: /, async run({ page, base }) {
    await page.route("**/funcplot.wasm", (route) => route.fulfill({ status: 200, contentType: "application/wasm",
      body: "not WebAssembly" }));
    await page.goto(`${base}/index.html?program=funcplot`);
    await expectExit(page, "abort");
    expectEqual("the status line of a program that failed",
      await page.textContent("#status"), "Программа funcplot прервана: её код не загрузился или не выполнился."
        + " Без сети работают только программы, уже запускавшиеся на этой странице.");
    expectEqual("the screen of a program that failed", await page.textContent("#terminal"), "");
    await expectAccessible(page, "with a program that failed");
  } },

  // Ctrl+C in the dialogue: "^C" and exit code 255; and while the chart
  // waits for its key, which leaves the chart on the page, closed.
  { name: "break", size: "desktop", async run({ page, base }) {
    await open(page, base, "program=tableplot");
    await page.keyboard.type("5");
    await page.keyboard.press("Control+C");
    await expectExit(page, 255);
    const screen = await screenText(page);
    if (!/5\^C$/.test(screen)) fail(`the screen does not end in "5^C":\n${screen}`);
    await open(page, base, "program=funcplot&example=funcplot-cos");
    await page.waitForSelector("#chart", { state: "visible", timeout: WAIT_MS });
    await page.keyboard.press("Control+C");
    await expectExit(page, 255);
    expectEqual("the chart's note", await page.textContent("#chart-note"), "График закрыт; его можно сохранить.");
  } },

  // A run-time error while the chart is open (an empty interval and a value
  // beyond the range start: the column step divides 0 by 0): its line and the
  // line that explains it on the screen, and in view, its exit code, and the
  // partial chart as the native program leaves it at a kitty terminal.
  { name: "error", size: "phone", ratio: 2, async run({ page, base }) {
    const lines = ["1 1", "0.5", "2000000"];
    const native = { png: nativeChartLeftByError("ivpsolve", `${lines.join("\n")}\n`) };
    await open(page, base, "program=ivpsolve");
    await typeLines(page, lines);
    await expectExit(page, 207);
    const screen = await screenText(page);
    // The explanation is wider than the terminal: compared without blanks and row ends.
    const explained = "ivpsolve: a = b: масштаб графика по оси X не определён (длина отрезка равна нулю)";
    const bare = (text) => text.replace(/\s/g, "");
    if (!/Runtime error 207 at [0-9A-F]{4}:[0-9A-F]{4}\.\n/.test(screen) || !bare(screen).endsWith(bare(explained))) {
      fail(`no run-time error line and its explanation at the end of the screen:\n${screen}`);
    }
    await expectChart(page, native.png);
    // From the error's row to the last row of its explanation.
    const errorLines = await page.evaluate(() => {
      const rows = Array.from(document.querySelectorAll("#terminal .xterm-rows > div"));
      const first = rows.find((r) => r.textContent.includes("Runtime error"));
      const last = rows.filter((r) => r.textContent.trim() !== "").pop();
      return { top: first.getBoundingClientRect().top, bottom: last.getBoundingClientRect().bottom };
    });
    expectInView("the run-time error's lines", errorLines, await geometry(page));
    expectEqual("the chart's note", await page.textContent("#chart-note"),
      "Программа прервана ошибкой; график остался таким, каким был в тот момент.");
    expectEqual("the report button hidden", await page.isHidden("#save-html"), true);
    expectEqual("the close button of a chart no key closes", await page.isVisible("#close-chart"), false);
  } },

  // The save buttons give the bytes --save writes, each format's (the PDF
  // and the report but for their dates), and give the focus back to the
  // chart, so that a key still closes it; once it is closed they still save
  // it.
  ...["desktop", "phone"].map((size) => ({ name: `files_${size}`, size, ratio: size === "phone" ? 3 : 1,
    async run({ page, base }) {
      const text = exampleText("bvpsolve-square");
      const native = nativeFiles("bvpsolve", text);
      await open(page, base, "program=bvpsolve");
      await typeLines(page, inputLines(text));
      await page.waitForSelector("#chart", { state: "visible", timeout: WAIT_MS });
      expectEqual("the buttons shown", await page.evaluate(() => Array.from(document.querySelectorAll("#chart-buttons button"))
        .filter((button) => !button.hidden).map((button) => button.textContent)),
      ["Закрыть график", "На весь экран", "Сохранить PNG", "Сохранить SVG", "Сохранить PDF", "Сохранить CSV", "Сохранить XLSX",
        "Сохранить отчёт"]);
      const saveAll = async (formats, when, focused) => {
        for (const format of formats) {
          await expectSaved(page, size, format, native[format], when);
          if (focused) expectEqual(`the focus after #save-${format}`, await page.evaluate(() => document.activeElement.id), focused);
        }
      };
      await saveAll(FORMATS, "with the chart open", "chart");
      await page.keyboard.press("x");
      await expectExit(page, 0);
      expectEqual("the chart's note", await page.textContent("#chart-note"), "График закрыт; его можно сохранить.");
      await saveAll(AFTER_CLOSE, "after the chart closed", null);
    } })),

  // The keyboard alone: the first program chosen with Enter, its dialogue
  // typed, Tab on to the link button, the chart and the PNG button, Enter
  // saves and gives the focus back to the chart, a key closes it, and Enter
  // on the button that offers the run again starts the program anew.
  { name: "keyboard", size: "desktop", async run({ page, base }) {
    const text = exampleText("curvefit-line");
    const native = nativeFiles("curvefit", text);
    await open(page, base, "");
    await page.keyboard.press("Enter");
    await waitForScreen(page, "n=");
    await typeLines(page, inputLines(text));
    await expectChart(page, native.png);
    const focused = () => page.evaluate(() => document.activeElement.id);
    for (const id of ["share", "chart", "close-chart", "full-screen", "save-png"]) {
      await page.keyboard.press("Tab");
      expectEqual("the focus after Tab", await focused(), id);
    }
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: WAIT_MS }),
      page.keyboard.press("Enter")]);
    if (!fs.readFileSync(await download.path()).equals(native.png)) fail("the PNG saved by Enter differs");
    expectEqual("the focus after saving", await focused(), "chart");
    await page.keyboard.press("x");
    await expectExit(page, 0);
    expectEqual("the focus after the end", await focused(), "again-fresh");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.body.dataset.exitCode === undefined, null, { timeout: WAIT_MS });
    await waitForScreen(page, "n=");
  } },

  // ?example= feeds the example as piped input (nothing echoed); the chart
  // waits for a key typed on the page. The desktop screenshot for the README.
  { name: "example", size: "desktop", async run({ page, base }) {
    const text = exampleText("ivpsolve-tenth-step");
    const native = nativeFiles("ivpsolve", text);
    await open(page, base, "program=ivpsolve&example=ivpsolve-tenth-step");
    await expectChart(page, native.png);
    const screen = await screenText(page);
    if (screen.includes(inputLines(text)[0])) fail(`the piped input was echoed:\n${screen}`);
    expectEqual("the status line", await page.textContent("#status"), "Программа ivpsolve: ввод из примера ivpsolve-tenth-step.");
    await page.screenshot({ path: path.join(work, "web-edition.png"), fullPage: true });
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // Before any program is chosen the input choice offers every example
  // under its program, and choosing one starts that program fed with it.
  { name: "examples", size: "desktop", async run({ page, base }) {
    await open(page, base, "");
    const offered = await page.evaluate(() => Array.from(document.querySelectorAll("#input optgroup"),
      (group) => [group.label, Array.from(group.children, (option) => option.value)]));
    const names = fs.readdirSync(examples).filter((f) => f.endsWith(".txt")).map((f) => f.slice(0, -4)).sort();
    const expected = PROGRAMS
      .map((program) => [program, names.filter((name) => name.startsWith(`${program}-`))]);
    for (const [, names] of offered) names.sort();
    expectEqual("the examples offered", offered, expected);
    const native = nativeFiles("bvpsolve", exampleText("bvpsolve-square"));
    await page.selectOption("#input", "bvpsolve-square");
    await expectChart(page, native.png);
    expectEqual("the program shown as chosen",
      await page.getAttribute('#programs button[data-program="bvpsolve"]', "aria-pressed"), "true");
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // The page at each size, by the places of its parts, and what axe-core
  // finds on the start page, during a dialogue, with the chart open, full
  // screen, and after the end; the screen reader's view of the dialogue; the
  // chart full screen and back, closed by its button, and run again with the
  // same answers but one.
  { name: "layout_phone", size: "phone", ratio: 3, long: true, run: (t) => layout(t, "phone") },
  { name: "layout_landscape", size: "landscape", ratio: 3, long: true, run: (t) => layout(t, "landscape") },
  { name: "layout_desktop", size: "desktop", long: true, run: (t) => layout(t, "desktop") },

  // A first visit (by a link to a program) keeps the page and that program,
  // and a program started later is kept as it is used: with the network off
  // and the server gone, a reload shows the page, a whole dialogue of the
  // later program runs to its chart, and the first program starts, at the
  // site's own address (its folder) too.
  { name: "offline", size: "desktop", long: true, async run({ page, context }) {
    const server = await serve(site);
    const base = siteBase(server);
    const text = exampleText("bvpsolve-square");
    const native = nativeFiles("bvpsolve", text);
    try {
      await open(page, base, "program=curvefit");
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WAIT_MS });
      await page.click('#programs button[data-program="bvpsolve"]');
      await waitForScreen(page, "Введите коэффициенты уравнения");
      await waitForKept(page, "", ["index.html", "curvefit.wasm", "bvpsolve.wasm"]);
    } finally {
      server.closeAllConnections();
      server.close();
    }
    await context.setOffline(true);
    const response = await page.reload();
    if (!response.fromServiceWorker()) fail("the page did not come from the service worker");
    await prepare(page);
    await page.click('#programs button[data-program="bvpsolve"]');
    await typeDialogue(page, text);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
    await page.goto(`${base}/?program=curvefit`);
    await prepare(page);
    await waitForScreen(page, "Введите");
  } },

  // Two copies of the site on one origin, each a build of its own, keep
  // their own copies: the second's install and its next build delete
  // nothing of the first's, a program the first keeps later among them, and
  // the first runs offline after all that. The next build deletes the
  // single cache an older worker kept of its own path, not another path's.
  { name: "two_sites", size: "desktop", long: true, async run({ page, context }) {
    const root = fs.mkdtempSync(path.join(work, "sites-"));
    for (const folder of ["a", "b"]) fs.cpSync(site, path.join(root, folder), { recursive: true });
    const nextBuild = (version) => rewrite(path.join(root, "b", "service_worker.js"), /const VERSION = "[^"]*"/,
      `const VERSION = "${version}"`);
    nextBuild("b-first");
    const server = await serve(root);
    const base = siteBase(server);
    try {
      await open(page, `${base}/a`, "program=curvefit");
      await waitForKept(page, "/a/", ["index.html", "curvefit.wasm"]);
      const other = await context.newPage();
      await open(other, `${base}/b`, "program=tableplot");
      await waitForKept(other, "/b/", ["index.html", "tableplot.wasm"]);
      await page.click('#programs button[data-program="ivpsolve"]');
      await waitForKept(page, "/a/", ["curvefit.wasm", "ivpsolve.wasm"]);
      await other.evaluate(async () => {
        for (const [name, folder] of [["practicum-older-b", "/b/"], ["practicum-older-c", "/c/"]]) {
          await (await caches.open(name)).put(new URL(`${folder}index.html`, location.origin), new Response("older"));
        }
      });
      nextBuild("b-second");
      await other.reload();
      await waitInPage(other, async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
        "second build of /b/ waiting");
      await Promise.all([other.waitForEvent("load", { timeout: WAIT_MS }), other.click("#update button")]);
      await waitForKept(other, "/b/", ["index.html"], "b-second");
      await waitInPage(other, async () => (await caches.keys()).filter((name) => name.startsWith("practicum /b/"))
        .join() === "practicum /b/ b-second", "the first build of /b/ deleted");
      await other.close();
      await waitForKept(page, "/a/", ["index.html", "curvefit.wasm", "ivpsolve.wasm"]);
      const names = await page.evaluate(() => caches.keys());
      expectEqual("the caches of the two copies", names.map((name) => name.split(" ").slice(0, 2).join(" ")).sort(),
        ["practicum /a/", "practicum /b/", "practicum-older-c"]);
    } finally {
      server.closeAllConnections();
      server.close();
    }
    await context.setOffline(true);
    await page.goto(`${base}/a/index.html?program=ivpsolve`);
    await prepare(page);
    await waitForScreen(page, "Введите интервал");
  } },

  // A new build of the site waits while a page of the old one is open, and
  // a reload stays on the old one; the page says a new version is there,
  // and its button switches to it at once.
  { name: "update", size: "desktop", long: true, async run({ page }) {
    const copy = fs.mkdtempSync(path.join(work, "site-"));
    fs.cpSync(site, copy, { recursive: true });
    const server = await serve(copy);
    const base = siteBase(server);
    try {
      await open(page, base, "");
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WAIT_MS });
      const title = await page.title();
      rewrite(path.join(copy, "index.html"), `<title>${title}</title>`, "<title>the next build</title>");
      rewrite(path.join(copy, "service_worker.js"), /const VERSION = "[^"]*"/, 'const VERSION = "next"');
      await page.reload();
      expectEqual("the page while the next build is fetched", await page.title(), title);
      await page.waitForSelector("#update", { state: "visible", timeout: WAIT_MS });
      expectEqual("the announcement", (await page.textContent("#update")).trim(),
        "Доступна новая версия. Перейти на неё сейчас");
      await expectAccessible(page, "with a new version announced");
      await Promise.all([page.waitForEvent("load", { timeout: WAIT_MS }), page.click("#update button")]);
      expectEqual("the page once switched", await page.title(), "the next build");
    } finally {
      server.closeAllConnections();
      server.close();
    }
  } },

  // Long links: one of 60 KB (lines typed and taken back with Esc, then the
  // answers) replays to the chart of its answers with frames drawn while it
  // runs; one over 64 KB is refused with a message, and the program waits
  // for the keyboard with nothing of it typed. A link whose answers end
  // before the dialogue does, or that a key typed meanwhile stops, hands
  // over to the keyboard, and says so.
  { name: "long_links", size: "desktop", async run({ page, base, newPage }) {
    const answers = "5\n1 2 3 4 5\n1 4 9 16 25\n";
    const native = nativeFiles("curvefit", answers);
    const taken = `${"1 ".repeat(50)}\x1b`;
    const link = (size) => `program=curvefit&input=${encodeURIComponent(taken.repeat(Math.floor(size / taken.length)) + answers)}`;
    await page.addInitScript(() => {
      window.framesDrawn = 0;
      const count = () => { window.framesDrawn += 1; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
    await open(page, base, link(60 * 1024));
    await expectChart(page, native.png);
    const frames = await page.evaluate(() => window.framesDrawn);
    if (frames < 3) fail(`only ${frames} frames were drawn while the link replayed`);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
    await open(page, base, link(65 * 1024));
    await waitForScreen(page, "n=");
    expectEqual("the status line of a link too long", await page.textContent("#status"),
      "Ссылка не принята: её ввод длиннее 64 КБ. Программа curvefit: ввод с клавиатуры.");
    if ((await screenText(page)).includes("1 1")) fail("the refused link's keys were typed");
    await typeLines(page, inputLines(answers));
    await expectChart(page, native.png);
    await open(page, base, `program=curvefit&input=${encodeURIComponent("5\n1 2 3 4 5\n")}`);
    await waitForScreen(page, "Введите массив Y");
    expectEqual("the status line once the link's answers end", await page.textContent("#status"),
      "Программа curvefit: ввод из ссылки; ответы ссылки кончились, дальше ввод с клавиатуры.");
    await typeLines(page, inputLines(answers).slice(2));
    await expectChart(page, native.png);
    // A key typed before the link's keys are read (the program's code held
    // back, on a fresh profile, where no service worker answers for it) stops
    // them, and is the first key the program reads.
    const fresh = await newPage("desktop", 1);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await fresh.route("**/curvefit.wasm", async (route) => {
      await held;
      await route.continue();
    });
    await fresh.goto(`${base}/index.html?${link(1024)}`);
    await fresh.keyboard.press("5");
    release();
    await prepare(fresh);
    await waitForScreen(fresh, "n=5");
    expectEqual("the status line once a key stopped the link", await fresh.textContent("#status"),
      "Программа curvefit: ввод из ссылки; повтор остановлен клавишей, дальше ввод с клавиатуры.");
    if ((await screenText(fresh)).includes("1 1")) fail("the stopped link's keys were typed");
    await fresh.keyboard.press("Enter");
    await typeLines(fresh, inputLines(answers).slice(1));
    await expectChart(fresh, native.png);
  } },

  // Installable: Chromium finds nothing missing; the manifest's icons are
  // of their sizes, and the page's icon is an icon file of 16 and 32 pixels.
  { name: "installable", size: "desktop", async run({ page, base }) {
    await open(page, base, "");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WAIT_MS });
    const session = await page.context().newCDPSession(page);
    // The tests' contexts are private windows, where nothing is installed:
    // Chromium says so and goes on checking the rest.
    const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
    expectEqual("what keeps the page from being installed",
      installabilityErrors.filter((error) => error.errorId !== "in-incognito"), []);
    await session.detach();
    const manifest = JSON.parse(fs.readFileSync(path.join(site, "manifest.json"), "utf8"));
    for (const icon of manifest.icons) {
      const png = Buffer.from(await (await page.request.get(`${base}/${icon.src}`)).body());
      expectEqual(`${icon.src}'s size`, `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes);
    }
    const href = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
    const ico = Buffer.from(await (await page.request.get(href)).body());
    expectEqual("the icon file's header", [ico.readUInt16LE(0), ico.readUInt16LE(2), ico.readUInt16LE(4)], [0, 1, 2]);
    for (const [index, size] of [16, 32].entries()) {
      const entry = 6 + 16 * index;
      const png = ico.subarray(ico.readUInt32LE(entry + 12), ico.readUInt32LE(entry + 12) + ico.readUInt32LE(entry + 8));
      expectEqual(`icon ${index}'s size`, [ico[entry], ico[entry + 1], png.readUInt32BE(16), png.readUInt32BE(20)],
        [size, size, size, size]);
    }
  } },

  // A link to the run holds the answers its dialogue took, the corrections
  // made (Backspace, Esc, a cursor key that changes nothing) and the key
  // that closed the chart left out; opened at device pixel ratios 1 and 3 it
  // shows the same dialogue and a chart equal to the native PNG of the same
  // input, and gives the same link.
  { name: "replay", size: "desktop", long: true, async run({ page, base, newPage }) {
    const native = nativeFiles("ivpsolve", "0 1\n0.25\n0\n");
    await open(page, base, "program=ivpsolve");
    await page.keyboard.type("0 2");
    await page.keyboard.press("Backspace");
    await page.keyboard.type("1");
    await page.keyboard.press("Enter");
    await page.keyboard.type("0.2");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.type("5");
    await page.keyboard.press("Enter");
    await waitForScreen(page, "0.25\n");
    await page.keyboard.type("7");
    await waitForScreen(page, "7");
    await page.keyboard.press("Escape");
    await waitForScreen(page, "7", false);
    await page.keyboard.type("0");
    await page.keyboard.press("Enter");
    await expectChart(page, native.png);
    const screen = await screenText(page);
    await page.click("#share");
    const link = await page.inputValue("#share-link");
    expectEqual("the link copied", await page.evaluate(() => navigator.clipboard.readText()), link);
    expectEqual("the focus after copying", await page.evaluate(() => document.activeElement.id), "chart");
    await page.keyboard.press("x");
    await expectExit(page, 0);
    await page.click("#share");
    expectEqual("the link after the chart closed", await page.inputValue("#share-link"), link);
    const url = new URL(link);
    expectEqual("the link's program and input", [url.searchParams.get("program"), url.searchParams.get("input")],
      ["ivpsolve", "0 1\n0.25\n0\n"]);
    for (const [size, ratio] of [["desktop", 1], ["phone", 3]]) {
      const replayed = await newPage(size, ratio);
      await replayed.goto(link);
      await prepare(replayed);
      await expectChart(replayed, native.png, `the chart replayed at ${ratio}`);
      expectEqual(`the status line replayed at ${ratio}`, await replayed.textContent("#status"),
        "Программа ivpsolve: ввод из ссылки.");
      expectEqual(`the dialogue replayed at ${ratio}`, await screenText(replayed), screen);
      await replayed.click("#share");
      expectEqual(`the link of the run replayed at ${ratio}`, await replayed.inputValue("#share-link"), link);
      await replayed.keyboard.press("Enter");
      await expectExit(replayed, 0);
    }
  } },
];

// What each size shows: the chart's CSS width in the page, and full screen
// its backing store (the largest whole multiple of 640 x 480 in device
// pixels) and whether it is turned to lie along an upright screen; how the
// page is touched (tap or click) and how full screen is opened and left.
const LAYOUTS = {
  phone: { chart: 390 - 16, full: { backing: { width: 1280, height: 960 }, turned: true }, open: "canvas", leave: "tap" },
  landscape: { chart: 1280 / 3, full: { backing: { width: 1280, height: 960 }, turned: false }, open: "button",
    leave: "back" },
  desktop: { chart: 640, full: { backing: { width: 1280, height: 960 }, turned: false }, open: "canvas", leave: "escape" },
};

// A tap on a touch screen, a click elsewhere.
async function press(page, size, selector) {
  if (TOUCH.has(size)) await page.tap(selector);
  else await page.click(selector);
}

// The chart full screen at its size, the same picture, and back.
async function fullScreen(page, size, png) {
  const { full, open, leave } = LAYOUTS[size];
  await press(page, size, open === "canvas" ? "#chart" : "#full-screen");
  await page.waitForSelector("#full-chart", { state: "visible", timeout: WAIT_MS });
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById("full-chart-canvas");
    const box = canvas.getBoundingClientRect();
    return { backing: { width: canvas.width, height: canvas.height },
      turned: document.getElementById("full-chart-frame").classList.contains("turned"),
      box: { width: box.width, height: box.height }, ratio: window.devicePixelRatio,
      scrollWidth: document.documentElement.scrollWidth, viewport: document.documentElement.clientWidth };
  });
  expectEqual("full screen's backing store", shown.backing, full.backing);
  expectEqual("full screen turned", shown.turned, full.turned);
  // Pinch-zoom stays: the viewport allows it and nothing takes the gesture.
  const zoom = await page.evaluate(() => ({
    viewport: document.querySelector('meta[name="viewport"]').content,
    touch: ["full-chart", "full-chart-canvas", "chart"].map((id) => getComputedStyle(document.getElementById(id)).touchAction),
  }));
  if (/user-scalable|maximum-scale/.test(zoom.viewport) || zoom.touch.some((action) => action !== "auto")) {
    fail(`pinch-zoom is limited: ${JSON.stringify(zoom)}`);
  }
  // Its CSS box is the backing store at the ratio, turned on the screen.
  const [across, down] = full.turned ? ["height", "width"] : ["width", "height"];
  if (Math.abs(shown.box[across] * shown.ratio - full.backing.width) > 1
      || Math.abs(shown.box[down] * shown.ratio - full.backing.height) > 1) {
    fail(`full screen's box ${JSON.stringify(shown.box)} is not its backing store at ${shown.ratio}`);
  }
  if (shown.scrollWidth !== shown.viewport) fail("full screen scrolls sideways");
  await expectChart(page, png, "the chart full screen", "full-chart-canvas");
  await expectAccessible(page, "full screen");
  if (leave === "tap") await page.tap("#full-chart");
  else if (leave === "back") await page.goBack();
  else await page.keyboard.press("Escape");
  await page.waitForSelector("#full-chart", { state: "hidden", timeout: WAIT_MS });
}

// The terminal's columns, at least 40, and the first prompt in one row.
function expectColumns(g, least = 40) {
  if (g.columns < least) fail(`the terminal has ${g.columns} columns, fewer than ${least}`);
}

async function expectPromptWhole(page, prompt) {
  const rows = await page.evaluate(() => window.rowsOfPage());
  if (!rows.some((row) => row.includes(prompt))) fail(`"${prompt}" is broken across rows:\n${rows.join("\n").trimEnd()}`);
}

// A dialogue that loses nothing typed: keyboard lines of 4,096 bytes, pasted
// or replayed from a link; a typed value refused and asked for again, what
// was typed ahead of it dropped; a link whose replay meets such a value
// stops there and hands over to the keyboard, and says so; the echo and the
// cursor right over a line wrapped on a phone's narrow terminal.
const FIFTY_X = Array.from({ length: 50 }, (_, i) => String(i + 1)).join(" ");  // 140 characters
const FIFTY_Y = Array.from({ length: 50 }, (_, i) => String(2 * i + 3)).join(" ");
const STATUS_STOPPED = "ссылка остановлена на ошибке ввода, дальше ввод с клавиатуры.";

// Pastes the text into the terminal, as one burst of keys (a line end an
// Enter), then Enter.
async function pasteLine(page, text) {
  await page.evaluate((pasted) => window.pageTerminal.paste(pasted), text);
  await page.keyboard.press("Enter");
}

const dialogueCases = [
  // Each column of 50 points pasted on one line: the chart of the whole table.
  { name: "paste_fifty", size: "desktop", async run({ page, base }) {
    const native = nativeFiles("curvefit", `50\n${FIFTY_X}\n${FIFTY_Y}\n`);
    await open(page, base, "program=curvefit");
    await typeLines(page, ["50"]);
    await pasteLine(page, FIFTY_X);
    await waitForWords(page, "Введите массив Y");
    await pasteLine(page, FIFTY_Y);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // A paste of 5,000 characters is refused whole and asked for again.
  { name: "paste_too_long", size: "desktop", async run({ page, base }) {
    const native = nativeFiles("ivpsolve", "0 1\n0.25\n0\n");
    await open(page, base, "program=ivpsolve");
    await pasteLine(page, "7 ".repeat(2500));
    await waitForWords(page, "Строка не принята: в ней больше 4096 байт, и лишние знаки пропали; введите числа " +
      "на нескольких строках, начиная с a");
    await typeLines(page, ["0 1", "0.25", "0"]);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // A typo at each kind of value, each asked for again: the table size
  // refused, an integer with a point, a real with a decimal comma, one beyond
  // the range; the chart is that of the values taken.
  { name: "typos", size: "desktop", async run({ page, base }) {
    const native = nativeFiles("curvefit", "5\n1 2 3 4 5\n3 5 7 9 11\n");
    await open(page, base, "program=curvefit");
    for (const [typed, said] of [
      ["60", "Размер таблицы не может превышать 50; введите заново, начиная с n"],
      ["5.0", "«5.0» - не целое число"],
      ["5", "Введите массив X"],
      ["1 2 3 4,5 7", "«4,5» - не число: дробная часть отделяется точкой, а не запятой"],
      ["4 5", "Введите массив Y"],
      ["3 5 7 1e39", "«1e39» - число вне допустимого диапазона: по модулю не больше 1.7E38; введите заново, " +
        "начиная с Y[4]"],
    ]) {
      await typeLines(page, [typed]);
      await waitForWords(page, said);
    }
    await typeLines(page, ["9 11"]);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // A typo, and lines typed ahead of it (pasted with it): they are dropped,
  // and the values typed once the line that asks again is seen are read.
  { name: "typo_typed_ahead", size: "desktop", async run({ page, base }) {
    const native = nativeFiles("ivpsolve", "0 1\n0.25\n0\n");
    await open(page, base, "program=ivpsolve");
    await pasteLine(page, "0 1,5\r0.5\r7");
    await waitForWords(page, "введите заново, начиная с b");
    await typeLines(page, ["1", "0.25", "0"]);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // A link that replays 50 points a column per line draws their chart.
  { name: "replay_fifty", size: "desktop", async run({ page, base }) {
    const input = `50\n${FIFTY_X}\n${FIFTY_Y}\n`;
    const native = nativeFiles("curvefit", input);
    await open(page, base, `program=curvefit&input=${encodeURIComponent(input)}`);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // A link whose replay meets a typo stops there: the status line says so,
  // the rest of the link is dropped, and the keyboard goes on.
  { name: "replay_typo", size: "phone", ratio: 2, async run({ page, base }) {
    const native = nativeFiles("ivpsolve", "0 1\n0.25\n0\n");
    await open(page, base, `program=ivpsolve&input=${encodeURIComponent("0 1,5\n0.5\n7\n")}`);
    await waitForWords(page, "введите заново, начиная с b");
    await page.waitForFunction((text) => document.getElementById("status").textContent.endsWith(text),
      STATUS_STOPPED, { timeout: WAIT_MS });
    await typeLines(page, ["1", "0.25", "0"]);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // A link whose replay holds a line of 5,000 characters stops at it: the
  // line is refused, the rest of the link dropped, the keyboard goes on.
  { name: "replay_too_long", size: "desktop", async run({ page, base }) {
    const native = nativeFiles("ivpsolve", "0 1\n0.25\n0\n");
    const input = `${"7 ".repeat(2500)}\n0.5 1\n7\n`;
    await open(page, base, `program=ivpsolve&input=${encodeURIComponent(input)}`);
    await waitForWords(page, "лишние знаки пропали; введите числа на нескольких строках, начиная с a");
    await page.waitForFunction((text) => document.getElementById("status").textContent.endsWith(text),
      STATUS_STOPPED, { timeout: WAIT_MS });
    await typeLines(page, ["0 1", "0.25", "0"]);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },

  // On a phone's narrow terminal a long line wraps over rows: Backspace and
  // Esc erase across them, and the line read is what the screen shows.
  { name: "narrow_echo", size: "phone", ratio: 2, async run({ page, base }) {
    const native = nativeFiles("ivpsolve", "0 1\n0.25\n0\n");
    await open(page, base, "program=ivpsolve");
    await waitForWords(page, "Введите интервал [a,b]");
    const columns = await page.evaluate(() => window.pageTerminal.cols);
    const line = "0 " + "1".repeat(2 * columns) + "x";
    await page.keyboard.type(line);
    await waitForScreen(page, "x");
    for (let i = 0; i < columns + 1; ++i) await page.keyboard.press("Backspace");
    await waitForScreen(page, `\n${line.slice(0, line.length - columns - 1)}`);
    const rows = (await screenText(page)).split("\n");
    expectEqual("the rows of the line", rows.slice(-1), [line.slice(0, line.length - columns - 1)]);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.screenOfPage().endsWith("Введите интервал [a,b]"), null,
      { timeout: WAIT_MS });
    await typeLines(page, ["0 1", "0.25", "0"]);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  } },
];
cases.push(...dialogueCases);

// What the page offers beyond the dialogue, each at a phone's size (tapped)
// and a desktop's: the exact solution's choice, a saved file opened and
// replayed, and the link and answers of a run made from the answers it
// took.
const EXACT_ANSWERS = "0 1\n0.1\n1\n";
const EXACT_LINES = ["Метод Эйлера: погрешность 2.35E-01, порядок ≈ 0.95",
  "Модифицированный метод Эйлера: погрешность 4.33E-03, порядок ≈ 2.07",
  "Метод Рунге-Кутта: погрешность 4.67E-07, порядок ≈ 3.90"];

async function statusIs(page, text) {
  await page.waitForFunction((wanted) => document.getElementById("status").textContent === wanted, text,
    { timeout: WAIT_MS }).catch(async () => fail(`the status line is "${await page.textContent("#status")}", not "${text}"`));
}

// The file chosen with "Открыть сохранённый файл", as a person chooses it
// (the page reads it before its run starts: the last run's exit code is
// taken away first, so that the next one found is this run's).
async function openSaved(page, size, file) {
  await page.evaluate(() => delete document.body.dataset.exitCode);
  const [chooser] = await Promise.all([page.waitForEvent("filechooser", { timeout: WAIT_MS }), press(page, size, "#open-file")]);
  await chooser.setFiles(file);
}

// The native file with a byte of its record's values changed.
function damaged(file) {
  const bytes = fs.readFileSync(file);
  const at = bytes.indexOf("#? ") + 4;
  bytes[at] ^= 1;
  const copy = path.join(path.dirname(file), `damaged-${path.basename(file)}`);
  fs.writeFileSync(copy, bytes);
  return copy;
}

const pageCases = ["phone", "desktop"].flatMap((size) => {
  const ratio = size === "phone" ? 3 : 1;
  return [
    // The exact solution ticked: ivpsolve's chart and its files are those
    // of --exact, the errors and orders on the terminal, the help says what
    // it shows; the run's link carries it and replays it; unticked, the run
    // starts again with the same answers, without it.
    { name: `exact_${size}`, size, ratio, async run({ page, base, newPage }) {
      const native = nativeFiles("ivpsolve", EXACT_ANSWERS, ["--exact"]);
      for (const line of EXACT_LINES) if (!native.output.includes(line)) fail(`native --exact lacks "${line}"`);
      await open(page, base, "");
      await press(page, size, "#help summary");
      const help = await accessibleNode(page, "#exact");
      expectEqual("the choice's name", [help.role, help.name], ["checkbox", "точное решение и погрешность"]);
      if (!/bvpsolve и ivpsolve.*точное решение.*погрешность каждого метода.*порядок.*CSV и XLSX/.test(help.description)) {
        fail(`the choice's help: ${help.description}`);
      }
      await press(page, size, "#exact");
      await press(page, size, '#programs button[data-program="ivpsolve"]');
      await waitForWords(page, "Введите интервал [a,b]");
      await expectAccessible(page, "with the exact solution chosen and the help open");
      await typeLines(page, inputLines(EXACT_ANSWERS));
      await expectChart(page, native.png, "the chart with the exact solution");
      for (const line of EXACT_LINES) await waitForWords(page, line);
      for (const format of FORMATS) await expectSaved(page, size, format, native[format], "with --exact");
      await expectAccessible(page, "with the exact solution's chart");
      await page.click("#share");
      const link = await page.inputValue("#share-link");
      expectEqual("the link's exact", new URL(link).searchParams.get("exact"), "1");
      const replayed = await newPage(size, ratio);
      await replayed.goto(link);
      await prepare(replayed);
      await expectChart(replayed, native.png, "the chart of the link");
      expectEqual("the choice on the link's page", await replayed.isChecked("#exact"), true);
      await replayed.close();
      await press(page, size, "#exact");
      await expectChart(page, nativeFiles("ivpsolve", EXACT_ANSWERS).png, "the chart without the exact solution");
      await statusIs(page, "Программа ivpsolve: ввод из ответов прошлого запуска.");
      await page.keyboard.press("Enter");
      await expectExit(page, 0);
    } },

    // A saved file opened: the program its record names replays it as if
    // piped (nothing echoed), to the same chart and files, its --exact
    // taken, the status line saying so; a damaged file and a file with no
    // record are refused by the program on the terminal, exit code 2.
    { name: `saved_file_${size}`, size, ratio, async run({ page, base }) {
      const text = exampleText("ivpsolve-tenth-step");
      const native = nativeFiles("ivpsolve", text, ["--exact"]);
      await open(page, base, "");
      const replayed = size === "phone" ? ["xlsx"] : ["png", "svg", "pdf", "xlsx", "html"];
      const [first] = replayed;
      for (const format of replayed) {
        const file = path.join(native.folder, `chart.${format}`);
        await openSaved(page, size, file);
        await expectChart(page, native.png, `the chart of the ${format} replayed`);
        await statusIs(page, "Программа ivpsolve: ввод из сохранённого файла «chart." + format + "».");
        if ((await screenText(page)).includes(inputLines(text)[0])) fail(`the ${format}'s values were echoed`);
        expectEqual(`the choice after the ${format}`, await page.isChecked("#exact"), true);
        // Every file once, then the format's own (a page saves 10 files at most).
        for (const saved of format === first ? FORMATS : [format]) {
          await expectSaved(page, size, saved, native[saved], `of the ${format} replayed`);
        }
        await page.keyboard.press("Enter");
        await expectExit(page, 0);
      }
      await expectAccessible(page, "after a saved file's run");
      await openSaved(page, size, damaged(path.join(native.folder, "chart.png")));
      await expectExit(page, 2);
      await waitForWords(page, "ivpsolve: повторить прогон из файла «/dev/stdin» нельзя: файл PNG испорчен");
      await page.click('#programs button[data-program="curvefit"]');
      await waitForScreen(page, "n=");
      await openSaved(page, size, path.join(site, "icon-192.png"));
      await expectExit(page, 2);
      await waitForWords(page, "curvefit: повторить прогон из файла «/dev/stdin» нельзя: в файле нет записи прогона");
      await statusIs(page, "Программа curvefit завершилась с кодом 2.");
      await expectAccessible(page, "after a file refused");
    } },

    // A typo at the keyboard, asked for again: the link to the run and the
    // answers offered again are the answers taken, so the link replays to
    // the chart without stopping at the typo.
    { name: `honest_link_${size}`, size, ratio, async run({ page, base, newPage }) {
      const native = nativeFiles("curvefit", "3\n1 2 3\n2 4 6\n");
      await open(page, base, "program=curvefit");
      await typeLines(page, ["3", "1 2,5 9"]);
      await waitForWords(page, "введите заново, начиная с X[2]");
      await typeLines(page, ["2", "3", "2 4 6"]);
      await expectChart(page, native.png);
      await press(page, size, "#share");
      const link = await page.inputValue("#share-link");
      expectEqual("the link's input", new URL(link).searchParams.get("input"), "3\n1 2 3\n2 4 6\n");
      await press(page, size, "#close-chart");
      await expectExit(page, 0);
      expectEqual("the answers offered", await page.inputValue("#answers"), "3\n1 2 3\n2 4 6\n");
      const replayed = await newPage(size, ratio);
      await replayed.goto(link);
      await prepare(replayed);
      await expectChart(replayed, native.png, "the chart of the link");
      expectEqual("the status line of the link", await replayed.textContent("#status"), "Программа curvefit: ввод из ссылки.");
      await replayed.keyboard.press("Enter");
      await expectExit(replayed, 0);
    } },
  ];
});
cases.push(...pageCases);

// The layout case at the size: a typed dialogue of bvpsolve, the page's
// parts measured and axe-core run at each stage, the chart full screen,
// closed by its button, and the run again with its answers, one changed.
async function layout({ page, base }, size) {
  const text = exampleText("bvpsolve-square");
  const native = nativeFiles("bvpsolve", text);
  await open(page, base, "");
  let g = await geometry(page);
  expectNoSideScrolling("the start page", g);
  await expectAccessible(page, "on the start page");

  await press(page, size, '#programs button[data-program="bvpsolve"]');
  const prompt = "Введите коэффициенты уравнения: P,G,F";
  await waitForWords(page, prompt);
  g = await geometry(page);
  expectNoSideScrolling("the dialogue", g);
  expectInView("the prompt's row", g.firstRow, g);
  expectTerminalFits(g);
  expectColumns(g);
  await expectPromptWhole(page, prompt);
  expectEqual("the status line", await page.textContent("#status"), "Программа bvpsolve: ввод с клавиатуры.");
  const input = await accessibleNode(page, "#terminal textarea");
  expectEqual("the terminal input's name", input.name, "Ввод для программы");
  const [first, ...rest] = inputLines(text);
  await typeLines(page, [first]);
  await waitForWords(page, "Введите коэффициенты 1-го краевого условия:");
  await waitToHear(page, "Введите коэффициенты");
  await waitToHear(page, first);
  await expectAccessible(page, "during the dialogue");

  await typeLines(page, rest);
  await expectChart(page, native.png);
  g = await geometry(page);
  expectNoSideScrolling("with the chart open", g);
  expectInView("the chart", g.chart, g);
  expectChartSize(g, LAYOUTS[size].chart);
  if (size === "desktop" && (g.chart.left < g.terminal.right || g.chart.top > g.terminal.bottom)) {
    fail("the chart is not beside the dialogue");
  }
  if (size !== "desktop" && g.chart.bottom > g.terminal.top) fail("the dialogue is not below the chart");
  if (!(await screenText(page)).includes(first)) fail("the dialogue is gone from the terminal");
  await expectAccessible(page, "with the chart open");
  await fullScreen(page, size, native.png);
  if (size === "phone") {
    await page.screenshot({ path: path.join(work, "web-edition-phone.png") });
    // Narrower phones: the chart scaled down to the width, still whole, and
    // 40 columns down to 320 px, the font smaller (never below 10 px);
    // narrower still, the font of 320 px and fewer columns.
    const fonts = {};
    for (const width of [360, 320, 300]) {
      await resize(page, { width, height: 740 });
      // The terminal in view: off the screen it lays itself out anew only
      // once it is seen again.
      await page.locator("#terminal").scrollIntoViewIfNeeded();
      await resize(page, { width, height: 740 });
      g = await geometry(page);
      expectNoSideScrolling(`at ${width} pixels`, g);
      expectTerminalFits(g);
      expectChartSize(g, width - 16);
      fonts[width] = g.font;
      if (width >= 320) expectColumns(g);
      if (g.font < 10 || g.font > 16) fail(`the terminal's font is ${g.font} px at ${width} pixels`);
    }
    if (!(fonts[320] < fonts[360]) || fonts[300] !== fonts[320]) fail(`the terminal's fonts by width: ${JSON.stringify(fonts)}`);
  } else if (size === "desktop") {
    // A larger screen: the chart twice as large, the terminal narrower.
    await resize(page, { width: 1920, height: 1200 });
    g = await geometry(page);
    expectNoSideScrolling("at 1920 pixels", g);
    expectTerminalFits(g);
    expectChartSize(g, 1280);
  }
  await expectChart(page, native.png);

  const close = await accessibleNode(page, "#close-chart");
  expectEqual("the close button", [close.role, close.name], ["button", "Закрыть график"]);
  await press(page, size, "#close-chart");
  await expectExit(page, 0);
  await expectAccessible(page, "after the end");

  // Again with the same answers but the step: the chart of those answers.
  expectEqual("the answers offered", await page.inputValue("#answers"), `${inputLines(text).join("\n")}\n`);
  const changed = text.replace("0.25", "0.5");
  await page.fill("#answers", changed);
  await press(page, size, "#again-same");
  await expectChart(page, nativeFiles("bvpsolve", changed).png, "the chart of the changed answers");
  expectEqual("the status line of the rerun", await page.textContent("#status"),
    "Программа bvpsolve: ввод из ответов прошлого запуска.");
  await press(page, size, "#close-chart");
  await expectExit(page, 0);
}

// The sites the tests serve: the pages may ask these for anything.
const sites = new Set();

function siteBase(server) {
  const base = `http://127.0.0.1:${server.address().port}`;
  sites.add(base);
  return base;
}

function fromSite(url) {
  return url.startsWith("blob:") || url.startsWith("data:") || [...sites].some((base) => url.startsWith(`${base}/`));
}

// Runs the case in contexts of its own, each page watched for errors, failed
// requests and requests outside the sites served.
async function runCase(browser, base, testCase) {
  const contexts = [];
  const problems = [];
  const newContext = async (size, ratio) => {
    const context = await browser.newContext({
      viewport: SIZES[size], deviceScaleFactor: ratio, acceptDownloads: true,
      hasTouch: TOUCH.has(size), isMobile: TOUCH.has(size),
      permissions: ["clipboard-read", "clipboard-write"],
    });
    contexts.push(context);
    context.on("page", watch);
    return context;
  };
  const watch = (page) => {
    page.on("pageerror", (error) => {
      if (!testCase.pageErrors || !testCase.pageErrors.test(error.message)) problems.push(`error on the page: ${error.message}`);
    });
    page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
    page.on("response", (response) => {
      if (response.status() >= 400) problems.push(`${response.status()} for ${response.url()}`);
    });
    page.on("request", (request) => {
      if (!fromSite(request.url())) problems.push(`a request outside the site: ${request.url()}`);
    });
  };
  try {
    const context = await newContext(testCase.size, testCase.ratio || 1);
    const page = await context.newPage();
    const newPage = async (size, ratio) => (await newContext(size, ratio)).newPage();
    await testCase.run({ page, base, context, newPage });
    if (problems.length > 0) fail(problems.join("; "));
  } finally {
    for (const context of contexts) await context.close();
  }
}

async function main() {
  if (!fs.existsSync(CHROMIUM)) skip(`no ${CHROMIUM}`);
  if (!fs.existsSync(path.join(site, "index.html"))) skip(`no site in ${site} (make web)`);
  const chromium = playwrightChromium();
  if (!chromium) skip("no playwright-core in web/node_modules (cd web && npm ci)");
  AXE = readAxe();
  if (!AXE) skip("no axe-core in web/node_modules (cd web && npm ci)");
  fs.mkdirSync(work, { recursive: true });
  for (const name of chosen) if (!cases.some((c) => c.name === name)) fail(`no case ${name}`);
  const toRun = chosen.length === 0 ? cases : cases.filter((c) => chosen.includes(c.name));
  const server = await serve(site);
  const browser = await launchBrowser(chromium);
  const base = siteBase(server);
  let passed = 0;
  let failed = 0;
  try {
    // The long cases first, so that the last to finish are short ones.
    const queue = [...toRun.filter((c) => c.long), ...toRun.filter((c) => !c.long)];
    const worker = async () => {
      for (let testCase = queue.shift(); testCase; testCase = queue.shift()) {
        const started = Date.now();
        try {
          await runCase(browser, base, testCase);
          ++passed;
          console.log(`${testCase.name}: passed (${((Date.now() - started) / 1000).toFixed(1)} s)`);
        } catch (error) {
          ++failed;
          console.log(`${testCase.name}: FAILED: ${error.message}`);
        }
      }
    };
    await Promise.all(Array.from({ length: CASES_AT_ONCE }, worker));
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`browser tests: ${error.message}`);
  process.exit(1);
});
