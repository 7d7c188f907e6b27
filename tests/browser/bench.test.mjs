// The live panel's page in a real browser: Debian's chromium, headless,
// driven by Playwright, against gauge_bench running the build's panel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import {
  root, launchBrowser, startBench, stopBench, request, until, centre, canvasDiffers, clickPanel,
  openPage as openBenchPage,
} from './support.mjs';

let bench;
let browser;

before(async () => {
  bench = await startBench();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (bench) await stopBench(bench);
});

const api = (route, body) => request(bench, route, body);
const openPage = (route = '/') => openBenchPage(browser, bench, route);

// In the page: a region of the canvas, in canvas pixels.
const pixelsOf = (page, box) => page.evaluate((b) => Array.from(
  document.getElementById('panel').getContext('2d').getImageData(b.x, b.y, b.width, b.height).data), box);

const differing = (a, b) => a.reduce((count, value, i) => count + (value !== b[i] ? 1 : 0), 0);
const brightness = (pixels) => pixels.reduce((sum, v, i) => sum + (i % 4 === 3 ? 0 : v), 0) / (pixels.length * 0.75);

async function gauge(name) {
  const panel = await api('/api/panel');
  return panel.gauges.find((g) => g.name === name);
}

// The canvas once the paused bench's last picture is drawn.
async function settled(page) {
  await api('/api/control', { paused: true });
  await new Promise((resolve) => setTimeout(resolve, 300));
}

test('the page shows the panel as /api/panel.png has it, and the README screenshot is taken', async () => {
  const page = await openPage();
  // Parts of every gauge change, at several speeds, before the picture is compared.
  const rmi = await gauge('nq52xa.TRrmi');
  await api('/api/variables', { heading: 200, altitude: '8000ft', latitude: 12.5 });
  await clickPanel(page, ...centre(rmi.areas[1]));
  await api('/api/control', { speed: 60 });
  // A page that connects while the panel moves starts from a whole picture
  // taken for it and follows the parts from there.
  const joined = await openPage();
  await new Promise((resolve) => setTimeout(resolve, 300));
  await api('/api/control', { speed: 1 });
  await api('/api/variables', { heading: 287, altitude: '12390ft', latitude: 47.4647 });
  await clickPanel(page, ...centre(rmi.areas[1]));
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await settled(page);
  const png = await api('/api/panel.png');
  assert.equal(await canvasDiffers(page, png), 0);
  assert.equal(await canvasDiffers(joined, png), 0);
  await joined.close();
  if (process.env.SAVE_SCREENSHOT) await page.screenshot({ path: path.join(root, 'docs/live_panel.png') });
  await api('/api/control', { paused: false });
  await page.close();
});

test('the RMI knob switches pointer 1 between VOR and ADF and the page plays its click', async () => {
  const page = await openPage();
  const rmi = await gauge('nq52xa.TRrmi');
  const before = await pixelsOf(page, rmi);
  const logBefore = (await api('/api/log')).entries.length;
  await clickPanel(page, ...centre(rmi.areas[0]));
  await until(async () => differing(await pixelsOf(page, rmi), before) > 500, 'the pointer to move');
  const log = (await api('/api/log')).entries.slice(logBefore).map((e) => `${e.kind}: ${e.text}`);
  assert.ok(log.some((line) => /^sound: nq52xa\.TRrmi played CLICK/.test(line)), log.join('\n'));
  await until(() => page.evaluate(() => window.bench.soundsPlayed > 0), 'the WAVE to play');
  await page.waitForFunction(() => [...document.querySelectorAll('#log li')].some((li) => /played CLICK/.test(li.textContent)));
  // Back again: the same picture as before.
  await clickPanel(page, ...centre(rmi.areas[0]));
  await until(async () => differing(await pixelsOf(page, rmi), before) === 0, 'the pointer to come back');
  await page.close();
});

test('the halves of the altimeter setting knob move the setting, in the API and on the drums', async () => {
  const page = await openPage();
  const altimeter = await gauge('TRaltimeter');
  const setting = async () => (await api('/api/variables')).find((v) => v.name === 'baro_setting').value;
  const start = await setting();
  const drums = await pixelsOf(page, altimeter);
  const cases = [[0, 'left', -1], [1, 'left', +1], [1, 'left', +1], [0, 'right', -1]];
  let expected = start;
  for (const [half, button, change] of cases) {
    await clickPanel(page, ...centre(altimeter.areas[half]), button);
    expected += change;
    await until(async () => Math.abs((await setting()) - expected) < 1e-9, `the setting at ${expected}`);
  }
  await clickPanel(page, ...centre(altimeter.areas[1]));
  await until(async () => differing(await pixelsOf(page, altimeter), drums) > 50, 'the drums to roll');
  await page.close();
});

