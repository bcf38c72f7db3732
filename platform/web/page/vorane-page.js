// The page around the engine: the picture on the canvas, the menus, the
// memo and keyword boxes over the picture, the in-page dialogs, Web Audio,
// the games the player opens, and the saves in the browser's storage. The
// program (vorane.js) calls in through Module.page; what the player does is
// queued here and taken by the program at the start of each frame. No game
// rule lives here: the page shows what the program says and reports what
// the player did.
"use strict";

var Module = (function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $("picture");
  const context = canvas.getContext("2d", { alpha: false });
  const screen = $("screen");
  const app = $("app");
  const params = new URLSearchParams(location.search);
  const SEP = "\x1F";

  // ---- Events for the program ----
  const events = [];
  function post(...fields) {
    events.push(fields.map(String).join(SEP));
  }

  // ---- Layout: the picture as large as the window allows, 4:3 kept ----
  function layOut() {
    const full = document.fullscreenElement === app;
    const bars = full ? 0 : $("menubar").offsetHeight + $("toolbar").offsetHeight + 8;
    const width = Math.max(320, Math.min(window.innerWidth, ((window.innerHeight - bars) * 4) / 3));
    const scale = width / 640;
    document.documentElement.style.setProperty("--picture-width", width + "px");
    document.documentElement.style.setProperty("--picture-height", scale * 480 + "px");
    document.documentElement.style.setProperty("--scale", scale);
  }
  window.addEventListener("resize", layOut);
  document.addEventListener("fullscreenchange", () => {
    app.classList.remove("menu-shown");
    layOut();
  });

  // ---- Menus ----
  const menuItems = {};  // component name -> button
  function menuButton(name, caption) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = caption;
    b.dataset.name = name;
    b.addEventListener("click", () => {
      closeMenus();
      chooseItem(name);
    });
    (menuItems[name] = menuItems[name] || []).push(b);
    return b;
  }
  function chooseItem(name) {
    if (name === "web_page") {
      openAddress("https://vorane.org/");
    } else if (name === "pop_mainmenu") {
      if (document.fullscreenElement === app) app.classList.toggle("menu-shown");
    } else {
      unlockAudio();
      post("menu", name);
    }
  }
  const mainMenu = [
    ["ゲーム(G)", [["mn_load", "ロード(L)"], ["mn_title", "ゲームタイトル(T)"], null,
                  ["mn_selgame", "起動ゲーム選択メニュー(M)"], null, ["mn_exit", "終了(X)"]]],
    ["編集(E)", [["mn_smart", "スマートレスポンス(R)"], ["mn_memoopen", "メモを開く(O)"],
                ["mn_memoclose", "メモを閉じる(C)"], null,
                ["nm_resIMEON", "レスポンスで IME を ON にする(I)"]]],
    ["表示(V)", [["nm_fast", "一度見た場面は速く表示(V)"], ["MN_KAIZOUDO", "解像度切り替え(D)"]]],
    ["nmtugisentaku", "次の選択肢まで進む"],
    ["ヘルプ(H)", [["web_page", "Vorane のウェブページ...(W)"], null, ["About1", "About...(A)"]]],
  ];
  const popupMenu = [
    ["pop_load", "ロード"], ["pop_title", "ゲームタイトル"], ["pop_selgame", "起動ゲーム選択"], null,
    ["pop_smart", "スマートレスポンス"], ["pop_memo", "メモ編集"], null,
    ["pop_seenfast", "一度見た場面は速く表示"], ["pop_tugisenntaku", "次の選択肢まで進む"], null,
    ["pop_mainmenu", "メインメニュー呼び出し"], null,
    ["pop_kaizoudo", "解像度切り替え ( ALT+ENTER )"], null, ["pop_gameend", "ゲーム終了"],
  ];
  function fillItems(box, items) {
    for (const item of items) {
      box.appendChild(item ? menuButton(item[0], item[1]) : document.createElement("hr"));
    }
  }
  for (const [caption, items] of mainMenu) {
    if (typeof items === "string") {
      const b = menuButton(caption, items);
      $("menubar").appendChild(b);
      continue;
    }
    const menu = document.createElement("div");
    menu.className = "menu";
    const head = document.createElement("button");
    head.type = "button";
    head.textContent = caption;
    const box = document.createElement("div");
    box.className = "menu-items";
    box.hidden = true;
    fillItems(box, items);
    head.addEventListener("click", (e) => {
      e.stopPropagation();
      const was = !box.hidden;
      closeMenus();
      box.hidden = was;
      menu.classList.toggle("open", !was);
    });
    menu.append(head, box);
    $("menubar").appendChild(menu);
  }
  fillItems($("popup"), popupMenu);
  function closeMenus() {
    for (const box of document.querySelectorAll(".menu-items")) box.hidden = true;
    for (const m of document.querySelectorAll(".menu.open")) m.classList.remove("open");
    $("popup").hidden = true;
  }
  document.addEventListener("click", closeMenus);
  function setItem(name, enabled, checked) {
    for (const b of menuItems[name] || []) {
      if (enabled !== undefined) b.disabled = !enabled;
      if (checked !== undefined) b.classList.toggle("checked", checked);
    }
  }
  function showPopupMenu(x, y) {
    const popup = $("popup");
    const r = screen.getBoundingClientRect();
    popup.hidden = false;
    popup.style.left = Math.round(x === undefined ? r.left + (220 * r.width) / 640 : x) + "px";
    popup.style.top = Math.round(y === undefined ? r.top + (160 * r.height) / 480 : y) + "px";
    const first = popup.querySelector("button:enabled");
    if (first) first.focus();
  }
  canvas.addEventListener("contextmenu", (e) => {
    e.preventDefault();
    e.stopPropagation();
    if (!modalOpen()) showPopupMenu(e.clientX, e.clientY);
  });

  // ---- Keys and pointer on the picture ----
  let pointerHidden = false;
  let lastPointer = null;
  function isBox(t) {
    return t && (t.tagName === "INPUT" || t.tagName === "TEXTAREA" || t.tagName === "SELECT" ||
                 (t.closest && (t.closest("#popup") || t.closest("#menubar"))));
  }
  window.addEventListener("keydown", (e) => {
    unlockAudio();
    if (!$("popup").hidden || document.querySelector(".menu.open")) {
      // The menus keep their keys; Escape closes them.
      if (e.key === "Escape") {
        closeMenus();
        canvas.focus();
      }
      return;
    }
    if (modalOpen() || isBox(e.target)) return;
    // Keys the page would otherwise act on (scrolling, the browser's find).
    if ([" ", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Enter", "Escape"].includes(e.key))
      e.preventDefault();
    screen.classList.add("no-pointer");
    pointerHidden = true;
    post("keydown", e.code || e.key, e.altKey ? 1 : 0, e.repeat ? 1 : 0);
  });
  window.addEventListener("keyup", (e) => {
    if (isBox(e.target)) return;
    post("keyup", e.code || e.key);
  });
  window.addEventListener("blur", () => post("blur"));
  document.addEventListener("visibilitychange", () => post("active", document.hidden ? 0 : 1));
  canvas.addEventListener("pointerdown", (e) => {
    unlockAudio();
    if (e.button !== 0 || modalOpen()) return;
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    post("pointerdown");
  });
  canvas.addEventListener("pointerup", (e) => {
    if (e.button === 0) post("pointerup");
  });
  canvas.addEventListener("pointercancel", () => post("pointerup"));
  screen.addEventListener("pointermove", (e) => {
    const r = screen.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * 640) / r.width);
    const y = Math.floor(((e.clientY - r.top) * 480) / r.height);
    // A move along one row or column does not bring the pointer back.
    if (pointerHidden && lastPointer && x !== lastPointer.x && y !== lastPointer.y) {
      screen.classList.remove("no-pointer");
      pointerHidden = false;
    }
    lastPointer = { x, y };
    if (document.fullscreenElement === app) {
      if (y <= 30) app.classList.add("menu-shown");
      else if (y >= 50) app.classList.remove("menu-shown");
    }
  });

  // ---- The memo, the history and the keyword box ----
  const memo = $("memo");
  const history = $("history");
  const keyword = $("keyword");
  let memoShown = "";
  memo.addEventListener("input", () => {
    memoShown = memo.value;
    post("memo", memo.value);
  });
  let composing = false;
  let keywordShown = "";
  keyword.addEventListener("compositionstart", () => (composing = true));
  keyword.addEventListener("compositionend", () => {
    composing = false;
    keywordEdited();
  });
  keyword.addEventListener("input", () => {
    if (!composing) keywordEdited();
  });
  function keywordEdited() {
    keywordShown = keyword.value;
    post("keyword_text", keyword.value);
  }
  keyword.addEventListener("keydown", (e) => {
    unlockAudio();
    if (composing || e.isComposing || e.keyCode === 229) return;
    const key = { Enter: "enter", ArrowUp: "up", ArrowDown: "down", Escape: "escape" }[e.key];
    if (!key) return;
    e.preventDefault();
    const v = keyword.value;
    const allSelected = v.substring(keyword.selectionStart, keyword.selectionEnd) === v;
    post("keyword_key", key, allSelected ? 1 : 0);
  });

  let state = null;
  function showState(s) {
    document.title = s.caption || "VORANE";
    const m = s.menu;
    setItem("nm_fast", undefined, m.fast);
    setItem("pop_seenfast", undefined, m.fast);
    setItem("nm_resIMEON", undefined, m.ime_on);
    setItem("nmtugisentaku", m.skip_enabled, m.skip_on);
    setItem("pop_tugisenntaku", m.skip_enabled, m.skip_on);
    const wasMemo = state && state.memo_shown;
    history.hidden = memo.hidden = !s.memo_shown;
    if (history.value !== s.history) history.value = s.history;
    if (s.memo !== memoShown) {
      memo.value = memoShown = s.memo;
      memo.scrollTop = memo.scrollHeight;
    }
    if (s.memo_shown && !wasMemo && !s.choosing) memo.focus();
    if (!s.memo_shown && wasMemo && document.activeElement === memo) canvas.focus();
    const k = s.keyword;
    const wasKeyword = state && state.keyword.visible;
    if (k.visible && !wasKeyword) {
      keyword.value = keywordShown = "";
      keyword.hidden = false;
      keyword.focus();
    }
    if (!k.visible && wasKeyword) {
      keyword.value = keywordShown = "";
      keyword.hidden = true;
      canvas.focus();
    }
    if (k.visible && k.text !== keywordShown && !composing) {
      // The box holds what the program kept of the typing.
      const at = keyword.selectionStart;
      keyword.value = keywordShown = k.text;
      keyword.setSelectionRange(Math.min(at, k.text.length), Math.min(at, k.text.length));
    }
    if (k.visible && k.all_selected && !(state && state.keyword.all_selected)) keyword.select();
    $("auto-mark").hidden = !s.auto;
    state = s;
  }

  // Times (performance.now()) of the steps of starting, for the figures.
  const marks = { script: performance.now() };

  // ---- The picture ----
  let image = null;
  let firstPicture = -1;
  function present(rgba, w, h) {
    if (!image || image.width !== w || image.height !== h) image = context.createImageData(w, h);
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    if (firstPicture < 0) {
      firstPicture = performance.now();
      marks.firstPicture = firstPicture;
      $("loading").hidden = true;
    }
  }

  // ---- Sound: the wave list on Web Audio ----
  // Browsers let a page make sound only after the player did something, so
  // the audio graph is made at the first key or click; until then the items
  // keep their samples, and only a looped item (the music) starts later.
  let audioContext = null;
  const waves = {};
  function unlockAudio() {
    if (!audioContext) {
      const C = window.AudioContext || window.webkitAudioContext;
      if (!C) return;
      audioContext = new C();
      for (const item in waves) {
        const w = waves[item];
        w.gain = audioContext.createGain();
        w.gain.gain.value = w.volume;
        w.gain.connect(audioContext.destination);
        if (w.wanted) sound.play(item);
      }
    }
    if (audioContext.state === "suspended") audioContext.resume();
  }
  function bufferOf(w) {
    if (!w.buffer) {
      const { samples, frames, channels, rate } = w.pcm;
      w.buffer = audioContext.createBuffer(channels, Math.max(1, frames), rate);
      for (let c = 0; c < channels; ++c) {
        const out = w.buffer.getChannelData(c);
        for (let i = 0; i < frames; ++i) out[i] = samples[i * channels + c] / 32768;
      }
    }
    return w.buffer;
  }
  const sound = {
    load(item, samples, frames, channels, rate, looped) {
      const old = waves[item];
      if (old) sound.stop(item);
      const w = { pcm: { samples: samples.slice(), frames, channels, rate }, buffer: null, looped,
                  volume: old ? old.volume : 1, gain: old ? old.gain : null, sources: [], wanted: false };
      if (audioContext && !w.gain) {
        w.gain = audioContext.createGain();
        w.gain.connect(audioContext.destination);
      }
      waves[item] = w;
    },
    play(item) {
      const w = waves[item];
      if (!w) return;
      if (w.looped) {
        if (w.sources.length) return;  // already playing
        w.wanted = true;
      }
      // A short sound before the page may sound is dropped.
      if (!audioContext || (!w.looped && audioContext.state !== "running")) return;
      const s = audioContext.createBufferSource();
      s.buffer = bufferOf(w);
      s.loop = w.looped;
      s.connect(w.gain);
      s.onended = () => {
        const i = w.sources.indexOf(s);
        if (i >= 0) w.sources.splice(i, 1);
      };
      w.sources.push(s);
      s.start();
    },
    stop(item) {
      const w = waves[item];
      if (!w) return;
      w.wanted = false;
      for (const s of w.sources.splice(0)) {
        s.onended = null;
        try { s.stop(); } catch (e) { /* not started */ }
      }
    },
    setGain(item, gain) {
      const w = waves[item];
      if (!w) return;
      w.volume = gain;
      if (w.gain) w.gain.gain.value = gain;
    },
    setLooped(item, looped) {
      const w = waves[item];
      if (!w) return;
      sound.stop(item);
      w.looped = looped;
    },
  };

  // ---- In-page dialogs ----
  const layer = $("modal-layer");
  let modals = 0;
  function modalOpen() {
    return modals > 0;
  }
  function el(tag, props, ...children) {
    const e = document.createElement(tag);
    Object.assign(e, props || {});
    for (const c of children) e.append(c);
    return e;
  }
  function place(e, x, y, w, h) {
    e.classList.add("abs");
    Object.assign(e.style, { left: x + "px", top: y + "px", width: w + "px", height: h + "px" });
    return e;
  }
  // A dialog frame: caption, a body of the given size, shown over the page.
  function frame(kind, caption, width, height) {
    const d = el("div", { className: "dialog " + kind });
    d.setAttribute("role", "dialog");
    d.setAttribute("aria-modal", "true");
    const title = el("div", { className: "title", textContent: caption });
    const body = el("div", { className: "body" });
    if (width) Object.assign(body.style, { width: width + "px", height: height + "px" });
    d.append(title, body);
    layer.appendChild(d);
    layer.hidden = false;
    ++modals;
    closeMenus();
    return { d, title, body };
  }
  function unframe(f) {
    f.d.remove();
    if (--modals === 0) {
      layer.hidden = true;
      canvas.focus();
    }
  }

  // Message boxes.
  const boxCaptions = { warning: "警告", confirm: "確認", info: "情報", system: "Vorane" };
  function messageBox(kind, text) {
    return new Promise((resolve) => {
      const f = frame("box " + kind, boxCaptions[kind] || "Vorane");
      const buttons = el("div", { className: "buttons" });
      f.body.append(el("div", { className: "text", textContent: text }), buttons);
      const done = (answer) => {
        unframe(f);
        resolve(answer);
      };
      if (kind === "confirm") {
        const yes = el("button", { type: "button", textContent: "はい(Y)" });
        const no = el("button", { type: "button", textContent: "いいえ(N)" });
        yes.onclick = () => done(true);
        no.onclick = () => done(false);
        buttons.append(yes, no);
        f.d.addEventListener("keydown", (e) => {
          e.stopPropagation();
          if (e.key === "Escape" || e.key === "n" || e.key === "N") done(false);
          else if (e.key === "y" || e.key === "Y") done(true);
        });
        yes.focus();
      } else {
        const ok = el("button", { type: "button", textContent: "OK" });
        ok.onclick = () => done(true);
        buttons.append(ok);
        f.d.addEventListener("keydown", (e) => {
          e.stopPropagation();
          if (e.key === "Escape") done(true);
        });
        ok.focus();
      }
    });
  }

  // The dialogs the program runs: it opens one, waits for what the player
  // does, and shows the dialog's new state after each action.
  let dialog = null;
  const dialogEvents = [];
  let dialogWaiter = null;
  function dialogPost(...fields) {
    const e = fields.map(String).join(SEP);
    if (dialogWaiter) {
      const w = dialogWaiter;
      dialogWaiter = null;
      w(e);
    } else {
      dialogEvents.push(e);
    }
  }
  function nextDialogEvent() {
    if (dialogEvents.length) return Promise.resolve(dialogEvents.shift());
    return new Promise((resolve) => (dialogWaiter = resolve));
  }
  function keyName(e) {
    return { Enter: "enter", Escape: "escape", Control: "control", Insert: "insert", Delete: "delete" }[e.key] || "other";
  }
  // A list box: items, one selected, keys and double clicks reported.
  function listBox(onSelect, onDouble) {
    const list = el("div", { className: "list", tabIndex: 0 });
    list.setAttribute("role", "listbox");
    list.items = [];
    list.selected = -1;
    list.show = (items, selected) => {
      if (JSON.stringify(items) !== JSON.stringify(list.items)) {
        list.items = items.slice();
        list.replaceChildren(...items.map((t, k) => {
          const row = el("div", { textContent: t });
          row.setAttribute("role", "option");
          row.onclick = () => onSelect(k);
          row.ondblclick = () => onDouble(k);
          return row;
        }));
      }
      list.selected = selected;
      [...list.children].forEach((row, k) => row.classList.toggle("selected", k === selected));
      if (selected >= 0 && list.children[selected]) list.children[selected].scrollIntoView({ block: "nearest" });
    };
    list.addEventListener("keydown", (e) => {
      const n = list.items.length;
      let to = -1;
      if (e.key === "ArrowDown") to = Math.min(n - 1, list.selected + 1);
      if (e.key === "ArrowUp") to = Math.max(0, list.selected - 1);
      if (e.key === "Home") to = 0;
      if (e.key === "End") to = n - 1;
      if (to >= 0 && n > 0) {
        e.preventDefault();
        onSelect(to);
      }
    });
    return list;
  }
  // Key preview as in the desktop dialogs: Enter on a button presses it; the
  // window's keys (Enter, Esc, Ctrl, Insert, Delete) go to the program first.
  function previewKeys(f, listEl) {
    f.d.addEventListener("keydown", (e) => {
      e.stopPropagation();
      const t = e.target;
      if (e.key === "Enter" && t.tagName === "BUTTON") {
        e.preventDefault();
        t.click();
        return;
      }
      const name = keyName(e);
      if (name !== "other" || t === listEl) dialogPost("key", name, t === listEl ? "list" : "");
      if (name === "enter" || name === "escape") e.preventDefault();
    }, true);
  }
  function button(text, action) {
    const b = el("button", { type: "button", textContent: text });
    b.onclick = () => dialogPost(action);
    return b;
  }

  const dialogKinds = {
    save(s) {
      const f = frame("save", s.caption, 338, 237);
      f.d.style.background = "#ffcaca";
      const list = listBox((k) => dialogPost("select", k), (k) => dialogPost("double", k));
      const comment = el("input", { type: "text" });
      comment.oninput = () => dialogPost("comment", comment.value);
      const status = el("input", { type: "text", readOnly: true });
      status.style.background = "#ccaaaa";
      const newSave = button("新規保存", "new_save");
      const overwrite = button("上書き", "overwrite");
      const close = button("完了", "close");
      const confirm = el("input", { type: "checkbox" });
      confirm.onchange = () => dialogPost("confirm_overwrite", confirm.checked ? 1 : 0);
      const confirmLabel = el("label", {}, confirm, "上書き確認");
      const group = el("fieldset", {}, el("legend", { textContent: " Enter KEY の動作 ... ( フォーカスの移動先指定 ) " }));
      Object.assign(group.style, { margin: 0, padding: "0 6px", border: "1px solid #999", fontSize: "11px" });
      const radios = ["新規保存", "上書き", "保存なし"].map((t, i) => {
        const r = el("input", { type: "radio", name: "enter_choice" });
        r.onchange = () => r.checked && dialogPost("enter_choice", i);
        group.append(el("label", { style: "margin-right:12px" }, r, t));
        return r;
      });
      f.body.append(place(list, 8, 8, 241, 129), place(comment, 8, 144, 321, 18),
                    place(status, 8, 171, 321, 18), place(newSave, 256, 8, 73, 25),
                    place(overwrite, 256, 40, 73, 25), place(close, 256, 88, 73, 25),
                    place(confirmLabel, 256, 120, 80, 17), place(group, 8, 192, 321, 40));
      comment.value = s.comment;
      previewKeys(f, list);
      list.focus();
      return {
        f,
        update(s) {
          f.title.textContent = s.caption;
          list.show(s.items, s.selected);
          if (comment.value !== s.comment && document.activeElement !== comment) comment.value = s.comment;
          status.value = s.status;
          status.title = s.status;
          overwrite.disabled = !s.overwrite_enabled;
          confirm.checked = s.confirm_overwrite;
          radios[s.enter_choice].checked = true;
          ({ new_save: newSave, overwrite, close })[s.focus]?.focus();
        },
      };
    },
    load(s) {
      const f = frame("load", s.caption, s.width, s.height);
      const panelHeight = 66;
      const list = listBox((k) => dialogPost("select", k), (k) => dialogPost("double", k));
      list.style.background = "#cacaff";
      const status = el("input", { type: "text", readOnly: true });
      const load = button("ロード", "load");
      const cancel = button("キャンセル", "cancel");
      const close = el("button", { type: "button", textContent: "完了" });
      close.onclick = () => dialogPost("close", s.width, s.height);
      const w = s.width, h = s.height;
      f.body.append(place(list, 0, 0, w, h - panelHeight), place(status, 10, h - panelHeight + 8, w - 20, 18),
                    place(load, w / 2 - 115, h - panelHeight + 34, 70, 25),
                    place(cancel, w / 2 - 35, h - panelHeight + 34, 70, 25),
                    place(close, w / 2 + 45, h - panelHeight + 34, 70, 25));
      previewKeys(f, list);
      list.focus();
      return {
        f,
        update(s) {
          f.title.textContent = s.caption;
          list.show(s.items, s.selected);
          status.value = s.status;
          status.title = s.hint;
          load.disabled = !s.load_enabled;
          if (s.focus === "close") close.focus();
        },
      };
    },
    launcher(s) {
      const f = frame("launcher", "起動ゲームを選択、開始してください。", 250, 150);
      f.body.style.background = "linear-gradient(#101840, #503060)";
      const list = listBox((k) => dialogPost("select", k), (k) => dialogPost("double", k));
      Object.assign(list.style, { background: "#000", color: "#fff", fontWeight: "bold",
                                  fontFamily: "inherit" });
      f.body.append(place(list, 8, 8, 129, 137), place(button("開始", "start"), 155, 16, 75, 25),
                    place(button("キャンセル", "cancel"), 155, 48, 75, 25),
                    place(button("リスト追加", "add"), 155, 93, 75, 25),
                    place(button("リスト削除", "remove"), 155, 120, 75, 25));
      previewKeys(f, list);
      list.focus();
      return { f, update(s) { list.show(s.titles, s.selected); } };
    },
    about(s) {
      const f = frame("about", "Vorane について");
      const link = el("a", { href: s.page, textContent: s.page });
      link.onclick = (e) => {
        e.preventDefault();
        dialogPost("link");
      };
      const ok = button("OK", "close");
      f.body.append(
        el("div", { innerHTML: "<b style='font-size:16pt'>Vorane</b>" }),
        el("p", { textContent: "日本語のアドベンチャーゲーム (ビジュアルノベル) を遊ぶためのエンジンです。\nゲームは台本と絵と音のフォルダで、どのゲームも同じエンジンで動きます。", style: "white-space:pre-wrap" }),
        el("div", { textContent: "このゲームについて:" }),
        el("div", { className: "credit", textContent: s.credit }),
        el("p", {}, link),
        el("div", { style: "text-align:right" }, ok));
      f.d.addEventListener("keydown", (e) => {
        e.stopPropagation();
        if (e.key === "Escape") dialogPost("close");
      });
      ok.focus();
      return { f, update() {} };
    },
  };
  function openDialog(kind, s) {
    dialogEvents.length = 0;
    dialog = dialogKinds[kind](s);
    dialog.update(s);
  }
  function updateDialog(s) {
    if (dialog) dialog.update(s);
  }
  function closeDialog() {
    if (dialog) unframe(dialog.f);
    dialog = null;
  }

  // ---- Games from the player's disk: a folder or a .zip ----
  let staged = 0;
  function writeFile(path, bytes) {
    const FS = Module.FS;
    const parts = path.split("/").filter((p) => p && p !== "." && p !== "..");
    let dir = "";
    for (const p of parts.slice(0, -1)) {
      dir += "/" + p;
      try { FS.mkdir(dir); } catch (e) { /* there already */ }
    }
    FS.writeFile("/" + parts.join("/"), bytes);
  }
  // A name kept in a .zip: UTF-8 when the archive says so or the bytes are
  // UTF-8, else Shift_JIS as Japanese Windows writes it, converted with the
  // program's own tables so that scripts name the file the same way.
  function zipName(bytes, utf8) {
    if (!utf8) {
      try {
        return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
      } catch (e) {
        const p = Module._malloc(bytes.length + 1);
        Module.HEAPU8.set(bytes, p);
        const out = Module._vorane_cp932_name(p, bytes.length);
        Module._free(p);
        const text = Module.UTF8ToString(out);
        Module._free(out);
        return text;
      }
    }
    return new TextDecoder().decode(bytes);
  }
  async function inflate(data) {
    const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  // Reads a .zip's central directory and writes its files under `root`.
  async function unzipInto(buffer, root) {
    const b = new Uint8Array(buffer);
    const v = new DataView(buffer);
    let end = -1;
    for (let i = b.length - 22; i >= Math.max(0, b.length - 65557); --i) {
      if (v.getUint32(i, true) === 0x06054b50) { end = i; break; }
    }
    if (end < 0) throw new Error("zip: no end of central directory");
    const count = v.getUint16(end + 10, true);
    let at = v.getUint32(end + 16, true);
    for (let n = 0; n < count; ++n) {
      if (v.getUint32(at, true) !== 0x02014b50) throw new Error("zip: broken central directory");
      const flags = v.getUint16(at + 8, true);
      const method = v.getUint16(at + 10, true);
      const packed = v.getUint32(at + 20, true);
      const nameLength = v.getUint16(at + 28, true);
      const extra = v.getUint16(at + 30, true);
      const note = v.getUint16(at + 32, true);
      const local = v.getUint32(at + 42, true);
      const name = zipName(b.subarray(at + 46, at + 46 + nameLength), (flags & 0x800) !== 0)
        .replace(/\\/g, "/");
      at += 46 + nameLength + extra + note;
      if (name.endsWith("/")) continue;
      if (flags & 1) throw new Error("zip: encrypted files cannot be read");
      const dataAt = local + 30 + v.getUint16(local + 26, true) + v.getUint16(local + 28, true);
      const data = b.subarray(dataAt, dataAt + packed);
      let bytes;
      if (method === 0) bytes = data;
      else if (method === 8) bytes = await inflate(data);
      else throw new Error("zip: unsupported compression " + method);
      writeFile(root + "/" + name, bytes);
    }
  }
  async function stageFiles(files) {
    const root = "/incoming/" + ++staged;
    for (const { path, file } of files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (files.length === 1 && /\.zip$/i.test(path)) await unzipInto(bytes.buffer, root);
      else writeFile(root + "/" + path, bytes);
    }
    return root;
  }
  // Files of a drop: folders are walked.
  async function droppedFiles(items) {
    const out = [];
    async function walk(entry, prefix) {
      if (entry.isFile) {
        const file = await new Promise((ok, fail) => entry.file(ok, fail));
        out.push({ path: prefix + entry.name, file });
      } else if (entry.isDirectory) {
        const reader = entry.createReader();
        for (;;) {
          const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
          if (!batch.length) break;
          for (const e of batch) await walk(e, prefix + entry.name + "/");
        }
      }
    }
    const entries = [...items].map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
    for (const e of entries) await walk(e, "");
    return out;
  }
  function pickFiles(folder) {
    return new Promise((resolve) => {
      const input = el("input", { type: "file" });
      if (folder) input.webkitdirectory = true;
      else input.accept = ".zip";
      input.onchange = () =>
        resolve([...input.files].map((f) => ({ path: f.webkitRelativePath || f.name, file: f })));
      input.oncancel = () => resolve([]);
      input.click();
    });
  }
  // The chooser: a folder, a .zip, or a drop onto it. Resolves with the
  // staging folder, or "" when the player cancelled.
  function chooseGameFiles() {
    return new Promise((resolve) => {
      const f = frame("chooser", "ゲームを開く");
      const done = async (files) => {
        unframe(f);
        if (!files || !files.length) return resolve("");
        try {
          resolve(await stageFiles(files));
        } catch (e) {
          await messageBox("warning", "ゲームを読み込めませんでした.\n\n" + e.message);
          resolve("");
        }
      };
      const folder = el("button", { type: "button", textContent: "フォルダを選ぶ…" });
      const zip = el("button", { type: "button", textContent: ".zip を選ぶ…" });
      const cancel = el("button", { type: "button", textContent: "キャンセル" });
      folder.onclick = async () => done(await pickFiles(true));
      zip.onclick = async () => done(await pickFiles(false));
      cancel.onclick = () => done([]);
      f.body.append(el("div", { textContent: "遊ぶゲームのフォルダ (game.vora3 のあるフォルダ) か、その .zip を選んでください. ここに落としてもかまいません." }),
                    el("div", { className: "buttons" }, folder, zip, cancel));
      f.d.addEventListener("dragover", (e) => e.preventDefault());
      f.d.addEventListener("drop", async (e) => {
        e.preventDefault();
        e.stopPropagation();
        done(await droppedFiles(e.dataTransfer.items));
      });
      f.d.addEventListener("keydown", (e) => {
        e.stopPropagation();
        if (e.key === "Escape") done([]);
      });
      folder.focus();
    });
  }
  async function openGame(files) {
    if (!files.length) return;
    try {
      post("open_game", await stageFiles(files));
    } catch (e) {
      messageBox("warning", "ゲームを読み込めませんでした.\n\n" + e.message);
    }
  }
  $("open-game").onclick = async () => {
    if (modalOpen()) return;
    unlockAudio();
    const root = await chooseGameFiles();
    if (root) post("open_game", root);
  };
  $("full-screen").onclick = () => chooseItem("MN_KAIZOUDO");
  window.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dragging");
  });
  window.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  window.addEventListener("drop", async (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    if (!modalOpen()) openGame(await droppedFiles(e.dataTransfer.items));
  });

  // ---- Saves in the browser's storage ----
  const mounted = new Set();
  function syncfs(populate) {
    return new Promise((resolve) => Module.FS.syncfs(populate, (err) => resolve(!err)));
  }
  async function mountSaves(folder) {
    const FS = Module.FS;
    if (!mounted.has(folder)) {
      FS.mount(FS.filesystems.IDBFS, {}, folder);
      mounted.add(folder);
    }
    return syncfs(true);
  }
  // One storing at a time; a write that comes meanwhile is stored by the next.
  let syncing = null;
  async function syncSaves() {
    while (syncing) await syncing;
    syncing = syncfs(false);
    const ok = await syncing;
    syncing = null;
    return ok;
  }

  // ---- Full screen and the opener ----
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (app.requestFullscreen) {
      app.requestFullscreen().catch(() => {});
    }
  }
  function openAddress(url) {
    if (/^https?:\/\//i.test(url)) window.open(url, "_blank", "noopener");
  }

  // ---- The player's settings ----
  // The settings file's text, kept under one key; a browser that keeps
  // nothing for the page (private windows, storage turned off) keeps none.
  const kSettingsKey = "vorane.settings";
  function loadSettings() {
    try {
      return localStorage.getItem(kSettingsKey);
    } catch (e) {
      console.warn("the settings could not be read: " + e);
      return null;
    }
  }
  function storeSettings(text) {
    try {
      localStorage.setItem(kSettingsKey, text);
      return true;
    } catch (e) {
      console.warn("the settings could not be kept: " + e);
      return false;
    }
  }

  // ---- Ticks, timing and the test hooks ----
  // With "?test" in the address the clock plays no part: a driver allows
  // ticks (voraneTest.allow) and reads the picture between them.
  const testing = params.has("test");
  let budget = 0;
  let tick = 0;
  const tickMicros = [];
  function tickDone(t, micros) {
    tick = t;
    if (testing && budget > 0) --budget;
    if (micros >= 0) tickMicros.push([t, micros]);
  }
  window.voraneTest = {
    allow(n) { budget += n; },
    tick: () => tick,
    idle: () => budget === 0,
    firstPicture: () => firstPicture,
    modal: () => modals,
    pixels() {
      const d = context.getImageData(0, 0, 640, 480).data;
      let s = "";
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return btoa(s);
    },
    tickTimes: () => tickMicros.slice(),
    state: () => state,
    marks: () => marks,
  };

  layOut();
  canvas.focus();
  return {
    page: {
      present, showState, takeEvent: () => (events.length ? events.shift() : null),
      messageBox, openDialog, updateDialog, nextDialogEvent, closeDialog,
      chooseGameFiles, mountSaves, syncSaves, audio: sound,
      toggleFullScreen, fullScreen: () => !!document.fullscreenElement,
      showPopupMenu: () => showPopupMenu(), openAddress, tickDone,
      mark: (step) => (marks[step] = performance.now()),
      testTickBudget: () => (testing ? budget : -1),
      loadSettings, storeSettings,
    },
    locateFile: (path) => path,
    preRun: [() => (marks.preRun = performance.now())],
    onRuntimeInitialized: () => (marks.runtime = performance.now()),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
