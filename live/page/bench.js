// The live panel's page: the panel's picture from the bench's WebSocket on a
// canvas, clicks, taps, the wheel and the keyboard sent back as the cockpit
// would take them, and controls made from the bench's variable registry.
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
  shownFrame: -1,      // the frame of the picture last drawn, whole or in part
  pictures: 0,         // picture messages drawn
  lastPictureAt: 0,    // performance.now() when one was last drawn
  onPicture: null,     // called after each picture is drawn
  soundsPlayed: 0,     // WAVEs fetched, decoded and started
  connected: false,
  awake: 'no',         // the screen kept awake: 'no', 'held', or why not
};
window.bench = bench;

// One gauge alone: /gauge/NAME.
const single = location.pathname.startsWith('/gauge/') ? decodeURIComponent(location.pathname.slice(7)) : null;
// The cockpit: the whole panel alone, full screen, for a tablet beside the simulator's screen.
let cockpit = new URLSearchParams(location.search).has('cockpit');
// A part of the panel alone, filling the window: /?view=X,Y,W,H.
const part = new URLSearchParams(location.search).get('view');
const alone = () => single !== null || cockpit || part !== null;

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
    bench.shownFrame = header.frame;
    bench.pictures += 1;
    bench.lastPictureAt = performance.now();
    if (bench.control) bench.control.frame = header.frame;
    if (bench.onPicture) bench.onPicture();
  }).catch((error) => note('error', 'picture: ' + error));
}

