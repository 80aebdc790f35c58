// The web edition in a real browser: Debian's Chromium, headless, driven by
// playwright-core, on the site of make web served from a local port. Each
// case runs in a fresh context (its own profile) of one browser, at a phone's
// size (390 x 844) or a desktop's (1400 x 1000); it types as a person does
// (or feeds an example), waits for the chart and compares it with the native
// program's --save output pixel for pixel. Every case also fails on an
// error on the page, a request that failed and a request outside the site.
//
// Usage: node browser_test.mjs SITE BIN EXAMPLES WORK [CASE...]
//   SITE      build-web/site
//   BIN       the native build's bin/ (the reference runs)
//   EXAMPLES  examples/
//   WORK      a folder for the reference files and the page's screenshots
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

const [site, bin, examples, work, ...chosen] = process.argv.slice(2);
const WAIT_MS = 30000; // only against a hang
const CASES_AT_ONCE = 4;
const SIZES = {
  phone: { width: 390, height: 844 },
  desktop: { width: 1400, height: 1000 },
};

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

// The native program's run on the input, which ends well: its PNG, SVG and
// CSV files and its report.
function nativeFiles(program, input) {
  const folder = fs.mkdtempSync(path.join(work, `${program}-`));
  const png = path.join(folder, "chart.png");
  const svg = path.join(folder, "chart.svg");
  const csv = path.join(folder, "table.csv");
  const html = path.join(folder, "report.html");
  const run = spawnSync(path.join(bin, program), ["--save", png, "--save", svg, "--save", csv, "--save", html],
    { input });
  if (run.status !== 0) fail(`native ${program} ended with ${run.status}`);
  return { png: fs.readFileSync(png), svg: fs.readFileSync(svg), csv: fs.readFileSync(csv),
    html: fs.readFileSync(html) };
}