test('moving the altitude slider turns the altimeter pointer', async () => {
  const page = await openPage();
  const altimeter = await gauge('TRaltimeter');
  const before = await pixelsOf(page, altimeter);
  await page.locator('input[type=range][name=altitude]').fill('12750');
  await until(async () => (await api('/api/variables')).find((v) => v.name === 'altitude').value === 12750,
    'the altitude to be set');
  await until(async () => differing(await pixelsOf(page, altimeter), before) > 200, 'the pointer to turn');
  await page.close();
});

test('a value the host cannot take is refused with its reason and changes nothing', async () => {
  const refusals = [
    [{ altitude: '1000ft', airspeed: 120 }, 'unknown flight variable "airspeed"'],
    [{ altitude: '12parsecs' }, 'unknown unit "parsecs"'],
    [{ altitude: 5000, nav1_status: 1.5 }, 'nav1_status takes a whole number'],
  ];
  const altitude = async () => (await api('/api/variables')).find((v) => v.name === 'altitude').value;
  const start = await altitude();
  for (const [body, says] of refusals) {
    const answer = await api('/api/variables', body);
    assert.ok(answer.error && answer.error.includes(says), JSON.stringify(answer));
    assert.equal(await altitude(), start);
  }
});

test('at night the unlit parts darken', async () => {
  const page = await openPage();
  const whole = await page.evaluate(() => ({ x: 0, y: 0, width: document.getElementById('panel').width,
    height: document.getElementById('panel').height }));
  const day = brightness(await pixelsOf(page, whole));
  await page.locator('#night').check();
  await until(async () => brightness(await pixelsOf(page, whole)) < day * 0.9, 'the panel to darken');
  await page.locator('#night').uncheck();
  await until(async () => Math.abs(brightness(await pixelsOf(page, whole)) - day) < 1, 'the day to come back');
  await page.close();
});

test('one gauge alone fills its page', async () => {
  const altimeter = await gauge('TRaltimeter');
  const page = await openPage('/gauge/TRaltimeter');
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('panel');
    return { width: canvas.width, height: canvas.height, css: canvas.getBoundingClientRect() };
  });
  assert.deepEqual([shown.width, shown.height], [altimeter.width, altimeter.height]);
  assert.ok(shown.css.height >= 900 * 0.99 || shown.css.width >= 1400 * 0.99, JSON.stringify(shown.css));
  assert.equal(await page.locator('#side').isVisible(), false);
  // Clicks land on the gauge's own areas from its page too.
  const start = (await api('/api/variables')).find((v) => v.name === 'baro_setting').value;
  await clickPanel(page, ...centre(altimeter.areas[1]).map((v, i) => v - (i ? altimeter.y : altimeter.x)));
  await until(async () => (await api('/api/variables')).find((v) => v.name === 'baro_setting').value === start + 1,
    'the setting to rise');
  await page.goto(bench.url + 'gauge/no_such_gauge');
  await page.waitForSelector('#missing:not([hidden])');
  assert.match(await page.locator('#missing').textContent(), /no gauge "no_such_gauge".*TRaltimeter/);
  await page.close();
});

