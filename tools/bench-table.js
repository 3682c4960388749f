#!/usr/bin/env node
// bench-table — turns the JSON reports of the bench-* programs into one
// table: a row per figure with its size, median, unit and budget, and last
// "ok" or "over". A figure no program reported is shown as missing, with the
// program and benchmark that should report it. Exits 1 when a figure is over
// its budget or missing.
//   node tools/bench-table.js RESULT.json...
'use strict';

const fs = require('fs');
const path = require('path');

const MB_PER_MIB = 1.048576;

// Every figure: where it comes from and what it must meet. `run` is the
// benchmark's run name up to its options; `field` a counter or "real_time".
const LOOP_SIZES = ['100', '1,000', '10,000'];

// A loop row per cloud size: the loop, the vortex on or off, the budget.
const loopRows = (what, loop, vortex, max) =>
  LOOP_SIZES.map((size) => ({
    what,
    size: `${size} particles`,
    program: 'bench-loops',
    run: `BM_${loop}Frame/particles:${size.replace(',', '')}/vortex:${vortex}`,
    field: 'ns_per_particle_frame',
    unit: 'ns/particle',
    max,
  }));

const FIGURES = [
  ...loopRows('preview frame, every force (vortex on)', 'Preview', 1, 50),
  ...loopRows('preview frame, gravity + magnet + turbulence', 'Preview', 0, 40),
  ...loopRows('record frame, gravity + magnet + turbulence', 'Record', 0, 55),
  ...loopRows('record frame, every force (vortex on)', 'Record', 1, 80),
  ...['1,000', '10,000'].map((size) => ({
    what: 'pool build (ResetPool), cubes',
    size: `${size} particles`,
    program: 'bench-loops',
    run: `BM_ResetPool/particles:${size.replace(',', '')}`,
    field: 'us_per_particle',
    unit: 'µs/particle',
    max: 2,
  })),
  {
    what: 'export to .glb, time per placement key',
    size: '10,000 × 300 frames',
    program: 'bench-export',
    run: 'BM_ExportRecordingGlb',
    field: 'ns_per_key',
    unit: 'ns/key',
    max: 60,
  },
  {
    what: 'export to .gltf + .bin, time per placement key',
    size: '10,000 × 300 frames',
    program: 'bench-export',
    run: 'BM_ExportRecordingGltf',
    field: 'ns_per_key',
    unit: 'ns/key',
  },
  {
    what: 'export to .glb, file size per placement key',
    size: '10,000 × 300 frames',
    program: 'bench-export',
    run: 'BM_ExportRecordingGlb',
    field: 'bytes_per_key',
    unit: 'bytes/key',
    max: 23,
  },
  {
    what: 'export to .glb, peak memory ÷ memory after recording',
    size: '10,000 × 300 frames',
    program: 'bench-export',
    run: 'BM_ExportRecordingGlb',
    field: 'peak_ratio',
    unit: '×',
    max: 1.1,
  },
  {
    what: 'export of metaball surfaces to .glb',
    size: '300 primitives × 120 frames',
    program: 'bench-export-metaball',
    run: 'BM_ExportMetaballSurfaces',
    field: 'real_time',
    unit: 's',
    max: 5,
  },
  {
    what: 'exported file size',
    size: '10,000 × 300 frames',
    program: 'bench-export',
    run: 'BM_ExportRecordingGlb',
    field: 'file_MB',
    unit: 'MB',
  },
  {
    what: 'command-line record, whole process',
    size: 'cli-10k scenario',
    program: 'bench-cli',
    run: 'BM_CliRecord10k',
    field: 'real_time',
    unit: 's',
    max: 0.35,
  },
  {
    what: 'command-line record, file size per live particle-frame',
    size: 'cli-10k scenario',
    program: 'bench-cli',
    run: 'BM_CliRecord10k',
    field: 'bytes_per_live_particle_frame',
    unit: 'bytes',
    max: 28,
  },
  {
    what: 'command-line record, peak memory',
    size: 'cli-10k scenario',
    program: 'bench-cli',
    run: 'BM_CliRecord10k',
    field: 'peak_rss_MiB',
    scale: MB_PER_MIB,
    unit: 'MB',
  },
  {
    what: 'host memory after recording (peak RSS)',
    size: '10,000 × 300 frames',
    program: 'bench-loops',
    run: 'BM_RecordFrame/particles:10000/vortex:1',
    field: 'peak_rss_MiB',
    scale: MB_PER_MIB,
    unit: 'MB',
    max: 400,
  },
  ...[['300', 8], ['800', 20]].map(([count, max]) => ({
    what: 'metaballs polygonised, one frame',
    size: `${count} primitives`,
    program: 'bench-metaball',
    run: `BM_MetaballFountain/primitives:${count}`,
    field: 'real_time',
    scale: 1000,
    unit: 'ms',
    max,
  })),
  {
    what: 'movie: record --movie, whole process on 2 cores',
    size: 'cli-10k scenario, 300 frames, 1280 × 720 MP4',
    program: 'bench-movie',
    run: 'BM_MovieMp4TwoCores',
    field: 'real_time',
    unit: 's',
    max: 30,
  },
  {
    what: 'web page: load to first frame',
    size: 'default recording, headless Chromium',
    program: 'bench-web',
    run: 'BM_WebPageFirstFrame',
    field: 'real_time',
    unit: 's',
    max: 3,
  },
  // The wedge against its ideal, one variant's time × 16 ÷ N, both timed in
  // the same sitting; the ratio N records side by side reach with nothing
  // of the wedge around them, and its wall time, are there for the reader.
  ...[2, 4].flatMap((jobs) => {
    const row = (what, field, unit, max) => ({
      what,
      size: `16 fountain variants, --jobs ${jobs}`,
      program: 'bench-wedge',
      run: `BM_Wedge16/jobs:${jobs}`,
      field,
      unit,
      max,
    });
    return [
      row('wedge, whole process ÷ (one variant × 16 ÷ jobs)', 'ratio', '×', 1.25),
      row('wedge, floor: jobs records side by side ÷ one alone', 'side_by_side_bound', '×'),
      row('wedge, wall time', 'real_time', 's'),
    ];
  }),
  {
    what: 'viewport',
    size: '10,000 cubes, 800 × 600',
    program: 'bench-viewport',
    run: 'BM_ViewportCubes/10000',
    field: 'fps',
    unit: 'fps',
    min: 30,
  },
  {
    what: 'metaball preview frame: surface polygonised, uploaded and drawn',
    size: '800 primitives (fountain), 800 × 600',
    program: 'bench-viewport',
    run: 'BM_ViewportMetaballs/primitives:800',
    field: 'real_time',
    scale: 1000,
    unit: 'ms',
    max: 33,
  },
];

