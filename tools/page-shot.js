#!/usr/bin/env node
// page-shot — opens a recording's web page in headless Chromium (Debian's
// chromium, driven by puppeteer-core), waits until it is ready, shows the
// frames asked for and takes a screenshot of each; or times fresh loads of
// the page up to its first frame.
//
//   node tools/page-shot.js PAGE.html [-o SHOT.png] [--frame N]... [--size WxH]
//        [--target X,Y,Z] [--distance D] [--yaw DEG] [--pitch DEG] [--fov DEG]
//        [--clean] [--query OPTIONS] [--loads N] [--chromium PATH]
//
// The camera options are the modeller viewport's (z up, degrees) and go into
// the page's address; --clean hides the controls, the grid and the axes;
// --query adds page options as written in its address ("play=0&grid=0").
// With several --frame options, -o must hold "{frame}". --loads N opens the
// page N times, each in a new browser, and reports the time from asking for
// the page to its first frame drawn.
//
// Prints one JSON report on stdout: the page's `ready` info (or its
// `error`), each shot's frame, file and frame counter text, each load's
// seconds, and what the page wrote to its console as errors.
// Exit status: 0 done, 1 the page did not play, 2 bad usage, 3 Chromium
// cannot be started here (the report's `error` says why).
//
// Chromium is found in --chromium, else $EMBERDRIFT_CHROMIUM, else on PATH
// (chromium, chromium-browser). It runs headless with a fresh profile that
// is removed afterwards, and without its sandbox only when run as root,
// where Chromium refuses to start with it.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');

const EXIT_PAGE = 1;
const EXIT_USAGE = 2;
const EXIT_NO_BROWSER = 3;
const READY_TIMEOUT_MS = 120000;

class UsageError extends Error {}
class BrowserError extends Error {}

function findChromium(given) {
  const named = given || process.env.EMBERDRIFT_CHROMIUM;
  if (named) return named;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

function chromiumArguments(profile) {
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--hide-scrollbars',
    '--mute-audio',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

// A browser with a profile of its own; `close()` ends both.
async function launchBrowser(chromium) {
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch {
    throw new BrowserError("puppeteer-core is missing: run 'npm ci' in tools/ (./emberdrift build does)");
  }
  const executable = findChromium(chromium);
  if (!executable) throw new BrowserError('no chromium on PATH: install Debian\'s chromium (./emberdrift build does) or give --chromium');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'emberdrift-chromium-'));
  const removeProfile = () => fs.rmSync(profile, { recursive: true, force: true });
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: executable,
      ignoreDefaultArgs: true,
      args: chromiumArguments(profile),
      pipe: true,
      protocolTimeout: READY_TIMEOUT_MS,
    });
  } catch (error) {
    removeProfile();
    throw new BrowserError(`${executable} cannot be started: ${error.message.split('\n')[0]}`);
  }
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      removeProfile();
    },
  };
}

// The page's address with its options: the camera, --clean and --query.
function pageUrl(page, options) {
  const params = new URLSearchParams(options.query || '');
  for (const key of ['target', 'distance', 'yaw', 'pitch', 'fov']) {
    if (options[key] !== undefined) params.set(key, options[key]);
  }
  if (options.clean) {
    params.set('ui', '0');
    params.set('grid', '0');
  }
  if (options.frames.length) params.set('play', '0');
  const url = pathToFileURL(path.resolve(page));
  url.hash = params.toString();
  return url.href;
}

// Opens the page and waits for it to be ready: { page, ready, error, consoleErrors }.
async function openPage(browser, url, size) {
  const page = await browser.newPage();
  const consoleErrors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error.message || error)));
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: 'load', timeout: READY_TIMEOUT_MS });
  const outcome = await page.evaluate(async () => {
    if (!window.emberdrift) return { error: 'the page has no player (window.emberdrift is missing)' };
    try {
      return { ready: await window.emberdrift.ready };
    } catch (error) {
      return { error: error.message };
    }
  });
  return { page, consoleErrors, ...outcome };
}

function shotPath(output, frame, several) {
  if (!several) return output;
  return output.replace('{frame}', String(frame));
}

async function takeShots(page, options) {
  const shots = [];
  const frames = options.frames.length ? options.frames : [null];
  for (const frame of frames) {
    const shown = frame === null ? await page.evaluate(() => window.emberdrift.frame)
      : await page.evaluate((f) => window.emberdrift.seek(f), frame);
    const counter = await page.evaluate(() => document.querySelector('.ed-counter')?.textContent ?? null);
    const shot = { frame: shown, counter };
    if (options.output) {
      shot.file = shotPath(options.output, shown, frames.length > 1);
      await page.screenshot({ path: shot.file, type: 'png' });
    }
    shots.push(shot);
  }
  return shots;
}

