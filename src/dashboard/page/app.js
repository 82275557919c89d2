// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard's page: the login, a tile per thermostat (sorted by id), the alerts, a chart of
// a device's last 24 hours, and the controls the broker lets this user have. Live updates come
// over a WebSocket; commands go as requests with the session's CSRF token, and their outcome
// comes back as a "result" over the WebSocket. Every value is put in as text, never as markup.
"use strict";

const state = {
  texts: {}, language: "ru", csrf: "", socket: null, ended: false,
  tiles: new Map(),      // id -> the server's tile
  elements: new Map(),   // id -> the tile's element
  requests: new Map(),   // request -> id
  offset: 0,             // the server's clock less the page's
  broker: {up: true, since: 0},
  chartId: null, chartPoints: [], chartPending: false,
};

const $ = id => document.getElementById(id);
const T = (key, value) => (state.texts[key] || key).replace("%1", value === undefined ? "" : value);
const serverNow = () => Date.now() + state.offset;
const locale = () => ({ru: "ru-RU", en: "en-GB", de: "de-DE"})[state.language];

function show(element, visible) { element.hidden = !visible; }

// --- Languages ------------------------------------------------------------------------------

function chooseLanguage() {
  const saved = localStorage.getItem("qm7350.language");
  const browser = (navigator.language || "ru").slice(0, 2);
  const code = saved || browser;
  return ["ru", "en", "de"].includes(code) ? code : "en";
}

async function loadTexts(code) {
  const answer = await fetch("/texts?lang=" + code);
  state.texts = await answer.json();
  state.language = code;
  document.documentElement.lang = code;
  document.title = T("title");
  for (const element of document.querySelectorAll("[data-t]"))
    element.textContent = T(element.dataset.t);
  for (const [id] of state.elements)
    renderTile(id);
  renderAges();
}

// --- Login ----------------------------------------------------------------------------------

function showLogin(message) {
  show($("login"), true);
  show($("lab"), false);
  show($("sign-out"), false);
  show($("who"), false);
  show($("banner"), false);
  $("login-error").textContent = message || "";
  $("login-user").focus();
}

function showLab(user) {
  show($("login"), false);
  show($("lab"), true);
  show($("sign-out"), true);
  $("who").textContent = T("signedIn", user);
  show($("who"), true);
}

async function login(event) {
  event.preventDefault();
  const body = new URLSearchParams({user: $("login-user").value, password: $("login-password").value});
  $("login-password").value = "";
  $("login-error").textContent = "";
  const answer = await fetch("/login?lang=" + state.language, {method: "POST", body});
  const json = await answer.json();
  if (!answer.ok) {
    $("login-error").textContent = json.error;
    return;
  }
  start(json.user, json.csrf);
}

async function signOut() {
  state.ended = true;
  await fetch("/logout", {method: "POST", headers: {"X-CSRF-Token": state.csrf}});
  if (state.socket) state.socket.close();
  clearLab();
  showLogin();
}

function clearLab() {
  state.tiles.clear();
  state.elements.clear();
  $("tiles").replaceChildren();
  $("alerts").replaceChildren();
  closeChart();
}

function start(user, csrf) {
  state.csrf = csrf;
  state.ended = false;
  showLab(user);
  connect();
}

// --- Live updates ---------------------------------------------------------------------------

function connect() {
  const scheme = location.protocol === "https:" ? "wss://" : "ws://";
  const socket = new WebSocket(scheme + location.host + "/live");
  state.socket = socket;
  socket.onmessage = event => receive(JSON.parse(event.data));
  socket.onclose = event => {
    if (state.socket !== socket || state.ended) return;
    if (event.code === 1008) { sessionEnded(); return; }
    banner(T("serverAway"));
    renderAges();
    setTimeout(() => { if (state.socket === socket) reconnect(); }, 2000);
  };
}

async function reconnect() {
  const answer = await fetch("/api/session").catch(() => null);
  if (answer && answer.status === 401) { sessionEnded(); return; }
  if (answer && answer.ok) { connect(); return; }
  setTimeout(reconnect, 2000);
}

function sessionEnded() {
  state.ended = true;
  clearLab();
  showLogin(T("sessionEnded"));
}

