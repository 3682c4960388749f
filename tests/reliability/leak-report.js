#!/usr/bin/env node
// The sanitizers' report of one run of the host application with the real
// module, judged against a suppression file.
//
// The host unloads the module (dlclose) before it exits, as it must: the
// module's unload runs then. LeakSanitizer reports at the exit, when the
// module's code is gone from the address space, so its frames come as
// "(<unknown module>)" and no suppression could name them. The run is
// therefore made with LD_DEBUG=files, which logs where the loader put each
// library; the frames are symbolized here from that and the module's file
// (addr2line, inlined frames included), and each leak is matched against
// the suppressions, which are in LeakSanitizer's own format ("leak:PATTERN",
// PATTERN matched, with * as a wildcard, against every frame's function and
// source file).
//
// Fails (exit 1) on any report of AddressSanitizer or UndefinedBehaviorSanitizer
// other than leaks, and on any direct leak that no suppression names (an
// indirect leak, memory only leaked blocks point to, belongs to them);
// prints each such leak with its symbolized stack, and what the
// suppressions took.
//   node leak-report.js REPORT LD_DEBUG_FILE... -- SUPPRESSIONS
'use strict';

const fs = require('fs');
const { execFileSync } = require('child_process');

function parseArgs(argv) {
  const split = argv.indexOf('--');
  if (split < 2 || split !== argv.length - 2) {
    console.error('usage: leak-report.js REPORT LD_DEBUG_FILE... -- SUPPRESSIONS');
    process.exit(2);
  }
  return { report: argv[0], loaderLogs: argv.slice(1, split), suppressions: argv[split + 1] };
}

// Where the loader put each library: "file=PATH [0];  generating link map"
// and, two lines on, "base: 0x... size: 0x...".
function loadedModules(files) {
  const modules = [];
  for (const file of files) {
    const lines = fs.readFileSync(file, 'utf8').split('\n');
    for (let i = 0; i < lines.length; ++i) {
      const named = /file=(\S+) \[\d+\];\s+generating link map/.exec(lines[i]);
      if (!named) continue;
      for (let j = i + 1; j < Math.min(i + 4, lines.length); ++j) {
        const placed = /base: (0x[0-9a-f]+)\s+size: (0x[0-9a-f]+)/.exec(lines[j]);
        if (placed) {
          modules.push({ path: named[1], base: BigInt(placed[1]), size: BigInt(placed[2]) });
          break;
        }
      }
    }
  }
  return modules;
}

function readSuppressions(file) {
  const patterns = [];
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    const m = /^leak:(.+)$/.exec(line);
    if (!m) throw new Error(`${file}: not a leak suppression: ${line}`);
    const escaped = m[1].split('*').map((part) => part.replace(/[.+?^${}()|[\]\\]/g, '\\$&'));
    patterns.push({ text: m[1], regex: new RegExp(escaped.join('.*')), bytes: 0, count: 0 });
  }
  return patterns;
}

// Leak blocks: a "Direct leak of ..." or "Indirect leak of ..." line and
// its frames.
function leakBlocks(text) {
  const blocks = [];
  let current = null;
  for (const line of text.split('\n')) {
    const head = /^(Direct|Indirect) leak of (\d+) byte\(s\) in (\d+) object\(s\) allocated from:/.exec(line);
    if (head) {
      current = { title: line, bytes: Number(head[2]), frames: [] };
      blocks.push(current);
      continue;
    }
    const frame = /^\s+#(\d+) (0x[0-9a-f]+)\s+(.*)$/.exec(line);
    if (current && frame) {
      current.frames.push({ address: BigInt(frame[2]), text: frame[3], names: [] });
    } else if (current && line.trim() === '') {
      current = null;
    }
  }
  return blocks;
}

// Function and file names for frames in a module that was unloaded.
function symbolize(blocks, modules) {
  const wanted = new Map(); // module path -> frames
  for (const block of blocks)
    for (const frame of block.frames) {
      if (!frame.text.includes('<unknown module>')) {
        frame.names.push(frame.text);
        continue;
      }
      const module = modules.find((m) => frame.address >= m.base && frame.address < m.base + m.size);
      if (!module) continue;
      if (!wanted.has(module.path)) wanted.set(module.path, []);
      wanted.get(module.path).push({ frame, offset: frame.address - module.base });
    }
  for (const [path, frames] of wanted) {
    // One addr2line for all of a module's frames: each address gives
    // pairs of lines (function, file:line), inlined callers first, and a
    // marker address between them tells them apart.
    const args = ['-f', '-C', '-i', '-a', '-e', path];
    for (const { offset } of frames) args.push('0x' + offset.toString(16));
    const out = execFileSync('addr2line', args, { encoding: 'utf8', maxBuffer: 64 << 20 }).split('\n');
    let index = -1;
    for (let i = 0; i < out.length; ++i) {
      if (/^0x[0-9a-f]+$/.test(out[i])) {
        ++index;
        continue;
      }
      if (index < 0 || index >= frames.length || out[i] === '') continue;
      const fn = out[i];
      const where = out[i + 1] || '';
      frames[index].frame.names.push(`${fn} ${where}`);
      ++i;
    }
  }
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const text = fs.readFileSync(args.report, 'utf8');
  const faults = text
    .split('\n')
    .filter((line) => /ERROR: AddressSanitizer|runtime error:|ERROR: UndefinedBehaviorSanitizer/.test(line));
  const blocks = leakBlocks(text);
  symbolize(blocks, loadedModules(args.loaderLogs));
  const suppressions = readSuppressions(args.suppressions);
  const unexpected = [];
  const held = { text: 'what only those hold (indirect leaks)', bytes: 0, count: 0 };
  for (const block of blocks) {
    const names = block.frames.flatMap((f) => f.names);
    const match = suppressions.find((s) => names.some((name) => s.regex.test(name)));
    if (match) {
      match.bytes += block.bytes;
      match.count += 1;
    } else {
      unexpected.push(block);
    }
  }
  // An indirect leak is memory that only leaked blocks point to: when every
  // direct leak is one the suppressions name, what they point to is theirs.
  if (unexpected.every((block) => block.title.startsWith('Indirect'))) {
    for (const block of unexpected) {
      held.bytes += block.bytes;
      held.count += 1;
    }
    unexpected.length = 0;
    suppressions.push(held);
  }
  for (const s of suppressions)
    if (s.count > 0) console.log(`kept by design: ${s.bytes} bytes in ${s.count} leak report(s) of ${s.text}`);
  for (const fault of faults) console.error(`sanitizer: ${fault.trim()}`);
  for (const block of unexpected) {
    console.error(block.title);
    for (const frame of block.frames)
      for (const name of frame.names.length ? frame.names : [frame.text]) console.error(`    ${name}`);
  }
  if (!/LeakSanitizer|SUMMARY/.test(text) && blocks.length === 0 && faults.length === 0)
    console.log('no leak reported');
  process.exit(faults.length > 0 || unexpected.length > 0 ? 1 : 0);
}

main();