const SECONDS_PER_UNIT = { ns: 1e-9, us: 1e-6, ms: 1e-3, s: 1 };

// The reports by program name ("bench-loops" from ".../bench-loops.json");
// a report that cannot be read counts as absent.
function readReports(files) {
  const reports = new Map();
  for (const file of files) {
    try {
      reports.set(path.basename(file, '.json'), JSON.parse(fs.readFileSync(file, 'utf8')).benchmarks || []);
    } catch (error) {
      process.stderr.write(`bench-table: cannot read ${file}: ${error.message}\n`);
    }
  }
  return reports;
}

function belongsTo(entry, run) {
  const name = entry.run_name || entry.name;
  return name === run || name.startsWith(`${run}/`);
}

function valueOf(entry, field) {
  if (field === 'real_time') {
    const scale = SECONDS_PER_UNIT[entry.time_unit];
    return scale === undefined ? undefined : entry.real_time * scale;
  }
  return entry[field];
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The median of the repetitions: the aggregate when the program made one,
// else the median of the single runs. Undefined when nothing usable came.
function medianOf(entries, figure) {
  const mine = entries.filter((e) => belongsTo(e, figure.run) && !e.error_occurred);
  const aggregate = mine.find((e) => e.run_type === 'aggregate' && e.aggregate_name === 'median');
  const values = aggregate
    ? [valueOf(aggregate, figure.field)]
    : mine.filter((e) => e.run_type !== 'aggregate').map((e) => valueOf(e, figure.field));
  const numbers = values.filter((v) => typeof v === 'number' && Number.isFinite(v));
  return numbers.length ? median(numbers) * (figure.scale || 1) : undefined;
}

function budgetText(figure) {
  if (figure.max !== undefined) return `≤ ${figure.max}`;
  if (figure.min !== undefined) return `≥ ${figure.min}`;
  return '—';
}

function verdict(figure, value) {
  if (value === undefined) return 'over';
  if (figure.max !== undefined && !(value <= figure.max)) return 'over';
  if (figure.min !== undefined && !(value >= figure.min)) return 'over';
  return 'ok';
}

function numberText(value) {
  if (value === undefined) return 'missing';
  if (Math.abs(value) >= 1000) return Math.round(value).toLocaleString('en-US');
  return Number(value.toPrecision(3)).toString();
}

function table(rows) {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  return rows.map((row) => row.map((cell, column) => cell.padEnd(widths[column])).join('  ').trimEnd()).join('\n');
}

// The table and its notes for the reports given; `over` when a figure is
// over its budget or missing.
function benchTable(reports) {
  const rows = [['what', 'size', 'median', 'unit', 'budget', '']];
  const missing = [];
  let over = false;
  for (const figure of FIGURES) {
    const value = medianOf(reports.get(figure.program) || [], figure);
    if (value === undefined) missing.push(`${figure.program} did not report ${figure.run} ${figure.field}`);
    const word = verdict(figure, value);
    over = over || word === 'over';
    rows.push([figure.what, figure.size, numberText(value), figure.unit, budgetText(figure), word]);
  }
  const notes = missing.map((note) => `missing: ${note}\n`).join('');
  return { text: `${table(rows)}\n${notes}`, over };
}

function main(files) {
  if (files.length === 0) {
    process.stderr.write('usage: bench-table.js RESULT.json...\n');
    return 2;
  }
  const { text, over } = benchTable(readReports(files));
  process.stdout.write(text);
  return over ? 1 : 0;
}

if (require.main === module) process.exitCode = main(process.argv.slice(2));

module.exports = { benchTable, FIGURES };
