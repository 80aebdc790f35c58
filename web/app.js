// The page of the web edition: the picker of the five programs, the terminal
// (xterm.js) each program's dialogue runs in, and the chart's canvas. Each
// run is a fresh instance of the program's WebAssembly module: its standard
// output goes to the terminal, and it reaches the page through
// Module.practicum (lib/terminal/terminal_web.cpp and
// lib/display/page_driver_web.cpp) for the typed keys, one byte at a time, the
// terminal's width, the keys typed ahead of a refused value dropped, and the
// chart with its PNG and SVG files, the CSV of its table, the report of the
// run and its text alternative.
//
// Links: ?program=NAME starts a program; &example=NAME feeds it that example
// as piped input; &input=TEXT (URL-encoded, a line end for each Enter) types
// TEXT as keys, so the dialogue shows it as typed. When a program ends,
// document.body.dataset.exitCode holds its exit code, and the module exports
// the terminal, for scripts that drive the page and read its screen.
import { Terminal } from "./xterm.js";

const PROGRAMS = [
  { name: "curvefit", line: "Подбирает эмпирическую формулу к таблице точек" },
  { name: "bvpsolve", line: "Решает краевую задачу для линейного уравнения второго порядка" },
  { name: "ivpsolve", line: "Решает задачу Коши методами Эйлера и Рунге — Кутты" },
  { name: "tableplot", line: "Рисует таблицу точек ломаной линией на сетке" },
  { name: "funcplot", line: "Рисует график функции cos x на сетке" },
];
const EXAMPLES = window.PRACTICUM_EXAMPLES || {};
const SURFACE_WIDTH = 640;
const SURFACE_HEIGHT = 480;
const TERMINAL_ROWS = 25;
// The terminal and the chart side by side from this width on (style.css has
// the same), with at least MIN_DIALOGUE pixels left to the terminal.
const WIDE_LAYOUT = "(min-width: 1100px)";
const MIN_DIALOGUE = 400;
const COLUMN_GAP = 24;
// The chart's heading, note and buttons, kept on the screen with it.
const CHART_CHROME = 150;

// The terminal's questions and echo are read out by screen readers; its
// input is labelled in Russian like the rest of the page. A line end starts
// the next line at its left, as a terminal's output processing does.
Terminal.strings.promptLabel = "Ввод для программы";
Terminal.strings.tooMuchOutput = "Слишком много строк вывода, чтобы прочесть их";
const terminal = new Terminal({
  cols: 80,
  rows: TERMINAL_ROWS,
  convertEol: true,
  cursorBlink: true,
  fontFamily: "monospace",
  fontSize: 16,
  screenReaderMode: true,
});
// Tab moves the focus on (to the chart and its buttons) instead of being a
// key of the dialogue, so the page works with the keyboard alone.
terminal.attachCustomKeyEventHandler((event) => event.key !== "Tab");
const page = document.getElementById("page");
const terminalBox = document.getElementById("terminal");
const runArea = document.getElementById("run");
const chartArea = document.getElementById("chart-area");
const chartNote = document.getElementById("chart-note");
const canvas = document.getElementById("chart");
const status = document.getElementById("status");
const again = document.getElementById("again");
const share = document.getElementById("share");
const shareLine = document.getElementById("share-line");
const shareLink = document.getElementById("share-link");
const inputChoice = document.getElementById("input");
// The programs' module factory (program.js, one script for all five).
let factory = null;
// Resolved once a program's output is first on the screen.
let shownFirst;
const firstShown = new Promise((resolve) => { shownFirst = resolve; });
// The program running now: its name, its input (example or keys to type),
// the keys typed, its chart and files.
let run = null;

// The keys typed on the page, as UTF-8 bytes, for the running program.
function keyBytes(text) {
  return new TextEncoder().encode(text);
}

// One key typed on the page, as its bytes. The keys of the dialogue (before
// the chart waits for its key) are kept for a link to the run.
function deliverKeys(bytes) {
  if (!run || run.ended) return;
  if (!run.chart) run.typed.push(Array.from(bytes));
  for (const byte of bytes) run.keys.push(byte);
  const waiting = run.waiting;
  if (waiting && run.keys.length > 0) {
    run.waiting = null;
    clearTimeout(waiting.timer);
    waiting.resolve(run.keys.shift());
  }
}

