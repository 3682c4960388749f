// The benchmark table: which entry gives a figure's median, the units it is
// shown in, and the verdict against the budget.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('path');

const { benchTable } = require(path.join(__dirname, '..', '..', 'tools', 'bench-table.js'));

const loops = (run, nsPerParticle, rss, extra = {}) => ({
  name: `${run}/iterations:3/manual_time`,
  run_name: `${run}/iterations:3/manual_time`,
  run_type: 'iteration',
  real_time: 1,
  time_unit: 'us',
  ns_per_particle_frame: nsPerParticle,
  peak_rss_MiB: rss,
  ...extra,
});

// Every figure within its budget.
function goodReports() {
  const loopEntries = [];
  for (const size of [100, 1000, 10000]) {
    for (const vortex of [0, 1]) {
      loopEntries.push(loops(`BM_PreviewFrame/particles:${size}/vortex:${vortex}`, 35, 100));
      loopEntries.push(loops(`BM_RecordFrame/particles:${size}/vortex:${vortex}`, 50, 300));
    }
  }
  for (const size of [1000, 10000])
    loopEntries.push({ ...loops(`BM_ResetPool/particles:${size}`, undefined, 100), us_per_particle: 0.5 });
  return new Map([
    ['bench-loops', loopEntries],
    ['bench-export', [{ name: 'BM_ExportRecordingGlb', run_name: 'BM_ExportRecordingGlb', run_type: 'iteration',
                        real_time: 150, time_unit: 'ms', file_MB: 66, ns_per_key: 50, bytes_per_key: 22,
                        peak_ratio: 1.05 },
                      { name: 'BM_ExportRecordingGltf/iterations:1/manual_time',
                        run_name: 'BM_ExportRecordingGltf/iterations:1/manual_time', run_type: 'iteration',
                        real_time: 140, time_unit: 'ms', file_MB: 66, ns_per_key: 47, bytes_per_key: 22,
                        peak_ratio: 1.06 }]],
    ['bench-export-metaball', [{ name: 'BM_ExportMetaballSurfaces/iterations:1/manual_time',
                                 run_name: 'BM_ExportMetaballSurfaces/iterations:1/manual_time', run_type: 'iteration',
                                 real_time: 2600, time_unit: 'ms', file_MB: 525 }]],
    ['bench-cli', [{ name: 'BM_CliRecord10k/iterations:1/manual_time', run_name: 'BM_CliRecord10k/iterations:1/manual_time',
                     run_type: 'iteration', real_time: 300, time_unit: 'ms', bytes_per_live_particle_frame: 26,
                     peak_rss_MiB: 100 }]],
    ['bench-viewport', [{ name: 'BM_ViewportCubes/10000/real_time', run_name: 'BM_ViewportCubes/10000/real_time',
                          run_type: 'iteration', real_time: 20, time_unit: 'ms', fps: 45 },
                        { name: 'BM_ViewportMetaballs/primitives:800/real_time',
                          run_name: 'BM_ViewportMetaballs/primitives:800/real_time', run_type: 'iteration',
                          real_time: 25, time_unit: 'ms', triangles: 429404 }]],
    ['bench-web', [{ name: 'BM_WebPageFirstFrame/iterations:1/manual_time',
                     run_name: 'BM_WebPageFirstFrame/iterations:1/manual_time', run_type: 'iteration',
                     real_time: 1400, time_unit: 'ms', page_MB: 7.9 }]],
    ['bench-movie', [{ name: 'BM_MovieMp4TwoCores/iterations:1/manual_time',
                       run_name: 'BM_MovieMp4TwoCores/iterations:1/manual_time', run_type: 'iteration',
                       real_time: 12000, time_unit: 'ms', movie_MB: 1.3, peak_rss_MiB: 340 }]],
    ['bench-wedge', [2, 4].map((jobs) => ({ name: `BM_Wedge16/jobs:${jobs}/iterations:1/manual_time`,
                       run_name: `BM_Wedge16/jobs:${jobs}/iterations:1/manual_time`, run_type: 'iteration',
                       real_time: 16 / jobs, time_unit: 's', ratio: 1.1,
                       side_by_side_bound: 1.05 }))],
    ['bench-metaball', [300, 800].map((count) => ({ name: `BM_MetaballFountain/primitives:${count}`,
                          run_name: `BM_MetaballFountain/primitives:${count}`, run_type: 'iteration',
                          real_time: count / 50, time_unit: 'ms' }))],
  ]);
}

function rowOf(text, what, size) {
  const line = text.split('\n').find((l) => l.startsWith(what) && l.includes(size));
  assert.ok(line, `no row for ${what} ${size}`);
  return line.trim().split(/\s{2,}/);
}

