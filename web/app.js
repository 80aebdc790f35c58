// The page of the web edition: the picker of the five programs, the terminal
// (xterm.js) each program's dialogue runs in, and the chart's canvas, in the
// page or full screen. Each run is a fresh instance of the program's
// WebAssembly module, set up by program_contract.js; the sizes come from
// fit.js, the replayed keys and links from replay.js. The terminal library
// loads once the first prompt is on the screen: until then the page shows
// the program's output as text (first_screen.js), so a first visit fetches
// and runs only what the first prompt needs. Before this module runs, the
// page's own first script (early_screen.js, inlined by the build) has
// opened that first screen, with a link's first prompt as the build took it
// from the program, and kept the keys typed; this module takes both over.
// The chart comes from lib/display/page_driver_web.cpp with its files (the
// PNG, the SVG, the CSV of its table and the report of the run) and its
// text alternative.
//
// Links: ?program=NAME starts a program; &example=NAME feeds it that example
// as piped input; &input=TEXT (URL-encoded, a line end for each Enter, at
// most 64 KB) types TEXT as keys, so the dialogue shows it as typed;
// &exact=1 runs a program that offers it with --exact. A saved file opened
// on the page is fed to its program's --replay as piped input. Once a
// program has written its first output (and takes keys),
// document.body.dataset.ready holds its name; when a program ends,
// document.body.dataset.exitCode holds its exit code ("abort" when its
// module failed), and the module exports the terminal (terminal,
// once loaded, and terminalReady, a promise of it), for scripts that drive
// the page and read its screen.
import { keyOf, loadingText } from "./early_screen.js";
import { FirstScreen } from "./first_screen.js";
import {
  chartRoom as roomInPage, fitFullScreen, fitInPage, kSurface, kTerminalFont, kTerminalRows, readLayout, terminalFont,
} from "./fit.js";
import { keepForOffline, noteUsed } from "./offline.js";
import { kFactoryName, kProgramScript, programCode, programModule } from "./program_contract.js";
import { Replay, kMaxReplayBytes, pacer, replayable, runLink } from "./replay.js";
import { answersText, readRecord, recordedProgram } from "./run_record.js";
import { ScreenKeeper } from "./screen_keeper.js";
// The build's programs in order, each with its --help's summary and whether
// it offers --exact (web/make_program_list.py).
import { PROGRAMS } from "./programs.js";

