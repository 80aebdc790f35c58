// The page's pure modules (web/*.js) under Node's test runner: the replayed
// keys and links, the run's record read back (a saved file's program, the
// answers), the sizes of the chart and the terminal's font, the dialogue
// kept at the chart, the first screen and the module settings.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { keyOf, linkScreen } from "../../web/early_screen.js";
import { FirstScreen } from "../../web/first_screen.js";
import { fitFullScreen, fitInPage, openingTerminal, readLayout, terminalFont } from "../../web/fit.js";
import { programModule } from "../../web/program_contract.js";
import { Replay, kMaxReplayBytes, pacer, replayable, runLink } from "../../web/replay.js";
import { answersText, kLineBytes, readRecord, recordedProgram } from "../../web/run_record.js";
import { ScreenKeeper } from "../../web/screen_keeper.js";

const bytes = (text) => Array.from(new TextEncoder().encode(text));
const keys = (...texts) => texts.map((text) => new TextEncoder().encode(text));

// Reads the replay with the reads given ("u" untimed, "t" timed) and then
// untimed ones until it ends; the values read and the keys started.
function readAll(replay, reads = "") {
  const values = [];
  const started = [];
  const onKey = (key) => started.push(new TextDecoder().decode(key));
  for (const read of reads) values.push(replay.nextByte(read === "t", onKey));
  for (let value = replay.nextByte(false, onKey); value !== null; value = replay.nextByte(false, onKey)) {
    values.push(value);
  }
  return { values, started };
}

describe("Replay", () => {
  const cases = [
    { name: "each line end an Enter", text: "1 2\n3\r\n4\r", values: bytes("1 2\r3\r4\r"),
      started: ["1", " ", "2", "\r", "3", "\r", "4", "\r"] },
    { name: "a timed read after Esc finds no more of its key", text: "\x1b0", reads: "ut",
      values: [27, -1, 48], started: ["\x1b", "0"] },
    { name: "a timed read inside a character gets its next byte", text: "ж1", reads: "ut",
      values: bytes("ж1"), started: ["ж", "1"] },
    { name: "four-byte characters are one key", text: "𝑥\n", values: bytes("𝑥\r"), started: ["𝑥", "\r"] },
    { name: "nothing to replay", text: "", values: [], started: [] },
  ];
  for (const { name, text, reads, values, started } of cases) {
    test(name, () => assert.deepEqual(readAll(new Replay(text), reads), { values, started }));
  }

  test("stop drops the rest, also in the middle of a key", () => {
    const replay = new Replay("ж2");
    assert.equal(replay.nextByte(false), 0xd0);
    replay.stop();
    assert.equal(replay.done, true);
    assert.equal(replay.nextByte(false), null);
    assert.equal(replay.nextByte(true), null);
  });

  test("the limit counts UTF-8 bytes", () => {
    assert.equal(replayable("1".repeat(kMaxReplayBytes)), true);
    assert.equal(replayable("1".repeat(kMaxReplayBytes + 1)), false);
    assert.equal(replayable("ж".repeat(kMaxReplayBytes / 2)), true);
    assert.equal(replayable(`${"ж".repeat(kMaxReplayBytes / 2)}1`), false);
  });
});

describe("pacer", () => {
  test("values come at once within the slice, then after the page's turn, which starts a new slice", async () => {
    let clock = 0;
    const turns = [];
    const paced = pacer(() => clock, () => {
      turns.push(clock);
      clock += 1;
      return Promise.resolve();
    }, 10);
    clock = 9;
    assert.equal(await paced(1), 1);
    clock = 10;
    assert.equal(await paced(2), 2);
    assert.deepEqual(turns, [10]);
    clock = 20;
    assert.equal(await paced(3), 3);
    assert.deepEqual(turns, [10]);
    clock = 21;
    await paced(4);
    assert.deepEqual(turns, [10, 21]);
  });
});

