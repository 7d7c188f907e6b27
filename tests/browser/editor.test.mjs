// The panel editor in Debian's chromium: gauges dragged, scaled, nudged,
// taken off and added on the running panel, undone and redone, the panel
// saved and drawn again by gauge_render, and every page and view of the
// panel following the edits at once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  root, renderProgram, launchBrowser, startBench, stopBench, request, until, openPage, screenPoint, canvasDiffers,
  showsThePanel, flightState,
} from './support.mjs';

const scratch = mkdtempSync(path.join(os.tmpdir(), 'editor-'));
const panelFile = path.join(scratch, 'panel.toml');
writeFileSync(panelFile, `# the browser tests' panel
[panel]
width = 1100
height = 520

[[gauge]]
module = "rmi_gauge"
x = 10
y = 10

[[gauge]]
module = "altimeter_gauge"
x = 260
y = 10

[[gauge]]
module = "clock_gauge"
x = 430
y = 200

[[gauge]]
module = "ins_gauge"
x = 700
y = 10
`);

let bench;
let browser;

before(async () => {
  bench = await startBench(0, ['--panel', panelFile, '--editable', ...flightState]);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (bench) await stopBench(bench);
  rmSync(scratch, { recursive: true, force: true });
});

const api = (route, body) => request(bench, route, body);
const layout = () => api('/api/layout');
const gaugeIn = (shown, name) => shown.gauges.find((g) => g.name === name);
const put = async (wanted) => {
  const reply = await fetch(bench.url + 'api/layout', { method: 'PUT', body: JSON.stringify(wanted) });
  return { status: reply.status, body: await reply.json() };
};

// The editor's page, snapping off, so that a drag moves exactly as far.
async function openEditor() {
  const page = await openPage(browser, bench, '/?edit');
  await page.waitForSelector('.gauge-box');
  await page.locator('#snap').selectOption('0');
  await page.locator('#snap-edges').uncheck();
  return page;
}

// A drag on the screen from one panel pixel to another.
async function drag(page, from, to, options = {}) {
  const start = await screenPoint(page, from.x, from.y);
  const end = await screenPoint(page, to.x, to.y);
  if (options.alt) await page.keyboard.down('Alt');
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move((start.x + end.x) / 2, (start.y + end.y) / 2);
  await page.mouse.move(end.x, end.y);
  await page.mouse.up();
  if (options.alt) await page.keyboard.up('Alt');
}

// The page's boxes drawn from this layout.
const pageShows = (page, wanted) => until(() => page.evaluate((w) => {
  const shown = window.bench.panel;
  return shown.width === w.width && shown.height === w.height && w.gauges.every((g, i) => {
    const s = shown.gauges[i];
    return s && s.name === g.name && s.x === g.x && s.y === g.y && s.width === g.width && s.height === g.height;
  }) && shown.gauges.length === w.gauges.length;
}, wanted), 'the page to show the layout');

