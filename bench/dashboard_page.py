#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The dashboard's page in headless Chromium (WebDriver through Debian's python3-selenium), for
# qm7350_bench_dashboard: signs in, waits for every tile, then for SECONDS measures what the
# page costs the browser while the tiles update, from the DevTools metrics (script, style and
# layout time per second of wall time), long tasks (over 50 ms) and a telemetry line's way from
# the bridge to the page (the tile's telemetry time to its arrival at the page, after the page
# took it). Prints one JSON object; exit 77 when chromium, chromedriver or selenium is missing.
#   dashboard_page.py URL USER PASSWORD TILES SECONDS
import json, shutil, sys, tempfile, time

CHROMIUM, DRIVER = shutil.which("chromium"), shutil.which("chromedriver")
WAIT = 60  # seconds; matters only when something is wrong

# The page's own socket tells the probe each tile it takes; the probe keeps, per device, the
# newest telemetry time seen and the arrival delay of each new one.
PROBE = """
window.qmBench = {latencies: [], longTasks: 0, longTaskMs: 0, seen: new Map()};
new PerformanceObserver(list => {
  for (const entry of list.getEntries()) { qmBench.longTasks++; qmBench.longTaskMs += entry.duration; }
}).observe({type: "longtask"});
state.socket.addEventListener("message", event => {
  const now = Date.now(), message = JSON.parse(event.data);
  if (message.type !== "tiles") return;
  for (const tile of message.tiles) {
    if (!tile.telemetryTime || qmBench.seen.get(tile.id) >= tile.telemetryTime) continue;
    qmBench.seen.set(tile.id, tile.telemetryTime);
    qmBench.latencies.push(now - tile.telemetryTime);
  }
});
"""

def wait_for(what, check):
    end = time.time() + WAIT
    while time.time() < end:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    raise SystemExit("waited in vain for " + what)

def metrics(driver):
    answer = driver.execute_cdp_cmd("Performance.getMetrics", {})
    return {m["name"]: m["value"] for m in answer["metrics"]}

def percentile(values, p):
    values = sorted(values)
    return values[int(p * (len(values) - 1))] if values else 0

def main(url, user, password, tiles, seconds):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for a in ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              "--user-data-dir=" + tempfile.mkdtemp(prefix="qm7350-bench-chromium-"),
              "--window-size=1920,1080", "--lang=en"]:
        options.add_argument(a)
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    try:
        driver.get(url)
        find = lambda selector: driver.find_elements(By.CSS_SELECTOR, selector)
        wait_for("the login form", lambda: find("#login-user") and find("#login-user")[0].is_displayed())
        find("#login-user")[0].send_keys(user)
        find("#login-password")[0].send_keys(password)
        find("#login-submit")[0].click()
        wait_for("every tile", lambda: len(find(".tile")) >= tiles)
        wait_for("the live socket", lambda: driver.execute_script(
            "return state.socket && state.socket.readyState === WebSocket.OPEN"))
        driver.execute_cdp_cmd("Performance.enable", {"timeDomain": "timeTicks"})
        driver.execute_script(PROBE)
        before, started = metrics(driver), time.time()
        time.sleep(seconds)  # the tiles update meanwhile: this is the measurement
        after, wall = metrics(driver), time.time() - started
        probe = driver.execute_script(
            "return {latencies: qmBench.latencies, longTasks: qmBench.longTasks,"
            " longTaskMs: qmBench.longTaskMs}")
        per_second = lambda name: 1000 * (after[name] - before[name]) / wall
        latencies = probe["latencies"]
        print(json.dumps({
            "tiles": len(find(".tile")), "seconds": round(wall, 1),
            "scriptMsPerS": round(per_second("ScriptDuration"), 2),
            "taskMsPerS": round(per_second("TaskDuration"), 2),
            "styleMsPerS": round(per_second("RecalcStyleDuration"), 2),
            "layoutMsPerS": round(per_second("LayoutDuration"), 2),
            "longTasks": probe["longTasks"], "longTaskMs": round(probe["longTaskMs"], 1),
            "lines": len(latencies), "p50Ms": percentile(latencies, 0.5),
            "p99Ms": percentile(latencies, 0.99),
            "heapMB": round(after["JSHeapUsedSize"] / 1e6, 1)}))
    finally:
        driver.quit()

if __name__ == "__main__":
    try:
        import selenium  # noqa: F401
    except ImportError:
        selenium = None
    if not CHROMIUM or not DRIVER or selenium is None:
        print("chromium, chromedriver or python3-selenium is not installed")
        sys.exit(77)
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5]))
