// What the tests of the saved chart files share: the calls an SVG lists,
// the pixels near slanted lines and discs' rims where a renderer may blend,
// a render compared with the PNG enlarged by whole pixels, the texts as a
// PDF gives them compared with the calls' order, and the examples' runs.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

export const WIDTH = 640;
export const HEIGHT = 480;
const BLEND_DISTANCE = 1.5;

function attributes(tag) {
  const found = {};
  for (const [, name, value] of tag.matchAll(/([a-z0-9:-]+)="([^"]*)"/g)) found[name] = value;
  return found;
}

function unescapeXml(text) {
  return text.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"').replace(/&amp;/g, "&");
}

// What the SVG lists: its line and circle elements, which decide where a
// renderer may blend, and the contents of its text elements.
export function listedCalls(svg) {
  const lines = [];
  const discs = [];
  for (const [, tag] of svg.matchAll(/<line ([^>]*)\/>/g)) {
    const a = attributes(tag);
    lines.push([a.x1, a.y1, a.x2, a.y2].map(Number));
  }
  for (const [, tag] of svg.matchAll(/<circle ([^>]*)\/>/g)) {
    const a = attributes(tag);
    discs.push([a.cx, a.cy, a.r].map(Number));
  }
  const texts = [...svg.matchAll(/<text ([^>]*)>([^<]*)<\/text>/g)].map(([, tag, text]) => {
    const a = attributes(tag);
    return { x: Number(a.x), y: Number(a.y), text: unescapeXml(text) };
  });
  return { lines, discs, texts };
}

function distanceToSegment(px, py, ax, ay, bx, by) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

// The pixels of a render at the scale that lie within the blend distance of
// a slanted line or of a disc's rim, measured on the chart's own pixels:
// pixel (x, y) is the square from (x, y) to (x + 1, y + 1), a call's point
// its centre, and a disc's rim half a pixel beyond its radius.
export function blendMask(calls, scale) {
  const width = WIDTH * scale;
  const height = HEIGHT * scale;
  const mask = new Uint8Array(width * height);
  const visit = (left, top, right, bottom, near) => {
    const x0 = Math.max(0, Math.floor(left * scale));
    const x1 = Math.min(width - 1, Math.ceil(right * scale));
    const y0 = Math.max(0, Math.floor(top * scale));
    const y1 = Math.min(height - 1, Math.ceil(bottom * scale));
    for (let y = y0; y <= y1; ++y) {
      for (let x = x0; x <= x1; ++x) {
        if (near((x + 0.5) / scale, (y + 0.5) / scale)) mask[y * width + x] = 1;
      }
    }
  };
  const d = BLEND_DISTANCE;
  for (const [x1, y1, x2, y2] of calls.lines) {
    if (x1 === x2 || y1 === y2) continue;
    const [ax, ay, bx, by] = [x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5];
    visit(Math.min(ax, bx) - d, Math.min(ay, by) - d, Math.max(ax, bx) + d, Math.max(ay, by) + d,
      (px, py) => distanceToSegment(px, py, ax, ay, bx, by) <= d);
  }
  for (const [cx, cy, r] of calls.discs) {
    const [x, y, rim] = [cx + 0.5, cy + 0.5, r + 0.5];
    visit(x - rim - d, y - rim - d, x + rim + d, y + rim + d,
      (px, py) => Math.abs(Math.hypot(px - x, py - y) - rim) <= d);
  }
  return mask;
}

// The render against the picture enlarged by the scale: the pixels that
// differ outside the mask, with the first few named.
export function differences(picture, render, scale, mask) {
  const width = WIDTH * scale;
  if (render.width !== width || render.height !== HEIGHT * scale) {
    return { count: 1, where: [`a render of ${render.width} x ${render.height}`] };
  }
  let count = 0;
  const where = [];
  for (let y = 0; y < render.height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = y * width + x;
      if (mask[i]) continue;
      const j = Math.floor(y / scale) * WIDTH + Math.floor(x / scale);
      const same = render.alpha[i] === 255 && render.rgb[3 * i] === picture.rgb[3 * j] &&
        render.rgb[3 * i + 1] === picture.rgb[3 * j + 1] && render.rgb[3 * i + 2] === picture.rgb[3 * j + 2];
      if (same) continue;
      if (++count <= 5) {
        where.push(`(${x}, ${y}) is ${Array.from(render.rgb.subarray(3 * i, 3 * i + 3))}, ` +
          `not ${Array.from(picture.rgb.subarray(3 * j, 3 * j + 3))}`);
      }
    }
  }
  return { count, where };
}

export const squeezed = (text) => text.replace(/\s+/g, "");

// Whether the printed text is the texts in order: each wholly on the page
// there, each partly on it there or not, none of those wholly off it.
export function printedInOrder(printed, calls) {
  let at = 0;
  for (const call of calls) {
    const text = squeezed(call.text);
    const right = call.x + 8 * [...call.text].length;
    const whole = call.x >= 0 && call.y >= 0 && right <= WIDTH && call.y + 8 <= HEIGHT;
    const off = right <= 0 || call.y + 8 <= 0 || call.x >= WIDTH || call.y >= HEIGHT;
    if (off) continue;
    if (printed.startsWith(text, at)) {
      at += text.length;
    } else if (whole) {
      return false;
    }
  }
  return at === printed.length;
}

// Each example's PNG and its other files of the formats (extensions) as the
// programs in bin save them into work; examples that end without a chart
// are left out.
export function exampleRuns(bin, examples, work, formats) {
  const runs = [];
  for (const file of fs.readdirSync(examples).filter((name) => name.endsWith(".txt")).sort()) {
    const name = path.basename(file, ".txt");
    const program = name.split("-")[0];
    const run = { name, program, png: path.join(work, `${name}.png`) };
    const saves = ["--save", run.png];
    for (const format of formats) {
      run[format] = path.join(work, `${name}.${format}`);
      saves.push("--save", run[format]);
    }
    fs.rmSync(run.png, { force: true });
    spawnSync(path.join(bin, program), saves, { input: fs.readFileSync(path.join(examples, file)) });
    if (fs.existsSync(run.png)) runs.push(run);
  }
  return runs;
}

