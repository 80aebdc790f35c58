// The web edition in a real browser: Debian's Chromium, headless, driven by
// playwright-core, on the site of make web served from a local port. Each
// case types as a person does (or feeds an example), waits for the chart and
// compares it with the native program's --save output pixel for pixel.
//
// Usage: node browser_test.mjs SITE BIN EXAMPLES WORK CASE
//   SITE      build-web/site
//   BIN       the native build's bin/ (the reference runs)
//   EXAMPLES  examples/
//   WORK      a folder for the reference files and the page's screenshot
//   CASE      dialogue:PROGRAM:EXAMPLE, editing, break, error, files, keyboard,
//             example
// Exit code 0 when the case passes, 1 when it fails, 77 when there is no
// browser or no site to test.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { CHROMIUM, launchBrowser, playwrightChromium, serve } from "./browser.mjs";
import { decodeIndexedPng } from "./png.mjs";

const [site, bin, examples, work, testCase] = process.argv.slice(2);
const WAIT_MS = 30000; // only against a hang

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}

function fail(message) {
  throw new Error(message);
}

// The native program's run on the example: its PNG, SVG and CSV files.
function nativeFiles(program, input, status = 0) {
  const folder = fs.mkdtempSync(path.join(work, `${program}-`));
  const png = path.join(folder, "chart.png");
  const svg = path.join(folder, "chart.svg");
  const csv = path.join(folder, "table.csv");
  const run = spawnSync(path.join(bin, program), ["--save", png, "--save", svg, "--save", csv], { input });
  if (run.status !== status) fail(`native ${program} ended with ${run.status}, not ${status}`);
  return { png: fs.readFileSync(png), svg: fs.readFileSync(svg), csv: fs.readFileSync(csv) };
}

function exampleText(name) {
  return fs.readFileSync(path.join(examples, `${name}.txt`), "utf8");
}

// The rows of the page's terminal, trailing blanks removed.
async function screenText(page) {
  return page.evaluate(() => window.screenOfPage());
}

// Put into the page by open(): the terminal's rows, trailing blanks removed.
function screenOfPage() {
  return Array.from(document.querySelectorAll("#terminal .xterm-rows > div"), (row) => row.textContent.trimEnd())
    .join("\n").trimEnd();
}

// Waits until the screen shows the text (shown true) or no longer shows it.
async function waitForScreen(page, text, shown = true) {
  await page.waitForFunction(([wanted, present]) => window.screenOfPage().includes(wanted) === present,
    [text, shown], { timeout: WAIT_MS });
}

async function waitForExit(page) {
  await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, null, { timeout: WAIT_MS });
  return page.evaluate(() => document.body.dataset.exitCode);
}

// The canvas against the native PNG: the number of pixels whose colour
// differs.
async function differingPixels(page, png) {
  await page.waitForSelector("#chart", { state: "visible", timeout: WAIT_MS });
  const expected = decodeIndexedPng(png);
  const shown = Buffer.from(await page.evaluate(() => {
    const canvas = document.getElementById("chart");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(text);
  }), "base64");
  if (shown.length !== expected.width * expected.height * 4) fail(`canvas of ${shown.length / 4} pixels`);
  let differing = 0;
  for (let i = 0; i < expected.width * expected.height; ++i) {
    if (shown[4 * i] !== expected.rgb[3 * i] || shown[4 * i + 1] !== expected.rgb[3 * i + 1] ||
        shown[4 * i + 2] !== expected.rgb[3 * i + 2] || shown[4 * i + 3] !== 255) {
      ++differing;
    }
  }
  return differing;
}

async function expectChart(page, png) {
  const differing = await differingPixels(page, png);
  if (differing !== 0) fail(`${differing} pixels of the chart differ from the native PNG`);
}

async function expectExit(page, code) {
  const exitCode = await waitForExit(page);
  if (exitCode !== String(code)) fail(`exit code ${exitCode}, expected ${code}`);
}

// Types the lines as keys, each ended by Enter.
async function typeLines(page, lines) {
  for (const line of lines) {
    await page.keyboard.type(line);
    await page.keyboard.press("Enter");
  }
}

function inputLines(text) {
  return text.split("\n").filter((line) => line.trim() !== "");
}

async function open(page, base, query) {
  await page.goto(`${base}/index.html?${query}`);
  await page.evaluate(`window.screenOfPage = ${screenOfPage.toString()}`);
  await page.waitForFunction(() => document.querySelector("#terminal .xterm-rows") !== null, null,
    { timeout: WAIT_MS });
}

