// The panel editor: each gauge's box over the live picture, moved, scaled,
// added and taken off, the panel's size set, undone and redone, and the
// panel saved as a panel file. Every edit goes to the bench as a whole
// layout (PUT /api/layout), and every page shows it when the bench says so.
'use strict';

const editor = (() => {
  const layer = $('editor');
  const snapChoice = $('snap');
  const edgeChoice = $('snap-edges');
  const panelWidth = $('panel-width');
  const panelHeight = $('panel-height');
  const addChoice = $('add-gauge');
  // Within this many panel pixels, a box's edge goes to another's.
  const edgeReach = 4;
  const smallest = 8;

  const state = {
    on: new URLSearchParams(location.search).has('edit') && !alone(),
    selected: null,    // the name of the gauge selected
    undo: [],          // layouts, the latest last
    redo: [],
    catalogue: null,   // /api/gauges
    dragging: null,
  };

  // The layout as PUT /api/layout takes it, from what the page knows.
  function layout() {
    const panel = bench.panel;
    return {
      width: panel.width,
      height: panel.height,
      gauges: panel.gauges.map(({ module, name, x, y, width, height }) => ({ module, name, x, y, width, height })),
    };
  }

  // Whether the page has heard of the layout from the bench.
  const canonical = ({ width, height, gauges }) => JSON.stringify({
    width, height, gauges: gauges.map(({ module, name, x, y, width: w, height: h }) => [module, name, x, y, w, h]),
  });
  const shown = (wanted) => canonical(layout()) === canonical(wanted);

  // A layout applied, and heard of by the page (on the WebSocket, which may
  // come after the answer), so that the next edit starts from it.
  async function put(wanted) {
    try {
      const reply = await fetch('/api/layout', {
        method: 'PUT', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(wanted),
      });
      const answer = await reply.json();
      if (answer.error) { note('error', answer.error); return false; }
      for (let waited = 0; !shown(answer) && waited < 2000; waited += 20) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      return true;
    } catch (error) {
      note('error', String(error));
      return false;
    }
  }

  // Edits one after another, each from the layout the one before left.
  let queue = Promise.resolve();
  const inTurn = (work) => (...args) => { queue = queue.then(() => work(...args)); return queue; };

  // An edit of the session, which undo takes back.
  // `change` makes the layout wanted from the one the page has in its turn.
  const edit = inTurn(async (change) => {
    const before = layout();
    const wanted = change(structuredClone(before));
    if (JSON.stringify(before) === JSON.stringify(wanted)) { show(); return; }
    if (await put(wanted)) {
      state.undo.push(before);
      state.redo = [];
    } else {
      show();
    }
    showHistory();
  });

  async function travel(from, to) {
    if (!from.length) return;
    const wanted = from.pop();
    const now = layout();
    if (await put(wanted)) to.push(now); else from.push(wanted);
    showHistory();
  }
  const undo = inTurn(() => travel(state.undo, state.redo));
  const redo = inTurn(() => travel(state.redo, state.undo));

  function showHistory() {
    $('undo').disabled = !state.undo.length;
    $('redo').disabled = !state.redo.length;
  }

  // ---- Snapping ---------------------------------------------------------------

  const grid = () => Number(snapChoice.value);

  // The nearest of the lines within reach of any of the box's edges: how
  // far to shift the box to meet it, or 0.
  function edgeShift(edges, lines) {
    let best = 0;
    let nearest = edgeReach + 1;
    for (const edge of edges) {
      for (const line of lines) {
        const distance = Math.abs(line - edge);
        if (distance < nearest) { nearest = distance; best = line - edge; }
      }
    }
    return nearest <= edgeReach ? best : 0;
  }

  function lines(name, along) {
    const panel = bench.panel;
    const found = [0, along === 'x' ? panel.width : panel.height];
    for (const gauge of panel.gauges) {
      if (gauge.name === name) continue;
      const start = along === 'x' ? gauge.x : gauge.y;
      found.push(start, start + (along === 'x' ? gauge.width : gauge.height));
    }
    return found;
  }

  // A box moved to x, y: to the grid, then to an edge within reach.
  function snapPlace(name, box) {
    const step = grid();
    let { x, y } = box;
    if (step) { x = Math.round(x / step) * step; y = Math.round(y / step) * step; }
    if (edgeChoice.checked) {
      x += edgeShift([x, x + box.width], lines(name, 'x'));
      y += edgeShift([y, y + box.height], lines(name, 'y'));
    }
    return inPanel({ ...box, x, y });
  }

  // A box kept on the panel, as the bench would refuse it otherwise.
  function inPanel(box) {
    const panel = bench.panel;
    const width = Math.min(box.width, panel.width);
    const height = Math.min(box.height, panel.height);
    return {
      ...box, width, height,
      x: Math.max(0, Math.min(box.x, panel.width - width)),
      y: Math.max(0, Math.min(box.y, panel.height - height)),
    };
  }

  // ---- Boxes --------------------------------------------------------------------

  const corners = ['nw', 'ne', 'sw', 'se'];

  function place(element, box) {
    element.style.left = (box.x - view.x) / view.width * 100 + '%';
    element.style.top = (box.y - view.y) / view.height * 100 + '%';
    element.style.width = box.width / view.width * 100 + '%';
    element.style.height = box.height / view.height * 100 + '%';
    element.querySelector('.label').textContent = `${box.name} ${box.width} × ${box.height}`;
  }

  // The boxes drawn again from the layout the bench last sent.
  function show() {
    layer.hidden = !state.on || !bench.panel;
    document.body.classList.toggle('editing', state.on);
    $('edit-bar').hidden = !state.on;
    $('edit').textContent = state.on ? 'Done editing' : 'Edit panel';
    // A drag in hand keeps its box; the layout that follows it redraws them.
    if (!state.on || !bench.panel || state.dragging) return;
    layer.replaceChildren();
    if (!bench.panel.gauges.some((gauge) => gauge.name === state.selected)) state.selected = null;
    for (const gauge of bench.panel.gauges) {
      const box = document.createElement('div');
      box.className = 'gauge-box';
      box.dataset.gauge = gauge.name;
      box.classList.toggle('selected', gauge.name === state.selected);
      const label = document.createElement('span');
      label.className = 'label';
      box.append(label);
      for (const corner of corners) {
        const handle = document.createElement('span');
        handle.className = `corner ${corner}`;
        handle.dataset.corner = corner;
        box.append(handle);
      }
      place(box, gauge);
      layer.append(box);
    }
    const size = document.createElement('span');
    size.className = 'panel-corner';
    size.title = 'Drag to set the panel’s size';
    layer.append(size);
    panelWidth.value = bench.panel.width;
    panelHeight.value = bench.panel.height;
    showCatalogue();
  }

  // Panel pixels per CSS pixel on the screen.
  function scale() {
    const box = canvas.getBoundingClientRect();
    return view.width / box.width;
  }

  function select(name) {
    state.selected = name;
    for (const box of layer.querySelectorAll('.gauge-box')) box.classList.toggle('selected', box.dataset.gauge === name);
  }

  // A corner dragged: the opposite corner stays, and the box keeps its
  // shape unless Alt is held.
  function scaled(start, corner, dx, dy, free) {
    const west = corner.includes('w');
    const north = corner.includes('n');
    const fixedX = west ? start.x + start.width : start.x;
    const fixedY = north ? start.y + start.height : start.y;
    let width = Math.max(smallest, start.width + (west ? -dx : dx));
    let height = Math.max(smallest, start.height + (north ? -dy : dy));
    if (!free) {
      const factor = Math.max(width / start.width, height / start.height);
      width = Math.max(smallest, Math.round(start.width * factor));
      height = Math.max(smallest, Math.round(start.height * factor));
    }
    const panel = bench.panel;
    const room = {
      width: west ? fixedX : panel.width - fixedX,
      height: north ? fixedY : panel.height - fixedY,
    };
    if (width > room.width || height > room.height) {
      if (free) {
        width = Math.min(width, room.width);
        height = Math.min(height, room.height);
      } else {
        const fit = Math.min(room.width / width, room.height / height);
        width = Math.floor(width * fit);
        height = Math.floor(height * fit);
      }
    }
    return { ...start, width, height, x: west ? fixedX - width : fixedX, y: north ? fixedY - height : fixedY };
  }

  layer.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    // The keys move what is selected, not the control last used.
    if (document.activeElement) document.activeElement.blur();
    const target = event.target;
    const origin = { x: event.clientX, y: event.clientY };
    if (target.classList.contains('panel-corner')) {
      state.dragging = { kind: 'panel', origin, start: { width: bench.panel.width, height: bench.panel.height } };
    } else {
      const element = target.closest('.gauge-box');
      if (!element) { select(null); return; }
      const gauge = bench.panel.gauges.find((g) => g.name === element.dataset.gauge);
      select(gauge.name);
      state.dragging = {
        kind: target.dataset.corner ? 'scale' : 'move', corner: target.dataset.corner, origin, element,
        start: { ...gauge }, box: { ...gauge },
      };
    }
    layer.setPointerCapture(event.pointerId);
  });

  layer.addEventListener('pointermove', (event) => {
    const drag = state.dragging;
    if (!drag) return;
    const dx = Math.round((event.clientX - drag.origin.x) * scale());
    const dy = Math.round((event.clientY - drag.origin.y) * scale());
    if (drag.kind === 'panel') {
      drag.size = { width: Math.max(1, drag.start.width + dx), height: Math.max(1, drag.start.height + dy) };
      panelWidth.value = drag.size.width;
      panelHeight.value = drag.size.height;
      return;
    }
    drag.box = drag.kind === 'move'
      ? snapPlace(drag.start.name, { ...drag.start, x: drag.start.x + dx, y: drag.start.y + dy })
      : scaled(drag.start, drag.corner, dx, dy, event.altKey);
    place(drag.element, drag.box);
  });

  function finishDrag() {
    const drag = state.dragging;
    state.dragging = null;
    if (!drag) return;
    if (drag.kind === 'panel') {
      if (drag.size) resize(drag.size.width, drag.size.height);
      return;
    }
    const { x, y, width, height } = drag.box;
    moveTo(drag.start.name, () => ({ x, y, width, height }));
  }
  layer.addEventListener('pointerup', finishDrag);
  layer.addEventListener('pointercancel', finishDrag);

  // `placed` gives the gauge's box from the box it has.
  function moveTo(name, placed) {
    edit((wanted) => {
      const gauge = wanted.gauges.find((g) => g.name === name);
      if (gauge) Object.assign(gauge, placed(gauge));
      return wanted;
    });
  }

  function resize(width, height) {
    edit((wanted) => ({ ...wanted, width, height }));
  }
  for (const input of [panelWidth, panelHeight]) {
    input.addEventListener('change', () => resize(Number(panelWidth.value), Number(panelHeight.value)));
  }

  // ---- Adding and taking off --------------------------------------------------------

  async function loadCatalogue() {
    state.catalogue = await (await fetch('/api/gauges')).json();
    $('save-panel').title = state.catalogue.saves_to
      ? `Download the panel file, and write it to ${state.catalogue.saves_to}`
      : 'Download the panel file';
    showCatalogue();
  }

  function showCatalogue() {
    if (!state.catalogue || !bench.panel) return;
    const on = new Set(bench.panel.gauges.map((gauge) => gauge.name));
    addChoice.replaceChildren(new Option('Add a gauge…', ''));
    state.catalogue.gauges.forEach((gauge, index) => {
      if (on.has(gauge.name)) return;
      addChoice.append(new Option(`${gauge.module}: ${gauge.name} (${gauge.width} × ${gauge.height})`, String(index)));
    });
    addChoice.disabled = addChoice.options.length === 1;
  }

  const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

  // The first place, row by row, where the box lies on no gauge; the panel
  // grows to the right where there is none.
  function freePlace(wanted, width, height) {
    const step = grid() || 2;
    for (let y = 0; y + height <= wanted.height; y += step) {
      for (let x = 0; x + width <= wanted.width; x += step) {
        const box = { x, y, width, height };
        if (!wanted.gauges.some((gauge) => overlaps(gauge, box))) return box;
      }
    }
    const box = { x: wanted.width, y: 0, width, height };
    wanted.width += width;
    wanted.height = Math.max(wanted.height, height);
    return box;
  }

  addChoice.addEventListener('change', () => {
    const gauge = state.catalogue.gauges[Number(addChoice.value)];
    addChoice.value = '';
    if (!gauge) return;
    state.selected = gauge.name;
    edit((wanted) => {
      const box = freePlace(wanted, gauge.width, gauge.height);
      wanted.gauges.push({ module: gauge.module, name: gauge.name, ...box });
      return wanted;
    });
  });

  function takeOff(name) {
    edit((wanted) => ({ ...wanted, gauges: wanted.gauges.filter((gauge) => gauge.name !== name) }));
  }

  // ---- Keys ------------------------------------------------------------------------

  const nudges = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

  document.addEventListener('keydown', (event) => {
    if (!state.on || event.target.closest('input, select, textarea')) return;
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && (key === 'z' || key === 'y')) {
      event.preventDefault();
      if (key === 'y' || event.shiftKey) redo(); else undo();
      return;
    }
    const gauge = bench.panel && bench.panel.gauges.find((g) => g.name === state.selected);
    if (!gauge) return;
    if (event.key === 'Delete' || event.key === 'Backspace') {
      event.preventDefault();
      takeOff(gauge.name);
    } else if (event.key in nudges) {
      event.preventDefault();
      const step = event.shiftKey ? 10 : 1;
      const [dx, dy] = nudges[event.key];
      moveTo(gauge.name, (now) => {
        const { x, y } = inPanel({ ...now, x: now.x + dx * step, y: now.y + dy * step });
        return { x, y };
      });
    }
  });

  // ---- Saving -----------------------------------------------------------------------

  // The link downloads the panel file; a bench started to edit its file
  // writes it back too.
  $('save-panel').addEventListener('click', async () => {
    if (!state.catalogue || !state.catalogue.saves_to) return;
    const answer = await post('/api/layout/save', {});
    if (answer.error) note('error', answer.error); else note('layout', `saved to ${answer.saved}`);
  });

  // ---- Edit mode ---------------------------------------------------------------------

  function switchTo(on) {
    state.on = on;
    if (on && !state.catalogue) loadCatalogue();
    show();
    fit();
  }

  $('edit').addEventListener('click', () => {
    const on = !state.on;
    history.pushState(null, '', on ? '/?edit' : '/');
    switchTo(on);
  });
  window.addEventListener('popstate', () => switchTo(new URLSearchParams(location.search).has('edit')));
  $('undo').addEventListener('click', undo);
  $('redo').addEventListener('click', redo);
  showHistory();
  if (state.on) loadCatalogue();

  // settled(): once every edit asked for so far is done.
  return { state, laidOut: show, undo, redo, settled: () => queue };
})();
window.editor = editor;
