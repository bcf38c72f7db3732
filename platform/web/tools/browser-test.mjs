// The web page in a real browser: Debian's Chromium, headless, driven over
// the DevTools protocol. It plays the packed demo with real key presses and
// mouse clicks (the launcher, taps, typed answers in the keyword box, a save
// through the in-page dialog), reloads the page, loads the save through the
// load dialog, and plays on. The canvas is read at fixed ticks and compared,
// pixel for pixel, with the native vorane-run's --shot-at pictures of the
// same game under the same input, which the test writes down as it plays.
// It also reports the time per tick and the time to the first picture.
//
//   node --experimental-websocket browser-test.mjs --site build-web
//       --native build --game games/demo --work DIR
import { execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { deflateRawSync, inflateSync } from "node:zlib";
import { launchChromium } from "./cdp.mjs";
import { serve } from "./serve.mjs";

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const k of ["site", "native", "game", "work"]) {
  if (!args[k]) {
    console.error("usage: browser-test.mjs --site DIR --native BUILD --game GAME --work DIR");
    process.exit(2);
  }
}
const work = resolve(args.work);
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });

// Ticks between taps of the "next" key, the answers typed at the demo's
// choices, and how far each play goes.
const kTapEvery = 24;
const kAnswers = ["1", "1", "1"];
const kCheckEvery = 50;
const kFirstPlayAfterSave = 150;
const kSecondPlayTicks = 400;

let failures = 0;
function fail(what) {
  ++failures;
  console.error("FAIL: " + what);
}

// ---- PNG pictures of the native runner (8-bit RGB or RGBA, no interlace) ----
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < bytes.length) {
    const len = bytes.readUInt32BE(at);
    const name = bytes.toString("latin1", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + len);
    if (name === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      type = data[9];
      if (data[8] !== 8 || data[12] !== 0 || (type !== 2 && type !== 6)) throw new Error("unexpected PNG");
    } else if (name === "IDAT") {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; ++x) line.copy(out, (y * width + x) * 3, x * bpp, x * bpp + 3);
    prev = line;
  }
  return { width, height, rgb: out };
}
function checksum(rgb) {
  let h = 0x811c9dc5;
  for (const v of rgb) h = Math.imul(h ^ v, 0x01000193) >>> 0;
  return h.toString(16).padStart(8, "0");
}

