// The page of the web edition: the picker of the five programs, the terminal
// (xterm.js) each program's dialogue runs in, and the chart's canvas. Each
// run is a fresh instance of the program's WebAssembly module: its standard
// output goes to the terminal, and it reaches the page through
// Module.practicum (lib/terminal/web/terminal.cpp and
// lib/display/page_driver.cpp) for the typed keys, one byte at a time, and
// the chart with its PNG and SVG files and the CSV of its table.
// ?program=NAME starts a program,
// &example=NAME feeds it that example as piped input; when a program ends,
// document.body.dataset.exitCode holds its exit code.
"use strict";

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

// An 80 x 25 text screen; a line end starts the next line at its left, as a
// terminal's output processing does.
const terminal = new Terminal({
  cols: 80,
  rows: 25,
  convertEol: true,
  cursorBlink: true,
  fontFamily: "monospace",
  fontSize: 16,
});
// Tab moves the focus on (to the chart and its buttons) instead of being a
// key of the dialogue, so the page works with the keyboard alone.
terminal.attachCustomKeyEventHandler((event) => event.key !== "Tab");
const chartArea = document.getElementById("chart-area");
const canvas = document.getElementById("chart");
const status = document.getElementById("status");
const again = document.getElementById("again");
const inputChoice = document.getElementById("input");
const factories = {};
let run = null; // the program running now: its name, example, keys and files

// The keys typed on the page, as UTF-8 bytes, for the running program.
function keyBytes(text) {
  return new TextEncoder().encode(text);
}

function deliverKeys(bytes) {
  if (!run || run.ended) return;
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
    if (run === current && pending.length > 0) terminal.write(new Uint8Array(pending));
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
    readByte(timeoutMs) {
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
    showChart(chart) {
      if (run === current) showChart(current, chart);
    },
    closeChart() {
      if (run === current) chartArea.hidden = true;
    },
  };
}

function showChart(current, chart) {
  const image = new ImageData(chart.width, chart.height);
  for (let i = 0; i < chart.pixels.length; ++i) {
    const colour = chart.pixels[i] * 3;
    image.data[4 * i] = chart.palette[colour];
    image.data[4 * i + 1] = chart.palette[colour + 1];
    image.data[4 * i + 2] = chart.palette[colour + 2];
    image.data[4 * i + 3] = 255;
  }
  canvas.getContext("2d").putImageData(image, 0, 0);
  current.files = {
    png: new Blob([chart.png], { type: "image/png" }),
    svg: new Blob([chart.svg], { type: "image/svg+xml" }),
    csv: chart.csv === null ? null : new Blob([chart.csv], { type: "text/csv" }),
  };
  document.getElementById("save-csv").hidden = chart.csv === null;
  chartArea.hidden = false;
  fitChart();
  chartArea.scrollIntoView({ block: "start" });
}

// The largest whole scale at which the chart, its heading and its buttons
// fit the window (at least 1).
function fitChart() {
  const width = document.documentElement.clientWidth - 32;
  const height = window.innerHeight - 110;
  const scale = Math.max(1, Math.floor(Math.min(width / SURFACE_WIDTH, height / SURFACE_HEIGHT)));
  canvas.style.width = `${SURFACE_WIDTH * scale}px`;
  canvas.style.height = `${SURFACE_HEIGHT * scale}px`;
}
window.addEventListener("resize", fitChart);

function save(kind) {
  if (!run || !run.files || !run.files[kind]) return;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(run.files[kind]);
  link.download = `${run.name}.${kind}`;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
document.getElementById("save-png").addEventListener("click", () => save("png"));
document.getElementById("save-svg").addEventListener("click", () => save("svg"));
document.getElementById("save-csv").addEventListener("click", () => save("csv"));

// The program's module factory, its script loaded once.
function loadProgram(name) {
  if (factories[name]) return factories[name];
  factories[name] = new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = `${name}.js`;
    script.onload = () => resolve(window.PracticumProgram);
    script.onerror = () => reject(new Error(`${name}.js`));
    document.head.appendChild(script);
  });
  return factories[name];
}

function ended(current, code) {
  if (current.ended) return;
  current.ended = true;
  current.output.show();
  if (run !== current) return;
  status.textContent = `Программа ${current.name} завершилась с кодом ${code}.`;
  again.hidden = false;
  document.body.dataset.exitCode = String(code);
  again.focus();
}

// The example's bytes as standard input: a pipe that ends after them.
function exampleInput(example) {
  const bytes = keyBytes(EXAMPLES[example]);
  let next = 0;
  return () => (next < bytes.length ? bytes[next++] : null);
}

async function start(name, example) {
  if (run) run.ended = true;
  const current = { name, example, keys: [], waiting: null, files: null, ended: false };
  current.output = terminalOutput(current);
  run = current;
  delete document.body.dataset.exitCode;
  chartArea.hidden = true;
  again.hidden = true;
  status.textContent = example === null ? `Программа ${name}: ввод с клавиатуры.`
    : `Программа ${name}: ввод из примера ${example}.`;
  for (const button of document.querySelectorAll("#programs button")) {
    button.setAttribute("aria-pressed", String(button.dataset.program === name));
  }
  terminal.reset();
  terminal.focus();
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
  };
  if (example !== null) module.stdin = exampleInput(example);
  try {
    const factory = await loadProgram(name);
    if (run === current) factory(module);
  } catch (error) {
    status.textContent = `Не удалось загрузить программу ${name}: ${error.message}`;
  }
}

function chosenExample() {
  return inputChoice.value === "" ? null : inputChoice.value;
}

// The input choices of a program: the keyboard, then its examples.
function offerInputs(name, chosen) {
  inputChoice.replaceChildren(new Option("с клавиатуры", ""));
  for (const example of Object.keys(EXAMPLES)) {
    if (example.startsWith(`${name}-`)) inputChoice.add(new Option(`пример ${example}`, example));
  }
  inputChoice.value = chosen !== null && chosen in EXAMPLES ? chosen : "";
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
      offerInputs(program.name, run && run.name === program.name ? chosenExample() : null);
      start(program.name, chosenExample());
    });
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
  inputChoice.addEventListener("change", () => {
    if (run) start(run.name, chosenExample());
  });
  again.addEventListener("click", () => {
    if (run) start(run.name, run.example);
  });
}

function main() {
  buildPicker();
  terminal.open(document.getElementById("terminal"));
  const parameters = new URLSearchParams(window.location.search);
  const name = parameters.get("program");
  if (PROGRAMS.some((program) => program.name === name)) {
    const example = parameters.get("example");
    offerInputs(name, example);
    start(name, chosenExample());
  } else {
    offerInputs(PROGRAMS[0].name, null);
    document.querySelector("#programs button").focus();
  }
}

main();
