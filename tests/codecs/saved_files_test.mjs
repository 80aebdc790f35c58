// Every example's --save PDF and PNG as independent tools read them.
//   pdf: qpdf finds no fault in the file; pdffonts lists the console font,
//   embedded, with its Unicode map; pdftoppm without anti-aliasing renders,
//   at 72 and 216 dpi, the PNG's pixels (enlarged by whole pixels) except
//   near a slanted line or a disc's rim, the SVG render tests' rule;
//   pdftotext gives the chart's texts in drawing order; pdfinfo gives the
//   title, the creator and the date; the record of the run stands in the
//   file uncompressed.
//   png: pngcheck finds the file sound and shows the record's chunk and
//   Software.
//
// Usage: node saved_files_test.mjs pdf|png BIN EXAMPLES WORK
// Exit code 0 when every example passes, 1 when one fails, 77 when a tool
// is missing.
import { spawnSync } from "node:child_process";
import fs from "node:fs";

import { decodeIndexedPng, decodeRgbPng } from "../web/png.mjs";
import { blendMask, differences, exampleRuns, listedCalls, printedInOrder, squeezed } from "./render_compare.mjs";

const [kind, bin, examples, work] = process.argv.slice(2);
const FONT_NAME = "PracticumConsole8x8";
const RECORD_START = "#practicum-input 1\n#program ";

function run(command, args) {
  const done = spawnSync(command, args, { encoding: "utf8" });
  if (done.error) throw done.error;
  return done;
}

function needTools(tools) {
  for (const [tool, from] of tools) {
    if (spawnSync("sh", ["-c", `command -v ${tool}`]).status !== 0) {
      console.log(`skipped: no ${tool} (Debian's ${from})`);
      process.exit(77);
    }
  }
}

function pdfFaults(example) {
  const faults = [];
  const checked = run("qpdf", ["--check", example.pdf]);
  if (checked.status !== 0 || !checked.stdout.includes("No syntax or stream encoding errors") ||
      /WARNING/i.test(checked.stdout + checked.stderr)) {
    faults.push(`qpdf: ${checked.stdout}${checked.stderr}`);
  }
  const fonts = run("pdffonts", [example.pdf]).stdout.split("\n").filter((line) => line.startsWith(FONT_NAME));
  if (fonts.length === 0 || !fonts.every((line) => /Type 3\s+Custom\s+yes\s+no\s+yes/.test(line))) {
    faults.push(`pdffonts lists no embedded ${FONT_NAME} with a Unicode map`);
  }
  const picture = decodeIndexedPng(fs.readFileSync(example.png));
  const calls = listedCalls(fs.readFileSync(example.svg, "utf8"));
  for (const scale of [1, 3]) {
    const out = `${example.pdf}-${scale}`;
    const made = run("pdftoppm", ["-r", String(72 * scale), "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
      example.pdf, out]);
    if (made.status !== 0) {
      faults.push(`pdftoppm: ${made.stderr}`);
      continue;
    }
    const { count, where } = differences(picture, decodeRgbPng(fs.readFileSync(`${out}.png`)), scale,
      blendMask(calls, scale));
    if (count > 0) faults.push(`at ${72 * scale} dpi ${count} pixels differ: ${where.join("; ")}`);
  }
  const text = run("pdftotext", ["-raw", example.pdf, "-"]).stdout;
  if (!printedInOrder(squeezed(text), calls.texts)) faults.push(`pdftotext reads ${JSON.stringify(text.slice(0, 200))}`);
  const info = run("pdfinfo", [example.pdf]).stdout;
  for (const field of ["Title", "Creator", "CreationDate"]) {
    if (!new RegExp(`^${field}: +\\S`, "m").test(info)) faults.push(`pdfinfo gives no ${field}`);
  }
  if (!info.includes(`Creator:         ${example.program} (Practicum) `)) faults.push(`the creator is not ${example.program}`);
  if (!fs.readFileSync(example.pdf, "latin1").includes(`<practicum:input>${RECORD_START}${example.program}\n`)) {
    faults.push("the record is not in the file as it stands");
  }
  return faults;
}

function pngFaults(example) {
  const checked = run("pngcheck", ["-t", example.png]);
  const faults = [];
  if (checked.status !== 0 || !checked.stdout.includes("OK:")) faults.push(`pngcheck: ${checked.stdout}`);
  if (!checked.stdout.includes("practicum-input:")) faults.push("pngcheck shows no practicum-input chunk");
  if (!new RegExp(`Software:\\s+${example.program} \\(Practicum\\) `).test(checked.stdout)) {
    faults.push("pngcheck shows no Software");
  }
  // The picture decodes as it did before the record was added.
  decodeIndexedPng(fs.readFileSync(example.png));
  return faults;
}

function main() {
  let check;
  let formats;
  if (kind === "pdf") {
    needTools([["qpdf", "qpdf"], ["pdffonts", "poppler-utils"], ["pdftoppm", "poppler-utils"],
      ["pdftotext", "poppler-utils"], ["pdfinfo", "poppler-utils"]]);
    [check, formats] = [pdfFaults, ["svg", "pdf"]];
  } else if (kind === "png") {
    needTools([["pngcheck", "pngcheck"]]);
    [check, formats] = [pngFaults, []];
  } else {
    throw new Error(`no check ${kind}`);
  }
  fs.mkdirSync(work, { recursive: true });
  const examplesRun = exampleRuns(bin, examples, work, formats);
  if (examplesRun.length === 0) throw new Error(`no example made a chart with the programs in ${bin}`);
  let failed = 0;
  for (const example of examplesRun) {
    const faults = check(example);
    if (faults.length > 0) {
      ++failed;
      console.error(`${example.name} (${kind}): ${faults.join("\n  ")}`);
    } else {
      console.log(`${example.name} (${kind}): passes`);
    }
  }
  if (failed > 0) {
    console.error(`${failed} examples failed`);
    process.exit(1);
  }
}

main();
