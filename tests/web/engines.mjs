// The page in the other engines that phones run: Gecko (Debian's Firefox ESR, driven by
// puppeteer-core over WebDriver BiDi) and WebKit (WebKitGTK's MiniBrowser, driven by
// selenium-webdriver through WebKitWebDriver, on an X server of its own). Each plays its sound
// into a PulseAudio null sink of its own, on a private socket, so the audio worklet runs at a
// real device's pace with no sound card.
//
// A browser here is one object with the few things the tests need, the same for each engine:
// newTab (a fresh page for a test), goto, evaluate (a function run in the page with one
// argument, its promise awaited), click and drag (a mouse, at CSS pixels of the window), fingers
// (touch points put down one after the other and lifted together), screenshot (the window into
// a PNG file), and close. Nothing here sleeps for a fixed time: what
// is waited for is polled, with the generous deadline of lib.mjs.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { patience } from './lib.mjs';

const firefoxBinary = '/usr/bin/firefox-esr';
const webkitDriver = '/usr/bin/WebKitWebDriver';
// WebKitGTK's own browser, in the folder of the machine's architecture.
const miniBrowser = readdirSync('/usr/lib').map((arch) => path.join('/usr/lib', arch, 'webkit2gtk-4.1/MiniBrowser')).find(existsSync) ?? '';

// The engines this machine has, by name; each entry's start() resolves to a browser.
// WebKitWebDriver puts down one touch point at a time only (a second finger's press, in the
// same action or the next, reaches the page as nothing).
export const engines = [
  { name: 'Firefox', present: existsSync(firefoxBinary), start: startFirefox, fingers: 2 },
  { name: 'WebKit', present: existsSync(webkitDriver) && miniBrowser !== '', start: startWebKit, fingers: 1 },
];

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `check` until it resolves to something truthy, which it returns.
export async function poll(check, what) {
  const deadline = Date.now() + patience;
  for (;;) {
    let value;
    try {
      value = await check();
    } catch (e) {
      if (Date.now() > deadline) throw e;
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await pause(100);
  }
}

function privateFolder(name) {
  return mkdtempSync(path.join(os.tmpdir(), `looppads-${name}-`));
}

// A process that ends with the tests: `stop()` ends it and resolves once it has gone.
function child(command, args, options) {
  const running = spawn(command, args, { stdio: 'ignore', ...options });
  const gone = new Promise((resolve) => running.on('exit', resolve));
  running.on('error', () => {});
  const stop = () => {
    if (running.exitCode === null && running.signalCode === null) running.kill();
    return gone;
  };
  return { gone, stop };
}

// A PulseAudio server of its own with a null sink; resolves to { env, stop } where env holds
// what a browser needs to play into it.
export async function startSoundServer() {
  const dir = privateFolder('pulse');
  const home = path.join(dir, 'home');
  const runtime = path.join(dir, 'run');
  for (const d of [home, runtime]) mkdirSync(d, { mode: 0o700 });
  const socket = path.join(dir, 'sock');
  const server = child('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit',
    '--use-pid-file=no', '-L', 'module-null-sink', '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  { env: { ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime } });
  await poll(() => existsSync(socket), 'the sound server');
  return {
    env: { PULSE_SERVER: `unix:${socket}` },
    stop: async () => {
      await server.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// An X server of its own; resolves to { display, stop }.
export function startXServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x900x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const gone = new Promise((ended) => server.on('exit', ended));
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error('Xvfb ended with ' + code)));
    let said = '';
    server.stdio[3].on('data', (data) => {
      said += data;
      if (said.includes('\n')) resolve({ display: ':' + said.trim(), stop: () => (server.kill(), gone) });
    });
  });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Each engine's browser, started with its sound (and X) server; `close()` ends them all, as
// does a failure to start.
async function startFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const sound = await startSoundServer();
  const profile = privateFolder('firefox');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxBinary,
    headless: true,
    userDataDir: profile,
    protocolTimeout: patience,
    env: { ...process.env, ...sound.env },
    // Touch events as a phone's browser has them.
    extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1 },
  }).catch(async (e) => {
    await sound.stop();
    throw e;
  });
  const openTab = async () => {
    const tab = await browser.newPage();
    tab.setDefaultTimeout(patience);
    await tab.setViewport({ width: 1280, height: 800 });
    return tab;
  };
  let page = await openTab();
  return {
    name: 'Firefox',
    // A page of its own for each test: Firefox's BiDi sometimes never answers a call into a
    // page that replaced one playing sound in the same tab.
    async newTab() {
      const old = page;
      page = await openTab();
      await old.close();
    },
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (p) => page.mouse.click(p.x, p.y),
    screenshot: (file) => page.screenshot({ path: file }),
    async drag(points) {
      await page.mouse.move(points[0].x, points[0].y);
      await page.mouse.down();
      for (const p of points.slice(1)) await page.mouse.move(p.x, p.y);
      await page.mouse.up();
    },
    async fingers(points) {
      const held = [];
      for (const p of points) held.push(await page.touchscreen.touchStart(p.x, p.y));
      for (const finger of held) await finger.end();
    },
    async close() {
      await browser.close();
      await sound.stop();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

async function startWebKit() {
  const { Builder, Origin } = await import('selenium-webdriver');
  const { Pointer } = await import('selenium-webdriver/lib/input.js');
  const sound = await startSoundServer();
  const x = await startXServer();
  const port = await freePort();
  const driverProcess = child(webkitDriver, [`--port=${port}`], { env: { ...process.env, ...sound.env, DISPLAY: x.display } });
  const server = `http://127.0.0.1:${port}`;
  const stopAll = async () => {
    await driverProcess.stop();
    await x.stop();
    await sound.stop();
  };
  let driver;
  try {
    await poll(async () => (await (await fetch(server + '/status')).json()).value.ready, 'WebKitWebDriver');
    driver = await new Builder().usingServer(server).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
    }).build();
  } catch (e) {
    await stopAll();
    throw e;
  }
  await driver.manage().setTimeouts({ script: patience, pageLoad: patience });
  await driver.manage().window().setRect({ width: 1280, height: 800 }).catch(() => {});
  const run = (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg);
  const at = (p) => ({ x: Math.round(p.x), y: Math.round(p.y), origin: Origin.VIEWPORT });
  return {
    name: 'WebKit',
    newTab: async () => {},
    goto: (url) => driver.get(url),
    evaluate: run,
    click: (p) => driver.actions().move(at(p)).press().release().perform(),
    screenshot: async (file) => writeFileSync(file, await driver.takeScreenshot(), 'base64'),
    async drag(points) {
      let actions = driver.actions().move(at(points[0])).press();
      for (const p of points.slice(1)) actions = actions.move({ ...at(p), duration: 50 });
      await actions.release().perform();
    },
    async fingers(points) {
      // Each finger put down in an action of its own, held while the next comes down.
      const fingers = points.map((_, i) => new Pointer(`finger${i}`, Pointer.Type.TOUCH));
      for (const [i, p] of points.entries()) await driver.actions({ async: true }).insert(fingers[i], fingers[i].move(at(p)), fingers[i].press()).perform();
      const lift = driver.actions({ async: true });
      for (const finger of fingers) lift.insert(finger, finger.release());
      await lift.perform();
    },
    async close() {
      await driver.quit().catch(() => {});
      await stopAll();
    },
  };
}