terminal.onData((text) => deliverKeys(keyBytes(text)));
// Keys pressed while the chart has the focus reach the program too, as a
// terminal sends them: characters as UTF-8, Enter, Esc, Backspace, Ctrl+C,
// and any other key as a function key's escape sequence. Tab moves the
// focus on, and a modifier alone is no key.
const NO_KEYS = new Set(["Tab", "Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock", "NumLock"]);
const NAMED_KEYS = { Enter: [13], Escape: [27], Backspace: [127] };
canvas.addEventListener("keydown", (event) => {
  if (NO_KEYS.has(event.key)) return;
  const bytes = event.ctrlKey && event.key === "c" ? [3] : NAMED_KEYS[event.key]
    || (event.key.length === 1 ? Array.from(keyBytes(event.key)) : Array.from(keyBytes("\x1b[1~")));
  event.preventDefault();
  deliverKeys(bytes);
});

// The program's standard output, a byte at a time, shown on the terminal
// once the program gives the page back (it waits for a key, or ends).
function terminalOutput(current) {
  let pending = [];
  const show = () => {
    if (run === current && pending.length > 0) terminal.write(new Uint8Array(pending), shownFirst);
    pending = [];
  };
  return {
    put(byte) {
      if (pending.length === 0) queueMicrotask(show);
      pending.push(byte);
    },
    show,
  };
}

// What the program's module sees as Module.practicum.
function pageTerminal(current) {
  return {
    typesKeys: current.example === null,
    columns: () => terminal.cols,
    readByte(timeoutMs) {
      const replayed = replayedByte(current, timeoutMs);
      if (replayed !== null) return Promise.resolve(replayed);
      if (current.keys.length > 0) return Promise.resolve(current.keys.shift());
      return new Promise((resolve) => {
        const waiting = { resolve, timer: null };
        if (timeoutMs >= 0) {
          waiting.timer = setTimeout(() => {
            if (current.waiting === waiting) current.waiting = null;
            resolve(-1);
          }, timeoutMs);
        }
        current.waiting = waiting;
      });
    },
    // A value refused at the keyboard: the keys typed ahead of it go, and so
    // does the rest of a link's keys, whose replay stops there and hands
    // over to the keyboard.
    discardTypedAhead() {
      current.keys.length = 0;
      if (current.replay.length === 0 && current.replayKey.length === 0) return;
      current.replay.length = 0;
      current.replayKey.length = 0;
      if (run === current) {
        status.textContent = `Программа ${current.name}: ссылка остановлена на ошибке ввода, дальше ввод с клавиатуры.`;
      }
    },
    showChart(chart) {
      if (run === current) showChart(current, chart);
    },
    closeChart() {
      if (run === current) chartClosed();
    },
  };
}

// The chart stays on the page, to be saved, once the program is done with
// it.
function chartClosed() {
  chartNote.textContent = "График закрыт; его можно сохранить.";
}

// The next byte of a link's keys, which come before any typed on the page,
// one key at a time: the rest of a key (a read with a time limit) is never
// taken from the next key, so an Esc stays a lone Esc as it was typed.
// null once they are all read.
function replayedByte(current, timeoutMs) {
  if (current.replayKey.length > 0) return current.replayKey.shift();
  if (current.replay.length === 0) return null;
  if (timeoutMs >= 0) return -1;
  current.replayKey = current.replay.shift();
  if (!current.chart) current.typed.push([...current.replayKey]);
  return current.replayKey.shift();
}

// The chart from the program: its picture in RGBA, its files, its text
// alternative. A chart that waits for its key is brought into view and
// takes what is left of a link's keys no further; one shown as a run-time
// error ends the run stays out of the way of the error's line.
function showChart(current, chart) {
  const picture = new Uint32Array(chart.width * chart.height);
  const rgba = new Uint8Array(picture.buffer);
  for (let i = 0; i < chart.pixels.length; ++i) {
    const colour = chart.pixels[i] * 3;
    rgba[4 * i] = chart.palette[colour];
    rgba[4 * i + 1] = chart.palette[colour + 1];
    rgba[4 * i + 2] = chart.palette[colour + 2];
    rgba[4 * i + 3] = 255;
  }
  current.chart = { picture, width: chart.width, height: chart.height, waitsForKey: chart.waitsForKey };
  current.files = {
    png: new Blob([chart.png], { type: "image/png" }),
    svg: new Blob([chart.svg], { type: "image/svg+xml" }),
    csv: chart.csv === null ? null : new Blob([chart.csv], { type: "text/csv" }),
    html: chart.html === null ? null : new Blob([chart.html], { type: "text/html" }),
  };
  document.getElementById("save-csv").hidden = chart.csv === null;
  document.getElementById("save-html").hidden = chart.html === null;
  canvas.setAttribute("aria-label", chart.description);
  chartNote.textContent = chart.waitsForKey ? "Любая клавиша закрывает график."
    : "Программа прервана ошибкой; график остался таким, каким был в тот момент.";
  chartArea.hidden = false;
  fitPage();
  if (chart.waitsForKey) {
    current.replay.length = 0;
    current.replayKey.length = 0;
    bringIntoView(chartArea);
  }
}

