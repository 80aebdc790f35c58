// The --save HTML report as its readers read it: every example's report
// (saved by the native build with its CSV and SVG), the reports of runs that
// fail, and the sample reports of the kinds no example makes yet
// (report_samples), checked by the W3C Nu
// HTML checker (vnu.jar from web/node_modules on Java), or printed to PDF by
// Chromium (Debian's, headless, through playwright-core) with the report's
// own print style and read back by pdftotext and pdfinfo: every field of the
// table and every text of the chart in the printed text in order, the print
// at its own size (not shrunk to fit a table wider than the page), each
// example on at most two A4 pages but funcplot's, whose long table flows in
// columns side by side; the chart on one page, at 4:3 and as wide as the
// text; the text within the margins; no table row split over two pages.
//
// Usage: node report_test.mjs CHECK BIN SAMPLES EXAMPLES WORK
//   CHECK     valid (the Nu checker) or print (Chromium, pdftotext)
//   BIN       the native build's bin/
//   SAMPLES   the report_samples program
//   EXAMPLES  examples/
//   WORK      a folder for the runs' files and the prints
// Exit code 0 when every report passes, 1 when one fails, 77 when Java, the
// checker, Chromium, playwright-core or poppler's tools are missing.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

import { CHROMIUM, launchBrowser, playwrightChromium } from "../web/browser.mjs";
import { decodeRgbPng } from "../web/png.mjs";

const [check, bin, samples, examples, work] = process.argv.slice(2);
const A4 = { width: 210, height: 297 }; // mm
// The report's print margins, the left one for binding.
const MARGINS = { top: 20, right: 15, bottom: 20, left: 30 }; // mm
const TEXT_WIDTH = A4.width - MARGINS.left - MARGINS.right;
const MM_PER_POINT = 25.4 / 72;
// How far from the margins a glyph's box may reach, and the chart's size
// from its rendered pixels may be off.
const TOLERANCE = 1.5; // mm
const RENDER_DPI = 50;

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}

function commandExists(name) {
  return spawnSync("sh", ["-c", `command -v ${name}`]).status === 0;
}

function unescapeXml(text) {
  return text.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"').replace(/&amp;/g, "&");
}

// The report with its date and time of the run masked.
function withoutDate(html) {
  return html.replace(/\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d/g, "DATE");
}

// The RFC 4180 fields of each record of the CSV, the header first.
function csvRecords(text) {
  const records = [];
  let record = [];
  let field = "";
  for (let at = 0; at < text.length; ++at) {
    const c = text[at];
    if (c === '"') {
      for (++at; at < text.length && !(text[at] === '"' && text[at + 1] !== '"'); ++at) {
        field += text[at];
        if (text[at] === '"') ++at;
      }
    } else if (c === ",") {
      record.push(field);
      field = "";
    } else if (c === "\n") {
      record.push(field);
      records.push(record);
      record = [];
      field = "";
    } else {
      field += c;
    }
  }
  return records;
}

// The fields of each row of the report's table and its column headings, as
// the HTML writes them, the parts of a wide table (each after the first led
// by the first column again) put side by side; the fields in the order they
// print, part after part; and whether each part has the first part's first
// column.
function reportTable(html) {
  const fields = (row) => [...row.matchAll(/<t[hd][^>]*>([^<]*)<\/t[hd]>/g)].map(([, text]) => unescapeXml(text));
  const parts = [...html.matchAll(/<table>(.*?)<\/table>/gs)].map(([, table]) => {
    const head = table.match(/<thead>(.*?)<\/thead>/s);
    const body = table.match(/<tbody>(.*?)<\/tbody>/s);
    const rows = body ? [...body[1].matchAll(/<tr>(.*?)<\/tr>/g)].map(([, row]) => fields(row)) : [];
    return { headings: head ? fields(head[1]) : [], rows };
  });
  if (parts.length === 0) return { headings: [], rows: [], printed: [], led: true };
  const [first, ...rest] = parts;
  const leads = (part) => JSON.stringify(part.rows.map((row) => row[0]));
  const led = rest.every((part) => leads(part) === leads(first));
  return {
    headings: [...first.headings, ...rest.flatMap((part) => part.headings.slice(1))],
    rows: first.rows.map((row, i) => [...row, ...rest.flatMap((part) => (part.rows[i] ?? []).slice(1))]),
    printed: parts.flatMap((part) => part.rows.flat()),
    led,
  };
}

