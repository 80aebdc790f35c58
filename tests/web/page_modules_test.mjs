// The page's pure modules (web/*.js) under Node's test runner: the replayed
// keys, links and answers, the sizes of the chart and the terminal's font,
// the dialogue kept at the chart, the first screen and the module settings.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { FirstScreen } from "../../web/first_screen.js";
import { fitFullScreen, fitInPage, terminalFont } from "../../web/fit.js";
import { programModule } from "../../web/program_contract.js";
import { Replay, answerLines, kMaxReplayBytes, pacer, replayable, runLink, typedText } from "../../web/replay.js";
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

describe("runLink and typedText", () => {
  const page = "https://example.test/site/index.html?program=funcplot#top";
  const cases = [
    { name: "typed keys, corrections kept, sequences left out", typed: keys("0", " ", "2", "\x7f", "1", "\r", "\x1b[D",
      "\x1bx", "\x1b", "ж", "\r"), link: "https://example.test/site/index.html?program=ivpsolve&input=0%202%7F1%0A%1B%D0%B6%0A",
    text: "0 2\x7f1\n\x1bж\n" },
    { name: "an example", example: "ivpsolve-tenth-step", typed: keys("9"),
      link: "https://example.test/site/index.html?program=ivpsolve&example=ivpsolve-tenth-step" },
    { name: "nothing typed", typed: [], link: "https://example.test/site/index.html?program=ivpsolve&input=", text: "" },
  ];
  for (const { name, example = null, typed, link, text } of cases) {
    test(name, () => {
      assert.equal(runLink(page, { name: "ivpsolve", example, typed }), link);
      if (text !== undefined) assert.equal(typedText(typed), text);
      const url = new URL(link);
      if (example === null) assert.equal(url.searchParams.get("input"), text);
    });
  }
});

describe("answerLines", () => {
  const cases = [
    { name: "Backspace and Esc as the editor takes them", typed: keys("0", " ", "2", "\x7f", "1", "\r", "0", ".", "2",
      "\x1b[D", "5", "\r", "7", " ", "8", "\x1b", "0", "\r"), answers: "0 1\n0.25\n0\n" },
    { name: "Backspace takes a whole character", typed: keys("ж", "\x7f", "5", "\r"), answers: "5\n" },
    { name: "a line not ended yet", typed: keys("1", "\r", "2", " ", "3"), answers: "1\n2 3\n" },
    { name: "a line of one key not ended yet", typed: keys("1", "\r", "2"), answers: "1\n2\n" },
    { name: "an empty line stays a step", typed: keys("\r", "1", "\r"), answers: "\n1\n" },
    { name: "Ctrl+C and other control keys are no answer", typed: keys("1", "\x03", "\t", "\r"), answers: "1\n" },
    { name: "nothing typed", typed: [], answers: "" },
  ];
  for (const { name, typed, answers } of cases) test(name, () => assert.equal(answerLines(typed), answers));

  test("the answers replayed give the same answers", () => {
    const typed = keys("1", "2", "\x7f", "\r", "3", "\x1b", "4", "\r");
    const replay = new Replay(answerLines(typed));
    const again = [];
    while (replay.nextByte(false, (key) => again.push(key)) !== null);
    assert.equal(answerLines(again), answerLines(typed));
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
  const run = (input) => ({ typesKeys: input === null, input, columns: () => 52, readByte: async (ms) => ms,
    showChart() {}, closeChart() {}, exited() {}, aborted() {}, output() {} });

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
});