// ---- The browser ----
const server = await serve(args.site);
const browser = await launchChromium();
browser.on((m) => {
  if (m.method === "Runtime.exceptionThrown") fail("page exception: " + JSON.stringify(m.params.exceptionDetails).slice(0, 600));
});
const page = await browser.newPage();
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
async function ev(expression) {
  const r = await page.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(expression + ": " + JSON.stringify(r.exceptionDetails).slice(0, 400));
  return r.result.value;
}
async function until(expression, what, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await ev(expression);
    if (v) return v;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await sleep(10);
  }
}
const keyCodes = { KeyZ: ["z", 90], KeyA: ["a", 65], KeyM: ["m", 77], Enter: ["Enter", 13] };
async function key(code, type) {
  const [k, vk] = keyCodes[code];
  await page.send("Input.dispatchKeyEvent", { type, code, key: k, windowsVirtualKeyCode: vk });
}
async function tap(code) {
  await key(code, "keyDown");
  await key(code, "keyUp");
}
async function click(selector) {
  const box = await until(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
    if (!e || e.offsetParent === null) return null; const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`, selector, 10000);
  for (const type of ["mousePressed", "mouseReleased"])
    await page.send("Input.dispatchMouseEvent", { type, x: box.x, y: box.y, button: "left", clickCount: 1 });
}
async function clickText(selector, text) {
  const id = await until(`(() => { const e = [...document.querySelectorAll(${JSON.stringify(selector)})]
    .find((b) => b.textContent === ${JSON.stringify(text)} && b.offsetParent !== null);
    if (!e) return null; e.dataset.testTarget = "1"; return 1; })()`, text, 10000);
  if (id) await click(`[data-test-target="1"]`);
  await ev(`document.querySelector('[data-test-target="1"]')?.removeAttribute("data-test-target")`);
}
const tick = () => ev("voraneTest.tick()");

// Opens the page, waits for the title, and starts the demo from the launcher
// with keys: any key on the title opens it, Enter in its list starts the
// game selected first (the demo).
async function openAndStart() {
  await until("!!window.voraneTest && !window.earlierPage", "the page");
  await ev("voraneTest.allow(3)");
  await until("voraneTest.firstPicture() > 0 && voraneTest.idle()", "the title");
  await tap("KeyZ");
  await until("!!document.querySelector('.dialog.launcher')", "the launcher");
  await key("Enter", "keyDown");
  await until("voraneTest.modal() === 0 && voraneTest.state().menu.game", "the game to start");
  await key("Enter", "keyUp");
}

// Plays from here until tick `end` (or `afterSave` ticks after a save):
// taps every kTapEvery ticks, answers the choices, saves through the save
// dialog when the game asks, and reads the canvas every kCheckEvery ticks.
// The actions go into `run.schedule` as the native runner's input lines, at
// the tick they take effect.
async function play(end, run, answers, afterSave = -1, taps = true) {
  let keywordShown = false;
  for (let now = await tick(); now < end; now = await tick()) {
    const nextCheck = Math.ceil((now + 1) / kCheckEvery) * kCheckEvery;
    const step = Math.min(kTapEvery - (now % kTapEvery), end - now, nextCheck - now);
    await ev(`voraneTest.allow(${step})`);
    // Ticks stop inside a dialog the game opens until the player closes it.
    for (;;) {
      const [idle, saving] = await ev("[voraneTest.idle(), !!document.querySelector('.dialog.save')]");
      if (idle) break;
      if (saving) {
        await clickText(".dialog.save button", "新規保存");
        await clickText(".dialog.save button", "完了");
        await until("!document.querySelector('.dialog.save')", "the save dialog to close");
        run.saved = true;
        if (afterSave >= 0) end = Math.min(end, (await tick()) + 1 + afterSave);
        continue;
      }
      await sleep(2);
    }
    const t = await tick();
    if (t % kCheckEvery === 0) run.shots.set(t, await ev("voraneTest.pixels()"));
    const s = await ev("voraneTest.state()");
    if (s.keyword.visible && !keywordShown && answers.length) {
      const answer = answers.shift();
      await page.send("Input.insertText", { text: answer });
      await key("Enter", "keyDown");
      await key("Enter", "keyUp");
      run.schedule.push(`${t + 1} type ${answer}`, `${t + 1} key enter`);
    } else if (taps && t % kTapEvery === 0 && t < end) {
      await tap("KeyZ");
      run.schedule.push(`${t + 1} tap`);
    }
    keywordShown = s.keyword.visible;
  }
  run.ticks = await tick();
  run.micros = await ev("voraneTest.tickTimes()");
}

// ---- A small game in a .zip, as Japanese Windows makes one ----
// Names in Shift_JIS without the UTF-8 flag, backslashes as separators, and
// file names in other letter cases than the scripts write them.
const sj = (...parts) => Buffer.concat(parts.map((p) => (typeof p === "string" ? Buffer.from(p, "latin1") : Buffer.from(p))));
const kBamen = [0x8f, 0xea, 0x96, 0xca], kKaishi = [0x8a, 0x4a, 0x8e, 0x6e];  // 場面, 開始
const kZipTitle = [0x83, 0x57, 0x83, 0x62, 0x83, 0x76, 0x82, 0xcc, 0x83, 0x51, 0x81, 0x5b, 0x83, 0x80];  // ジップのゲーム
const zipGame = [
  { name: sj("Zipped\\GAME.VORA3"), utf8: "Zipped/GAME.VORA3",
    data: sj("[GAME]\r\nTITLE=", kZipTitle, "\r\nYSTART=flow.txt\r\n") },
  { name: sj("Zipped\\FLOW.TXT"), utf8: "Zipped/FLOW.TXT",
    data: sj("#START\r\nXFLAG,", kBamen, "\\", kKaishi, ".txt,#S,1\r\nEND\r\n") },
  { name: sj("Zipped\\", kBamen, "\\", kKaishi, ".TXT"), utf8: "Zipped/場面/開始.TXT",
    data: sj("#S\r\n@WINSET,1,40,60,300,200,2,255\r\n@WINOPEN,1\r\n@WAIT,30,*\r\n}\r\n") },
];
function makeZip(files) {
  const locals = [], centrals = [];
  let offset = 0;
  for (const f of files) {
    const packed = deflateRawSync(f.data);
    let crc = ~0;
    for (const b of f.data) {
      crc ^= b;
      for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
    }
    crc = ~crc >>> 0;
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0);
    head.writeUInt16LE(20, 4);
    head.writeUInt16LE(8, 8);
    head.writeUInt32LE(crc, 14);
    head.writeUInt32LE(packed.length, 18);
    head.writeUInt32LE(f.data.length, 22);
    head.writeUInt16LE(f.name.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(8, 10);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(f.data.length, 24);
    central.writeUInt16LE(f.name.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(head, f.name, packed);
    centrals.push(central, f.name);
    offset += 30 + f.name.length + packed.length;
  }
  const dir = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(files.length, 8);
  end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(dir.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, dir, end]);
}

// ---- The native runner on a fresh copy of the game ----
const game = join(work, "game");
cpSync(resolve(args.game), game, { recursive: true, filter: (p) => !/\/(save|url)$/i.test(p) });
function runNative(n, run, extra, folder = game) {
  const input = join(work, `input${n}.txt`);
  writeFileSync(input, run.schedule.join("\n") + "\n");
  const shotArgs = [];
  for (const t of run.shots.keys()) shotArgs.push("--shot-at", `${t}:${join(work, `native${n}-${t}.png`)}`);
  try {
    execFileSync(join(resolve(args.native), "vorane-run"),
                 ["--ticks", String(run.ticks), "--input", input, ...extra, ...shotArgs, folder],
                 { stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    if (e.status !== 1) throw e;  // 1: stopped by --ticks
  }
}
function compare(n, run) {
  let same = 0;
  for (const [t, b64] of run.shots) {
    const rgba = Buffer.from(b64, "base64");
    const file = join(work, `native${n}-${t}.png`);
    if (!existsSync(file)) {
      fail(`play ${n}, tick ${t}: vorane-run wrote no picture`);
      continue;
    }
    const native = decodePng(readFileSync(file));
    const rgb = Buffer.alloc(640 * 480 * 3);
    for (let i = 0, o = 0; i < rgba.length; i += 4, o += 3) rgba.copy(rgb, o, i, i + 3);
    if (native.width !== 640 || native.height !== 480 || !rgb.equals(native.rgb)) {
      let diff = 0;
      for (let i = 0; i < rgb.length; ++i) if (rgb[i] !== native.rgb[i]) ++diff;
      fail(`play ${n}, tick ${t}: canvas ${checksum(rgb)} differs from vorane-run ${checksum(native.rgb)} in ${diff} bytes`);
    } else {
      ++same;
    }
  }
  console.log(`play ${n}: ${same} of ${run.shots.size} canvas pictures equal to vorane-run's, ` +
              `ticks ${[...run.shots.keys()].join(" ")}`);
}
function figures(label, timed) {
  if (!timed.length) return;
  const worst = timed.reduce((w, x) => (x[1] > w[1] ? x : w));
  const t = timed.map((x) => x[1]).sort((a, b) => a - b);
  const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))];
  const mean = t.reduce((a, b) => a + b, 0) / t.length;
  console.log(`${label}: ${t.length} ticks, mean ${mean.toFixed(0)} µs, median ${at(0.5).toFixed(0)} µs, ` +
              `p99 ${at(0.99).toFixed(0)} µs, worst ${worst[1].toFixed(0)} µs (tick ${worst[0]})`);
}