// What the report of a run must hold of its CSV and SVG: every row of the
// table field for field, a heading for each column, the chart's very SVG.
function reportFaults(html, csv, svg) {
  const faults = [];
  const table = reportTable(html);
  if (JSON.stringify(table.rows) !== JSON.stringify(csv.slice(1))) faults.push("its table is not the CSV's rows");
  if (table.headings.length !== csv[0].length) faults.push(`${table.headings.length} headings for ${csv[0].length} columns`);
  if (!table.led) faults.push("a part of its table is not led by the rows' first field");
  if (!html.includes(`aria-label="График программы`) || !html.includes(`">\n${svg}</div>`)) faults.push("its chart is not the SVG's");
  return faults;
}

// Every example's run with --save of its report, CSV and SVG, the report
// checked against the other two; the reports with what they must show.
function exampleReports() {
  const reports = [];
  for (const file of fs.readdirSync(examples).filter((name) => name.endsWith(".txt")).sort()) {
    const program = path.basename(file, ".txt").split("-")[0];
    const input = fs.readFileSync(path.join(examples, file));
    const help = spawnSync(path.join(bin, program), ["--help"], { encoding: "utf8" }).stdout;
    for (const options of help.includes("[--exact]") ? [[], ["--exact"]] : [[]]) {
      const report = exampleReport(`${path.basename(file, ".txt")}${options.length ? "-exact" : ""}`, program,
        options, input);
      reports.push(report);
    }
  }
  return reports;
}

// The lines of the report's block, as they stand.
function blockLines(html) {
  const block = html.match(/<h2 id="block">[^<]*<\/h2>\n<pre>\n(.*?)<\/pre>/s);
  return block ? unescapeXml(block[1]).split("\n").filter((line) => line !== "") : [];
}

// One example's run with the options and --save of its report, CSV and
// SVG; the report checked against the other two, and its block (the
// accuracy --exact writes) against the lines the run wrote.
function exampleReport(name, program, options, input) {
  const saved = (extension) => path.join(work, `${name}.${extension}`);
  for (const extension of ["html", "csv", "svg"]) fs.rmSync(saved(extension), { force: true });
  const run = spawnSync(path.join(bin, program),
    [...options, "--save", saved("html"), "--save", saved("csv"), "--save", saved("svg")], { input, encoding: "utf8" });
  if (run.status !== 0) throw new Error(`${name}: exit code ${run.status}`);
  // A run that draws no chart (a refused table) saves its report alone,
  // which says why.
  if (!fs.existsSync(saved("svg"))) return endingReport(name, saved("html"), 0);
  const svg = fs.readFileSync(saved("svg"), "utf8");
  const csv = csvRecords(fs.readFileSync(saved("csv"), "utf8"));
  const html = fs.readFileSync(saved("html"), "utf8");
  const faults = reportFaults(html, csv, svg);
  const block = blockLines(html);
  if (options.includes("--exact") !== (block.length > 0)) faults.push(`a block of ${block.length} lines`);
  if (block.some((line) => !run.stdout.includes(`${line}\n`))) faults.push("its block is not what the run wrote");
  // A report saved alone is the same (but for its date).
  const alone = path.join(work, `${name}-alone.html`);
  spawnSync(path.join(bin, program), [...options, "--save", alone], { input });
  if (!fs.existsSync(alone) || withoutDate(fs.readFileSync(alone, "utf8")) !== withoutDate(html)) {
    faults.push("saved alone it differs");
  }
  if (faults.length > 0) throw new Error(`${name}: the report: ${faults.join("; ")}`);
  return {
    name,
    program,
    html: saved("html"),
    cells: reportTable(html).printed,
    firstFields: new Set(csv.slice(1).map((record) => record[0])),
    texts: [...[...svg.matchAll(/<text [^>]*>([^<]*)<\/text>/g)].map(([, text]) => unescapeXml(text)), ...block],
    pages: program === "funcplot" ? null : 2,
    flows: program === "funcplot",
    chart: true,
  };
}

// The lines of the section that says why the run ended without its chart.
function endingLines(html) {
  const section = html.match(/<section aria-labelledby="ending">\n(.*?)<\/section>/s);
  if (!section) return [];
  return [...section[1].matchAll(/<(?:h2|p)[^>]*>([^<]*)<\/(?:h2|p)>/g)].map(([, text]) => unescapeXml(text));
}