function receive(message) {
  if (message.now) state.offset = message.now - Date.now();
  switch (message.type) {
  case "hello":
    state.broker = message.broker;
    state.tiles.clear();
    for (const tile of message.tiles) state.tiles.set(tile.id, tile);
    layoutTiles();
    $("alerts").replaceChildren();
    for (const alert of message.alerts) addAlert(alert);
    renderBroker();
    break;
  case "tiles":
    for (const tile of message.tiles) {
      const isNew = !state.tiles.has(tile.id);
      state.tiles.set(tile.id, tile);
      if (isNew) layoutTiles(); else renderTile(tile.id);
      if (tile.id === state.chartId) extendChart(tile);
    }
    break;
  case "alert": addAlert(message.alert); break;
  case "broker": state.broker = message; renderBroker(); break;
  case "result": showResult(message); break;
  case "ended": sessionEnded(); break;
  }
}

function banner(text) {
  $("banner").textContent = text;
  show($("banner"), !!text);
}

function renderBroker() {
  banner(state.broker.up ? "" : T("brokerAway", clock(state.broker.since)));
  for (const [id] of state.elements) renderTile(id);
}

// --- Tiles ----------------------------------------------------------------------------------

function layoutTiles() {
  const ids = [...state.tiles.keys()].sort();
  const elements = ids.map(id => state.elements.get(id) || makeTile(id));
  $("tiles").replaceChildren(...elements);
  for (const id of ids) renderTile(id);
  show($("no-devices"), ids.length === 0);
}

function makeTile(id) {
  const element = $("tile-template").content.firstElementChild.cloneNode(true);
  element.dataset.id = id;
  const q = selector => element.querySelector(selector);
  element.addEventListener("click", event => { if (!event.target.closest(".controls")) openChart(id); });
  q(".setpoint-apply").addEventListener("click", () => command(id, "setpoint", q(".setpoint-input").value));
  q(".setpoint-input").addEventListener("keydown", e => { if (e.key === "Enter") command(id, "setpoint", e.target.value); });
  q(".start").addEventListener("click", () => command(id, "run", "1"));
  q(".stop").addEventListener("click", () => command(id, "run", "0"));
  q(".telemetry-on").addEventListener("click", () => command(id, "telemetry", "1"));
  q(".telemetry-off").addEventListener("click", () => command(id, "telemetry", "0"));
  q(".program-apply").addEventListener("click", () => command(id, "program", q(".program-input").value));
  state.elements.set(id, element);
  return element;
}

function number(value) {
  return value === null || value === undefined ? "—"
    : value.toLocaleString(locale(), {minimumFractionDigits: 1, maximumFractionDigits: 1});
}

function age(ms) {
  const s = Math.max(0, Math.round((serverNow() - ms) / 1000));
  if (s < 120) return T("seconds", s);
  if (s < 7200) return T("minutes", Math.round(s / 60));
  if (s < 172800) return T("hours", Math.round(s / 3600));
  return T("days", Math.round(s / 86400));
}

function clock(ms) {
  return new Date(ms).toLocaleString(locale(), {dateStyle: "short", timeStyle: "medium"});
}

function text(element, selector, value) {
  const target = element.querySelector(selector);
  if (target.textContent !== value) target.textContent = value;
}

function renderTile(id) {
  const tile = state.tiles.get(id), element = state.elements.get(id);
  if (!tile || !element) return;
  const online = tile.online === true;
  element.classList.toggle("offline", !online);
  element.classList.toggle("alarm", !!tile.alarm);
  element.classList.toggle("stale", !state.broker.up || state.ended);
  text(element, ".id", tile.id);
  text(element, ".identity", tile.identity || "");
  text(element, ".online", online ? T("online")
       : tile.since ? T("offlineSince", clock(tile.since)) : T("offline"));
  text(element, ".temperature", number(tile.temperature) + " °C");
  text(element, ".setpoint-line", T("setpoint") + ": " + number(tile.setpoint) + " °C");
  text(element, ".regulation", tile.running === undefined || tile.running === null ? ""
       : tile.running ? T("running") : T("stopped"));
  text(element, ".mode", tile.mode === "program" ? T("modeProgram", tile.program === null ? "" : tile.program)
       : tile.mode === "temperature" ? T("modeTemperature") : "");
  text(element, ".cause", tile.alarm ? T("alarm") + ": " + (tile.status || "") : (tile.status || ""));
  renderAge(element, tile);
  renderControls(element, tile);
}

function renderAge(element, tile) {
  const parts = [tile.telemetryTime ? T("telemetryAge", age(tile.telemetryTime)) : T("noTelemetry")];
  if (!state.broker.up && tile.updated) parts.push(T("updatedAge", age(tile.updated)));
  text(element, ".age", parts.join(" · "));
}

function renderAges() {
  for (const [id, element] of state.elements) {
    const tile = state.tiles.get(id);
    if (tile) renderAge(element, tile);
  }
}

