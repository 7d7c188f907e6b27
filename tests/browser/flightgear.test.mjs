// The live panel's page flown by FlightGear's datagrams: it says whether
// FlightGear is heard, and that it is lost when the datagrams stop. The
// datagrams are the committed capture of a real flight, sent over UDP.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import dgram from 'node:dgram';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const benchProgram = process.env.GAUGE_BENCH || path.join(root, 'build/check/gauge_bench');
const chromiumPath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// The capture's datagrams, each line's \xNN made bytes again.
const datagrams = readFileSync(path.join(root, 'tests/fixtures/flightgear/honolulu.capture'), 'latin1')
  .split('\n').filter((line) => line && !line.startsWith('#'))
  .map((line) => Buffer.from(line.slice(line.indexOf(' ') + 1)
    .replace(/\\x([0-9A-Fa-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16))), 'latin1'));

function freeUdpPort() {
  return new Promise((resolve) => {
    const socket = dgram.createSocket('udp4');
    socket.bind(0, '127.0.0.1', () => {
      const { port } = socket.address();
      socket.close(() => resolve(port));
    });
  });
}

let bench;
let browser;

after(async () => {
  await browser?.close();
  if (bench) {
    const exited = new Promise((resolve) => bench.once('exit', resolve));
    bench.kill('SIGTERM');
    await exited;
  }
});

async function until(condition, what, timeout = 6000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

test('the page says FlightGear is waiting, live, then lost when its datagrams stop', async () => {
  const udpPort = await freeUdpPort();
  bench = spawn(benchProgram, ['--port', '0', '--flightgear', `127.0.0.1:${udpPort}`],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    bench.stdout.on('data', (chunk) => {
      out += chunk;
      const served = /^serving (http:\/\/\S+)\n/.exec(out);
      if (served) resolve(served[1]);
    });
    bench.on('exit', (code) => reject(new Error(`gauge_bench exited with ${code}: ${out}`)));
  });
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'] });
  const page = await browser.newPage();
  await page.goto(url);
  const source = page.locator('#source');
  await until(async () => (await source.textContent()) === 'FlightGear waiting', 'waiting');

  const sender = dgram.createSocket('udp4');
  await new Promise((resolve) => sender.bind(0, '127.0.0.1', resolve));
  for (const datagram of datagrams.slice(200, 240)) {
    sender.send(datagram, udpPort, '127.0.0.1');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await until(async () => (await source.textContent()) === 'FlightGear live', 'live');
  assert.equal(await source.getAttribute('class'), 'live');
  sender.close();

  // Two seconds without a datagram.
  await until(async () => (await source.textContent()) === 'FlightGear lost', 'lost');
  assert.equal(await source.getAttribute('class'), 'lost');
  assert.match(await source.getAttribute('title'), /no sound datagram/);
});