// Fits the panel to the screen. It fills the width (or the height) it has:
// the whole window when alone; beside the controls where it keeps at least
// its own size there, else above them. Enlarged, each panel pixel covers
// whole device pixels so that the figures stay sharp; only below its own
// size is it scaled smoothly.
function fit() {
  const style = getComputedStyle(document.documentElement);
  const pad = parseFloat(style.getPropertyValue('--pad'));
  const side = parseFloat(style.getPropertyValue('--side'));
  const width = document.documentElement.clientWidth;
  const beside = !alone() && width - side - 2 * pad >= view.width;
  document.body.classList.toggle('alone', alone());
  document.body.classList.toggle('beside', beside);
  let room = { width: width - 2 * pad, height: window.innerHeight - 2 * pad };
  if (alone()) room = { width, height: window.innerHeight };
  if (beside) {
    const stage = $('stage').getBoundingClientRect();
    room = { width: stage.width - 2 * pad, height: stage.height - 2 * pad };
  }
  const ratio = window.devicePixelRatio || 1;
  let scale = Math.min(room.width / view.width, room.height / view.height);
  const crisp = scale >= 1;
  if (crisp) scale = Math.floor(scale * ratio) / ratio;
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
  if (part !== null) {
    const [x, y, width, height] = (/^\d{1,5},\d{1,5},\d{1,5},\d{1,5}$/.test(part) ? part : '0,0,0,0').split(',').map(Number);
    if (!(width >= 1 && height >= 1 && width <= 16384 && height <= 16384)) {
      $('missing').hidden = false;
      $('missing').textContent = `?view=${part} is not a part of the panel: ?view=X,Y,WIDTH,HEIGHT in panel pixels ` +
        `(the panel is ${panel.width} × ${panel.height}).`;
      return;
    }
    view = { x, y, width, height };
  }
  for (const element of [canvas, outline]) {
    element.width = view.width;
    element.height = view.height;
  }
  fit();
  drawOutlines();
  placeKeys();
  if (window.editor) editor.laidOut();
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

// The area under a point, with its gauge, as the host routes a click there.
function areaAt(point) {
  if (!bench.panel) return null;
  for (let g = bench.panel.gauges.length - 1; g >= 0; g -= 1) {
    const gauge = bench.panel.gauges[g];
    if (!inside(gauge, point)) continue;
    const area = gauge.areas.find((a) => inside(a, point));
    return area ? { gauge, area } : null;
  }
  return null;
}

function inside(box, point) {
  return point.x >= box.x && point.y >= box.y && point.x < box.x + box.width && point.y < box.y + box.height;
}

canvas.addEventListener('mousemove', (event) => {
  const found = areaAt(panelPoint(event));
  canvas.style.cursor = found ? (cursors[found.area.cursor] || 'pointer') : 'default';
  canvas.title = found ? found.area.name : '';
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

// ---- Knobs: the wheel and the keyboard --------------------------------------

// An area clicked by its number, as the host's own click would reach it.
async function clickArea(gauge, number) {
  resumeSound();
  const answer = await post('/api/click', { gauge: gauge.name, area: number });
  if (answer && answer.error) note('error', answer.error);
}

// A knob turned one step from either of its halves: the click of the half
// that turns it that way. An area pressed, not turned, has no knob.
function turn(gauge, area, way) {
  const number = area.knob ? area.knob[way] : 0;
  if (number) clickArea(gauge, number);
}

// A wheel notch is a step. A wheel that scrolls smoothly (a touch pad) sends
// small amounts: the first of a gesture is a step at once, then every
// notch's worth.
const notch = 100;
const wheel = { sum: 0, at: -Infinity };
function wheelSteps(event) {
  if (event.deltaMode !== WheelEvent.DOM_DELTA_PIXEL) return Math.sign(event.deltaY);
  const fresh = event.timeStamp - wheel.at > 300;
  wheel.at = event.timeStamp;
  if (fresh) {
    wheel.sum = 0;
    return Math.sign(event.deltaY);
  }
  wheel.sum += event.deltaY;
  const steps = Math.trunc(wheel.sum / notch);
  wheel.sum -= steps * notch;
  return steps;
}

canvas.addEventListener('wheel', (event) => {
  const found = areaAt(panelPoint(event));
  if (!found || !found.area.knob) return;  // the page scrolls as usual
  event.preventDefault();
  const steps = wheelSteps(event);
  for (let i = 0; i < Math.abs(steps); i += 1) turn(found.gauge, found.area, steps < 0 ? 'up' : 'down');
}, { passive: false });

// One button over each area, in mouse-list order: Tab reaches each, Enter or
// Space clicks it and the arrow keys turn its knob; a screen reader reads
// its name.
const arrows = { ArrowUp: 'up', ArrowRight: 'up', ArrowDown: 'down', ArrowLeft: 'down' };
function placeKeys() {
  const keys = $('keys');
  keys.replaceChildren();
  if (!bench.panel) return;
  for (const gauge of bench.panel.gauges) {
    gauge.areas.forEach((area, index) => {
      if (!inside(view, { x: area.x + area.width / 2, y: area.y + area.height / 2 })) return;
      const key = document.createElement('button');
      key.type = 'button';
      key.setAttribute('aria-label', area.name);
      key.dataset.gauge = gauge.name;
      key.dataset.area = String(index + 1);
      key.style.left = (area.x - view.x) / view.width * 100 + '%';
      key.style.top = (area.y - view.y) / view.height * 100 + '%';
      key.style.width = area.width / view.width * 100 + '%';
      key.style.height = area.height / view.height * 100 + '%';
      key.addEventListener('click', () => clickArea(gauge, index + 1));
      key.addEventListener('keydown', (event) => {
        if (!(event.key in arrows)) return;
        event.preventDefault();
        turn(gauge, area, arrows[event.key]);
      });
      keys.append(key);
    });
  }
}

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

// ---- The cockpit ------------------------------------------------------------------

// Where the browser allows, the screen stays on while the panel is alone
// (it lets go by itself when the page is hidden, so it is asked again).
async function keepAwake() {
  if (!alone()) return;
  if (!navigator.wakeLock) { bench.awake = 'not offered by this browser here'; return; }
  try {
    const lock = await navigator.wakeLock.request('screen');
    bench.awake = 'held';
    lock.addEventListener('release', () => { bench.awake = 'no'; });
  } catch (error) {
    bench.awake = 'refused: ' + error.message;
  }
}
document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible') keepAwake(); });

function showCockpit(on) {
  cockpit = on;
  fit();
  if (on) keepAwake();
  else if (!variablesLoaded) loadVariables();
}
// The button leaves a history entry, so that Back returns to the controls.
$('cockpit').addEventListener('click', () => {
  history.pushState(null, '', '/?cockpit');
  showCockpit(true);
  if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
});
window.addEventListener('popstate', () => showCockpit(new URLSearchParams(location.search).has('cockpit')));
// Full screen needs a tap: a cockpit opened by its address takes the first.
canvas.addEventListener('pointerdown', () => {
  if (cockpit && !document.fullscreenElement && document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
});
// Escape leaves a cockpit that is not full screen (full screen's own Escape
// leaves that first).
document.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape' || !cockpit || document.fullscreenElement) return;
  history.replaceState(null, '', '/');
  showCockpit(false);
});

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
  const warning = document.createElement('span');
  warning.className = 'warning';
  warning.setAttribute('role', 'status');
  warning.hidden = true;
  row.append(name, unit, description, line, warning);
  fields.set(variable.name, { row, inputs, warning });
  showValue(variable.name, variable.value);
  showWarning(variable.name, variable.warning);
  return row;
}

// A value no instrument shows is taken, and said so beside its control.
function showWarning(name, text) {
  const field = fields.get(name);
  if (!field) return;
  field.row.classList.toggle('warned', Boolean(text));
  field.warning.hidden = !text;
  field.warning.textContent = text || '';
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
    else for (const variable of answer) showWarning(variable.name, variable.warning);
  }
  pending.delete(name);
}

let variablesLoaded = false;
async function loadVariables() {
  variablesLoaded = true;
  const variables = await (await fetch('/api/variables')).json();
  buildVariables(variables);
  loadLog();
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
      if (alone()) keepAwake(); else loadVariables();
    } else if (message.type === 'panel') {
      // A new panel: its frames count from the start again, from the whole
      // picture that follows.
      bench.shownFrom = -1;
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
      for (const [name, text] of Object.entries(message.warnings || {})) showWarning(name, text);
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

fit();
connect();