test('every figure within its budget is ok', () => {
  const { text, over } = benchTable(goodReports());
  assert.strictEqual(over, false);
  assert.deepStrictEqual(rowOf(text, 'export to .glb, time per placement key', '10,000'),
                         ['export to .glb, time per placement key', '10,000 × 300 frames', '50', 'ns/key', '≤ 60', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'export to .glb, peak memory', '10,000').slice(2), ['1.05', '×', '≤ 1.1', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'metaball preview frame', '800 primitives').slice(2), ['25', 'ms', '≤ 33', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'export to .gltf + .bin, time per placement key', '10,000').slice(2),
                         ['47', 'ns/key', '—', 'ok']);
  // The file size has no budget.
  assert.deepStrictEqual(rowOf(text, 'exported file size', '10,000').slice(2), ['66', 'MB', '—', 'ok']);
  // Seconds from milliseconds; MiB become MB.
  assert.deepStrictEqual(rowOf(text, 'command-line record, whole process', 'cli-10k').slice(2), ['0.3', 's', '≤ 0.35', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'command-line record, peak memory', 'cli-10k').slice(2), ['105', 'MB', '—', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'host memory', '10,000').slice(2), ['315', 'MB', '≤ 400', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'pool build', '10,000').slice(2), ['0.5', 'µs/particle', '≤ 2', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'web page', 'default').slice(2), ['1.4', 's', '≤ 3', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'movie: record --movie', 'cli-10k').slice(2), ['12', 's', '≤ 30', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'metaballs polygonised', '800 primitives').slice(2), ['16', 'ms', '≤ 20', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'export of metaball surfaces', '300 primitives').slice(2), ['2.6', 's', '≤ 5', 'ok']);
  // The wedge's two sizes are rows of their own, its ratio a counter.
  assert.deepStrictEqual(rowOf(text, 'wedge, whole process', '--jobs 4').slice(2), ['1.1', '×', '≤ 1.25', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'wedge, wall time', '--jobs 2').slice(2), ['8', 's', '—', 'ok']);
});

// The loops' budgets: with the vortex and without, preview and record.
test('each loop row has its own budget', () => {
  const reports = goodReports();
  const set = (run, ns) => { reports.get('bench-loops').find((e) => e.run_name.startsWith(`${run}/`)).ns_per_particle_frame = ns; };
  set('BM_PreviewFrame/particles:1000/vortex:0', 45);
  set('BM_PreviewFrame/particles:1000/vortex:1', 45);
  set('BM_RecordFrame/particles:1000/vortex:0', 60);
  set('BM_RecordFrame/particles:1000/vortex:1', 60);
  const { text, over } = benchTable(reports);
  assert.deepStrictEqual(rowOf(text, 'preview frame, gravity', '1,000 particles').slice(2), ['45', 'ns/particle', '≤ 40', 'over']);
  assert.deepStrictEqual(rowOf(text, 'preview frame, every force', '1,000 particles').slice(2), ['45', 'ns/particle', '≤ 50', 'ok']);
  assert.deepStrictEqual(rowOf(text, 'record frame, gravity', '1,000 particles').slice(2), ['60', 'ns/particle', '≤ 55', 'over']);
  assert.deepStrictEqual(rowOf(text, 'record frame, every force', '1,000 particles').slice(2), ['60', 'ns/particle', '≤ 80', 'ok']);
  assert.strictEqual(over, true);
});

test('the median aggregate wins over the single runs, and 1,000 is not 100', () => {
  const reports = goodReports();
  reports.get('bench-loops').push(
    loops('BM_PreviewFrame/particles:1000/vortex:1', 130, 100, { run_type: 'aggregate', aggregate_name: 'median' }),
    loops('BM_PreviewFrame/particles:1000/vortex:1', 90, 100, { run_type: 'aggregate', aggregate_name: 'mean' }));
  const { text, over } = benchTable(reports);
  assert.deepStrictEqual(rowOf(text, 'preview frame, every force', '1,000 particles').slice(2), ['130', 'ns/particle', '≤ 50', 'over']);
  assert.deepStrictEqual(rowOf(text, 'preview frame, every force', '100 particles').slice(2), ['35', 'ns/particle', '≤ 50', 'ok']);
  assert.strictEqual(over, true);
});

test('without aggregates the median of the runs counts', () => {
  const reports = goodReports();
  const entries = reports.get('bench-loops').filter((e) => !e.run_name.startsWith('BM_RecordFrame/particles:100/'));
  for (const ns of [500, 75, 70])
    entries.push(loops('BM_RecordFrame/particles:100/vortex:1', ns, 100));
  reports.set('bench-loops', entries);
  assert.deepStrictEqual(rowOf(benchTable(reports).text, 'record frame, every force', '100 particles').slice(2),
                         ['75', 'ns/particle', '≤ 80', 'ok']);
});

test('a minimum budget fails below it', () => {
  const reports = goodReports();
  reports.get('bench-viewport')[0].fps = 29.5;
  const { text, over } = benchTable(reports);
  assert.deepStrictEqual(rowOf(text, 'viewport', '10,000').slice(2), ['29.5', 'fps', '≥ 30', 'over']);
  assert.strictEqual(over, true);
});

test('a figure nobody reported is missing and named', () => {
  const reports = goodReports();
  reports.get('bench-viewport')[0].error_occurred = true;
  const { text, over } = benchTable(reports);
  assert.deepStrictEqual(rowOf(text, 'viewport', '10,000').slice(2), ['missing', 'fps', '≥ 30', 'over']);
  assert.match(text, /missing: bench-viewport did not report BM_ViewportCubes\/10000 fps/);
  assert.strictEqual(over, true);
});
