#!/usr/bin/env node
// Validates one glTF 2.0 file (.gltf or .glb) with the Khronos glTF validator
// and prints its report as JSON. Exit status: 0 when the file has neither
// errors nor warnings, 1 when it has any, 2 when it cannot be read at all.
'use strict';

const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

function usage() {
  process.stderr.write('usage: validate-gltf.js FILE\n');
  process.exit(2);
}

async function main() {
  const file = process.argv[2];
  if (!file || process.argv.length > 3) usage();
  let bytes;
  try {
    bytes = new Uint8Array(fs.readFileSync(file));
  } catch (e) {
    process.stderr.write(`cannot read ${file}: ${e.message}\n`);
    process.exit(2);
  }
  const folder = path.dirname(path.resolve(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    writeTimestamp: false,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        fs.readFile(path.resolve(folder, decodeURIComponent(uri)), (err, data) =>
          err ? reject(err.toString()) : resolve(new Uint8Array(data)));
      }),
  });
  process.stdout.write(JSON.stringify(report, null, 2) + '\n');
  const issues = report.issues || {};
  process.exit(issues.numErrors > 0 || issues.numWarnings > 0 ? 1 : 0);
}

main().catch((e) => {
  process.stderr.write(`cannot validate: ${e}\n`);
  process.exit(2);
});