// The report of a run that ended without its chart, checked for its ending
// and its exit code; its table's fields and the ending's lines are to be
// found in its print.
function endingReport(name, file, status) {
  if (!fs.existsSync(file)) throw new Error(`${name}: no report of the run without a chart`);
  const html = fs.readFileSync(file, "utf8");
  const lines = endingLines(html);
  if (lines.length < 3 || lines.at(-1) !== `Код завершения: ${status}.`) {
    throw new Error(`${name}: the report's ending is ${JSON.stringify(lines)}`);
  }
  if (html.includes("<svg")) throw new Error(`${name}: a chart in the report of a run that ended without one`);
  const cells = reportTable(html).printed;
  return { name, program: name.split("-")[0], html: file, cells, texts: lines, pages: 1, flows: false, chart: false };
}

// Whole runs that end in a failure of each kind, their reports saved with
// a CSV and a PNG that stay unwritten: a run-time error with the chart open
// (its table made), a refused value, a malformed number with the characters
// HTML reserves.
function failedReports() {
  const runs = [
    { name: "ivpsolve-error-on-the-chart", input: "1 1\n0.5\n2000000\n", status: 207 },
    { name: "funcplot-refused-width", input: "700 300 5 5\n0 4\n", status: 2 },
    { name: "curvefit-bad-number", input: "2\n1 1,5<&>\n", status: 106 },
  ];
  return runs.map(({ name, input, status }) => {
    const saved = (extension) => path.join(work, `${name}.${extension}`);
    for (const extension of ["html", "csv", "png"]) fs.rmSync(saved(extension), { force: true });
    const run = spawnSync(path.join(bin, name.split("-")[0]),
      ["--save", saved("html"), "--save", saved("csv"), "--save", saved("png")], { input });
    if (run.status !== status) throw new Error(`${name}: exit code ${run.status}, not ${status}`);
    if (fs.existsSync(saved("csv")) || fs.existsSync(saved("png"))) {
      throw new Error(`${name}: a failed run saved more than its report`);
    }
    return endingReport(name, saved("html"), status);
  });
}

function sampleReports() {
  const folder = path.join(work, "samples");
  fs.mkdirSync(folder, { recursive: true });
  const run = spawnSync(samples, [folder]);
  if (run.status !== 0) throw new Error(`report_samples: exit code ${run.status} ${run.stderr}`);
  // The tall rows' sample is long on purpose: its rows must stay whole.
  return fs.readdirSync(folder).filter((name) => name.endsWith(".html")).sort().map((name) => ({
    name, html: path.join(folder, name), cells: [], texts: [], pages: name.includes("tall") ? null : 2,
    flows: false, chart: !name.includes("failed") && !name.includes("refused"), rowsWhole: name.includes("tall"),
  }));
}

// The Nu checker on every report at once: its errors, none allowed (its
// warnings are advice).
function checkValid(reports) {
  const require = createRequire(new URL("../../web/package.json", import.meta.url));
  let jar;
  try {
    jar = String(require("vnu-jar"));
  } catch {
    skip("no vnu-jar in web/node_modules (cd web && npm ci)");
  }
  if (!commandExists("java")) skip("no java (Debian's default-jre-headless) to run the Nu HTML checker");
  const run = spawnSync("java", ["-jar", jar, "--format", "json", "--also-check-svg", "--exit-zero-always",
    ...reports.map((r) => r.html)], { encoding: "utf8", maxBuffer: 64 << 20 });
  if (run.status !== 0) throw new Error(`the Nu checker failed: ${run.stderr}`);
  const messages = JSON.parse(run.stderr).messages;
  const errors = messages.filter((m) => m.type === "error" || m.type === "non-document-error");
  for (const m of errors) console.log(`${m.url}:${m.lastLine}: ${m.message}`);
  // The checker does find errors in this setting: a table cell outside a row.
  const broken = path.join(work, "broken.html");
  fs.writeFileSync(broken, fs.readFileSync(reports[0].html, "utf8").replace("<tbody>\n", "<tbody>\n<td>1</td>"));
  const probe = spawnSync("java", ["-jar", jar, "--format", "json", "--exit-zero-always", broken], { encoding: "utf8" });
  if (!JSON.parse(probe.stderr).messages.some((m) => m.type === "error")) throw new Error("the checker saw no error in a broken table");
  return errors.length === 0;
}

// Whether the words come in the text in order, the blanks of both left out.
function inOrder(text, words) {
  const squeezed = text.replace(/\s+/g, "");
  let at = 0;
  for (const word of words) {
    const found = squeezed.indexOf(word.replace(/\s+/g, ""), at);
    if (found < 0) return word;
    at = found + word.replace(/\s+/g, "").length;
  }
  return null;
}

