// The live panel as a pilot uses it, in Debian's chromium: the buttons that
// start the panel again, every control acting from the first frame, values
// no instrument shows, screens from a phone to a desktop, the cockpit, and
// knobs turned with the wheel and the keyboard.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  root, renderProgram, launchBrowser, startBench, stopBench, request, until, pause, openPage, centre, canvasDiffers,
  showsThePanel, screenPoint, clickPanel,
} from './support.mjs';

let bench;
let browser;
const scratch = mkdtempSync(path.join(os.tmpdir(), 'panel-use-'));

before(async () => {
  bench = await startBench();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (bench) await stopBench(bench);
  rmSync(scratch, { recursive: true, force: true });
});

const api = (route, body) => request(bench, route, body);
const valueOf = async (on, name) => (await request(on, '/api/variables')).find((v) => v.name === name).value;
const gaugeOf = async (on, name) => (await request(on, '/api/panel')).gauges.find((g) => g.name === name);

test('after Reset, Record, Stop recording, a restart and another panel the canvas is the panel', async () => {
  let own = await startBench();
  try {
    // Far enough on that a page which remembered this frame would take the
    // new panel's first frames for old ones.
    await until(async () => (await request(own, '/api/panel')).frame > 40, 'the bench to run a while');
    const page = await openPage(browser, own);
    const restart = async (settings) => {
      await stopBench(own);
      await page.waitForFunction(() => !window.bench.connected);
      own = await startBench(own.port, settings);
      await page.waitForFunction(() => window.bench.connected, null, { timeout: 10000 });
    };
    const heard = (test) => until(() => page.evaluate(test), 'the page to hear of it');
    const click = (button) => page.locator(button).click();
    const cases = [
      ['Reset', () => click('#reset'), () => heard(() => window.bench.control.frame < 20)],
      ['Record', () => click('#record'), () => heard(() => window.bench.recording.recording)],
      ['Stop recording', () => click('#record'), () => heard(() => !window.bench.recording.recording)],
      ['a restart of the bench', () => restart()],
      ['another panel', () => restart(['rmi_gauge', 'altimeter_gauge'])],
    ];
    for (const [what, act, done] of cases) {
      await request(own, '/api/control', { paused: false });
      await pause(150);
      await act();
      if (done) await done();
      assert.equal(await showsThePanel(page, own), 0, `after ${what}`);
    }
    assert.equal((await request(own, '/api/panel')).gauges.length, 2);
    await page.close();
  } finally {
    await stopBench(own);
  }
});

// A scenario's time of a frame, as gauge_render --at takes it.
function clockTime(frame) {
  const hundredths = Math.round(frame * 5);
  const two = (n) => String(n).padStart(2, '0');
  const whole = `${Math.floor(hundredths / 360000)}:${two(Math.floor(hundredths / 6000) % 60)}:${two(Math.floor(hundredths / 100) % 60)}`;
  return hundredths % 100 ? `${whole}.${two(hundredths % 100)}` : whole;
}