const EXAMPLES = window.PRACTICUM_EXAMPLES || {};
// The terminal library, loaded after the first prompt.
const TERMINAL_LIBRARY = "./xterm.js";
// A replay hands the page back after this many milliseconds of keys.
const REPLAY_SLICE_MS = 12;
// The files of a chart, a button each, in order: the chart's field with the
// bytes (null: the run has none), the type and the button's text.
const SAVES = [
  { kind: "png", type: "image/png", label: "Сохранить PNG" },
  { kind: "svg", type: "image/svg+xml", label: "Сохранить SVG" },
  { kind: "pdf", type: "application/pdf", label: "Сохранить PDF" },
  { kind: "csv", type: "text/csv", label: "Сохранить CSV" },
  { kind: "xlsx", type: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", label: "Сохранить XLSX" },
  { kind: "html", type: "text/html", label: "Сохранить отчёт" },
];
// A saved file is replayed as the program's --replay reads it from its
// standard input.
const REPLAY_ARGUMENTS = ["--replay", "/dev/stdin"];
const EXACT_OPTION = "--exact";

// The terminal (xterm.js) once loaded, and a promise of it.
let terminal = null;
let terminalLoaded;
const terminalReady = new Promise((resolve) => { terminalLoaded = resolve; });
// Until then: the first screen, shown as text, and the output that made it
// (for the terminal to take over with); the font, columns and element the
// page's first script chose, and the cell's width per pixel of font it
// measured.
const opening = window.PracticumOpening;
const firstScreen = new FirstScreen(opening.columns, kTerminalRows);
let firstOutput = [];
const byId = (id) => document.getElementById(id);
const page = byId("page");
const terminalBox = byId("terminal");
const runArea = byId("run");
const chartArea = byId("chart-area");
const chartNote = byId("chart-note");
const canvas = byId("chart");
const closeButton = byId("close-chart");
const fullChart = byId("full-chart");
const fullFrame = byId("full-chart-frame");
const fullCanvas = byId("full-chart-canvas");
const status = byId("status");
const again = byId("again");
const answers = byId("answers");
const share = byId("share");
const shareLine = byId("share-line");
const shareLink = byId("share-link");
const inputChoice = byId("input");
const exactChoice = byId("exact");
const fileChoice = byId("saved-file");
// The programs' module factory (program.js, one script for all five).
let factory = null;
// Resolved once a program's first prompt is on the screen.
let shownFirst;
const firstShown = new Promise((resolve) => { shownFirst = resolve; });
// The program running now: its name, its input, the keys typed, the record
// of the values it took, its chart and files.
let run = null;
// A replay's turn given to the page: a task of its own, after those already
// waiting (frames, keys, the terminal library's loading), not before them.
const yieldToPage = () => new Promise((resolve) => setTimeout(resolve, 0));

// The keys typed on the page, as UTF-8 bytes, for the running program.
function keyBytes(text) {
  return new TextEncoder().encode(text);
}

// Where a run's input comes from, as its status line says.
function sourceText(current) {
  const where = {
    keyboard: "ввод с клавиатуры",
    example: `ввод из примера ${current.example}`,
    link: "ввод из ссылки",
    answers: "ввод из ответов прошлого запуска",
    file: current.source === "file" ? `ввод из сохранённого файла «${current.from.file.name}»` : "",
  }[current.source];
  return `Программа ${current.name}: ${where}.`;
}

// The keys of a link or of the answers stop coming, and the keyboard takes
// over; the status line says why.
function handOver(current, why) {
  current.replay.stop();
  if (current.handedOver || current.chart || run !== current) return;
  current.handedOver = true;
  // Before the program is ready (a key typed while it loads) the status line
  // says so once it is.
  current.readyStatus = `${sourceText(current).slice(0, -1)}; ${why}, дальше ввод с клавиатуры.`;
  if (current.ready) status.textContent = current.readyStatus;
}

// One key typed on the page, as its bytes. A key typed while a link's keys
// are replayed stops them.
function deliverKeys(bytes) {
  if (!run || run.ended) return;
  if (!run.replay.done) handOver(run, "повтор остановлен клавишей");
  run.keys.push(...bytes);
  const waiting = run.waiting;
  if (waiting && run.keys.length > run.keysRead) {
    run.waiting = null;
    clearTimeout(waiting.timer);
    waiting.resolve(run.keys[run.keysRead++]);
  }
}

// A key pressed on the chart goes to the program.
canvas.addEventListener("keydown", (event) => {
  const bytes = keyOf(event);
  if (bytes === null) return;
  event.preventDefault();
  deliverKeys(bytes);
});
// Until the terminal has loaded, keys typed with the focus on the first
// screen (or nowhere) go to the program: the first script keeps them, from
// before this module ran, and hands them on.
function takeEarlyKeys() {
  opening.takeKeys((bytes) => {
    if (terminal || !run) return false;
    deliverKeys(bytes);
    return true;
  });
}
// The visible way to do what a key does.
closeButton.addEventListener("click", () => deliverKeys([13]));

// The program's standard output, a byte at a time, shown on the terminal
// once the program gives the page back (it waits for a key, or ends); the
// dialogue is kept when the program clears the screen for its chart.
function terminalOutput(current) {
  let pending = [];
  const keeper = new ScreenKeeper();
  const show = () => {
    if (run === current && pending.length > 0) {
      showOutput(new Uint8Array(keeper.pass(pending)));
      programReady(current);
    }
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

// The program has written its first output, and takes keys: the status line
// says where they come from (or what became of its link) and the page's
// body names it for scripts.
function programReady(current) {
  if (current.ready || run !== current) return;
  current.ready = true;
  status.textContent = current.readyStatus;
  document.body.dataset.ready = current.name;
}

// The next byte for the program: a link's keys first, paced so that the
// page stays alive, then the keys typed on the page.
function readByte(current, timeoutMs) {
  programReady(current);
  const replayed = current.replay.nextByte(timeoutMs >= 0);
  if (replayed !== null) return current.paced(replayed);
  if (current.source === "link") handOver(current, "ответы ссылки кончились");
  if (current.source === "answers") handOver(current, "ответы кончились");
  if (current.keys.length > current.keysRead) return Promise.resolve(current.keys[current.keysRead++]);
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
}

// The run as its program's module sees it (program_contract.js).
function pageSide(current) {
  return {
    arguments: current.arguments,
    typesKeys: current.input === null,
    columns: () => (terminal ? terminal.cols : firstScreen.columns),
    readByte: (timeoutMs) => readByte(current, timeoutMs),
    // A value refused at the keyboard: the keys typed ahead of it go, and so
    // does the rest of a link's keys, whose replay stops there and hands
    // over to the keyboard.
    discardTypedAhead() {
      current.keysRead = current.keys.length;
      if (current.replay.done) return;
      handOver(current, current.source === "link" ? "ссылка остановлена на ошибке ввода"
        : "повтор остановлен на ошибке ввода");
    },
    showChart(chart) {
      if (run === current) showChart(current, chart);
    },
    closeChart() {
      if (run === current) chartClosed();
    },
    recorded(text) {
      current.record = readRecord(text);
      if (run === current && current.record.options.includes(EXACT_OPTION)) exactChoice.checked = true;
    },
    exited: (code) => ended(current, code),
    aborted: () => {
      // A first screen the program never wrote (the page's own, while it
      // loaded) does not stay to ask for what nothing will read.
      if (!current.ready && run === current) clearScreen();
      ended(current, "abort");
      if (run === current) {
        status.textContent = `Программа ${current.name} прервана: её код не загрузился или не выполнился.`
          + " Без сети работают только программы, уже запускавшиеся на этой странице.";
      }
    },
    output: (byte) => current.output.put(byte),
    input: current.input,
  };
}

// The chart stays on the page, to be saved, once the program is done with
// it.
function chartClosed() {
  chartNote.textContent = "График закрыт; его можно сохранить.";
  closeButton.hidden = true;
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
  current.files = {};
  for (const { kind, type } of SAVES) {
    current.files[kind] = chart[kind] === null ? null : new Blob([chart[kind]], { type });
    byId(`save-${kind}`).hidden = chart[kind] === null;
  }
  canvas.setAttribute("aria-label", chart.description);
  fullCanvas.setAttribute("aria-label", chart.description);
  chartNote.textContent = chart.waitsForKey ? "Любая клавиша закрывает график."
    : "Программа прервана ошибкой; график остался таким, каким был в тот момент.";
  closeButton.hidden = !chart.waitsForKey;
  chartArea.hidden = false;
  fitPage();
  if (chart.waitsForKey) {
    current.replay.stop();
    bringIntoView(chartArea);
  }
}

// The element brought into view when it is not wholly on the screen.
function bringIntoView(element) {
  const box = element.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight) element.scrollIntoView({ block: "start" });
}

// The room for the chart in the page, in CSS pixels, given the page's
// width, as the style lays it out for this screen.
function chartRoom(pageWidth) {
  return roomInPage(pageWidth, readLayout(getComputedStyle(document.documentElement)), window.innerHeight);
}

// The picture drawn on the canvas at its size: at a whole multiple, or
// where the width there is rules, each pixel the picture's pixel under its
// centre (nearest neighbour: crisp at any density, every picture pixel a
// whole block at a whole multiple); otherwise scaled smoothly.
function drawPicture(target, size) {
  target.style.width = `${size.css.width}px`;
  target.style.height = `${size.css.height}px`;
  const { width, height } = size.device;
  target.width = width;
  target.height = height;
  const { picture, width: sourceWidth, height: sourceHeight } = run.chart;
  const context = target.getContext("2d");
  if (size.smooth) {
    const source = Object.assign(document.createElement("canvas"), { width: sourceWidth, height: sourceHeight });
    source.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(picture.buffer), sourceWidth), 0, 0);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "high";
    context.drawImage(source, 0, 0, width, height);
    return;
  }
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
  context.putImageData(image, 0, 0);
}