const cases = {
  // The example's dialogue typed line by line, each echoed as the program
  // reads it (the last may be cleared at once by a chart that clears the
  // screen): the chart, a key, exit code 0.
  async dialogue(page, base, program, example) {
    const text = exampleText(example);
    const native = nativeFiles(program, text);
    await open(page, base, `program=${program}`);
    const lines = inputLines(text);
    for (const [index, line] of lines.entries()) {
      await typeLines(page, [line]);
      if (index + 1 < lines.length) await waitForScreen(page, line.trim());
    }
    await expectChart(page, native.png);
    await page.keyboard.press("Space");
    await expectExit(page, 0);
  },

  // Backspace takes back one character, Esc the whole line: the dialogue
  // ends as if only the corrected lines had been typed.
  async editing(page, base) {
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
  },

  // Ctrl+C in the dialogue: "^C" and exit code 255.
  async break(page, base) {
    await open(page, base, "program=tableplot");
    await page.keyboard.type("5");
    await page.keyboard.press("Control+C");
    await expectExit(page, 255);
    const screen = await screenText(page);
    if (!/5\^C$/.test(screen)) fail(`the screen does not end in "5^C":\n${screen}`);
  },

  // A run-time error while the chart is open (an empty interval and a value
  // beyond the range start: the column step divides 0 by 0): its line and the
  // line that explains it on the screen, its exit code, and the partial chart
  // kept as the native program saves it.
  async error(page, base) {
    const lines = ["1 1", "0.5", "2000000"];
    const native = nativeFiles("ivpsolve", `${lines.join("\n")}\n`, 207);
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
  },

  // The three save buttons give the bytes --save writes.
  async files(page, base) {
    const text = exampleText("bvpsolve-square");
    const native = nativeFiles("bvpsolve", text);
    await open(page, base, "program=bvpsolve");
    await typeLines(page, inputLines(text));
    await page.waitForSelector("#chart", { state: "visible", timeout: WAIT_MS });
    for (const [button, expected] of [["#save-png", native.png], ["#save-svg", native.svg],
      ["#save-csv", native.csv]]) {
      const [download] = await Promise.all([page.waitForEvent("download", { timeout: WAIT_MS }),
        page.click(button)]);
      const saved = fs.readFileSync(await download.path());
      if (!saved.equals(expected)) fail(`${button} saved ${saved.length} bytes unlike --save's ${expected.length}`);
    }
    await page.focus("#chart");
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  },

  // The keyboard alone: the first program chosen with Enter, its dialogue
  // typed, Tab to the chart and on to the PNG button, Enter saves, Shift+Tab
  // back to the chart, a key closes it, and Enter on the button that offers
  // the run again starts the program anew.
  async keyboard(page, base) {
    const text = exampleText("curvefit-line");
    const native = nativeFiles("curvefit", text);
    await page.goto(`${base}/index.html`);
    await page.evaluate(`window.screenOfPage = ${screenOfPage.toString()}`);
    await page.keyboard.press("Enter");
    await waitForScreen(page, "n=");
    await typeLines(page, inputLines(text));
    await expectChart(page, native.png);
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: WAIT_MS }),
      page.keyboard.press("Enter")]);
    if (!fs.readFileSync(await download.path()).equals(native.png)) fail("the PNG saved by Enter differs");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("x");
    await expectExit(page, 0);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.body.dataset.exitCode === undefined, null, { timeout: WAIT_MS });
    await waitForScreen(page, "n=");
  },

  // ?example= feeds the example as piped input (nothing echoed); the chart
  // waits for a key typed on the page. The screenshot for the README.
  async example(page, base) {
    const text = exampleText("ivpsolve-tenth-step");
    const native = nativeFiles("ivpsolve", text);
    await open(page, base, "program=ivpsolve&example=ivpsolve-tenth-step");
    await expectChart(page, native.png);
    const screen = await screenText(page);
    if (screen.includes(inputLines(text)[0])) fail(`the piped input was echoed:\n${screen}`);
    await page.screenshot({ path: path.join(work, "web-edition.png"), fullPage: true });
    await page.keyboard.press("Enter");
    await expectExit(page, 0);
  },
};

async function main() {
  if (!fs.existsSync(CHROMIUM)) skip(`no ${CHROMIUM}`);
  if (!fs.existsSync(path.join(site, "index.html"))) skip(`no site in ${site} (make web)`);
  const chromium = playwrightChromium();
  if (!chromium) skip("no playwright-core in web/node_modules (cd web && npm ci)");
  fs.mkdirSync(work, { recursive: true });
  const [name, ...parameters] = testCase.split(":");
  if (!cases[name]) fail(`no case ${name}`);
  const server = await serve(site);
  const browser = await launchBrowser(chromium);
  const errors = [];
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    page.on("pageerror", (error) => errors.push(error.message));
    const base = `http://127.0.0.1:${server.address().port}`;
    await cases[name](page, base, ...parameters);
    if (errors.length > 0) fail(`errors on the page: ${errors.join("; ")}`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${testCase}: passed`);
}

main().catch((error) => {
  console.error(`${testCase}: ${error.message}`);
  process.exit(1);
});
