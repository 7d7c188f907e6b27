// The live panel's page flown by FlightGear's datagrams: it says whether
// FlightGear is heard, and that it is lost when the datagrams stop. The
// datagrams are the committed capture of a real flight, sent over UDP.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import dgram from 'node:dgram';
import path from 'node:path';
import { launchBrowser, pause, root, startBench, stopBench, until } from './support.mjs';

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
  if (bench) await stopBench(bench);
});

test('the page says FlightGear is waiting, live, then lost when its datagrams stop', async () => {
  const udpPort = await freeUdpPort();
  bench = await startBench(0, ['--flightgear', `127.0.0.1:${udpPort}`]);
  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.goto(bench.url);
  const source = page.locator('#source');
  await until(async () => (await source.textContent()) === 'FlightGear waiting', 'waiting', 6000);

  const sender = dgram.createSocket('udp4');
  await new Promise((resolve) => sender.bind(0, '127.0.0.1', resolve));
  for (const datagram of datagrams.slice(200, 240)) {
    sender.send(datagram, udpPort, '127.0.0.1');
    await pause(50);
  }
  await until(async () => (await source.textContent()) === 'FlightGear live', 'live', 6000);
  assert.equal(await source.getAttribute('class'), 'live');
  sender.close();

  // Two seconds without a datagram.
  await until(async () => (await source.textContent()) === 'FlightGear lost', 'lost', 6000);
  assert.equal(await source.getAttribute('class'), 'lost');
  assert.match(await source.getAttribute('title'), /no sound datagram/);
});
