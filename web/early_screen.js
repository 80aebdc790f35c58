// The terminal's first screen before the page's modules have run. The build
// (make_page.py) inlines this file, with fit.js, at the end of the page with
// each program's first screen as the program itself writes it before its
// first read (first_screens.mjs), so that a link's first prompt is on the
// page's first paint while the program's code is fetched, compiled and
// started; the keys typed meanwhile are kept for the program. app.js takes
// over from what openFirstScreen leaves in window.PracticumOpening.
import { kTerminalFont, kTerminalRows, openingTerminal, readLayout } from "./fit.js";

// A key pressed outside the terminal (on the chart, or before the terminal
// has loaded) as the bytes a terminal sends: characters as UTF-8, Enter,
// Esc, Backspace, Ctrl+C, and any other key as a function key's escape
// sequence; null for Tab, which moves the focus on, and a modifier alone.
const kNoKeys = new Set(["Tab", "Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock", "NumLock"]);
const kNamedKeys = { Enter: [13], Escape: [27], Backspace: [127] };
const kFunctionKey = "\x1b[1~";
export function keyOf(event) {
  if (kNoKeys.has(event.key)) return null;
  if (event.ctrlKey && event.key === "c") return [3];
  if (kNamedKeys[event.key]) return kNamedKeys[event.key];
  return Array.from(new TextEncoder().encode(event.key.length === 1 ? event.key : kFunctionKey));
}

// The status line from a program's start until it has written its first
// output: until then it takes no key (the keys typed are kept for it).
export function loadingText(name) {
  return `Программа ${name} загружается.`;
}

// The program a link (the page's query) starts, and the text of the first
// screen shown for it until the program writes its own: the build's text of
// the program's first output at the terminal's columns. screens holds for
// each program its texts without --exact (plain) and with it (exact, where
// they differ), each a list of [columns, text] pairs in order: the text at a
// terminal of at least those columns. The first output is the same whether
// the keys are typed or a link's; an example, fed as piped input, has none
// shown (null: its first output is the whole dialogue), nor has a terminal
// narrower than the first pair's. null: the link starts no program the build
// made a screen for.
export function linkScreen(search, screens, columns) {
  const parameters = new URLSearchParams(search);
  const name = parameters.get("program");
  if (name === null || !Object.prototype.hasOwnProperty.call(screens, name)) return null;
  const texts = screens[name];
  const pairs = parameters.get("exact") === "1" && "exact" in texts ? texts.exact : texts.plain;
  const fitting = pairs.filter(([least]) => least <= columns);
  const text = parameters.has("example") || fitting.length === 0 ? null : fitting[fitting.length - 1][1];
  return { name, text };
}

// The sum of an element's left and right padding, in CSS pixels.
function sidePadding(style) {
  return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
}

// Opens the first screen in #terminal: the terminal's font and columns for
// the window (the cell's width per pixel of font measured once), a <pre> as
// many rows high, a link's first screen in it and its program's loading on
// the status line; keys typed on it (or with the focus nowhere) are kept
// until app.js hands them on (takeKeys).
export function openFirstScreen(window, screens) {
  const { document } = window;
  const terminalBox = document.getElementById("terminal");
  const measure = document.createElement("canvas").getContext("2d");
  measure.font = `100px ${kTerminalFont.family}`;
  const cellPerPixel = measure.measureText("W".repeat(10)).width / 1000 || 0.6;
  const font = openingTerminal({
    window: { width: window.innerWidth, height: window.innerHeight },
    pagePadding: sidePadding(window.getComputedStyle(document.body)),
    boxPadding: sidePadding(window.getComputedStyle(terminalBox)),
    layout: readLayout(window.getComputedStyle(document.documentElement)),
    cellPerPixel,
  });
  const screen = document.createElement("pre");
  screen.className = "first-screen";
  screen.tabIndex = -1;
  screen.setAttribute("aria-live", "polite");
  Object.assign(screen.style, { fontFamily: kTerminalFont.family, fontSize: `${font.size}px`,
    width: `${font.columns}ch` });
  const link = linkScreen(window.location.search, screens, font.columns);
  if (link && link.text !== null) screen.textContent = link.text;
  if (link) document.getElementById("status").textContent = loadingText(link.name);
  terminalBox.replaceChildren(screen);
  // As many rows high as the terminal will be, by the style's line height.
  screen.style.height = `${kTerminalRows * parseFloat(window.getComputedStyle(screen).lineHeight)}px`;
  return { font: font.size, columns: font.columns, cellPerPixel, screen, screens, shown: link && link.text,
    takeKeys: keptKeys(document, screen, link !== null) };
}

// Keys typed on the first screen (or with the focus nowhere) while a link's
// program is coming, kept in order; takeKeys(take) hands them to take, and
// every later one, which take returns false for when it is not taken (the
// default then stays).
function keptKeys(document, screen, coming) {
  const kept = [];
  let take = null;
  document.addEventListener("keydown", (event) => {
    if ((take === null && !coming) || event.defaultPrevented) return;
    if (event.target !== document.body && event.target !== screen) return;
    const bytes = keyOf(event);
    if (bytes === null) return;
    if (take === null) kept.push(bytes);
    else if (!take(bytes)) return;
    event.preventDefault();
  });
  return (taker) => {
    take = taker;
    for (const bytes of kept.splice(0)) take(bytes);
  };
}
