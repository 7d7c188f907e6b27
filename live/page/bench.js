// The live panel's page: the panel's picture from the bench's WebSocket on a
// canvas, clicks and taps sent back as the cockpit would take them, and
// controls made from the bench's variable registry.
'use strict';

const $ = (id) => document.getElementById(id);
const canvas = $('panel');
const outline = $('areas');
const context = canvas.getContext('2d');

// What the page knows of the bench; tests read it too.
const bench = {
  panel: null,         // /api/panel
  control: null,       // paused, speed, night, frame
  recording: null,     // recording, frame, events, scenario
  shownFrom: -1,       // the frame of the whole picture last drawn
  pictures: 0,         // picture messages drawn
  lastPictureAt: 0,    // performance.now() when one was last drawn
  onPicture: null,     // called after each picture is drawn
  soundsPlayed: 0,     // WAVEs fetched, decoded and started
  connected: false,
};
window.bench = bench;

// One gauge alone: /gauge/NAME.
const single = location.pathname.startsWith('/gauge/') ? decodeURIComponent(location.pathname.slice(7)) : null;
if (single !== null) document.body.classList.add('single');

// The part of the panel the canvas shows, in panel pixels.
let view = { x: 0, y: 0, width: 1, height: 1 };

// ---- The picture ----------------------------------------------------------

// Pictures are drawn in the order they came: each waits for the one before.
let drawing = Promise.resolve();

function pictureMessage(buffer) {
  const bytes = new Uint8Array(buffer);
  const length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24);
  const header = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
  let offset = 4 + length;
  const parts = header.rects.map((rect) => {
    const png = new Blob([bytes.subarray(offset, offset + rect.bytes)], { type: 'image/png' });
    offset += rect.bytes;
    return { rect, picture: createImageBitmap(png) };
  });
  drawing = drawing.then(async () => {
    // A part of a frame older than the whole picture last drawn is stale.
    if (!header.full && header.frame <= bench.shownFrom) return;
    for (const part of parts) {
      const picture = await part.picture;
      context.drawImage(picture, part.rect.x - view.x, part.rect.y - view.y);
      picture.close();
    }
    if (header.full) bench.shownFrom = header.frame;
    bench.pictures += 1;
    bench.lastPictureAt = performance.now();
    if (bench.control) bench.control.frame = header.frame;
    if (bench.onPicture) bench.onPicture();
  }).catch((error) => note('error', 'picture: ' + error));
}

// Fits the canvas to the window; on a dense screen or when enlarged, each
// panel pixel covers whole device pixels so the figures stay sharp.
function fit() {
  const stage = $('stage').getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  let scale = Math.min(stage.width / view.width, stage.height / view.height);
  if (!single) scale = Math.min(scale, 2);
  const device = scale * ratio;
  const crisp = device >= 1;
  if (crisp) scale = Math.max(1, Math.floor(device)) / ratio;
  canvas.classList.toggle('crisp', crisp);
  for (const element of [canvas, outline]) {
    element.style.width = view.width * scale + 'px';
    element.style.height = view.height * scale + 'px';
  }
}
window.addEventListener('resize', fit);

function layOut(panel) {
  bench.panel = panel;
  $('missing').hidden = true;
  view = { x: 0, y: 0, width: panel.width, height: panel.height };
  if (single !== null) {
    const gauge = panel.gauges.find((g) => g.name === single);
    if (!gauge) {
      $('missing').hidden = false;
      $('missing').textContent = `There is no gauge "${single}" on this panel; its gauges are: ` +
        panel.gauges.map((g) => g.name).join(', ') + '.';
      return;
    }
    view = { x: gauge.x, y: gauge.y, width: gauge.width, height: gauge.height };
  }
  for (const element of [canvas, outline]) {
    element.width = view.width;
    element.height = view.height;
  }
  fit();
  drawOutlines();
}

// ---- Mouse areas ------------------------------------------------------------

// The host's cursor numbers: 1 over what turns a knob up, 2 over what turns
// it down, 5 over a knob or button to press.
const arrow = (path) => `url("data:image/svg+xml,${encodeURIComponent(
  `<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'><path d='${path}' fill='none' stroke='black' stroke-width='4'/><path d='${path}' fill='none' stroke='white' stroke-width='2'/></svg>`)}") 12 12`;
const cursors = {
  1: arrow('M5 15a7 7 0 1 1 14 0M19 15l-3-4M19 15l3-4') + ', n-resize',
  2: arrow('M19 15a7 7 0 1 0-14 0M5 15l-3-4M5 15l3-4') + ', s-resize',
  5: 'pointer',
};

function panelPoint(event) {
  const box = canvas.getBoundingClientRect();
  return {
    x: Math.floor(view.x + (event.clientX - box.left) * view.width / box.width),
    y: Math.floor(view.y + (event.clientY - box.top) * view.height / box.height),
  };
}

function areaAt(point) {
  if (!bench.panel) return null;
  for (let g = bench.panel.gauges.length - 1; g >= 0; g -= 1) {
    const gauge = bench.panel.gauges[g];
    if (!inside(gauge, point)) continue;
    return gauge.areas.find((area) => inside(area, point)) || null;
  }
  return null;
}

