// The judge of the sanitized host runs: a leak is accepted only when a
// suppression names one of its frames (the unloaded module's frames
// symbolized from the loader's log), an indirect leak only when every
// direct one is accepted, and any other sanitizer report fails.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');

const judge = path.join(__dirname, 'leak-report.js');
const modulePath = process.env.EMBERDRIFT_MODULE;

// Where the module's entry point lies in its file.
function entryOffset() {
  const symbols = execFileSync('nm', ['-D', '--defined-only', modulePath], { encoding: 'utf8' });
  const line = symbols.split('\n').find((l) => / T tsxOnLeftClick$/.test(l));
  return BigInt('0x' + line.split(' ')[0]);
}

const base = 0x7f0000000000n;
const loaderLog = () =>
  `   4242:\tfile=${modulePath} [0];  generating link map\n` +
  `   4242:\t  dynamic: 0x00007f0000100000  base: 0x${base.toString(16)}   size: 0x0000000000400000\n`;

const direct = (bytes, frames) => `Direct leak of ${bytes} byte(s) in 1 object(s) allocated from:\n${frames}\n`;
const indirect = (bytes, frames) => `Indirect leak of ${bytes} byte(s) in 1 object(s) allocated from:\n${frames}\n`;
const newFrame = '    #0 0x7f1111111111 in operator new(unsigned long) asan_new_delete.cpp:95\n';
const moduleFrame = () => `    #1 0x${(base + entryOffset()).toString(16)}  (<unknown module>)\n`;
const hostFrame = '    #1 0x555555555555 in edhost::SomethingThatForgot() host/app/Forgetful.cpp:12\n';

function judgeReport(report, suppressions) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'leak-report-'));
  fs.writeFileSync(path.join(dir, 'run.err'), report);
  fs.writeFileSync(path.join(dir, 'run.loader.4242'), loaderLog());
  fs.writeFileSync(path.join(dir, 'kept.supp'), suppressions);
  const run = spawnSync('node', [judge, path.join(dir, 'run.err'), path.join(dir, 'run.loader.4242'), '--',
                                 path.join(dir, 'kept.supp')], { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true });
  return run;
}

const kept = '# what the module keeps\nleak:tsxOnLeftClick\n';
const leaked = (body) => `==1==ERROR: LeakSanitizer: detected memory leaks\n\n${body}SUMMARY: AddressSanitizer: leaked.\n`;

test('a module frame is symbolized and its leak kept, with what only it holds', { skip: !modulePath }, () => {
  const run = judgeReport(leaked(direct(40, newFrame + moduleFrame()) + indirect(8192, newFrame + hostFrame)), kept);
  assert.strictEqual(run.status, 0, run.stderr);
  assert.match(run.stdout, /kept by design: 40 bytes in 1 leak report\(s\) of tsxOnLeftClick/);
  assert.match(run.stdout, /8192 bytes in 1 leak report\(s\) of what only those hold/);
});

test('a leak no suppression names fails, and the indirect leaks with it', { skip: !modulePath }, () => {
  const run = judgeReport(
    leaked(direct(40, newFrame + moduleFrame()) + direct(16, newFrame + hostFrame) + indirect(64, newFrame + hostFrame)),
    kept);
  assert.strictEqual(run.status, 1);
  assert.match(run.stderr, /Direct leak of 16 byte/);
  assert.match(run.stderr, /SomethingThatForgot/);
  assert.match(run.stderr, /Indirect leak of 64 byte/);
  assert.doesNotMatch(run.stderr, /Direct leak of 40 byte/);
});

test('an unsymbolized module frame matches nothing', () => {
  const run = judgeReport(leaked(direct(40, newFrame + '    #1 0x7e0000001234  (<unknown module>)\n')), kept);
  assert.strictEqual(run.status, 1);
  assert.match(run.stderr, /Direct leak of 40 byte/);
});

test('any other sanitizer report fails, with or without leaks', () => {
  for (const report of ['==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n',
                        'engine/Forces.cpp:12:5: runtime error: signed integer overflow\n']) {
    const run = judgeReport(report, kept);
    assert.strictEqual(run.status, 1, report);
    assert.match(run.stderr, /sanitizer: /);
  }
  assert.strictEqual(judgeReport('', kept).status, 0);
});
