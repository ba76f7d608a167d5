// Pictures for the browser test: PNG in and out (8-bit RGB and RGBA, the kinds Chromium and the desktop
// renderer write), resampling, and the comparison of the browser's picture with the desktop renderer's.
"use strict";
const fs = require("fs"), zlib = require("zlib");

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function readPng(file) {
  const buf = fs.readFileSync(file);
  if (!buf.subarray(0, 8).equals(SIGNATURE)) throw new Error(`${file}: not a PNG`);
  let width = 0, height = 0, depth = 0, type = 0, interlace = 0;
  const idat = [];
  for (let at = 8; at < buf.length;) {
    const len = buf.readUInt32BE(at), kind = buf.toString("latin1", at + 4, at + 8), body = buf.subarray(at + 8, at + 8 + len);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      depth = body[8]; type = body[9]; interlace = body[12];
    } else if (kind === "IDAT") idat.push(body);
    else if (kind === "IEND") break;
    at += 12 + len;
  }
  const channels = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (depth !== 8 || !channels || interlace) throw new Error(`${file}: only 8-bit RGB or RGBA without interlace`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride), cur = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4, s = x * channels;
      out[o] = cur[s]; out[o + 1] = cur[s + 1]; out[o + 2] = cur[s + 2]; out[o + 3] = channels === 4 ? cur[s + 3] : 255;
    }
    [prev, cur] = [cur, prev];
  }
  return { width, height, data: out };
}

const CRC_TABLE = (() => {
  const t = new Int32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c;
  }
  return t;
})();
function crc32(buf) {
  let c = -1;
  for (let i = 0; i < buf.length; i++) c = CRC_TABLE[(c ^ buf[i]) & 255] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}
function chunk(kind, body) {
  const head = Buffer.alloc(8), tail = Buffer.alloc(4);
  head.writeUInt32BE(body.length, 0); head.write(kind, 4, "latin1");
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, tail]);
}
function writePng(file, img) {
  const { width, height, data } = img, raw = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const o = y * (width * 3 + 1) + 1 + x * 3, s = (y * width + x) * 4;
      raw[o] = data[s]; raw[o + 1] = data[s + 1]; raw[o + 2] = data[s + 2];
    }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0); ihdr.writeUInt32BE(height, 4); ihdr[8] = 8; ihdr[9] = 2;
  fs.writeFileSync(file, Buffer.concat([SIGNATURE, chunk("IHDR", ihdr), chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]));
}

// Area-averaged resampling (each target pixel is the mean of the source area it covers).
function resize(img, width, height) {
  if (img.width === width && img.height === height) return img;
  const out = new Uint8Array(width * height * 4), sx = img.width / width, sy = img.height / height;
  const acc = new Float64Array(4);
  for (let y = 0; y < height; y++) {
    const y0 = y * sy, y1 = y0 + sy;
    for (let x = 0; x < width; x++) {
      const x0 = x * sx, x1 = x0 + sx;
      acc.fill(0);
      let total = 0;
      for (let yy = Math.floor(y0); yy < Math.min(img.height, Math.ceil(y1)); yy++) {
        const wy = Math.min(y1, yy + 1) - Math.max(y0, yy);
        for (let xx = Math.floor(x0); xx < Math.min(img.width, Math.ceil(x1)); xx++) {
          const w = wy * (Math.min(x1, xx + 1) - Math.max(x0, xx)), s = (yy * img.width + xx) * 4;
          for (let c = 0; c < 4; c++) acc[c] += w * img.data[s + c];
          total += w;
        }
      }
      for (let c = 0; c < 4; c++) out[(y * width + x) * 4 + c] = Math.round(acc[c] / total);
    }
  }
  return { width, height, data: out };
}

// A box blur of radius r, as two passes (rows, then columns), colour channels only.
function blur(img, r) {
  const { width, height } = img, n = width * height;
  let src = Float32Array.from(img.data), tmp = new Float32Array(n * 4);
  const pass = (from, to, len, count, step, next) => {
    for (let line = 0; line < count; line++)
      for (let c = 0; c < 3; c++)
        for (let i = 0; i < len; i++) {
          let sum = 0, k = 0;
          for (let j = Math.max(0, i - r); j <= Math.min(len - 1, i + r); j++, k++) sum += from[(line * next + j * step) * 4 + c];
          to[(line * next + i * step) * 4 + c] = sum / k;
        }
  };
  pass(src, tmp, width, height, 1, width);
  pass(tmp, src, height, width, width, 1);
  return { width, height, data: src };
}

// How far two pictures of one state disagree. Both are brought to b's size and blurred a little, which
// takes out what rasterisation may differ in (edge coverage, resampling, a texel's rounding); a pixel then
// differs when a colour channel is more than `threshold` apart. Rasterisation leaves thin lines of such
// pixels along edges, a missing or misplaced thing leaves a solid patch: so the verdict takes the share of
// differing pixels over the whole picture and in the worst tile of `tile` x `tile` pixels.
const DEFAULTS = { radius: 2, threshold: 32, tile: 24, maxShare: 0.0025, maxTileShare: 0.1 };
function compare(a, b, options = {}) {
  const o = { ...DEFAULTS, ...options };
  const A = blur(resize(a, b.width, b.height), o.radius), B = blur(b, o.radius);
  const { width, height } = b, tilesX = Math.ceil(width / o.tile), tilesY = Math.ceil(height / o.tile);
  const tileCount = new Int32Array(tilesX * tilesY);
  const diff = new Uint8Array(width * height * 4);
  let differing = 0;
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const d = Math.max(Math.abs(A.data[i] - B.data[i]), Math.abs(A.data[i + 1] - B.data[i + 1]), Math.abs(A.data[i + 2] - B.data[i + 2]));
      if (d > o.threshold) {
        differing++;
        tileCount[Math.floor(y / o.tile) * tilesX + Math.floor(x / o.tile)]++;
        diff[i] = 255; diff[i + 1] = 0; diff[i + 2] = 0;
      } else {
        // The desktop picture, dimmed, for where things are.
        const g = (b.data[i] * 0.3 + b.data[i + 1] * 0.59 + b.data[i + 2] * 0.11) * 0.35;
        diff[i] = diff[i + 1] = diff[i + 2] = g;
      }
      diff[i + 3] = 255;
    }
  let worst = 0, worstAt = [0, 0];
  for (let t = 0; t < tileCount.length; t++) {
    const tx = t % tilesX, ty = Math.floor(t / tilesX);
    const area = (Math.min(width, (tx + 1) * o.tile) - tx * o.tile) * (Math.min(height, (ty + 1) * o.tile) - ty * o.tile);
    if (tileCount[t] / area > worst) { worst = tileCount[t] / area; worstAt = [tx * o.tile, ty * o.tile]; }
  }
  const share = differing / (width * height);
  return { share, worstTileShare: worst, worstTileAt: worstAt, agree: share <= o.maxShare && worst <= o.maxTileShare,
           diff: { width, height, data: diff }, options: o };
}

module.exports = { readPng, writePng, resize, blur, compare, DEFAULTS };