function inside(box, point) {
  return point.x >= box.x && point.y >= box.y && point.x < box.x + box.width && point.y < box.y + box.height;
}

canvas.addEventListener('mousemove', (event) => {
  const area = areaAt(panelPoint(event));
  canvas.style.cursor = area ? (cursors[area.cursor] || 'pointer') : 'default';
});

function drawOutlines() {
  const pen = outline.getContext('2d');
  pen.clearRect(0, 0, outline.width, outline.height);
  if (!$('outline').checked || !bench.panel) return;
  pen.lineWidth = 1;
  for (const gauge of bench.panel.gauges) {
    gauge.areas.forEach((area, index) => {
      pen.strokeStyle = index % 2 ? '#ffd000' : '#00e0ff';
      pen.strokeRect(area.x - view.x + 0.5, area.y - view.y + 0.5, area.width - 1, area.height - 1);
    });
  }
}
$('outline').addEventListener('change', drawOutlines);

// Clicks and taps go to the bench, which routes them as the host does.
async function click(event, button) {
  event.preventDefault();
  resumeSound();
  const point = panelPoint(event);
  const answer = await post('/api/click', { x: point.x, y: point.y, button });
  if (answer && answer.error) note('error', answer.error);
}
canvas.addEventListener('click', (event) => click(event, 'left'));
canvas.addEventListener('contextmenu', (event) => click(event, 'right'));

// ---- Sound --------------------------------------------------------------------

let audio = null;
function resumeSound() {
  if (!audio) audio = new AudioContext();
  if (audio.state === 'suspended') audio.resume();
}

const waves = new Map();
async function play(url) {
  resumeSound();
  if (!waves.has(url)) {
    waves.set(url, fetch(url).then((reply) => reply.arrayBuffer()).then((bytes) => audio.decodeAudioData(bytes)));
  }
  try {
    const source = audio.createBufferSource();
    source.buffer = await waves.get(url);
    source.connect(audio.destination);
    source.start();
    bench.soundsPlayed += 1;
  } catch (error) {
    note('error', 'sound ' + url + ': ' + error);
  }
}

// ---- The API --------------------------------------------------------------------

async function post(path, body) {
  try {
    const reply = await fetch(path, {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
    });
    return await reply.json();
  } catch (error) {
    return { error: String(error) };
  }
}

// ---- Controls ---------------------------------------------------------------------

function showControl(control) {
  bench.control = control;
  $('pause').textContent = control.paused ? 'Run' : 'Pause';
  $('step').disabled = !control.paused;
  $('speed').value = String(control.speed);
  $('night').checked = control.night;
}

async function control(body) {
  const answer = await post('/api/control', body);
  if (answer.error) note('error', answer.error); else showControl(answer);
}
$('pause').addEventListener('click', () => control({ paused: !(bench.control && bench.control.paused) }));
$('step').addEventListener('click', () => control({ step: 1 }));
$('speed').addEventListener('change', () => control({ speed: Number($('speed').value) }));
$('night').addEventListener('change', () => control({ night: $('night').checked }));
$('reset').addEventListener('click', () => control({ reset: true }));

// Recording starts the panel again from its starting state; what follows is
// kept by frame number, to be saved as a scenario that replays it.
function showRecording(recording) {
  bench.recording = recording;
  $('record').textContent = recording.recording ? `Stop recording (${recording.events})` : 'Record';
  $('record').classList.toggle('recording', recording.recording);
  $('save').hidden = !recording.scenario;
}
$('record').addEventListener('click', async () => {
  const answer = await post('/api/record', { recording: !(bench.recording && bench.recording.recording) });
  if (answer.error) note('error', answer.error); else showRecording(answer);
});

// ---- Variables --------------------------------------------------------------------

const fields = new Map();  // name -> {row, inputs}

// Variables that share a prefix (irs0_, gmt_) sit together.
function prefixOf(name) {
  const match = /^([a-z]+\d*)_/.exec(name);
  return match ? match[1] : null;
}

function buildVariables(variables) {
  const form = $('variables');
  form.replaceChildren();
  fields.clear();
  const counts = {};
  for (const v of variables) counts[prefixOf(v.name)] = (counts[prefixOf(v.name)] || 0) + 1;
  const groups = new Map();
  for (const variable of variables) {
    const prefix = prefixOf(variable.name);
    let parent = form;
    if (prefix && counts[prefix] > 1) {
      if (!groups.has(prefix)) {
        const group = document.createElement('details');
        group.open = !/^irs\d/.test(prefix);
        const title = document.createElement('summary');
        title.textContent = prefix.toUpperCase();
        group.append(title);
        form.append(group);
        groups.set(prefix, group);
      }
      parent = groups.get(prefix);
    }
    parent.append(variableRow(variable));
  }
}

// A range wider than this (a 32-bit word) is typed, not slid.
const slidable = 100000;