test('hovering over a knob shows its cursor', async () => {
  const page = await openPage();
  const rmi = await gauge('nq52xa.TRrmi');
  const altimeter = await gauge('TRaltimeter');
  const box = await page.locator('#panel').boundingBox();
  const width = await page.evaluate(() => document.getElementById('panel').width);
  const scale = box.width / width;
  const cursorAt = async (x, y) => {
    await page.mouse.move(box.x + (x + 0.5) * scale, box.y + (y + 0.5) * scale);
    return page.evaluate(() => getComputedStyle(document.getElementById('panel')).cursor);
  };
  const cases = [
    [centre(rmi.areas[0]), /^pointer$/],
    [centre(altimeter.areas[0]), /^url\(.*s-resize$/],
    [centre(altimeter.areas[1]), /^url\(.*n-resize$/],
    [[rmi.x + 5, rmi.y + 5], /^default$/],
  ];
  for (const [[x, y], cursor] of cases) assert.match(await cursorAt(x, y), cursor, `at ${x}, ${y}`);
  await page.locator('#outline').check();
  const outlined = await page.evaluate(() => {
    const layer = document.getElementById('areas');
    return layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data.some((v, i) => i % 4 === 3 && v > 0);
  });
  assert.ok(outlined);
  await page.close();
});

test('Record, a knob and Stop give a scenario of the click, saved by the page\'s link', async () => {
  const page = await openPage();
  const rmi = await gauge('nq52xa.TRrmi');
  assert.ok(await page.locator('#save').isHidden(), 'nothing to save before a recording');
  await page.locator('#record').click();
  await until(() => page.evaluate(() => window.bench.recording.recording && window.bench.control.frame <= 3),
    'the recording to start from the starting state');
  await clickPanel(page, ...centre(rmi.areas[1]));
  await until(() => page.evaluate(() => window.bench.recording.events === 1), 'the click to be recorded');
  await page.locator('#record').click();
  await until(() => page.evaluate(() => !window.bench.recording.recording), 'the recording to stop');
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save').click()]);
  assert.equal(download.suggestedFilename(), 'recording.toml');
  const scenario = readFileSync(await download.path(), 'utf8');
  assert.match(scenario, /\[\[event\]\]/);
  assert.match(scenario, /click = ['"]nq52xa\.TRrmi['"]/);
  assert.match(scenario, /area = 2/);
  assert.match(scenario, /vor1_radial = 40/, 'the bench\'s starting settings come first');
  assert.equal(new TextDecoder().decode(await api('/api/recording.toml')), scenario);
  await page.close();
});

test('a page of another site cannot drive the bench', async () => {
  const page = await browser.newPage();
  await page.goto('data:text/html,<p>elsewhere</p>');
  const tried = await page.evaluate(async (url) => {
    const socket = await new Promise((resolve) => {
      const ws = new WebSocket(url.replace('http', 'ws') + 'ws');
      ws.onopen = () => resolve('opened');
      ws.onerror = () => resolve('refused');
    });
    const posted = await fetch(url + 'api/control', { method: 'POST', body: '{"paused":true}' })
      .then((r) => r.status, () => 'blocked');
    return { socket, posted };
  }, bench.url);
  assert.equal(tried.socket, 'refused');
  // The bench refuses the POST itself; the browser would not show the answer anyway.
  assert.ok(tried.posted === 403 || tried.posted === 'blocked', String(tried.posted));
  assert.equal((await api('/api/control', {})).paused, false);
  await page.close();
});

test('measurements: click to changed pixels, bytes a second with only the clock moving, idle CPU', async () => {
  // The panel as it starts: only the GMT clock moves.
  const suiteBench = bench;
  bench = await startBench(0, []);
  const page = await openPage();
  const rmi = await gauge('nq52xa.TRrmi');
  const bytes = await page.evaluate(() => new Promise((resolve) => {
    const ws = new WebSocket(`ws://${location.host}/ws`);
    ws.binaryType = 'arraybuffer';
    let total = 0;
    let started = 0;
    let messages = 0;
    ws.onmessage = (event) => {
      messages += 1;
      if (messages <= 2) { started = performance.now(); return; }  // the greeting and the whole picture
      if (typeof event.data === 'string') total += new TextEncoder().encode(event.data).length;
      else total += event.data.byteLength;
    };
    setTimeout(() => { ws.close(); resolve(total / ((performance.now() - started) / 1000)); }, 5500);
  }));
  const [x, y] = centre(rmi.areas[1]);
  const latencies = [];
  for (let i = 0; i < 30; i += 1) {
    latencies.push(await page.evaluate(async ({ box, x, y }) => {
      const canvas = document.getElementById('panel');
      const sum = () => canvas.getContext('2d').getImageData(box.x, box.y, box.width, box.height).data
        .reduce((s, v, k) => (s + v * (k % 251 + 1)) % 1000000007, 0);
      // Clicks come at a random moment of the bench's frame.
      await new Promise((resolve) => setTimeout(resolve, 100 + Math.random() * 50));
      const before = sum();
      const rect = canvas.getBoundingClientRect();
      const changed = new Promise((resolve) => {
        window.bench.onPicture = () => {
          if (sum() === before) return;
          window.bench.onPicture = null;
          resolve(performance.now());
        };
      });
      const start = performance.now();
      canvas.dispatchEvent(new MouseEvent('click', {
        bubbles: true,
        clientX: rect.left + (x + 0.5) * rect.width / canvas.width,
        clientY: rect.top + (y + 0.5) * rect.height / canvas.height,
      }));
      return (await changed) - start;
    }, { box: rmi, x, y }));
  }
  latencies.sort((a, b) => a - b);
  await page.close();
  const cpu = () => {
    const fields = readFileSync(`/proc/${bench.child.pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;
  };
  const cpuBefore = cpu();
  const wallBefore = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const idle = (cpu() - cpuBefore) / ((Date.now() - wallBefore) / 1000);
  await stopBench(bench);
  bench = suiteBench;
  const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))].toFixed(1);
  console.log(`click to changed pixels: median ${at(0.5)} ms, 90th percentile ${at(0.9)} ms, worst ${at(1)} ms` +
    ` over ${latencies.length} clicks`);
  console.log(`sent with only the clock moving: ${bytes.toFixed(0)} bytes/s to one page`);
  console.log(`bench CPU with the panel idle and no page open: ${(idle * 100).toFixed(1)} % of one core`);
});

test('the page reconnects when the bench restarts, and the bench stops cleanly', async () => {
  const page = await openPage();
  const stopped = await stopBench(bench);
  assert.equal(stopped.code, 0);
  assert.match(bench.output(), /stopped: the gauges are killed and unloaded/);
  await page.waitForFunction(() => !window.bench.connected);
  bench = await startBench(bench.port);
  await page.waitForFunction(() => window.bench.connected, null, { timeout: 10000 });
  const pictures = await page.evaluate(() => window.bench.pictures);
  await page.waitForFunction((n) => window.bench.pictures > n, pictures);
  await page.close();
});
