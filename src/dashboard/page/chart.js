// SPDX-License-Identifier: GPL-3.0-or-later
// A device's last 24 hours on a canvas: the main temperature, the set point and the limits.
// points: [[ms, main, setpoint, low, high], ...], null where a value is not known.
"use strict";

function drawChart(canvas, points, language) {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth, height = canvas.clientHeight;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const g = canvas.getContext("2d");
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.clearRect(0, 0, width, height);
  g.font = "12px sans-serif";
  g.fillStyle = "#5d6675";
  if (points.length === 0)
    return;
  const left = 48, right = 12, top = 10, bottom = 24;
  const t0 = points[0][0], t1 = Math.max(points[points.length - 1][0], t0 + 60000);
  let lo = Infinity, hi = -Infinity;
  for (const p of points)
    for (let i = 1; i <= 4; ++i)
      if (p[i] !== null) { lo = Math.min(lo, p[i]); hi = Math.max(hi, p[i]); }
  if (!isFinite(lo)) { lo = 0; hi = 1; }
  if (hi - lo < 1) { lo -= 0.5; hi += 0.5; }
  const pad = (hi - lo) * 0.05;
  lo -= pad; hi += pad;
  const x = t => left + (t - t0) / (t1 - t0) * (width - left - right);
  const y = v => top + (hi - v) / (hi - lo) * (height - top - bottom);

  g.strokeStyle = "#d7dce3";
  g.lineWidth = 1;
  const step = niceStep((hi - lo) / 5);
  for (let v = Math.ceil(lo / step) * step; v <= hi; v += step) {
    g.beginPath(); g.moveTo(left, y(v)); g.lineTo(width - right, y(v)); g.stroke();
    g.fillText(v.toLocaleString(language, {maximumFractionDigits: 1}), 4, y(v) + 4);
  }
  const time = new Intl.DateTimeFormat(language, {hour: "2-digit", minute: "2-digit"});
  for (let i = 0; i <= 4; ++i) {
    const t = t0 + (t1 - t0) * i / 4;
    const label = time.format(new Date(t));
    g.fillText(label, Math.min(x(t) - 14, width - right - 34), height - 6);
  }
  line(g, points, 3, x, y, "#c62828", [4, 4]);
  line(g, points, 4, x, y, "#c62828", [4, 4]);
  line(g, points, 2, x, y, "#2e7d32", [8, 4]);
  line(g, points, 1, x, y, "#1565c0", []);
}

function niceStep(raw) {
  const power = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 5, 10])
    if (raw <= m * power)
      return m * power;
  return 10 * power;
}

// A gap where a value is missing.
function line(g, points, index, x, y, colour, dash) {
  g.strokeStyle = colour;
  g.lineWidth = index === 1 ? 2 : 1.5;
  g.setLineDash(dash);
  g.beginPath();
  let drawing = false;
  for (const p of points) {
    if (p[index] === null) { drawing = false; continue; }
    if (drawing) g.lineTo(x(p[0]), y(p[index]));
    else g.moveTo(x(p[0]), y(p[index]));
    drawing = true;
  }
  g.stroke();
  g.setLineDash([]);
}