// The element brought into view when it is not wholly on the screen.
function bringIntoView(element) {
  const box = element.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight) element.scrollIntoView({ block: "start" });
}

// The chart's CSS size: the largest whole multiple of 640 x 480 that fits
// the room beside (or below) the dialogue and the window's height, at
// least 1; where not even 640 fits the width, the width there is.
function chartSize() {
  const wide = window.matchMedia(WIDE_LAYOUT).matches;
  const width = page.clientWidth - (wide ? COLUMN_GAP + MIN_DIALOGUE : 0);
  if (width < SURFACE_WIDTH) return { width, height: (width * SURFACE_HEIGHT) / SURFACE_WIDTH };
  const height = window.innerHeight - CHART_CHROME;
  const scale = Math.max(1, Math.floor(Math.min(width / SURFACE_WIDTH, height / SURFACE_HEIGHT)));
  return { width: SURFACE_WIDTH * scale, height: SURFACE_HEIGHT * scale };
}

// The chart at its CSS size, its backing store that size times the device
// pixel ratio, each of its pixels the picture's pixel under its centre
// (nearest neighbour): crisp at any density, and at a whole scale every
// picture pixel a whole block.
function drawChart() {
  if (!run || !run.chart) return;
  const size = chartSize();
  const ratio = window.devicePixelRatio || 1;
  canvas.style.width = `${size.width}px`;
  canvas.style.height = `${size.height}px`;
  const width = Math.max(1, Math.round(size.width * ratio));
  const height = Math.max(1, Math.round(size.height * ratio));
  canvas.width = width;
  canvas.height = height;
  const { picture, width: sourceWidth, height: sourceHeight } = run.chart;
  const image = new ImageData(width, height);
  const out = new Uint32Array(image.data.buffer);
  const columns = new Int32Array(width);
  for (let x = 0; x < width; ++x) columns[x] = Math.floor(((x + 0.5) * sourceWidth) / width);
  let previous = -1;
  for (let y = 0; y < height; ++y) {
    const at = y * width;
    const sourceRow = Math.floor(((y + 0.5) * sourceHeight) / height);
    if (sourceRow === previous) {
      out.copyWithin(at, at - width, at);
      continue;
    }
    previous = sourceRow;
    const from = sourceRow * sourceWidth;
    for (let x = 0; x < width; ++x) out[at + x] = picture[from + columns[x]];
  }
  canvas.getContext("2d").putImageData(image, 0, 0);
}

// The terminal as many columns wide as its section has room for, by the
// width of its character cells.
function fitTerminal() {
  const screen = terminalBox.querySelector(".xterm-screen");
  const cell = screen ? screen.getBoundingClientRect().width / terminal.cols : 0;
  if (!(cell > 0)) return;
  const style = getComputedStyle(terminalBox);
  const frame = ["paddingLeft", "paddingRight", "borderLeftWidth", "borderRightWidth"]
    .reduce((sum, side) => sum + parseFloat(style[side]), 0);
  const columns = Math.max(20, Math.floor((runArea.clientWidth - frame) / cell));
  if (columns !== terminal.cols) terminal.resize(columns, TERMINAL_ROWS);
}

// The columns the terminal opens with, reckoned without laying the page
// out (which the page's first frame does anyway): the window's width less
// the page's margins (style.css) and, side by side, the chart's column; the
// cell's width from the font. fitPage checks it once the terminal is drawn.
function openingColumns() {
  const measure = document.createElement("canvas").getContext("2d");
  measure.font = `${terminal.options.fontSize}px ${terminal.options.fontFamily}`;
  const cell = measure.measureText("W".repeat(100)).width / 100;
  const wide = window.matchMedia(WIDE_LAYOUT).matches;
  const pageWidth = window.innerWidth - 2 * 16;
  let width = pageWidth - 2 * 6;
  if (wide) width -= COLUMN_GAP + Math.max(SURFACE_WIDTH, Math.min(pageWidth - COLUMN_GAP - MIN_DIALOGUE,
    SURFACE_WIDTH * Math.floor((window.innerHeight - CHART_CHROME) / SURFACE_HEIGHT)));
  return cell > 0 ? Math.max(20, Math.floor(width / cell)) : terminal.cols;
}