test('in edit mode a drag moves the altimeter and a corner scales the clock; saved, gauge_render draws the same panel; undo twice restores it', async () => {
  const first = await layout();
  const editing = await openEditor();
  const watching = await openPage(browser, bench, '/');
  const altimeter = gaugeIn(first, 'TRaltimeter');
  const clock = gaugeIn(first, 'TRClock');

  const middle = { x: altimeter.x + 70, y: altimeter.y + 40 };
  await drag(editing, middle, { x: middle.x + 100, y: middle.y });
  await until(async () => gaugeIn(await layout(), 'TRaltimeter').x === altimeter.x + 100, 'the altimeter to move');

  const corner = { x: clock.x + clock.width - 1, y: clock.y + clock.height - 1 };
  await drag(editing, corner, { x: corner.x + clock.width / 2, y: corner.y + clock.height / 2 });
  await until(async () => gaugeIn(await layout(), 'TRClock').width !== clock.width, 'the clock to scale');

  const edited = await layout();
  assert.deepEqual(gaugeIn(edited, 'TRaltimeter'), { ...altimeter, x: altimeter.x + 100 });
  const scaled = gaugeIn(edited, 'TRClock');
  assert.deepEqual([scaled.x, scaled.y], [clock.x, clock.y]);
  assert.ok(Math.abs(scaled.width - clock.width * 1.5) <= 1 && Math.abs(scaled.height - clock.height * 1.5) <= 1,
    `the clock is ${scaled.width} x ${scaled.height}, 1.5 times ${clock.width} x ${clock.height}`);
  // Both pages show the edit, boxes and picture.
  await pageShows(editing, edited);
  await pageShows(watching, edited);
  assert.equal(await showsThePanel(watching, bench), 0, 'the other page shows the edited panel');
  if (process.env.SAVE_SCREENSHOT) {
    await editing.locator('.gauge-box[data-gauge="TRClock"]').click({ position: { x: 30, y: 30 } });
    await editing.screenshot({ path: path.join(root, 'docs/live_editor.png') });
  }

  // Save panel: the download, and the bench's own file written back.
  const [download] = await Promise.all([editing.waitForEvent('download'), editing.locator('#save-panel').click()]);
  const saved = path.join(scratch, 'saved.toml');
  await download.saveAs(saved);
  await until(() => readFileSync(panelFile, 'utf8') === readFileSync(saved, 'utf8'), 'the panel file to be written');
  const { frame } = await api('/api/control', { paused: true });
  const drawn = path.join(scratch, 'drawn.png');
  execFileSync(renderProgram, ['--panel', saved, '--frames', String(frame), ...flightState, '-o', drawn]);
  assert.equal(await showsThePanel(watching, bench), 0);
  assert.equal(await canvasDiffers(watching, readFileSync(drawn)), 0, 'gauge_render draws the saved panel as the bench does');
  await api('/api/control', { paused: false });

  await editing.keyboard.press('Control+z');
  await until(async () => gaugeIn(await layout(), 'TRClock').width === clock.width, 'the scale to be undone');
  await editing.keyboard.press('Control+z');
  await until(async () => gaugeIn(await layout(), 'TRaltimeter').x === altimeter.x, 'the move to be undone');
  assert.deepEqual(await layout(), first);
  await editing.keyboard.press('Control+Shift+z');
  await until(async () => gaugeIn(await layout(), 'TRaltimeter').x === altimeter.x + 100, 'the move to be redone');
  await editing.keyboard.press('Control+z');
  await until(async () => gaugeIn(await layout(), 'TRaltimeter').x === altimeter.x, 'undone again');
  await editing.close();
  await watching.close();
});

test('a refused layout leaves the panel as it was, from the API and from the page', async () => {
  const first = await layout();
  const page = await openEditor();
  const outside = structuredClone(first);
  gaugeIn(outside, 'TRaltimeter').x = 1050;
  const refused = await put(outside);
  assert.equal(refused.status, 400);
  assert.match(refused.body.error, /gauge 2 \(TRaltimeter\): the gauge at \(1050, 10\) of 147 x 149 pixels lies outside the panel of 1100 x 520/);
  assert.deepEqual(await layout(), first);
  // A panel too small for its gauges, typed.
  await page.locator('#panel-width').fill('200');
  await page.locator('#panel-width').press('Enter');
  await until(() => page.evaluate(() => [...document.querySelectorAll('#log li.error')].some((e) => /outside the panel of 200 x 520/.test(e.textContent))), 'the refusal in the log');
  assert.deepEqual(await layout(), first);
  assert.equal(await page.locator('#panel-width').inputValue(), '1100', 'the page shows the size the panel has');
  assert.equal(await page.locator('#undo').isDisabled(), true, 'nothing to undo');
  await page.close();
});