// The chart's size in the page; a chart fitted whole by its height (a phone
// on its side) and smaller than one picture pixel a device pixel is scaled
// smoothly.
function pageChartSize() {
  const size = fitInPage(chartRoom(page.clientWidth), window.devicePixelRatio || 1);
  const room = chartRoom(page.clientWidth);
  const widthRules = (room.width * kSurface.height) / kSurface.width <= room.height;
  return { ...size, smooth: !size.whole && !widthRules };
}

function drawChart() {
  if (!run || !run.chart) return;
  drawPicture(canvas, pageChartSize());
  if (!fullChart.hidden) drawFullScreen();
}

// Full screen: the chart fitted to the screen in device pixels, turned on
// an upright screen.
function drawFullScreen() {
  const screen = { width: document.documentElement.clientWidth, height: window.innerHeight };
  const size = fitFullScreen(screen, window.devicePixelRatio || 1);
  fullFrame.classList.toggle("turned", size.turned);
  fullFrame.style.width = `${size.turned ? screen.height : screen.width}px`;
  fullFrame.style.height = `${size.turned ? screen.width : screen.height}px`;
  fullCanvas.classList.toggle("smooth", !size.whole);
  drawPicture(fullCanvas, { ...size, smooth: !size.whole });
}

// Opened by a tap on the chart or its button; an entry in the history, so
// that Back returns, as does a tap, Esc or the button.
function openFullScreen() {
  if (!run || !run.chart || !fullChart.hidden) return;
  fullChart.hidden = false;
  page.inert = true;
  drawFullScreen();
  history.pushState({ fullScreen: true }, "");
  byId("full-chart-back").focus();
}

