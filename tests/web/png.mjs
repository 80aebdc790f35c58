// A PNG decoder for the tests of the web edition and of the SVG renders: the
// palette image the programs save (any bit depth up to 8, any filter), and
// the 8-bit RGB or RGBA images renderers write, decoded to RGB triples with
// Node's own inflate, so a canvas or a render can be compared with the
// programs' picture pixel by pixel.
import zlib from "node:zlib";

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The chunks of a PNG: the header's fields, the palette, the inflated data.
function readChunks(bytes) {
  let width = 0, height = 0, depth = 0, colourType = 0, palette = null;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      if (body[12] !== 0) throw new Error("an interlaced PNG");
    } else if (type === "PLTE") {
      palette = body;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  return { width, height, depth, colourType, palette, raw: zlib.inflateSync(Buffer.concat(data)) };
}

// The scanlines with their filters undone; bpp is the bytes of a complete
// pixel (1 for 8 bits or fewer).
function unfilter(raw, stride, height, bpp) {
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = rows.subarray(y * stride, (y + 1) * stride);
    const above = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : new Uint8Array(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? row[x - bpp] : 0;
      const b = above[x];
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) predictor = paeth(a, b, x >= bpp ? above[x - bpp] : 0);
      row[x] = (line[x] + predictor) & 0xff;
    }
  }
  return rows;
}

// { width, height, rgb: Uint8Array of width * height * 3 } of an indexed PNG.
export function decodeIndexedPng(bytes) {
  const { width, height, depth, colourType, palette, raw } = readChunks(bytes);
  if (colourType !== 3) throw new Error("not an indexed-colour PNG");
  const stride = Math.ceil((width * depth) / 8);
  const rows = unfilter(raw, stride, height, 1);
  const rgb = new Uint8Array(width * height * 3);
  const perByte = 8 / depth;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const byte = rows[y * stride + Math.floor(x / perByte)];
      const shift = 8 - depth * ((x % perByte) + 1);
      const index = (byte >> shift) & ((1 << depth) - 1);
      rgb.set(palette.subarray(3 * index, 3 * index + 3), 3 * (y * width + x));
    }
  }
  return { width, height, rgb };
}

// { width, height, rgb, alpha } of an 8-bit RGB or RGBA PNG (alpha 255
// throughout for RGB), as Chromium's screenshots and rsvg-convert write them.
export function decodeRgbPng(bytes) {
  const { width, height, depth, colourType, raw } = readChunks(bytes);
  if (depth !== 8 || (colourType !== 2 && colourType !== 6)) {
    throw new Error(`not an 8-bit RGB or RGBA PNG (depth ${depth}, colour type ${colourType})`);
  }
  const channels = colourType === 6 ? 4 : 3;
  const rows = unfilter(raw, width * channels, height, channels);
  const rgb = new Uint8Array(width * height * 3);
  const alpha = new Uint8Array(width * height).fill(255);
  for (let i = 0; i < width * height; ++i) {
    rgb.set(rows.subarray(channels * i, channels * i + 3), 3 * i);
    if (channels === 4) alpha[i] = rows[4 * i + 3];
  }
  return { width, height, rgb, alpha };
}