test('the keys nudge, snap to the grid and delete; a gauge added from the list runs at a free place; the panel corner sets its size', async () => {
  const first = await layout();
  const page = await openEditor();
  const altimeter = gaugeIn(first, 'TRaltimeter');
  await page.locator('.gauge-box[data-gauge="TRaltimeter"]').click({ position: { x: 60, y: 60 } });
  await page.keyboard.press('ArrowRight');
  await until(async () => gaugeIn(await layout(), 'TRaltimeter').x === altimeter.x + 1, 'one pixel right');
  await page.keyboard.press('Shift+ArrowDown');
  await until(async () => gaugeIn(await layout(), 'TRaltimeter').y === altimeter.y + 10, 'ten pixels down');

  await page.locator('#snap').selectOption('10');
  const middle = { x: altimeter.x + 70, y: altimeter.y + 60 };
  await drag(page, middle, { x: middle.x + 23, y: middle.y + 14 });
  await until(async () => gaugeIn(await layout(), 'TRaltimeter').x !== altimeter.x + 1, 'the snapped move');
  const snapped = gaugeIn(await layout(), 'TRaltimeter');
  assert.deepEqual([snapped.x % 10, snapped.y % 10], [0, 0], `snapped to (${snapped.x}, ${snapped.y})`);

  // Snapped to the RMI's right edge when within reach of it.
  await page.locator('#snap').selectOption('0');
  await page.locator('#snap-edges').check();
  const rmi = gaugeIn(first, 'nq52xa.TRrmi');
  const now = gaugeIn(await layout(), 'TRaltimeter');
  const grip = { x: now.x + 70, y: now.y + 60 };
  await drag(page, grip, { x: grip.x + (rmi.x + rmi.width + 3) - now.x, y: grip.y });
  await until(async () => gaugeIn(await layout(), 'TRaltimeter').x === rmi.x + rmi.width, 'the altimeter against the RMI');

  await page.keyboard.press('Delete');
  await until(async () => !gaugeIn(await layout(), 'TRaltimeter'), 'the altimeter to go');
  // The page hears of the new layout on its socket, after the API has it.
  await until(async () => (await page.locator('.gauge-box[data-gauge="TRaltimeter"]').count()) === 0, 'its box to go');
  const index = await page.evaluate(() => window.editor.state.catalogue.gauges.findIndex((g) => g.name === 'TRaltimeter'));
  await page.locator('#add-gauge').selectOption(String(index));
  await until(async () => gaugeIn(await layout(), 'TRaltimeter'), 'the altimeter to come back');
  const added = await layout();
  const back = gaugeIn(added, 'TRaltimeter');
  assert.deepEqual([back.width, back.height], [147, 149], 'at its own size');
  const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  assert.ok(added.gauges.every((g) => g === back || !overlaps(g, back)), `a free place: ${JSON.stringify(back)}`);
  // It runs: its knob turns the barometric setting.
  const panel = await api('/api/panel');
  const knob = gaugeIn(panel, 'TRaltimeter').areas[0];
  const answer = await api('/api/click', { x: knob.x + 2, y: knob.y + 2 });
  assert.deepEqual(answer.key_events, [65884]);

  const corner = { x: first.width - 1, y: first.height - 1 };
  await drag(page, corner, { x: corner.x + 40, y: corner.y - 20 });
  await until(async () => (await layout()).width === first.width + 40, 'the panel to grow');
  assert.equal((await layout()).height, first.height - 20);

  // Every edit of the session undone, back to the start.
  const edits = await page.evaluate(async () => { await window.editor.settled(); return window.editor.state.undo.length; });
  for (let i = 0; i < edits; i += 1) await page.keyboard.press('Control+z');
  await until(async () => JSON.stringify(await layout()) === JSON.stringify(first), 'the first layout again', 10000);
  await page.close();
});

test('a view shows its part of the panel, and a gauge alone follows it when it moves', async () => {
  const first = await layout();
  const part = await openPage(browser, bench, '/?view=200,0,400,300');
  assert.deepEqual(await part.evaluate(() => [document.getElementById('panel').width, document.getElementById('panel').height]), [400, 300]);
  const box = await part.locator('#panel').boundingBox();
  assert.ok(box.width >= 1399 || box.height >= 899, `the part fills the window: ${box.width} x ${box.height}`);
  const alone = await openPage(browser, bench, '/gauge/TRClock');
  const moved = structuredClone(first);
  Object.assign(gaugeIn(moved, 'TRClock'), { x: 600, y: 300, width: 190, height: 195 });
  assert.equal((await put(moved)).status, 200);
  await until(() => alone.evaluate(() => document.getElementById('panel').width === 190), 'the gauge alone to follow');
  await request(bench, '/api/control', { paused: true });
  const whole = await openPage(browser, bench, '/');
  assert.equal(await showsThePanel(whole, bench), 0);
  // The gauge's own view is that part of the whole picture.
  const part190 = await whole.evaluate(() => Array.from(document.getElementById('panel').getContext('2d').getImageData(600, 300, 190, 195).data));
  const shown = await alone.evaluate(() => Array.from(document.getElementById('panel').getContext('2d').getImageData(0, 0, 190, 195).data));
  assert.equal(shown.filter((v, i) => v !== part190[i]).length, 0);
  const refusedView = await openPage(browser, bench, '/?view=1,2,0,4');
  assert.match(await refusedView.locator('#missing').textContent(), /not a part of the panel/);
  await request(bench, '/api/control', { paused: false });
  assert.equal((await put(first)).status, 200);
  for (const page of [part, alone, whole, refusedView]) await page.close();
});
