// The wire's tests and the late sound's, built for node as the worklet's module is built
// (32-bit: a size_t product wraps there), so that the hostile messages meet the readers as on
// a phone. The build puts them in build/web/tests.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

test('the wire and late sound tests pass in 32-bit WebAssembly', () => {
  const run = spawnSync(process.execPath, [path.join(root, 'build/web/tests/mix_wire_tests.js')], { encoding: 'utf8', timeout: 120000 });
  const summary = run.stdout.split('\n').filter((line) => /^\[  (PASSED|FAILED)/.test(line));
  assert.equal(run.status, 0, summary.join('\n') + run.stderr.slice(-2000));
  assert.ok(summary.some((line) => line.startsWith('[  PASSED  ]')), run.stdout.slice(-2000));
});
