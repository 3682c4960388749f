// The web page as its reader works it, in headless Chromium: the frame
// counter, the slider, the keys, play and pause on a real recording; and
// pages of glb files that are not our recordings: one without our timeline,
// one with it, and a broken one. The pages are written as users write them:
// `record --html` (of a .glb and of a .gltf recording) and `view`. Run by
// ctest with EMBERDRIFT_HOST and SPARKS_SCENARIO set; skips, loudly, only
// when Chromium cannot start here at all.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser, openPage } = require('../../tools/page-shot.js');

const SIZE = { width: 640, height: 400 };
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'emberdrift-page-controls-'));
let session = null;
let noBrowser = null;

function run(program, args) {
  const result = spawnSync(program, args, { encoding: 'utf8' });
  assert.equal(result.status, 0, `${program} ${args.join(' ')}: ${result.stderr}`);
}

function writePage(glbName, bytes) {
  const glb = path.join(folder, glbName);
  if (bytes) fs.writeFileSync(glb, bytes);
  const page = glb.replace(/\.glb$/, '.html');
  run(process.env.EMBERDRIFT_HOST, ['view', '--quiet', glb, '-o', page]);
  return page;
}

// A glb of `json` and a BIN chunk of `bin`.
function glbOf(json, bin = Buffer.alloc(0)) {
  const text = Buffer.from(typeof json === 'string' ? json : JSON.stringify(json));
  const jsonChunk = Buffer.concat([text, Buffer.alloc((4 - (text.length % 4)) % 4, 0x20)]);
  const binChunk = Buffer.concat([bin, Buffer.alloc((4 - (bin.length % 4)) % 4)]);
  const header = (length, type) => {
    const b = Buffer.alloc(8);
    b.writeUInt32LE(length, 0);
    b.writeUInt32LE(type, 4);
    return b;
  };
  const parts = [header(jsonChunk.length, 0x4e4f534a), jsonChunk];
  if (bin.length) parts.push(header(binChunk.length, 0x004e4942), binChunk);
  const body = Buffer.concat(parts);
  const start = Buffer.alloc(12);
  start.writeUInt32LE(0x46546c67, 0);
  start.writeUInt32LE(2, 4);
  start.writeUInt32LE(12 + body.length, 8);
  return Buffer.concat([start, body]);
}

// A white triangle that slides 2 units along x over 2 seconds: a glb
// from anywhere, with `asset` as given.
function slidingTriangle(asset) {
  const floats = new Float32Array([0, 0, 0, 1, 0, 0, 0, 1, 0, /* times */ 0, 2, /* places */ 0, 0, 0, 2, 0, 0]);
  const json = {
    asset,
    scene: 0,
    scenes: [{ nodes: [0] }],
    nodes: [{ mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 } }] }],
    buffers: [{ byteLength: floats.byteLength }],
    bufferViews: [{ buffer: 0, byteOffset: 0, byteLength: 36 }, { buffer: 0, byteOffset: 36, byteLength: 8 },
      { buffer: 0, byteOffset: 44, byteLength: 24 }],
    accessors: [
      { bufferView: 0, componentType: 5126, count: 3, type: 'VEC3', min: [0, 0, 0], max: [1, 1, 0] },
      { bufferView: 1, componentType: 5126, count: 2, type: 'SCALAR', min: [0], max: [2] },
      { bufferView: 2, componentType: 5126, count: 2, type: 'VEC3' },
    ],
    animations: [{ samplers: [{ input: 1, output: 2 }], channels: [{ sampler: 0, target: { node: 0, path: 'translation' } }] }],
  };
  return glbOf(json, Buffer.from(floats.buffer));
}

before(async () => {
  try {
    session = await launchBrowser();
  } catch (error) {
    noBrowser = error.message;
    process.stderr.write(`\n*** SKIPPED: headless Chromium cannot start here: ${noBrowser}\n\n`);
  }
});