// A report's bytes with the date and time of the run masked.
function withoutDate(report) {
  return report.toString("utf8").replace(/\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d/g, "DATE");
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

// Waits until the screen shows the text (shown true) or no longer shows it.
async function waitForScreen(page, text, shown = true) {
  await page.waitForFunction(([wanted, present]) => window.screenOfPage().includes(wanted) === present,
    [text, shown], { timeout: WAIT_MS });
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
async function differingPixels(page, png) {
  await page.waitForSelector("#chart", { state: "visible", timeout: WAIT_MS });
  const expected = decodeIndexedPng(png);
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById("chart");
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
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

async function expectChart(page, png, what = "the chart") {
  const differing = await differingPixels(page, png);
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

// The page's terminal, from the page's module, and screenOfPage put into the
// page.
async function prepare(page) {
  await page.evaluate(async () => {
    window.pageTerminal = (await import("./app.js")).terminal;
  });
  await page.evaluate(`window.screenOfPage = ${screenOfPage.toString()}`);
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

// Waits until the asynchronous check in the page holds.
async function waitInPage(page, check, what) {
  for (const started = Date.now(); Date.now() - started < WAIT_MS; await page.waitForTimeout(50)) {
    if (await page.evaluate(check)) return;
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
  if (frame < 0) fail("the terminal's screen is wider than its box");
}

// The chart's CSS size is the largest whole multiple of 640 x 480 in the
// room (or the width there is, below 640), its backing store that times
// the device pixel ratio.
function expectChartSize(g, width) {
  const height = (width * 480) / 640;
  if (Math.abs(g.chart.width - width) > 0.01 || Math.abs(g.chart.height - height) > 0.01) {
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
  ...[["curvefit", "curvefit-power"], ["bvpsolve", "bvpsolve-oscillation"], ["ivpsolve", "ivpsolve-quarter-step"],
    ["tableplot", "tableplot-squares"], ["funcplot", "funcplot-cos"]].map(([program, example]) => ({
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
  } },

  // The four save buttons give the bytes --save writes (the report but for
  // its date and time), and give the focus back to the chart, so that a key
  // still closes it; once it is closed they still save it.
  { name: "files", size: "desktop", async run({ page, base }) {
    const text = exampleText("bvpsolve-square");
    const native = nativeFiles("bvpsolve", text);
    await open(page, base, "program=bvpsolve");
    await typeLines(page, inputLines(text));
    await page.waitForSelector("#chart", { state: "visible", timeout: WAIT_MS });
    const saveAll = async (when, focused) => {
      for (const [button, expected] of [["#save-png", native.png], ["#save-svg", native.svg],
        ["#save-csv", native.csv], ["#save-html", native.html]]) {
        const [download] = await Promise.all([page.waitForEvent("download", { timeout: WAIT_MS }),
          page.click(button)]);
        const saved = fs.readFileSync(await download.path());
        const same = button === "#save-html" ? withoutDate(saved) === withoutDate(expected) : saved.equals(expected);
        if (!same) fail(`${button} ${when} saved ${saved.length} bytes unlike --save's ${expected.length}`);
        if (focused) expectEqual(`the focus after ${button}`, await page.evaluate(() => document.activeElement.id), focused);
      }
    };
    await saveAll("with the chart open", "chart");
    await page.keyboard.press("x");
    await expectExit(page, 0);
    expectEqual("the chart's note", await page.textContent("#chart-note"), "График закрыт; его можно сохранить.");
    await saveAll("after the chart closed", null);
  } },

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
    for (const id of ["share", "chart", "save-png"]) {
      await page.keyboard.press("Tab");
      expectEqual("the focus after Tab", await focused(), id);
    }
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: WAIT_MS }),
      page.keyboard.press("Enter")]);
    if (!fs.readFileSync(await download.path()).equals(native.png)) fail("the PNG saved by Enter differs");
    expectEqual("the focus after saving", await focused(), "chart");
    await page.keyboard.press("x");
    await expectExit(page, 0);
    expectEqual("the focus after the end", await focused(), "again");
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
    const expected = ["curvefit", "bvpsolve", "ivpsolve", "tableplot", "funcplot"]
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

  // The page's layout at each size, by the places of its parts, and what
  // axe-core finds on the start page, during a dialogue, with the chart open
  // and after the end; the screen reader's view of the dialogue.
  { name: "layout_phone", size: "phone", ratio: 2, long: true, run: (t) => layout(t, "phone") },
  { name: "layout_desktop", size: "desktop", long: true, run: (t) => layout(t, "desktop") },

  // A first visit (by a link to a program) keeps the site: with the network
  // off and the server gone, a reload shows the page, a whole dialogue of
  // another program runs to its chart, and every program starts.
  { name: "offline", size: "desktop", long: true, async run({ page, context }) {
    const server = await serve(site);
    const base = siteBase(server);
    try {
      // A link's program asks its first question before the site is fetched.
      await open(page, base, "program=curvefit");
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WAIT_MS });
    } finally {
      server.closeAllConnections();
      server.close();
    }
    await context.setOffline(true);
    const response = await page.reload();
    if (!response.fromServiceWorker()) fail("the page did not come from the service worker");
    await prepare(page);
    const text = exampleText("bvpsolve-square");
    const native = nativeFiles("bvpsolve", text);
    await page.click('#programs button[data-program="bvpsolve"]');
    await typeDialogue(page, text);
    await expectChart(page, native.png);
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
    // The site's own address (its folder) stands for the page too.
    for (const [program, address] of [["curvefit", "/"], ["ivpsolve", "/index.html"], ["tableplot", "/index.html"],
      ["funcplot", "/index.html"]]) {
      await page.goto(`${base}${address}?program=${program}`);
      await prepare(page);
      await page.waitForFunction(() => window.screenOfPage().includes("Введите"), null, { timeout: WAIT_MS });
    }
  } },

  // A new build of the site replaces the one kept: fetched in the
  // background of a visit, it takes over once no page of the old build is
  // open, and the next page is the new build's.
  { name: "update", size: "desktop", long: true, async run({ page, context }) {
    const copy = fs.mkdtempSync(path.join(work, "site-"));
    fs.cpSync(site, copy, { recursive: true });
    const server = await serve(copy);
    const base = siteBase(server);
    try {
      await open(page, base, "");
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WAIT_MS });
      const title = await page.title();
      for (const [name, from, to] of [["index.html", `<title>${title}</title>`, "<title>the next build</title>"],
        ["service_worker.js", /const VERSION = "[^"]*"/, 'const VERSION = "next"']]) {
        const file = path.join(copy, name);
        fs.writeFileSync(file, fs.readFileSync(file, "utf8").replace(from, to));
      }
      await page.reload();
      expectEqual("the page while the next build is fetched", await page.title(), title);
      await waitInPage(page, async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
        "next build's service worker waiting");
      await page.close();
      const next = await context.newPage();
      await open(next, base, "program=bvpsolve");
      expectEqual("the page once the old one is closed", await next.title(), "the next build");
      await waitForScreen(next, "Введите коэффициенты уравнения");
    } finally {
      server.closeAllConnections();
      server.close();
    }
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

  // A link to the run holds the keys typed in its dialogue, corrections
  // included (a cursor key, which changes nothing, left out, and the key that
  // closed the chart too); opened at device pixel ratios 1 and 3 it shows the
  // same dialogue and a chart equal to the native PNG of the same input, and
  // gives the same link.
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
      ["ivpsolve", "0 2\x7f1\n0.25\n7\x1b0\n"]);
    for (const [size, ratio] of [["desktop", 1], ["phone", 3]]) {
      const replayed = await newPage(size, ratio);
      await replayed.goto(link);
      await prepare(replayed);
      await expectChart(replayed, native.png, `the chart replayed at ${ratio}`);
      expectEqual(`the dialogue replayed at ${ratio}`, await screenText(replayed), screen);
      await replayed.click("#share");
      expectEqual(`the link of the run replayed at ${ratio}`, await replayed.inputValue("#share-link"), link);
      await replayed.keyboard.press("Enter");
      await expectExit(replayed, 0);
    }
  } },
];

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