describe("runLink", () => {
  const page = "https://example.test/site/index.html?program=funcplot#top";
  const cases = [
    { name: "the answers, UTF-8 and line ends encoded", run: { answers: "0 1\n0.25\nж\n" },
      link: "https://example.test/site/index.html?program=ivpsolve&input=0%201%0A0.25%0A%D0%B6%0A" },
    { name: "an example", run: { example: "ivpsolve-tenth-step", answers: "9\n" },
      link: "https://example.test/site/index.html?program=ivpsolve&example=ivpsolve-tenth-step" },
    { name: "with the exact solution", run: { answers: "1\n", exact: true },
      link: "https://example.test/site/index.html?program=ivpsolve&input=1%0A&exact=1" },
    { name: "an example with the exact solution", run: { example: "ivpsolve-tenth-step", answers: "", exact: true },
      link: "https://example.test/site/index.html?program=ivpsolve&example=ivpsolve-tenth-step&exact=1" },
    { name: "nothing answered yet", run: { answers: "" }, link: "https://example.test/site/index.html?program=ivpsolve&input=" },
  ];
  for (const { name, run, link } of cases) {
    test(name, () => {
      assert.equal(runLink(page, { name: "ivpsolve", example: null, exact: false, ...run }), link);
      if (!run.example) assert.equal(new URL(link).searchParams.get("input"), run.answers);
    });
  }
});

describe("run record", () => {
  const record = (...lines) => `#practicum-input 1\n#program ivpsolve\n#version 1.0.0\n${lines.map((line) => `${line}\n`).join("")}`;
  const names = ["curvefit", "ivpsolve"];
  const bytesOf = (...parts) => Uint8Array.from(parts.flatMap((part) => (typeof part === "string" ? bytes(part) : part)));

  const programs = [
    { name: "in binary bytes", file: bytesOf([0x89, 0x50, 0xff, 0x00], record("#? h=", "1"), [0xc3]), program: "ivpsolve" },
    { name: "in markup, the first of two", file: bytesOf(`<metadata>${record()}</metadata>`, record().replace("ivpsolve", "curvefit")),
      program: "ivpsolve" },
    { name: "a program not among them", file: bytesOf(record().replace("ivpsolve", "bvpsolve")), program: null },
    { name: "a name cut short at the end", file: bytesOf("#practicum-input 1\n#program ivps"), program: null },
    { name: "a marker with no program line", file: bytesOf("#practicum-input 1\n#version 1\n#program ivpsolve\n"), program: null },
    { name: "no record", file: bytesOf([0x89, 0x50, 0x4e, 0x47]), program: null },
  ];
  for (const { name, file, program } of programs) {
    test(`a saved file's program: ${name}`, () => assert.equal(recordedProgram(file, names), program));
  }

  test("a record's options and answers, a question without values kept", () => {
    assert.deepEqual(readRecord(record("#option --exact", "#? Введите интервал [a,b] ", "0", "1", "#? h=", "#? y0", "-0.5")), {
      options: ["--exact"],
      answers: [{ question: "Введите интервал [a,b] ", values: ["0", "1"] }, { question: "h=", values: [] },
        { question: "y0", values: ["-0.5"] }],
    });
  });

  test("the answers: a line a question, values apart by blanks, questions without values left out", () => {
    assert.equal(answersText(readRecord(record("#? n=", "3", "#? ", "#? Введите массив X", "1", "2.5", "1E3"))),
      "3\n1 2.5 1E3\n");
    assert.equal(answersText(readRecord(record())), "");
  });

  test("a question's values go on over lines of at most the editor's limit", () => {
    const value = "1".repeat(1000);
    const lines = answersText(readRecord(record("#? X", ...Array(9).fill(value)))).split("\n").slice(0, -1);
    assert.deepEqual(lines.map((line) => line.split(" ").length), [4, 4, 1]);
    // Four values of 1,000 bytes (one of them Cyrillic) and one of 92 fill a
    // line to the limit with their blanks; one of 93 goes on the next.
    const lengths = (last) => answersText(readRecord(record("#? X", value, value, value, "ж".repeat(500), last)))
      .split("\n").map((line) => new TextEncoder().encode(line).length);
    assert.deepEqual(lengths("9".repeat(92)), [kLineBytes, 0]);
    assert.deepEqual(lengths("9".repeat(93)), [4003, 93, 0]);
  });
});