function closeFullScreen() {
  if (fullChart.hidden) return;
  fullChart.hidden = true;
  page.inert = false;
  byId("full-screen").focus({ preventScroll: true });
}

function leaveFullScreen() {
  if (history.state && history.state.fullScreen) history.back();
  else closeFullScreen();
}
canvas.addEventListener("click", openFullScreen);
byId("full-screen").addEventListener("click", openFullScreen);
fullChart.addEventListener("click", leaveFullScreen);
fullChart.addEventListener("keydown", (event) => {
  if (event.key === "Escape") leaveFullScreen();
});
window.addEventListener("popstate", closeFullScreen);

// The terminal's font and columns for the width of its section, from the
// width of a cell per pixel of font (measured once): xterm.js's cells are
// the font's advance, as this measure is, so nothing needs to be laid out
// or drawn first.
function fitTerminal() {
  if (!terminal) return;
  const style = getComputedStyle(terminalBox);
  const frame = ["paddingLeft", "paddingRight", "borderLeftWidth", "borderRightWidth"]
    .reduce((sum, side) => sum + parseFloat(style[side]), 0);
  const font = terminalFont(runArea.clientWidth - frame, opening.cellPerPixel,
    { ...kTerminalFont, screen: document.documentElement.clientWidth });
  if (font.size !== terminal.options.fontSize) terminal.options.fontSize = font.size;
  if (font.columns !== terminal.cols) terminal.resize(font.columns, kTerminalRows);
}

// The program's output on the terminal's screen, or on the first screen
// until the terminal has loaded.
function showOutput(bytes) {
  if (terminal) {
    terminal.write(bytes, shownFirst);
    return;
  }
  firstOutput.push(bytes);
  firstScreen.write(bytes);
  terminalBox.firstChild.textContent = firstScreen.text;
  shownFirst();
}