// Everything sized by the room there is: the chart's column first, then the
// terminal in what is left.
function fitPage() {
  const size = chartSize();
  page.style.setProperty("--chart-width", `${size.width}px`);
  fitTerminal();
  drawChart();
}
window.addEventListener("resize", fitPage);

// The focus goes back to where keys reach the program: the chart while it
// is shown and the program waits, the terminal while it asks.
function focusProgram() {
  if (!run || run.ended) return;
  if (run.chart && !chartArea.hidden) canvas.focus();
  else terminal.focus();
}

function save(kind) {
  if (!run || !run.files || !run.files[kind]) return;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(run.files[kind]);
  link.download = `${run.name}.${kind}`;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  focusProgram();
}
document.getElementById("save-png").addEventListener("click", () => save("png"));
document.getElementById("save-svg").addEventListener("click", () => save("svg"));
document.getElementById("save-csv").addEventListener("click", () => save("csv"));
document.getElementById("save-html").addEventListener("click", () => save("html"));

// The link that replays the run: its example, or the keys typed in its
// dialogue so far, each Enter a line end. Cursor and function keys and Alt
// with a key (Esc and more in one key) change no line and are left out.
function runLink(current) {
  const url = new URL(window.location.href);
  url.search = `?program=${current.name}`;
  if (current.example !== null) {
    url.search += `&example=${encodeURIComponent(current.example)}`;
  } else {
    const keys = current.typed.filter((key) => !(key[0] === 27 && key.length > 1));
    const typed = new TextDecoder().decode(new Uint8Array(keys.flat())).replace(/\r/g, "\n");
    url.search += `&input=${encodeURIComponent(typed)}`;
  }
  return url.href;
}

// The link is copied where the browser lets the page write the clipboard,
// and shown for copying by hand.
async function shareRun() {
  if (!run) return;
  const link = runLink(run);
  shareLink.value = link;
  shareLine.hidden = false;
  focusProgram();
  try {
    await navigator.clipboard.writeText(link);
    status.textContent = "Ссылка на этот запуск скопирована.";
  } catch {
    status.textContent = "Ссылка на этот запуск — в поле «Ссылка».";
  }
}
share.addEventListener("click", shareRun);

// The programs' module factory, its script loaded once; each program's code
// is its NAME.wasm (the module's locateFile).
function loadFactory() {
  if (factory) return factory;
  factory = new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = "program.js";
    script.onload = () => resolve(window.PracticumProgram);
    script.onerror = () => reject(new Error("program.js"));
    document.head.appendChild(script);
  });
  return factory;
}

function ended(current, code) {
  if (current.ended) return;
  current.ended = true;
  current.output.show();
  if (run !== current) return;
  // Ctrl+C ends the program without closing the chart first.
  if (current.chart && current.chart.waitsForKey) chartClosed();
  status.textContent = `Программа ${current.name} завершилась с кодом ${code}.`;
  again.hidden = false;
  document.body.dataset.exitCode = String(code);
  again.focus({ preventScroll: true });
  // A run-time error's line is the last on the terminal.
  bringIntoView(code === 0 || current.chart === null ? again : terminalBox);
}

// The example's bytes as standard input: a pipe that ends after them.
function exampleInput(example) {
  const bytes = keyBytes(EXAMPLES[example]);
  let next = 0;
  return () => (next < bytes.length ? bytes[next++] : null);
}

// A link's input as the keys that type it: a key for each character, each
// line end an Enter.
function replayKeys(text) {
  const keys = text.replace(/\r\n?/g, "\n").replace(/\n/g, "\r");
  return Array.from(keys, (character) => Array.from(keyBytes(character)));
}