function renderControls(element, tile) {
  const c = tile.controls || {};
  const allowed = ["setpoint", "run", "telemetry", "program"];
  const known = allowed.every(name => c[name] !== null && c[name] !== undefined);
  const any = allowed.some(name => c[name] === true);
  show(element.querySelector(".setpoint-control"), c.setpoint === true);
  show(element.querySelector(".run-control"), c.run === true);
  show(element.querySelector(".telemetry-control"), c.telemetry === true);
  show(element.querySelector(".program-control"), c.program === true);
  text(element, ".control-note", any ? "" : known ? T("readOnly") : T("checking"));
  text(element, ".setpoint-apply", T("apply"));
  text(element, ".program-apply", T("apply"));
  text(element, ".start", T("start"));
  text(element, ".stop", T("stop"));
  text(element, ".telemetry-on", T("telemetryOn"));
  text(element, ".telemetry-off", T("telemetryOff"));
  element.querySelector(".setpoint-input").placeholder = number(tile.setpoint);
  element.querySelector(".program-input").placeholder = T("program");
}

// --- Commands -------------------------------------------------------------------------------

function showOutcome(id, message, failed) {
  const element = state.elements.get(id);
  if (!element) return;
  const result = element.querySelector(".result");
  result.textContent = message;
  result.classList.toggle("failed", failed);
}

async function command(id, name, value) {
  const answer = await fetch("/api/devices/" + encodeURIComponent(id) + "/command", {
    method: "POST",
    headers: {"Content-Type": "application/json", "X-CSRF-Token": state.csrf},
    body: JSON.stringify({command: name, value, lang: state.language}),
  });
  const json = await answer.json();
  if (answer.status === 401) { sessionEnded(); return; }
  if (!answer.ok) { showOutcome(id, T("failed", json.error), true); return; }
  state.requests.set(json.request, id);
  showOutcome(id, T("sending"), false);
}

function showResult(message) {
  const id = state.requests.get(message.request);
  if (id === undefined) return;
  state.requests.delete(message.request);
  showOutcome(id, message.ok ? T("done") : T("failed", message.error), !message.ok);
}

// --- Alerts ---------------------------------------------------------------------------------

function addAlert(alert) {
  const item = document.createElement("li");
  item.classList.toggle("urgent", alert.urgent);
  item.textContent = clock(alert.time) + " · " + alert.id + " · " + alert.title +
                     (alert.body ? ": " + alert.body : "");
  $("alerts").prepend(item);
  while ($("alerts").children.length > 100) $("alerts").lastElementChild.remove();
  show($("no-alerts"), false);
}

// --- The chart ------------------------------------------------------------------------------

async function openChart(id) {
  state.chartId = id;
  state.chartPoints = [];
  $("chart-title").textContent = id;
  show($("chart-panel"), true);
  const answer = await fetch("/api/devices/" + encodeURIComponent(id) + "/history?minutes=1440");
  if (!answer.ok || state.chartId !== id) return;
  state.chartPoints = (await answer.json()).points;
  redrawChart();
}

function closeChart() {
  state.chartId = null;
  show($("chart-panel"), false);
}

function extendChart(tile) {
  if (!tile.telemetryTime || tile.temperature === null) return;
  const points = state.chartPoints;
  const point = [tile.telemetryTime, tile.temperature, tile.setpoint ?? null, tile.low ?? null, tile.high ?? null];
  if (points.length && Math.floor(points[points.length - 1][0] / 10000) === Math.floor(point[0] / 10000))
    points[points.length - 1] = point;
  else if (!points.length || points[points.length - 1][0] < point[0])
    points.push(point);
  while (points.length && point[0] - points[0][0] > 86400000) points.shift();
  redrawChart();
}

function redrawChart() {
  if (state.chartPending) return;
  state.chartPending = true;
  requestAnimationFrame(() => {
    state.chartPending = false;
    if (state.chartId !== null) drawChart($("chart"), state.chartPoints, locale());
  });
}

// --- Start ----------------------------------------------------------------------------------

async function main() {
  $("language").value = chooseLanguage();
  await loadTexts($("language").value);
  $("language").addEventListener("change", event => {
    localStorage.setItem("qm7350.language", event.target.value);
    loadTexts(event.target.value);
  });
  $("login").addEventListener("submit", login);
  $("sign-out").addEventListener("click", signOut);
  $("chart-close").addEventListener("click", closeChart);
  window.addEventListener("resize", redrawChart);
  setInterval(renderAges, 1000);
  const answer = await fetch("/api/session");
  if (answer.ok) {
    const session = await answer.json();
    start(session.user, session.csrf);
  } else {
    showLogin();
  }
}

main();
