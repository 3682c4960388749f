#!/usr/bin/env node
// bundle-player — builds the web player of host/export/web/player into one
// minified script with Babylon.js inside, for the page writer to inline.
// Babylon.js and esbuild come from tools/node_modules, pinned by its lock.
//   node bundle-player.js TOOLS_DIR ENTRY.js OUT.js
// The script is written whole or not at all.
'use strict';

const fs = require('fs');
const path = require('path');

function fail(message) {
  process.stderr.write(`bundle-player: ${message}\n`);
  process.exit(1);
}

function versionOf(modules, name) {
  try {
    return JSON.parse(fs.readFileSync(path.join(modules, name, 'package.json'), 'utf8')).version;
  } catch {
    fail(`${name} is missing from ${modules}: run 'npm ci' in tools/ (./emberdrift build does)`);
  }
}

async function main([tools, entry, output]) {
  if (!tools || !entry || !output) fail('usage: bundle-player.js TOOLS_DIR ENTRY.js OUT.js');
  const modules = path.join(path.resolve(tools), 'node_modules');
  const core = versionOf(modules, '@babylonjs/core');
  const loaders = versionOf(modules, '@babylonjs/loaders');
  if (core !== loaders) fail(`@babylonjs/core ${core} and @babylonjs/loaders ${loaders} must be at one version`);
  versionOf(modules, 'esbuild');
  const esbuild = require(path.join(modules, 'esbuild'));
  const result = await esbuild.build({
    entryPoints: [entry],
    bundle: true,
    minify: true,
    format: 'iife',
    target: ['es2020'],
    nodePaths: [modules],
    legalComments: 'eof',
    banner: { js: `/* Emberdrift web player with Babylon.js ${core} (Apache License 2.0) */` },
    write: false,
    logLevel: 'warning',
  });
  const temporary = `${output}.${process.pid}.tmp`;
  try {
    fs.writeFileSync(temporary, result.outputFiles[0].contents);
    fs.renameSync(temporary, output);
  } catch (error) {
    fs.rmSync(temporary, { force: true });
    fail(`cannot write ${output}: ${error.message}`);
  }
}

main(process.argv.slice(2)).catch((error) => fail(error.message));
