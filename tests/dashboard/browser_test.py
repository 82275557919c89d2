#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The dashboard's page in headless Chromium (WebDriver through Debian's python3-selenium),
# against a mosquitto of the test's own with a password file and an ACL, two qm7350-sim behind
# `qm7350ctl serve`, and `qm7350ctl dashboard`: a wrong password, the login, the tiles, a set
# point typed on the page reaching the thermostat, the read-only user without controls, and the
# broker killed and back. With --screenshots DIR it saves the page at a phone's and a desktop's
# size. Exit 77 (skipped) only when chromium or chromedriver is not installed.
#   browser_test.py QM7350CTL QM7350_SIM [--screenshots DIR]
import json, os, re, shutil, signal, socket, subprocess, sys, tempfile, time, unittest

CHROMIUM, DRIVER = shutil.which("chromium"), shutil.which("chromedriver")
WAIT = 30  # seconds; matters only when something is wrong

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]

def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0

def wait_for(what, check, seconds=WAIT):
    end = time.time() + seconds
    while time.time() < end:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("waited in vain for " + what)

class Lab:
    """mosquitto, two virtual thermostats, serve and the dashboard, in a folder of their own."""
    def __init__(self, ctl, sim):
        self.dir = tempfile.mkdtemp(prefix="qm7350-browser-")
        self.ctl = os.path.join(self.dir, "qm7350ctl")
        shutil.copy(ctl, self.ctl)  # its data folder is the test's
        for name in os.listdir(os.path.dirname(ctl)):
            if name.startswith("qm7350."):
                shutil.copy(os.path.join(os.path.dirname(ctl), name), self.dir)
        self.processes = []
        self.port = free_port()
        passwords = os.path.join(self.dir, "passwords")
        for i, (user, password) in enumerate([("bridge", "bridge-pw"), ("operator", "operator-pw"),
                                              ("viewer", "viewer-pw")]):
            subprocess.run(["mosquitto_passwd", "-b"] + (["-c"] if i == 0 else []) +
                           [passwords, user, password], check=True)
        self.write("acl", "user bridge\ntopic readwrite qm7350/#\n\nuser operator\n"
                          "topic read qm7350/#\ntopic write qm7350/+/set/+\n\n"
                          "user viewer\ntopic read qm7350/#\n")
        config = (f"listener {self.port} 127.0.0.1\nallow_anonymous false\npersistence false\n"
                  f"password_file {passwords}\nacl_file {self.dir}/acl\n")
        if os.geteuid() == 0:
            config += "user root\n"
        self.write("mosquitto.conf", config)
        self.start_broker()
        self.sims = []
        for serial in ("004711", "000042"):
            link = os.path.join(self.dir, "sim" + serial)
            sim = self.spawn([sim_path, "--identity", "QM7350 FW 2.14 SN " + serial, "--link", link],
                             stdin=subprocess.PIPE)
            wait_for("the virtual thermostat", lambda: os.path.exists(link))
            self.sims.append(link)
        credentials = self.write("bridge.credentials", "user = bridge\npassword = bridge-pw\n")
        os.chmod(credentials, 0o600)
        broker = f"mqtt://127.0.0.1:{self.port}"
        self.spawn([self.ctl, "serve", "--broker", broker, "--credentials", credentials,
                    "--port", self.sims[0], "--port", self.sims[1], "--allow-commands"])
        self.dashboard = self.spawn([self.ctl, "dashboard", "--broker", broker, "--http",
                                     "127.0.0.1:0"], stderr=subprocess.PIPE)
        line = self.dashboard.stderr.readline().decode()
        self.url = re.search(r"http://127\.0\.0\.1:\d+/", line).group(0)

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def spawn(self, command, **kw):
        process = subprocess.Popen(command, cwd=self.dir, stdout=subprocess.DEVNULL, **kw)
        self.processes.append(process)
        return process

    def start_broker(self):
        self.broker = self.spawn(["mosquitto", "-c", os.path.join(self.dir, "mosquitto.conf")],
                                 stderr=subprocess.DEVNULL)
        wait_for("mosquitto", lambda: listening(self.port))

    def kill_broker(self):
        self.broker.kill()
        self.broker.wait()

    def state(self, serial):
        out = subprocess.run(["mosquitto_sub", "-p", str(self.port), "-u", "viewer", "-P", "viewer-pw",
                              "-t", f"qm7350/{serial}/state", "-C", "1", "-W", "5"],
                             capture_output=True, text=True).stdout
        return json.loads(out) if out else {}

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

def browser(width, height):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for a in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              "--user-data-dir=" + tempfile.mkdtemp(prefix="qm7350-chromium-"),
              f"--window-size={width},{height}", "--lang=ru"]:
        options.add_argument(a)
    return webdriver.Chrome(service=Service(DRIVER), options=options)

class DashboardInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lab = Lab(ctl_path, sim_path)

    @classmethod
    def tearDownClass(cls):
        cls.lab.close()

    def setUp(self):
        self.driver = browser(1400, 1000)
        self.driver.get(self.lab.url)

    def tearDown(self):
        self.driver.quit()

    def by(self, selector):
        from selenium.webdriver.common.by import By
        return self.driver.find_elements(By.CSS_SELECTOR, selector)

    def text(self, selector):
        elements = self.by(selector)
        return elements[0].text if elements else ""

    def login(self, user, password, language="ru"):
        from selenium.webdriver.support.ui import Select
        wait_for("the login form", lambda: self.by("#login-user") and self.by("#login-user")[0].is_displayed())
        Select(self.by("#language")[0]).select_by_value(language)
        wait_for("the texts", lambda: self.driver.execute_script("return document.documentElement.lang") == language)
        self.by("#login-user")[0].clear()
        self.by("#login-user")[0].send_keys(user)
        self.by("#login-password")[0].send_keys(password)
        self.by("#login-submit")[0].click()

    def tile(self, serial):
        return f'.tile[data-id="{serial}"]'

    def test_wrong_password_login_tiles_and_a_set_point(self):
        self.login("operator", "wrong")
        wait_for("the refusal", lambda: self.text("#login-error"))
        self.assertFalse(self.by("#lab")[0].is_displayed())
        self.login("operator", "operator-pw")
        ids = wait_for("both tiles", lambda: [e.get_attribute("data-id") for e in self.by(".tile")]
                       if len(self.by(".tile")) == 2 else None)
        self.assertEqual(ids, ["000042", "004711"], "sorted by id")
        wait_for("a temperature", lambda: re.search(r"\d", self.text(self.tile("004711") + " .temperature")))
        field = wait_for("the set-point field", lambda: [e for e in self.by(self.tile("004711") + " .setpoint-input")
                                                         if e.is_displayed()])
        field[0].send_keys("31,5")
        self.by(self.tile("004711") + " .setpoint-apply")[0].click()
        done = wait_for("the bridge's answer", lambda: self.text(self.tile("004711") + " .result")
                        if "…" not in self.text(self.tile("004711") + " .result") else None)
        self.assertNotIn("failed", self.by(self.tile("004711") + " .result")[0].get_attribute("class"), done)
        wait_for("the set point on the device", lambda: self.lab.state("004711").get("setpoint") == 31.5)
        wait_for("the set point on the tile", lambda: "31,5" in self.text(self.tile("004711") + " .setpoint-line"))
        self.by(self.tile("004711") + " .setpoint-input")[0].clear()
        self.by(self.tile("004711") + " .setpoint-input")[0].send_keys("99")
        self.by(self.tile("004711") + " .setpoint-apply")[0].click()
        wait_for("the refusal of 99", lambda: "90" in self.text(self.tile("004711") + " .result"))

    def test_read_only_user_has_no_controls(self):
        self.login("viewer", "viewer-pw")
        wait_for("the verdict", lambda: self.text(self.tile("004711") + " .control-note")
                 and "…" not in self.text(self.tile("004711") + " .control-note"))
        visible = [e for e in self.by(".control") if e.is_displayed()]
        self.assertEqual(visible, [], "no control for a user the ACL lets only read")

    def test_broker_killed_and_back(self):
        self.login("operator", "operator-pw")
        wait_for("tiles", lambda: len(self.by(".tile")) == 2)
        self.lab.kill_broker()
        try:
            wait_for("the broker's absence", lambda: self.by("#banner")[0].is_displayed())
            wait_for("grey tiles", lambda: "stale" in self.by(self.tile("004711"))[0].get_attribute("class"))
            self.assertTrue(re.search(r"\d", self.text(self.tile("004711") + " .temperature")),
                            "the last value is kept")
        finally:
            self.lab.start_broker()
        wait_for("the broker back", lambda: not self.by("#banner")[0].is_displayed(), 60)
        wait_for("live tiles", lambda: "stale" not in self.by(self.tile("004711"))[0].get_attribute("class"))

def screenshots(folder):
    lab = Lab(ctl_path, sim_path)
    try:
        for name, (w, h) in {"dashboard-phone.png": (390, 1100), "dashboard-desktop.png": (1400, 760)}.items():
            d = browser(w, h)
            d.get(lab.url)
            t = DashboardInBrowser()
            t.driver, t.lab = d, lab
            t.login("operator", "operator-pw")
            wait_for("tiles", lambda: len(t.by(".tile")) == 2 and re.search(r"\d", t.text(".tile .temperature")))
            time.sleep(3)
            d.save_screenshot(os.path.join(folder, name))
            d.quit()
    finally:
        lab.close()

if __name__ == "__main__":
    if not CHROMIUM or not DRIVER:
        print("SKIPPED: chromium or chromedriver is not installed (scripts/install-deps.sh installs them)")
        sys.exit(77)
    ctl_path, sim_path = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if len(sys.argv) > 4 and sys.argv[3] == "--screenshots":
        screenshots(sys.argv[4])
        sys.exit(0)
    sys.exit(0 if unittest.main(argv=sys.argv[:1], exit=False).result.wasSuccessful() else 1)
