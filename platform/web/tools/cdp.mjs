// Debian's Chromium, headless, driven over the DevTools protocol with node's
// own WebSocket client (node --experimental-websocket).
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export async function launchChromium(executable = "/usr/bin/chromium") {
  const profile = mkdtempSync(join(tmpdir(), "vorane-chromium-"));
  const args = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--autoplay-policy=no-user-gesture-required", "--window-size=1024,768",
    `--user-data-dir=${profile}`, "--remote-debugging-port=0", "about:blank",
  ];
  const child = spawn(executable, args, { stdio: ["ignore", "ignore", "pipe"] });
  const wsUrl = await new Promise((ok, fail) => {
    let text = "";
    const timer = setTimeout(() => fail(new Error("Chromium did not start:\n" + text)), 60000);
    child.stderr.on("data", (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    child.on("exit", (code) => fail(new Error(`Chromium ended (${code}):\n${text}`)));
  });
  const socket = new WebSocket(wsUrl);
  await new Promise((ok, fail) => {
    socket.onopen = ok;
    socket.onerror = fail;
  });
  let next = 1;
  const waiting = new Map();
  const listeners = [];
  // A connection that closes (Chromium ended) answers nothing more: every
  // call still waiting fails rather than waiting for ever.
  let closed = false;
  socket.onclose = () => {
    closed = true;
    for (const { fail } of waiting.values()) fail(new Error("the DevTools connection closed"));
    waiting.clear();
  };
  socket.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.id && waiting.has(msg.id)) {
      const { ok, fail } = waiting.get(msg.id);
      waiting.delete(msg.id);
      if (msg.error) fail(new Error(JSON.stringify(msg.error)));
      else ok(msg.result);
    } else if (msg.method) {
      for (const l of listeners) l(msg);
    }
  };
  const send = (method, params = {}, sessionId) =>
    new Promise((ok, fail) => {
      if (closed) return fail(new Error("the DevTools connection closed"));
      const id = next++;
      waiting.set(id, { ok, fail });
      socket.send(JSON.stringify({ id, method, params, sessionId }));
    });
  return {
    send,
    on: (f) => listeners.push(f),
    async newPage() {
      const { targetId } = await send("Target.createTarget", { url: "about:blank" });
      const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
      const page = (method, params) => send(method, params, sessionId);
      await page("Page.enable");
      await page("Runtime.enable");
      return { send: page, sessionId, targetId };
    },
    async close() {
      // Chromium may end before it answers, or end by a signal (no exit
      // code): neither may keep the test waiting. One that does not end is
      // killed.
      const ended = () => child.exitCode !== null || child.signalCode !== null;
      const exited = new Promise((ok) => (ended() ? ok() : child.on("exit", ok)));
      const later = (ms) => new Promise((ok) => setTimeout(ok, ms).unref());
      try { await Promise.race([send("Browser.close"), later(10000)]); } catch { /* gone */ }
      socket.close();
      await Promise.race([exited, later(10000)]);
      if (!ended()) {
        child.kill("SIGKILL");
        await exited;
      }
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
