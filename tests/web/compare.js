// Each browser screenshot against the desktop renderer's picture of the same state:
//   node compare.js SHOTS_DIR DESKTOP_PROGRAM [JOBS]
// For every NN-name.vsc that play.test.js left beside NN-name.png, the desktop program replays that page
// load's touches offscreen from the same save file, at the canvas's pixel size, and writes the last frame
// (NN-name.desktop.png); picture.js compares the two and writes NN-name.diff.png (the differing pixels in
// red). One more replay draws the menu with its Options button missing, which must be caught: a tolerance
// that lets that through is too lax. Exits non-zero when a pair disagrees or the missing button passes.
"use strict";
const fs = require("fs"), os = require("os"), path = require("path");
const { execFile } = require("child_process");
const { readPng, writePng, compare } = require("./picture.js");

const [shotsDir, program, jobsArg] = process.argv.slice(2);
const jobs = Math.max(1, Number(jobsArg) || 2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "voltikon-compare-"));
// The control: the first shot (the menu) with the button that a faulty partial redraw once erased.
const HIDDEN = "Canvas/Options";

function desktop(base, out, hide) {
  const data = fs.mkdtempSync(path.join(work, "data-"));
  if (fs.existsSync(base + ".save.dat")) fs.copyFileSync(base + ".save.dat", path.join(data, "save.dat"));
  const env = { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy",
                MESA_SHADER_CACHE_DIR: path.join(work, "mesa-cache") };
  if (hide) env.VOLTIKON_SHOT_HIDE = hide;
  return new Promise((resolve, reject) => {
    execFile(program, ["--run", base + ".vsc", "--screenshot", out, "--data-dir", data], { env },
             (err, stdout, stderr) => (err ? reject(new Error(`${path.basename(base)}: ${program} failed: ${stderr || err.message}`))
                                           : resolve()));
  });
}

async function pool(tasks) {
  let next = 0;
  const errors = [];
  await Promise.all(Array.from({ length: jobs }, async () => {
    while (next < tasks.length) {
      const t = tasks[next++];
      try { await t(); } catch (e) { errors.push(e.message); }
    }
  }));
  return errors;
}

const pct = (v) => (100 * v).toFixed(2) + "%";

(async () => {
  const bases = fs.readdirSync(shotsDir).filter((f) => f.endsWith(".vsc")).sort()
    .map((f) => path.join(shotsDir, f.slice(0, -4)));
  if (!bases.length) { console.error("compare: no scripts in " + shotsDir); process.exit(1); }
  const control = bases[0];
  const tasks = bases.map((b) => () => desktop(b, b + ".desktop.png"));
  tasks.push(() => desktop(control, control + ".without-options.desktop.png", HIDDEN));
  const errors = await pool(tasks);
  let fails = errors.length;
  for (const e of errors) console.error("FAILED: " + e);

  const verdict = (shot, desk, diffFile) => {
    const r = compare(readPng(shot), readPng(desk));
    writePng(diffFile, r.diff);
    return r;
  };
  for (const b of bases) {
    if (!fs.existsSync(b + ".desktop.png")) continue;
    const r = verdict(b + ".png", b + ".desktop.png", b + ".diff.png");
    const o = r.options;
    const line = `${path.basename(b)}: ${pct(r.share)} of the pixels differ (at most ${pct(o.maxShare)}), ` +
                 `the worst ${o.tile} px tile ${pct(r.worstTileShare)} at ${r.worstTileAt} (at most ${pct(o.maxTileShare)})`;
    if (r.agree) console.log("ok: same picture as the desktop: " + line);
    else { console.log("FAILED: the desktop draws this state differently: " + line + `; see ${path.basename(b)}.diff.png`); fails++; }
  }
  const hidden = control + ".without-options.desktop.png";
  if (fs.existsSync(hidden)) {
    const r = verdict(control + ".png", hidden, control + ".without-options.diff.png");
    const line = `${pct(r.share)} of the pixels differ, the worst tile ${pct(r.worstTileShare)}`;
    if (r.agree) { console.log(`FAILED: the menu without ${HIDDEN} passed as the same picture (${line}): the tolerance is too lax`); fails++; }
    else console.log(`ok: the menu without ${HIDDEN} is caught (${line})`);
  }
  fs.rmSync(work, { recursive: true, force: true });
  if (fails) { console.log(`picture comparison: ${fails} FAILED`); process.exit(1); }
  console.log(`picture comparison: all ${bases.length} screenshots agree with the desktop renderer`);
})();