function clearScreen() {
  if (terminal) {
    terminal.reset();
    return;
  }
  firstOutput = [];
  firstScreen.clear();
  terminalBox.firstChild.textContent = "";
}

function focusScreen() {
  if (terminal) terminal.focus();
  else terminalBox.firstChild.focus({ preventScroll: true });
}

// The terminal library, loaded once; its terminal takes the first screen's
// place with the output shown there, at the same font and columns. Its
// questions and echo are read out by screen readers; its input is labelled
// in Russian like the rest of the page. A line end starts the next line at
// its left, as a terminal's output processing does.
let terminalLoading = null;
function loadTerminal() {
  if (terminalLoading) return terminalLoading;
  terminalLoading = import(TERMINAL_LIBRARY).then(({ Terminal }) => {
    Terminal.strings.promptLabel = "Ввод для программы";
    Terminal.strings.tooMuchOutput = "Слишком много строк вывода, чтобы прочесть их";
    const opened = new Terminal({
      cols: firstScreen.columns,
      rows: kTerminalRows,
      convertEol: true,
      cursorBlink: true,
      fontFamily: kTerminalFont.family,
      fontSize: opening.font,
      screenReaderMode: true,
    });
    // Tab moves the focus on (to the chart and its buttons) instead of being
    // a key of the dialogue, so the page works with the keyboard alone.
    opened.attachCustomKeyEventHandler((event) => event.key !== "Tab");
    opened.onData((text) => deliverKeys(keyBytes(text)));
    const focused = document.activeElement === terminalBox.firstChild;
    terminalBox.replaceChildren();
    opened.open(terminalBox);
    for (const bytes of firstOutput) opened.write(bytes);
    firstOutput = [];
    terminal = opened;
    fitPage();
    if (focused) terminal.focus();
    terminalLoaded(terminal);
    return terminal;
  });
  return terminalLoading;
}

// Everything sized by the room there is: the chart's column first, then the
// terminal in what is left.
function fitPage() {
  page.style.setProperty("--chart-width", `${pageChartSize().css.width}px`);
  fitTerminal();
  drawChart();
}
window.addEventListener("resize", fitPage);
// The terminal's section changes its width with the layout (the chart shown
// beside it, the fonts loaded), not only with the window.
new ResizeObserver(() => fitTerminal()).observe(runArea);