async function shoot(options) {
  const session = await launchBrowser(options.chromium);
  try {
    const opened = await openPage(session.browser, pageUrl(options.page, options), options.size);
    const report = { ready: opened.ready ?? null, consoleErrors: opened.consoleErrors };
    if (opened.error) return { ...report, error: opened.error };
    report.camera = await opened.page.evaluate(() => window.emberdrift.camera());
    report.shots = await takeShots(opened.page, options);
    return report;
  } finally {
    await session.close();
  }
}

// Each load in a new browser, timed from asking for the page to its first
// frame drawn; the page's own count from its navigation start beside it.
async function timeLoads(options) {
  const loads = [];
  const url = pageUrl(options.page, options);
  for (let i = 0; i < options.loads; ++i) {
    const session = await launchBrowser(options.chromium);
    try {
      const started = process.hrtime.bigint();
      const opened = await openPage(session.browser, url, options.size);
      const seconds = Number(process.hrtime.bigint() - started) / 1e9;
      if (opened.error) return { error: opened.error, consoleErrors: opened.consoleErrors, loads };
      const pageSeconds = await opened.page.evaluate(() => window.emberdrift.timing.readyMs / 1000);
      loads.push({ seconds, pageSeconds });
    } finally {
      await session.close();
    }
  }
  return { loads };
}

function parseSize(text) {
  const match = /^(\d+)x(\d+)$/.exec(text || '');
  const size = match && { width: Number(match[1]), height: Number(match[2]) };
  if (!size || size.width < 16 || size.height < 16 || size.width > 8192 || size.height > 8192) {
    throw new UsageError(`--size ${text}: must be WIDTHxHEIGHT, each 16 to 8192`);
  }
  return size;
}

function parseNumber(option, text, integer) {
  const value = Number(text);
  if (text === undefined || text === '' || !Number.isFinite(value) || (integer && !Number.isInteger(value))) {
    throw new UsageError(`${option} ${text ?? ''}: must be ${integer ? 'a whole number' : 'a number'}`);
  }
  return value;
}

function parseArguments(argv) {
  const options = { frames: [], size: { width: 1280, height: 720 }, clean: false, loads: 0 };
  const value = (i) => {
    if (i + 1 >= argv.length) throw new UsageError(`${argv[i]} needs a value`);
    return argv[i + 1];
  };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    switch (arg) {
      case '-o': options.output = value(i++); break;
      case '--frame': options.frames.push(parseNumber(arg, value(i++), true)); break;
      case '--size': options.size = parseSize(value(i++)); break;
      case '--target': {
        const parts = value(i++).split(',');
        if (parts.length !== 3) throw new UsageError(`--target ${parts.join(',')}: must be X,Y,Z`);
        options.target = parts.map((p) => parseNumber('--target', p, false)).join(',');
        break;
      }
      case '--distance': case '--yaw': case '--pitch': case '--fov':
        options[arg.slice(2)] = parseNumber(arg, value(i++), false);
        break;
      case '--clean': options.clean = true; break;
      case '--query': options.query = value(i++); break;
      case '--loads': options.loads = parseNumber(arg, value(i++), true); break;
      case '--chromium': options.chromium = value(i++); break;
      default:
        if (arg.startsWith('-') || options.page) throw new UsageError(`unknown argument ${arg}`);
        options.page = arg;
    }
  }
  if (!options.page) throw new UsageError('no page given');
  if (!fs.existsSync(options.page)) throw new UsageError(`${options.page}: no such file`);
  if (options.frames.length > 1 && options.output && !options.output.includes('{frame}')) {
    throw new UsageError('with several --frame options, -o must hold {frame}');
  }
  return options;
}

async function main(argv) {
  let options;
  try {
    options = parseArguments(argv);
  } catch (error) {
    if (!(error instanceof UsageError)) throw error;
    process.stderr.write(`page-shot: ${error.message}\nusage: page-shot.js PAGE.html [-o SHOT.png] [--frame N]... ` +
      '[--size WxH] [--target X,Y,Z] [--distance D] [--yaw DEG] [--pitch DEG] [--fov DEG] [--clean] ' +
      '[--query OPTIONS] [--loads N] [--chromium PATH]\n');
    return EXIT_USAGE;
  }
  try {
    const report = options.loads > 0 ? await timeLoads(options) : await shoot(options);
    process.stdout.write(`${JSON.stringify(report, null, 1)}\n`);
    if (report.error) process.stderr.write(`page-shot: the page did not play: ${report.error}\n`);
    return report.error ? EXIT_PAGE : 0;
  } catch (error) {
    if (!(error instanceof BrowserError)) throw error;
    process.stdout.write(`${JSON.stringify({ error: error.message, noBrowser: true })}\n`);
    process.stderr.write(`page-shot: ${error.message}\n`);
    return EXIT_NO_BROWSER;
  }
}

if (require.main === module) {
  main(process.argv.slice(2)).then((code) => { process.exitCode = code; }, (error) => {
    process.stderr.write(`page-shot: ${error.stack || error}\n`);
    process.exitCode = EXIT_PAGE;
  });
}

module.exports = { launchBrowser, openPage, pageUrl, findChromium };
