// Runs every page test against the site at $TUNAS_URL and prints a closing summary; exits non-zero on
// a failure. The counts of the native checks (gtest JSON at $TUNAS_NATIVE_RESULTS) join the summary.
import { readFileSync, readdirSync } from 'node:fs';
import { launch, runTests } from './lib.mjs';

const here = new URL('.', import.meta.url);
const files = readdirSync(here).filter((f) => f.endsWith('.test.mjs')).sort();
const tests = [];
for (const f of files) {
  const m = await import(new URL(f, here));
  for (const t of m.tests) tests.push({ ...t, name: `${f.replace('.test.mjs', '')}: ${t.name}` });
}

const browser = await launch();
let counts;
try {
  counts = await runTests(tests, browser);
} finally {
  await browser.close();
}

if (process.env.TUNAS_NATIVE_RESULTS) {
  const native = JSON.parse(readFileSync(process.env.TUNAS_NATIVE_RESULTS, 'utf8'));
  counts.passed += native.tests - native.failures - (native.disabled || 0);
  counts.failed += native.failures;
}
console.log(`web: ${counts.passed} passed, ${counts.failed} failed`);
process.exit(counts.failed === 0 ? 0 : 1);