// The focus goes back to where keys reach the program: the chart while it
// is shown and the program waits, the terminal while it asks.
function focusProgram() {
  if (!run || run.ended) return;
  if (run.chart && !chartArea.hidden) canvas.focus();
  else focusScreen();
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

function addSaveButtons() {
  const buttons = byId("chart-buttons");
  for (const { kind, label } of SAVES) {
    const button = document.createElement("button");
    Object.assign(button, { type: "button", id: `save-${kind}`, textContent: label });
    button.addEventListener("click", () => save(kind));
    buttons.append(button);
  }
}

// The link is copied where the browser lets the page write the clipboard,
// and shown for copying by hand.
async function shareRun() {
  if (!run) return;
  const link = runLink(window.location.href, { name: run.name, example: run.example, answers: answersOf(run),
    exact: runsExact(run) });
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

// The programs' module factory: the page's deferred script has defined it
// before this module runs, or it is loaded now (once); each program's code
// is its NAME.wasm (the module's locateFile).
function loadFactory() {
  if (factory) return factory;
  if (window[kFactoryName]) {
    factory = Promise.resolve(window[kFactoryName]);
    return factory;
  }
  factory = new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = kProgramScript;
    script.onload = () => resolve(window[kFactoryName]);
    script.onerror = () => reject(new Error(kProgramScript));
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
  answers.value = current.example !== null ? EXAMPLES[current.example] : answersOf(current);
  again.hidden = false;
  document.body.dataset.exitCode = String(code);
  byId("again-fresh").focus({ preventScroll: true });
  // A run-time error's line is the last on the terminal.
  bringIntoView(code === 0 || current.chart === null ? again : terminalBox);
}

// The answers the run took, one question a line ("" before the first), as
// its link and a rerun type them.
function answersOf(current) {
  return current.record === null ? "" : answersText(current.record);
}

// Whether the run shows the exact solution: asked for on the page, or by
// the record of the saved file it replays.
function runsExact(current) {
  return current.arguments.includes(EXACT_OPTION)
    || (current.record !== null && current.record.options.includes(EXACT_OPTION));
}

// Where a run's input comes from, as start takes it: the keyboard; an
// example, fed as piped input; a text typed as keys, a link's or the last
// run's answers (the source says which); a saved file, replayed.
const KEYBOARD = { source: "keyboard" };
const fromExample = (example) => ({ source: "example", example });
const fromKeys = (text, source) => ({ source, text });
const fromFile = (file) => ({ source: "file", file });

// Bytes as standard input: a pipe that ends after them.
function pipeOf(bytes) {
  let next = 0;
  return () => (next < bytes.length ? bytes[next++] : null);
}

// The piped input of an example or of a saved file; null for keys.
function pipedInput(from) {
  if (from.source === "example") return pipeOf(keyBytes(EXAMPLES[from.example]));
  return from.source === "file" ? pipeOf(from.file.bytes) : null;
}

// The program's arguments: --exact where it is asked for and offered, and
// the replay of a saved file from standard input.
function programArguments(name, from) {
  const exact = programNamed(name).exact && exactChoice.checked ? [EXACT_OPTION] : [];
  return from.source === "file" ? [...exact, ...REPLAY_ARGUMENTS] : exact;
}

// The same run again: its example or file, or the answers it took (none
// yet: at the keyboard).
function rerunOf(current) {
  if (current.source === "example" || current.source === "file") return current.from;
  const text = answersOf(current);
  return text === "" ? KEYBOARD : fromKeys(text, "answers");
}

// Starts the program, its input from where from says.
async function start(name, from = KEYBOARD) {
  const previous = run;
  if (previous) previous.ended = true;
  const current = {
    name, from, source: from.source, example: from.source === "example" ? from.example : null,
    arguments: programArguments(name, from), input: pipedInput(from), replay: new Replay(from.text || ""),
    keys: [], keysRead: 0, record: null, waiting: null, chart: null, files: null, ended: false, handedOver: false,
    ready: false,
    paced: pacer(() => performance.now(), yieldToPage, REPLAY_SLICE_MS),
  };
  current.output = terminalOutput(current);
  run = current;
  delete document.body.dataset.exitCode;
  delete document.body.dataset.ready;
  leaveFullScreen();
  chartArea.hidden = true;
  again.hidden = true;
  share.hidden = false;
  shareLine.hidden = true;
  // Until the program has written its first output it is loading; then the
  // status line says where its input comes from.
  status.textContent = loadingText(name);
  current.readyStatus = sourceText(current);
  for (const button of document.querySelectorAll("#programs button")) {
    button.setAttribute("aria-pressed", String(button.dataset.program === name));
  }
  // The terminal of an earlier run is cleared (a new one is clear).
  if (previous) clearScreen();
  // While the page is still being built (a link's program), the focus waits
  // for its first frame, which lays the page out anyway; until then keys
  // typed reach the program all the same.
  if (document.readyState === "complete") focusScreen();
  requestAnimationFrame(() => {
    if (run === current && document.activeElement === document.body) focusScreen();
    bringIntoView(runArea);
  });
  try {
    // At once where the factory is there, so that the program's code is
    // fetched and compiled while the page goes on.
    const makeModule = window[kFactoryName] || await loadFactory();
    if (run !== current) return;
    makeModule(programModule(name, pageSide(current)));
    noteUsed(programCode(name));
  } catch (error) {
    status.textContent = `Не удалось загрузить программу ${name}: ${error.message}`;
  }
}

function chosenExample() {
  return inputChoice.value === "" ? null : inputChoice.value;
}

function programNamed(name) {
  return PROGRAMS.find((program) => program.name === name);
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
    if (example !== null) start(programOf(example).name, fromExample(example));
    else if (run) start(run.name);
  });
}

