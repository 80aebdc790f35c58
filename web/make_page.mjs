// Writes the site's page (index.html) from web/index.html: its first script
// (early_screen.js with fit.js, inlined) and each program's first screen at
// each width, as the program itself writes it before its first read, taken
// here by running the site's own program.js and code under Node as the page
// runs them, through the page's own modules.
//
// Usage: node make_page.mjs WEB SITE (after the site's programs.js,
// program.js and NAME.wasm are made)
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import vm from "node:vm";

const [web, site] = process.argv.slice(2);
const { FirstScreen } = await import(pathToFileURL(path.join(web, "first_screen.js")));
const { ScreenKeeper } = await import(pathToFileURL(path.join(web, "screen_keeper.js")));
const { kTerminalRows } = await import(pathToFileURL(path.join(web, "fit.js")));
const contract = await import(pathToFileURL(path.join(web, "program_contract.js")));
const { PROGRAMS } = await import(pathToFileURL(path.join(site, "programs.js")));

// Wider than any line a program writes before its first read.
const kColumns = 10000;
// The narrowest terminal the first screens are made for (a screen some
// 200 px wide); a narrower one shows the program's own first output only.
const kNarrowest = 20;
// The modules of the first script, in order, and the line that runs it.
const kInlined = ["fit.js", "early_screen.js"];
const kRun = "window.PracticumOpening = openFirstScreen(window, SCREENS);";
const kPlaceholder = "<!-- the first screen -->";

function fail(message) {
  console.error(`make_page.mjs: ${message}`);
  process.exit(1);
}

// The programs' module factory: program.js run as the page's script, in a
// context with what it looks for in a browser's window.
function programFactory() {
  const window = { console, TextDecoder, TextEncoder, WebAssembly, URL, performance, setTimeout, clearTimeout,
    location: { href: "http://localhost/index.html" },
    document: { currentScript: { src: `http://localhost/${contract.kProgramScript}` } } };
  window.window = window;
  window.self = window;
  vm.createContext(window);
  vm.runInContext(fs.readFileSync(path.join(site, contract.kProgramScript), "utf8"), window);
  return window[contract.kFactoryName];
}

// The text of the program's first screen with the arguments given at a
// terminal of the columns given: its output up to its first read, through
// the page's keeper and first screen, as the page shows it.
function firstScreen(factory, name, programArguments, columns) {
  return new Promise((resolve, reject) => {
    const output = [];
    const refuse = (what) => () => reject(new Error(`${name} ${programArguments.join(" ")}: ${what} before its first read`));
    const side = {
      arguments: programArguments, typesKeys: true, input: null, columns: () => columns,
      readByte() {
        const screen = new FirstScreen(columns, kTerminalRows);
        screen.write(new Uint8Array(new ScreenKeeper().pass(output)));
        resolve(screen.text);
        return new Promise(() => {}); // this run goes no further
      },
      output: (byte) => output.push(byte),
      showChart: refuse("showed a chart"), closeChart: refuse("closed a chart"), recorded: () => {},
      discardTypedAhead: () => {}, exited: refuse("ended"), aborted: refuse("failed"),
    };
    const module = contract.programModule(name, side);
    module.wasmBinary = fs.readFileSync(path.join(site, contract.programCode(name)));
    module.printErr = () => {};
    factory(module);
  });
}

// The program's first screen at every width from kNarrowest, as
// [columns, text] pairs in order: the text at a terminal of at least those
// columns (and fewer than the next pair's). From the widest line the
// program writes on, a wider terminal breaks no line of it.
async function screensByWidth(factory, name, programArguments) {
  const widest = await firstScreen(factory, name, programArguments, kColumns);
  const longest = Math.max(...widest.split("\n").map((line) => [...line].length));
  const pairs = [];
  for (let columns = kNarrowest; columns <= longest; ++columns) {
    const text = await firstScreen(factory, name, programArguments, columns);
    if (pairs.length === 0 || pairs[pairs.length - 1][1] !== text) pairs.push([columns, text]);
  }
  if (pairs.length === 0 || pairs[pairs.length - 1][1] !== widest) pairs.push([Math.max(kNarrowest, longest + 1), widest]);
  return pairs;
}

// Each program's first screens: plain, without --exact, and exact, with it,
// for a program that offers it and where it differs.
async function firstScreens() {
  const factory = programFactory();
  const screens = {};
  for (const program of PROGRAMS) {
    const plain = await screensByWidth(factory, program.name, []);
    screens[program.name] = { plain };
    const exact = program.exact ? await screensByWidth(factory, program.name, ["--exact"]) : plain;
    if (JSON.stringify(exact) !== JSON.stringify(plain)) screens[program.name].exact = exact;
  }
  return screens;
}

// The modules as one classic script: their imports of one another dropped
// (they share its scope), their exports declarations of it, their lines of
// comment left out.
function inlined() {
  const bodies = kInlined.map((name) => {
    const text = fs.readFileSync(path.join(web, name), "utf8")
      .replace(/^import \{[^}]*\} from "\.\/([a-z_]+\.js)";\n/gm, (line, from) => {
        if (!kInlined.includes(from)) fail(`${name} imports ${from}, which is not inlined`);
        return "";
      })
      .replace(/^export (?=const |function |class )/gm, "")
      // The comments are the sources' to read: the page is sent without them.
      .replace(/^\s*\/\/.*\n/gm, "");
    if (/^(import|export)\b/m.test(text)) fail(`${name} has an import or export the first script cannot take`);
    return text;
  });
  return bodies.join("\n");
}

const screens = await firstScreens();
// Nothing in the script may end it early: "<" is written as its escape.
const data = JSON.stringify(screens).replace(/</g, "\\u003c");
const script = `<script>\n"use strict";\n(() => {\nconst SCREENS = ${data};\n${inlined()}\n${kRun}\n})();\n</script>`;
if (/<\/script/i.test(script.slice(8, -9))) fail("the first script holds </script");
const page = fs.readFileSync(path.join(web, "index.html"), "utf8");
if (page.split(kPlaceholder).length !== 2) fail(`index.html has not one ${kPlaceholder}`);
fs.writeFileSync(path.join(site, "index.html"), page.replace(kPlaceholder, () => script));
