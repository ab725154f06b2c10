// Runs the page's browser test files one after another, each with its own browser: a file's
// pages never compete for the processor with another file's (node --test would run the files
// at once, and its option to do otherwise is newer than Node 18). Files named on the command
// line run instead of all.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { run } from 'node:test';
import { spec } from 'node:test/reporters';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const named = process.argv.slice(2).map((file) => path.resolve(file));
const files = named.length ? named : readdirSync(here).filter((file) => file.endsWith('.test.mjs')).sort().map((file) => path.join(here, file));

const tests = run({ files, concurrency: 1 });
tests.on('test:fail', () => (process.exitCode = 1));
tests.compose(new spec()).pipe(process.stdout);