function buildPicker() {
  const list = byId("programs");
  for (const program of PROGRAMS) {
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.program = program.name;
    button.setAttribute("aria-pressed", String(run !== null && run.name === program.name));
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
      start(program.name, chosenExample() === null ? KEYBOARD : fromExample(chosenExample()));
    });
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
  offerExact();
  offerSavedFiles();
  // Again with the answers (as edited), typed as keys, or from the start:
  // the example or the saved file again, or the keyboard.
  byId("again-same").addEventListener("click", () => {
    if (run) start(run.name, fromKeys(answers.value, "answers"));
  });
  byId("again-fresh").addEventListener("click", () => {
    if (run) start(run.name, run.source === "example" || run.source === "file" ? run.from : KEYBOARD);
  });
}

// The exact solution's choice, for the programs that offer it; changed
// while one of them runs, the run starts again with it (or without it) on
// the same input, the answers it took typed again.
function offerExact() {
  exactChoice.addEventListener("change", () => {
    if (run && programNamed(run.name).exact) start(run.name, rerunOf(run));
  });
}

// A saved file opened is replayed by the program its record names (by
// another, the one running or the first, when it names none of them: that
// program then says why it cannot replay it).
function offerSavedFiles() {
  byId("open-file").addEventListener("click", () => fileChoice.click());
  fileChoice.addEventListener("change", async () => {
    const [file] = fileChoice.files;
    if (!file) return;
    fileChoice.value = "";
    const bytes = new Uint8Array(await file.arrayBuffer());
    const name = recordedProgram(bytes, PROGRAMS.map((program) => program.name))
      || (run ? run.name : PROGRAMS[0].name);
    inputChoice.value = "";
    start(name, fromFile({ name: file.name, bytes }));
  });
}

// The program of a link starts with its example or its keys; keys over the
// limit are refused, and the program waits for the keyboard instead.
function startLink(program, parameters) {
  const example = parameters.get("example");
  inputChoice.value = example !== null && example in EXAMPLES && programOf(example) === program ? example : "";
  if (chosenExample() !== null) {
    start(program.name, fromExample(chosenExample()));
    return;
  }
  const input = parameters.get("input") || "";
  if (replayable(input)) {
    start(program.name, input === "" ? KEYBOARD : fromKeys(input, "link"));
    return;
  }
  start(program.name);
  run.readyStatus = `Ссылка не принята: её ввод длиннее ${kMaxReplayBytes / 1024} КБ. ${sourceText(run)}`;
}

function main() {
  const parameters = new URLSearchParams(window.location.search);
  const program = PROGRAMS.find((p) => p.name === parameters.get("program"));
  // A link's choice of the exact solution; none: without it (a choice the
  // browser kept from before does not stay).
  exactChoice.checked = parameters.get("exact") === "1";
  // The program of a link starts first, on the first screen, so that its
  // code is fetched and compiled while the rest of the page is built.
  offerInputs();
  if (program) startLink(program, parameters);
  takeEarlyKeys();
  addSaveButtons();
  buildPicker();
  requestAnimationFrame(fitPage);
  if (!program) document.querySelector("#programs button").focus();
  // The terminal library, then the copy for offline use, once the first
  // prompt is on the screen (or the page, without a program, has loaded),
  // so that they delay neither.
  const ready = program ? firstShown : new Promise((resolve) => window.addEventListener("load", resolve));
  ready.then(() => requestAnimationFrame(() => setTimeout(loadTerminal, 0)));
  keepForOffline(ready.then(() => terminalReady), byId("update"));
}

main();

export { terminal, terminalReady };