test('from a bench started with no arguments every electrical and IRS control acts, as gauge_render replays it', async () => {
  const own = await startBench(0, []);
  try {
    const page = await openPage(browser, own);
    await request(own, '/api/control', { paused: true });
    // Recorded, so that gauge_render draws the same history: a pointer
    // stays where it was when the power went.
    await page.locator('#record').click();
    await until(() => page.evaluate(() => window.bench.recording.recording), 'the recording to start');
    for (const group of ['IRS0', 'IRS1', 'IRS2']) await page.locator('summary', { hasText: group }).click();
    // At night, where a panel lit without power shows.
    await page.locator('#night').check();
    // Each step changes the picture: power off, lit, on again; then each IRS
    // field of the unit that feeds the RMI made invalid, or another unit chosen.
    const steps = [
      { heading: 90 }, { electrical_state: 0 }, { electrical_state: 1 }, { electrical_state: 2 },
      { irs0_heading: 400 }, { irs_selected_unit: 1 }, { irs1_latitude: 95 }, { irs_selected_unit: 2 },
      { irs2_longitude: 200 }, { irs2_mode: 2, irs2_heading_offset: 100 },
    ];
    const session = path.join(scratch, 'session.toml');
    const drawnFile = path.join(scratch, 'session.png');
    let before = null;
    for (const step of steps) {
      for (const [name, value] of Object.entries(step)) {
        const choice = page.locator(`select[name=${name}]`);
        if (await choice.count()) {
          await choice.selectOption(String(value));
        } else {
          await page.locator(`input[type=number][name=${name}]`).fill(String(value));
          await page.locator(`input[type=number][name=${name}]`).press('Enter');
        }
        await until(async () => (await valueOf(own, name)) === value, `${name} to be ${value}`);
      }
      const { frame } = await request(own, '/api/control', { step: 60 });
      writeFileSync(session, Buffer.from(await request(own, '/api/recording.toml')));
      execFileSync(renderProgram, ['--scenario', session, '--at', clockTime(frame), '-o', drawnFile]);
      const drawn = readFileSync(drawnFile);
      let differs;
      await until(async () => (differs = await canvasDiffers(page, drawn)) === 0, 'the page to show it', 2000)
        .catch(() => assert.fail(`${JSON.stringify(step)}: ${differs} bytes differ from gauge_render's picture`));
      assert.ok(!before || !drawn.equals(before), `${JSON.stringify(step)} changes the picture`);
      before = drawn;
    }
    await page.close();
  } finally {
    await stopBench(own);
  }
});

test('a value no instrument shows is taken, and the page says so beside its control', async () => {
  const page = await openPage(browser, bench);
  const row = (name) => page.locator(`.variable[data-name=${name}]`);
  const setOnPage = async (name, value) => {
    await row(name).locator('input[type=number]').fill(value);
    await row(name).locator('input[type=number]').press('Enter');
  };
  await setOnPage('latitude', '123');
  await until(async () => (await row('latitude').getAttribute('class')).includes('warned'), 'the control marked');
  assert.equal(await row('latitude').locator('.warning').textContent(),
    'latitude=123 deg is outside the instruments\' range (-90 to 90 deg)');
  await setOnPage('baro_setting', '29.92');
  await until(async () => /did you mean 29\.92inHg\?$/.test(await row('baro_setting').locator('.warning').textContent()),
    'the other unit named');
  await setOnPage('latitude', '47.4647');
  await until(async () => !(await row('latitude').getAttribute('class')).includes('warned'), 'the mark to go');
  assert.ok(await row('latitude').locator('.warning').isHidden());
  // The API's answer carries the warnings, of each value as it was given.
  const answer = await api('/api/variables', { baro_setting: '1013inHg' });
  assert.match(answer.find((v) => v.name === 'baro_setting').warning, /^baro_setting=1013 inHg .*did you mean 1013mb\?$/);
  assert.equal(answer.find((v) => v.name === 'latitude').warning, undefined);
  await api('/api/variables', { baro_setting: '29.92inHg' });
  await page.close();
});

