// What the browser tests share: a real gauge_bench process of the build,
// Debian's chromium driven by Playwright, and ways to look at the page.
import { spawn, execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
const build = process.env.GAUGES_BUILD || path.join(root, 'build/check');
const benchProgram = process.env.GAUGE_BENCH || path.join(build, 'gauge_bench');
export const renderProgram = process.env.GAUGE_RENDER || path.join(build, 'gauge_render');

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
}

// The README's state: over Zurich at 12,390 ft, heading 287, 14:07:30 GMT.
export const flightState = ['latitude=47.4647', 'longitude=8.5492', 'heading=287', 'vor1_radial=40', 'nav1_status=1',
  'dme1_distance=12.4', 'vor2_bearing=250', 'nav2_status=1', 'dme2_distance=45', 'adf_bearing=300',
  'altitude=12390ft', 'baro_setting=29.92inHg', 'gmt_hours=14', 'gmt_minutes=7', 'gmt_seconds=30',
  'chr_running=1', 'chr_hours=9.5min', 'et_running=1', 'et_hours=65min'];

// A bench on a port of its own (0: any free one); resolves once it prints
// where it serves.
export function startBench(port = 0, settings = flightState) {
  const child = spawn(benchProgram, ['--port', String(port), ...settings], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const served = /^serving (http:\/\/\S+)\n/.exec(out);
      if (served) resolve({ child, url: served[1], port: Number(new URL(served[1]).port), output: () => out });
    });
    child.on('exit', (code) => reject(new Error(`gauge_bench exited with ${code}: ${out}`)));
  });
}

// Stopped by its process id, as the user's Ctrl-C would.
export function stopBench(bench) {
  return new Promise((resolve) => {
    if (bench.child.exitCode !== null || bench.child.signalCode !== null) {
      resolve({ code: bench.child.exitCode, signal: bench.child.signalCode });
      return;
    }
    bench.child.once('exit', (code, signal) => resolve({ code, signal }));
    bench.child.kill('SIGTERM');
  });
}

// A request to the bench's API: JSON in and out, or the bytes it answers.
export async function request(bench, route, body) {
  const reply = await fetch(bench.url + route.slice(1), body === undefined ? {} : {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  return reply.headers.get('content-type').startsWith('application/json') ? reply.json() : reply.arrayBuffer();
}

export async function until(condition, what, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page of the bench, once it is live and has drawn a picture.
export async function openPage(browser, bench, route = '/', screen = { viewport: { width: 1400, height: 900 } }) {
  const page = await browser.newPage(screen);
  await page.goto(bench.url + route.slice(1));
  await page.waitForFunction(() => window.bench.connected && window.bench.pictures > 0);
  return page;
}

// Where a panel pixel's middle lies on the screen, in CSS pixels.
export async function screenPoint(page, x, y) {
  const box = await page.locator('#panel').boundingBox();
  const size = await page.evaluate(() => ({ w: document.getElementById('panel').width, h: document.getElementById('panel').height }));
  return { x: box.x + (x + 0.5) * box.width / size.w, y: box.y + (y + 0.5) * box.height / size.h };
}

// Clicks the canvas at a panel pixel.
export async function clickPanel(page, x, y, button = 'left') {
  const at = await screenPoint(page, x, y);
  await page.mouse.click(at.x, at.y, { button });
}

export const centre = (area) => [area.x + Math.floor(area.width / 2), area.y + Math.floor(area.height / 2)];

// In the page: how many bytes of the canvas differ from a PNG (given as its
// bytes), or why they cannot be compared.
export async function canvasDiffers(page, png) {
  return page.evaluate(async (data) => {
    const picture = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const reference = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
    reference.drawImage(picture, 0, 0);
    const canvas = document.getElementById('panel');
    if (canvas.width !== picture.width || canvas.height !== picture.height) {
      return `the canvas is ${canvas.width} x ${canvas.height}, the picture ${picture.width} x ${picture.height}`;
    }
    const want = reference.getImageData(0, 0, picture.width, picture.height).data;
    const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differs = 0;
    for (let i = 0; i < want.length; i += 1) if (want[i] !== have[i]) differs += 1;
    return differs;
  }, Buffer.from(png).toString('base64'));
}

// The bench paused, and the canvas then the same as /api/panel.png: the
// last frame's picture reaches the page within a frame or two.
export async function showsThePanel(page, bench, timeout = 1000) {
  await request(bench, '/api/control', { paused: true });
  await pause(60);
  const png = await request(bench, '/api/panel.png');
  let differs;
  try {
    await until(async () => (differs = await canvasDiffers(page, png)) === 0, 'the canvas to show the panel', timeout);
  } catch {
    return differs;
  }
  return 0;
}