function run(command, args, encoding = "utf8") {
  const result = spawnSync(command, args, { encoding, maxBuffer: 64 << 20 });
  if (result.status !== 0) throw new Error(`${command} failed: ${result.stderr}`);
  return result.stdout;
}

// The words of each page of the PDF with their boxes in mm, as pdftotext
// places them.
function pageWords(pdf) {
  const pages = [];
  for (const [, page] of run("pdftotext", ["-bbox", pdf, "-"]).matchAll(/<page [^>]*>(.*?)<\/page>/gs)) {
    pages.push([...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
      .map(([, x0, y0, x1, y1, word]) => ({ x0: x0 * MM_PER_POINT, y0: y0 * MM_PER_POINT, x1: x1 * MM_PER_POINT,
        y1: y1 * MM_PER_POINT, word: unescapeXml(word) })));
  }
  return pages;
}

function marginFaults(pages) {
  const faults = [];
  pages.forEach((words, index) => {
    for (const w of words) {
      if (w.x0 < MARGINS.left - TOLERANCE || w.x1 > A4.width - MARGINS.right + TOLERANCE ||
        w.y0 < MARGINS.top - TOLERANCE || w.y1 > A4.height - MARGINS.bottom + TOLERANCE) {
        faults.push(`"${w.word}" on page ${index + 1} at ${w.x0.toFixed(1)}..${w.x1.toFixed(1)} mm across, ` +
          `${w.y0.toFixed(1)}..${w.y1.toFixed(1)} mm down passes the margins`);
        return;
      }
    }
  });
  return faults;
}

// The chart on the printed pages: the pages whose rows are more than half
// black (the chart's background), and the black box on them in mm.
function printedCharts(pdf) {
  const prefix = pdf.replace(/\.pdf$/, "-page");
  run("pdftoppm", ["-r", String(RENDER_DPI), "-png", pdf, prefix]);
  const found = [];
  const pngs = fs.readdirSync(path.dirname(pdf)).filter((name) => name.startsWith(path.basename(prefix)) && name.endsWith(".png"));
  for (const name of pngs.sort()) {
    const { width, height, rgb } = decodeRgbPng(fs.readFileSync(path.join(path.dirname(pdf), name)));
    fs.rmSync(path.join(path.dirname(pdf), name));
    const black = (x, y) => rgb[3 * (y * width + x)] === 0 && rgb[3 * (y * width + x) + 1] === 0 && rgb[3 * (y * width + x) + 2] === 0;
    let top = -1, bottom = -1, left = width, right = -1;
    for (let y = 0; y < height; ++y) {
      let count = 0;
      for (let x = 0; x < width; ++x) count += black(x, y) ? 1 : 0;
      if (count <= width / 2) continue;
      if (top < 0) top = y;
      bottom = y;
      for (let x = 0; x < width; ++x) {
        if (!black(x, y)) continue;
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
    }
    const mm = (pixels) => (pixels * 25.4) / RENDER_DPI;
    const page = Number(name.match(/-(\d+)\.png$/)[1]) - 1;
    if (top >= 0) found.push({ page, width: mm(right - left + 1), height: mm(bottom - top + 1), left: mm(left) });
  }
  return found;
}

// The print at the style's own size, not shrunk to fit something wider than
// the page (which Chromium does to a page whose content overflows): the
// words of the line under the heading ("Программа ...") as tall as its
// 10 pt type sets them, 11.6 pt from top to bottom.
const RUN_LINE_HEIGHT = 11.6 * MM_PER_POINT; // mm
function shrinkFaults(pages) {
  const word = pages[0]?.find((w) => w.word === "Программа");
  if (!word) return ["no line under the heading on the first page"];
  const height = word.y1 - word.y0;
  if (height < RUN_LINE_HEIGHT * 0.98) {
    return [`the print is shrunk to ${((100 * height) / RUN_LINE_HEIGHT).toFixed(0)} % of its size`];
  }
  return [];
}

// The chart on one page, with its heading, as wide as the text at 4:3.
function chartFaults(pdf, words) {
  const charts = printedCharts(pdf);
  if (charts.length !== 1) return [`the chart is on ${charts.length} pages`];
  const [chart] = charts;
  const faults = [];
  if (!words[chart.page].some((w) => w.word === "График")) faults.push("the chart's heading is not on its page");
  if (Math.abs(chart.width - TEXT_WIDTH) > TOLERANCE || Math.abs(chart.left - MARGINS.left) > TOLERANCE) {
    faults.push(`the chart is ${chart.width.toFixed(1)} mm wide from ${chart.left.toFixed(1)} mm, not the text's ${TEXT_WIDTH} from ${MARGINS.left}`);
  }
  if (Math.abs(chart.height - (chart.width * 3) / 4) > TOLERANCE) {
    faults.push(`the chart is ${chart.width.toFixed(1)} x ${chart.height.toFixed(1)} mm, not 4:3`);
  }
  return faults;
}

// Each question and each row of the tall rows' sample is marked by its own
// word in all its text: each such word is on one page only.
function splitRows(pages) {
  const split = [];
  const pagesOf = new Map();
  pages.forEach((words, index) => {
    for (const { word } of words) {
      if (!/^(ряд|в)\d+$/.test(word)) continue;
      if (!pagesOf.has(word)) pagesOf.set(word, new Set());
      pagesOf.get(word).add(index);
    }
  });
  for (const [word, on] of pagesOf) if (on.size > 1) split.push(word);
  if (![...pagesOf.keys()].some((w) => w.startsWith("в")) || ![...pagesOf.keys()].some((w) => w.startsWith("ряд"))) {
    return ["no marked questions or rows"];
  }
  return split.length > 0 ? [`split over two pages: ${split.join(", ")}`] : [];
}

// Each report printed as Chromium prints it with the report's own page
// size and margins, the print read back.
async function checkPrint(reports) {
  const chromium = playwrightChromium();
  if (!chromium) skip("no playwright-core in web/node_modules (cd web && npm ci)");
  if (!fs.existsSync(CHROMIUM)) skip(`no ${CHROMIUM}`);
  if (!commandExists("pdftotext") || !commandExists("pdfinfo")) skip("no pdftotext or pdfinfo (Debian's poppler-utils)");
  const browser = await launchBrowser(chromium);
  let passed = true;
  try {
    const page = await browser.newPage();
    for (const report of reports) {
      const faults = [];
      const pdf = report.html.replace(/\.html$/, ".pdf");
      await page.goto(`file://${report.html}`);
      await page.pdf({ path: pdf, preferCSSPageSize: true });
      const info = run("pdfinfo", [pdf]);
      const pages = Number(info.match(/^Pages:\s+(\d+)/m)[1]);
      const [, width, height] = info.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m).map(Number);
      if (Math.abs(width * MM_PER_POINT - A4.width) > 1 || Math.abs(height * MM_PER_POINT - A4.height) > 1) {
        faults.push(`pages of ${width} x ${height} pt, not A4`);
      }
      if (report.pages !== null && pages > report.pages) faults.push(`${pages} pages, more than ${report.pages}`);
      const printed = run("pdftotext", ["-raw", pdf, "-"]);
      const cell = inOrder(printed, report.cells);
      if (cell !== null) faults.push(`the table's field "${cell}" is not in the print in its place`);
      const text = inOrder(printed, report.texts);
      if (text !== null) faults.push(`the chart's text "${text}" is not in the print in its place`);
      const words = pageWords(pdf);
      faults.push(...marginFaults(words));
      faults.push(...shrinkFaults(words));
      if (report.chart) faults.push(...chartFaults(pdf, words));
      if (report.rowsWhole) faults.push(...splitRows(words));
      // A table that flows has rows beside rows: some row's first field
      // starts right of the middle of the text.
      const middle = MARGINS.left + TEXT_WIDTH / 2;
      if (report.flows && !words.flat().some((w) => report.firstFields.has(w.word) && w.x0 > middle)) {
        faults.push("the long table does not flow in columns");
      }
      console.log(`${report.name}: ${pages} pages${faults.length ? `: ${faults.join("; ")}` : ""}`);
      if (faults.length) passed = false;
    }
  } finally {
    await browser.close();
  }
  return passed;
}

async function main() {
  if (!["valid", "print"].includes(check)) {
    console.error("usage: node report_test.mjs valid|print BIN SAMPLES EXAMPLES WORK");
    process.exit(2);
  }
  fs.mkdirSync(work, { recursive: true });
  const reports = [...exampleReports(), ...failedReports(), ...sampleReports()];
  const passed = check === "valid" ? checkValid(reports) : await checkPrint(reports);
  console.log(passed ? `${reports.length} reports passed` : "failed");
  process.exit(passed ? 0 : 1);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