try {
  // The page as a player opens it: the time to the title picture.
  await page.send("Page.navigate", { url: server.url });
  const firstPicture = await until("window.voraneTest && voraneTest.firstPicture() > 0 && voraneTest.firstPicture()", "the title");
  await until("voraneTest.marks().games > 0", "the games to be ready");
  const marks = await ev("voraneTest.marks()");
  console.log(`first title picture ${firstPicture.toFixed(0)} ms after the page was asked for (` +
              Object.entries(marks).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(", ") + ")");

  // Play 1: from the start past the first save point.
  await ev("window.earlierPage = true");
  await page.send("Page.navigate", { url: server.url + "?test" });
  await openAndStart();
  const run1 = { schedule: [], shots: new Map(), saved: false };
  await play(4000, run1, kAnswers.slice(), kFirstPlayAfterSave);
  if (!run1.saved) fail("the game never asked to save");

  // The page is reloaded: the save is still there and is loaded through the
  // load dialog, then play goes on.
  await ev("window.earlierPage = true");
  await page.send("Page.reload");
  await openAndStart();
  const run2 = { schedule: [], shots: new Map() };
  await play(30, run2, []);
  await clickText("#menubar .menu > button", "ゲーム(G)");
  await clickText("#menubar .menu-items button", "ロード(L)");
  await until("!!document.querySelector('.dialog.load')", "the load dialog");
  const listed = await ev("document.querySelectorAll('.dialog.load .list div').length");
  if (listed < 1) fail("the load dialog lists no save after the reload");
  run2.schedule.push(`${(await tick()) + 1} menu mn_load`);
  await clickText(".dialog.load button", "ロード");
  await clickText(".dialog.load button", "完了");
  await until("voraneTest.modal() === 0", "the load dialog to close");
  await play(30 + kSecondPlayTicks, run2, kAnswers.slice(1));

  // Play 3: a game from a .zip on the player's disk, chosen in the page's
  // chooser, registered and started in the launcher.
  const zipFile = join(work, "zipped.zip");
  writeFileSync(zipFile, makeZip(zipGame));
  const zipFolder = join(work, "zipped");
  for (const f of zipGame) {
    mkdirSync(join(zipFolder, f.utf8, ".."), { recursive: true });
    writeFileSync(join(zipFolder, f.utf8), f.data);
  }
  // The page after this one starts muted: the settings the browser keeps
  // are read at start (M, below, unmutes).
  await ev(`localStorage.setItem("vorane.settings", "[player]\\nmuted=1\\n")`);
  await ev("window.earlierPage = true");
  await page.send("Page.navigate", { url: server.url + "?test" });
  await until("!!window.voraneTest && !window.earlierPage", "the page");
  await ev("voraneTest.allow(3)");
  await until("voraneTest.firstPicture() > 0 && voraneTest.idle() && voraneTest.marks().games > 0", "the title");
  await page.send("Page.setInterceptFileChooserDialog", { enabled: true });
  const chooser = new Promise((ok) => browser.on((m) => m.method === "Page.fileChooserOpened" && ok(m.params)));
  await click("#open-game");
  await clickText(".dialog.chooser button", ".zip を選ぶ…");
  const { backendNodeId } = await chooser;
  await page.send("DOM.setFileInputFiles", { files: [zipFile], backendNodeId });
  // Registered: the launcher says so, and lists it after the demo.
  await until("!!document.querySelector('.dialog.box.info')", "the launcher's registration");
  await clickText(".dialog.box button", "OK");
  await clickText(".dialog.launcher .list div", "ジップのゲーム");
  await clickText(".dialog.launcher button", "開始");
  await until("voraneTest.modal() === 0 && voraneTest.state().menu.game", "the zipped game to start");
  const run3 = { schedule: [], shots: new Map() };
  await play(kCheckEvery, run3, [], -1, false);
  // "終了" ends the game: its records are stored as the engine goes, and the
  // page starts over at the title.
  await clickText("#menubar .menu > button", "ゲーム(G)");
  await clickText("#menubar .menu-items button", "終了(X)");
  await until("!!document.querySelector('.dialog.box.confirm')", "the question before ending");
  await clickText(".dialog.box button", "はい(Y)");
  await ev("voraneTest.allow(3)");
  await until("voraneTest.modal() === 0 && voraneTest.idle() && !voraneTest.state().menu.game",
              "the title after ending");

  // A turns auto mode on and off, its mark shown over the picture meanwhile;
  // on the title screen it is no key for the launcher.
  const autoMark = "!document.getElementById('auto-mark').hidden";
  if (await ev(autoMark)) fail("the auto mark shows before auto mode is on");
  await tap("KeyA");
  await until(`${autoMark} && voraneTest.state().auto`, "the auto mark");
  await tap("KeyA");
  await until(`!(${autoMark}) && !voraneTest.state().auto`, "the auto mark to go");
  if (await ev("!!document.querySelector('.dialog.launcher')")) fail("A on the title opened the launcher");
  // M mutes and unmutes, and the browser keeps the settings on each change.
  const kept = `localStorage.getItem("vorane.settings") || ""`;
  await tap("KeyM");
  await until(`/^muted=0$/m.test(${kept})`, "the kept settings to be unmuted");
  await tap("KeyM");
  await until(`/^muted=1$/m.test(${kept})`, "the kept settings to be muted");

  runNative(1, run1, ["--save-on-prompt", "new"]);
  runNative(2, run2, ["--load-on-prompt", "selected"]);
  compare(1, run1);
  compare(2, run2);
  runNative(3, run3, [], zipFolder + "/Zipped");
  compare(3, run3);
  figures("Chromium, play 1", run1.micros);
  figures("Chromium, play 2", run2.micros);
} catch (e) {
  fail(e.stack || String(e));
} finally {
  await browser.close();
  server.close();
}
if (failures) {
  console.error(`${failures} failure(s)`);
  process.exit(1);
}
console.log("browser test passed");
// Nothing left open (a socket, a timer) may keep the test from ending.
process.exit(0);