after(async () => {
  await session?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

async function open(t, page, options = '') {
  if (noBrowser) {
    t.skip(`headless Chromium cannot start here: ${noBrowser}`);
    return null;
  }
  const url = `file://${page}#${options}`;
  return openPage(session.browser, url, SIZE);
}

// The sparks recorded with their page in one go, as `kind` (glb or gltf).
function sparksPage(kind = 'glb') {
  const page = path.join(folder, `sparks-${kind}.html`);
  if (!fs.existsSync(page)) {
    run(process.env.EMBERDRIFT_HOST, ['record', '--quiet', '--scenario', process.env.SPARKS_SCENARIO,
      '-o', path.join(folder, `sparks.${kind}`), '--html', page]);
  }
  return page;
}

const state = (page) => page.evaluate(() => ({
  frame: window.emberdrift.frame,
  playing: window.emberdrift.playing,
  counter: document.querySelector('.ed-counter').textContent,
  slider: Number(document.querySelector('.ed-slider').value),
  button: document.querySelector('.ed-play').textContent,
}));

test('the counter, the slider and the keys go through the frames', async (t) => {
  const opened = await open(t, sparksPage(), 'play=0');
  if (!opened) return;
  const { page, ready } = opened;
  assert.ok(ready, opened.error);
  const last = ready.lastFrame;
  assert.deepEqual(await state(page), { frame: 0, playing: false, counter: `frame 0 / ${last}`, slider: 0, button: '\u25B6' });

  // A click halfway along the slider.
  const box = await (await page.$('.ed-slider')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  let now = await state(page);
  assert.ok(Math.abs(now.frame - last / 2) <= 2, `halfway along the slider is frame ${now.frame} of ${last}`);
  assert.equal(now.counter, `frame ${now.frame} / ${last}`);
  assert.equal(now.slider, now.frame);

  const keys = [['ArrowRight', now.frame + 1], ['ArrowLeft', now.frame], ['End', last], ['ArrowRight', last], ['Home', 0]];
  for (const [key, frame] of keys) {
    await page.keyboard.press(key);
    now = await state(page);
    assert.equal(now.frame, frame, key);
    assert.equal(now.counter, `frame ${frame} / ${last}`, key);
    assert.equal(now.slider, frame, key);
  }
  await page.close();
});

test('play runs at the recording\'s frame rate and pause holds the frame', async (t) => {
  const opened = await open(t, sparksPage(), 'play=0');
  if (!opened) return;
  const { page, ready } = opened;
  assert.ok(ready, opened.error);
  await page.click('.ed-play');
  const played = await page.evaluate(() => new Promise((resolve) => {
    const from = { frame: window.emberdrift.frame, at: performance.now() };
    setTimeout(() => resolve({ frames: window.emberdrift.frame - from.frame, seconds: (performance.now() - from.at) / 1000 }), 1000);
  }));
  const due = played.seconds * ready.frameRate;
  assert.ok(played.frames <= due + 2, `${played.frames} frames in ${played.seconds} s is faster than ${ready.frameRate} per second`);
  assert.ok(played.frames >= due / 2, `${played.frames} frames in ${played.seconds} s is far slower than ${ready.frameRate} per second`);
  const playing = await state(page);
  assert.equal(playing.playing, true);
  assert.equal(playing.button, '\u275A\u275A');

  await page.keyboard.press(' ');
  const paused = await state(page);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await state(page), paused);
  assert.equal(paused.playing, false);
  await page.close();
});

test('the page of a .gltf recording plays the same recording', async (t) => {
  const frames = [];
  for (const kind of ['glb', 'gltf']) {
    // Without the name over the picture: the two pages name their recordings.
    const opened = await open(t, sparksPage(kind), 'play=0&frame=30&ui=0');
    if (!opened) return;
    const { page, ready } = opened;
    assert.ok(ready, opened.error);
    assert.equal(ready.name, `sparks.${kind}`);
    const shot = require('node:crypto').createHash('sha256').update(await page.screenshot()).digest('hex');
    frames.push({ ...ready, name: undefined, shot });
    await page.close();
  }
  assert.ok(frames[0].lastFrame > 30);
  assert.deepEqual(frames[1], frames[0]);
});

test('camera values in the address that cannot be read are told and left out', async (t) => {
  const opened = await open(t, sparksPage(), 'play=0&distance=abc&yaw=-50&fov=200&target=1,2');
  if (!opened) return;
  const { page, ready } = opened;
  assert.ok(ready, opened.error);
  const notices = await page.evaluate(() => document.querySelector('.ed-notices')?.textContent ?? '');
  for (const told of ['"distance=abc" is left out', '"fov=200" is left out', '"target=1,2" is left out']) {
    assert.ok(notices.includes(told), `${told}: ${notices}`);
  }
  const camera = await page.evaluate(() => window.emberdrift.camera());
  assert.ok(Math.abs(camera.yaw + 50) < 1e-6, `yaw ${camera.yaw}`);
  assert.ok(Math.abs(camera.fov - 45) < 1e-6, `fov ${camera.fov}`);
  assert.ok(Number.isFinite(camera.distance) && camera.distance > 0, `distance ${camera.distance}`);
  await page.close();
});

test('a glb from elsewhere plays at 30 frames per second over its animation', async (t) => {
  const opened = await open(t, writePage('triangle.glb', slidingTriangle({ version: '2.0' })), 'play=0');
  if (!opened) return;
  const { page, ready } = opened;
  assert.ok(ready, opened.error);
  assert.deepEqual({ ...ready, name: undefined }, {
    name: undefined, frameRate: 30, firstFrame: 0, lastFrame: 60, frameCount: 61, fromRecording: false,
  });
  const first = await page.screenshot();
  await page.evaluate(() => window.emberdrift.seek(60));
  assert.notDeepEqual(await page.screenshot(), first, 'the triangle must have moved');
  await page.close();
});

test('a recording\'s own frame rate and frames are the page\'s', async (t) => {
  const asset = { version: '2.0', extras: { emberdrift: { frameRate: 24, firstFrame: 5, lastFrame: 29 } } };
  const opened = await open(t, writePage('timed.glb', slidingTriangle(asset)), 'play=0');
  if (!opened) return;
  const { page, ready } = opened;
  assert.ok(ready, opened.error);
  assert.equal(ready.frameRate, 24);
  assert.equal(ready.frameCount, 25);
  assert.equal((await state(page)).counter, 'frame 5 / 29');
  assert.equal(await page.evaluate(() => window.emberdrift.seek(100)), 29);
  await page.close();
});

test('a broken glb gets one clear message', async (t) => {
  const opened = await open(t, writePage('broken.glb', glbOf('{"asset": {"version": "2.0"}, broken')), '');
  if (!opened) return;
  const { page, error } = opened;
  assert.match(error ?? '', /^broken\.glb is broken: its JSON cannot be read/);
  const messages = await page.evaluate(() => [...document.querySelectorAll('.ed-message')].map((m) => m.textContent));
  assert.deepEqual(messages, [error]);
  await page.close();
});