async function start(name, example, input = "") {
  const previous = run;
  if (previous) previous.ended = true;
  const current = {
    name, example, keys: [], replay: replayKeys(input), replayKey: [], typed: [], waiting: null,
    chart: null, files: null, ended: false,
  };
  current.output = terminalOutput(current);
  run = current;
  delete document.body.dataset.exitCode;
  chartArea.hidden = true;
  again.hidden = true;
  share.hidden = false;
  shareLine.hidden = true;
  status.textContent = example === null ? `Программа ${name}: ввод с клавиатуры.`
    : `Программа ${name}: ввод из примера ${example}.`;
  for (const button of document.querySelectorAll("#programs button")) {
    button.setAttribute("aria-pressed", String(button.dataset.program === name));
  }
  // The terminal of an earlier run is cleared (a new one is clear).
  if (previous) terminal.reset();
  terminal.focus();
  requestAnimationFrame(() => bringIntoView(runArea));
  const module = {
    practicum: pageTerminal(current),
    arguments: [],
    thisProgram: name,
    onExit: (code) => ended(current, code),
    onAbort: () => ended(current, "ошибка"),
    stdout: (byte) => current.output.put(byte),
    // Standard error on the same terminal, in order with standard output: the
    // line that explains a run-time error is for the student to read.
    stderr: (byte) => current.output.put(byte),
    printErr: (text) => console.warn(text),
    locateFile: (path, folder) => folder + (path === "program.wasm" ? `${name}.wasm` : path),
  };
  if (example !== null) module.stdin = exampleInput(example);
  try {
    const makeModule = await loadFactory();
    if (run === current) makeModule(module);
  } catch (error) {
    status.textContent = `Не удалось загрузить программу ${name}: ${error.message}`;
  }
}

function chosenExample() {
  return inputChoice.value === "" ? null : inputChoice.value;
}

// The program an example is for: its name is the program's and a dash.
function programOf(example) {
  return PROGRAMS.find((program) => example.startsWith(`${program.name}-`));
}

// The input choices: the keyboard, then the examples under their programs.
// Choosing an example starts its program fed with it.
function offerInputs() {
  inputChoice.replaceChildren(new Option("с клавиатуры", ""));
  for (const program of PROGRAMS) {
    const group = document.createElement("optgroup");
    group.label = program.name;
    for (const example of Object.keys(EXAMPLES)) {
      if (programOf(example) === program) group.append(new Option(`пример ${example}`, example));
    }
    if (group.children.length > 0) inputChoice.append(group);
  }
  inputChoice.addEventListener("change", () => {
    const example = chosenExample();
    if (example !== null) start(programOf(example).name, example);
    else if (run) start(run.name, null);
  });
}

function buildPicker() {
  const list = document.getElementById("programs");
  for (const program of PROGRAMS) {
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.program = program.name;
    button.setAttribute("aria-pressed", "false");
    const name = document.createElement("span");
    name.className = "name";
    name.textContent = program.name;
    const line = document.createElement("span");
    line.className = "line";
    line.textContent = program.line;
    button.append(name, line);
    button.addEventListener("click", () => {
      const example = chosenExample();
      if (example !== null && programOf(example) !== program) inputChoice.value = "";
      start(program.name, chosenExample());
    });
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
  offerInputs();
  again.addEventListener("click", () => {
    if (run) start(run.name, run.example);
  });
}

// The site is kept for use without a network (service_worker.js) once the
// page has loaded and a program it starts has asked its first question, so
// that fetching the whole site does not delay that.
function keepForOffline() {
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register("service_worker.js")
    .catch((error) => console.warn(`service worker: ${error.message}`));
}

function main() {
  const parameters = new URLSearchParams(window.location.search);
  const program = PROGRAMS.find((p) => p.name === parameters.get("program"));
  // The program of a link, the programs' script and its code, is fetched
  // while the page is built.
  if (program) {
    loadFactory();
    const code = document.createElement("link");
    Object.assign(code, { rel: "preload", as: "fetch", href: `${program.name}.wasm`, crossOrigin: "anonymous" });
    document.head.append(code);
  }
  buildPicker();
  terminal.resize(openingColumns(), TERMINAL_ROWS);
  terminal.open(terminalBox);
  requestAnimationFrame(fitPage);
  if (program) {
    const example = parameters.get("example");
    inputChoice.value = example !== null && example in EXAMPLES && programOf(example) === program ? example : "";
    start(program.name, chosenExample(), chosenExample() === null ? parameters.get("input") || "" : "");
  } else {
    document.querySelector("#programs button").focus();
  }
  window.addEventListener("load", () => (program ? firstShown : Promise.resolve()).then(keepForOffline));
}

main();

export { terminal };