describe("fit", () => {
  const size = (fit) => ({ css: fit.css.width, device: [fit.device.width, fit.device.height], whole: fit.whole });
  const cases = [
    { name: "full screen on an upright phone: turned, 2 x in device pixels", fit: fitFullScreen({ width: 390, height: 844 }, 3),
      expected: { css: 1280 / 3, device: [1280, 960], whole: true }, turned: true },
    { name: "full screen on a phone on its side", fit: fitFullScreen({ width: 844, height: 390 }, 3),
      expected: { css: 1280 / 3, device: [1280, 960], whole: true }, turned: false },
    { name: "full screen on a desktop", fit: fitFullScreen({ width: 1400, height: 1000 }, 1),
      expected: { css: 1280, device: [1280, 960], whole: true }, turned: false },
    { name: "full screen smaller than 1 x: scaled smoothly", fit: fitFullScreen({ width: 400, height: 300 }, 1),
      expected: { css: 400, device: [400, 300], whole: false }, turned: false },
    { name: "in the page beside the dialogue", fit: fitInPage({ width: 944, height: 850 }, 1),
      expected: { css: 640, device: [640, 480], whole: true } },
    { name: "in the page on a large screen: 2 x CSS pixels", fit: fitInPage({ width: 1464, height: 1050 }, 2),
      expected: { css: 1280, device: [2560, 1920], whole: true } },
    { name: "in the page on an upright phone: the width there is", fit: fitInPage({ width: 374, height: 694 }, 3),
      expected: { css: 374, device: [1122, 842], whole: false } },
    { name: "in the page on a phone on its side: fitted to the height", fit: fitInPage({ width: 632, height: 374 }, 3),
      expected: { css: 1280 / 3, device: [1280, 960], whole: true } },
    { name: "in the page on its side at 1 x: scaled to the height", fit: fitInPage({ width: 632, height: 374 }, 1),
      expected: { css: 374 * 4 / 3, device: [499, 374], whole: false } },
  ];
  for (const { name, fit, expected, turned } of cases) {
    test(name, () => {
      assert.deepEqual(size(fit), expected);
      if (turned !== undefined) assert.equal(fit.turned, turned);
    });
  }

  // A cell 0.6 of the font size wide, as a common monospace font has.
  const font = (width, screen) => terminalFont(width, 0.6, { preferred: 16, smallest: 10, columns: 40, narrowest: 320, screen });
  const fonts = [
    { name: "wide: the preferred font", width: 800, screen: 844, expected: { size: 16, columns: 83 } },
    { name: "a phone: smaller, 40 columns", width: 362, screen: 390, expected: { size: 15, columns: 40 } },
    { name: "320 px: smaller still, 40 columns", width: 292, screen: 320, expected: { size: 12, columns: 40 } },
    { name: "below 320 px: the font of 320 px, fewer columns", width: 262, screen: 290, expected: { size: 12, columns: 36 } },
    { name: "never below the smallest", width: 200, screen: 1000, expected: { size: 10, columns: 33 } },
  ];
  for (const { name, width, screen, expected } of fonts) test(name, () => assert.deepEqual(font(width, screen), expected));

  // The terminal as the page opens, from the style's numbers: side by side
  // it leaves room for the gap and the chart as it will be (twice as large
  // on a large screen), one above the other the whole width.
  const style = (properties) => ({ getPropertyValue: (name) => properties[name] ?? "" });
  // A length the style leaves unset is 0 (here the room beside the chart).
  const wide = readLayout(style({ "--layout": " wide", "--chart-chrome": "150px", "--column-gap": "24px",
    "--min-dialogue": "400px" }));
  const stacked = readLayout(style({ "--layout": "stacked", "--chart-chrome": "150px", "--column-gap": "24px" }));
  const openings = [
    { name: "a desktop, beside the chart", window: { width: 1400, height: 1000 }, pagePadding: 32, layout: wide,
      expected: { size: 16, columns: 72 } },
    { name: "a large screen, beside a chart twice as large", window: { width: 2000, height: 1200 }, pagePadding: 32,
      layout: wide, expected: { size: 16, columns: 67 } },
    { name: "a wide low screen, beside a chart of 1 x (its heading and buttons need the height)",
      window: { width: 2000, height: 1000 }, pagePadding: 32, layout: wide, expected: { size: 16, columns: 134 } },
    { name: "a phone, the whole width", window: { width: 390, height: 844 }, pagePadding: 16, layout: stacked,
      expected: { size: 15, columns: 40 } },
    { name: "a screen below 320 px: the font of 320 px, fewer columns", window: { width: 280, height: 653 },
      pagePadding: 16, layout: stacked, expected: { size: 12, columns: 35 } },
  ];
  for (const { name, expected, ...room } of openings) {
    test(`opening on ${name}`, () => {
      assert.deepEqual(openingTerminal({ ...room, boxPadding: 12, cellPerPixel: 0.6 }), expected);
    });
  }
});