function variableRow(variable) {
  const row = document.createElement('div');
  row.className = 'variable';
  row.dataset.name = variable.name;
  const name = document.createElement('span');
  name.className = 'name';
  name.textContent = variable.name;
  const unit = document.createElement('span');
  unit.className = 'unit';
  unit.textContent = variable.units.join(' / ');
  const description = document.createElement('span');
  description.className = 'description';
  description.textContent = variable.description;
  const line = document.createElement('span');
  line.className = 'input';
  const inputs = [];
  if (variable.choices) {
    const select = document.createElement('select');
    if (variable.value === null) select.append(new Option('(not published)', ''));
    for (const choice of variable.choices) select.append(new Option(`${choice.value} ${choice.label}`, choice.value));
    inputs.push(select);
  } else {
    const range = variable.range;
    if (range.min !== null && range.max !== null && range.max - range.min <= slidable) {
      const slider = document.createElement('input');
      slider.type = 'range';
      slider.min = range.min;
      slider.max = range.max;
      slider.step = range.whole ? 1 : 'any';
      slider.setAttribute('aria-label', variable.name);
      inputs.push(slider);
    }
    const number = document.createElement('input');
    number.type = 'number';
    number.step = range.whole ? 1 : 'any';
    number.setAttribute('aria-label', variable.name + ' value');
    inputs.push(number);
  }
  for (const input of inputs) {
    input.name = variable.name;
    input.addEventListener(input.type === 'range' ? 'input' : 'change', () => setVariable(variable.name, input.value));
    line.append(input);
  }
  row.append(name, unit, description, line);
  fields.set(variable.name, { row, inputs });
  showValue(variable.name, variable.value);
  return row;
}

function showValue(name, value) {
  const field = fields.get(name);
  if (!field) return;
  for (const input of field.inputs) {
    if (document.activeElement === input) continue;
    input.value = value === null ? '' : String(Math.round(value * 1e6) / 1e6);
  }
}

// A slider sends at most one change at a time, then the latest.
const pending = new Map();
async function setVariable(name, text) {
  if (text === '') return;
  if (pending.has(name)) { pending.set(name, text); return; }
  pending.set(name, text);
  while (pending.get(name) !== undefined) {
    const value = pending.get(name);
    pending.set(name, undefined);
    const answer = await post('/api/variables', { [name]: value });
    const field = fields.get(name);
    if (field) field.row.classList.toggle('refused', !Array.isArray(answer));
    if (!Array.isArray(answer)) note('error', answer.error);
  }
  pending.delete(name);
}

async function loadVariables() {
  const variables = await (await fetch('/api/variables')).json();
  buildVariables(variables);
}

// ---- Event log ------------------------------------------------------------------

const logList = $('log');
function showEntry(entry) {
  const item = document.createElement('li');
  item.className = entry.kind;
  const at = document.createElement('span');
  at.className = 'at';
  at.textContent = `#${entry.frame}`;
  item.append(at, `${entry.kind}: ${entry.text}`);
  logList.append(item);
  while (logList.children.length > 300) logList.firstChild.remove();
  logList.scrollTop = logList.scrollHeight;
}
function note(kind, text) { showEntry({ frame: bench.control ? bench.control.frame : 0, kind, text }); }

async function loadLog() {
  const log = await (await fetch('/api/log')).json();
  logList.replaceChildren();
  log.entries.forEach(showEntry);
}

// An outside source of flight data (FlightGear): whether the panel hears it.
function showSource(source) {
  const shown = $('source');
  shown.hidden = !source;
  if (!source) return;
  shown.textContent = source.state === 'live' ? `${source.source} live` : `${source.source} ${source.state}`;
  shown.title = source.text;
  shown.className = source.state;
}

// ---- The WebSocket --------------------------------------------------------------------

function connect() {
  const socket = new WebSocket(`ws://${location.host}/ws`);
  socket.binaryType = 'arraybuffer';
  socket.onmessage = (event) => {
    if (typeof event.data !== 'string') return pictureMessage(event.data);
    const message = JSON.parse(event.data);
    if (message.type === 'hello') {
      bench.connected = true;
      bench.shownFrom = -1;
      $('connection').textContent = 'live';
      $('connection').className = 'online';
      layOut(message.panel);
      showSource(message.panel.source);
      showControl(message.control);
      showRecording(message.recording);
      if (single === null) { loadVariables(); loadLog(); }
    } else if (message.type === 'panel') {
      layOut(message.panel);
    } else if (message.type === 'control') {
      showControl(message.control);
    } else if (message.type === 'recording') {
      showRecording(message.recording);
    } else if (message.type === 'log') {
      showEntry(message.entry);
      if (bench.control) bench.control.frame = message.entry.frame;
    } else if (message.type === 'source') {
      showSource(message.source);
    } else if (message.type === 'sound') {
      play(message.url);
    } else if (message.type === 'variables') {
      for (const [name, value] of Object.entries(message.values)) showValue(name, value);
    }
  };
  socket.onclose = () => {
    bench.connected = false;
    $('connection').textContent = 'reconnecting…';
    $('connection').className = 'offline';
    setTimeout(connect, 500);
  };
}

setInterval(() => {
  if (bench.control) $('frame').textContent = `frame ${bench.control.frame}`;
}, 500);

connect();