// The layout case at the size: a typed dialogue of bvpsolve (its first
// question wraps on a phone), the page's parts measured and axe-core run at
// each stage.
async function layout({ page, base }, size) {
  const text = exampleText("bvpsolve-square");
  const native = nativeFiles("bvpsolve", text);
  await open(page, base, "");
  let g = await geometry(page);
  expectNoSideScrolling("the start page", g);
  await expectAccessible(page, "on the start page");

  await page.click('#programs button[data-program="bvpsolve"]');
  await waitForWords(page, "Введите коэффициенты уравнения: P,G,F");
  g = await geometry(page);
  expectNoSideScrolling("the dialogue", g);
  expectInView("the prompt's row", g.firstRow, g);
  expectTerminalFits(g);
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
  if (size === "phone") {
    expectChartSize(g, SIZES.phone.width - 32);
  } else {
    expectChartSize(g, 640);
    if (g.chart.left < g.terminal.right || g.chart.top > g.terminal.bottom) fail("the chart is not beside the dialogue");
  }
  await expectAccessible(page, "with the chart open");
  if (size === "phone") {
    await page.screenshot({ path: path.join(work, "web-edition-phone.png") });
    // The narrowest width served: the chart scaled down to it, still whole.
    await resize(page, { width: 360, height: 740 });
    g = await geometry(page);
    expectNoSideScrolling("at 360 pixels", g);
    expectTerminalFits(g);
    expectChartSize(g, 360 - 32);
  } else {
    // A larger screen: the chart twice as large, the terminal narrower.
    await resize(page, { width: 1920, height: 1200 });
    g = await geometry(page);
    expectNoSideScrolling("at 1920 pixels", g);
    expectTerminalFits(g);
    expectChartSize(g, 1280);
  }
  await expectChart(page, native.png);

  await page.keyboard.press("Enter");
  await expectExit(page, 0);
  await expectAccessible(page, "after the end");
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
      permissions: ["clipboard-read", "clipboard-write"],
    });
    contexts.push(context);
    context.on("page", watch);
    return context;
  };
  const watch = (page) => {
    page.on("pageerror", (error) => problems.push(`error on the page: ${error.message}`));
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