describe("early screen", () => {
  const screens = {
    one: { plain: [[20, "a\nb c"], [24, "a b c"]] },
    both: { plain: [[20, "plain"]], exact: [[20, "exact"]] },
  };
  const cases = [
    { name: "no program", search: "", columns: 40, expected: null },
    { name: "a program the build made none for", search: "?program=other", columns: 40, expected: null },
    { name: "the text of the widest pair that fits", search: "?program=one", columns: 40, text: "a b c" },
    { name: "at a pair's least columns", search: "?program=one", columns: 24, text: "a b c" },
    { name: "one column fewer: the pair before", search: "?program=one&input=1", columns: 23, text: "a\nb c" },
    { name: "narrower than the first pair: none", search: "?program=one", columns: 19, text: null },
    { name: "an example: none", search: "?program=one&example=one-x", columns: 40, text: null },
    { name: "with --exact", search: "?program=both&exact=1", columns: 40, text: "exact" },
    { name: "exact=1 where it differs in nothing", search: "?program=one&exact=1", columns: 40, text: "a b c" },
    { name: "exact other than 1", search: "?program=both&exact=0", columns: 40, text: "plain" },
  ];
  for (const { name, search, columns, expected, text } of cases) {
    test(name, () => {
      const name = new URLSearchParams(search).get("program");
      assert.deepEqual(linkScreen(search, screens, columns), expected === null ? null : { name, text });
    });
  }

  const keys = [
    { name: "a character", event: { key: "5" }, bytes: [53] },
    { name: "c without Ctrl", event: { key: "c" }, bytes: [99] },
    { name: "a Cyrillic character as UTF-8", event: { key: "ж" }, bytes: [0xd0, 0xb6] },
    { name: "Enter", event: { key: "Enter" }, bytes: [13] },
    { name: "Backspace", event: { key: "Backspace" }, bytes: [127] },
    { name: "Ctrl+C", event: { key: "c", ctrlKey: true }, bytes: [3] },
    { name: "another key: a function key", event: { key: "ArrowUp" }, bytes: [27, 91, 49, 126] },
    { name: "Tab moves the focus on", event: { key: "Tab" }, bytes: null },
    { name: "a modifier alone", event: { key: "Shift" }, bytes: null },
  ];
  for (const { name, event, bytes } of keys) test(`key: ${name}`, () => assert.deepEqual(keyOf(event), bytes));
});