const screens = [
  { name: 'a phone held upright', file: 'live_phone.png', narrow: true,
    screen: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: 'a phone on its side', file: 'live_phone_landscape.png', narrow: true,
    screen: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: 'a tablet', file: 'live_tablet.png', narrow: true,
    screen: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
  { name: 'a desktop', file: 'live_desktop.png', narrow: false,
    screen: { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 } },
];

// The panel's place on the page, its scale, and how it is drawn.
const layoutOf = (page) => page.evaluate(() => {
  const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
  const canvas = document.getElementById('panel');
  return { panel: box('panel'), bar: box('bar'), side: box('side'), pixels: canvas.width,
    crisp: canvas.classList.contains('crisp'), ratio: window.devicePixelRatio };
});

test('on a phone, a tablet and a desktop the panel comes first, fills the width and stays sharp', async () => {
  const altimeter = await gaugeOf(bench, 'TRaltimeter');
  for (const { name, file, narrow, screen } of screens) {
    const missing = [];
    const context = await browser.newContext(screen);
    const page = await context.newPage();
    page.on('response', (reply) => { if (reply.status() >= 400) missing.push(`${reply.status()} ${reply.url()}`); });
    await page.goto(bench.url);
    await page.waitForFunction(() => window.bench.connected && window.bench.pictures > 0);
    const shown = await layoutOf(page);
    const width = screen.viewport.width;
    const scale = shown.panel.width / shown.pixels;
    if (narrow) {
      assert.ok(shown.panel.bottom <= shown.bar.top && shown.bar.bottom <= shown.side.top + 1, `${name}: panel first`);
    } else {
      assert.ok(shown.side.left >= shown.panel.right, `${name}: the controls beside the panel`);
    }
    if (name.startsWith('a phone')) assert.ok(shown.panel.width >= 0.9 * width, `${name}: ${shown.panel.width} px wide`);
    // Enlarged on whole device pixels; smoothly only below its own size.
    assert.equal(shown.crisp, scale >= 1, `${name}: scale ${scale}`);
    if (scale >= 1) assert.ok(Number.isInteger(Math.round(scale * shown.ratio * 1e6) / 1e6), `${name}: scale ${scale}`);
    if (name === 'a tablet') {
      const knob = await page.getByRole('button', { name: 'rmi area 1, press' }).boundingBox();
      assert.ok(knob.width >= 44 && knob.height >= 44, `the RMI's knob is ${knob.width} x ${knob.height} CSS px`);
    }
    if (screen.hasTouch) {
      const start = await valueOf(bench, 'baro_setting');
      const at = await screenPoint(page, ...centre(altimeter.areas[1]));
      await page.touchscreen.tap(at.x, at.y);
      await until(async () => (await valueOf(bench, 'baro_setting')) === start + 1, `${name}: the tap to turn the knob`);
      await api('/api/variables', { baro_setting: start });
    }
    assert.deepEqual(missing, [], `${name}: nothing the page asks for is missing`);
    if (process.env.SAVE_SCREENSHOT) await page.screenshot({ path: path.join(root, 'docs', file), scale: 'css' });
    await context.close();
  }
  const icon = await fetch(bench.url + 'favicon.ico');
  assert.equal(icon.status, 200);
  assert.equal(icon.headers.get('content-type'), 'image/svg+xml');
});

test('the cockpit shows the panel alone, as large as it stays sharp, with the screen kept awake', async () => {
  const tablet = screens[2].screen;
  const context = await browser.newContext(tablet);
  const page = await context.newPage();
  await page.goto(bench.url + '?cockpit');
  await page.waitForFunction(() => window.bench.connected && window.bench.pictures > 0);
  assert.ok(await page.locator('#bar').isHidden());
  assert.ok(await page.locator('#side').isHidden());
  const shown = await layoutOf(page);
  const { width, height } = tablet.viewport;
  // The largest whole number of device pixels to a panel pixel that fits.
  const step = Math.round(shown.panel.width / shown.pixels * shown.ratio);
  const panel = await api('/api/panel');
  assert.ok(step >= 1 && panel.width * step / shown.ratio <= width && panel.height * step / shown.ratio <= height);
  assert.ok(panel.width * (step + 1) / shown.ratio > width || panel.height * (step + 1) / shown.ratio > height);
  await until(() => page.evaluate(() => window.bench.awake !== 'no'), 'the page to ask for the screen to stay on');
  // The button on the page goes there, and Back returns to the controls.
  await page.goto(bench.url);
  await page.waitForFunction(() => window.bench.connected);
  await page.locator('#cockpit').click();
  await until(async () => await page.locator('#bar').isHidden(), 'the cockpit');
  assert.equal(new URL(page.url()).search, '?cockpit');
  await page.goBack();
  await until(async () => await page.locator('#bar').isVisible(), 'the controls again');
  await context.close();
});

test('the wheel turns a knob from either half, and a press area lets it scroll', async () => {
  const page = await openPage(browser, bench);
  const altimeter = await gaugeOf(bench, 'TRaltimeter');
  const clock = await gaugeOf(bench, 'TRClock');
  const rmi = await gaugeOf(bench, 'nq52xa.TRrmi');
  const wheelAt = async (area, up) => {
    const at = await screenPoint(page, ...centre(area));
    await page.mouse.move(at.x, at.y);
    await page.mouse.wheel(0, up ? -100 : 100);
  };
  const cases = [
    [altimeter.areas[0], true, 'baro_setting', +1],
    [altimeter.areas[0], false, 'baro_setting', -1],
    [altimeter.areas[1], false, 'baro_setting', -1],
    [altimeter.areas[1], true, 'baro_setting', +1],
    [clock.areas[0], true, 'gmt_hours', +1],
    [clock.areas[1], false, 'gmt_hours', -1],
  ];
  for (const [area, up, name, change] of cases) {
    const start = await valueOf(bench, name);
    await wheelAt(area, up);
    await until(async () => (await valueOf(bench, name)) === start + change, `${area.name}: ${name} ${change}`);
    await pause(350);  // the next notch starts a turn of its own
  }
  const clicks = async () => (await api('/api/log')).entries.filter((e) => e.kind === 'click').length;
  const before = await clicks();
  await wheelAt(rmi.areas[0], true);
  await pause(300);
  assert.equal(await clicks(), before, 'a press area takes no wheel');
  // The name of the area under the pointer.
  const at = await screenPoint(page, ...centre(altimeter.areas[1]));
  await page.mouse.move(at.x, at.y);
  assert.equal(await page.locator('#panel').getAttribute('title'), 'barometric setting up');
  await page.close();
});

test('the keyboard reaches every area in mouse-list order, clicks with Enter and Space and turns with the arrows', async () => {
  const page = await openPage(browser, bench);
  const panel = await api('/api/panel');
  const names = panel.gauges.flatMap((g) => g.areas.map((a) => a.name));
  assert.ok(names.includes('GMT hours back') && names.includes('barometric setting up') &&
    names.includes('clock area 9, press'), names.join(', '));
  const reached = [];
  for (let i = 0; i < names.length; i += 1) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => {
      const key = document.activeElement;
      return `${key.getAttribute('aria-label')}${getComputedStyle(key).outlineStyle === 'solid' ? '' : ' (no outline)'}`;
    }));
  }
  assert.deepEqual(reached, names);
  const key = (name) => page.getByRole('button', { name, exact: true });
  const baro = await valueOf(bench, 'baro_setting');
  await key('barometric setting down').focus();
  await page.keyboard.press('ArrowUp');
  await until(async () => (await valueOf(bench, 'baro_setting')) === baro + 1, 'ArrowUp to turn the setting up');
  await page.keyboard.press('ArrowLeft');
  await until(async () => (await valueOf(bench, 'baro_setting')) === baro, 'ArrowLeft to turn it down');
  // The chronograph's button: running, stopped with Enter, reset with Space.
  const chronograph = panel.gauges.find((g) => g.name === 'TRClock').areas[11].name;
  if ((await valueOf(bench, 'chr_running')) === 0) await api('/api/variables', { chr_running: 1 });
  await key(chronograph).focus();
  await page.keyboard.press('Enter');
  await until(async () => (await valueOf(bench, 'chr_running')) === 0, 'Enter to stop the chronograph');
  await page.keyboard.press('Space');
  await until(async () => (await valueOf(bench, 'chr_hours')) === 0, 'Space to reset it');
  await page.close();
});