describe("ScreenKeeper", () => {
  const clear = "\x1b[H\x1b[2J";
  const cases = [
    { name: "the clear at the start passes", flushes: [`${clear}Введите n`], shown: `${clear}Введите n` },
    { name: "a later clear becomes a line end", flushes: [`${clear}n=3\n`, `${clear}График`],
      shown: `${clear}n=3\n\r\nГрафик` },
    { name: "a clear in the middle of a flush", flushes: [`1${clear}2`], shown: "1\r\n2" },
    { name: "other sequences pass", flushes: ["\x1b[H\x1b[K1\x1b[2J", "\x1b[H\x1b[2"], shown: "\x1b[H\x1b[K1\x1b[2J\x1b[H\x1b[2" },
  ];
  for (const { name, flushes, shown } of cases) {
    test(name, () => {
      const keeper = new ScreenKeeper();
      const out = flushes.flatMap((flush) => keeper.pass(bytes(flush)));
      assert.equal(new TextDecoder().decode(Uint8Array.from(out)), shown);
    });
  }
});

describe("FirstScreen", () => {
  const cases = [
    { name: "the cleared screen and a prompt", output: ["\x1b[H\x1b[2JВведите размер таблицы: n="],
      text: "Введите размер таблицы: n=" },
    { name: "wrapped at the columns", output: ["Введите массив X\r\n1 2 3"], columns: 8, text: "Введите\nмассив X\n1 2 3" },
    { name: "Backspace's erase of the echo", output: ["n=59\b \b", "\r\n"], text: "n=5" },
    { name: "a character split between writes", output: [[0xd0], [0xb6, 0x31]], text: "ж1" },
    { name: "other sequences and control bytes passed over", output: ["\x1b[1m1\x07\x1b[0K2\x1b73\x7f\x00"], text: "123" },
    { name: "a clear later on", output: ["1\r\n2", "\x1b[H\x1b[2J3"], text: "3" },
    { name: "the rows scroll up", output: ["1\r\n2\r\n3\r\n4"], rows: 3, text: "2\n3\n4" },
  ];
  for (const { name, output, columns = 40, rows = 25, text } of cases) {
    test(name, () => {
      const screen = new FirstScreen(columns, rows);
      for (const part of output) screen.write(typeof part === "string" ? new TextEncoder().encode(part) : Uint8Array.from(part));
      assert.equal(screen.text, text);
    });
  }
});

describe("programModule", () => {
  const run = (input, args = []) => ({ typesKeys: input === null, input, arguments: args, columns: () => 52,
    readByte: async (ms) => ms, showChart() {}, closeChart() {}, recorded(text) { this.record = text; }, exited() {},
    aborted() {}, output() {} });

  test("the program's code by its name, its other files as they are", () => {
    const module = programModule("tableplot", run(null));
    assert.equal(module.locateFile("program.wasm", "https://example.test/"), "https://example.test/tableplot.wasm");
    assert.equal(module.locateFile("program.data", "/site/"), "/site/program.data");
    assert.equal(module.thisProgram, "tableplot");
  });

  test("an example is standard input; typed keys come through Module.practicum", async () => {
    const input = () => null;
    assert.equal(programModule("curvefit", run(input)).stdin, input);
    const typed = programModule("curvefit", run(null));
    assert.equal("stdin" in typed, false);
    assert.equal(typed.practicum.typesKeys, true);
    assert.equal(typed.practicum.columns(), 52);
    assert.equal(await typed.practicum.readByte(-1), -1);
  });

  test("the run's arguments, a copy the program may change; the record handed to the run", () => {
    const args = ["--exact", "--replay", "/dev/stdin"];
    const side = run(() => null, args);
    const module = programModule("ivpsolve", side);
    assert.deepEqual(module.arguments, args);
    module.arguments.pop();
    assert.equal(args.length, 3);
    module.practicum.recorded("#practicum-input 1\n");
    assert.equal(side.record, "#practicum-input 1\n");
  });
});
